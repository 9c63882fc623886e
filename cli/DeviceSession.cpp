#include "DeviceSession.h"

#include "Command.h"

#include "link/ExchangeLog.h"
#include "link/SystemClock.h"
#include "platform/AppSettings.h"
#include "platform/AppSettingsPath.h"
#include "platform/DeviceSession.h"
#include "platform/QtIniStore.h"
#include "util/Console.h"
#include "util/FileIo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

namespace mkctl {

namespace {

// Set from the interrupt handler (a signal handler, or the console thread on Windows).
std::atomic<int> gInterrupted{0};
std::atomic<int> gBrokenOff{0};
std::atomic<int> gCancelShown{1};
std::atomic<int> gWriting{0};  // the stage is the write of the blocks (else a read)
static_assert(std::atomic<int>::is_always_lock_free);

// Ctrl-C presses the Cancel button. While it is hidden (the memory is being read or
// written) the first Ctrl-C only warns; a second one, SIGTERM or SIGHUP breaks off before
// the next page or block, so the sequence still ends with its message.
void OnInterrupt(mk::Interrupt what) {
    if (gCancelShown) {
        gInterrupted = 1;
        return;
    }
    if (what == mk::Interrupt::CtrlC && !gInterrupted) {
        mk::WriteToStderrNow("\nmkctl: the MK is being read or written; press Ctrl-C again to break off\n");
        gInterrupted = 1;
        return;
    }
    // Said at once: the block or page in progress is finished first, which may take a while.
    if (!gBrokenOff.exchange(1))
        mk::WriteToStderrNow(gWriting ? "\nmkctl: breaking off: the write stops after the block in progress\n"
                                      : "\nmkctl: breaking off: the read stops after the page in progress\n");
}

class StderrLinkUi : public mk::LinkUi {
public:
    // "no free port" is left to the device search, which names the port and the reason.
    void ShowError(const std::string& text) override {
        if (text != mk::kErrNoFreePort) std::cerr << "mkctl: " << text << "\n";
    }
    int ChoosePort(const std::vector<mk::PortChoice>&, int) override { return 0; }
};

// Progress on stderr. On a terminal: one line per stage, redrawn in place (stage, bar,
// percent, bytes, time left), "Looking for the MK on PORT" while identifying. Elsewhere
// (a log file, a pipe): plain lines, each new label and the gauge every tenth.
class TerminalUi : public mk::SequenceUi, public mk::FrameObserver {
public:
    TerminalUi(double waitSeconds, std::string port, mk::FrameObserver* log)
        : wait_(waitSeconds), port_(std::move(port)), log_(log), tty_(mk::StderrIsTerminal()) {}

    // The time --wait allows runs from the first look at the port.
    void StartClock() {
        if (started_) return;
        start_ = clock_.NowMs();
        started_ = true;
    }
    void OpenProgress() override {
        StartClock();
        gInterrupted = 0;
        gaugeShown_ = false;
    }
    void CloseProgress() override {
        gCancelShown = 1;
        EndLine();
    }
    void SetLabel(const std::string& text) override {
        gWriting = text == mk::kTextWriting.str() ? 1 : 0;
        if (text == label_) return;
        if (tty_) EndLine();  // the last stage keeps its final line
        label_ = text;
        lastTenth_ = -1;
        if (!tty_) {
            std::cerr << "mkctl: " << text << "\n";
            return;
        }
        bytes_ = 0;
        percent_ = 0;
        stageStart_ = clock_.NowMs();
        Draw();
    }
    void SetGauge(int percent) override {
        if (tty_) {
            percent_ = percent;
            if (gaugeShown_ && (clock_.NowMs() - drawn_ >= 100 || percent == 100)) Draw();
            return;
        }
        if (!gaugeShown_ || percent / 10 == lastTenth_) return;
        lastTenth_ = percent / 10;
        std::cerr << "  " << percent << "%\n";
    }
    void ShowGauge(bool visible) override {
        gaugeShown_ = visible;
        if (tty_ && visible) Draw();
    }
    void ShowCancel(bool visible) override { gCancelShown = visible ? 1 : 0; }
    bool BrokenOff() override { return gBrokenOff != 0; }
    bool Cancelled() override {
        if (gInterrupted) return true;
        if (wait_ >= 0 && double(clock_.NowMs() - start_) >= wait_ * 1000.0) {
            timedOut_ = true;
            return true;
        }
        return false;
    }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void ShowError(const std::string& text) override { Say(text); }
    void ShowInfo(const std::string& text) override { Say(text); }
    void ShowWarning(const std::string& text) override { Say(text); }
    // Nobody is there to answer: every question is answered No, and said so.
    bool AskYesNo(const std::string& text) override {
        Say(text + " -> " + Msg("Нет", "No"));
        return false;
    }

