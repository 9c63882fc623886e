// Answers that do not answer the request in progress (twice, late and out of order, the rest
// of a split frame, bytes behind every frame) and an MK that does not keep what it was sent:
// a read gives the MK's memory or fails; a write leaves the MK as intended or names what
// differs, and its backup is the memory as it was.
#include "tests/support/FakeMk.h"
#include "tests/support/LineMk.h"

#include "exchange/Sequences.h"
#include "link/Requests.h"
#include "model/FactoryImage.h"
#include "model/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace mk::test {
namespace {

constexpr int kPages = 254;  // page requests of a whole 8 KB read

struct LineRig {
    FakeClock clock{1000};
    FakeNames names{{{1, "/dev/line"}}};
    LineMk mk;
    TZQ_RS link;
    RecordingUi ui;
    TMK model;
    std::filesystem::path backups;

    explicit LineRig(const std::vector<uint8_t>& image)
        : mk(clock, 0xFC, 1, MemoryOfImage(image)), link(mk, names, clock) {
        mk.replyDelayMs = 5;  // a page request and its answer take about that on the line
        backups = std::filesystem::temp_directory_path() /
                  ("mk-matched-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(backups);
    }
    ~LineRig() { std::filesystem::remove_all(backups); }
};

// A factory memory whose page data make the rest of a frame split after 10 bytes, followed by
// the head of the same answer, a frame that passes every check: byte 5 of each page's data
// equals the length of a page reply (past the directory's pages). No two pages are alike, so a
// page taken for its neighbour shows.
std::vector<uint8_t> DeviceImage() {
    FactoryOptions o;
    o.firmwareVariant = 1;
    std::vector<uint8_t> memory = MemoryOfImage(BuildFactoryImage(o));
    for (size_t page = 4; page < memory.size() / 32; ++page) {
        memory[page * 32 + 5] = 38;
        memory[page * 32 + 6] |= 1;  // the rotated frame's header is not all zero
        memory[page * 32 + 30] = uint8_t(page);
    }
    return ImageOfMemory(memory);
}

// The file: every byte of every model block differs from the MK's.
std::vector<uint8_t> FileImage(const std::vector<uint8_t>& device) {
    TMK m;
    m.Image = device;
    m.LoadBlocksAfterRead();
    m.LoadBlock(14);
    for (int k : kModelBlocks) {
        for (auto& b : m.Records[k]) b = static_cast<uint8_t>(b ^ 0x5A);
        m.StoreBlock(k);
    }
    return m.Image;
}

std::vector<uint8_t> BackupImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint16_t code = 0;
    std::vector<uint8_t> image;
    std::string reason;
    EXPECT_TRUE(DecodeSettingsFile(bytes, code, image, reason)) << path << ": " << reason;
    return image;
}

// The first image offset at which the two differ (-1: none; the shorter one's size when one
// is a beginning of the other).
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return m.first == a.end() && m.second == b.end() ? -1 : long(m.first - a.begin());
}

// The line faults, each to be struck at the first, a middle and the last page of a read.
std::vector<LineFault> LineFaults(int nth) {
    return {
        {LineFault::Twice, 5, nth, 3, 0},      // the second answer comes while the next waits
        {LineFault::Twice, 5, nth, 0, 0},      // right behind the first
        {LineFault::Late, 5, nth, 400, 0},     // after the retry was answered
        {LineFault::Split, 5, nth, 305, 10},   // the rest comes while the retry waits for its answer
        {LineFault::Split, 5, nth, 900, 10},   // the rest comes much later
        {LineFault::Trailing, 5, nth, 0, 1},   // a stray byte behind every frame from then on
    };
}

std::string Describe(const LineFault& f) {
    return std::string(KindName(f.kind)) + " at request " + std::to_string(f.nth) + " of command " +
           std::to_string(f.command) + " (" + std::to_string(f.ms) + " ms, " + std::to_string(f.bytes) + " bytes)";
}

TEST(MatchedAnswers, AReadGivesTheMksMemoryOrFails) {
    const std::vector<uint8_t> device = DeviceImage();
    for (int nth : {1, kPages / 2, kPages})
        for (const LineFault& fault : LineFaults(nth)) {
            SCOPED_TRACE(Describe(fault));
            LineRig rig(device);
            rig.mk.faults = {fault};
            const SequenceOutcome out = ReadSettings(rig.link, rig.model, rig.ui, nullptr);
            if (out.result == SequenceResult::Done) {
                EXPECT_EQ(FirstDifference(rig.model.Image, device), -1);
            } else {
                EXPECT_EQ(out.result, SequenceResult::Failed);
                EXPECT_TRUE(rig.model.Image.empty());
            }
        }
}

