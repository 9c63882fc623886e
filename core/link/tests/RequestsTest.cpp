// The five requests and the block write, as frames on the line.
#include "tests/support/Rig.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

using namespace mk;
using namespace mk::test;

namespace {

// Answers every request with an empty good reply.
void AnswerAll(Rig& rig, int count) {
    for (int i = 0; i < count; ++i) rig.port.replies.push_back(ScriptedReply::Of(ReplyFrame({})));
}

// Command and 16-bit arguments of a request frame, and its data bytes after them.
struct Sent {
    uint8_t address, command;
    std::vector<uint16_t> words;
    std::vector<uint8_t> data;
};

// Splits a frame at fixed places: address at 1, command at 4, arguments from 5 on, lowest byte
// first, so 20 01 gives 0x0120. What follows the given number of words is data, and the checksum
// at the end is left out. The frame must be long enough for that many words, as nothing is checked
// here.
Sent Decode(const std::vector<uint8_t>& f, int words) {
    Sent s{f[1], f[4], {}, {}};
    size_t p = 5;
    for (int i = 0; i < words; ++i, p += 2) s.words.push_back(static_cast<uint16_t>(f[p] | (f[p + 1] << 8)));
    s.data.assign(f.begin() + static_cast<long>(p), f.end() - 1);
    return s;
}

TEST(Requests, IdentifyTakesTheCodeFromBytesSixAndSeven) {
    Rig rig;
    auto& link = rig.Open();
    const auto reply = ReplyFrame({0x99, 0x34, 0x12});
    // Five bytes stand before the data and one checksum after it, so three data bytes make nine.
    // The data starts at index 5, which puts the code's bytes 34 12 at 6 and 7, and 0x99 must be
    // skipped.
    ASSERT_EQ(reply.size(), 9u);
    rig.port.replies.push_back(ScriptedReply::Of(reply));
    EXPECT_EQ(Identify(link, 0xFE), 0x1234);
    EXPECT_EQ(rig.port.writes[0], (std::vector<uint8_t>{0x06, 0xFE, 0x01, 0x00, 0x01, 0xFA}));
}

TEST(Requests, ReadPageReturnsThirtyTwoBytes) {
    Rig rig;
    auto& link = rig.Open();
    std::vector<uint8_t> page(32);
    std::iota(page.begin(), page.end(), uint8_t{0x40});
    rig.port.replies.push_back(ScriptedReply::Of(ReplyFrame(page)));
    uint8_t out[32] = {};
    ReadPage(link, 0xFC, 1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 32), page);
    EXPECT_EQ(rig.port.writes[0], (std::vector<uint8_t>{0x08, 0xFC, 0x01, 0x00, 0x05, 0x01, 0x00, 0xF5}));
}

// A busy MK sends no data: its reply is reported as busy, not as too short.
TEST(Requests, BusyPageReadFailsThreeTimesWithTheBusyText) {
    // The busy status must win whatever the data: with 32 bytes the reply would otherwise pass as
    // a page, with none it would be taken for a short one.
    for (size_t dataBytes : {size_t{32}, size_t{0}}) {
        Rig rig;
        auto& link = rig.Open();
        for (int i = 0; i < 3; ++i)
            rig.port.replies.push_back(ScriptedReply::Of(ReplyFrame(std::vector<uint8_t>(dataBytes), 0xFF)));
        uint8_t out[32];
        try {
            ReadPage(link, 0xFC, 3, out);
            FAIL() << "no error";
        } catch (const MkError& e) {
            EXPECT_STREQ(e.what(), kErrDeviceBusy) << dataBytes;
        }
        EXPECT_EQ(rig.port.writes.size(), 3u);
    }
}

// A reply with less data than the request's reply carries is a bad reply: tried three times
// like a wrong checksum, with its message; more data than the tool takes is accepted.
TEST(Requests, RepliesShorterThanTheirDataAreRefused) {
    struct Case {
        uint8_t command;
        size_t dataBytes;  // in every reply
        bool accepted;
    };
    // Three data bytes are the least for the code, as it lies in the second and third; a page
    // needs 32. Each limit is tried from both sides.
    const std::vector<Case> cases = {
        {kCmdIdentify, 0, false}, {kCmdIdentify, 2, false}, {kCmdIdentify, 3, true},
        {kCmdIdentify, 4, true},  {kCmdReadPage, 0, false}, {kCmdReadPage, 31, false},
        {kCmdReadPage, 32, true}, {kCmdReadPage, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << ", " << c.dataBytes << " data bytes");
        Rig rig;
        auto& link = rig.Open();
        std::vector<uint8_t> data(c.dataBytes);
        std::iota(data.begin(), data.end(), uint8_t{1});
        // Three replies are queued even where the first is good, so that the single write counted
        // below shows no further attempt was made.
        for (int i = 0; i < 3; ++i) rig.port.replies.push_back(ScriptedReply::Of(ReplyFrame(data)));
        std::optional<std::string> error;
        uint8_t page[32] = {};
        uint16_t code = 0;
        try {
            if (c.command == kCmdIdentify)
                code = Identify(link, 0xFC);
            else
                ReadPage(link, 0xFC, 1, page);
        } catch (const MkError& e) {
            error = e.what();
        }
        if (c.accepted) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(rig.port.writes.size(), 1u);
            // The data counts up from 1, so its second and third bytes are 2 and 3, and lowest
            // byte first they give 0x0302.
            if (c.command == kCmdIdentify) EXPECT_EQ(code, 0x0302);
            else EXPECT_EQ(std::vector<uint8_t>(page, page + 32), std::vector<uint8_t>(data.begin(), data.begin() + 32));
        } else {
            EXPECT_EQ(error, std::string(kErrChecksum));
            EXPECT_EQ(rig.port.writes.size(), 3u);
        }
    }
}

