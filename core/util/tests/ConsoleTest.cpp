#include "util/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#ifndef _WIN32
namespace {

std::atomic<int> gCtrlC{0};
std::atomic<int> gTerminate{0};
std::atomic<int> gBefore{0};

void Record(mk::Interrupt i) { ++(i == mk::Interrupt::CtrlC ? gCtrlC : gTerminate); }
void Before(int) { ++gBefore; }

TEST(Console, InterruptsGoToTheHandlerWhileTheGuardLivesThenTheOldHandlingComesBack) {
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // Installed before the guard, so that there is an earlier handler to come back to.
    for (int s : kSignals) std::signal(s, Before);
    {
        mk::InterruptGuard guard(Record);
        for (int s : kSignals) std::raise(s);
        EXPECT_EQ(gCtrlC, 1);
        // SIGTERM and SIGHUP both count here.
        EXPECT_EQ(gTerminate, 2);
        EXPECT_EQ(gBefore, 0);
    }
    for (int s : kSignals) std::raise(s);
    EXPECT_EQ(gBefore, 3);
    EXPECT_EQ(gCtrlC, 1);
    EXPECT_EQ(gTerminate, 2);
    for (int s : kSignals) std::signal(s, SIG_DFL);
}

} // namespace
#else
#include <windows.h>

#include <cstdint>

namespace {

std::atomic<int> gCtrlC{0};
std::atomic<int> gTerminate{0};

void Record(mk::Interrupt i) { ++(i == mk::Interrupt::CtrlC ? gCtrlC : gTerminate); }

// Until `counter` reaches `value`; false when it does not within half a minute.
bool AwaitCount(const std::atomic<int>& counter, int value) {
    for (int i = 0; i < 3000 && counter < value; ++i) Sleep(10);
    return counter >= value;
}

DWORD WINAPI Deliver(void* event) {
    return mk::OnConsoleControl(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(event))) ? 0 : 1;
}

// Each event reaches the handler as its POSIX counterpart would. Ctrl-C and Ctrl-Break return
// at once; after a close, log-off or shut-down the handler holds on, because the system ends
// the process as soon as it returns: the program must end itself, with its exit code.
TEST(Console, EveryConsoleEventGoesToTheHandlerAndAClosedConsoleWaitsForTheProgram) {
    struct Case {
        DWORD event;
        bool ctrlC;
        bool returns;
    };
    const Case cases[] = {
        {CTRL_C_EVENT, true, true},
        {CTRL_BREAK_EVENT, false, true},
        {CTRL_CLOSE_EVENT, false, false},
        {CTRL_LOGOFF_EVENT, false, false},
        {CTRL_SHUTDOWN_EVENT, false, false},
    };
    for (const Case& c : cases) {
        gCtrlC = 0;
        gTerminate = 0;
        mk::InterruptGuard guard(Record);
        // The system runs the handler on a thread of its own.
        const HANDLE t = CreateThread(nullptr, 0, Deliver, reinterpret_cast<void*>(std::uintptr_t(c.event)), 0, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(AwaitCount(c.ctrlC ? gCtrlC : gTerminate, 1)) << c.event;
        if (c.returns) {
            EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0) << c.event;
            DWORD code = 1;
            EXPECT_TRUE(GetExitCodeThread(t, &code) && code == 0) << c.event;  // handled
        } else {
            EXPECT_EQ(WaitForSingleObject(t, 300), static_cast<DWORD>(WAIT_TIMEOUT))
                << c.event << ": the handler returned, the system would end the program now";
        }
        CloseHandle(t);  // a held handler thread ends with the process
        EXPECT_EQ(gCtrlC + gTerminate, 1) << c.event;
    }
}

// Ctrl-C delivered by the system itself, to a console of this process's own (none other is
// attached, so no other program gets it). (Wine's console passes on Ctrl-C, not Ctrl-Break.)
TEST(Console, CtrlCFromTheConsoleReachesTheHandler) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    SetConsoleCtrlHandler(nullptr, FALSE);  // a process may have been started ignoring Ctrl-C
    gCtrlC = 0;
    gTerminate = 0;
    {
        mk::InterruptGuard guard(Record);
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        EXPECT_TRUE(AwaitCount(gCtrlC, 1));
    }
    EXPECT_EQ(gCtrlC, 1);
    EXPECT_EQ(gTerminate, 0);
    FreeConsole();
}

} // namespace
#endif

namespace {

struct ShellCase {
    const char* word;
    const char* posix;
    const char* windows;
};
const ShellCase kShellCases[] = {
    {"COM5", "COM5", "COM5"},
    {"/dev/ttyACM0", "/dev/ttyACM0", "/dev/ttyACM0"},
    {"C:\\Users\\Ann\\Documents\\mkconfig\\backups\\0001.trvs", "'C:\\Users\\Ann\\Documents\\mkconfig\\backups\\0001.trvs'",
     "C:\\Users\\Ann\\Documents\\mkconfig\\backups\\0001.trvs"},
    {"C:\\Users\\Ann Lee\\my backups\\0001.trvs", "'C:\\Users\\Ann Lee\\my backups\\0001.trvs'",
     "\"C:\\Users\\Ann Lee\\my backups\\0001.trvs\""},
    {"C:\\a b\\", "'C:\\a b\\'", "\"C:\\a b\\\\\""},
    {"it's here", "'it'\\''s here'", "\"it's here\""},
    {"a\\\"b", "'a\\\"b'", "\"a\\\\\\\"b\""},
    {"Иван/копии", "'Иван/копии'", "\"Иван/копии\""},
    {"", "''", "\"\""},
};

} // namespace

TEST(ShellWord, QuotesAWordAsEachShellReadsItBack) {
    for (const ShellCase& c : kShellCases) {
        EXPECT_EQ(mk::ShellWord(c.word, mk::Shell::Posix), c.posix) << c.word;
        EXPECT_EQ(mk::ShellWord(c.word, mk::Shell::Windows), c.windows) << c.word;
    }
}

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>

// What the program started with that line gets: the system's own split of a command line.
TEST(ShellWord, TheSystemSplitsTheQuotedWordBackIntoTheWord) {
    for (const ShellCase& c : kShellCases) {
        const std::string line = "mkctl write " + mk::ShellWord(c.word) + " next";
        const int n = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), n);
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(wide.c_str(), &argc);
        ASSERT_NE(argv, nullptr);
        ASSERT_EQ(argc, 4) << line;
        const int m = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr);
        std::string back(static_cast<size_t>(m - 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, back.data(), m, nullptr, nullptr);
        const std::wstring after = argv[3];
        LocalFree(argv);
        EXPECT_EQ(back, c.word) << line;
        EXPECT_EQ(after, L"next") << line;
    }
}
#else
#include <cstdio>

// What the shell hands the program for that word.
TEST(ShellWord, TheShellReadsTheQuotedWordBackAsTheWord) {
    for (const ShellCase& c : kShellCases) {
        const std::string line = "printf '%s|' " + mk::ShellWord(c.word) + " next";
        FILE* p = ::popen(line.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        for (size_t k; (k = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, k);
        EXPECT_EQ(::pclose(p), 0);
        EXPECT_EQ(out, std::string(c.word) + "|next|") << line;
    }
}
#endif
