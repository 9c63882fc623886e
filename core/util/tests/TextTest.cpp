#include "util/Text.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(Text, Cp1251RoundTripOfEveryByteButTheGap) {
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
    }
}

TEST(Text, CyrillicLetters) {
    EXPECT_EQ(Cp1251ToUtf8("\xCC\xCA"), "МК");
    EXPECT_EQ(Utf8ToCp1251("Ёё№"), "\xA8\xB8\xB9");
    EXPECT_EQ(Utf8ToCp1251("日"), "?");
    EXPECT_EQ(Utf8ToCp1251("\xFF"), "?");
    EXPECT_TRUE(FitsCp1251("Бак 60 л"));
    EXPECT_FALSE(FitsCp1251("€日"));
}

TEST(Text, TwoDigits) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(12), "12");
    EXPECT_EQ(TwoDigits(123), "123");
}
