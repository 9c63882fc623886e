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

// Only the shortest form of a code point from U+0000 to U+10FFFF, surrogates excepted, is
// UTF-8. Anything else is refused, so "C0 80" can never become a zero byte in a stored text.
TEST(Text, MalformedUtf8IsRefused) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"\x7F", true},
        {"\xC2\x80", true},                   // U+0080, the first two-byte form
        {"\xE0\xA0\x80", true},               // U+0800
        {"\xED\x9F\xBF", true},               // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},               // U+E000, just above them
        {"\xF0\x90\x80\x80", true},           // U+10000
        {"\xF4\x8F\xBF\xBF", true},           // U+10FFFF, the last code point
        {"\xC0\x80", false},                  // zero, overlong
        {"\xC1\xBF", false},                  // U+007F, overlong
        {"\xE0\x9F\xBF", false},              // U+07FF, overlong
        {"\xF0\x8F\xBF\xBF", false},          // U+FFFF, overlong
        {"\xED\xA0\x80", false},              // U+D800, a surrogate
        {"\xED\xBF\xBF", false},              // U+DFFF, a surrogate
        {"\xF4\x90\x80\x80", false},          // U+110000
        {"\xF7\xBF\xBF\xBF", false},          // U+1FFFFF
        {"\xC2", false},                      // cut short
        {"\x80", false},                      // a continuation byte alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        const std::string text = std::string("a") + c.bytes + "b";
        EXPECT_EQ(IsValidUtf8(text), c.valid);
        if (!c.valid) {
            EXPECT_FALSE(FitsCp1251(text));
            const std::string cp = Utf8ToCp1251(text);
            EXPECT_EQ(cp, "a" + std::string(std::string(c.bytes).size(), '?') + "b");
        }
    }
}
