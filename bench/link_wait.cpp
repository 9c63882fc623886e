// Cost of the link's wait on a silent line and the delay it adds to a reply, over a
// pseudo-terminal pair with the real serial adapter and a window event pump.
//   bench_link_wait [seconds]      (QT_QPA_PLATFORM=offscreen without a display)
#include "link/SystemClock.h"
#include "link/ZQ_RS232.h"
#include "platform/PortTable.h"
#include "platform/SerialPortQt.h"
#include "util/Error.h"

#include <QApplication>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class QtPump : public mk::EventPump {
public:
    void ProcessEvents() override { QCoreApplication::processEvents(); }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    const QString slave = QString::fromLocal8Bit(ptsname(master));

    mk::platform::SerialPortQt port;
    mk::platform::PortTable table({slave});
    mk::SystemClock clock;
    QtPump pump;
    mk::TZQ_RS link(port, table, clock, &pump);
    link.SelectPort(table.NumberOf(slave));
    if (!link.IsPortOpen()) return 1;

    // The wait as the protocol describes it: a read of at most 1 ms, the window events, then
    // a sleep of 1 ms, until the deadline.
    {
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const auto end = t0 + std::chrono::seconds(seconds);
        port.SetMaxWaitMs(1);
        uint8_t b = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (port.ReadByte(b, 1)) break;
            pump.ProcessEvents();
            clock.SleepMs(1);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("described loop (1 ms read, events, 1 ms sleep): silent line %.2f %% of a core over %.1f s\n",
                    100.0 * (CpuSeconds() - c0) / wall, wall);
    }

    for (int maxWait : {1, 1 << 30}) {
        port.SetMaxWaitMs(maxWait);
        // Silent line: one attempt's first-byte wait.
        link.ReplyTimeout = static_cast<uint16_t>(seconds * 1000);
        link.BeginRequest(0xFC, 1);
        link.FinishFrame();
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            link.Send();
            link.Receive();
        } catch (const mk::MkError&) {
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = CpuSeconds() - c0;
        char sink[64];
        while (::read(master, sink, sizeof sink) == sizeof sink) {
        }

        // Round trips: a responder answers each request at once.
        std::vector<double> trips;
        std::thread responder([&] {
            uint8_t req[6];
            const uint8_t reply[] = {0x09, 0xFC, 0x01, 0x00, 0x00, 0x07, 0x34, 0x12, 0xAD};
            for (int i = 0; i < 201; ++i) {
                size_t got = 0;
                while (got < sizeof req) {
                    const ssize_t r = ::read(master, req + got, sizeof req - got);
                    if (r <= 0) return;
                    got += static_cast<size_t>(r);
                }
                if (::write(master, reply, sizeof reply) != sizeof reply) return;
            }
        });
        link.ReplyTimeout = 1000;
        // The silent attempt left the line owing a quiet window: served by one untimed trip.
        link.Request(0xFC, 1);
        for (int i = 0; i < 200; ++i) {
            const auto s = std::chrono::steady_clock::now();
            link.Request(0xFC, 1);
            trips.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - s).count());
        }
        responder.join();
        std::printf("link, wait slices of %s: silent line %.2f %% of a core over %.1f s; round trip median %.0f us, max %.0f us\n",
                    maxWait == 1 ? "1 ms" : "the whole deadline", 100.0 * cpu / wall, wall, Median(trips),
                    *std::max_element(trips.begin(), trips.end()));
    }
    ::close(master);
    return 0;
}
