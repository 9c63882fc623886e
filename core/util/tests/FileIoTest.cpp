/*
 * Runs the file functions of util/FileIo against a real folder on disk and checks the bytes, the
 * reason texts and what the folder holds afterwards. Every FileIoTest case works in its own random
 * temporary folder, which the fixture makes before the test and removes after it. Listing that
 * folder after a save or a create is how a forgotten temporary shows up. Forked children stand in
 * for other programs that are killed in the middle of a save or race for one name. The last test
 * needs no folder, as it only compares path texts.
 */
#include "util/FileIo.h"

#include "tests/support/FileSizeLimit.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <thread>
#endif

using namespace mk;
namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("mk-fileio-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        savedLang = EnglishVersion;
        // The language is a global switch, and tests compare English reasons such as "it is a
        // folder, not a file". The old value comes back in TearDown.
        EnglishVersion = true;
    }
    void TearDown() override {
        EnglishVersion = savedLang;
        std::error_code ec;
        // A folder without the owner's write and search bits cannot be emptied, so they are added
        // before the removal. The error_code forms keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The unnamed stream dies at the end of the statement, which flushes and closes the file, so
    // the next call sees all the bytes. Binary mode stops Windows from altering line ends.
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same here.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    bool savedLang = false;
};

#ifndef _WIN32  // symbolic links and permission bits are POSIX matters
TEST_F(FileIoTest, WriteReplacesTheFileAndKeepsALinkPointingAtIt) {
    const std::string target = Path("a.bin");
    Put(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link's target is relative, so it resolves against the folder of the link, not the
    // working directory of the test.
    fs::create_symlink("a.bin", dir / "link.bin");
    std::string reason;
    // The length 9 counts 3 letters, the zero byte and 5 letters. Without it the string would end
    // at "new", and a writer that stops at a zero byte would pass.
    ASSERT_TRUE(WriteFileAtomically(Path("link.bin"), std::string("new\0bytes", 9), reason)) << reason;
    EXPECT_EQ(Get(target), std::string("new\0bytes", 9));
    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fault::FolderNames(dir), (std::set<std::string>{"a.bin", "link.bin"}));
}
#endif

