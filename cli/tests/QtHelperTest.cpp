// mkctl runs the commands on files itself and hands the others to mkctl-qt of its own
// installation only: beside it or in ../lib/mkconfig, never one anybody else could change.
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
using mkctl_test::MkctlRun;
using mkctl_test::Quote;
using mkctl_test::ReadAll;

// Runs a copy of mkctl from a private bin directory. Both places where it looks for its helper,
// beside itself and in ../lib/mkconfig, then lie inside `dir`, where a test decides what is
// installed.
class QtHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("mkctl-helper-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        mkctl = dir / "bin" / "mkctl";
        fs::copy_file(MKCTL_PATH, mkctl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Output and errors go to two files that each run overwrites, read after the shell has ended.
    // A run that did not exit normally gives -1, which no expected code equals.
    MkctlRun Mkctl(const std::string& args) const {
        const std::string cmd = Quote(mkctl.string()) + " " + args + " >" + Quote((dir / "out").string()) + " 2>" +
                                Quote((dir / "err").string());
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "out"), ReadAll(dir / "err")};
    }

    // A stand-in helper that shows it ran and with which arguments.
    void FakeHelper(const fs::path& at, fs::perms perms) const {
        // The permissions are set after the stream is closed, since a newly created file is not
        // executable. Exit code 7 differs from the 0 and 2 expected of mkctl itself, so seeing it
        // means the script ran and its code was passed on.
        fs::create_directories(at.parent_path());
        std::ofstream(at) << "#!/bin/sh\necho \"helper $*\"\nexit 7\n";
        fs::permissions(at, perms);
    }

    fs::path dir, mkctl;
};

// The fixture installs no helper, so `new` and `info` succeeding shows they do without one, while
// `ports` has to fail.
TEST_F(QtHelperTest, CommandsOnFilesNeedNoHelper) {
    const fs::path file = dir / "a.trvs";
    ASSERT_EQ(Mkctl("new -o " + Quote(file.string())).code, 0);
    const MkctlRun info = Mkctl("info " + Quote(file.string()));
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_FALSE(info.out.empty());
    const MkctlRun ports = Mkctl("ports");
    EXPECT_EQ(ports.code, 2);
    EXPECT_NE(ports.err.find("cannot find mkctl-qt"), std::string::npos) << ports.err;
}

TEST_F(QtHelperTest, OnlyAHelperOfTheInstallationRuns) {
    // This is mode 0755. The refused cases add one write bit each, giving 0775 and 0757, so that
    // bit alone decides the outcome.
    const fs::perms ok = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
    const struct {
        const char* where;
        fs::perms perms;
        bool runs;
    } cases[] = {
        {"bin/mkctl-qt", ok, true},
        {"lib/mkconfig/mkctl-qt", ok, true},
        {"bin/mkctl-qt", ok | fs::perms::group_write, false},
        {"lib/mkconfig/mkctl-qt", ok | fs::perms::others_write, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Both places are emptied first; otherwise the third case would still have the acceptable
        // lib/mkconfig helper left by the second.
        fs::remove_all(dir / "lib");
        fs::remove(dir / "bin" / "mkctl-qt");
        FakeHelper(dir / c.where, c.perms);
        const MkctlRun r = Mkctl("--lang en ports --json");
        if (c.runs) {
            EXPECT_EQ(r.code, 7);
            // The script echoes all its arguments, so this also checks that the global --lang
            // option is handed on, in its original position.
            EXPECT_EQ(r.out, "helper --lang en ports --json\n");
        } else {
            EXPECT_EQ(r.code, 2);
            // Empty output shows the script was not run at all, as its first act is to print.
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("refusing"), std::string::npos) << r.err;
        }
    }
}

} // namespace
