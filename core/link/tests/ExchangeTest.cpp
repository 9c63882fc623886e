// Sending, receiving with time-outs, reply checks and the three attempts.
#include "tests/support/Rig.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <optional>

using namespace mk;
using namespace mk::test;

namespace {

const std::vector<uint8_t> kGoodReply = ReplyFrame({0x00, 0x34, 0x12});

std::vector<uint8_t> WithBadChecksum(std::vector<uint8_t> f) {
    f.back() ^= 0x01;
    return f;
}

// Runs one identify exchange; returns the error text, or nothing on success.
std::optional<std::string> Identify(TZQ_RS& link) {
    try {
        link.Request(0xFC, kCmdIdentify);
        return std::nullopt;
    } catch (const MkError& e) {
        return std::string(e.what());
    }
}

struct ReplyCase {
    const char* name;
    std::vector<ScriptedReply> replies;  // one per attempt
    std::optional<std::string> error;    // nothing: success
    size_t attempts;
};

TEST(Exchange, RepliesAndTheirErrors) {
    const auto good = ScriptedReply::Of(kGoodReply, 5);
    const auto bad = ScriptedReply::Of(WithBadChecksum(kGoodReply));
    const auto busy = ScriptedReply::Of(ReplyFrame({}, 0xFF));
    const auto zeroHeader = ScriptedReply::Of(Frame({0x00, 0x00, 0x00, 0x00, 0x01}));
    const auto zeroHeaderBusy = ScriptedReply::Of(Frame({0x00, 0x00, 0x00, 0xFF}));
    const auto stalled = [] {
        auto r = ScriptedReply::Of(kGoodReply);
        r.gaps[3] = 250;  // after the third byte
        return r;
    }();
    const auto slowButInTime = [] {
        auto r = ScriptedReply::Of(kGoodReply);
        r.gaps[3] = 199;
        return r;
    }();
    const auto shortFrame = ScriptedReply::Of({0x05, 0xFC, 0x01, 0x00, 0xFE});
    const auto sixBytes = ScriptedReply::Of(ReplyFrame({}));
    const auto silent = ScriptedReply::Silent();

    const std::vector<ReplyCase> cases = {
        {"good reply", {good}, std::nullopt, 1},
        {"six bytes, no data", {sixBytes}, std::nullopt, 1},
        {"status other than busy", {ScriptedReply::Of(ReplyFrame({}, 0xFE))}, std::nullopt, 1},
        {"silence", {silent, silent, silent}, kErrNoLink, 3},
        {"five-byte frame", {shortFrame, shortFrame, shortFrame}, kErrNoLink, 3},
        {"bad checksum three times", {bad, bad, bad}, kErrChecksum, 3},
        {"bad checksum, then good", {bad, good}, std::nullopt, 2},
        {"silent twice, good on the third", {silent, silent, good}, std::nullopt, 3},
        {"stall of 250 ms", {stalled, stalled, stalled}, kErrDelayInBlock, 3},
        {"gap of 199 ms", {slowButInTime}, std::nullopt, 1},
        {"zero header", {zeroHeader, zeroHeader, zeroHeader}, kErrZeroHeader, 3},
        {"zero header is checked before busy", {zeroHeaderBusy, zeroHeaderBusy, zeroHeaderBusy},
         kErrZeroHeader, 3},
        {"busy", {busy, busy, busy}, kErrDeviceBusy, 3},
        {"the third attempt's error is raised", {busy, busy, bad}, kErrChecksum, 3},
    };
    // A port that waits 1 ms at a time and one that may wait to the deadline behave alike.
    for (int maxWait : {1, 1 << 20})
    for (const auto& c : cases) {
        Rig rig;
        rig.port.maxWait = maxWait;
        auto& link = rig.Open();
        rig.port.replies.assign(c.replies.begin(), c.replies.end());
        EXPECT_EQ(Identify(link), c.error) << c.name << ", waits up to " << maxWait;
        EXPECT_EQ(rig.port.writes.size(), c.attempts) << c.name;
        for (const auto& w : rig.port.writes)
            EXPECT_EQ(w, (std::vector<uint8_t>{0x06, 0xFC, 0x01, 0x00, 0x01, 0xFC})) << c.name;
        if (!c.error) {
            EXPECT_EQ(link.ReadPosition, 5) << c.name;
        }
    }
}

TEST(Exchange, SuccessLeavesReplyForTaking) {
    Rig rig;
    auto& link = rig.Open();
    rig.port.replies.push_back(ScriptedReply::Of(kGoodReply));
    link.Request(0xFC, kCmdIdentify);
    EXPECT_EQ(link.TakeByte(), 0x00);
    EXPECT_EQ(link.TakeWord(), 0x1234);
}

TEST(Exchange, EachSendPurgesBothQueuesFirst) {
    Rig rig;
    auto& link = rig.Open();
    const int inputBefore = rig.port.inputPurges;
    rig.port.replies = {ScriptedReply::Of(WithBadChecksum(kGoodReply)), ScriptedReply::Of(kGoodReply)};
    link.Request(0xFC, kCmdIdentify);
    EXPECT_EQ(rig.port.inputPurges - inputBefore, 2);
    EXPECT_EQ(rig.port.outputPurges, 2);
}

// Between attempts that timed out the line must stay quiet for a whole first-byte window
// (the 50 ms pause lies inside it), so an answer that comes late is not taken for the next.
TEST(Exchange, NothingConnectedTakesThreeTimeoutsWithQuietWindowsBetween) {
    Rig rig;
    auto& link = rig.Open();
    const int64_t start = rig.clock.now;
    EXPECT_EQ(Identify(link), kErrNoLink);
    const int64_t elapsed = rig.clock.now - start;
    EXPECT_GE(elapsed, 3 * 1000 + 2 * 1000);
    EXPECT_LE(elapsed, 3 * 1000 + 2 * 1000 + 3 * 2);
    ASSERT_EQ(rig.port.writeTimes.size(), 3u);
    EXPECT_GE(rig.port.writeTimes[1] - rig.port.writeTimes[0], 1000 + 1000);
    EXPECT_EQ(rig.clock.sleeps, (std::vector<int>{50, 50}));
}

TEST(Exchange, ShortFrameFailsWithoutWaitingForMoreBytes) {
    Rig rig;
    auto& link = rig.Open();
    link.ByteTimeout = 2000;
    const auto shortFrame = ScriptedReply::Of({0x05, 0xFC, 0x01, 0x00, 0xFE});
    rig.port.replies = {shortFrame, shortFrame, shortFrame};
    const int64_t start = rig.clock.now;
    EXPECT_EQ(Identify(link), kErrNoLink);
    EXPECT_LT(rig.clock.now - start, 2000);
}

// The first byte is awaited for ReplyTimeout plus the length term
// round-half-even(9600 / BaudRate * RequestLength); a byte that arrives within the last
// millisecond read attempt still counts.
TEST(Exchange, FirstByteDeadlineGrowsWithTheRequest) {
    struct Case {
        int requestLength;  // L - 1
        int term;
    };
    const std::vector<Case> cases = {
        {5, 0},   // identify: 5/12
        {6, 0},   // 6/12 = 0.5 goes to the even neighbour
        {7, 1},   // read page
        {18, 2},  // 1.5 goes to 2
        {41, 3},  // full write chunk
    };
    for (int maxWait : {1, 1 << 20})
    for (const auto& c : cases) {
        for (int late : {1, 2}) {
            Rig rig;
            rig.port.maxWait = maxWait;
            auto& link = rig.Open();
            link.ReplyTimeout = 100;
            link.BeginRequest(0xFC, 4);
            for (int i = 5; i < c.requestLength; ++i) link.AddByte(0);
            const int delay = 100 + c.term + late;
            const auto reply = ScriptedReply::Of(kGoodReply, delay);
            rig.port.replies = {reply, reply, reply};
            std::optional<std::string> error;
            try {
                link.Exchange();
            } catch (const MkError& e) {
                error = e.what();
            }
            ASSERT_EQ(link.RequestLength, c.requestLength);
            if (late == 1)
                EXPECT_EQ(error, std::nullopt) << "L-1=" << c.requestLength;
            else
                EXPECT_EQ(error, kErrNoLink) << "L-1=" << c.requestLength;
        }
    }
}

TEST(Exchange, LengthTermScalesWithTheLineSpeed) {
    // At 9600 baud every request byte adds 1 ms.
    for (int late : {1, 2}) {
        Rig rig;
        auto& link = rig.Open();
        link.SetBaudRate(9600);
        link.ReplyTimeout = 100;
        rig.port.replies = {ScriptedReply::Of(kGoodReply, 105 + late)};
        const auto error = Identify(link);
        EXPECT_EQ(error.has_value(), late == 2);
    }
}

TEST(Exchange, PortThatServesEventsWaitsToTheDeadlineInOneGo) {
    Rig rig;
    rig.port.maxWait = 1 << 20;
    auto& link = rig.Open();
    link.ReplyTimeout = 100;
    link.ByteTimeout = 200;
    // The first byte after 30 ms, the second after a stall that misses its deadline.
    auto stalled = ScriptedReply::Of(kGoodReply, 30);
    stalled.gaps[1] = 250;
    rig.port.replies = {ScriptedReply::Silent(), stalled, ScriptedReply::Of(kGoodReply, 30)};
    link.Request(0xFC, kCmdIdentify);
    // Silence: one wait to the first millisecond past the deadline. Stall: one wait for the
    // first byte, one for the second. Then the good reply, read byte after byte at once.
    ASSERT_GE(rig.port.waits.size(), 3u);
    EXPECT_EQ(rig.port.waits[0], 101);
    EXPECT_EQ(rig.port.waits[1], 101);
    EXPECT_EQ(rig.port.waits[2], 201);
    EXPECT_EQ(rig.port.readCalls, 1 + 2 + static_cast<int>(kGoodReply.size()));
}

TEST(Exchange, EventsAreProcessedWhileWaiting) {
    Rig rig;
    auto& link = rig.Open();
    link.ReplyTimeout = 300;
    rig.port.replies = {ScriptedReply::Of(kGoodReply, 200, 20)};
    link.Request(0xFC, kCmdIdentify);
    // About one round of events per millisecond.
    EXPECT_GE(rig.pump.calls, 200 + 8 * 20);
}

TEST(Exchange, AHandlerCannotStartAnotherExchange) {
    Rig rig;
    auto& link = rig.Open();
    std::vector<std::string> refused;
    bool busySeen = false;
    rig.pump.onEvents = [&] {
        busySeen = busySeen || link.Busy();
        if (!refused.empty()) return;
        try {
            link.Request(0xFD, kCmdIdentify);
        } catch (const MkError& e) {
            refused.push_back(e.what());
        }
        for (auto op : std::vector<std::function<void()>>{[&] { link.BeginRequest(0xFD, 5); },
                                                           [&] { link.ClosePort(); },
                                                           [&] { link.ScanPorts(); },
                                                           [&] { link.SelectPort(1); }}) {
            try {
                op();
            } catch (const MkError& e) {
                refused.push_back(e.what());
            }
        }
    };
    rig.port.replies = {ScriptedReply::Of(kGoodReply, 10)};
    link.Request(0xFC, kCmdIdentify);
    EXPECT_TRUE(busySeen);
    EXPECT_EQ(refused, std::vector<std::string>(5, kErrLinkInUse));
    EXPECT_EQ(rig.port.writes.size(), 1u);
    EXPECT_TRUE(link.IsPortOpen());
    EXPECT_EQ(link.TakeByte(), 0x00);
    EXPECT_EQ(link.TakeWord(), 0x1234);
    EXPECT_FALSE(link.Busy());
    // After a failed exchange the link is free again too.
    rig.pump.onEvents = nullptr;
    EXPECT_EQ(Identify(link), kErrNoLink);
    EXPECT_FALSE(link.Busy());
}

TEST(Exchange, ClosedPortFailsWithNoLinkAtTheSamePace) {
    Rig rig;
    auto& link = *rig.link;
    ASSERT_FALSE(link.IsPortOpen());
    link.ReplyTimeout = 100;
    const int64_t start = rig.clock.now;
    EXPECT_EQ(Identify(link), kErrNoLink);
    EXPECT_GE(rig.clock.now - start, 3 * 100 + 2 * 50);
    // One read attempt per millisecond, not a spin.
    EXPECT_LE(rig.port.readCalls, 3 * 102);
}

} // namespace
