// The editor's filter "differs from the MK's memory", opened from the main window: the MK's
// memory is read over the real serial port adapter from the simulated MK into a copy, and the
// settings at hand are left as they are.
#include "tests/support/Isolation.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlTable.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "platform/PortTable.h"
#include "util/Lang.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace mk;
using namespace mk::gui;
using mk::gui::testkit::Simulator;

namespace {

// Set changes only the model's fields. Each block is stored back into the image first, because the
// image is what the file is written from; the model passed in is changed too.
void Save(const QString& path, TMK& m) {
    for (int k : kModelBlocks) m.StoreBlock(k);
    SaveSettingsFile(m, path.toStdString());
}

// Loads into a fresh model, so two files are compared by the memory they hold and not by their
// bytes on disk.
std::vector<uint8_t> ImageOf(const QString& path) {
    TMK m;
    LoadSettingsFile(m, path.toStdString());
    return m.Image;
}

} // namespace

class EditorFilterMkTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString P(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Two settings files come from one factory image: the MK gets one, the window loads the other.
    // The filter must leave undimmed exactly the fields in which they differ.
    void differsFromTheMksMemoryReadsItIntoACopy() {
        EnglishVersion = true;
        testkit::Boxes boxes;
        TMK m;
        m.Image = BuildFactoryImage();
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
        const QString device = P("device.trvs"), mine = P("mine.trvs");
        // Flips between 5 and 4 so that the value changes whatever the factory holds: a factory 3
        // gives 5 here and 4 in the second flip below, a factory 5 gives 4 and then 5.
        m.Set("SoundVolume", m.Get("SoundVolume") == 5 ? 4 : 5);
        Save(device, m);
        m.Set("SoundVolume", m.Get("SoundVolume") == 5 ? 4 : 5);  // mine differs in two other settings
        m.Set("VelocityLimit", 91);
        m.Set("TankLimit", m.Get("TankLimit") + 4);
        Save(mine, m);

        Simulator sim(dir_.path(), {"--pace", "--image", device});
        platform::PortTable table({sim.link});
        table.Refresh();
        testkit::WriteIni(P("mkconfig.ini"), QString("[Common]\nAuto=0\nEnglishVersion=1\n[RS232]\nDevices=%1\nPort=%2\n")
                                                 .arg(sim.link)
                                                 .arg(table.NumberOf(sim.link)));
        TMainForm w(P("mkconfig.ini"));
        w.show();
        w.SetFileChooser([&](bool) { return mine; });
        QTest::mouseClick(w.findChild<QPushButton*>("bLoadParams"), Qt::LeftButton);
        const std::vector<uint8_t> before = w.Model().Image;

        std::set<std::string> shown;
        int index = -1;
        // The click on bEditParams returns only after the editor has closed, so its steps are set
        // up beforehand and queued to run from the event loop once the hook has returned.
        SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
            QMetaObject::invokeMethod(
                &dlg,
                [&] {
                    QApplication::setActiveWindow(&dlg);
                    auto* box = dlg.findChild<QComboBox*>("cbFilter");
                    // The bound of 40 ends the walk if Tab never reaches the box.
                    for (int i = 0; i < 40 && QApplication::focusWidget() != box; ++i)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    QCOMPARE(QApplication::focusWidget(), box);
                    QTest::keyClick(box, Qt::Key_End);  // the MK's memory: read now
                    index = box->currentIndex();
                    // A row passes the filter when it is not dimmed. Rows without a field are
                    // passed over, and the set holds a field once even if several rows show it.
                    for (const PageTable& t : ControlTables())
                        for (const ControlRow& r : t.rows)
                            if (!r.field.empty() && !dlg.Dimmed(QString::fromUtf8(r.name.data(), r.name.size())))
                                shown.insert(std::string(r.field));
                    dlg.reject();
                },
                Qt::QueuedConnection);
        });
        QTest::mouseClick(w.findChild<QPushButton*>("bEditParams"), Qt::LeftButton);
        SetEditorTestHook(nullptr);
        QCOMPARE(boxes.shown.size(), 0);
        QCOMPARE(index, 4);
        // What differs from the MK: the user's two settings and the one the MK holds otherwise.
        QCOMPARE(shown, (std::set<std::string>{"SoundVolume", "VelocityLimit", "TankLimit"}));
        // The MK's SoundVolume was compared from the copy only: the image is the one taken before
        // the editor opened.
        QCOMPARE(w.Model().Image, before);
        QVERIFY(!w.SettingsChanged());
        w.close();
        sim.Stop();
        QCOMPARE(ImageOf(sim.saved), ImageOf(device));
    }
};

QTEST_MAIN(EditorFilterMkTest)
#include "EditorFilterMkTest.moc"
