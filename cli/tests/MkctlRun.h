#pragma once
// Runs the real mkctl for the command-line tests: its exit code, stdout and stderr.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

// `args` is the rest of a shell line (the tests' own texts, quoted where they need it).
inline MkctlRun RunMkctl(const std::string& args) {
    static int serial = 0;
    const std::filesystem::path base = std::filesystem::path(::testing::TempDir()) /
                                       ("mkctl-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    const std::string out = base.string() + ".out", err = base.string() + ".err";
    const std::string cmd = Quote(MKCTL_PATH) + " " + args + " >" + Quote(out) + " 2>" + Quote(err);
    const int status = std::system(cmd.c_str());
    MkctlRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// Each argument quoted on its own.
inline MkctlRun RunMkctl(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + Quote(a);
    return RunMkctl(line);
}

} // namespace mkctl_test
