// The exchange log: every attempt's request, the reply or the failure, in order, as text; the
// ring keeps the newest entries.
#include "tests/support/Rig.h"
#include "link/ExchangeLog.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace mk;
using namespace mk::test;

namespace {

std::vector<std::string> Lines(const ExchangeLog& log) {
    std::ostringstream out;
    log.Write(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The part after the time column.
std::string Body(const std::string& line) { return line.substr(line.find(" ms ") + 4); }

} // namespace

TEST(ExchangeLog, ARetriedExchangeShowsEveryAttempt) {
    Rig rig;
    auto& link = rig.Open();
    ExchangeLog log(rig.clock);
    link.Observer = &log;
    auto bad = ReplyFrame({0x00, 0x34, 0x12});
    bad.back() ^= 0x01;
    rig.port.replies = {ScriptedReply::Silent(), ScriptedReply::Of(bad), ScriptedReply::Of(ReplyFrame({0x00, 0x34, 0x12}))};
    link.Request(0xFC, kCmdIdentify);
    const std::vector<std::string> lines = Lines(log);
    // Each retry waits for a quiet line first, on a line of its own, and is stamped when sent.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(Body(lines[0]), "-> #1 06 FC 01 00 01 FC");
    EXPECT_EQ(Body(lines[1]), std::string("!! #1 ") + kErrNoLink);  // nothing came back
    EXPECT_EQ(Body(lines[2]).rfind("== quiet line waited for ", 0), 0u) << lines[2];
    EXPECT_EQ(Body(lines[3]), "-> #2 06 FC 01 00 01 FC");
    std::string badHex;
    for (uint8_t b : bad) badHex += " " + std::string(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15];
    EXPECT_EQ(Body(lines[4]), std::string("!! #2 ") + kErrChecksum + badHex);
    EXPECT_EQ(Body(lines[5]).rfind("== quiet line waited for ", 0), 0u) << lines[5];
    EXPECT_EQ(Body(lines[6]), "-> #3 06 FC 01 00 01 FC");
    EXPECT_EQ(Body(lines[7]).substr(0, 5), "<- #3");
    // Times are milliseconds since the log began and never go back.
    long previous = -1;
    for (const auto& l : lines) {
        const long ms = std::stol(l.substr(0, l.find(" ms ")));
        EXPECT_GE(ms, previous);
        previous = ms;
    }
    EXPECT_GE(previous, 100);  // the first attempt waited its time-out
}

TEST(ExchangeLog, TheRingKeepsTheNewestEntries) {
    Rig rig;
    ExchangeLog log(rig.clock, 3);
    for (int i = 1; i <= 5; ++i) log.Note("n" + std::to_string(i));
    EXPECT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Dropped(), 2u);
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "... 2 older entries dropped");
    EXPECT_EQ(Body(lines[1]), "== n3");
    EXPECT_EQ(Body(lines[3]), "== n5");
}
