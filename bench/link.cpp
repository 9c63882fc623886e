// Link benchmark: reads and writes of an 8 KB and a 32 KB MK against mksim over a real
// pseudo-terminal. Paced runs (bytes at the line rate) print the ratio of their time to the
// line time of the bytes they moved and the process's CPU share; unpaced runs only show the
// tool's own overhead. The 32 KB MK is run without and with the remembered address. Then the
// paced 8 KB read beside a minimal blocking client on the same kind of line (the reference:
// plain blocking writes and reads at the line settings, nothing but the sum checked), the
// GUI's paced 8 KB read (main window's link, progress window) and the CPU used while
// identification waits on a silent line. Prints figures; it checks nothing.
//   bench_link [rounds]   rounds of the side-by-side read (default 3)
//
// The reply gap is the line's: from the moment mksim sent a reply's last byte to the moment
// the next request's first byte reached it (mksim --stamps), so it counts how late the
// program noticed the reply as well as how soon it answered.
#include "exchange/Sequences.h"
#include "link/ExchangeLog.h"
#include "link/Requests.h"
#include "link/SystemClock.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "platform/SerialPortQt.h"
#include "app/MainLink.h"
#include "platform/PortTable.h"
#include "util/IniStore.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Voluntary context switches: how often the process went to sleep and was woken.
long WakeUps() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Forwards to the real port and counts the bytes and replies that went through it.
class TimingPort : public mk::SerialPort {
public:
    explicit TimingPort(mk::SerialPort& inner) : p_(inner) {}
    size_t bytesOut = 0, bytesIn = 0, replies = 0;
    // The span of the exchanges: first request written to last reply read.
    Clock::time_point firstWrite, lastReply;

    void Reset() {
        bytesOut = bytesIn = replies = 0;
        firstWrite = lastReply = {};
    }
    double ExchangeSeconds() const { return replies == 0 ? 0 : Seconds(lastReply - firstWrite); }

    bool CanOpen(const std::string& path) override { return p_.CanOpen(path); }
    bool Open(const std::string& path) override { return p_.Open(path); }
    void Close() override { p_.Close(); }
    bool IsOpen() const override { return p_.IsOpen(); }
    uint32_t SetBaudRate(uint32_t baud) override { return p_.SetBaudRate(baud); }
    void SetByteSize(uint8_t b) override { p_.SetByteSize(b); }
    void SetParity(uint8_t p) override { p_.SetParity(p); }
    void SetStopBits(uint8_t s) override { p_.SetStopBits(s); }
    void SetDtr(bool on) override { p_.SetDtr(on); }
    void Purge(bool in, bool out) override { p_.Purge(in, out); }
    size_t Write(const uint8_t* data, size_t size) override {
        const size_t n = p_.Write(data, size);
        if (bytesOut == 0) firstWrite = Clock::now();
        bytesOut += size;
        replyLeft_ = -1;
        return n;
    }
    size_t BytesAvailable() override { return p_.BytesAvailable(); }
    bool WaitForData(int timeoutMs) override { return p_.WaitForData(timeoutMs); }
    bool Linger(int64_t ns) override { return p_.Linger(ns); }
    int MaxWaitMs() const override { return p_.MaxWaitMs(); }
    bool ReadByte(uint8_t& byte, int timeoutMs) override {
        if (!p_.ReadByte(byte, timeoutMs)) return false;
        ++bytesIn;
        if (replyLeft_ < 0) replyLeft_ = byte;  // the length byte of the reply
        if (--replyLeft_ == 0) {
            lastReply = Clock::now();
            ++replies;
        }
        return true;
    }

private:
    mk::SerialPort& p_;
    int replyLeft_ = -1;
};

class OnePath : public mk::PortNames {
public:
    std::string path;
    void Refresh() override {}
    std::string DevicePath(int n) override { return n == 1 ? path : std::string(); }
};

class QtPump : public mk::EventPump {
public:
    void ProcessEvents() override { QCoreApplication::processEvents(); }
};

class QuietUi : public mk::SequenceUi {
public:
    double cancelAfter = -1;  // seconds after OpenProgress; < 0 never
    std::string lastError;
    void OpenProgress() override { start_ = Clock::now(); }
    void CloseProgress() override {}
    void SetLabel(const std::string&) override {}
    void SetGauge(int) override {}
    void ShowGauge(bool) override {}
    void ShowCancel(bool) override {}
    bool Cancelled() override { return cancelAfter >= 0 && Seconds(Clock::now() - start_) >= cancelAfter; }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void ShowError(const std::string& t) override { lastError = t; }
    void ShowInfo(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }

private:
    Clock::time_point start_;
};

