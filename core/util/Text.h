#pragma once
// Windows-1251 <-> UTF-8. The core keeps texts as UTF-8; image texts are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>

namespace mk {

// Windows-1251 bytes to UTF-8. Every byte has a mapping (0x98 maps to U+FFFD).
std::string Cp1251ToUtf8(std::string_view cp);

// UTF-8 to Windows-1251. A code point with no Windows-1251 form becomes '?'; every byte of
// malformed UTF-8 (see IsValidUtf8) becomes '?' too.
std::string Utf8ToCp1251(std::string_view utf8);

// True for well-formed UTF-8 only: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view utf8);

// True when every code point of the UTF-8 text has a Windows-1251 form.
bool FitsCp1251(std::string_view utf8);

// Decimal text of n with a leading "0" when it has one digit.
std::string TwoDigits(int n);

} // namespace mk