// A repeated answer that the look before the next request catches by its first bytes only is
// still a whole answer nobody asked for: a pass that confirms pages is not taken as in step
// when such an answer was drained during it.
TEST(MatchedAnswers, AnAnswerSeenByItsHeadBeforeARequestIsADisplacement) {
    for (int head : {1, 2, 5}) {
        SCOPED_TRACE(head);
        LineRig rig(DeviceImage());
        rig.mk.faults = {{LineFault::Twice, 5, 1, 0, head}};
        rig.link.PortNumber = 1;
        rig.link.OpenPort();
        uint8_t page[kPageSize];
        const uint32_t before = rig.link.Displacements();
        ReadPage(rig.link, 0xFC, 4, page);
        ReadPage(rig.link, 0xFC, 5, page);
        EXPECT_EQ(rig.link.Displacements(), before + 1);
        EXPECT_TRUE(std::equal(page, page + kPageSize, rig.mk.memory.begin() + 5 * 32));
    }
}

// A line that falls two answers behind during a pass that confirms pages and comes back in
// step unseen. Two repeated answers are taken for the next requests' (nothing waits before
// them), so a page's two reads agree on its neighbour's data; then the answers still on their
// way are dropped by the quiet wait after a damaged answer, or take the places of two requests
// the MK never got. Or the two repeats come late, behind the answer that followed, and the
// answer known to be the MK's after the page is the one whose retry drops the queue. The read
// must still give the MK's memory.
TEST(MatchedAnswers, APassThatConfirmsPagesCatchesALineOutOfStepAndBackAgain) {
    const std::vector<uint8_t> device = DeviceImage();
    // Request 100 fails: pages 1..100 are confirmed by requests 102..301, two reads each while
    // the line stays in step.
    const LineFault starts = {LineFault::Damaged, 5, 100, 0, 0};
    const LineFault twice150 = {LineFault::Twice, 5, 150, 3, 0}, twice152 = {LineFault::Twice, 5, 152, 3, 0};
    const std::vector<std::pair<const char*, std::vector<LineFault>>> cases = {
        {"then a damaged answer", {starts, twice150, twice152, {LineFault::Damaged, 5, 155, 0, 0}}},
        {"then two lost requests",
         {starts, twice150, twice152, {LineFault::Lost, 5, 155, 0, 0}, {LineFault::Lost, 5, 157, 0, 0}}},
        {"then a damaged answer much later", {starts, twice150, twice152, {LineFault::Damaged, 5, 200, 0, 0}}},
        // A page's two answers repeated 13 and 9 ms late, after the next answer: both are taken
        // by the next page's reads; the answer to that page's first read comes damaged.
        {"late repeats, then a damaged answer",
         {starts, {LineFault::Twice, 5, 150, 13, 0}, {LineFault::Twice, 5, 151, 9, 0}, {LineFault::Damaged, 5, 152, 0, 0}}},
    };
    for (const auto& [name, faults] : cases) {
        SCOPED_TRACE(name);
        LineRig rig(device);
        rig.mk.faults = faults;
        const SequenceOutcome out = ReadSettings(rig.link, rig.model, rig.ui, nullptr);
        ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
        EXPECT_EQ(FirstDifference(rig.model.Image, device), -1);
    }
}

// The MK's memory with every page from the fourth on alike, as blank memory is.
std::vector<uint8_t> BlankImage() {
    std::vector<uint8_t> memory = MemoryOfImage(DeviceImage());
    std::fill(memory.begin() + 4 * 32, memory.end(), uint8_t(0xFF));
    return ImageOfMemory(memory);
}

