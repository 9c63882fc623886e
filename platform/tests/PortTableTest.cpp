// The port table and the application settings store.
#include "tests/support/Isolation.h"
#include "platform/AppSettings.h"
#include "platform/AppSettingsPath.h"
#include "platform/PortTable.h"
#include "platform/QtIniStore.h"
#include "platform/UsbSearch.h"
#include "util/Error.h"

#include "tests/support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

using mk::platform::PortTable;
using mk::platform::QtIniStore;

// Qt Test runs each slot by itself, and a slot ending in _data supplies the rows for its namesake.
// The file tests work in a QTemporaryDir that is removed with its files. The store is mostly
// checked byte by byte, since the user's own lines in a settings file must survive a save.
class PortTableTest : public QObject {
    Q_OBJECT
private slots:
    // Digits compare by value, so ttyS2 comes before ttyS10 although "1" sorts before "2" as text.
    // ttyS02 has the same value as ttyS2; the tie is settled with the leading zero first, which
    // keeps the order definite.
    void pathsSortWithNumbersAsNumbers() {
        QStringList paths = {"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM1",
                             "/dev/ttyS1", "/dev/ttyS02", "/dev/ttyACM0"};
        std::sort(paths.begin(), paths.end(), PortTable::PathLess);
        QCOMPARE(paths, (QStringList{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS1", "/dev/ttyS02",
                                     "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
    }

    void devicesComeFromTheSettingsFile() {
        mk::MemoryIniStore ini;
        QCOMPARE(PortTable::DevicesFromSettings(ini), QStringList());
        // Splitting at the semicolons gives five pieces, two of them empty. The two spellings of
        // /tmp/mk-a differ in their spaces, so trimming has to come before the search for
        // duplicates; two paths remain, in the order given.
        ini.WriteString("RS232", "Devices", " /tmp/mk-a ;;/dev/pts/7; /tmp/mk-a;");
        QCOMPARE(PortTable::DevicesFromSettings(ini), (QStringList{"/tmp/mk-a", "/dev/pts/7"}));
    }

#ifndef Q_OS_WIN
    // The system's ports (here stood in for by MKCONFIG_PORTS) sorted, then the given paths.
    void givenDevicesFollowTheSystemPorts() {
        qputenv("MKCONFIG_PORTS", "/dev/ttyUSB0; /dev/ttyS10;/dev/ttyS2;");
        PortTable table({"/tmp/mk-sim-a", "/dev/ttyS2", "/tmp/mk-sim-b"});
        // The constructor has already read the list, so emptying the variable leaves the entries
        // checked next alone. Only the Refresh further down sees the change.
        qputenv("MKCONFIG_PORTS", "");
        QStringList paths;
        for (int i = 0; i < static_cast<int>(table.Entries().size()); ++i) {
            QCOMPARE(table.Entries()[i].number, i + 1);
            paths << QString::fromStdString(table.DevicePath(i + 1));
        }
        // Three system ports and two new given paths make five entries: /dev/ttyS2 is in both
        // lists and is numbered once, at its system place. Numbers 0 and 6 therefore lie just
        // outside the table and give an empty path.
        QCOMPARE(paths, (QStringList{"/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0", "/tmp/mk-sim-a", "/tmp/mk-sim-b"}));
        QVERIFY(table.DevicePath(0).empty());
        QVERIFY(table.DevicePath(6).empty());
        // Refreshing reads the system's list again (now empty) and keeps the given paths, a
        // given path the system listed too among them.
        table.Refresh();
        // Numbers are positions and move with a refresh: /dev/ttyS2 was 1 and is now 2, its place
        // among the given paths. A number kept across a Refresh may name another port, and 0 says
        // that the path is gone.
        QCOMPARE(table.NumberOf("/tmp/mk-sim-a"), 1);
        QCOMPARE(table.NumberOf("/dev/ttyS2"), 2);
        QCOMPARE(table.NumberOf("/tmp/mk-sim-b"), 3);
        QCOMPARE(table.NumberOf("/dev/ttyUSB0"), 0);
    }

    void addDeviceNumbersOnceAndStopsAtTheLastNumber() {
        PortTable table;
        // The machine's own ports may be in the table already, so the expected number is counted
        // from here and not fixed.
        const int listed = static_cast<int>(table.Entries().size());
        const int n = table.AddDevice("/tmp/mk-sim-c");
        QCOMPARE(n, listed + 1);
        // Adding a known path again returns its number and makes no new entry.
        QCOMPARE(table.AddDevice("/tmp/mk-sim-c"), n);
        // Eight more paths than the table can hold, so it fills up however many ports were listed
        // at the start. The surplus calls must leave the size at the limit, and a further one
        // returns 0.
        for (int i = 0; i < mk::kMaxPortNumber + 8; ++i) table.AddDevice(QStringLiteral("/tmp/mk-extra-%1").arg(i));
        QCOMPARE(table.Entries().size(), mk::kMaxPortNumber);
        QVERIFY(!table.DevicePath(40).empty());
        QCOMPARE(table.AddDevice("/tmp/mk-one-too-many"), 0);
        QVERIFY(table.DevicePath(mk::kMaxPortNumber + 1).empty());
    }
#endif

    // The Windows rule: port n is COMn; COM1..COM32 are always in the table, a higher one
    // where the system lists it (as it does the port of a USB adapter it numbered COM40).
    void comNamesReachHighNumbers_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QList<int>>("numbers");
        QList<int> low;
        for (int n = 1; n <= 32; ++n) low << n;
        // With nothing listed the table still holds 1 to 32, and COM3 adds nothing because it is
        // among them. COM40 and com200 come after the low numbers, with no entries for the gap
        // between.
        QTest::newRow("none listed") << QStringList{} << low;
        QTest::newRow("COM3 listed") << QStringList{"COM3"} << low;
        QTest::newRow("COM40 and com200") << QStringList{"COM40", "com200"} << (QList<int>(low) << 40 << 200);
        QTest::newRow("the last number") << QStringList{QStringLiteral("COM%1").arg(mk::kMaxPortNumber)}
                                         << (QList<int>(low) << mk::kMaxPortNumber);
        // None of these may add an entry: one number past the last, a leading zero, zero, no
        // digits, and another prefix. COM040 must not pass for COM40.
        QTest::newRow("no such COM numbers")
            << QStringList{QStringLiteral("COM%1").arg(mk::kMaxPortNumber + 1), "COM040", "COM0", "COMx", "LPT40"} << low;
    }
    void comNamesReachHighNumbers() {
        QFETCH(QStringList, listed);
        QFETCH(QList<int>, numbers);
        QList<mk::platform::PortEntry> system;
        for (const QString& p : listed) system << mk::platform::PortEntry{0, p, "USB Serial", "", false, 0, 0};
        // The given path must leave no trace here: with COM names, an entry's number is the number
        // in its name, and /tmp/ignored has none.
        const auto entries = PortTable::Arrange(system, {"/tmp/ignored"}, true);
        QList<int> got;
        for (const auto& e : entries) {
            // The path is rebuilt in capitals, so the listed "com200" has to come out as "COM200".
            QCOMPARE(e.path, QStringLiteral("COM%1").arg(e.number));
            got << e.number;
        }
        QCOMPARE(got, numbers);
        // The lookup ignores case, and gives 0 in the rows where COM40 was not listed.
        QCOMPARE(PortTable::NumberIn(entries, "com40", true), numbers.contains(40) ? 40 : 0);
    }

    // The USB search finds the MK's adapter on a high COM number as on a low one, by its ids
    // and the friendly-name rule, in the order the system lists the ports.
    void usbSearchFindsTheMkOnHighNumbers() {
        using mk::platform::PortEntry;
        // COM40 and COM255 match by their description, COM7 by its manufacturer alone. Each of the
        // other three fails on a single point, so a dropped condition in the match would show as
        // an extra number.
        const QList<PortEntry> system = {
            {0, "COM40", "Tarvello MK (COM40)", "Generic", true, 0x04d8, 0x000a},
            {0, "COM7", "USB Serial Device (COM7)", "Tarvello", true, 0x04d8, 0x000a},
            {0, "COM41", "USB Serial Device (COM41)", "Generic", true, 0x04d8, 0x000a},  // no name
            {0, "COM42", "Tarvello MK (COM42)", "Tarvello", true, 0x04d8, 0x000b},         // other product
            {0, "COM43", "Tarvello MK (COM43)", "Tarvello", false, 0, 0},                    // no USB ids
            {0, "COM255", "Tarvello MK (COM255)", "", true, 0x04d8, 0x000a},
        };
        const auto table = PortTable::Arrange(system, {}, true);
        // 40 before 7 is intended: the result follows the system's list, not the order of the
        // numbers.
        QCOMPARE(mk::platform::UsbSearch::Match(system, table, true), (std::vector<int>{40, 7, 255}));
        // Elsewhere the same adapters under their device paths.
        QList<PortEntry> usb = system;
        // Cutting the first three characters turns "COM40" into "/dev/ttyACM40".
        for (auto& e : usb) e.path = "/dev/ttyACM" + e.path.mid(3);
        const auto sorted = PortTable::Arrange(usb, {}, false);
        // Without COM names a number is the place in the sorted table, so the expected values are
        // looked up. The search result still follows the unsorted list.
        QCOMPARE(mk::platform::UsbSearch::Match(usb, sorted, false),
                 (std::vector<int>{PortTable::NumberIn(sorted, "/dev/ttyACM40", false),
                                   PortTable::NumberIn(sorted, "/dev/ttyACM7", false),
                                   PortTable::NumberIn(sorted, "/dev/ttyACM255", false)}));
        // 7 is the lowest of the device numbers, so this port sorts first and gets number 1, not
        // 7.
        QCOMPARE(PortTable::NumberIn(sorted, "/dev/ttyACM7", false), 1);
    }

    void settingsStoreRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("mkconfig.ini");
        {
            QtIniStore ini(path);
            ini.WriteInteger("RS232", "Port", 7);
            // The semicolon and the comma belong to the value: neither may start a comment, split
            // the text or be lost on the way back.
            ini.WriteString("RS232", "Devices", "/dev/pts/3;/tmp/a,b");
            ini.WriteBool("Common", "Auto", true);
            ini.WriteBool("Common", "EnglishVersion", false);
        }
        // Written at once, booleans as 1 and 0.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains("Auto=1") && text.contains("EnglishVersion=0"), qPrintable(text));
        QVERIFY(text.contains("[RS232]"));

        // A second store has to take the values from the file, so nothing the first one held in
        // memory can hide a value that was not saved.
        QtIniStore again(path);
        QCOMPARE(again.ReadInteger("RS232", "Port", 0), 7);
        QCOMPARE(again.ReadString("RS232", "Devices", ""), std::string("/dev/pts/3;/tmp/a,b"));
        QCOMPARE(again.ReadBool("Common", "Auto", false), true);
        QCOMPARE(again.ReadBool("Common", "EnglishVersion", true), false);
        QVERIFY(again.HasKey("RS232", "Port"));
        QVERIFY(!again.HasKey("RS232", "Baud"));
        // A missing key returns the caller's default unchanged, a negative one too.
        QCOMPARE(again.ReadInteger("MainWindow", "Left", -5), -5);
    }

    void settingsStoreReadsAHandWrittenFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("hand.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with a line holding only a space, which must not upset the reading. In
        // Devices only the semicolon separates: "/tmp/mk, sim" is one path, comma and space
        // included.
        f.write(" \n[RS232]\nPort=12\nDevices=/dev/pts/4;/tmp/mk, sim\n[Common]\nAuto=0\n");
        f.close();
        QtIniStore ini(path);
        QCOMPARE(ini.ReadInteger("RS232", "Port", 0), 12);
        QCOMPARE(PortTable::DevicesFromSettings(ini), (QStringList{"/dev/pts/4", "/tmp/mk, sim"}));
        QCOMPARE(ini.ReadBool("Common", "Auto", true), false);
    }

    void settingsStoreChangesOneLineAndKeepsTheRest() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(" \r\n; note\r\n[rs232]\r\nport = 3 \r\n\r\n[Common]\r\nName=\"quoted\"\r\n");
        f.close();
        QtIniStore ini(path);
        QCOMPARE(ini.ReadInteger("RS232", "Port", 0), 3);
        // Names match without regard to case, and the quotes are dropped from the value read but
        // stay in the file, as the comparison below shows.
        QCOMPARE(ini.ReadString("common", "NAME", ""), std::string("quoted"));
        ini.WriteInteger("RS232", "Port", 5);
        ini.WriteString("RS232", "Devices", "/dev/pts/9");
        ini.WriteString("MainWindow", "Left", "-20");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The port line is rewritten in the caller's spelling without its spaces, while the
        // heading stays [rs232]. Devices goes in after the section's last key and before the blank
        // line, and the new section follows at the end after a blank line of its own.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QString(" \r\n; note\r\n[rs232]\r\nPort=5\r\nDevices=/dev/pts/9\r\n\r\n[Common]\r\n"
                         "Name=\"quoted\"\r\n\r\n[MainWindow]\r\nLeft=-20\r\n"));
    }

    // Lines the program does not change keep their bytes, whatever they are; a byte-order mark
    // stays too.
    void settingsStoreKeepsBytesThatAreNotUtf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath("bytes.ini");
        // The bytes FF, FE, C0 80 and a bare E9 are not valid UTF-8. Decoding the file to text and
        // encoding it again would replace them, so this fails if the store ever saves through a
        // QString.
        const QByteArray before("\xEF\xBB\xBF \r\n[RS232]\r\nDevices=/dev/tty\xFF\xFEx;/tmp/\xC0\x80\r\n"
                                "[Other]\r\nK\xE9y=caf\xE9\r\n[Common]\r\nAuto=1\r\n");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        QtIniStore ini(path);
        // The caller gets the raw bytes too, so a device path in another encoding still names its
        // device.
        QCOMPARE(ini.ReadString("RS232", "Devices", ""), std::string("/dev/tty\xFF\xFEx;/tmp/\xC0\x80"));
        ini.WriteBool("Common", "Auto", false);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected = before;
        expected.replace("Auto=1", "Auto=0");
        QCOMPARE(f.readAll(), expected);
    }

    // Each line keeps its own line end: a file of mixed ends stays mixed, a last line without
    // one gets the file's line end, and a last line ending in a lone CR keeps that CR as its
    // own byte. Three saves: a section appended, a line replaced, a line inserted.
    void settingsStoreKeepsEveryLinesEnd_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The added line end is CR LF even in an LF file. With a bare LF the old CR would join it
        // into one CR LF and stop being a byte of its own.
        QTest::newRow("lone CR at the end, LF file")
            << QByteArray("[Common]\nAuto=1\n[Other]\nK=v\r")
            << QByteArray("[Common]\nAuto=0\nEnglishVersion=1\n[Other]\nK=v\r\r\n\n[MainWindow]\nLeft=5\n");
        QTest::newRow("lone CR at the end, CR LF file")
            << QByteArray("[Common]\r\nAuto=1\r\n[Other]\r\nK=v\r")
            << QByteArray("[Common]\r\nAuto=0\r\nEnglishVersion=1\r\n[Other]\r\nK=v\r\r\n\r\n[MainWindow]\r\nLeft=5\r\n");
        // The replaced Auto line keeps its CR LF, while the inserted and appended lines take LF,
        // as the first line has.
        QTest::newRow("mixed line ends")
            << QByteArray("[Common]\nAuto=1\r\n[Other]\r\nK=v\n")
            << QByteArray("[Common]\nAuto=0\r\nEnglishVersion=1\n[Other]\r\nK=v\n\n[MainWindow]\nLeft=5\n");
        // Auto=1 ends the file without a line end, so it has to get one before anything can follow
        // it.
        QTest::newRow("no line end at the end")
            << QByteArray("\xEF\xBB\xBF[Other]\r\nK=v\r\n[Common]\r\nAuto=1")
            << QByteArray("\xEF\xBB\xBF[Other]\r\nK=v\r\n[Common]\r\nAuto=0\r\nEnglishVersion=1\r\n\r\n"
                          "[MainWindow]\r\nLeft=5\r\n");
    }
    void settingsStoreKeepsEveryLinesEnd() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("ends.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        QtIniStore ini(path);
        // This order matters for the last row: the new section is appended while Auto is still the
        // unfinished last line, and the two later saves then work on a file that this store has
        // already rewritten.
        ini.WriteInteger("MainWindow", "Left", 5);
        ini.WriteBool("Common", "Auto", false);
        ini.WriteBool("Common", "EnglishVersion", true);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
        f.close();
        QtIniStore again(path);
        // The stray CR at the end of the line is kept in the file but is not part of the value.
        QCOMPARE(again.ReadString("Other", "K", ""), std::string("v"));
        QCOMPARE(again.ReadBool("Common", "EnglishVersion", false), true);
    }

    // A save that the system refuses (halfway; on Windows, the file held by another program)
    // keeps the old file whole and leaves no temporary.
    void settingsStoreSaveThatFailsKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.ini");
        QByteArray before("[Common]\nAuto=1\n[Notes]\n");
        // 200 lines of at least 30 bytes make more than 6000 bytes, well over the 1024 given to
        // the refusal below, so a save cannot fit.
        for (int i = 0; i < 200; ++i) before += "Line" + QByteArray::number(i) + "=some text kept as it is\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        QtIniStore ini(path);
        {
            mk::fault::SaveRefusal refusal(path.toStdU16String(), 1024);
            QVERIFY(refusal.Active());
            QString what;
            try {
                ini.WriteBool("Common", "Auto", false);
            } catch (const mk::MkError& e) {
                what = QString::fromUtf8(e.what());
            }
            QVERIFY2(mk::fault::SaveRefusal::Explains(what.toStdString()), qPrintable(what));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Hidden entries are listed as well, so a temporary file left behind under a dotted name
        // would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"big.ini"});
    }

    // A FIFO given as the settings file is refused at once instead of blocking the start.
    void settingsStoreRefusesAFifo() {
#ifdef Q_OS_WIN
        QSKIP("Windows file systems hold no FIFOs");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath("fifo.ini");
        // Nobody opens the other end, so a plain blocking open for reading would hang the test
        // here and the program at its start.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        try {
            QtIniStore ini(path);
            QFAIL("a FIFO was read as the settings file");
        } catch (const mk::MkError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("FIFO"), e.what());
        }
