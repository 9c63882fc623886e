// Link benchmark: reads and writes of an 8 KB and a 32 KB MK against mksim over a real
// pseudo-terminal. Paced runs (bytes at the line rate) print the ratio of their time to the
// line time of the bytes they moved and the process's CPU share; unpaced runs only show the
// tool's own overhead. The 32 KB MK is run without and with the remembered address. Then the
// GUI's paced 8 KB read (main window's link, progress window) and the CPU used while
// identification waits on a silent line. Prints figures; it checks nothing.
#include "exchange/Sequences.h"
#include "link/ExchangeLog.h"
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

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Forwards to the real port and notes when the tool got the last byte of a reply and when it
// wrote the next request.
class TimingPort : public mk::SerialPort {
public:
    explicit TimingPort(mk::SerialPort& inner) : p_(inner) {}
    size_t bytesOut = 0, bytesIn = 0;
    std::vector<double> gapsUs;  // last reply byte -> next request byte

    void Reset() {
        bytesOut = bytesIn = 0;
        gapsUs.clear();
        haveReply_ = false;
    }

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
        if (haveReply_) gapsUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - lastByte_).count());
        haveReply_ = false;
        bytesOut += size;
        replyLeft_ = -1;
        return n;
    }
    size_t BytesAvailable() override { return p_.BytesAvailable(); }
    bool WaitForData(int timeoutMs) override { return p_.WaitForData(timeoutMs); }
    bool Linger(int64_t us) override { return p_.Linger(us); }
    int MaxWaitMs() const override { return p_.MaxWaitMs(); }
    bool ReadByte(uint8_t& byte, int timeoutMs) override {
        if (!p_.ReadByte(byte, timeoutMs)) return false;
        ++bytesIn;
        if (replyLeft_ < 0) replyLeft_ = byte;  // the length byte of the reply
        if (--replyLeft_ == 0) {
            lastByte_ = Clock::now();
            haveReply_ = true;
        }
        return true;
    }

private:
    mk::SerialPort& p_;
    Clock::time_point lastByte_;
    bool haveReply_ = false;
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

struct SimProcess {
    pid_t pid = -1;
    std::string path;
    explicit SimProcess(std::vector<std::string> args) {
        args.insert(args.begin(), MKSIM_PATH);
        args.push_back("--quiet");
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
    ~SimProcess() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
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
};

void Run(int kb, bool pace, bool remembered, const std::string& backups, Figures& fig) {
    std::vector<std::string> args = {"--memory", std::to_string(kb)};
    if (pace) args.push_back("--pace");
    SimProcess sim(args);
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
    mk::TMK model;
    for (int pass = 0; pass < 2; ++pass) {
        const bool write = pass == 1;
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
        std::printf("  exchanges %5zu  wake-ups/exchange %4.1f  gap median %5.1f us  p99 %6.1f us\n",
                    port.gapsUs.size() + 1, double(wakeUps) / double(port.gapsUs.size() + 1),
                    Percentile(port.gapsUs, 0.5), Percentile(port.gapsUs, 0.99));
        if (out.result != mk::SequenceResult::Done) std::printf("   %s\n", ui.lastError.c_str());
    }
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
    Figures fig;
    for (bool pace : {false, true}) {
        Run(8, pace, false, backups.path().toStdString(), fig);
        Run(32, pace, false, backups.path().toStdString(), fig);
        if (pace) Run(32, pace, true, backups.path().toStdString(), fig);
    }
    GuiRead(fig);
    SilentLine();
    return 0;
}
