// mkctl read and write as a person at a terminal sees them: a port that cannot be opened is
// named with its reason and ends the run at once (no --wait: a retried port would never end).
#include "MkctlRun.h"

using namespace mkctl_test;

TEST(DeviceCli, APortThatCannotBeOpenedIsNamedAndEndsTheRun) {
    const std::string gone = ::testing::TempDir() + "/unplugged-adapter";
    const std::string file = ::testing::TempDir() + "/device-cli.trvs";
    ASSERT_EQ(RunMkctl({"new", "--force", "-o", file}).code, 0);
    for (const auto& args : {std::vector<std::string>{"--lang", "en", "read", "--port", gone, "-o", file + ".out"},
                             std::vector<std::string>{"--lang", "en", "write", "--port", gone, file}}) {
        const MkctlRun r = RunMkctl(args);
        EXPECT_EQ(r.code, 4) << args[2] << ": " << r.err;
        EXPECT_EQ(r.err, "mkctl: The port " + gone + " does not exist (is the adapter plugged in?).\n") << args[2];
    }
}
