// The vehicle history: entries archived and read back, the label proposal, retention the user
// sets, and an index that survives torn lines, later versions and a program killed mid-archive.
#include "history/History.h"

#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace mk;
namespace fs = std::filesystem;

namespace {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mk-history-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Index() const { return (dir / kHistoryIndexName).string(); }
    std::string Text(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    History Reloaded() const {
        History h(dir.string());
        std::string reason;
        EXPECT_TRUE(h.Load(reason)) << reason;
        return h;
    }
    fs::path dir;
};

// An MK's memory with its firmware variant, initial mileage and overall distance.
std::vector<uint8_t> Mk(uint32_t variant, int64_t pathStart, int64_t sumPath, int memory = 8192) {
    std::vector<uint8_t> image = BuildFactoryImage({memory, variant});
    const BlockSpan b = LocateBlock(image, 1);
    const std::span<uint8_t> rec(image.data() + b.offset, b.length);
    SetInt(rec, *FindField("AllPathStart"), pathStart);
    SetInt(rec, *FindField("AllSumPath"), sumPath);
    return image;
}

HistoryEntry Read(const std::string& label, int64_t time, uint16_t code = 1) {
    HistoryEntry e;
    e.kind = HistoryKind::Read;
    e.label = label;
    e.time = time;
    e.port = "/dev/ttyACM0";
    e.deviceCode = code;
    return e;
}

} // namespace

TEST_F(HistoryTest, EntriesAreKeptWithTheirImagesAndReadBackByAnotherProgram) {
    History h(dir.string());
    const auto before = Mk(3, 10, 5000), after = Mk(3, 10, 5000, 32768);
    const HistoryEntry r = h.Archive(Read("AB 123 \"Ц\"\n", 1798949700), before);
    HistoryEntry b = Read("AB 123 \"Ц\"\n", 1798949700);
    b.kind = HistoryKind::Backup;
    b = h.Archive(b, before);
    HistoryEntry w = Read("AB 123 \"Ц\"\n", 1798949700);
    w.kind = HistoryKind::Write;
    w.before = b.id;
    w.changes = 4;
    w.verify = "ok";
    w = h.Archive(w, after);
    EXPECT_NE(r.id, b.id);
    EXPECT_EQ(r.id, "20270103-041500_0001_read");

    const History again = Reloaded();
    ASSERT_EQ(again.Entries().size(), 3u);
    const HistoryEntry& e = again.Entries()[2];
    EXPECT_EQ(e.kind, HistoryKind::Write);
    EXPECT_EQ(e.label, "AB 123 \"Ц\"\n");
    EXPECT_EQ(e.before, b.id);
    EXPECT_EQ(e.changes, 4);
    EXPECT_EQ(e.verify, "ok");
    EXPECT_EQ(e.variant, 3u);
    EXPECT_EQ(e.memorySize, 32768u);
    EXPECT_EQ(e.allSumPath, 5000);
    EXPECT_EQ(again.Entries()[0].port, "/dev/ttyACM0");
    uint16_t code = 0;
    std::vector<uint8_t> image;
    std::string reason;
    ASSERT_TRUE(again.LoadImage(e, code, image, reason)) << reason;
    EXPECT_EQ(image, after);
    EXPECT_EQ(again.ReadsOf("AB 123 \"Ц\"\n").size(), 2u);
    EXPECT_EQ(again.ReadsOf("AB 123 \"Ц\"\n", false).size(), 1u);
    ASSERT_EQ(again.Vehicles().size(), 1u);
    EXPECT_EQ(again.Vehicles()[0].entries, 3);
}

