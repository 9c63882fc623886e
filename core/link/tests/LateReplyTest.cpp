// Answers that come after their attempt timed out: never taken for another request.
#include "tests/support/Rig.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace mk;
using namespace mk::test;

namespace {

std::vector<uint8_t> PageData(uint8_t first) {
    std::vector<uint8_t> d(kPageSize);
    std::iota(d.begin(), d.end(), first);
    return d;
}

std::vector<uint8_t> Page(TZQ_RS& link, uint16_t page) {
    std::vector<uint8_t> out(kPageSize);
    ReadPage(link, 0xFC, page, out.data());
    return out;
}

// An MK that answers every page request with that page's data 20 ms after it, except the
// first attempt at page 1, which it answers `late` ms after it was sent; answers leave it in
// order, so those to the retries come behind the late one. Page 1 must come back with its
// own data or fail, and a page read after it with its own data.
TEST(LateReply, NeverStandsForTheNextRequest) {
    struct Case {
        uint16_t replyTimeout;
        int late;
        bool pageOneRead;  // false: page 1 fails (every attempt timed out)
    };
    const std::vector<Case> cases = {
        {100, 105, true}, {100, 130, true}, {100, 160, true}, {100, 199, true}, {100, 230, true},
        {100, 300, true}, {100, 1000, false}, {2000, 2100, true}, {2000, 3900, true}, {2000, 9000, true},
    };
    for (int maxWait : {1, 1 << 20})
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time-out " << c.replyTimeout << ", late " << c.late
                                        << ", waits up to " << maxWait);
        Rig rig;
        rig.port.maxWait = maxWait;
        auto& link = rig.Open();
        link.ReplyTimeout = c.replyTimeout;
        bool first = true;
        rig.port.respond = [&](const std::vector<uint8_t>& request) {
            const uint8_t page = request[5];
            const int delay = page == 1 && first ? c.late : 20;
            first = first && page != 1;
            return ScriptedReply::Of(ReplyFrame(PageData(uint8_t(page * 0x40))), delay);
        };
        if (c.pageOneRead) {
            EXPECT_EQ(Page(link, 1), PageData(0x40));
        } else {
            EXPECT_THROW(Page(link, 1), MkError);
        }
        EXPECT_EQ(Page(link, 2), PageData(0x80));
        EXPECT_EQ(Page(link, 3), PageData(0xC0));
    }
}

// The third attempt at 0xFC times out with its answer 30 ms behind; asking 0xFD next must
// not take it for 0xFD's.
TEST(LateReply, AnotherAddressDoesNotTakeIt) {
    Rig rig;
    auto& link = rig.Open();
    link.ReplyTimeout = 100;
    const auto reply = ReplyFrame({0x01, 0x34, 0x12});
    rig.port.replies = {ScriptedReply::Silent(), ScriptedReply::Silent(), ScriptedReply::Of(reply, 130)};
    EXPECT_THROW(Identify(link, 0xFC), MkError);
    try {
        Identify(link, 0xFD);
        ADD_FAILURE() << "0xFD answered with 0xFC's reply";
    } catch (const MkError& e) {
        EXPECT_STREQ(e.what(), kErrNoLink);
    }
    EXPECT_EQ(rig.port.writes.size(), 6u);
}

// A reply whose frame stops and goes on after the byte time-out: its rest is not the start
// of the retry's reply.
TEST(LateReply, TheRestOfAStalledFrameIsDiscarded) {
    Rig rig;
    auto& link = rig.Open();
    link.ReplyTimeout = 100;
    link.ByteTimeout = 200;
    // A page reply stalled after the length byte; its rest (a length byte's worth of
    // data that would pass as a frame of its own) arrives 270 ms later.
    auto stalled = ScriptedReply::Of(ReplyFrame(PageData(0x10)), 5);
    stalled.gaps[1] = 270;
    rig.port.replies = {stalled, ScriptedReply::Of(ReplyFrame(PageData(0x10)), 5),
                        ScriptedReply::Of(ReplyFrame(PageData(0x80)), 5)};
    EXPECT_EQ(Page(link, 1), PageData(0x10));
    EXPECT_EQ(Page(link, 2), PageData(0x80));
    EXPECT_EQ(rig.port.writes.size(), 3u);
}

// After a time-out the line must be silent for the attempt's whole first-byte window before
// the next request goes out; anything heard starts that window again. The pause between
// attempts stays the 50 ms sleep, inside that window.
TEST(LateReply, RetryWaitsForAQuietWindow) {
    Rig rig;
    auto& link = rig.Open();
    link.ReplyTimeout = 100;
    const auto good = ReplyFrame(PageData(0x10));
    rig.port.replies = {ScriptedReply::Of(good, 170), ScriptedReply::Of(good, 5)};
    const int64_t start = rig.clock.now;
    EXPECT_EQ(Page(link, 1), PageData(0x10));
    ASSERT_EQ(rig.port.writes.size(), 2u);
    // Timed out at 102 (window 101); the late answer at 170 restarts the quiet: 170 + 101.
    EXPECT_EQ(rig.port.writeTimes[1] - start, 170 + 101);
    EXPECT_EQ(rig.clock.sleeps, std::vector<int>{50});
}

// On a clean line nothing is waited for: the next request follows the last reply byte at once.
TEST(LateReply, ACleanLineOwesNothing) {
    Rig rig;
    auto& link = rig.Open();
    link.ReplyTimeout = 100;
    auto bad = ReplyFrame(PageData(0x10));
    bad.back() ^= 1;
    rig.port.replies = {ScriptedReply::Of(ReplyFrame(PageData(0x10)), 7),
                        ScriptedReply::Of(bad, 7), ScriptedReply::Of(ReplyFrame(PageData(0x80)), 7),
                        ScriptedReply::Of(ReplyFrame(PageData(0x20)), 7)};
    Page(link, 1);
    EXPECT_FALSE(link.OwesQuiet());
    EXPECT_EQ(Page(link, 2), PageData(0x80));
    EXPECT_FALSE(link.OwesQuiet());
    Page(link, 3);
    ASSERT_EQ(rig.port.writeTimes.size(), 4u);
    EXPECT_EQ(rig.port.writeTimes[1] - rig.port.writeTimes[0], 7);
    // A damaged reply may be part of an answer meant for something else: the retry waits
    // for a quiet line (the pause counts towards it).
    EXPECT_EQ(rig.port.writeTimes[2] - rig.port.writeTimes[1], 7 + TZQ_RS::kShortQuietMs);
    EXPECT_EQ(rig.port.writeTimes[3] - rig.port.writeTimes[2], 7);
}

} // namespace
