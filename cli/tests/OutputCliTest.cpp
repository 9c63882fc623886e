// Output that never reaches its file is a failure: mkctl on a full disk (/dev/full).
#include "tests/support/Isolation.h"
#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using mkctl_test::Quote;
using mkctl_test::ReadAll;

struct FullRun {
    int code = -1;
    std::string err;
};

// Runs `mkctl` (a path) with its standard output on /dev/full.
FullRun RunToFullDisk(const std::string& mkctl, const std::string& args, const fs::path& errFile) {
    const std::string cmd = Quote(mkctl) + " " + args + " >/dev/full 2>" + Quote(errFile.string());
    const int status = std::system(cmd.c_str());
    FullRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(errFile);
    return r;
}

TEST(OutputCli, ListingsLostOnAFullDiskAreErrors) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // A settings file of its own, so that `ports` has a line to print.
    const fs::path dir = fs::path(::testing::TempDir()) / ("mkctl-full-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path mkctl = MKCTL_PATH;
    mk::isolation::SetEnv("MKCONFIG_INI", (dir / "mkconfig.ini").string());
    std::ofstream(dir / "mkconfig.ini") << "[RS232]\nDevices=" << (dir / "no-such-port").string() << "\n";

    const char* const cases[] = {
        "catalog --device 1",
        "catalog --device 1 --json",
        "menu --device 1",
        "menu --device 1 --json",
        "params --device 1",
        "params --device 1 --json",
        "ports",
        "--help",
        "catalog --help",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        // The same command succeeds where its output can go.
        const std::string ok = Quote(mkctl.string()) + " " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(ok.c_str()), 0);
        const FullRun r = RunToFullDisk(mkctl.string(), args, dir / "err");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

} // namespace
