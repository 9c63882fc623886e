// The main window driven by object names: command states, the unsaved-changes questions, the
// language switch, the application settings file, and a whole round with the simulated MK.
#include "tests/support/Isolation.h"
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/BackupsForm.h"
#include "app/tests/AppTestKit.h"
#include "platform/QtIniStore.h"
#include "gui/Messages.h"
#include "app/ProgressForm.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "viewers/ViewJournals.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"

#include <QTreeWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace mk;
using namespace mk::gui;

using namespace mk::gui::testkit;

// Builds real main windows on a settings file in dir_, presses their buttons by object name and
// checks the command states, the messages and the files left behind. Boxes collects messages and
// supplies the answers to questions, while RealBox lets the real box appear and presses a key in
// it. Tests that need a device start a Simulator, point the settings file at its link and, after a
// write, compare the memory it saved. Modal windows are driven by hooks or timers set up before
// the click that opens them, because that click returns after they close.
class MainFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // One path for the whole class: tests that pass it to a window share the settings file, and
    // the backups folder lies beside it.
    QString Ini() const { return dir_.filePath("mkconfig.ini"); }

private slots:
    // A window saves its placement, language and port, so a file left by one test would change the
    // start of the next. EnglishVersion is global and survives the windows, so it is reset as
    // well.
    void init() {
        QFile::remove(Ini());
        EnglishVersion = false;
    }

    // With no settings file the defaults apply: automatic search on, Russian texts, no settings
    // loaded.
    void firstStartInAnEmptyFolder() {
        Boxes boxes;
        {
            TMainForm w(Ini());
            w.show();
            // Checked while the window is still open: the file is created by the start itself, not
            // by the closing.
            QVERIFY(QFile::exists(Ini()));
            QVERIFY(w.Auto());
            QVERIFY(!EnglishVersion);
            QVERIFY(w.findChild<QCheckBox*>("cbAuto")->isChecked());
            // Choosing the port by hand is off as long as the automatic search is on.
            QVERIFY(!Button(w, "bRS232")->isEnabled());
            // The five commands that work on loaded settings are off, while reading and loading,
            // the two ways to get settings, stay on.
            QVERIFY(FiveEnabled(w, false));
            QVERIFY(Button(w, "bGetParams")->isEnabled());
            QVERIFY(Button(w, "bLoadParams")->isEnabled());
            QCOMPARE(w.windowTitle(), QString::fromUtf8("Просмотр и настройка параметров МК (Версия 03.11.26)"));
            w.close();
        }
        // The block above has ended, so the window is closed and destroyed before its file is
        // read.
        QSettings s(Ini(), QSettings::IniFormat);
        for (const char* k : {"Common/Auto", "Common/EnglishVersion", "MainWindow/State", "MainWindow/Left",
                              "MainWindow/Top", "MainWindow/Width", "MainWindow/Height", "RS232/Port"})
            QVERIFY2(s.contains(k), k);
        // Switches are stored as 1 and 0, the same form in which the other tests write them.
        QCOMPARE(s.value("Common/Auto").toString(), QString("1"));
        QCOMPARE(s.value("Common/EnglishVersion").toString(), QString("0"));
    }

    // A negative coordinate is raised to 0 and the other one kept: Left=-20 with Top=30 gives
    // 0,30. State 0 is a normal window and state 2 a maximized one.
    void placementFromTheFile() {
        Boxes boxes;
        WriteIni(Ini(), "[MainWindow]\nLeft=-20\nTop=30\nState=0\n");
        {
            TMainForm w(Ini());
            w.show();
            QCOMPARE(w.x(), 0);
            QCOMPARE(w.y(), 30);
            w.close();
        }
        WriteIni(Ini(), "[MainWindow]\nLeft=-20\nTop=-5\nState=2\n");
        TMainForm w(Ini());
        w.show();
        // windowState() is a set of flags, so the one bit is tested instead of comparing the whole
        // value. The position is not checked here, since a maximized window does not show it.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        w.close();
    }

    // A saved position off every screen (numbers too large for any screen, or for an int) puts
    // the window on the available area, and that position is what is saved back.
    void placementOffEveryScreenIsBroughtOntoTheScreen_data() {
        // The columns are text because 99999999999 is above the largest 32-bit int, 2147483647,
        // and has to reach the settings file unchanged.
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::newRow("far") << "99999999999" << "99999999999";
        QTest::newRow("right") << "30000" << "10";
        QTest::newRow("below") << "10" << "30000";
    }
    void placementOffEveryScreenIsBroughtOntoTheScreen() {
        QFETCH(QString, left);
        QFETCH(QString, top);
        WriteIni(Ini(), "[MainWindow]\nLeft=" + left + "\nTop=" + top + "\nState=0\n");
        // The available area leaves out panels and docks, so it can be smaller than the screen and
        // need not begin at 0,0.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint placed;
        {
            Boxes boxes;
            TMainForm w(Ini());
            w.show();
            // Taken before the window closes, to be compared below with what closing saved.
            placed = w.pos();
            // Just the top left corner of the frame has to lie inside the area; a window larger
            // than the screen would still pass.
            QVERIFY2(area.contains(w.frameGeometry().topLeft()),
                     qPrintable(QString("%1,%2").arg(placed.x()).arg(placed.y())));
            w.close();
        }
        QSettings s(Ini(), QSettings::IniFormat);
        // For the row "right" this means Left is no longer 30000 in the file: the corrected
        // position replaces the unusable one.
        QCOMPARE(s.value("MainWindow/Left").toInt(), placed.x());
        QCOMPARE(s.value("MainWindow/Top").toInt(), placed.y());
    }

    // Both check boxes act at once on the open window: cbAuto on the port button, cbEnglishVersion
    // on the global language and on the texts already shown.
    void autoSearchAndLanguageSwitch() {
        Boxes boxes;  // as above
        WriteIni(Ini(), "[Common]\nAuto=0\nEnglishVersion=0\n");
        TMainForm w(Ini());
        w.show();
        QVERIFY(Button(w, "bRS232")->isEnabled());
        w.findChild<QCheckBox*>("cbAuto")->click();
        QVERIFY(!Button(w, "bRS232")->isEnabled());
        w.findChild<QCheckBox*>("cbEnglishVersion")->click();
        QVERIFY(EnglishVersion);
        // The '&' in a button text marks its shortcut letter; it is removed so that the comparison
        // does not depend on where it stands.
        QCOMPARE(Button(w, "bGetParams")->text().remove('&'), QString("Read settings from the device"));
        QCOMPARE(w.findChild<QLabel*>("Label5")->text().left(10), QString("Attention!"));
        QCOMPARE(Button(w, "bRS232")->text().remove('&'), QString("Select the COM port manually"));
        // The second click goes back to Russian, which shows that the texts are set anew in both
        // directions.
        w.findChild<QCheckBox*>("cbEnglishVersion")->click();
        QCOMPARE(Button(w, "bRS232")->text().remove('&'), QString::fromUtf8("Выбрать СОМ-порт вручную"));
        w.close();
        QSettings s(Ini(), QSettings::IniFormat);
        // The file started with Auto=0; the single click on cbAuto has turned it into 1. The
        // window object still exists here, so close() is enough to have it saved.
        QCOMPARE(s.value("Common/Auto").toString(), QString("1"));
    }

    void loadSaveAndTheQuestions() {
        // A factory file to load.
        TMK mk;
        const QString file = dir_.filePath("a.trvs");
        {
            // An image of zeros is enough here: the test is about the files, the questions and the
            // command states, not about values.
            std::vector<uint8_t> img(kImageSize8K, 0);
            mk.Image = img;
            SaveSettingsFile(mk, file.toStdString());
        }
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        QCOMPARE(boxes.Count(MessageKind::Error), 0);  // the start shows no box
        // The chooser takes the place of the file dialog. Its bool argument is ignored, so the
        // same path is given whatever the dialog is asked for.
        w.SetFileChooser([&](bool) { return file; });
        Button(w, "bLoadParams")->click();
        QVERIFY(FiveEnabled(w, true));
        QVERIFY(!w.SettingsChanged());
        // A refused file keeps the image and the commands.
        const QString bad = dir_.filePath("bad.trvs");
        // Two bytes are no settings file, so the load fails with one error box.
        WriteIni(bad, "xx");
        w.SetFileChooser([&](bool) { return bad; });
        Button(w, "bLoadParams")->click();
        QCOMPARE(boxes.Count(MessageKind::Error), 1);
        QVERIFY(FiveEnabled(w, true));
        // The image of the first load is still held: a refused file must not empty or shorten it.
        QCOMPARE(w.Model().Image.size(), static_cast<size_t>(kImageSize8K));
        // Saving over an existing file asks; No writes nothing.
        const QString target = dir_.filePath("b.trvs");
        WriteIni(target, "old");
        w.SetFileChooser([&](bool) { return target; });
        // The answer to the next question, here No to overwriting.
        boxes.answers = {false};
        Button(w, "bSaveParams")->click();
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        // The content is compared and not just the existence, since the file was there before the
        // save.
        QCOMPARE(t.readAll(), QByteArray("old"));
        t.close();
        boxes.answers = {true};
        Button(w, "bSaveParams")->click();
        // After Yes the three bytes of "old" have given way to a complete settings file.
        QCOMPARE(QFileInfo(target).size(), qint64(8130));
        w.close();
    }

    // The start file is loaded on the way to the first show, so the window holds settings that
    // MarkChangedForTest can mark. The answer No closes without saving, and the question must not
    // come a second time.
    void closingAfterAnEditAsksOnce() {
        TMK mk;
        mk.Image = BuildFactoryImage({});
        const QString file = dir_.filePath("once.trvs");
        SaveSettingsFile(mk, file.toStdString());
        Boxes boxes;
        TMainForm w(Ini());
        w.SetStartFile(file);
        w.show();
        w.MarkChangedForTest();
        boxes.answers = {false};
        w.close();
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
    }

    // Enter answers every question with what keeps the user's work.
    void enterOnAQuestionKeepsTheWork() {
        TMK mk;
        mk.Image = BuildFactoryImage({});
        const QString source = dir_.filePath("source.trvs");
        SaveSettingsFile(mk, source.toStdString());
        const QString target = dir_.filePath("enter.trvs");
        // Held by a pointer because the window has to outlive startBoxes: it is made and loaded
        // while messages are collected, then goes on with real boxes.
        std::unique_ptr<TMainForm> w;
        {
            Boxes startBoxes;
            w = std::make_unique<TMainForm>(Ini());
            w->show();
            w->SetFileChooser([&](bool) { return source; });
            QCOMPARE(startBoxes.Count(MessageKind::Error), 0);  // the start shows no box
            QTest::mouseClick(Button(*w, "bLoadParams"), Qt::LeftButton);
            QCOMPARE(startBoxes.Count(MessageKind::Error), 0);  // the load itself is no error
        }
        w->SetFileChooser([&](bool) { return target; });
        // Three bytes, so that the size alone tells below whether the file was overwritten.
        WriteIni(target, "old");
        // Needed for the second half: without a change, close() would have nothing to ask.
        w->MarkChangedForTest();
        // The overwrite question: Enter is No, the file stays.
        {
            // Set up before the click, because the click does not return until the box has been
            // answered.
            RealBox box(Qt::Key_Return);
            QTest::mouseClick(Button(*w, "bSaveParams"), Qt::LeftButton);
            QCOMPARE(box.text, QString::fromUtf8("Файл уже существует. Переписать?"));
            QCOMPARE(box.defaultButton, QString::fromUtf8("Нет"));  // Qt's own texts in Russian
        }
        QCOMPARE(QFileInfo(target).size(), qint64(3));
        // A save refused at the overwrite question has saved nothing, so the settings still count
        // as changed.
        QVERIFY(w->SettingsChanged());
        // The close question: Enter is Yes, the settings are saved.
        QFile::remove(target);
        {
            // The target was removed above, so saving on close raises no overwrite question and
            // one Return is enough.
            RealBox box(Qt::Key_Return);
            w->close();
            QCOMPARE(box.text.left(9), QString::fromUtf8("Возможно,"));
            QCOMPARE(box.defaultButton, QString::fromUtf8("Да"));
        }
        // The default Yes really saved: the file is there in full size and the settings count as
        // unchanged.
        QCOMPARE(QFileInfo(target).size(), qint64(8130));
        QVERIFY(!w->SettingsChanged());
    }

    // Three dialogs in turn on one window: the editor cancelled and the journals viewer accepted
    // leave the settings unchanged, the editor accepted with an edit changes them.
    void editorOkMarksTheSettingsChangedAndViewersDoNot() {
        TMK mk;
        mk.Image = BuildFactoryImage({});
        const QString file = dir_.filePath("f.trvs");
        SaveSettingsFile(mk, file.toStdString());
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        QCOMPARE(boxes.Count(MessageKind::Error), 0);  // the start shows no box
        w.SetFileChooser([&](bool) { return file; });
        Button(w, "bLoadParams")->click();
        // Queued, so the dialog is closed from the event loop after the hook has returned and not
        // from inside the hook.
        SetEditorTestHook([](TMK_SetParamsDlg& dlg) { QMetaObject::invokeMethod(&dlg, "reject", Qt::QueuedConnection); });
        Button(w, "bEditParams")->click();
        QVERIFY(!w.SettingsChanged());
        SetJournalsTestHook([](TMK_ViewJournalsDlg& dlg) { dlg.accept(); });
        Button(w, "bViewJournals")->click();
        SetJournalsTestHook(nullptr);
        QVERIFY(!w.SettingsChanged());
        SetEditorTestHook([](TMK_SetParamsDlg& dlg) {
            // One more than the loaded value, so the edit differs from the file whatever the
            // factory value is.
            dlg.Model().Set("VelocityLimit", dlg.Model().Get("VelocityLimit") + 1);
            QMetaObject::invokeMethod(&dlg, "accept", Qt::QueuedConnection);
        });
        Button(w, "bEditParams")->click();
        // The hook is global and would otherwise act on the editor of a later test.
        SetEditorTestHook(nullptr);
        QVERIFY(w.SettingsChanged());
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        // Saving clears the flag.
        const QString out = dir_.filePath("g.trvs");
        // A name not used before, so the save asks nothing about overwriting, and the count of
        // questions at the end stays 0.
        w.SetFileChooser([&](bool) { return out; });
        Button(w, "bSaveParams")->click();
        QVERIFY(!w.SettingsChanged());
        w.close();
        // Neither the save nor the close asked anything, because the save had cleared the change.
        QCOMPARE(boxes.Count(MessageKind::Question), 0);
    }

    void automaticSearchWithoutAnMkSaysSo() {
        // No USB entry of the MK's adapter (the test's machine has no serial port at all): the
        // search ends with its message.
        WriteIni(Ini(), "[Common]\nAuto=1\n");
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        // Drops what the start may have shown, so that the last entry belongs to the search.
        boxes.shown.clear();
        Button(w, "bGetParams")->click();
        QVERIFY(!boxes.shown.isEmpty());
        QCOMPARE(boxes.shown.last().first, MessageKind::Error);
        QCOMPARE(boxes.shown.last().second, QString::fromUtf8("Не вижу МК."));
        QVERIFY(FiveEnabled(w, false));
        // The model was empty before the search and is still empty, which is why the five commands
        // stay off.
        QVERIFY(w.Model().Image.empty());
        w.close();
    }

    // The start opens no serial port, whether the port is chosen by hand or searched for; the
    // first port opened is the one a read needs, and a search that finds no adapter opens none.
    void theStartOpensNoPort_data() {
        QTest::addColumn<bool>("autoSearch");
        QTest::newRow("port chosen by hand") << false;
        QTest::newRow("automatic search") << true;
    }
    // Watches the simulated device for opens while the window starts, then presses F5. With a port
    // chosen by hand the read opens it; in the automatic search the listed port is not the MK's
    // adapter, so it stays unopened and the message comes.
    void theStartOpensNoPort() {
        QFETCH(bool, autoSearch);
        QTemporaryDir d;
        Simulator sim(d.path());
        if (autoSearch) {
            qputenv("MKCONFIG_PORTS", sim.link.toLocal8Bit());  // listed as a port of the system
            WriteIni(Ini(), "[Common]\nAuto=1\n");
        } else {
            QVERIFY(WritePortIni(Ini(), sim.link) > 0);
        }
        // sim.link is a link; the watch is put on the file it leads to, where the opens take
        // place.
        OpenWatch watch(QFileInfo(sim.link).canonicalFilePath());
        // Without a working watch the count would be 0 for any behaviour and the test would prove
        // nothing.
        QVERIFY(watch.Watching());
        Boxes boxes;
        {
            TMainForm w(Ini());
            w.show();
            QApplication::setActiveWindow(&w);
            // The key press below works through the window's shortcuts, which need the window to
            // be active.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(watch.Opens(), 0);
            QCOMPARE(boxes.shown.size(), 0);
            QTest::keyClick(&w, Qt::Key_F5);
            if (autoSearch) {
                QCOMPARE(watch.Opens(), 0);
                QCOMPARE(boxes.shown.size(), 1);
                QCOMPARE(boxes.shown.last().second, QString::fromUtf8("Не вижу МК."));
            } else {
                // More than 0 and not an exact number: how often a read opens the port is left
                // free.
                QVERIFY(watch.Opens() > 0);
                QVERIFY(FiveEnabled(w, true));
                QCOMPARE(boxes.shown.size(), 0);
            }
            w.close();
        }
        // The environment belongs to the whole process, so without this the tests that follow
        // would still get the simulator's port.
        qputenv("MKCONFIG_PORTS", "");
    }

    // At start a port the system will not give is one line under the status line, without a
    // box; the box comes when a read needs the port. A port another program holds is only
    // found then, as nothing is opened at start.
    void aPortProblemAtStartIsOneLineAndTheBoxComesWithTheRead_data() {
        QTest::addColumn<QString>("problem");
        QTest::newRow("no port") << "none";
        QTest::newRow("missing") << "missing";
        QTest::newRow("busy") << "busy";
        if (::geteuid() != 0) QTest::newRow("no rights") << "rights";  // root may open any device
    }
    // `line` is the start of the text expected under the status line, `box` the start of the error
    // shown by the read. They are the same except for the busy port, where `line` stays empty.
    void aPortProblemAtStartIsOneLineAndTheBoxComesWithTheRead() {
        QFETCH(QString, problem);
        QTemporaryDir d;
        std::unique_ptr<Simulator> sim;
        // Keeps the port open through the whole busy case. Declared after sim, it is destroyed
        // first and so lets go of the port before the simulator ends.
        QSerialPort holder;
        QString path = d.filePath("no-such-port"), line, box;
        if (problem == "none") {
            WriteIni(Ini(), "[Common]\nAuto=0\n");
            line = box = "Can not find free serial port!";
        } else if (problem == "missing") {
            // The path lies in a fresh temporary folder where nothing has been created, so the
            // port is missing for certain.
            QVERIFY(WritePortIni(Ini(), path) > 0);
            line = box = QString::fromUtf8("Порта %1 нет (адаптер подключён?).").arg(path);
        } else if (problem == "busy") {
            sim = std::make_unique<Simulator>(d.path());
            path = sim->link;
            holder.setPortName(path);
            QVERIFY(holder.open(QIODevice::ReadWrite));
            QVERIFY(WritePortIni(Ini(), path) > 0);
            box = QString::fromUtf8("Порт %1 занят: его держит другая программа. Закройте её и повторите.").arg(path);
        } else {
            path = d.filePath("locked-port");
            WriteIni(path, "");
            // An ordinary file without any permission bits plays the port without rights. Such
            // bits do not stop root, hence the condition on that row.
            QVERIFY(QFile::setPermissions(path, {}));
            QVERIFY(WritePortIni(Ini(), path) > 0);
            line = box = QString::fromUtf8("Система не даёт открыть порт %1: нет прав.").arg(path);
        }
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(boxes.shown.size(), 0);
        const QString shown = w.findChild<QLabel*>("lConfirm")->text();
        // Only the beginning is compared, so more text may follow, but a line break may not.
        if (line.isEmpty()) QCOMPARE(shown, QString());
        else QVERIFY2(shown.startsWith(line) && !shown.contains('\n'), qPrintable(shown));
        QTest::keyClick(&w, Qt::Key_F5);
        // F5 starts a read, and the problem that was a line at the start now comes as exactly one
        // error box.
        QCOMPARE(boxes.Count(MessageKind::Error), 1);
        QVERIFY2(boxes.shown.last().second.startsWith(box), qPrintable(boxes.shown.last().second));
        QVERIFY(FiveEnabled(w, false));
        w.close();
    }

    // Runs the real program twice as separate processes, since the lock that keeps a second
    // instance out works between processes.
    void secondInstanceEndsAtOnce() {
        QTemporaryDir d;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Both processes get the same folder and so meet at the same lock, while a copy of the
        // program already running on the machine is not involved.
        env.insert("TMPDIR", d.path());  // a lock folder of this test's own
        QProcess first, second;
        first.setProcessEnvironment(env);
        second.setProcessEnvironment(env);
        first.start(MKCONFIG_PATH, {});
        QVERIFY(first.waitForStarted(5000));
        // waitForStarted just says that the process exists. The second one may start when the lock
        // file is there; sooner, it could take the lock itself and the roles would be swapped.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(d.path()).entryList({"mkconfig*.lock"}, QDir::Files).isEmpty(), 10000);
        second.start(MKCONFIG_PATH, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // The second instance has ended normally with code 0 and has not taken the first one down
        // with it.
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        // terminate() is a request the program may not answer, so after 5 seconds the process is
        // killed and does not stay behind.
        if (!first.waitForFinished(5000)) first.kill();
    }

    // Settings go from the simulated MK into the window, to a file, back from that file, and with
    // one value changed into the MK again. The end is judged by the memory the simulator saved,
    // not by the window's own state.
    void readSaveLoadWriteWithTheSimulator() {
        QTemporaryDir d;
        Simulator sim(d.path());
        QVERIFY(QFile::exists(sim.link));
        QVERIFY(WritePortIni(Ini(), sim.link, "VerifyWrite=1\n") > 0);
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        Button(w, "bGetParams")->click();
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QVERIFY(FiveEnabled(w, true));
        QCOMPARE(w.Model().Image.size(), static_cast<size_t>(kImageSize8K));
        const QString file = d.filePath("read.trvs");
        // The same path serves the save and the load after it, so the load reads what the save has
        // just written.
        w.SetFileChooser([&](bool) { return file; });
        Button(w, "bSaveParams")->click();
        QCOMPARE(QFileInfo(file).size(), qint64(8130));
        Button(w, "bLoadParams")->click();
        // Change one setting, then write it back.
        w.Model().Set("VelocityLimit", 66);
        // Set changes the value among the records; StoreBlock carries block 6, where VelocityLimit
        // lives, into the image. Without it the image to be written would still hold the old
        // value.
        w.Model().StoreBlock(6);
        SetChangesViewTestHook([](TChangesView& v) {
            // The click is put off until the event loop runs, when the changes window is ready for
            // it. With &v as context, the call is dropped if that window is destroyed first.
            QTimer::singleShot(0, &v, [&v] { QTest::mouseClick(v.findChild<QPushButton*>("bWrite"), Qt::LeftButton); });
        });
        Button(w, "bSetParams")->click();
        SetChangesViewTestHook(nullptr);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        // One information box and no error: the write reported success once.
        QCOMPARE(boxes.Count(MessageKind::Info), 1);
        w.close();
        // The simulator is stopped before its saved memory is read.
        sim.Stop();
        TMK back;
        LoadSettingsFile(back, sim.saved.toStdString());
        QCOMPARE(back.Get("VelocityLimit"), 66);
        // At least one and not exactly one, because the folder lies in dir_ and keeps the backups
        // of other tests of this class.
        QVERIFY(QDir(QFileInfo(Ini()).absolutePath() + "/backups").entryList(QDir::Files).size() >= 1);
    }

    // A write that must not go through: the box it shows, the image in memory as it was and,
    // where nothing may be sent, the MK's memory as it was.
    void aFailedWriteShowsItsBoxAndKeepsTheImage_data() {
        QTest::addColumn<int>("fileCode");
        QTest::addColumn<int>("fileVariant");
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<bool>("blockBackups");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("mkUntouched");
        // The simulated MK has code 1 and variant 1. This row differs from it in the code, the
        // next in the variant, and each must get its own message.
        QTest::addRow("other model") << 0x0042 << 1 << QStringList{} << false
                                     << "Версия настроек не совпадает с версией устройства!" << true;
        QTest::addRow("other firmware") << 1 << 3 << QStringList{} << false
                                        << "Версия настроек не совпадает с версией прошивки!" << true;
        // The line goes dead at the end of the second block: the first is written by then.
        QTest::addRow("link failure") << 1 << 1 << QStringList{"--fault", "hangup:7@2"} << false
                                      << "RS232. No link. Check PC-device connection." << false;
        // A file where the backup folder would be: the backup cannot be saved, so nothing is sent.
        QTest::addRow("no backup") << 1 << 1 << QStringList{} << true << "backups" << true;
    }
    // Prepares an MK and a file that differ in VelocityLimit, 90 against 66, lets the write fail
    // in the way of the row, then compares the window's model with the file and the simulator's
    // memory with its beginning.
    void aFailedWriteShowsItsBoxAndKeepsTheImage() {
        QFETCH(int, fileCode);
        QFETCH(int, fileVariant);
        QFETCH(QStringList, fault);
        QFETCH(bool, blockBackups);
        QFETCH(QString, says);
        QFETCH(bool, mkUntouched);
        QTemporaryDir d;
        // The MK: a factory memory of model 1, variant 1, with a speed limit of its own.
        TMK onMk;
        onMk.Image = BuildFactoryImage({8192, 1});
        // Fills the records from the image before one of them is set, so that StoreBlock(6) writes
        // back the other values of the block as they were.
        onMk.LoadBlocksAfterRead();
        onMk.Set("VelocityLimit", 90);
        onMk.StoreBlock(6);
        // Bytes outside every block (the oscilloscope area), which a write takes from the MK:
        // an image not put back after the failure would hold them.
        for (size_t i = 3600; i < 3700; ++i) onMk.Image[i] = static_cast<uint8_t>(i);
        const QString mkFile = d.filePath("mk.trvs");
        SaveSettingsFile(onMk, mkFile.toStdString());
        Simulator sim(d.path(), QStringList{"--image", mkFile} + fault);
        // A settings file of its own in d and not Ini(): the backup folder is looked for beside
        // it, so blocking it here does not touch the backups of other tests.
        const QString ini = d.filePath("mkconfig.ini");
        QVERIFY(WritePortIni(ini, sim.link, "ReviewWrite=0\n") > 0);  // no review window in between
        if (blockBackups) WriteIni(d.filePath("backups"), "not a folder");
        // The settings to write: another speed limit, for the model and variant of the row.
        TMK file;
        file.Image = BuildFactoryImage({8192, static_cast<uint32_t>(fileVariant)});
        file.DeviceCode = static_cast<uint16_t>(fileCode);
        file.LoadBlocksAfterRead();
        file.Set("VelocityLimit", 66);
        file.StoreBlock(6);
        const QString settings = d.filePath("settings.trvs");
        SaveSettingsFile(file, settings.toStdString());

        Boxes boxes;
        TMainForm w(ini);
        w.show();
        w.SetFileChooser([&](bool) { return settings; });
        Button(w, "bLoadParams")->click();
        // Fixes the starting point: the window holds exactly the file, so a difference found after
        // the write comes from the write.
        QCOMPARE(w.Model().Image, file.Image);
        // A copy, since the write works on the same model and could change the records in place.
        const auto records = w.Model().Records;
        boxes.shown.clear();
        QTest::mouseClick(Button(w, "bSetParams"), Qt::LeftButton);
        QCOMPARE(boxes.Count(MessageKind::Error), 1);
        QCOMPARE(boxes.Count(MessageKind::Info), 0);
        // There is exactly one error by the count above, so the loop finds that one and not a
        // later one.
        QString text;
        for (const auto& b : boxes.shown)
            if (b.first == MessageKind::Error) text = b.second;
        QVERIFY2(text.contains(says), qPrintable(text));
        QCOMPARE(w.Model().Image, file.Image);
        QCOMPARE(w.Model().Records, records);
        QCOMPARE(w.Model().DeviceCode, uint16_t(fileCode));
        QVERIFY(FiveEnabled(w, true));
        w.close();
        sim.Stop();
        TMK after;
        LoadSettingsFile(after, sim.saved.toStdString());
        // The whole image is compared just where nothing may have been sent. In the row "link
        // failure" the first block has already been written, so the bytes may differ.
        if (mkUntouched) QCOMPARE(after.Image, onMk.Image);
        QCOMPARE(after.Get("VelocityLimit"), 90);  // block 6 is never reached
    }

    // Writes `file` with the main window's button to a simulated MK serving `device`; returns
    // the boxes shown.
    QList<QPair<MessageKind, QString>> WriteThroughTheWindow(const std::vector<uint8_t>& device,
                                                             const std::vector<uint8_t>& file,
                                                             const QStringList& faults = {}) {
        QTemporaryDir d;
        const QString devicePath = d.filePath("device.trvs"), filePath = d.filePath("file.trvs");
        // Pairs each image with its path by pointer, so the images are not copied into the list;
        // each is saved as a settings file.
        for (const auto& [image, path] : {std::pair{&device, devicePath}, std::pair{&file, filePath}}) {
            TMK m;
            m.Image = *image;
            SaveSettingsFile(m, path.toStdString());
        }
        Simulator sim(d.path(), QStringList{"--image", devicePath} + faults);
        // The settings file is the shared one in dir_, not one in d, so the backup made by the
        // write outlives this method and its caller can look for it.
        WritePortIni(Ini(), sim.link, "VerifyWrite=1\nReviewWrite=0\n");  // no review window in between
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        w.SetFileChooser([&](bool) { return filePath; });
        QTest::mouseClick(Button(w, "bLoadParams"), Qt::LeftButton);
        // From here on the boxes are those of the write alone; what the start and the load showed
        // is not returned.
        boxes.shown.clear();
        QTest::mouseClick(Button(w, "bSetParams"), Qt::LeftButton);
        // Closed before the list is returned, so a question raised by closing would also appear in
        // it and upset the callers' count of 1.
        w.close();
        return boxes.shown;
    }

    // An MK whose directory lists 5 blocks: a warning box names what was not written.
    void writeToAnMkWithFewerBlocksWarnsWhatWasNotWritten() {
        std::vector<uint8_t> device = BuildFactoryImage({8192, 1});
        // With 5 blocks listed, block 6 is not on the MK, and the new VelocityLimit belongs to
        // that block.
        device[0] = 5;  // BlockCount
        TMK file;
        file.Image = BuildFactoryImage({8192, 1});
        file.LoadBlock(6);
        file.Set("VelocityLimit", 66);
        file.StoreBlock(6);
        const auto shown = WriteThroughTheWindow(device, file.Image);
        QCOMPARE(shown.size(), 1);
        // A warning takes the place of the success message: the other blocks went through, so it
        // is neither an error nor a plain success.
        QCOMPARE(shown[0].first, MessageKind::Warning);
        QVERIFY2(shown[0].second.contains(QString::fromUtf8("этот МК не хранит блок 6: VelocityLimit")),
                 qPrintable(shown[0].second));
    }

    // A write that breaks off after its first blocks: the error box says what the MK holds and
    // names the backup by its full path.
    void aFailedWriteNamesTheBackupAndTheWayBack() {
        const std::vector<uint8_t> device = BuildFactoryImage({8192, 1});
        // Device and file hold the same image, so model and firmware agree and the write can fail
        // through the fault alone.
        const auto shown = WriteThroughTheWindow(device, device, {"--fault", "hangup:4@30"});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, MessageKind::Error);
        // The path up to the first part of the file name; the rest holds the time of the backup,
        // which the test cannot know beforehand.
        const QString backups = QFileInfo(Ini()).absolutePath() + "/backups/0001_";
        QVERIFY2(shown[0].second.contains(QString::fromUtf8("Память МК до записи сохранена в файле ") + backups),
                 qPrintable(shown[0].second));
        QVERIFY2(shown[0].second.contains(QString::fromUtf8("МК хранит новые настройки в блоках до него")),
                 qPrintable(shown[0].second));
        QVERIFY2(shown[0].second.contains(QString::fromUtf8("загрузите этот файл и запишите его в МК")),
                 qPrintable(shown[0].second));
        // The backups window marks that backup.
        platform::QtIniStore ini(Ini());
        // The list comes from the settings file, so the window has noted the broken-off write
        // there, where it can be found after a restart.
        const QStringList broken = BrokenOffBackups(ini);
        QVERIFY(!broken.isEmpty() && shown[0].second.contains(broken.first()));
        TBackupsForm backupsWindow(QFileInfo(Ini()).absolutePath() + "/backups", nullptr, broken);
        auto* list = backupsWindow.findChild<QTreeWidget*>("twBackups");
        int marked = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const bool isIt = list->topLevelItem(i)->text(3) == broken.first();
            const bool says = list->topLevelItem(i)->text(0).endsWith(QString::fromUtf8(" — запись прервана"));
            // Checked for each row in both directions: a backup on the list carries the note and
            // one not on it does not. Column 3 holds the file name, column 0 the text with the
            // note.
            QCOMPARE(says, broken.contains(list->topLevelItem(i)->text(3)));
            // Adds 1 for the row that is this backup and carries the note; the total must be
            // exactly 1, so it is neither missing nor listed twice.
            marked += isIt && says;
        }
        QCOMPARE(marked, 1);
    }

    // Backups of an earlier folder (beside the settings file, before they went to the
    // documents) stay in the list, newest first among the others, and the window says where.
    void theBackupsWindowListsEarlierFolders() {
        QTemporaryDir d;
        // `now` goes first in the list given to the window, which makes it the current folder;
        // `before` is the earlier one.
        const QString now = d.filePath("Documents/mkconfig/backups"), before = d.filePath("Local/mkconfig/backups");
        QVERIFY(QDir().mkpath(now) && QDir().mkpath(before));
        TMK mk;
        mk.Image = BuildFactoryImage({});
        mk.DeviceCode = 1;
        SaveSettingsFile(mk, (now + "/0001_20260301-100000.trvs").toStdString());
        SaveSettingsFile(mk, (before + "/0001_20260201-100000.trvs").toStdString());
        // The files are saved in the order March, February, April, so the order of saving would
        // not give the expected list; the times in the names do.
        SaveSettingsFile(mk, (before + "/0001_20260401-100000.trvs").toStdString());
        TBackupsForm backupsWindow(QStringList{now, before}, nullptr);
        auto* list = backupsWindow.findChild<QTreeWidget*>("twBackups");
        QStringList files;
        for (int i = 0; i < list->topLevelItemCount(); ++i) files << list->topLevelItem(i)->text(3);
        QCOMPARE(files, (QStringList{"0001_20260401-100000.trvs", "0001_20260301-100000.trvs", "0001_20260201-100000.trvs"}));
        const QString where = backupsWindow.findChild<QLabel*>("lFolder")->text();
        // The label shows paths with the separators of the platform, so the expected paths are
        // converted the same way.
        QVERIFY2(where.contains(QDir::toNativeSeparators(now)) && where.contains(QDir::toNativeSeparators(before)),
                 qPrintable(where));
        QCOMPARE(backupsWindow.Folder(), now);
    }

    void aFailedReadKeepsTheImageAndTheCommands() {
        QTemporaryDir d;
        // Every page read is answered with a wrong checksum: the read fails after its retries.
        Simulator sim(d.path(), {"--fault", "checksum:5"});
        WritePortIni(Ini(), sim.link);
        TMK held;
        held.Image = BuildFactoryImage({});
        // A code of its own for the held settings: it is compared after the failed read, so a code
        // taken over from the MK would be noticed.
        held.DeviceCode = 0x0042;
        const QString file = dir_.filePath("held.trvs");
        SaveSettingsFile(held, file.toStdString());
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        w.SetFileChooser([&](bool) { return file; });
        Button(w, "bLoadParams")->click();
        // Image and records are copied before the read, as the read works on the same model.
        const auto image = w.Model().Image;
        const auto records = w.Model().Records;
        boxes.shown.clear();
        Button(w, "bGetParams")->click();
        QCOMPARE(boxes.Count(MessageKind::Error), 1);
        QCOMPARE(w.Model().Image, image);
        QCOMPARE(w.Model().Records, records);
        QCOMPARE(w.Model().DeviceCode, uint16_t(0x0042));
        // The held settings are still complete, so the commands that need them must stay available
        // after the error.
        QVERIFY(FiveEnabled(w, true));
        w.close();
    }

    // One close during an exchange cancels it and closes the window once it has ended.
    void closeDuringAnExchangeClosesTheWindow() {
        QTemporaryDir d;
        Simulator sim(d.path(), {"--fault", "silent:1"});
        WritePortIni(Ini(), sim.link);
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        bool closedDuring = false;
        // Runs from the event loop that the exchange keeps going while the click below has not
        // returned. Declared after the window, it is destroyed before the window its handler
        // refers to.
        QTimer closer;
        closer.setInterval(200);
        connect(&closer, &QTimer::timeout, [&] {
            // Ticks before the exchange has begun are passed over; a close then would not test the
            // cancelling.
            if (!w.ExchangeRunning()) return;
            // Stopped before the close, so that exactly one close is made.
            closer.stop();
            closedDuring = true;
            w.close();
        });
        closer.start();
        QTest::mouseClick(Button(w, "bGetParams"), Qt::LeftButton);
        QVERIFY(closedDuring);
        // The click has returned, so the exchange is over, and the close asked for meanwhile has
        // taken effect without a second one.
        QVERIFY(!w.isVisible());
        QCOMPARE(boxes.shown.size(), 0);
    }

    void cancelDuringIdentificationChangesNothing() {
        QTemporaryDir d;
        Simulator sim(d.path(), {"--fault", "silent:1"});
        WritePortIni(Ini(), sim.link);
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        const auto records = w.Model().Records;
        bool sawProgress = false;
        QTimer press;
        press.setInterval(300);
        connect(&press, &QTimer::timeout, [&] {
            // The progress window is searched among all top-level windows at each tick, since it
            // exists just while the exchange runs.
            for (QWidget* tl : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TProgressForm*>(tl); p && p->isVisible()) {
                    sawProgress = true;
                    // QVERIFY returns from the lambda, not from the test: on failure the button
                    // below is not pressed in this tick.
                    QVERIFY(!Button(w, "bGetParams")->isEnabled());  // no second exchange meanwhile
                    p->findChild<QPushButton*>("BitBtn1")->click();
                }
        });
        press.start();
        Button(w, "bGetParams")->click();
        // Stopped at once, so that no further tick runs during the checks.
        press.stop();
        QVERIFY(sawProgress);
        // Cancelling was the user's wish, so neither an error nor any other box may follow.
        QCOMPARE(boxes.shown.size(), 0);
        QVERIFY(FiveEnabled(w, false));
        QCOMPARE(w.Model().Records, records);
        QVERIFY(w.Model().Image.empty());
        // The read button, off during the exchange, is on again, so the user can try once more.
        QVERIFY(Button(w, "bGetParams")->isEnabled());
        w.close();
    }
};

// Makes a main that creates the application object and runs the private slots in the order they
// are declared, with each _data slot supplying the rows of its test. The moc file is included
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