// mksim on its own pseudo-terminal; with `stampsFile` it notes the line's moments there.
struct SimProcess {
    pid_t pid = -1;
    std::string path, stamps;
    explicit SimProcess(std::vector<std::string> args, std::string stampsFile = {}) : stamps(std::move(stampsFile)) {
        args.insert(args.begin(), MKSIM_PATH);
        args.push_back("--quiet");
        if (!stamps.empty()) {
            args.push_back("--stamps");
            args.push_back(stamps);
        }
        int p[2];
        if (pipe(p) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(p[1]);
        char c;
        while (read(p[0], &c, 1) == 1 && c != '\n') path += c;
        close(p[0]);
    }
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~SimProcess() { Stop(); }
    // Stops mksim; the line's reply gaps in microseconds: from each reply's last byte leaving
    // to the next request's first byte coming in.
    std::vector<double> ReplyGapsUs() {
        Stop();
        std::vector<double> gaps;
        std::ifstream in(stamps);
        std::string what;
        long long ns = 0, replyEnd = -1;
        while (in >> what >> ns) {
            if (what == "reply") {
                replyEnd = ns;
            } else if (what == "request" && replyEnd >= 0) {
                gaps.push_back(double(ns - replyEnd) / 1000.0);
                replyEnd = -1;
            }
        }
        return gaps;
    }
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

constexpr double kByteSeconds = 11.0 / 115200.0;
// The identification waits of one bus address that does not answer: three attempts of the
// 101 ms first-byte window, each followed by the quiet window the line owes after a time-out
// (the 50 ms pause lies inside it).
constexpr double kFailedAddressSeconds = 3 * (0.101 + 0.101);

struct Figures {
    double lineSeconds = 0;  // line time of the bytes moved by the last paced 8 KB read
    std::string folder;      // for mksim's stamps
};

void PrintGaps(const std::vector<double>& gapsUs) {
    double sum = 0;
    for (double g : gapsUs) sum += g;
    std::printf("  reply gap median %6.1f us  mean %6.1f us  p99 %7.1f us", Percentile(gapsUs, 0.5),
                gapsUs.empty() ? 0.0 : sum / double(gapsUs.size()), Percentile(gapsUs, 0.99));
}

void Run(int kb, bool pace, bool remembered, const std::string& backups, Figures& fig) {
    std::vector<std::string> args = {"--memory", std::to_string(kb)};
    if (pace) args.push_back("--pace");
    mk::TMK model;
    // A fresh MK for each pass, so that each has the line's moments of its own.
    for (int pass = 0; pass < 2; ++pass) {
        const bool write = pass == 1;
        SimProcess sim(args, fig.folder + "/stamps");
        if (sim.path.empty()) {
            std::printf("mksim did not start\n");
            return;
        }
        mk::platform::SerialPortQt real;
        TimingPort port(real);
        OnePath names;
        names.path = sim.path;
        mk::SystemClock clock;
        QtPump pump;
        mk::TZQ_RS link(port, names, clock, &pump);
        QuietUi ui;
        link.LastAddress = remembered ? mk::BusAddressForMemorySize(kb * 1024) : 0;
        const double failed = !remembered && kb == 32 ? 2 * kFailedAddressSeconds : 0;
        port.Reset();
        const long wake0 = WakeUps();
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        mk::SequenceOutcome out;
        if (!write) {
            out = mk::ReadSettings(link, model, ui, nullptr);
        } else {
            mk::WriteOptions o;
            o.backupFolder = backups;
            out = mk::WriteSettings(link, model, ui, nullptr, o);
        }
        const double wall = Seconds(Clock::now() - t0);
        const double cpu = CpuSeconds() - cpu0;
        const long wakeUps = WakeUps() - wake0;
        const double line = double(port.bytesOut + port.bytesIn) * kByteSeconds;
        std::printf("%2d KB %-5s %-8s %-10s %-4s wall %7.3f s", kb, write ? "write" : "read", pace ? "paced" : "unpaced",
                    kb == 8 ? "" : remembered ? "remembered" : "first", out.result == mk::SequenceResult::Done ? "ok" : "FAIL",
                    wall);
        if (pace) {
            std::printf("  line %6.3f s  ratio %5.3f", line, wall / line);
            if (failed > 0) std::printf(" (%5.3f to line + %.3f s of silent addresses)", wall / (line + failed), failed);
            std::printf("  cpu %4.1f %%", 100 * cpu / wall);
            if (kb == 8 && !write) fig.lineSeconds = line;
        }
        std::printf("  exchanges %5zu  wake-ups/exchange %4.1f", port.replies,
                    double(wakeUps) / double(std::max<size_t>(port.replies, 1)));
        PrintGaps(sim.ReplyGapsUs());
        std::printf("\n");
        if (out.result != mk::SequenceResult::Done) std::printf("   %s\n", ui.lastError.c_str());
    }
}

// One read of an MK by a client; the exchanges' span runs from the first request written to
// the last reply read.
struct ReadRun {
    bool ok = false;
    double wall = 0, exchanges = 0, line = 0, wakeUps = 0;
    std::vector<double> gapsUs;
};

// The reference: the exchanges of the link's read (identification, every page of both
// halves) as plain blocking writes and reads on the line at its settings, the sum checked.
ReadRun MinimalRead(const std::string& path, int kb) {
    ReadRun r;
    const auto t0 = Clock::now();
    const long wake0 = WakeUps();
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return r;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    t.c_cflag |= CSTOPB | CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIFLUSH);
    size_t bytes = 0, replies = 0;
    Clock::time_point first, last;
    const uint8_t address = mk::BusAddressForMemorySize(kb * 1024);
    auto exchange = [&](std::vector<uint8_t> frame, size_t dataNeeded) {
        frame.insert(frame.begin(), uint8_t(frame.size() + 2));
        uint8_t sum = 0;
        for (uint8_t b : frame) sum = uint8_t(sum + b);
        frame.push_back(uint8_t(0x100 - sum));
        if (write(fd, frame.data(), frame.size()) != ssize_t(frame.size())) return false;
        if (bytes == 0) first = Clock::now();
        uint8_t reply[256];
        size_t got = 0, length = 1;
        while (got < length) {
            const ssize_t n = read(fd, reply + got, length - got);
            if (n <= 0) return false;
            got += size_t(n);
            length = reply[0];
            if (length < 6 + dataNeeded) return false;
        }
        last = Clock::now();
        ++replies;
        bytes += frame.size() + length;
        sum = 0;
        for (size_t k = 0; k < length; ++k) sum = uint8_t(sum + reply[k]);
        return sum == 0;
    };
    r.ok = exchange({address, 1, 0, mk::kCmdIdentify}, 3);
    const int perHalf = kb * 1024 / 64;
    for (int half = 0; half < 2 && r.ok; ++half)
        for (int k = 1; k < perHalf && r.ok; ++k) {
            const int page = half * perHalf + k;
            r.ok = exchange({address, 1, 0, mk::kCmdReadPage, uint8_t(page & 0xFF), uint8_t(page >> 8)}, mk::kPageSize);
        }
    close(fd);
    r.wall = Seconds(Clock::now() - t0);
    r.exchanges = replies == 0 ? 0 : Seconds(last - first);
    r.line = double(bytes) * kByteSeconds;
    r.wakeUps = double(WakeUps() - wake0) / double(std::max<size_t>(replies, 1));
    return r;
}

// The same read through the link and the real adapter, as mkctl makes it.
ReadRun LinkRead(const std::string& path, int kb) {
    mk::platform::SerialPortQt real;
    TimingPort port(real);
    OnePath names;
    names.path = path;
    mk::SystemClock clock;
    QtPump pump;
    mk::TZQ_RS link(port, names, clock, &pump);
    link.LastAddress = mk::BusAddressForMemorySize(kb * 1024);
    QuietUi ui;
    mk::TMK model;
    ReadRun r;
    const long wake0 = WakeUps();
    const auto t0 = Clock::now();
    r.ok = mk::ReadSettings(link, model, ui, nullptr).result == mk::SequenceResult::Done;
    r.wall = Seconds(Clock::now() - t0);
    r.wakeUps = double(WakeUps() - wake0) / double(std::max<size_t>(port.replies, 1));
    r.exchanges = port.ExchangeSeconds();
    r.line = double(port.bytesOut + port.bytesIn) * kByteSeconds;
    return r;
}

// The paced 8 KB read by the minimal client and by the link in turn, `rounds` times, each on
// a fresh paced mksim: the link's time over the reference's for the whole read and for its
// exchanges alone (the link's read ends with a check of the line the reference does not make).
void SideBySide(int rounds, const Figures& fig) {
    std::vector<double> whole, exchanges;
    for (int round = 1; round <= rounds; ++round) {
        ReadRun runs[2];
        for (int k = 0; k < 2; ++k) {
            SimProcess sim({"--memory", "8", "--pace"}, fig.folder + "/stamps");
            if (sim.path.empty()) {
                std::printf("mksim did not start\n");
                return;
            }
            runs[k] = k == 0 ? MinimalRead(sim.path, 8) : LinkRead(sim.path, 8);
            runs[k].gapsUs = sim.ReplyGapsUs();
        }
        const ReadRun& m = runs[0];
        const ReadRun& l = runs[1];
        whole.push_back(l.wall / m.wall);
        exchanges.push_back(l.exchanges / m.exchanges);
        std::printf(" 8 KB read  paced    round %d  minimal %-4s %6.3f s (%5.3f x line)  link %-4s %6.3f s (%5.3f x line)"
                    "  link/minimal %5.3f, exchanges alone %5.3f\n",
                    round, m.ok ? "ok" : "FAIL", m.wall, m.wall / m.line, l.ok ? "ok" : "FAIL", l.wall, l.wall / l.line,
                    whole.back(), exchanges.back());
        for (const ReadRun* run : {&m, &l}) {
            std::printf("            %-8s wake-ups/exchange %4.1f", run == &m ? "minimal" : "link", run->wakeUps);
            PrintGaps(run->gapsUs);
            std::printf("\n");
        }
    }
    std::printf(" 8 KB read  paced    median of %d rounds: link/minimal %5.3f, exchanges alone %5.3f\n", rounds,
                Percentile(whole, 0.5), Percentile(exchanges, 0.5));
}

// The GUI's read: the main window's link and progress window, window events served.
void GuiRead(const Figures& fig) {
    SimProcess sim({"--memory", "8", "--pace"});
    mk::MemoryIniStore ini;
    mk::platform::PortTable table({QString::fromStdString(sim.path)});
    table.Refresh();
    ini.WriteString("RS232", "Devices", sim.path);
    ini.WriteInteger("RS232", "Port", table.NumberOf(QString::fromStdString(sim.path)));
    mk::gui::MainLink link;
    link.LoadPortSettings(ini);
    link.CloseAtStart(false);
    mk::TMK model;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    const auto outcome = link.ReadSettings(nullptr, model, false);
    const double wall = Seconds(Clock::now() - t0);
    const double cpu = CpuSeconds() - cpu0;
    std::printf(" 8 KB read  paced    GUI        %-4s wall %7.3f s  line %6.3f s  ratio %5.3f  cpu %4.1f %%\n",
                outcome == mk::gui::MainLink::Outcome::Done ? "ok" : "FAIL", wall, fig.lineSeconds,
                wall / fig.lineSeconds, 100 * cpu / wall);
}

void SilentLine() {
    SimProcess sim({"--fault", "silent"});
    mk::platform::SerialPortQt port;
    OnePath names;
    names.path = sim.path;
    mk::SystemClock clock;
    QtPump pump;
    mk::TZQ_RS link(port, names, clock, &pump);
    QuietUi ui;
    ui.cancelAfter = 10;
    mk::TMK model;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    mk::ReadSettings(link, model, ui, nullptr);
    const double wall = Seconds(Clock::now() - t0);
    const double cpu = CpuSeconds() - cpu0;
    std::printf("silent line: identification for %.2f s used %.3f s CPU (%.2f %% of one core)\n", wall, cpu,
                100 * cpu / wall);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir backups;  // removed at the end
    QTemporaryDir stamps;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Figures fig;
    fig.folder = stamps.path().toStdString();
    for (bool pace : {false, true}) {
        Run(8, pace, false, backups.path().toStdString(), fig);
        Run(32, pace, false, backups.path().toStdString(), fig);
        if (pace) Run(32, pace, true, backups.path().toStdString(), fig);
    }
    SideBySide(rounds, fig);
    GuiRead(fig);
    SilentLine();
    return 0;
}
