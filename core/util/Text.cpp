/*
 * Converts between Windows-1251 and UTF-8 one code point at a time, and checks UTF-8 for
 * well-formedness. Towards UTF-8, each byte becomes a code point that is then encoded; the other
 * way, NextCode decodes and the same table is searched backwards. NextCode moves the index itself,
 * on failure too, so the loops over UTF-8 have no step of their own and still end.
 */
#include "util/Text.h"

#include <array>

namespace mk {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF map to U+0410..U+044F.
constexpr std::array<char32_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t ByteToCode(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kHigh[b - 0x80];
}

int CodeToByte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(0xC0 + (c - 0x0410));
    // U+FFFD stands in the table only to fill the gap at 0x98, so it is left out of the search: a
    // real U+FFFD in a text gives -1, not byte 0x98.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c && c != 0xFFFD) return static_cast<int>(0x80 + i);
    return -1;
}

// Takes code points below U+10000 only, which covers all that ByteToCode returns; there is no
// four-byte branch. U+0416 gives D0 96.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at s[i]; returns -1 (and advances one byte) for malformed input:
// a bad lead or continuation byte, a cut sequence, an overlong form (C0 80 would otherwise be
// a zero byte that ends a stored text), a surrogate, or a code point past U+10FFFF.
long NextCode(std::string_view s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length is checked before the continuation bytes are read, so the loop below stays inside
    // the text.
    if (len == 0 || i + len > s.size()) { ++i; return -1; }
    long c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped, so a good character after it survives: C2 41 becomes
        // "?A".
        if ((n & 0xC0) != 0x80) { ++i; return -1; }
        c = (c << 6) | (n & 0x3F);
    }
    static constexpr long kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: E0 9F BF decodes to 0x7FF, below the three-byte minimum
    // 0x800, and is refused.
    if (c < kShortest[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) { ++i; return -1; }
    i += len;
    return c;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view cp) {
    std::string out;
    out.reserve(cp.size() * 2);
    for (char ch : cp) AppendUtf8(out, ByteToCode(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long c = NextCode(utf8, i);
        // The -1 is tested before the cast, since char32_t is unsigned and would turn it into a
        // huge code point.
        int b = c < 0 ? -1 : CodeToByte(static_cast<char32_t>(c));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool FitsCp1251(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        long c = NextCode(utf8, i);
        if (c < 0 || CodeToByte(static_cast<char32_t>(c)) < 0) return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (NextCode(utf8, i) < 0) return false;
    return true;
}

// The length counts the minus sign, so -5 stays "-5".
std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() == 1 ? "0" + s : s;
}

} // namespace mk
