// Building request frames and taking values out of replies.
#include "tests/support/Rig.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace mk;
using namespace mk::test;

namespace {

// Works the link's two byte buffers by hand, without opening a port, to fix the frame format in
// both directions. Frames are begun, filled with bytes, words, longs or singles, and closed by
// FinishFrame; only then are they copied out, and by the count in their own first byte, so a wrong
// length byte shows up as a wrong frame. In the other direction the tests lay bytes into
// ReplyBuffer and set ReadPosition themselves before taking values, which moves that position
// forward.
std::vector<uint8_t> Finished(TZQ_RS& link) {
    link.FinishFrame();
    return {link.RequestBuffer.begin(), link.RequestBuffer.begin() + link.RequestBuffer[0]};
}

struct FrameCase {
    const char* name;
    std::function<void(TZQ_RS&)> build;
    std::vector<uint8_t> frame;
};

TEST(Frame, RequestFramesOfTheFiveKinds) {
    // The last byte of each frame brings the sum of all bytes to zero modulo 256: for "identify",
    // 06 + FC + 01 + 00 + 01 = 0x104, and 0x104 + 0xFC = 0x200.
    const std::vector<FrameCase> cases = {
        {"identify", [](TZQ_RS& l) { l.BeginRequest(0xFC, 1); }, {0x06, 0xFC, 0x01, 0x00, 0x01, 0xFC}},
        {"read page 1",
         [](TZQ_RS& l) {
             l.BeginRequest(0xFC, 5);
             l.AddWord(1);
         },
         {0x08, 0xFC, 0x01, 0x00, 0x05, 0x01, 0x00, 0xF5}},
        {"begin block write",
         [](TZQ_RS& l) {
             l.BeginRequest(0xFC, 12);
             l.AddWord(0x0120);
             l.AddWord(64);
         },
         {0x0A, 0xFC, 0x01, 0x00, 0x0C, 0x20, 0x01, 0x40, 0x00, 0x8C}},
        {"long and single, lowest byte first",
         [](TZQ_RS& l) {
             l.BeginFrame();
             l.AddLong(0x11223344);
             l.AddSingle(1.0f);
         },
         {0x0A, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x80, 0x3F, 0x8D}},
    };
    Rig rig;
    for (const auto& c : cases) {
        c.build(*rig.link);
        EXPECT_EQ(Finished(*rig.link), c.frame) << c.name;
        // RequestLength is the index of the checksum, one less than the frame's size.
        EXPECT_EQ(rig.link->RequestLength, static_cast<int>(c.frame.size()) - 1) << c.name;
    }
}

TEST(Frame, ChecksumOfAFrameAlreadySummingToZeroIsZero) {
    Rig rig;
    auto& l = *rig.link;
    l.BeginFrame();
    // 4 (L) + 0xFC = 0x100
    l.AddByte(0xFC);
    l.AddByte(0x00);
    EXPECT_EQ(Finished(l), (std::vector<uint8_t>{0x04, 0xFC, 0x00, 0x00}));
}

TEST(Frame, LongestRequestIs255Bytes) {
    Rig rig;
    auto& l = *rig.link;
    l.BeginFrame();
    // 253 bytes plus the length byte and the checksum make 255, the most a one-byte length can
    // state.
    for (int i = 0; i < 253; ++i) l.AddByte(0x01);
    ASSERT_EQ(l.RequestLength, 254);
    EXPECT_EQ(Finished(l).size(), 255u);

    l.BeginFrame();
    // All 254 bytes still fit the buffer; it is FinishFrame that refuses, as the frame would be
    // 256 bytes long.
    for (int i = 0; i < 254; ++i) l.AddByte(0x01);
    EXPECT_THROW(l.FinishFrame(), MkError);
}

TEST(Frame, AddingPastTheBufferIsARangeError) {
    Rig rig;
    auto& l = *rig.link;
    l.BeginFrame();
    // Starts at 1 because position 0 is kept for the length byte, so the loop fills the buffer
    // exactly.
    for (int i = 1; i < TZQBaseInterface::kBufferSize; ++i) l.AddByte(0);
    try {
        l.AddByte(0);
        FAIL() << "no range error";
    } catch (const MkError& e) {
        EXPECT_STREQ(e.what(), kErrRange);
    }
}

TEST(Frame, TakeValuesLowestByteFirst) {
    Rig rig;
    auto& l = *rig.link;
    const double d = -2.5;
    uint8_t dbytes[8];
    std::memcpy(dbytes, &d, 8);
    const std::vector<uint8_t> data = {0xAB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00,
                                       0x20, 0x41, 'a',  'b',  0,    'c',  0};
    std::copy(data.begin(), data.end(), l.ReplyBuffer.begin() + 5);
    std::copy(dbytes, dbytes + 8, l.ReplyBuffer.begin() + 5 + data.size());
    l.ReadPosition = 5;
    EXPECT_EQ(l.TakeByte(), 0xAB);
    EXPECT_EQ(l.TakeWord(), 0x1234);
    EXPECT_EQ(l.TakeLong(), 0x12345678u);
    EXPECT_EQ(l.TakeSingle(), 10.0f);
    EXPECT_EQ(l.TakeString(), "ab");
    EXPECT_EQ(l.TakeString(), "c");
    // 1 + 2 + 4 + 4 bytes, then "ab" and "c" with their zero bytes, make 16; the double starts
    // right behind them.
    EXPECT_EQ(l.ReadPosition, 5 + static_cast<int>(data.size()));
    EXPECT_EQ(l.TakeDouble(), d);
}

TEST(Frame, TakingPastTheBufferIsARangeError) {
    Rig rig;
    auto& l = *rig.link;
    l.ReadPosition = TZQBaseInterface::kBufferSize - 1;
    l.ReplyBuffer.back() = 7;
    EXPECT_EQ(l.TakeByte(), 7);
    EXPECT_THROW(l.TakeByte(), MkError);
    // A string without its zero byte runs into the end of the buffer.
    l.ReplyBuffer.fill('x');
    l.ReadPosition = 5;
    EXPECT_THROW(l.TakeString(), MkError);
}

} // namespace
