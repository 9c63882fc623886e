// The vehicle history through the main window against the simulated MK: a read archived at
// once, the label typed afterwards given to it, a write's backup and changes kept under that
// label, the label proposed when the MK comes back, and the History window listing, showing a
// write's changes and loading an entry.
#include "tests/support/Isolation.h"
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "gui/Messages.h"
#include "history/History.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "platform/PortTable.h"
#include "util/Lang.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using mk::gui::testkit::Simulator;

// Each test starts with an empty archive, and a message handler answers the boxes in place of the
// user. The tests drive the window by its buttons and then check the archive as it stands on disk.
class HistoryWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Texts of the boxes shown during the current test, in order; the handler set in init() adds
    // to it.
    QStringList boxes_;

    QString P(const QString& name) const { return dir_.filePath(name); }

    // The link is known only once the simulator exists, so the ini is written here. Callers have
    // already constructed the window, but the file must be complete before show().
    void Open(TMainForm& w, Simulator& sim) {
        // The ini gives the port as a number, so a table holding just the simulated link is built
        // to look that number up.
        platform::PortTable table({sim.link});
        table.Refresh();
        QFile f(P("mkconfig.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("[Common]\nAuto=0\nEnglishVersion=%1\n[RS232]\nDevices=%2\nPort=%3\n")
                    .arg(EnglishVersion ? 1 : 0)
                    .arg(sim.link)
                    .arg(table.NumberOf(sim.link))
                    .toUtf8());
        f.close();
        w.show();
    }
    static QString Vehicle(TMainForm& w) { return w.findChild<QComboBox*>("cbVehicle")->currentText(); }
    // Loads the archive from its folder anew on each call, so a check sees what the window has
    // stored so far and not an earlier state.
    History Archive() const {
        History h(P("history").toStdString());
        std::string reason;
        // On failure QVERIFY2 does a plain return, which a function returning a History cannot
        // compile. The lambda takes that return; the test is still marked as failed and h is
        // handed back as it is.
        [&] { QVERIFY2(h.Load(reason), reason.c_str()); }();
        return h;
    }

private slots:
    // QtTest calls this before each test and each data row. Removing both folders lets the entry
    // counts start from zero, and the variable is set before a window is constructed.
    void init() {
        qputenv("MK_HISTORY_FOLDER", P("history").toUtf8());
        QDir(P("history")).removeRecursively();
        QDir(P("backups")).removeRecursively();
        boxes_.clear();
        // Answers every box with false, so a question counts as declined and no box waits for a
        // user.
        SetMessageHandler([this](MessageKind, const QString& text) {
            boxes_ << text;
            return false;
        });
    }
    // Runs after a failed test too, so a hook left set by an early return does not reach the next
    // one.
    void cleanup() {
        SetChangesViewTestHook(nullptr);
        SetMessageHandler(nullptr);
    }

    // The whole visit runs once in each language, since the box, the timeline and the unlabelled
    // row are checked by their translated texts.
    void aVisitIsKeptUnderTheTypedLabelAndTheReturningMkIsRecognised_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ru") << false;
        QTest::newRow("en") << true;
    }
    void aVisitIsKeptUnderTheTypedLabelAndTheReturningMkIsRecognised() {
        QFETCH(bool, english);
        EnglishVersion = english;
        TMK m;
        m.Image = BuildFactoryImage();
        m.LoadBlocksAfterRead();
        m.Set("AllSumPath", 4321);
        // Set alone does not reach the image; the block has to be stored before the file is saved.
        m.StoreBlock(1);
        SaveSettingsFile(m, P("device.trvs").toStdString());
        Simulator sim(dir_.path(), {"--image", P("device.trvs")});
        TMainForm w(P("mkconfig.ini"));
        Open(w, sim);

        QTest::mouseClick(w.findChild<QPushButton*>("bGetParams"), Qt::LeftButton);
        QCOMPARE(Vehicle(w), QString());  // a new MK: nothing proposed
        // The read is archived at once, before any label has been typed.
        QCOMPARE(Archive().Entries().size(), size_t(1));

        // The user types the plate into the vehicle box, arriving with the keyboard.
        auto* edit = w.findChild<QComboBox*>("cbVehicle")->lineEdit();
        edit->setFocus();
        for (const QChar c : QString::fromUtf8("А 123 ВС"))  // Cyrillic letters: keyClicks takes Latin-1 only
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Return commits the label. The count of one below is the read archived earlier, now found
        // under the plate; no second read has taken place.
        QTest::keyClick(edit, Qt::Key_Return);
        const std::string plate = QString::fromUtf8("А 123 ВС").toStdString();
        QCOMPARE(Archive().EntriesOf(plate).size(), size_t(1));

        w.Model().Set("VelocityLimit", 91);
        w.Model().StoreBlock(6);
        // The write first opens the changes view and waits there. The zero timer fires once the
        // view's event loop runs and presses its write button.
        SetChangesViewTestHook([](TChangesView& v) {
            QTimer::singleShot(0, &v, [&v] { QTest::mouseClick(v.findChild<QPushButton*>("bWrite"), Qt::LeftButton); });
        });
        QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
        SetChangesViewTestHook(nullptr);
        const auto entries = Archive().EntriesOf(plate);
        // The read, the backup made before writing and the write itself, newest first: entry 0 is
        // the write, entry 1 the backup, entry 2 the read.
        QCOMPARE(entries.size(), size_t(3));
        QCOMPARE(entries[0].kind, HistoryKind::Write);
        QCOMPARE(entries[0].changes, 1);
        QCOMPARE(entries[0].verify, std::string("ok"));
        QCOMPARE(entries[1].kind, HistoryKind::Backup);

        // The job sheet of that write, saved as a PDF; printing it is declined.
        auto* sheet = w.findChild<QPushButton*>("bJobSheet");
        QVERIFY(sheet->isEnabled());
        // Only a save dialog gets a path; an open dialog would get an empty one, which stands for
        // a cancelled choice.
        w.SetFileChooser([this](bool save) { return save ? P("sheet.pdf") : QString(); });
        QTest::mouseClick(sheet, Qt::LeftButton);
        QFile pdf(P("sheet.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these five characters.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        QVERIFY2(boxes_.last().contains(english ? "Print it?" : QString::fromUtf8("Напечатать")), qPrintable(boxes_.last()));

        // Another day: the same MK, read again, is proposed as that vehicle.
        w.findChild<QComboBox*>("cbVehicle")->setEditText("");
        // The vehicle box has just been emptied, so the plate found in it after this read comes
        // from recognising the MK and not from the earlier typing.
        QTest::mouseClick(w.findChild<QPushButton*>("bGetParams"), Qt::LeftButton);
        QCOMPARE(Vehicle(w), QString::fromStdString(plate));
        QCOMPARE(Archive().EntriesOf(plate).size(), size_t(4));

        // The History window: the vehicle, its timeline, the write's change; Load the backup.
        QStringList vehicles, timeline;
        int changeRows = 0;
        // Pictures of the windows are saved only when this variable names a folder.
        const QString shots = qEnvironmentVariable("MK_SCREENSHOTS");
        QTimer act;
        act.setInterval(20);
        // The click on bHistory does not return while the window is open, so a timer started
        // beforehand looks for it every 20 ms. It stops itself on the first match, so the steps
        // run once.
        connect(&act, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || dlg->objectName() != "HistoryForm") return;
            act.stop();
            auto* v = dlg->findChild<QTreeWidget*>("twVehicles");
            for (int i = 0; i < v->topLevelItemCount(); ++i) vehicles << v->topLevelItem(i)->text(0) + "|" + v->topLevelItem(i)->text(2);
            auto* t = dlg->findChild<QTreeWidget*>("twTimeline");
            for (int i = 0; i < t->topLevelItemCount(); ++i) timeline << t->topLevelItem(i)->text(1);
            t->setFocus();
            // The timeline is read, write, backup, read. From the first row one Down reaches the
            // write, and the next one below reaches the backup.
            QTest::keyClick(t, Qt::Key_Down);  // the write
            auto* c = dlg->findChild<QTreeWidget*>("twChanges");
            // The top rows only group the changes, so their children are counted: one, for
            // VelocityLimit.
            for (int i = 0; i < c->topLevelItemCount(); ++i) changeRows += c->topLevelItem(i)->childCount();
            if (!shots.isEmpty()) dlg->grab().save(shots + "/history-" + (english ? "en" : "ru") + ".png");
            QTest::keyClick(t, Qt::Key_Down);  // its backup
            // Load also closes the window, which lets the click on bHistory return.
            QTest::mouseClick(dlg->findChild<QPushButton*>("bLoad"), Qt::LeftButton);
        });
        act.start();
        QTest::mouseClick(w.findChild<QPushButton*>("bHistory"), Qt::LeftButton);
        const QString unlabelled = english ? "(unlabelled)" : QString::fromUtf8("(без метки)");
        // Label and third column of each row: four entries under the plate, and an unlabelled row
        // whose column is empty because the only unlabelled read was given the plate.
        QCOMPARE(vehicles, QStringList({QString::fromStdString(plate) + "|4", unlabelled + "|"}));
        const QStringList kinds = english ? QStringList{"read", "write", "backup", "read"}
                                          : QStringList{QString::fromUtf8("чтение"), QString::fromUtf8("запись"),
                                                        QString::fromUtf8("резервная копия"), QString::fromUtf8("чтение")};
        QCOMPARE(timeline, kinds);
        QCOMPARE(changeRows, 1);
        QVERIFY2(w.CurrentFile().endsWith("_backup.trvs"), qPrintable(w.CurrentFile()));
        // The 91 was set only in the window's model, so m still holds the value the MK had before
        // the write.
        QCOMPARE(w.Model().Get("VelocityLimit"), m.Get("VelocityLimit"));  // the memory before the write
        QCOMPARE(Vehicle(w), QString::fromStdString(plate));
        if (!shots.isEmpty()) w.grab().save(shots + "/main-vehicle-" + (english ? "en" : "ru") + ".png");
        QCOMPARE(boxes_.filter("history").size(), 0);
        w.close();
        sim.Stop();
    }
    // A write that broke off after its backup: its job sheet says the write did not finish.
    void theJobSheetOfAWriteThatBrokeOffSaysItDidNotFinish() {
        // The wording inside the PDF is checked through pdftotext, so without that tool the test
        // is skipped and not failed.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("poppler-utils is not installed");
        EnglishVersion = true;
        TMK m;
        m.Image = BuildFactoryImage();
        SaveSettingsFile(m, P("device.trvs").toStdString());
        // The fault is what makes the write break off; the visit test runs its simulator without
        // one.
        Simulator sim(dir_.path(), {"--image", P("device.trvs"), "--fault", "checksum:7"});
        TMainForm w(P("mkconfig.ini"));
        Open(w, sim);
        QTest::mouseClick(w.findChild<QPushButton*>("bGetParams"), Qt::LeftButton);
        w.Model().Set("VelocityLimit", 91);
        w.Model().StoreBlock(6);
        SetChangesViewTestHook([](TChangesView& v) {
            QTimer::singleShot(0, &v, [&v] { QTest::mouseClick(v.findChild<QPushButton*>("bWrite"), Qt::LeftButton); });
        });
        QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
        SetChangesViewTestHook(nullptr);
        auto* sheet = w.findChild<QPushButton*>("bJobSheet");
        // A write that failed still has a job sheet to offer.
        QVERIFY(sheet->isEnabled());
        w.SetFileChooser([this](bool save) { return save ? P("broken.pdf") : QString(); });
        QTest::mouseClick(sheet, Qt::LeftButton);
        QProcess text;
        // The final dash sends the text to standard output, which is read once the process has
        // ended, within a minute at most.
        text.start("pdftotext", {"-layout", P("broken.pdf"), "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(shown.contains("the write did not"), qPrintable(shown));  // pdftotext keeps the fi ligature
        EnglishVersion = false;
    }
};

QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