TEST(Requests, AShortReplyIsRetriedAndTheGoodOneTaken) {
    Rig rig;
    auto& link = rig.Open();
    std::vector<uint8_t> page(32);
    std::iota(page.begin(), page.end(), uint8_t{0x40});
    // The first reply is a sound frame with only 20 of the 32 bytes. Its length alone must cause
    // the second attempt.
    rig.port.replies = {ScriptedReply::Of(ReplyFrame(std::vector<uint8_t>(page.begin(), page.begin() + 20))),
                        ScriptedReply::Of(ReplyFrame(page))};
    uint8_t out[32] = {};
    ReadPage(link, 0xFC, 1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 32), page);
    EXPECT_EQ(rig.port.writes.size(), 2u);
}

TEST(Requests, BlockWriteSplitsIntoChunksOf32) {
    struct Case {
        uint16_t length;
        std::vector<std::pair<uint16_t, uint16_t>> chunks;  // index, count
    };
    // The first number of a chunk counts chunks, not bytes: 70 bytes go out as 32, 32 and 6 with
    // indexes 0, 1 and 2. A length of 0 sends no chunk at all, only the begin and end requests.
    const std::vector<Case> cases = {
        {70, {{0, 32}, {1, 32}, {2, 6}}},
        {64, {{0, 32}, {1, 32}}},
        {0, {}},
        {5, {{0, 5}}},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto& link = rig.Open();
        std::vector<uint8_t> block(c.length);
        std::iota(block.begin(), block.end(), uint8_t{1});
        // Two more replies than chunks, for the begin and the end request.
        AnswerAll(rig, static_cast<int>(c.chunks.size()) + 2);
        WriteBlock(link, 0xFD, 0x0120, block.data(), c.length);

        const auto& w = rig.port.writes;
        // Has to stop the test on a mismatch, since the loop below indexes the writes by chunk.
        ASSERT_EQ(w.size(), c.chunks.size() + 2) << c.length;
        const Sent begin = Decode(w.front(), 2);
        EXPECT_EQ(begin.address, 0xFD);
        EXPECT_EQ(begin.command, kCmdBeginBlockWrite);
        EXPECT_EQ(begin.words, (std::vector<uint16_t>{0x0120, c.length}));
        std::vector<uint8_t> carried;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const Sent s = Decode(w[i + 1], 2);
            EXPECT_EQ(s.command, kCmdWriteChunk);
            EXPECT_EQ(s.words, (std::vector<uint16_t>{c.chunks[i].first, c.chunks[i].second})) << c.length;
            // Ten bytes surround the data: five up to the command, four for index and count, and
            // the checksum. The last chunk of the 70-byte block is therefore 16 bytes long.
            EXPECT_EQ(w[i + 1].size(), 10u + c.chunks[i].second);
            carried.insert(carried.end(), s.data.begin(), s.data.end());
        }
        // Joined in the order sent, the chunks must give the block back, with nothing lost or
        // repeated at the borders.
        EXPECT_EQ(carried, block) << c.length;
        const Sent end = Decode(w.back(), 2);
        EXPECT_EQ(end.command, kCmdEndBlockWrite);
        EXPECT_EQ(end.words, (std::vector<uint16_t>{0x0120, c.length}));
    }
}

TEST(Requests, ChunkOfMoreThan32BytesIsRefusedBeforeSending) {
    Rig rig;
    auto& link = rig.Open();
    std::vector<uint8_t> data(33);
    // No reply is queued; the refusal must come before the first write, not from a time-out.
    EXPECT_THROW(WriteChunk(link, 0xFC, 0, data.data(), 33), MkError);
    EXPECT_TRUE(rig.port.writes.empty());
}

TEST(Requests, UsbEntryOfTheMk) {
    struct Case {
        uint16_t vid, pid;
        const char* description;
        const char* manufacturer;
        bool match;
    };
    // Both numbers must match, and the name must appear in at least one of the two texts, in
    // exactly this case. It may be part of a longer text, as in the first row.
    const std::vector<Case> cases = {
        {0x04d8, 0x000a, "Tarvello USB (COM12)", "", true},
        {0x04d8, 0x000a, "USB serial", "Tarvello", true},
        {0x04d8, 0x000a, "tarvello", "TARVELLO", false},
        {0x04d8, 0x000b, "Tarvello", "Tarvello", false},
        {0x04d9, 0x000a, "Tarvello", "", false},
        {0x04d8, 0x000a, "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMkUsbEntry(c.vid, c.pid, c.description, c.manufacturer), c.match) << c.description;
}

} // namespace