    // The data bytes of the stage: 32 per page read, the chunk's own count per chunk written.
    void OnRequest(const uint8_t* frame, size_t size, int attempt) override {
        command_ = size > 4 ? frame[4] : 0;
        chunk_ = command_ == 4 && size > 8 ? frame[7] | (frame[8] << 8) : 0;
        if (log_) log_->OnRequest(frame, size, attempt);
    }
    void OnReply(const uint8_t* frame, size_t size, int attempt) override {
        if (command_ == 5) bytes_ += 32;
        if (command_ == 4) bytes_ += chunk_;
        if (log_) log_->OnReply(frame, size, attempt);
    }
    void OnNote(const std::string& text) override {
        if (log_) log_->OnNote(text);
        if (text == mk::kNoticeStrayBytes) std::fprintf(stderr, "mkctl: %s\n", text.c_str());
    }
    void OnFailure(const char* error, const uint8_t* frame, size_t size, int attempt) override {
        if (log_) log_->OnFailure(error, frame, size, attempt);
    }

    bool TimedOut() const { return timedOut_; }

private:
    void Say(const std::string& text) {
        EndLine();
        std::cerr << "mkctl: " << text << "\n";
    }
    void EndLine() {
        if (!lineOpen_) return;
        Draw();
        std::cerr << "\n";
        lineOpen_ = false;
    }
    void Draw() {
        drawn_ = clock_.NowMs();
        std::string line;
        if (label_ == mk::kTextSearching.get(false) || label_ == mk::kTextSearching.get(true)) {
            line = Msg("Ищу МК на ", "Looking for the MK on ") + port_ + "...";
        } else {
            line = label_;
            if (gaugeShown_) {
                const int p = std::clamp(percent_, 0, 100);
                line += " [" + std::string(size_t(p / 5), '#') + std::string(size_t(20 - p / 5), '.') + "] " +
                        std::to_string(p) + "%  " + std::to_string(bytes_) + Msg(" байт", " bytes");
                const int64_t spent = drawn_ - stageStart_;
                if (p > 0 && p < 100)
                    line += Msg("  осталось ~", "  ~") + std::to_string((spent * (100 - p) / p + 999) / 1000) +
                            Msg(" с", " s left");
            }
        }
        std::cerr << "\r" << line << "\x1b[K" << std::flush;
        lineOpen_ = true;
    }

    double wait_;
    std::string port_;
    mk::FrameObserver* log_;
    bool tty_;
    mk::SystemClock clock_;
    int64_t start_ = 0, stageStart_ = 0, drawn_ = 0;
    std::string label_;
    int lastTenth_ = -1;
    int percent_ = 0;
    bool gaugeShown_ = false;
    bool timedOut_ = false;
    bool started_ = false;
    bool lineOpen_ = false;
    uint8_t command_ = 0;
    int chunk_ = 0;
    long bytes_ = 0;
};

bool WriteLog(const mk::ExchangeLog& log, const std::string& path) {
    std::ostringstream text;
    log.Write(text);
    std::string reason;
    if (mk::WriteFileAtomically(path, text.str(), reason)) return true;
    std::cerr << "mkctl: " << path << ": " << reason << "\n";
    return false;
}

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

namespace {

// Installed, this program is <prefix>/lib/mkconfig/mkctl-qt, started by <prefix>/bin/mkctl: the
// settings file is the one that mkctl's folder (and mkconfig's beside it) would choose.
const bool kProgramFolderSet = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || dir.filename() != "mkconfig" || dir.parent_path().filename() != "lib") return false;
    const fs::path bin = dir.parent_path().parent_path() / "bin";
    if (!fs::is_regular_file(bin / "mkctl", ec)) return false;
    mk::platform::SetProgramFolder(QString::fromStdString(bin.string()));
    return true;
}();

} // namespace

