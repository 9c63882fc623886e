// The QSerialPort adapter on a pseudo-terminal pair: the test holds the master side.
#include "tests/support/Isolation.h"
#include "link/Requests.h"
#include "link/SystemClock.h"
#include "link/ZQ_RS232.h"
#include "platform/PortTable.h"
#include "platform/SerialPortQt.h"
#include "util/Error.h"

#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using mk::platform::SerialPortQt;

namespace {

struct Pty {
    int master = -1;
    std::string slave;
    // A number freed by a process that is still closing its port keeps that port's lock file
    // a moment longer, and opening it then fails as locked: take another number.
    Pty() {
        std::vector<int> skipped;
        for (int tries = 0; tries < 32; ++tries) {
            const int fd = posix_openpt(O_RDWR | O_NOCTTY);
            if (fd < 0) break;
            if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
                ::close(fd);
                break;
            }
            const std::string name = ptsname(fd);
            if (!Locked(name)) {
                master = fd;
                slave = name;
                break;
            }
            skipped.push_back(fd);
        }
        for (int fd : skipped) ::close(fd);
    }
    static bool Locked(const std::string& device) {
        std::string port = device.substr(device.rfind("/dev/", 0) == 0 ? 5 : 0);
        std::replace(port.begin(), port.end(), '/', '_');
        struct stat st{};
        for (const char* dir : {"/var/lock", "/run/lock"})
            if (::stat((std::string(dir) + "/LCK.." + port).c_str(), &st) == 0) return true;
        return false;
    }
    ~Pty() { Hangup(); }
    void Hangup() {
        if (master >= 0) ::close(master);
        master = -1;
    }
    bool Send(const std::vector<uint8_t>& bytes) const {
        return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads exactly n bytes (blocking).
    std::vector<uint8_t> Take(size_t n) const {
        std::vector<uint8_t> got;
        while (got.size() < n) {
            uint8_t buf[256];
            const ssize_t r = ::read(master, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
};

// The link on the real adapter, its port opened on the slave side of a fresh pseudo-terminal.
struct PtyLink {
    // The members are built in this order: the table needs the slave path, and the link needs
    // port, table and clock. Reordering them would hand out objects not yet built.
    Pty pty;
    SerialPortQt port;
    mk::platform::PortTable table{{QString::fromStdString(pty.slave)}};
    mk::SystemClock clock;
    mk::TZQ_RS link{port, table, clock};
    PtyLink() { link.SelectPort(table.NumberOf(QString::fromStdString(pty.slave))); }
};

// Does nothing, so window and timer events are served by the adapter's own wait and not by the
// link's pump.
class NoPump : public mk::EventPump {
public:
    void ProcessEvents() override {}
};

} // namespace

class SerialPortQtTest : public QObject {
    Q_OBJECT
private slots:
    void opensByPathWithTheLineFormat() {
        Pty pty;
        QVERIFY(!pty.slave.empty());
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        QVERIFY(port.IsOpen());
        QCOMPARE(port.SetBaudRate(115200), 115200u);
        port.SetByteSize(8);
        port.SetParity(0);
        port.SetStopBits(2);
        QCOMPARE(port.Native().dataBits(), QSerialPort::Data8);
        QCOMPARE(port.Native().parity(), QSerialPort::NoParity);
        QCOMPARE(port.Native().stopBits(), QSerialPort::TwoStop);
        QCOMPARE(port.Native().flowControl(), QSerialPort::NoFlowControl);
        // A pseudo-terminal refuses DTR; that is not an error of the port.
        port.SetDtr(true);
        QVERIFY(port.IsOpen());
        QCOMPARE(port.Native().error(), QSerialPort::NoError);
        QVERIFY(port.LastError().isEmpty());
    }

    void openIsExclusive() {
        Pty pty;
        SerialPortQt port, other;
        QVERIFY(port.CanOpen(pty.slave));
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        QVERIFY(!other.CanOpen(pty.slave));
        QVERIFY(!other.Open(pty.slave));
        QVERIFY(!other.IsOpen());
        port.Close();
        QVERIFY(other.CanOpen(pty.slave));
        QVERIFY(!port.Open("/dev/nonexistent-serial-port"));
    }

    void bytesBothWays() {
        Pty pty;
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        const std::vector<uint8_t> request = {0x06, 0xFC, 0x01, 0x00, 0x01, 0xFC};
        QCOMPARE(port.Write(request.data(), request.size()), request.size());
        QCOMPARE(pty.Take(request.size()), request);

        const std::vector<uint8_t> reply = {0x09, 0xFC, 0x01, 0x00, 0x00, 0x00, 0x34, 0x12, 0xB4};
        QVERIFY(pty.Send(reply));
        std::vector<uint8_t> got;
        uint8_t b = 0;
        QVERIFY(port.ReadByte(b, 5000));
        got.push_back(b);
        // The rest is in the buffer already: read without waiting for new data.
        while (got.size() < reply.size() && port.ReadByte(b, 0)) got.push_back(b);
        QCOMPARE(got, reply);
        QCOMPARE(port.BytesAvailable(), size_t{0});
    }

    // The link looks for bytes before each request: what the driver holds counts, not only
    // what the event loop has moved into the port's buffer (no events are served here).
    void bytesTheDriverHoldsAreCounted() {
        Pty pty;
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        QVERIFY(pty.Send({1, 2, 3}));
        size_t seen = 0;
        for (int i = 0; i < 5000 && (seen = port.BytesAvailable()) < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCOMPARE(seen, size_t{3});
        std::vector<uint8_t> got;
        uint8_t b = 0;
        while (got.size() < 3 && port.ReadByte(b, 0)) got.push_back(b);
        QCOMPARE(got, (std::vector<uint8_t>{1, 2, 3}));
    }

    void purgeDropsWhatArrived() {
        Pty pty;
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        QVERIFY(pty.Send({1, 2, 3}));
        QVERIFY(port.WaitForData(5000));
        port.Purge(true, true);
        QCOMPARE(port.BytesAvailable(), size_t{0});
        uint8_t b = 0;
        QVERIFY(!port.ReadByte(b, 10));
    }

    void waitServesEventsAndEndsOnData() {
        Pty pty;
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        // The byte is sent only once a timer event has been served inside the wait.
        std::atomic<bool> timerRan{false}, done{false};
        QTimer::singleShot(1, [&] { timerRan = true; });
        std::thread writer([&] {
            while (!timerRan && !done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (timerRan) pty.Send({0x42});
        });
        uint8_t b = 0;
        const bool got = port.ReadByte(b, 60000);
        done = true;
        writer.join();
        QVERIFY(timerRan);
        QVERIFY(got);
        QCOMPARE(b, uint8_t{0x42});
    }

    void hangUpClosesThePort() {
        Pty pty;
        SerialPortQt port;
        QVERIFY2(port.Open(pty.slave), qPrintable(port.LastError()));
        pty.Hangup();
        uint8_t b = 0;
        // The first wait sees the hang-up and closes; later ones find a closed port.
        QVERIFY(!port.ReadByte(b, 60000));
        QVERIFY(!port.IsOpen());
        QVERIFY(!port.WaitForData(60000));
        QVERIFY(!port.LastError().isEmpty());
    }

    // The link over the adapter: an identify request answered by the test's side.
    void linkExchangesAFrame() {
        Pty pty;
        SerialPortQt port;
        mk::platform::PortTable table({QString::fromStdString(pty.slave)});
        mk::SystemClock clock;
        NoPump pump;
        mk::TZQ_RS link(port, table, clock, &pump);
        const int n = table.NumberOf(QString::fromStdString(pty.slave));
        QVERIFY(n > 0);
        link.SelectPort(n);
        QCOMPARE(link.PortNumber, n);
        QVERIFY(link.IsPortOpen());
        std::vector<uint8_t> seen;
        std::thread device([&] {
            // Written on the device thread and read after join, so it needs no lock.
            seen = pty.Take(6);
            // Nine bytes: length, three header bytes, status 0, then the data 07 34 12 and a
            // checksum that brings the sum to 0 modulo 256. The code is 34 12 with the low byte
            // first, 0x1234.
            pty.Send({0x09, 0xFC, 0x01, 0x00, 0x00, 0x07, 0x34, 0x12, 0xAD});
        });
        link.ReplyTimeout = 5000;
        uint16_t code = 0;
        QString error;
        // The exception is kept as text so that the thread is joined before a comparison can leave
        // the test.
        try {
            code = mk::Identify(link, 0xFC);
        } catch (const mk::MkError& e) {
            error = e.what();
        }
        device.join();
        QCOMPARE(error, QString());
        QCOMPARE(seen, (std::vector<uint8_t>{0x06, 0xFC, 0x01, 0x00, 0x01, 0xFC}));
        QCOMPARE(code, uint16_t{0x1234});
    }

    // The link lets a frame's rest collect for its line time; a frame that stops still fails
    // a byte time-out after its last byte, not after the time the whole frame would take.
    // At 9600 baud that line time is 291 ms (254 bytes): waiting it out on top of the byte
    // time-out lands far past the upper bound below, which is that wide so a loaded machine
    // cannot trip it.
    void aFrameThatStopsFailsOneByteTimeOutAfterItsLastByte() {
        PtyLink rig;
        auto& pty = rig.pty;
        auto& link = rig.link;
        QVERIFY(link.IsPortOpen());
        link.SetBaudRate(9600);
        QCOMPARE(link.BaudRate, 9600u);
        link.ReplyTimeout = 5000;
        link.ByteTimeout = 600;  // longer than the line time, so the linger cannot decide
        const double lineMs = 254 * 11 * 1000.0 / 9600;
        using Steady = std::chrono::steady_clock;
        // Stamped before the first byte goes out: every byte is dated after it, so the
        // failure cannot come sooner than a byte time-out after this, however slow we run.
        Steady::time_point firstSent;
        std::thread device([&] {
            pty.Take(6);
            firstSent = Steady::now();
            for (uint8_t b : {uint8_t{255}, uint8_t{0xFC}, uint8_t{0x01}, uint8_t{0x00}}) {
                pty.Send({b});
                std::this_thread::sleep_for(std::chrono::microseconds(95));
            }
        });
        QString error;
        try {
            link.BeginRequest(0xFC, mk::kCmdIdentify);
            link.FinishFrame();
            link.Transact();  // one attempt
        } catch (const mk::MkError& e) {
            error = e.what();
        }
        const auto failedAt = Steady::now();
        device.join();
        QCOMPARE(error, QString(mk::kErrDelayInBlock));
        const double ms = std::chrono::duration<double, std::milli>(failedAt - firstSent).count();
        QVERIFY2(ms >= link.ByteTimeout && ms < link.ByteTimeout + lineMs, qPrintable(QString::number(ms)));
    }

    void linkFailsWhenTheOtherSideHangsUp() {
        PtyLink rig;
        auto& pty = rig.pty;
        auto& link = rig.link;
        QVERIFY(link.IsPortOpen());
        pty.Hangup();
        link.ReplyTimeout = 20;
        QVERIFY_THROWS_EXCEPTION(mk::MkError, link.Request(0xFC, mk::kCmdIdentify));
        QVERIFY(!link.IsPortOpen());
    }
};

// Supplies the QCoreApplication that WaitForData looks for; without it the waits would block and
// serve no timers.
QTEST_GUILESS_MAIN(SerialPortQtTest)
#include "SerialPortQtTest.moc"
