// Where the application settings file goes: beside the program only for a copy the user
// unpacked; an installed program (a system folder, even one root may write) uses the
// per-user folder and writes nothing beside itself.
#include "tests/support/Isolation.h"
#include "platform/AppSettingsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mk::platform;

class AppSettingsPathTest : public QObject {
    Q_OBJECT
private slots:
    void theRuleChoosesByTheProgramsFolder_data() {
        QTest::addColumn<QString>("exeDir");  // below the scratch folder
        QTest::addColumn<bool>("portable");
        QTest::newRow("unpacked copy") << "home/me/mk" << true;
        QTest::newRow("installed program") << "usr/bin" << false;
        QTest::newRow("the system folder itself") << "usr" << false;
        QTest::newRow("installed under a look-alike name") << "usr/local/lib/../bin" << false;
        QTest::newRow("a folder named like a system one") << "usrx/bin" << true;
        QTest::newRow("no such folder") << "gone/bin" << false;
    }
    void theRuleChoosesByTheProgramsFolder() {
        QFETCH(QString, exeDir);
        QFETCH(bool, portable);
        QTemporaryDir root;
        const QString exe = root.filePath(exeDir);
        if (!exeDir.startsWith("gone")) QVERIFY(QDir().mkpath(exe));
        QDir().mkpath(root.filePath("usr/local/lib"));
        const QString user = root.filePath("config");
        const QString got = ChooseAppSettingsFile(exe, user, {root.filePath("usr")}, "mkconfig");
        const QString expected = portable ? QDir(exe).filePath("mkconfig.ini") : QDir(user).filePath("mkconfig/mkconfig.ini");
        QCOMPARE(QDir::cleanPath(got), QDir::cleanPath(expected));
        if (!portable && QFileInfo(exe).isDir()) {
            // Nothing is left beside the installed program (the trial write is not even tried).
            QCOMPARE(QDir(exe).entryList(QDir::Files | QDir::Hidden), QStringList());
            QVERIFY(QFileInfo(QFileInfo(got).absolutePath()).isDir());
        }
    }

    // Windows' per-user settings folder is hidden from its users: the backups of that file go
    // to the user's documents, in a folder named for the program. A portable copy and a file
    // given by MKCONFIG_INI keep them beside the file, and so does every file elsewhere.
    void backupsOfThePerUserFileGoToTheDocuments_data() {
        QTest::addColumn<QString>("settings");  // below the scratch folder
        QTest::addColumn<bool>("inDocuments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("per-user file") << "Local/mkconfig/mkconfig.ini" << true << "Docs/mkconfig/backups";
        QTest::newRow("per-user file, other case") << "local/MKCONFIG/mkconfig.ini" << true << "Docs/mkconfig/backups";
        QTest::newRow("portable copy") << "stick/mk/mkconfig.ini" << true << "stick/mk/backups";
        QTest::newRow("a file of its own") << "Local/mkconfig/test/own.ini" << true << "Local/mkconfig/test/backups";
        QTest::newRow("elsewhere than Windows") << "Local/mkconfig/mkconfig.ini" << false << "Local/mkconfig/backups";
    }
    void backupsOfThePerUserFileGoToTheDocuments() {
        QFETCH(QString, settings);
        QFETCH(bool, inDocuments);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString got = ChooseBackupFolder(root.filePath(settings), root.filePath("Local"), root.filePath("Docs"),
                                               "mkconfig", inDocuments);
        QCOMPARE(QDir::cleanPath(got), QDir::cleanPath(root.filePath(expected)));
        QCOMPARE(ChooseBackupFolder(root.filePath(settings), root.filePath("Local"), QString(), "mkconfig", inDocuments),
                 QDir(QFileInfo(root.filePath(settings)).absolutePath()).filePath("backups"));
    }

    // The file dialogs start in the documents folder, on Windows in the program's own folder
    // there (made when missing); without a documents folder, in the home folder.
    void dialogsStartInTheDocuments() {
        QTemporaryDir root;
        const QString docs = root.filePath("Docs"), home = root.filePath("home");
        QCOMPARE(ChooseDocumentsFolder(docs, home, "mkconfig", true), home);
        QVERIFY(QDir().mkpath(docs));
        QCOMPARE(ChooseDocumentsFolder(docs, home, "mkconfig", false), docs);
        QVERIFY(!QFileInfo::exists(QDir(docs).filePath("mkconfig")));
        QCOMPARE(ChooseDocumentsFolder(docs, home, "mkconfig", true), QDir(docs).filePath("mkconfig"));
        QVERIFY(QFileInfo(QDir(docs).filePath("mkconfig")).isDir());
        QCOMPARE(ChooseDocumentsFolder(docs, home, "mkconfig", true), QDir(docs).filePath("mkconfig"));
    }

    // A folder the user cannot write (when the test does not run as root) is not portable.
    void aFolderThatRefusesTheTrialWriteIsNotPortable() {
        QTemporaryDir root;
        const QString exe = root.filePath("ro");
        QVERIFY(QDir().mkpath(exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(QDir(exe).filePath("probe"));
        const bool writable = probe.open(QIODevice::WriteOnly);
        probe.remove();
        if (writable) {
            QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("permissions do not bind this user (root)");
        }
        const QString got = ChooseAppSettingsFile(exe, root.filePath("config"), {}, "mkconfig");
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(got, QDir(root.filePath("config")).filePath("mkconfig/mkconfig.ini"));
    }

    void thisPlatformsSystemFolders() {
#ifdef Q_OS_WIN
        QSKIP("the Windows folders come from the environment");
#else
        const QStringList sys = SystemFolders();
        for (const char* d : {"/usr/bin", "/usr/local/bin", "/opt/mk", "/bin"}) QVERIFY2(InSystemFolder(d, sys), d);
        for (const char* d : {"/home/me/mk", "/tmp/mk", "/usrlocal"}) QVERIFY2(!InSystemFolder(d, sys), d);
#endif
    }
};

QTEST_GUILESS_MAIN(AppSettingsPathTest)
#include "AppSettingsPathTest.moc"
