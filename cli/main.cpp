// mkctl: the command-line tool for scripting, workshops and checking.
#include "Command.h"

#include "util/Lang.h"
#include "util/Version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef MKCTL_HELPER
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace mkctl {

namespace {
// Keeps the list of commands and passes the arguments to the one whose name comes first. The list
// is a static inside a function, so it exists at the first registration, whatever order the static
// initialisers of different sources run in. main removes the global --lang first, then answers
// help requests, then runs the command and turns an exception into an error message and exit code.
std::vector<Command>& Registry() {
    static std::vector<Command> r;
    return r;
}
} // namespace

// The constant result lets a registration be written as the initialiser of a variable.
bool RegisterCommand(Command c) {
    Registry().push_back(std::move(c));
    return true;
}

// Sorts the registry itself on each call, so the order of registration never shows. The reference
// points into the live list and would not survive a registration made while iterating.
const std::vector<Command>& Commands() {
    auto& r = Registry();
    std::sort(r.begin(), r.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return r;
}

} // namespace mkctl

static void PrintUsage() {
    std::cout << "Usage: mkctl [--lang ru|en] COMMAND [ARGS...]\n"
                 "       mkctl COMMAND --help\n"
                 "       mkctl --version\n\nCommands:\n";
    for (const auto& c : mkctl::Commands())
        std::printf("  %-10s %s\n", c.name.c_str(), c.synopsis.c_str());
}

#ifdef _WIN32
namespace {

// The arguments as the system holds them (UTF-16), in UTF-8 like every text inside: the
// narrow argv would have them in the local 8-bit code page, losing what it cannot hold.
std::vector<std::string> WideArguments() {
    int n = 0;
    wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 1; w && i < n; ++i) {
        const int len = WideCharToMultiByte(CP_UTF8, 0, w[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(len > 0 ? size_t(len - 1) : 0, '\0');
        if (len > 1) WideCharToMultiByte(CP_UTF8, 0, w[i], -1, a.data(), len, nullptr, nullptr);
        args.push_back(std::move(a));
    }
    LocalFree(w);
    return args;
}

UINT gConsoleCodePage = 0;
void RestoreConsoleCodePage() {
    if (gConsoleCodePage) SetConsoleOutputCP(gConsoleCodePage);
}

// Output is UTF-8 bytes, passed on unchanged: exports keep their CR LF (no text-mode
// translation), and a console shows them in its UTF-8 code page for as long as mkctl runs.
void SetUpOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    gConsoleCodePage = GetConsoleOutputCP();
    if (gConsoleCodePage && gConsoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsoleCodePage);
}

} // namespace
#endif

// Output that never reached its file (a full disk, a closed pipe) turns success into an error:
// a script must not take a cut listing for a whole one.
static int Finish(int code) {
    errno = 0;
    std::cout.flush();
    const bool lost = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!lost) return code;
    const int err = errno;
    std::string message = mkctl::Msg("не удаётся записать вывод", "cannot write the output");
    if (err != 0) message += std::string(": ") + std::strerror(err);
    mkctl::Fail(message);
    return code == mkctl::kOk || code == mkctl::kDiffer ? mkctl::kError : code;
}

static int Run(std::vector<std::string> args);

#ifdef MKCTL_HELPER
// The commands that need Qt (the link, the application settings, drawing) live in a second
// program of this installation, so that the commands on files start without loading Qt at all.
// It is looked for only beside this program or in its library folder, never through PATH or the
// current folder, and must belong to whoever owns this program and be writable by nobody else.
namespace {

char** gArgv = nullptr;

int RunHelper() {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? size_t(n) : 0);
    struct stat me {};
    if (self.empty() || stat(self.c_str(), &me) != 0)
        return mkctl::Fail(std::string("cannot find this program's own folder: ") + std::strerror(errno));
    const std::string dir = self.substr(0, self.rfind('/'));
    for (const std::string& path : {dir + "/" MKCTL_HELPER, dir + "/../lib/mkconfig/" MKCTL_HELPER}) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != me.st_uid || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return mkctl::Fail("refusing " + path + ": not a file of this installation");
        execv(path.c_str(), gArgv);
        return mkctl::Fail("cannot start " + path + ": " + std::strerror(errno));
    }
    return mkctl::Fail("cannot find " MKCTL_HELPER " beside " + self + " or in " + dir + "/../lib/mkconfig");
}

} // namespace
#endif

int main(int argc, char** argv) {
#ifdef MKCTL_HELPER
    gArgv = argv;
#endif
#ifdef _WIN32
    (void)argc;
    (void)argv;
    SetUpOutput();
    return Finish(Run(WideArguments()));
#else
    return Finish(Run(std::vector<std::string>(argv + 1, argv + argc)));
#endif
}

static int Run(std::vector<std::string> args) {
    mk::EnglishVersion = true;  // messages are English unless --lang ru is given
    // --lang may stand anywhere; it is global.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            if (args[i + 1] != "ru" && args[i + 1] != "en")
                return mkctl::Fail("--lang takes ru or en");
            mk::EnglishVersion = args[i + 1] == "en";
            args.erase(args.begin() + i, args.begin() + i + 2);
            --i;
        } else if (args[i].rfind("--lang=", 0) == 0) {
            mk::EnglishVersion = args[i].substr(7) != "ru";
            args.erase(args.begin() + i);
            --i;
        }
    }
    if (!args.empty() && args[0] == "--version") {
        std::printf("mkctl %s (%s)\n", mk::kVersion, mk::kCaptionVersion);
        return mkctl::kOk;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
#ifdef MKCTL_HELPER
        return RunHelper();  // the listing names every command
#endif
        PrintUsage();
        return args.empty() ? mkctl::kError : mkctl::kOk;
    }
    for (const auto& c : mkctl::Commands()) {
        if (c.name != args[0]) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
            std::cout << "Usage: mkctl " << c.name << " " << c.help << "\n";
            return mkctl::kOk;
        }
        try {
            return c.run(rest);
        } catch (const std::exception& e) {
            return mkctl::Fail(e.what());
        }
    }
#ifdef MKCTL_HELPER
    return RunHelper();
#else
    return mkctl::Fail("unknown command '" + args[0] + "' (see mkctl --help)");
#endif
}
