#include "util/Console.h"

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace mk {
namespace {

std::atomic<InterruptHandler> gHandler{nullptr};
// A lock could already be held by the very thread the signal interrupted, which would then wait
// for itself.
static_assert(std::atomic<InterruptHandler>::is_always_lock_free);

void Deliver(Interrupt i) {
    if (InterruptHandler h = gHandler.load()) h(i);
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) { return OnConsoleControl(event) ? TRUE : FALSE; }
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gOld[3];

void OnSignal(int signal) { Deliver(signal == SIGINT ? Interrupt::CtrlC : Interrupt::Terminate); }
#endif

} // namespace

#ifdef _WIN32
bool OnConsoleControl(unsigned long event) {
    Deliver(event == CTRL_C_EVENT ? Interrupt::CtrlC : Interrupt::Terminate);
    // Returning would end the process at once, in the middle of a page or block.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return true;  // handled: the program ends its sequence itself
}
#endif

InterruptGuard::InterruptGuard(InterruptHandler handler) {
    // Stored before registration, so an interrupt arriving at once already finds its handler.
    gHandler.store(handler);
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // One interrupt at a time: the handler is never entered twice.
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &gOld[i]);
#endif
}

InterruptGuard::~InterruptGuard() {
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &gOld[i], nullptr);
#endif
    gHandler.store(nullptr);
}

void WriteToStderrNow(const char* text) {
    const auto n = static_cast<unsigned>(std::strlen(text));
#ifdef _WIN32
    (void)::_write(2, text, n);
#else
    const ssize_t written = ::write(STDERR_FILENO, text, n);
    (void)written;  // nothing more can be done about a lost message here
#endif
}

bool StderrIsTerminal() {
#ifdef _WIN32
    return ::_isatty(2) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

bool StdinIsTerminal() {
#ifdef _WIN32
    return ::_isatty(0) != 0;
#else
    return ::isatty(STDIN_FILENO) == 1;
#endif
}

std::string ShellWord(const std::string& word, Shell shell) {
    static const char* const kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+:,@";
    const std::string plain = shell == Shell::Windows ? std::string(kPlain) + "\\" : std::string(kPlain);
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
    if (shell == Shell::Posix) {
        std::string out = "'";
        for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    // Backslashes count only before a quote: those are doubled, and the quote escaped.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

} // namespace mk