// Outside any pass that confirms pages: one repeated answer taken for the next request's puts
// the line one answer behind (each page takes its neighbour's data, nothing waits before any
// request), and a request the MK never got a few requests later lets the queued answer take its
// place, in step again. A repeat may also come late, behind the next answer. The read must give
// the MK's memory; pages that are alike on a clean line are read once each.
TEST(MatchedAnswers, ARepeatedAnswerTakenForTheNextRequestsIsNotTrustedOnItsOwn) {
    const std::vector<uint8_t> varied = DeviceImage(), blank = BlankImage();
    const LineFault twice50 = {LineFault::Twice, 5, 50, 3, 0};
    auto lost = [](int nth) { return LineFault{LineFault::Lost, 5, nth, 0, 0}; };
    struct Case {
        const char* name;
        const std::vector<uint8_t>& image;
        std::vector<LineFault> faults;
    };
    const std::vector<Case> cases = {
        {"a request lost two later", varied, {twice50, lost(52)}},
        {"a request lost ten later", varied, {twice50, lost(60)}},
        {"a repeat at the first page, a request lost three later", varied, {{LineFault::Twice, 5, 1, 3, 0}, lost(4)}},
        {"a repeat two pages before the last", varied, {{LineFault::Twice, 5, kPages - 2, 3, 0}, lost(kPages)}},
        {"a repeat behind the next answer", varied, {{LineFault::Twice, 5, 50, 9, 0}, lost(54)}},
        {"a repeat behind the next two answers", varied, {{LineFault::Twice, 5, 50, 16, 0}, lost(56)}},
        {"blank pages, a request lost two later", blank, {twice50, lost(52)}},
        {"blank pages, clean line", blank, {}},
        {"clean line", varied, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineRig rig(c.image);
        rig.mk.faults = c.faults;
        const SequenceOutcome out = ReadSettings(rig.link, rig.model, rig.ui, nullptr);
        ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
        EXPECT_EQ(FirstDifference(rig.model.Image, c.image), -1);
        if (c.faults.empty()) {
            EXPECT_EQ(rig.mk.counts[5], kPages);  // no page read twice
        }
    }
}

// The MK after the write, the backup, and what the write said, for a fault in the fresh read,
// in the pages read a second time, in the read-back, or in what the MK keeps.
TEST(MatchedAnswers, AWriteLeavesTheMkAsIntendedOrNamesWhatDiffers) {
    const std::vector<uint8_t> device = DeviceImage();
    const std::vector<uint8_t> file = FileImage(device);
    // Where the second reads and the read-back fall: the pages read a second time are those
    // of block 12 (every model block is in the file); the read-back follows them.
    int secondReads = 0, readBack = 0;
    {
        TMK m;
        m.Image = device;
        const BlockSpan s = m.Block(12);
        const Geometry g = GeometryForAddress(0xFC);
        secondReads = g.MemoryAddress(int(s.offset + s.length - 1)) / 32 - g.MemoryAddress(int(s.offset)) / 32 + 1;
        LineRig rig(device);
        rig.model.DeviceCode = 1;
        rig.model.Image = file;
        rig.model.LoadBlocksAfterRead();
        WriteOptions o;
        o.backupFolder = rig.backups.string();
        ASSERT_EQ(WriteSettings(rig.link, rig.model, rig.ui, nullptr, o).result, SequenceResult::Done);
        ASSERT_EQ(ImageOfMemory(rig.mk.memory), rig.model.Image);
        readBack = rig.mk.counts[5] - kPages - secondReads;
    }
    ASSERT_GT(secondReads, 0);
    ASSERT_GT(readBack, 2);

    std::vector<std::pair<std::string, std::vector<LineFault>>> cases;
    const std::vector<std::pair<const char*, std::vector<int>>> phases = {
        {"fresh read", {1, kPages / 2, kPages}},
        {"second read", {kPages + 1, kPages + secondReads}},
        {"read-back", {kPages + secondReads + 1, kPages + secondReads + readBack / 2, kPages + secondReads + readBack}},
    };
    for (const auto& [phase, positions] : phases)
        for (int nth : positions)
            for (const LineFault& f : LineFaults(nth)) cases.push_back({phase, {f}});
    for (int nth : {1, 8, 14}) cases.push_back({"block", {{LineFault::NotKept, 7, nth, 0, 0}}});
    // A repeated answer taken for the next request's, then a request the MK never got: in a
    // block (a chunk's acknowledgement, a chunk lost), between blocks (an end's, the next start
    // lost), in the read-back (a page's, a page request lost).
    cases.push_back({"write", {{LineFault::Twice, 4, 20, 3, 0}, {LineFault::Lost, 4, 22, 0, 0}}});
    cases.push_back({"write", {{LineFault::Twice, 7, 5, 3, 0}, {LineFault::Lost, 12, 6, 0, 0}}});
    cases.push_back({"read-back", {{LineFault::Twice, 5, kPages + secondReads + 5, 3, 0},
                                   {LineFault::Lost, 5, kPages + secondReads + 7, 0, 0}}});

    for (const auto& [phase, faults] : cases) {
        SCOPED_TRACE(std::string(phase) + ": " + Describe(faults[0]));
        LineRig rig(device);
        rig.mk.faults = faults;
        rig.model.DeviceCode = 1;
        rig.model.Image = file;
        rig.model.LoadBlocksAfterRead();
        WriteOptions o;
        o.backupFolder = rig.backups.string();
        const SequenceOutcome out = WriteSettings(rig.link, rig.model, rig.ui, nullptr, o);
        if (!out.backupPath.empty()) {
            EXPECT_EQ(BackupImage(out.backupPath), device);
        }
        const bool notKept = faults[0].kind == LineFault::NotKept;
        if (out.result == SequenceResult::Done) {
            EXPECT_FALSE(notKept) << out.message;
            EXPECT_EQ(ImageOfMemory(rig.mk.memory), rig.model.Image);
            // Every block of the file is in the MK; block 12 is the MK's own.
            for (int k : kModelBlocks) {
                TMK mkNow, fileModel;
                mkNow.Image = ImageOfMemory(rig.mk.memory);
                fileModel.Image = file;
                const BlockSpan a = mkNow.Block(k), b = fileModel.Block(k);
                EXPECT_TRUE(std::equal(mkNow.Image.begin() + long(a.offset), mkNow.Image.begin() + long(a.offset + a.length),
                                       file.begin() + long(b.offset)))
                    << "block " << k;
            }
            TMK before, after;
            before.Image = device;
            after.Image = ImageOfMemory(rig.mk.memory);
            const BlockSpan a = after.Block(12), b = before.Block(12);
            EXPECT_TRUE(std::equal(after.Image.begin() + long(a.offset), after.Image.begin() + long(a.offset + a.length),
                                   device.begin() + long(b.offset)))
                << "block 12";
        } else {
            EXPECT_EQ(out.result, SequenceResult::Failed) << out.message;
            if (notKept) {
                EXPECT_EQ(out.cause, FailureCause::Verify) << out.message;
            }
        }
    }
}

// Breaks off once the MK has gone silent, as a second Ctrl-C would.
struct BreakingUi : RecordingUi {
    std::function<bool()> now;
    bool BrokenOff() override { return now(); }
};

// A write that stops inside a block: an MK that stores chunks as they come is left with that
// block half new, and the message says the block may hold either or a mix; a break-off while
// the link waits for a dead MK ends within the exchange in progress.
TEST(BrokenOffWrite, TheBlockInProgressMayHoldAnythingAndABreakOffEndsWithinOneExchange) {
    const std::vector<uint8_t> device = DeviceImage();
    const std::vector<uint8_t> file = FileImage(device);
    const bool english = EnglishVersion;
    EnglishVersion = true;
    for (bool breakOff : {false, true}) {
        SCOPED_TRACE(breakOff ? "broken off" : "link failure");
        LineRig rig(device);
        rig.mk.storeChunksAsTheyCome = true;
        rig.mk.faults = {{LineFault::Dead, 4, 6, 0, 0}};  // inside block 1, after its 5th chunk
        rig.model.DeviceCode = 1;
        rig.model.Image = file;
        rig.model.LoadBlocksAfterRead();
        BreakingUi ui;
        int64_t silentSince = -1;
        ui.now = [&] {
            if (silentSince < 0 && rig.mk.counts[4] >= 6) silentSince = rig.clock.now;
            return breakOff && silentSince >= 0;
        };
        WriteOptions o;
        o.backupFolder = rig.backups.string();
        o.howBack = [](const std::string& backup) { return "back: " + backup; };
        const SequenceOutcome out = WriteSettings(rig.link, rig.model, ui, nullptr, o);
        EXPECT_EQ(out.result, breakOff ? SequenceResult::Cancelled : SequenceResult::Failed) << out.message;
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find("Block 1 may hold the new settings, the old ones or a mix of both."), std::string::npos)
            << ui.errors[0];
        EXPECT_NE(ui.errors[0].find("back: " + out.backupPath), std::string::npos) << ui.errors[0];
        // Half new indeed: the chunks before the silence are in the MK's memory.
        TMK after;
        after.Image = ImageOfMemory(rig.mk.memory);
        const BlockSpan s = after.Block(1);
        EXPECT_TRUE(std::equal(after.Image.begin() + long(s.offset), after.Image.begin() + long(s.offset) + 32,
                               file.begin() + long(s.offset)));
        EXPECT_TRUE(std::equal(after.Image.begin() + long(s.offset + s.length) - 4,
                               after.Image.begin() + long(s.offset + s.length), device.begin() + long(s.offset + s.length) - 4));
        // One reply window of the write and the pause: no second and third attempt.
        if (breakOff) {
            EXPECT_LE(rig.clock.now - silentSince, 2000 + 3 + 50 + 5) << rig.clock.now - silentSince;
        }
    }
    EnglishVersion = english;
}

} // namespace
} // namespace mk::test