#endif
    }

    // A file longer than any settings file of this program is refused, never read in part
    // and saved cut.
    void settingsStoreRefusesAFileTooLongToBeOne() {
        QTemporaryDir dir;
        const QString path = dir.filePath("long.ini");
        // The loop stops at the first size above 1048576, less than one line over the limit, so
        // the refusal is tested close to its edge.
        QByteArray before("[Common]\nAuto=1\n[Notes]\n");
        while (before.size() <= (1 << 20)) before += "Line" + QByteArray::number(before.size()) + "=kept as it is\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        try {
            QtIniStore ini(path);
            // Either the constructor or this save may refuse; what counts is that an error comes
            // before the file is touched.
            ini.WriteBool("Common", "Auto", false);
            QFAIL("a settings file over the limit was taken");
        } catch (const mk::MkError& e) {
            // The message has to give both the limit and the file's real size, so that the user
            // can see why it was refused.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QString::number(1 << 20)), e.what());
            QVERIFY2(QString::fromUtf8(e.what()).contains(QString::number(before.size())), e.what());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A missing folder is no error while only reading: the store opens as empty and returns the
    // default 4. The exception comes with the first write.
    void settingsStoreWriteFailureIsAnError() {
        QtIniStore ini("/nonexistent-folder/mkconfig.ini");
        QCOMPARE(ini.ReadInteger("RS232", "Port", 4), 4);
        QVERIFY_THROWS_EXCEPTION(mk::MkError, ini.WriteInteger("RS232", "Port", 1));
    }

    // The keys both programs act on, typed: a hand-written file, and the defaults of a file
    // that does not exist.
    void appSettingsAreReadTyped() {
        QTemporaryDir dir;
        const QString path = dir.filePath("own.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Common]\r\nAuto=0\r\nEnglishVersion=1\r\nVerifyWrite=0\r\nReviewWrite=0\r\nKeepBackups=5\r\n"
                "[RS232]\r\nPort=3\r\nDevices=/tmp/a; /tmp/b\r\n");
        f.close();
        const mk::platform::AppSettings s = mk::platform::AppSettings::Read(path);
        QCOMPARE(s.path, path);
        // Each of these switches has the opposite value in the defaults checked below, so a key
        // that was not read cannot pass unnoticed.
        QVERIFY(!s.autoSearch && s.englishVersion && !s.verifyWrite && !s.reviewWrite);
        QCOMPARE(s.keepBackups, 5);
        QCOMPARE(s.port, 3);
        QCOMPARE(s.devices, (QStringList{"/tmp/a", "/tmp/b"}));
        QCOMPARE(s.BackupFolder(), dir.filePath("backups"));
        const mk::platform::AppSettings none = mk::platform::AppSettings::Read(dir.filePath("none.ini"));
        QVERIFY(none.autoSearch && !none.englishVersion && none.verifyWrite && none.reviewWrite);
        QCOMPARE(none.port, 0);
        QVERIFY(none.devices.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("none.ini")));  // reading creates nothing
    }

    void settingsFileBesideTheExecutableWhenWritable() {
        const QByteArray given = qgetenv("MKCONFIG_INI");
        qunsetenv("MKCONFIG_INI");
        const QString path = mk::platform::AppSettingsFilePath("mkconfig");
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable unset for the tests after it.
        qputenv("MKCONFIG_INI", given);
        QCOMPARE(path, QDir(QCoreApplication::applicationDirPath()).filePath("mkconfig.ini"));
    }

    // MKCONFIG_INI names the file, relative to the current folder; empty means not given.
    void settingsFileNamedByTheEnvironment() {
        const QByteArray given = qgetenv("MKCONFIG_INI");
        QTemporaryDir dir;
        // The name given next is relative, so the current folder decides where it leads.
        QDir::setCurrent(dir.path());
        qputenv("MKCONFIG_INI", "own/settings.ini");
        QCOMPARE(mk::platform::AppSettingsFilePath("mkconfig"), dir.filePath("own/settings.ini"));
        qputenv("MKCONFIG_INI", "");
        QVERIFY(mk::platform::AppSettingsFilePath("mkconfig") != dir.filePath("own/settings.ini"));
        qputenv("MKCONFIG_INI", given);
        QCOMPARE(mk::platform::AppSettingsFilePath("mkconfig"),
                 QFileInfo(QString::fromLocal8Bit(given)).absoluteFilePath());  // Windows: '/' either way
    }
};

// Creates a QCoreApplication, which applicationDirPath above needs, and no window system, so the
// tests also run without a display.
QTEST_GUILESS_MAIN(PortTableTest)
#include "PortTableTest.moc"