QtAppScope::QtAppScope(bool fonts) {
    static int argc = 1;
    static char name[] = "mkctl";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (fonts) {
#ifndef _WIN32
        // No window is shown: a terminal without a display must do.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
}

QtAppScope::~QtAppScope() = default;

bool TakeDeviceOption(const std::vector<std::string>& args, size_t& i, DeviceOptions& o, std::string& error) {
    const std::string& a = args[i];
    if (a != "--port" && a != "--wait" && a != "--backups" && a != "--log") return false;
    if (i + 1 >= args.size()) {
        error = a + Msg(": нет значения", ": value missing");
        return true;
    }
    const std::string& v = args[++i];
    if (a == "--port") {
        o.port = v;
    } else if (a == "--backups") {
        o.backupFolder = v;
    } else if (a == "--log") {
        o.logPath = v;
    } else {
        long long s = 0;
        if (!ParseNumber(v, s) || s < 0) error = Msg("--wait принимает число секунд: ", "--wait takes seconds: ") + v;
        else o.waitSeconds = double(s);
    }
    return true;
}

int RunOnDevice(const DeviceOptions& o, const SequenceFn& run, mk::SequenceOutcome& outcome) {
    if (o.port.empty()) return Fail(Msg("нужен --port N|PATH", "--port N|PATH is required"));

    StderrLinkUi linkUi;
    mk::platform::DeviceSession session(&linkUi);
    mk::TZQ_RS& link = session.Link();
    const QString settingsPath = mk::platform::AppSettingsFilePath();
    mk::platform::QtIniStore settings(settingsPath);
    int number = 0;
    if (AllDigits(o.port)) {
        long long n = 0;
        ParseNumber(o.port, n);
        if (n < 1 || n > mk::kMaxPortNumber)
            return Fail(Msg("номер порта 1..", "port number 1..") + std::to_string(mk::kMaxPortNumber) + ": " + o.port);
        number = int(n);
        // The table of the GUI: the system's ports, then the paths listed in its settings.
        session.UseSettings(settings, mk::platform::AppSettings::Read(settings, settingsPath));
    } else {
        session.Table().SetExtraDevices({QString::fromStdString(o.port)});
        number = session.Table().NumberOf(QString::fromStdString(o.port));
        if (number == 0) return Fail(Msg("в таблице портов нет места для ", "no room in the port table for ") + o.port);
    }
    // The address that answered last (the GUI's too) is asked first.
    link.LoadLastAddress(settings);

    const std::string shown = session.DevicePath(number).empty() ? o.port : session.DevicePath(number);
    // A script (no terminal to press Ctrl-C on) is not left waiting for an MK that is not there.
    const double giveUp = o.waitSeconds < 0 && !mk::StdinIsTerminal() ? kScriptWaitSeconds : o.waitSeconds;
    TerminalUi ui(giveUp, shown, o.logPath.empty() ? nullptr : &session.Log());
    link.Observer = &ui;
    auto findDevice = [&]() {
        ui.StartClock();
        bool said = false;
        for (;;) {
            const mk::platform::PortRefusal why = session.OpenForExchange(number);
            if (why.kind == mk::platform::PortRefusalKind::None) return true;
            // Said once, with the reason. With --wait a port that is missing (an adapter not
            // plugged in yet) or busy is tried again until the time is up; one the system
            // refuses stays refused.
            const bool mayCome = o.waitSeconds >= 0 && (why.kind == mk::platform::PortRefusalKind::Missing ||
                                                         why.kind == mk::platform::PortRefusalKind::Busy);
            if (!said) {
                std::cerr << "mkctl: " << mk::platform::PortRefusalText(shown, why, !Russian()) << "\n";
                if (mayCome)
                    std::cerr << "mkctl: " << Msg("жду порт до ", "waiting for the port for up to ") << o.waitSeconds
                              << Msg(" с", " s") << "\n";
                said = true;
            }
            if (!mayCome || ui.Cancelled()) return false;
            QCoreApplication::processEvents();
            session.SessionClock().SleepMs(100);
        }
    };

    gInterrupted = 0;
    gBrokenOff = 0;
    gWriting = 0;
    gCancelShown = 1;
    auto interrupts = std::make_unique<mk::InterruptGuard>(OnInterrupt);
    const uint8_t lastAddress = link.LastAddress;
    outcome = run(link, ui, findDevice);
    interrupts.reset();
    link.Observer = nullptr;
    if (link.LastAddress != lastAddress) {
        try {
            link.SaveLastAddress(settings);
        } catch (const std::exception&) {
            // Only a hint for the next run: a settings file that cannot be written costs time.
        }
    }
    // What happened to the MK stands; a log that cannot be written is only a warning.
    if (!o.logPath.empty() && !WriteLog(session.Log(), o.logPath))
        std::cerr << "mkctl: " << Msg("журнал обмена не записан", "the exchange log was not written") << "\n";

    switch (outcome.result) {
    case mk::SequenceResult::Done: return kOk;
    case mk::SequenceResult::NotFound: return kLinkFailure;
    case mk::SequenceResult::Cancelled:
        if (outcome.declined) return kCancelled;  // the review has said why
        if (ui.TimedOut()) {
            std::cerr << "mkctl: " << Msg("МК не ответил за ", "no MK answered within ") << giveUp
                      << Msg(" с", " s") << "\n";
            return kLinkFailure;
        }
        std::cerr << "mkctl: " << Msg("отменено", "cancelled") << "\n";
        return kCancelled;
    case mk::SequenceResult::Refused: return kRefused;
    case mk::SequenceResult::Partial: return kNotWritten;
    case mk::SequenceResult::Failed: return outcome.cause == mk::FailureCause::Backup ? kError : kLinkFailure;
    }
    return kError;
}

std::string DefaultBackupFolder() { return mk::platform::AppSettings::Read().BackupFolder().toStdString(); }

std::vector<std::string> DefaultBackupFolders() {
    return mk::platform::Utf8Paths(mk::platform::AppSettings::Read().BackupFolders());
}

void PruneOldBackups(const std::string& folder, const std::string& current) {
    mk::platform::DeviceSession::PruneBackups(folder, mk::platform::AppSettings::Read(), current);
}

} // namespace mkctl
