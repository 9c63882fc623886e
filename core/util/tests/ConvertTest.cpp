/*
 * Checks the conversions of times, dates, bit strings and colours against tables of worked values,
 * with limits and refused inputs among them. Dates are tested twice: a few fixed day numbers
 * anchor the scale, then a walk over the whole calendar shows that it has no gaps.
 */
#include "util/Convert.h"

#include "util/Error.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(Convert, MinutesToText) {
    struct Case { uint16_t minutes; const char* text; };
    // Minutes past a day wrap round: 65535 - 45 * 1440 = 735, which is 12:15.
    for (Case c : {Case{0, "00:00"}, Case{5, "00:05"}, Case{450, "07:30"}, Case{1439, "23:59"},
                   Case{1440, "00:00"}, Case{1500, "01:00"}, Case{65535, "12:15"}})
        EXPECT_EQ(MinutesToText(c.minutes), c.text) << c.minutes;
}

TEST(Convert, TextToMinutes) {
    struct Case { const char* text; uint16_t minutes; };
    // The parts are not range-checked: 99 * 60 + 99 = 6039. One minute digit is enough, and a
    // third character other than a colon gives 0 instead of an exception.
    for (Case c : {Case{"07:30", 450}, Case{"00:00", 0}, Case{"23:59", 1439}, Case{"99:99", 6039},
                   Case{"0730", 0}, Case{"07-30", 0}, Case{"07:3", 423}})
        EXPECT_EQ(TextToMinutes(c.text), c.minutes) << c.text;
    // Unlike the zero results above, a missing part or a non-digit, a leading space included,
    // throws.
    for (const char* bad : {"", "07", "ab:00", "07:", "07:x5", " 7:30"})
        EXPECT_THROW(TextToMinutes(bad), MkError) << bad;
}

TEST(Convert, LeapYears) {
    // Years count from 2000, a leap year, so year 0 has 29 days in February.
    EXPECT_TRUE(IsLeapYear(0));
    EXPECT_TRUE(IsLeapYear(4));
    EXPECT_FALSE(IsLeapYear(1));
    EXPECT_FALSE(IsLeapYear(99));
    EXPECT_EQ(MonthLength(2, 12), 29);
    EXPECT_EQ(MonthLength(2, 13), 28);
    EXPECT_EQ(MonthLength(12, 13), 31);
}

TEST(Convert, DayNumbers) {
    struct Case { uint8_t day, month, year; uint16_t n; };
    // 1 January of year 1 is 367 because the 366 days of year 0 come before it. In leap year 4, 1
    // March is 1462 + 31 + 29 = 1522.
    for (Case c : {Case{1, 1, 1, 367}, Case{31, 12, 3, 1461}, Case{1, 1, 4, 1462}, Case{9, 1, 12, 4392},
                   Case{31, 12, 4, 1827}, Case{1, 3, 4, 1522}, Case{31, 12, 99, 36525}}) {
        EXPECT_EQ(DateToDayNumber(c.day, c.month, c.year), c.n) << c.n;
        EXPECT_EQ(DayNumberToDate(c.n), (ShortDate{c.day, c.month, c.year})) << c.n;
    }
    // Number 0 is no date and gives an empty result, whereas a month or year out of range throws.
    EXPECT_EQ(DayNumberToDate(0), std::nullopt);
    EXPECT_THROW(DateToDayNumber(1, 0, 5), MkError);
    EXPECT_THROW(DateToDayNumber(1, 13, 5), MkError);
    EXPECT_THROW(DateToDayNumber(1, 1, 100), MkError);
}

// Every date from year 1 on has the next day number of the day before, and converts back.
TEST(Convert, DayNumbersRunWithoutGapsAndInvert) {
    // The start comes from the function under test; the fixed values of the DayNumbers test tie it
    // down.
    uint16_t expected = DateToDayNumber(1, 1, 1);
    for (int y = 1; y <= 99; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= MonthLength(m, static_cast<uint8_t>(y)); ++d) {
                const ShortDate date{uint8_t(d), uint8_t(m), uint8_t(y)};
                const uint16_t n = DateToDayNumber(date.day, date.month, date.year);
                // ASSERT stops at the first wrong date, as one slip would make all the later ones
                // fail too.
                ASSERT_EQ(n, expected) << d << "." << m << "." << y;
                ASSERT_EQ(DayNumberToDate(n), date) << n;
                ++expected;
            }
}

TEST(Convert, BitStrings) {
    EXPECT_EQ(ByteToBitText(5), "00000101");
    EXPECT_EQ(ByteToBitText(0x80), "10000000");
    // The low bits are taken, highest first, and higher ones are dropped: 0xFF at width 4 gives
    // four ones.
    EXPECT_EQ(BitsToText(6, 3), "110");
    EXPECT_EQ(BitsToText(0xFF, 4), "1111");
    EXPECT_EQ(BitsToText(1, 0), "");
    // Both end bits of the full 64-bit width are set, so losing either would show.
    EXPECT_EQ(BitsToText(0x8000000000000001ull, 64), "1" + std::string(62, '0') + "1");
}

TEST(Convert, ColorWordToRgb) {
    struct Case { uint16_t word; uint32_t rgb; };
    // The top five bits go to the lowest byte of the result. A full field must reach FF, where
    // shifting 31 left by 3 would stop at F8; the lowest green bit gives 4 and the lowest red bit
    // 8.
    for (Case c : {Case{0xFFFF, 0xFFFFFF}, Case{0xF800, 0x0000FF}, Case{0x07E0, 0x00FF00},
                   Case{0x001F, 0xFF0000}, Case{0x0020, 0x000400}, Case{0x0000, 0}, Case{0x0800, 0x000008}})
        EXPECT_EQ(ColorWordToRgb(c.word), c.rgb) << std::hex << c.word;

}

TEST(Convert, TypedDates) {
    struct Case {
        const char* text;
        std::optional<ShortDate> date;
    };
    // With dots, day and month may have one digit, but the year needs two or four; without dots
    // only six or eight digits pass. A four-digit year outside the century, such as 1925, is
    // refused and not cut to 25. The list type is spelled out because a range-for cannot deduce it
    // from nested braces.
    for (const Case& c : std::initializer_list<Case>{
             {"15.03.25", ShortDate{15, 3, 25}},
             {"5.3.25", ShortDate{5, 3, 25}},
             {" 09.01.12 ", ShortDate{9, 1, 12}},
             {"150325", ShortDate{15, 3, 25}},
             {"15.03.2025", ShortDate{15, 3, 25}},
             {"15032025", ShortDate{15, 3, 25}},
             {"29.02.24", ShortDate{29, 2, 24}},
             {"29.02.25", std::nullopt},
             {"31.04.25", std::nullopt},
             {"15.13.25", std::nullopt},
             {"15.03.5", std::nullopt},
             {"15.03.1925", std::nullopt},
             {"15.03", std::nullopt},
             {"1.2.3.4", std::nullopt},
             {"1503", std::nullopt},
             {"15.o3.25", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(TextToShortDate(c.text), c.date) << c.text;
}
