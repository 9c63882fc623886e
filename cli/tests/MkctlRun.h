#pragma once
// Runs the real mkctl for the command-line tests: its exit code, stdout and stderr.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mkctl_test {

struct MkctlRun {
    int code = -1;
    std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One argument for the shell, whatever it holds.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

#ifdef _WIN32
// The words of a POSIX shell line: quotes and backslashes as sh takes them (no expansions,
// which the tests' lines do not use).
inline std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string w;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(w);
            w.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            while (++i < line.size() && line[i] != '\'') w += line[i];
        } else if (c == '"') {
            while (++i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size() && std::string("\"\\$`").find(line[i + 1]) != std::string::npos) ++i;
                w += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            w += line[++i];
        } else {
            w += c;
        }
    }
    if (inWord) words.push_back(w);
    return words;
}

inline std::wstring Wide(const std::string& s) {
    std::wstring w(s.size(), L'\0');
    w.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), int(w.size()))));
    return w;
}

// One argument of a Windows command line, as the C runtime splits it again.
inline std::wstring WinQuote(const std::wstring& a) {
    std::wstring q = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(2 * slashes, L'\\');
    return q + L"\"";
}

// A build tree on a Unix host, seen through Wine's drive Z:.
inline std::wstring ProgramPath(const std::string& p) {
    std::wstring w = Wide(p);
    if (!w.empty() && w[0] == L'/') {
        for (auto& c : w)
            if (c == L'/') c = L'\\';
        w = L"Z:" + w;
    }
    return w;
}

inline int RunToFiles(const std::string& args, const std::filesystem::path& out, const std::filesystem::path& err) {
    std::wstring cmd = WinQuote(ProgramPath(MKCTL_PATH));
    for (const auto& a : ShellWords(args)) cmd += L" " + WinQuote(Wide(a));
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE o = CreateFileW(out.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    HANDLE e = CreateFileW(err.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = o;
    si.hStdError = e;
    PROCESS_INFORMATION pi{};
    DWORD code = DWORD(-1);
    // A start refused for want of resources on a loaded machine is tried again.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
        if (!started) Sleep(200);
    }
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(o);
    CloseHandle(e);
    return int(code);
}
#endif

inline int ProcessId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return ::getpid();
#endif
}

// `args` is the rest of a shell line (the tests' own texts, quoted where they need it).
inline MkctlRun RunMkctl(const std::string& args) {
    static int serial = 0;
    const int pid = ProcessId();
    const std::filesystem::path base = std::filesystem::path(::testing::TempDir()) /
                                       ("mkctl-run-" + std::to_string(pid) + "-" + std::to_string(++serial));
    const std::filesystem::path out = base.string() + ".out", err = base.string() + ".err";
    MkctlRun r;
#ifdef _WIN32
    r.code = RunToFiles(args, out, err);
#else
    const std::string cmd = Quote(MKCTL_PATH) + " " + args + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::filesystem::remove(err, ec);
#ifdef _WIN32
    // The system may close the handles the child inherited a moment after its end.
    for (int i = 0; i < 100 && (std::filesystem::exists(out) || std::filesystem::exists(err)); ++i) {
        Sleep(10);
        std::filesystem::remove(out, ec);
        std::filesystem::remove(err, ec);
    }
#endif
    return r;
}

// Each argument quoted on its own.
inline MkctlRun RunMkctl(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + Quote(a);
    return RunMkctl(line);
}

} // namespace mkctl_test
