// Backups listed newest first and cleaned up to the newest few per device code, never the
// backup of the write in progress.
#include "exchange/Backups.h"
#include "model/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace mk;

namespace {

// A scratch folder for one test, removed with all it holds when the object goes out of scope. The
// random number in its name keeps two live folders, or two runs at once, from meeting.
struct Folder {
    fs::path path;
    Folder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("mk-backups-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // The temporary stream closes at the end of its statement, so the file is on disk before its
    // path is returned. One byte is enough because these tests expect a backup to be listed by its
    // name, not its content.
    std::string Touch(const std::string& name) const {
        std::ofstream(path / name) << "x";
        return (path / name).string();
    }
    // Keeps the order ListBackups gives and drops the folder, so a test can compare order and
    // selection at once.
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : ListBackups(path.string())) n.push_back(fs::path(e.path).filename().string());
        return n;
    }
};

} // namespace

// The order follows the time in the name, not the name itself: 00A2 has the higher code but dates
// from 2025, so it comes last. Within one second the name with "-2" counts as newer than the one
// without.
TEST(Backups, ListedNewestFirstAndOnlyBackups) {
    Folder f;
    f.Touch("0001_20260101-120000.trvs");
    f.Touch("0001_20260101-120000-2.trvs");  // a second write within that second
    f.Touch("00A2_20251231-235959.trvs");
    f.Touch("0001_20260102-080000.trvs");
    f.Touch("notes.trvs");
    // Four time digits instead of six: not a backup name.
    f.Touch("0001_20260101-1200.trvs");
    f.Touch("0001_20260103-080000.trvs.part");
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"0001_20260102-080000.trvs", "0001_20260101-120000-2.trvs",
                                                   "0001_20260101-120000.trvs", "00A2_20251231-235959.trvs"}));
    // Entry 3 is the 00A2 file; its code is read from the name as hexadecimal.
    EXPECT_EQ(ListBackups(f.path.string())[3].deviceCode, 0x00A2);
}

// Backups of an earlier folder are listed with those of the present one, newest first; a
// missing folder lists nothing and a folder named twice counts once.
TEST(Backups, SeveralFoldersAreListedTogether) {
    Folder now, before;
    now.Touch("0001_20260301-100000.trvs");
    before.Touch("0001_20260201-100000.trvs");
    before.Touch("0001_20260401-100000.trvs");
    now.Touch("notes.trvs");
    // The last entry is the first folder spelled with a trailing dot, so comparing the plain
    // strings would not find the duplicate.
    const std::vector<BackupEntry> all = ListBackups(std::vector<std::string>{
        now.path.string(), (now.path / "missing").string(), before.path.string(), (now.path / ".").string()});
    std::vector<std::string> paths;
    for (const BackupEntry& e : all) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{(before.path / "0001_20260401-100000.trvs").string(),
                                               (now.path / "0001_20260301-100000.trvs").string(),
                                               (before.path / "0001_20260201-100000.trvs").string()}));
}

TEST(Backups, PruneKeepsTheNewestPerDeviceCodeAndTheProtectedOne) {
    struct Case {
        int keep;
        std::vector<std::string> left;
    };
    // With keep 2, code 0001 keeps days 5 and 4, and day 1 as the protected file; days 3 and 2 go.
    // Code 0002 has just two files and loses none. Keep 0 sets no limit, so all seven stay.
    const std::vector<Case> cases = {
        {2, {"0001_20260105-000000.trvs", "0001_20260104-000000.trvs", "0001_20260101-000000.trvs",
             "0002_20260103-000000.trvs", "0002_20260102-000000.trvs"}},
        {0, {"0001_20260105-000000.trvs", "0001_20260104-000000.trvs", "0002_20260103-000000.trvs",
             "0001_20260103-000000.trvs", "0002_20260102-000000.trvs", "0001_20260102-000000.trvs",
             "0001_20260101-000000.trvs"}},
    };
    for (const Case& c : cases) {
        Folder f;
        for (int d = 1; d <= 5; ++d) f.Touch("0001_2026010" + std::to_string(d) + "-000000.trvs");
        f.Touch("0002_20260102-000000.trvs");
        f.Touch("0002_20260103-000000.trvs");
        // The write in progress made the oldest name (a clock set back): it stays.
        const std::string current = (f.path / "0001_20260101-000000.trvs").string();
        const auto deleted = PruneBackups(f.path.string(), c.keep, current);
        std::vector<std::string> left = f.Names();
        // Both lists are sorted because this test is about which files remain, not their order.
        std::sort(left.begin(), left.end());
        std::vector<std::string> want = c.left;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(left, want) << "keep " << c.keep;
        // Seven files were made, five of code 0001 and two of 0002: keep 2 leaves five and reports
        // two deleted, keep 0 reports none.
        EXPECT_EQ(deleted.size(), 7 - want.size()) << "keep " << c.keep;
    }
}

#ifndef _WIN32
// Twelve programs back up twelve MKs of one model within the same second: twelve names, each
// file holding its own MK's memory.
TEST(Backups, SimultaneousBackupsOfOneModelInOneSecondNeverShareAName) {
    Folder f;
    constexpr int kPrograms = 12;
    const int64_t when = 1767225600;  // one second for all
    // The pipe is a starting gate: each child blocks reading it until every write end is closed,
    // then all go on at about the same moment.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> kids;
    for (int i = 0; i < kPrograms; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // A child that kept its copy of the write end open would hold back the end of file
            // that it and the others wait for.
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1);
            try {
                SaveBackupFile(f.path.string(), 0x0001, std::vector<uint8_t>(8128, static_cast<uint8_t>(i)), when);
            } catch (...) {
                // _exit leaves at once, and the catch keeps an exception from unwinding into the
                // test framework, which would remove the shared folder and run further tests in
                // the child.
                _exit(1);
            }
            _exit(0);
        }
        kids.push_back(pid);
    }
    close(go[0]);
    // Closing the parent's write end opens the gate.
    close(go[1]);
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto list = ListBackups(f.path.string());
    ASSERT_EQ(list.size(), static_cast<size_t>(kPrograms));
    std::set<int> fills;
    for (const BackupEntry& e : list) {
        std::ifstream in(e.path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint16_t code = 0;
        std::vector<uint8_t> image;
        std::string reason;
        ASSERT_TRUE(DecodeSettingsFile(bytes, code, image, reason)) << e.path;
        ASSERT_EQ(image.size(), 8128u);
        // One value throughout shows that no two programs wrote into the same file; the set of
        // fills then shows that no program's backup was lost.
        EXPECT_EQ(std::count(image.begin(), image.end(), image[0]), 8128) << e.path;
        fills.insert(image[0]);
    }
    EXPECT_EQ(fills.size(), static_cast<size_t>(kPrograms));
}
#endif
