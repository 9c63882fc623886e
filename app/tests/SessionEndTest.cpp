// The program as started from a shell and ended by the system: a relative file name, a kill or
// a hang-up with an edit in memory (kept in a recovery file, offered at the next start), the
// lock and the socket cleaned up; a second start brings the window forward; a handed-over
// path that is no settings file is refused with a message.
#include "tests/support/Isolation.h"
#include "app/Desktop.h"
#include "app/FileHandoff.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::testkit;

namespace {

// The child: the desktop program with its own lock name and settings file, an edit made once
// the window is shown; it says which file it opened.
int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("mkconfig");
    Boxes boxes;  // the start's port box on a machine without a free port
    DesktopOptions o;
    o.instanceKey = qEnvironmentVariable("MK_TEST_KEY");
    o.iniPath = qEnvironmentVariable("MK_TEST_INI");
    o.started = [](TMainForm& w) {
        w.MarkChangedForTest();
        std::printf("ready %s\n", qPrintable(w.CurrentFile()));
        std::fflush(stdout);
    };
    return RunDesktop(app, o);
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(dir_.filePath("cars")));
        TMK mk;
        mk.Image = BuildFactoryImage({});
        file_ = dir_.filePath("cars/car.trvs");
        SaveSettingsFile(mk, file_.toStdString());
        EnglishVersion = false;
    }

    void aKillKeepsTheEditAndTheNextStartOffersIt_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aKillKeepsTheEditAndTheNextStartOffersIt() {
        QFETCH(int, signal);
        QTemporaryDir run;
        const QString ini = run.filePath("mkconfig.ini");
        const QString key = QString("mkconfig-end-%1-%2").arg(QCoreApplication::applicationPid()).arg(signal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", run.path());
        env.insert("MK_TEST_KEY", key);
        env.insert("MK_TEST_INI", ini);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir_.path());
        child.start(QCoreApplication::applicationFilePath(), {"--desktop-child", "cars/car.trvs"});
        QVERIFY(child.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 20000);
        // The relative name means the folder the program was started from.
        QCOMPARE(QString::fromUtf8(child.readLine()).trimmed(), "ready " + file_);
        QVERIFY(QFile::exists(run.filePath(key + ".lock")));
        QVERIFY(QFile::exists(run.filePath(key)));  // the hand-over socket

        ::kill(static_cast<pid_t>(child.processId()), signal);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFile::exists(run.filePath(key + ".lock")));
        QVERIFY(!QFile::exists(run.filePath(key)));
        // The application settings were written; the edit is in the recovery file.
        QSettings saved(ini, QSettings::IniFormat);
        QVERIFY(saved.contains("MainWindow/Left"));
        QVERIFY(saved.contains("Common/EnglishVersion"));
        TMK original, recovered;
        LoadSettingsFile(original, file_.toStdString());
        const QString recovery = run.filePath("mkconfig-recovery.trvs");
        LoadSettingsFile(recovered, recovery.toStdString());
        QVERIFY(recovered.Image != original.Image);

        // The next start offers it; Yes brings the edit back, unsaved, for the file it came from.
        Boxes boxes;
        boxes.answers = {true};
        TMainForm w(ini);
        w.show();
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
        QString asked;
        for (const auto& [kind, text] : boxes.shown)
            if (kind == MessageKind::Question) asked = text;
        QCOMPARE(asked, QString::fromUtf8("Восстановить настройки, которые не были сохранены?"));
        QVERIFY(w.Model().Image == recovered.Image);
        QVERIFY(w.SettingsChanged());
        QCOMPARE(w.CurrentFile(), file_);
        QVERIFY(!QFile::exists(recovery));
        boxes.answers = {false};
        w.close();
    }

    // A second start without a file brings the running window forward.
    void aSecondStartBringsTheWindowForward() {
        Boxes boxes;
        QTemporaryDir run;
        TMainForm w(run.filePath("mkconfig.ini"));
        const QString name = QString("mkconfig-raise-%1").arg(QCoreApplication::applicationPid());
        FileReceiver receiver(name);
        connect(&receiver, &FileReceiver::FileReceived, &w, &TMainForm::OpenFile);
        w.showMinimized();
        QVERIFY(w.isMinimized());
        boxes.shown.clear();  // the start's port box on a machine without a free port
        bool taken = false;
        std::thread second([&] { taken = HandOverFile(name, QString()); });
        QTRY_VERIFY(!w.isMinimized());
        second.join();
        QVERIFY(taken);
        QCOMPARE(boxes.shown.size(), 0);
        w.close();
    }

    // Whatever is handed over that is no regular file gets a message and changes nothing.
    void aHandedOverPathThatIsNoFileIsRefusedWithAMessage_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << "missing" << QString::fromUtf8("Файл не найден");
        QTest::newRow("folder") << "folder" << QString::fromUtf8("папка");
        QTest::newRow("FIFO") << "fifo" << QString::fromUtf8("не обычный файл");
        QTest::newRow("device") << "device" << QString::fromUtf8("не обычный файл");
        QTest::newRow("dangling link") << "link" << QString::fromUtf8("указывает на файл, которого нет");
    }
    void aHandedOverPathThatIsNoFileIsRefusedWithAMessage() {
        QFETCH(QString, what);
        QFETCH(QString, said);
        QTemporaryDir run;
        QString path = run.filePath(what + ".trvs");
        if (what == "folder") QVERIFY(QDir().mkpath(path));
        if (what == "fifo") QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (what == "device") path = "/dev/null";
        if (what == "link") QVERIFY(QFile::link(run.filePath("gone.trvs"), path));
        Boxes boxes;
        TMainForm w(run.filePath("mkconfig.ini"));
        w.SetStartFile(file_);
        w.show();
        const int before = boxes.Count(MessageKind::Error);
        w.MarkChangedForTest();
        const std::vector<uint8_t> edited = w.Model().Image;
        w.OpenFile(path);
        QCOMPARE(boxes.Count(MessageKind::Error), before + 1);
        QVERIFY2(boxes.shown.last().second.contains(said), qPrintable(boxes.shown.last().second));
        QCOMPARE(boxes.Count(MessageKind::Question), 0);  // nothing to ask about
        QCOMPARE(w.CurrentFile(), file_);
        QVERIFY(w.Model().Image == edited);
        boxes.answers = {false};
        w.close();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--desktop-child") return RunChild(argc - 1, argv + 1);
    QApplication app(argc, argv);
    SessionEndTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "SessionEndTest.moc"