// The label of a returning MK and none for a new one.
TEST_F(HistoryTest, TheProposalPicksTheReturningVehicleAndNoneForANewOne) {
    History h(dir.string());
    h.Archive(Read("car A", 1000), Mk(3, 100, 5000));
    h.Archive(Read("car B", 2000), Mk(3, 100, 7000));  // same model, variant and start as A
    h.Archive(Read("car C", 3000), Mk(4, 0, 100));
    h.Archive(Read("car C", 4000), Mk(4, 0, 900));     // C's last visit
    h.Archive(Read("", 5000), Mk(5, 0, 100));          // unlabelled: no vehicle
    struct Case {
        const char* what;
        uint16_t code;
        std::vector<uint8_t> image;
        std::optional<std::string> label;
    };
    const std::vector<Case> cases = {
        {"A's distance, grown", 1, Mk(3, 100, 6000), "car A"},
        {"between A and B: only A is below", 1, Mk(3, 100, 6999), "car A"},
        {"past both: B recorded closest below", 1, Mk(3, 100, 9000), "car B"},
        {"A unchanged", 1, Mk(3, 100, 5000), "car A"},
        {"below every record of the model", 1, Mk(3, 100, 4999), std::nullopt},
        {"C against its last visit", 1, Mk(4, 0, 900), "car C"},
        {"C's distance back below its last visit", 1, Mk(4, 0, 500), std::nullopt},
        {"other initial mileage", 1, Mk(3, 101, 9000), std::nullopt},
        {"other firmware variant", 1, Mk(2, 100, 9000), std::nullopt},
        {"other model", 2, Mk(3, 100, 9000), std::nullopt},
        {"like the unlabelled read only", 1, Mk(5, 0, 200), std::nullopt},
        {"no block 1", 1, std::vector<uint8_t>(8128, 0), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(h.ProposeLabel(c.code, c.image), c.label) << c.what;
    EXPECT_EQ(Reloaded().ProposeLabel(1, Mk(3, 100, 9000)), "car B") << "from the index";
}

// Retention the user sets: the newest N of every vehicle, the newest always, a kept write's
// backup with it, nothing unlabelled; removed entries stay removed.
TEST_F(HistoryTest, RetentionKeepsTheNewestOfEveryVehicleAndBackupsOfKeptWrites) {
    History h(dir.string());
    const auto img = Mk(0, 0, 1);
    for (int t = 1; t <= 4; ++t) h.Archive(Read("busy", t), img);
    HistoryEntry b = Read("busy", 5);
    b.kind = HistoryKind::Backup;
    b = h.Archive(b, img);
    HistoryEntry w = Read("busy", 6);
    w.kind = HistoryKind::Write;
    w.before = b.id;
    w = h.Archive(w, img);
    h.Archive(Read("quiet", 1), img);
    for (int t = 1; t <= 3; ++t) h.Archive(Read("", t), img);
    EXPECT_TRUE(h.Prune(0).empty());

    const auto gone = h.Prune(1);
    EXPECT_EQ(gone.size(), 4u);  // busy's four reads
    const History after = Reloaded();
    std::set<std::string> left;
    for (const HistoryEntry& e : after.Entries()) left.insert(e.label + ":" + HistoryKindName(e.kind));
    EXPECT_EQ(left, (std::set<std::string>{":read", "busy:backup", "busy:write", "quiet:read"}));
    EXPECT_EQ(after.Entries().size(), 6u);
    for (const std::string& id : gone)
        EXPECT_FALSE(fs::exists(dir / "images" / (id + ".trvs"))) << id;
}

// A torn last line (a crash mid-append), a line of a later version and unknown members: the
// rest is read, and the next entry starts on a line of its own.
TEST_F(HistoryTest, TornLinesAndLaterVersionsAreSkippedAndTheNextAppendStaysWhole) {
    History h(dir.string());
    const auto img = Mk(0, 0, 1);
    const HistoryEntry first = h.Archive(Read("A", 1), img);
    {
        std::ofstream out(Index(), std::ios::app | std::ios::binary);
        out << "{\"v\":2,\"type\":\"entry\",\"id\":\"future\",\"kind\":\"tuned\",\"file\":\"x\"}\n";
        std::string later = HistoryLine(Read("A", 2));
        later.insert(1, "\"extra\":[1,{\"a\":true}],\"note\":null,");
        later.replace(later.find("\"file\":\"\""), 9, "\"file\":\"images/none.trvs\"");
        later.replace(later.find("\"id\":\"\""), 7, "\"id\":\"later\"");
        out << later;
        out << "{\"v\":1,\"type\":\"entry\",\"id\":\"torn\",\"ki";  // no line end: the crash
    }
    History again(dir.string());
    std::string reason;
    ASSERT_TRUE(again.Load(reason)) << reason;
    EXPECT_EQ(again.SkippedLines(), 1);
    ASSERT_EQ(again.Entries().size(), 2u);
    EXPECT_EQ(again.Entries()[1].id, "later");
    again.Archive(Read("A", 3), img);
    const History last = Reloaded();
    EXPECT_EQ(last.Entries().size(), 3u);
    EXPECT_EQ(last.SkippedLines(), 1);
    ASSERT_NE(last.Find(first.id), nullptr);
}

TEST_F(HistoryTest, AnEntryNamingAFileOutsideTheHistoryIsRefused) {
    HistoryEntry e = Read("A", 1);
    uint16_t code = 0;
    std::vector<uint8_t> image;
    std::string reason;
    for (const char* file : {"../outside.trvs", "/etc/passwd", "images/../../x.trvs"}) {
        e.file = file;
        EXPECT_FALSE(History(dir.string()).LoadImage(e, code, image, reason)) << file;
    }
}

#ifndef _WIN32
// Reading a small history costs memory of its size, not the reader's upper limit (a program
// that read its index into a 2 GB buffer was killed by the system under load).
TEST_F(HistoryTest, ReadingASmallHistoryTakesLittleMemory) {
    History h(dir.string());
    h.Archive(Read("A", 1), Mk(0, 0, 1));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        History again(dir.string());
        std::string reason;
        const bool ok = again.Load(reason) && again.Entries().size() == 1;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        _exit(!ok ? 2 : use.ru_maxrss > 1024 * 1024 ? 1 : 0);  // kB
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: more than 1 GB, 2: not read";
}

// Programs archiving at once, one of them killed at a random moment mid-archive: every entry
// the index names is whole, the rest of the history reads, and archiving goes on.
TEST_F(HistoryTest, AProgramKilledMidArchiveLeavesAWholeHistory) {
    const auto img = Mk(1, 5, 77);
    constexpr int kEach = 8;
    std::vector<pid_t> kids;
    for (int p = 0; p < 3; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            History h(dir.string());
            for (int i = 0; i < kEach; ++i) {
                try {
                    h.Archive(Read("car " + std::to_string(p), 1798949700), img);
                } catch (...) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        ASSERT_GT(pid, 0);  // never kill(-1)
        kids.push_back(pid);
    }
    std::mt19937 gen(std::random_device{}());
    usleep(static_cast<useconds_t>(gen() % 200000));
    kill(kids[0], SIGKILL);
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (pid != kids[0]) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    History h = Reloaded();
    EXPECT_EQ(h.SkippedLines(), 0);  // the line goes in one write: no torn line
    int full = 0;
    for (const HistoryEntry& e : h.Entries()) {
        uint16_t code = 0;
        std::vector<uint8_t> image;
        std::string reason;
        ASSERT_TRUE(h.LoadImage(e, code, image, reason)) << reason;
        EXPECT_EQ(image, img);
        if (e.label != "car 0") ++full;
    }
    EXPECT_EQ(full, 2 * kEach);
    std::set<std::string> ids;
    for (const HistoryEntry& e : h.Entries()) ids.insert(e.id);
    EXPECT_EQ(ids.size(), h.Entries().size());
    h.Archive(Read("after", 1798949800), img);
    EXPECT_EQ(Reloaded().Entries().size(), h.Entries().size());
}
#endif
