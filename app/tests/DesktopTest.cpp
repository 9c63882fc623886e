// The main window as people live with it: the status line and the title, the usual keys,
// recent files, dropped files, the file given at start and the folders of the file dialogs.
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"

#include <QCheckBox>
#include <QMenu>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::testkit;

namespace {

const QString kCaptionRu = QString::fromUtf8("Просмотр и настройка параметров МК (Версия 03.11.26)");

QString Status(TMainForm& w) { return w.findChild<QLabel*>("lStatus")->text(); }
QString Confirmation(TMainForm& w) { return w.findChild<QLabel*>("lConfirm")->text(); }

// A key pressed on the window. The offscreen platform does not give the activation back after
// a dialog closes, as a desktop does, so the window is made active first.
void Key(TMainForm& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, static_cast<Qt::Key>(key), mods);
}

// Drops `path` on the window as a file manager would.
void Drop(TMainForm& w, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;

    QString Ini() const { return dir_.filePath("mkconfig.ini"); }

    // A window shown and active; the boxes of its start (no free port here) are swallowed.
    std::unique_ptr<TMainForm> Open() {
        Boxes startBoxes;
        auto w = std::make_unique<TMainForm>(Ini());
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
        return w;
    }

private slots:
    void initTestCase() {
        TMK mk;
        mk.Image = BuildFactoryImage({});
        file_ = dir_.filePath("car.trvs");
        SaveSettingsFile(mk, file_.toStdString());
    }
    void init() {
        QFile::remove(Ini());
        EnglishVersion = false;
    }

    void statusLineAndTitleFollowTheSettings() {
        auto w = Open();
        QCOMPARE(w->windowTitle(), kCaptionRu);
        QVERIFY(Status(*w).contains(QString::fromUtf8("не загружены")));
        Boxes boxes;
        w->SetFileChooser([&](bool) { return file_; });
        Key(*w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w->CurrentFile(), file_);
        QCOMPARE(w->windowTitle(), "car.trvs — " + kCaptionRu);
        QCOMPARE(Confirmation(*w), QString::fromUtf8("Загружен файл car.trvs (8128 байт)"));
        const QString status = Status(*w);
        QVERIFY2(status.contains(QString::fromUtf8("память 8 КБ")), qPrintable(status));
        QVERIFY2(status.contains(QString::fromUtf8("код 0x0001")), qPrintable(status));
        QVERIFY2(status.contains(file_), qPrintable(status));
        QVERIFY(!status.contains(QString::fromUtf8("изменены")));
        // An edit confirmed with OK marks the settings changed until they are saved.
        SetEditorTestHook([](TMK_SetParamsDlg& dlg) { QMetaObject::invokeMethod(&dlg, "accept", Qt::QueuedConnection); });
        Key(*w, Qt::Key_E, Qt::ControlModifier);
        SetEditorTestHook(nullptr);
        QVERIFY(w->SettingsChanged());
        QCOMPARE(w->windowTitle(), "* car.trvs — " + kCaptionRu);
        QVERIFY(Status(*w).contains(QString::fromUtf8("изменены")));
        const QString out = dir_.filePath("saved.trvs");
        QFile::remove(out);
        w->SetFileChooser([&](bool) { return out; });
        Key(*w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->windowTitle(), "saved.trvs — " + kCaptionRu);
        QCOMPARE(Confirmation(*w), QString::fromUtf8("Настройки сохранены в файл saved.trvs"));
        // Switching the language relabels the status line and the report at once.
        w->findChild<QCheckBox*>("cbEnglishVersion")->click();
        QCOMPARE(Confirmation(*w), QString("Saved the settings to saved.trvs"));
        QVERIFY(Status(*w).contains("memory 8 KB"));
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        w->close();
    }

    // Read with F5 and write with F9 against the simulated MK; each reports what it did.
    void readAndWriteReportTheModelAndThePort() {
        QTemporaryDir d;
        Simulator sim(d.path());
        WritePortIni(Ini(), sim.link, "EnglishVersion=1\n");
        auto w = Open();
        Boxes boxes;
        Key(*w, Qt::Key_F5);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QVERIFY(FiveEnabled(*w, true));
        const QString read = Confirmation(*w);
        QVERIFY2(read.startsWith("Read 8128 bytes from ") && read.endsWith(" on " + sim.link), qPrintable(read));
        QVERIFY(Status(*w).contains("port " + sim.link));
        w->Model().Set("VelocityLimit", 67);
        w->Model().StoreBlock(6);
        SetChangesViewTestHook([](TChangesView& v) {
            QTimer::singleShot(0, &v, [&v] { v.findChild<QPushButton*>("bWrite")->click(); });
        });
        Key(*w, Qt::Key_F9);
        SetChangesViewTestHook(nullptr);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QVERIFY2(Confirmation(*w).startsWith("Wrote the settings to "), qPrintable(Confirmation(*w)));
        // Ctrl+W is no write key.
        Key(*w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(boxes.Count(MessageKind::Info), 1);
        w->close();
    }

    // The adapter of the port chosen by hand is unplugged: one box at start at most, and a
    // read names the port and the reason at once instead of waiting for an MK for ever.
    void aPortThatCannotBeOpenedIsNamedOnce() {
        const QString gone = dir_.filePath("unplugged-adapter");
        WritePortIni(Ini(), gone);
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        QVERIFY(boxes.Count(MessageKind::Error) <= 1);
        boxes.shown.clear();
        Key(w, Qt::Key_F5);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().second, QString::fromUtf8("Порта %1 нет (адаптер подключён?).").arg(gone));
        QVERIFY(!w.ExchangeRunning());
        QVERIFY(FiveEnabled(w, false));
        w.close();
    }

    void recentFilesKeepTheLastEightNewestFirst() {
        QStringList files;
        for (int i = 0; i < 9; ++i) {
            files << dir_.filePath(QString("r%1.trvs").arg(i));
            QFile::remove(files.last());
            QFile::copy(file_, files.last());
        }
        {
            auto w = Open();
            for (const QString& f : files) {
                w->SetFileChooser([&](bool) { return f; });
                Key(*w, Qt::Key_O, Qt::ControlModifier);
            }
            w->SetFileChooser([&](bool) { return files[3]; });  // again: moves to the top
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            w->close();
        }
        QSettings(Ini(), QSettings::IniFormat).setValue("Common/EnglishVersion", 1);
        auto w = Open();
        const QStringList expect{files[3], files[8], files[7], files[6], files[5], files[4], files[2], files[1]};
        QCOMPARE(w->RecentFiles(), expect);
        auto* menu = w->findChild<QMenu*>("mRecent");
        QCOMPARE(menu->actions().size(), 8);
        QVERIFY(menu->actions()[0]->text().startsWith("&1  r3.trvs"));
        // Alt+N opens the list, Down and Enter pick the second file; it is loaded at once.
        QTimer pick;
        pick.setInterval(20);
        connect(&pick, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            pick.stop();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        pick.start();
        Key(*w, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(w->CurrentFile(), files[8]);
        QVERIFY(FiveEnabled(*w, true));
        QCOMPARE(w->RecentFiles().first(), files[8]);
        w->close();
    }

    void aDroppedFileIsLoadedAfterTheQuestion() {
        auto w = Open();
        Boxes boxes;
        Drop(*w, dir_.filePath("notes.txt"));  // not a settings file: refused
        QVERIFY(w->CurrentFile().isEmpty());
        Drop(*w, file_);
        QCOMPARE(w->CurrentFile(), file_);
        w->MarkChangedForTest();
        const QString other = dir_.filePath("dropped.trvs");
        QFile::remove(other);
        QFile::copy(file_, other);
        boxes.answers = {false};
        Drop(*w, other);
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
        QCOMPARE(w->CurrentFile(), other);
        w->close();
    }

    void theFileGivenAtStartIsOpened() {
        Boxes boxes;
        TMainForm w(Ini());
        w.SetStartFile(file_);
        w.show();
        QCOMPARE(w.CurrentFile(), file_);
        QVERIFY(FiveEnabled(w, true));
        QCOMPARE(w.windowTitle(), "car.trvs — " + kCaptionRu);
        w.close();
    }

    // The open dialog starts in the folder of the last settings file, also after a restart.
    void fileDialogsStartInTheLastFolder() {
        QTemporaryDir other;
        const QString there = other.filePath("there.trvs");
        QFile::copy(file_, there);
        QString seen;
        QTimer look;
        look.setInterval(20);
        connect(&look, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            look.stop();
            seen = dlg->directory().absolutePath();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        {
            auto w = Open();
            look.start();
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(!seen.isEmpty());
            QVERIFY(seen != QCoreApplication::applicationDirPath());
            w->SetFileChooser([&](bool) { return there; });
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            w->close();
        }
        auto w = Open();
        look.start();
        Key(*w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(seen, QFileInfo(other.path()).absoluteFilePath());
        w->close();
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
