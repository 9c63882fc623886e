/*
 * Checks how an Oscilloscope is read from and written to a byte image. The image holds two
 * 520-byte records, at 3542 and 7606, each an 8-byte head followed by 512 samples; the second half
 * of Samples belongs to the second record. When the image ends before the second record does, the
 * first is still handled and the call returns false.
 */
#include "journals/Oscilloscope.h"

#include "model/MK.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(Oscilloscope, Defaults) {
    Oscilloscope o;
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(o.Head[k], (std::array<uint8_t, 8>{1, 0, 0, 0, 128, 0, 4, 0}));
    EXPECT_EQ(o.TimeBase(), 1);
    // Level comes from the first head and Reading from the second, both from bytes 4 and 5 with
    // the low byte first, so 128, 0 gives 128 in each.
    EXPECT_EQ(o.Level(), 128);
    EXPECT_EQ(o.VoltScale(), 4);
    EXPECT_EQ(o.Reading(), 128);
}

TEST(Oscilloscope, LoadsBothRecordsFromTheirFixedImageOffsets) {
    for (size_t size : {size_t(8128), size_t(32704)}) {
        TMK mk;
        mk.Image.assign(size, 0);
        // The i / 256 term shifts the pattern from one 256-byte block to the next, so an offset
        // wrong by 256 would not match.
        for (size_t i = 0; i < size; ++i) mk.Image[i] = static_cast<uint8_t>(i * 7 + i / 256);
        // head 1: tb 3, level -2, vs 2, selection 1; head 2: reading 1234, divider 2
        const uint8_t h1[8] = {3, 9, 9, 9, 0xFE, 0xFF, 2, 1};
        // Bytes 0xD2, 0x04 make 0x04D2, which is 1234. A getter that looked in the wrong head
        // would return 9.
        const uint8_t h2[8] = {9, 9, 9, 9, 0xD2, 0x04, 9, 2};
        std::copy(h1, h1 + 8, mk.Image.begin() + 3542);
        std::copy(h2, h2 + 8, mk.Image.begin() + 7606);
        Oscilloscope o = LoadOscilloscope(mk);
        EXPECT_EQ(o.TimeBase(), 3);
        EXPECT_EQ(o.Level(), -2);
        EXPECT_EQ(o.VoltScale(), 2);
        EXPECT_EQ(o.DividerSelection(), 1);
        EXPECT_EQ(o.Reading(), 1234);
        EXPECT_EQ(o.Divider(), 2);
        for (int i = 0; i < 512; ++i) {
            ASSERT_EQ(o.Samples[i], mk.Image[3550 + i]) << i;
            ASSERT_EQ(o.Samples[512 + i], mk.Image[7614 + i]) << i;
        }
    }
}

TEST(Oscilloscope, ShortImageKeepsDefaultsWhereItEnds) {
    // 5000 bytes cover the first record, which ends at 4062, but stop short of the second.
    std::vector<uint8_t> image(5000, 0x11);
    Oscilloscope o;
    EXPECT_FALSE(o.Load(image));
    EXPECT_EQ(o.Head[0][0], 0x11);
    EXPECT_EQ(o.Samples[511], 0x11);
    EXPECT_EQ(o.Head[1], (std::array<uint8_t, 8>{1, 0, 0, 0, 128, 0, 4, 0}));
    EXPECT_EQ(o.Samples[512], 0);
    Oscilloscope none;
    EXPECT_FALSE(none.Load({}));
    EXPECT_EQ(none.TimeBase(), 1);
}

TEST(Oscilloscope, StoreWritesWhatLoadReadsAndNothingElse) {
    for (size_t size : {size_t(8128), size_t(32704)}) {
        Oscilloscope o;
        o.SetTimeBase(7);
        o.SetVoltScale(2);
        o.SetReading(-1234);
        o.Head[0][7] = 1;
        for (size_t i = 0; i < o.Samples.size(); ++i) o.Samples[i] = static_cast<uint8_t>(i * 13 + 5);
        // The filler reveals a byte written outside the two records.
        std::vector<uint8_t> image(size, 0x5A);
        EXPECT_TRUE(o.Store(image));
        Oscilloscope back;
        ASSERT_TRUE(back.Load(image));
        EXPECT_EQ(back.Head, o.Head);
        EXPECT_EQ(back.Samples, o.Samples);
        EXPECT_EQ(back.Reading(), -1234);
        for (size_t i = 0; i < size; ++i) {
            const bool inRecord = (i >= 3542 && i < 3542 + 520) || (i >= 7606 && i < 7606 + 520);
            if (!inRecord) {
                ASSERT_EQ(image[i], 0x5A) << i;
            }
        }
    }
}

TEST(Oscilloscope, StoreLeavesOutARecordTheImageCannotHold) {
    Oscilloscope o;
    o.Head[0].fill(0x33);
    o.Head[1].fill(0x44);
    o.Samples.fill(0x55);
    std::vector<uint8_t> image(7606 + 519, 0x11);  // one byte short of the second record
    EXPECT_FALSE(o.Store(image));
    EXPECT_EQ(image.size(), size_t(7606 + 519));
    EXPECT_EQ(image[3542], 0x33);
    EXPECT_EQ(image[3550 + 511], 0x55);
    // The 519 bytes that would have fitted stay as they were: no part of the record is written.
    for (size_t i = 7606; i < image.size(); ++i) ASSERT_EQ(image[i], 0x11) << i;
}