// The system refuses the save (POSIX: halfway, as a full disk would; Windows: another program
// holds the file): the old file stays whole and the temporary is gone.
TEST_F(FileIoTest, WriteThatFailsLeavesTheOldFileAndNoTemporary) {
    const std::string target = Path("a.bin");
    const std::string old(6000, 'o');
    Put(target, old);
    std::string reason;
    bool ok = true;
    {
        // The old file is written before this object exists, so that only the save meets the
        // refusal. The block ends the refusal before the checks run, and `ok` carries the result
        // out of it.
        fault::SaveRefusal refusal(target, 4096);
        ASSERT_TRUE(refusal.Active());
        ok = WriteFileAtomically(target, std::string(10000, 'n'), reason);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(fault::SaveRefusal::Explains(reason)) << reason;
    EXPECT_EQ(Get(target), old);
    EXPECT_EQ(fault::FolderNames(dir), std::set<std::string>{"a.bin"});
}

#ifndef _WIN32  // FIFOs are POSIX matters
TEST_F(FileIoTest, WriteRefusesATargetThatIsNoRegularFile) {
    fs::create_directory(dir / "sub");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    for (const char* name : {"sub", "pipe"}) {
        std::string reason;
        EXPECT_FALSE(WriteFileAtomically(Path(name), "x", reason)) << name;
        // Only the words common to both refusals are checked, so the text for a folder and for a
        // FIFO may differ.
        EXPECT_NE(reason.find("not a"), std::string::npos) << reason;
    }
    // A rename over a FIFO would succeed and leave a regular file in its place, so the type is
    // checked as well as the result.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(fault::FolderNames(dir), (std::set<std::string>{"pipe", "sub"}));
}
#endif

#ifndef _WIN32  // POSIX: fork, SIGKILL, flock
// A save killed at any moment: the target is always one whole version, and whatever a kill
// left behind is gone after the next save in that folder. Both ways of saving: through an
// unnamed temporary, and through a named one as on a file system that has no unnamed ones.
TEST_F(FileIoTest, SaveKilledMidWayLeavesNothingAfterTheNextSave) {
    constexpr std::size_t kSize = 256 * 1024;
    const std::string target = Path("k.bin");
    std::mt19937 gen(std::random_device{}());
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        // Set before the fork, so that the child inherits the way of saving under test.
        UseUnnamedTemporaries(unnamed);
        Put(target, std::string(kSize, 'a'));
        int leftOver = 0;
        std::set<std::string> seen;
        for (int round = 0; round < 24; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child never leaves this loop, so it cannot run on into the parent's checks
                // or teardown; only the kill ends it. Each version is one repeated letter: i = 1
                // writes 'b', i = 25 'z', i = 26 'a' again.
                for (unsigned i = 1;; ++i) {
                    std::string reason;
                    (void)WriteFileAtomically(target, std::string(kSize, char('a' + i % 26)), reason);
                }
            }
            // The delay runs from 500 to 8499 microseconds, so the kills land at different points
            // of a save.
            std::this_thread::sleep_for(std::chrono::microseconds(500 + gen() % 8000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const std::string now = Get(target);
            // The size is asserted first because the next line reads now[0]. A file of full size
            // with a single letter in it is one whole version.
            ASSERT_EQ(now.size(), kSize);
            EXPECT_EQ(now.find_first_not_of(now[0]), std::string::npos) << "a mixed file";
            const std::set<std::string> names = fault::FolderNames(dir);
            // insert().second is true only for a name not met before, so a temporary that outlives
            // several rounds counts once.
            for (const std::string& n : names) leftOver += n != "k.bin" && seen.insert(n).second;
        }
        std::cout << (unnamed ? "unnamed" : "named") << " temporaries: " << leftOver
                  << " left behind by 24 kills\n";
        std::string reason;
        ASSERT_TRUE(WriteFileAtomically(target, "last", reason)) << reason;
        EXPECT_EQ(Get(target), "last");
        EXPECT_EQ(fault::FolderNames(dir), std::set<std::string>{"k.bin"});
    }
    // The setting outlives the test, so it goes back to true for the tests that follow in this
    // process.
    UseUnnamedTemporaries(true);
}

// Only the program's own stray temporaries go: names of its pattern, regular files, no save
// still writing them (it holds a lock on its temporary).
TEST_F(FileIoTest, SaveRemovesOnlyStrayTemporariesOfItsOwnPattern) {
    // The second name belongs to another target, so saving k.bin has to clear strays of the whole
    // folder, not just its own.
    const char* const removed[] = {".k.bin.0123abcd.tmp", ".other.trvs.89abcdef.tmp"};
    // Each name misses the pattern in one way: no leading dot, capital hex digits, no digits at
    // all, seven digits instead of eight, something after ".tmp", or nothing but the ending.
    const char* const kept[] = {"k.bin.0123abcd.tmp", ".k.bin.0123ABCD.tmp", ".k.bin.tmp",
                                ".k.bin.0123abc.tmp", ".k.bin.0123abcd.tmp.bak", "notes.tmp"};
    for (const char* n : removed) Put(Path(n), "stray");
    for (const char* n : kept) Put(Path(n), "mine");
    // The name fits the pattern, but a folder is not a regular file and has to stay.
    fs::create_directory(dir / ".sub.01234567.tmp");
    Put(Path(".busy.bin.fedcba98.tmp"), "being written");
    // A flock lock belongs to this opening of the file, so it also conflicts with a second opening
    // in the same process. It is held until the save has returned.
    const int busy = ::open(Path(".busy.bin.fedcba98.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    std::string reason;
    ASSERT_TRUE(WriteFileAtomically(Path("k.bin"), "new", reason)) << reason;
    ::close(busy);
    std::set<std::string> expected{"k.bin", ".sub.01234567.tmp", ".busy.bin.fedcba98.tmp"};
    for (const char* n : kept) expected.insert(n);
    EXPECT_EQ(fault::FolderNames(dir), expected);
    for (const char* n : kept) EXPECT_EQ(Get(Path(n)), "mine") << n;
}
#endif

// Names are UTF-8 on every system: a Cyrillic name is written, found and read back as itself.
TEST_F(FileIoTest, NamesAreUtf8) {
    const std::string name = "Настройки МК №1.trvs";
    // Joined as UTF-8 text rather than through Path(), whose string() gives the system's narrow
    // encoding on Windows and not UTF-8.
    const std::string path = Utf8OfPath(dir) + "/" + name;
    std::string reason, bytes;
    ASSERT_TRUE(WriteFileAtomically(path, "first", reason)) << reason;
    // The second save takes the path where the file already exists, so replacing is covered for
    // such a name too.
    ASSERT_TRUE(WriteFileAtomically(path, "second", reason)) << reason;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(Utf8OfPath(e.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{name});
    ASSERT_EQ(ReadRegularFile(path, 100, bytes, reason), ReadStatus::Ok) << reason;
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(Utf8OfPath(PathFromUtf8(path)), path);
}

TEST_F(FileIoTest, ReadGivesTheFileOrItsFirstBytes) {
    Put(Path("a.bin"), std::string("ab\0cd", 5));
    std::string bytes, reason;
    ASSERT_EQ(ReadRegularFile(Path("a.bin"), 100, bytes, reason), ReadStatus::Ok) << reason;
    EXPECT_EQ(bytes, std::string("ab\0cd", 5));
    // Reaching the limit is no failure: of the 5 bytes the first 3 come back, 'a', 'b' and the
    // zero, with the status Ok.
    ASSERT_EQ(ReadRegularFile(Path("a.bin"), 3, bytes, reason), ReadStatus::Ok);
    EXPECT_EQ(bytes, std::string("ab\0", 3));
}

#ifndef _WIN32
// A FIFO would block an ordinary open until a writer comes: it is refused without waiting.
TEST_F(FileIoTest, ReadRefusesAFifoAtOnce) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read runs on its own thread, so that a blocking open becomes a reported failure after 20
    // seconds instead of a hung test run.
    auto read = std::async(std::launch::async, [&] {
        std::string bytes, reason;
        const ReadStatus st = ReadRegularFile(fifo, 100, bytes, reason);
        return std::make_pair(st, reason);
    });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the read of a FIFO blocks";
        const int w = ::open(fifo.c_str(), O_WRONLY);  // lets a blocked reader go on
        if (w >= 0) ::close(w);
    }
    const auto [st, reason] = read.get();
    EXPECT_EQ(st, ReadStatus::Failed);
    EXPECT_EQ(reason, "it is a FIFO, not a regular file");
}
#endif

TEST_F(FileIoTest, ReadFailuresGiveTheSystemsReason) {
    fs::create_directory(dir / "sub");
#ifndef _WIN32
    // The two links point at each other, so resolving either one never ends and the system gives
    // up with its own error.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    Put(Path("locked"), "x");
    fs::permissions(Path("locked"), fs::perms::none);
#endif
    struct Case {
        const char* name;
        ReadStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", ReadStatus::Missing, "No such file or directory"},
        {"sub", ReadStatus::Failed, "it is a folder, not a file"},
#ifndef _WIN32  // symbolic links, devices and permission bits
        {"loop1", ReadStatus::Failed, "Too many levels of symbolic links"},
        {"/dev/null", ReadStatus::Failed, "it is a device, not a regular file"},
        {"locked", ReadStatus::Failed, "Permission denied"},
#endif
    };
    for (const Case& c : cases) {
#ifndef _WIN32
        if (std::string(c.name) == "locked" && ::geteuid() == 0) continue;  // root reads it anyway
#endif
        const std::string path = c.name[0] == '/' ? std::string(c.name) : Path(c.name);
        // The preset text shows that a failed read leaves the caller's buffer alone.
        std::string bytes = "kept", reason;
        EXPECT_EQ(ReadRegularFile(path, 100, bytes, reason), c.status) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(bytes, "kept") << c.name;
    }
}

} // namespace

namespace {
std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(FileIoTest, CreateWritesANewFileAndNeverReplacesOne) {
    std::string reason;
    // The flag starts at the opposite of the expected value, so the test passes only if the call
    // sets it.
    bool existed = true;
    ASSERT_TRUE(CreateFileAtomically(Path("a.trvs"), "first", reason, existed)) << reason;
    EXPECT_FALSE(existed);
    EXPECT_EQ(Get(Path("a.trvs")), "first");

    EXPECT_FALSE(CreateFileAtomically(Path("a.trvs"), "second", reason, existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(reason, "the file already exists");
    EXPECT_EQ(Get(Path("a.trvs")), "first");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{"a.trvs"});  // no temporary stays

    // With the parent folder missing the create fails for another reason than a taken name. The
    // flag must then be cleared, since it is how callers tell the two failures apart.
    existed = true;
    EXPECT_FALSE(CreateFileAtomically(Path("missing/b.trvs"), "x", reason, existed));
    EXPECT_FALSE(existed);
}

#ifndef _WIN32
// Several programs taking one name at the same moment: one gets it, the others are told.
TEST_F(FileIoTest, CreateGivesOneNameToExactlyOneOfSeveralPrograms) {
    constexpr int kPrograms = 8;
    for (int round = 0; round < 5; ++round) {
        const std::string target = Path("same-" + std::to_string(round));
        // The pipe is a starting gate: the children block in read() until no process holds the
        // write end, then all see its end at once.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> kids;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // A child that kept its own copy of the write end would hold the gate shut for
                // itself and the others.
                close(go[1]);
                char c;
                (void)!read(go[0], &c, 1);  // all start together
                std::string why;
                bool taken = false;
                const bool made = CreateFileAtomically(target, "program " + std::to_string(i), why, taken);
                // The exit code carries the result: 10 + i for the program that made the file, 1
                // for a taken name, 2 for any other failure. _exit skips the cleanup of the test
                // process the child was copied from.
                _exit(made ? 10 + i : (taken ? 1 : 2));
            }
            kids.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        int winners = 0, winner = -1;
        for (pid_t pid : kids) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_NE(code, 2) << "a program failed other than by the name being taken";
            // Program 3 exits with 13, which gives winner 3, and the file must then hold "program
            // 3".
            if (code >= 10) ++winners, winner = code - 10;
        }
        EXPECT_EQ(winners, 1);
        EXPECT_EQ(Get(target), "program " + std::to_string(winner));
    }
    // Five rounds with one target each leave five files; a sixth name would be a temporary left by
    // a loser or a winner.
    EXPECT_EQ(Leftovers(dir).size(), 5u);
}
#endif

// Shown paths use the system's separators; on POSIX a backslash is part of a name and stays.
TEST(ShownPathTest, UsesTheSystemsSeparators) {
    struct Case {
        const char* given;
        const char* windows;
        const char* posix;
    };
    // Each case carries both expected texts and the build picks one. The first mixes separators:
    // Windows turns its forward slashes round and keeps the backslash, while POSIX returns it
    // unchanged.
    for (const Case& c : {Case{"C:/Users/u/Documents/mkconfig/backups\\0001_20260101-120000.trvs",
                               "C:\\Users\\u\\Documents\\mkconfig\\backups\\0001_20260101-120000.trvs",
                               "C:/Users/u/Documents/mkconfig/backups\\0001_20260101-120000.trvs"},
                          Case{"/home/u/Папка МК/mkconfig.ini", "\\home\\u\\Папка МК\\mkconfig.ini",
                               "/home/u/Папка МК/mkconfig.ini"},
                          Case{"a\\b", "a\\b", "a\\b"}, Case{"", "", ""}}) {
#ifdef _WIN32
        EXPECT_EQ(ShownPath(c.given), c.windows) << c.given;
#else
        EXPECT_EQ(ShownPath(c.given), c.posix) << c.given;
#endif
    }
}
