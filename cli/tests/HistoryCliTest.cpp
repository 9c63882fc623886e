// mkctl history without an MK: what it lists from the history and backup folders.
#include "tests/support/Isolation.h"
#include "util/FileIo.h"

#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

class HistoryCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mkctl-history-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "backups");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

} // namespace

// A backup no history entry names is listed by its full path, written with the system's own
// separators however the folder was spelt (Qt hands folders over with '/' on every system).
TEST_F(HistoryCliTest, LooseBackupsAreListedWithTheSystemsSeparators) {
    const std::string name = "0001_20260101-120000.trvs";
    const fs::path backup = dir / "backups" / name;
    ASSERT_EQ(mkctl_test::RunMkctl({"new", "-o", mk::Utf8OfPath(backup)}).code, 0);
    const std::string shown = mk::Utf8OfPath(fs::path(backup).make_preferred());
    for (const std::string& folder : {mk::Utf8OfPath((dir / "backups").generic_u8string()),
                                      mk::Utf8OfPath(fs::path(dir / "backups").make_preferred())}) {
        const mkctl_test::MkctlRun r = mkctl_test::RunMkctl(
            {"--lang", "en", "history", "--history", mk::Utf8OfPath(dir / "history"), "--backups", folder, "--unlabelled"});
        EXPECT_EQ(r.code, 0) << folder << ": " << r.err;
        EXPECT_EQ(r.out, shown + "\tbackup\n") << folder;
    }
}
