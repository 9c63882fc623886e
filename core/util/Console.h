#pragma once
// The console a command-line program runs in: interrupts from the keyboard or the system, and
// whether the error stream is a terminal. One place for the POSIX signals and the Windows
// console-control events.
#include <string>

namespace mk {

enum class Interrupt {
    CtrlC,      // SIGINT; Windows: Ctrl-C
    Terminate,  // SIGTERM, SIGHUP; Windows: Ctrl-Break, the console closed, log-off, shut-down
};

// Runs inside a signal handler (POSIX) or on the system's console thread (Windows): it may
// only store into lock-free atomics and call WriteToStderrNow.
using InterruptHandler = void (*)(Interrupt);

// While a guard lives, every interrupt goes to the handler instead of ending the program; the
// previous handling comes back when it goes. One guard at a time.
class InterruptGuard {
public:
    explicit InterruptGuard(InterruptHandler handler);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

#ifdef _WIN32
// The console-control handler the guard installs (event: CTRL_C_EVENT ...). After the console
// window was closed, at log-off and at shut-down the system ends the process the moment the
// handler returns, so for those it does not return: the program breaks off and ends with its
// own message and exit code as after SIGHUP, within the time the system allows (about five
// seconds for a closed window). Always true (handled).
bool OnConsoleControl(unsigned long event);
#endif

// Writes the text to the error stream at once, unbuffered; safe inside an InterruptHandler.
void WriteToStderrNow(const char* text);

// The word as the user's shell reads it back, for a command printed to be copied: quoted
// unless it holds only plain characters. POSIX shells take single quotes; cmd and PowerShell
// on Windows do not, and there the program's runtime splits the line (double quotes, a
// backslash doubled only before a quote).
enum class Shell { Posix, Windows };
#ifdef _WIN32
inline constexpr Shell kThisShell = Shell::Windows;
#else
inline constexpr Shell kThisShell = Shell::Posix;
#endif
std::string ShellWord(const std::string& word, Shell shell = kThisShell);

// True when the error stream is a terminal (progress is then redrawn in place).
bool StderrIsTerminal();
// True when the input stream is a terminal (someone there can press Ctrl-C).
bool StdinIsTerminal();

} // namespace mk
