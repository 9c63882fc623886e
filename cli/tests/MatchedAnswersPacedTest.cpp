// Answers that do not answer the request in progress, on a paced line through the Qt serial
// adapter: at the first, a middle and the last page of a read, of a write's fresh read and of
// its read-back. A read gives the MK's memory or fails; a write leaves the MK as the file says
// or fails naming why, and its backup is the MK's memory before it.
#include "tests/support/Isolation.h"
#include "link/ZQ_RS232.h"
#include "model/MK.h"

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct PacedCase {
    const char* name;
    const char* fault;  // without the position; "" where the case gives its own faults
    const char* phase;  // where it strikes: "read", "fresh", "back", "all" (every request), "blocks"
    bool write;         // false: mkctl read
};

void PrintTo(const PacedCase& c, std::ostream* os) { *os << c.name; }

// Bytes behind every reply are said once and then settled before each request, however soon
// the program answers a reply and however late behind it they come: not every exchange fails once. Allows the failures before
// settling begins and a late byte or two on a loaded machine.
void ExpectSettled(const Outcome& r, const std::string& log) {
    EXPECT_TRUE(Has(r.err, mk::kNoticeStrayBytes)) << r.err;
    size_t failures = 0;
    for (size_t at = log.find(" !! "); at != std::string::npos; at = log.find(" !! ", at + 1)) ++failures;
    EXPECT_LE(failures, size_t(2 * mk::TZQ_RS::kTroubleBeforeSettling)) << log.substr(0, 20000);
}

class MatchedAnswersPaced : public WriteFaults, public ::testing::WithParamInterface<PacedCase> {
protected:
    // The pages of the MK's memory that hold the data of its directory's entries.
    std::set<int> EntryPages(int entryFrom, int entryTo) const {
        const mk::Directory d = mk::ReadDirectoryOf(device);
        std::set<int> pages;
        for (int r = entryFrom; r <= entryTo && r <= int(d.BlockCount); ++r)
            for (int a = d.BlockAddress[r]; a < d.BlockAddress[r] + d.BlockLength[r] - 4; ++a) pages.insert(a / 32);
        return pages;
    }
    // The fault at the first, a middle and the last page request of the phase.
    std::vector<std::string> Faults(const PacedCase& c) const {
        const std::string f = c.fault;
        if (std::string(c.phase) == "all") return {f};
        if (std::string(c.phase) == "blocks") return {f + ":7@1", f + ":7@8", f + ":7@14"};
        int first = 1, count = 254;
        if (std::string(c.phase) == "back") {
            // After the fresh read and the second read of block 12's pages.
            first = 254 + int(EntryPages(12, 12).size()) + 1;
            count = int(EntryPages(1, 14).size());
        }
        return {f + ":5@" + std::to_string(first), f + ":5@" + std::to_string(first + count / 2),
                f + ":5@" + std::to_string(first + count - 1)};
    }
};

TEST_P(MatchedAnswersPaced, TheResultIsTheMksOrTheRunFails) {
    const PacedCase& c = GetParam();
    std::vector<std::string> args = {"--pace", "--image", deviceFile, "--save", P("saved.trvs"), "--quiet"};
    for (const std::string& f : Faults(c)) args.insert(args.end(), {"--fault", f});
    Sim sim(dir, args);
    // Bytes behind every frame are settled, not failed on.
    const bool mustSucceed =
        std::string(c.fault).rfind("trailing", 0) == 0 || std::string(c.fault).rfind("behind", 0) == 0;
    if (!c.write) {
        const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("out.trvs"), "--wait", "5", "--log", P("log.txt")});
        sim.Stop();
        if (mustSucceed) ExpectSettled(r, Slurp(P("log.txt")));
        if (mustSucceed) EXPECT_EQ(r.code, kOk) << r.err;
        if (r.code == kOk) {
            const auto got = Load(P("out.trvs")).image;
            size_t first = 0;
            while (first < got.size() && got[first] == device[first]) ++first;
            EXPECT_EQ(first, got.size()) << Slurp(P("log.txt")).substr(0, 300000);
        } else {
            EXPECT_EQ(r.code, kLinkFailure) << r.err;
            EXPECT_FALSE(fs::exists(P("out.trvs")));
        }
        return;
    }
    const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups"), "--wait", "5", "--log", P("log.txt")});
    sim.Stop();
    const std::vector<uint8_t> after = Load(P("saved.trvs")).image;
    if (fs::exists(P("backups"))) {
        for (const auto& e : fs::directory_iterator(P("backups"))) {
            const auto b = Load(e.path().string()).image;
            size_t first = 0;
            while (first < b.size() && b[first] == device[first]) ++first;
            EXPECT_EQ(first, b.size()) << Slurp(P("log.txt")).substr(0, 200000);
        }
    }
    if (std::string(c.phase) == "blocks") {
        EXPECT_EQ(r.code, kLinkFailure) << r.err;
        EXPECT_TRUE(Has(r.err, "Check after writing")) << r.err;
        return;
    }
    if (mustSucceed) ExpectSettled(r, Slurp(P("log.txt")));
    if (mustSucceed) EXPECT_EQ(r.code, kOk) << r.err;
    if (r.code == kOk) {
        EXPECT_EQ(after, wanted);
    } else {
        EXPECT_EQ(r.code, kLinkFailure) << r.err;
    }
}

using FaultCases = std::vector<std::pair<const char*, std::vector<std::string>>>;

// Reads on a paced line with faults that put it out of step and back unseen; a read that
// succeeds must hold what the MK holds.
class OutOfStepPaced : public WriteFaults {
protected:
    // No two pages alike, so a page taken for its neighbour shows.
    std::string VariedImage() {
        std::vector<uint8_t> memory = mk::MemoryOfImage(device);
        for (size_t page = 4; page < memory.size() / 32; ++page) memory[page * 32 + 30] = uint8_t(page);
        const std::string varied = P("varied.trvs");
        Save(varied, 1, mk::ImageOfMemory(memory));
        return varied;
    }
    void ExpectReadsAsTheMk(const FaultCases& cases) {
        const std::string varied = VariedImage();
        for (const auto& [name, faults] : cases) {
            SCOPED_TRACE(name);
            std::vector<std::string> args = {"--pace", "--image", varied, "--save", P("saved.trvs"), "--quiet"};
            for (const std::string& f : faults) args.insert(args.end(), {"--fault", f});
            Sim sim(dir, args);
            const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("out.trvs"), "--wait", "5", "--log", P("log.txt")});
            sim.Stop();
            ASSERT_EQ(r.code, kOk) << r.err;
            const auto got = Load(P("out.trvs")).image, mks = Load(P("saved.trvs")).image;
            ASSERT_EQ(got.size(), mks.size());
            size_t first = 0;
            while (first < got.size() && got[first] == mks[first]) ++first;
            EXPECT_EQ(first, got.size()) << Slurp(P("log.txt")).substr(0, 100000);
            fs::remove(P("out.trvs"));
        }
    }
};

// A pass that confirms pages, the line two answers behind during it (two repeats taken for the
// next requests' answers), then back in step unseen: the queued answers dropped by the quiet
// wait after a damaged answer, or taken in the places of two requests the MK never got. On the
// paced line the look before a request sees the head of a queued answer or not, as the
// program's timing falls.
class ConfirmingPassPaced : public OutOfStepPaced {};

TEST_F(ConfirmingPassPaced, CatchesALineOutOfStepAndBackAgain) {
    ExpectReadsAsTheMk({
        {"then a damaged answer", {"checksum:5@100", "twice:3:5@150", "twice:3:5@152", "checksum:5@155"}},
        {"then two lost requests", {"checksum:5@100", "twice:3:5@150", "twice:3:5@152", "silent:5@155", "silent:5@157"}},
    });
}

// Outside any pass that confirms pages: a repeated answer taken for the next request's puts the
// line one answer behind, and a request the MK never got a few requests later brings it back in
// step; nothing out of place shows on the line. A write with a repeated acknowledgement and a
// write request the MK never got leaves the MK as the file says or fails.
class RepeatedAnswerPaced : public OutOfStepPaced {};

TEST_F(RepeatedAnswerPaced, AReadTakesNoRepeatedAnswerForAPage) {
    ExpectReadsAsTheMk({
        {"a request lost two later", {"twice:3:5@50", "silent:5@52"}},
        {"a request lost three later", {"twice:3:5@50", "silent:5@53"}},
        {"a request lost ten later", {"twice:3:5@50", "silent:5@60"}},
    });
}

TEST_F(RepeatedAnswerPaced, AWriteLeavesTheMkAsTheFileSaysOrFails) {
    const FaultCases cases = {
        {"a chunk's acknowledgement twice, a chunk lost two later", {"twice:3:4@20", "silent:4@22"}},
        {"a block's end acknowledged twice, the next block's start lost", {"twice:3:7@5", "silent:12@6"}},
        {"in the read-back, a page answer twice, a request lost two later", {"twice:3:5@300", "silent:5@302"}},
    };
    for (const auto& [name, faults] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"--pace", "--image", deviceFile, "--save", P("saved.trvs"), "--quiet"};
        for (const std::string& f : faults) args.insert(args.end(), {"--fault", f});
        Sim sim(dir, args);
        const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups"), "--wait", "5", "--log", P("log.txt")});
        sim.Stop();
        if (r.code == kOk) {
            EXPECT_EQ(Load(P("saved.trvs")).image, wanted) << r.out;
        } else {
            EXPECT_EQ(r.code, kLinkFailure) << r.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MatchedAnswersPaced,
    ::testing::Values(PacedCase{"ReadTwice", "twice:3", "read", false}, PacedCase{"ReadLate", "late:400", "read", false},
                      PacedCase{"ReadSplit", "split:10:305", "read", false},
                      PacedCase{"ReadLongSplit", "split:10:900", "read", false},
                      PacedCase{"ReadTrailing", "trailing:1", "all", false},
                      PacedCase{"ReadBehind", "behind:1:5", "all", false},
                      PacedCase{"FreshTwice", "twice:3", "fresh", true}, PacedCase{"FreshLate", "late:400", "fresh", true},
                      PacedCase{"FreshSplit", "split:10:305", "fresh", true},
                      PacedCase{"BackTwice", "twice:3", "back", true}, PacedCase{"BackLate", "late:400", "back", true},
                      PacedCase{"BackSplit", "split:10:305", "back", true},
                      PacedCase{"WriteTrailing", "trailing:1", "all", true},
                      PacedCase{"WriteBehind", "behind:2:6", "all", true},
                      PacedCase{"BlockNotKept", "nokeep", "blocks", true}),
    [](const ::testing::TestParamInfo<PacedCase>& param) { return std::string(param.param.name); });

} // namespace
