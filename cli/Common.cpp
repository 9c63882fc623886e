// Helpers every sub-command shares (declared in Command.h); apart from main() so that the
// parsers that use them can be driven without a process.
#include "Command.h"

#include "util/Lang.h"

#include <cctype>
#include <iostream>

namespace mkctl {

bool ParseNumber(const std::string& text, long long& value) {
    // Only the forms the help names: digits, or 0x and hex digits, after one optional minus.
    // The standard conversions would also take blanks, a plus and a second sign ("--5" as 5).
    const bool neg = !text.empty() && text[0] == '-';
    const size_t start = neg ? 1 : 0;
    const bool hex = text.size() > start + 2 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X');
    const size_t digits = start + (hex ? 2 : 0);
    if (digits >= text.size()) return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i]))))
            return false;
    try {
        value = std::stoll(text.substr(digits), nullptr, hex ? 16 : 10);
    } catch (...) {
        return false;  // past the range of long long
    }
    if (neg) value = -value;
    return true;
}

bool ParseOptionNumber(const std::string& option, const std::string& text, long long limit, long long& value) {
    long long v = 0;
    if (ParseNumber(text, v) && v >= 0 && v <= limit) {
        value = v;
        return true;
    }
    // Digits too many for any integer are a number out of range too.
    const bool neg = !text.empty() && text[0] == '-';
    const size_t start = neg ? 1 : 0;
    const bool hex = text.size() > start + 2 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X');
    const size_t digits = start + (hex ? 2 : 0);
    bool number = digits < text.size();
    for (size_t i = digits; number && i < text.size(); ++i)
        number = hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i]));
    if (number)
        Fail(option + Msg(" вне диапазона 0..", " out of range 0..") + std::to_string(limit) + ": " + text);
    else
        Fail(option + Msg(": не число: ", ": not a number: ") + text);
    return false;
}

bool Russian() { return !mk::EnglishVersion; }

std::string Msg(const char* ru, const char* en) { return mk::EnglishVersion ? en : ru; }

int Fail(const std::string& message, int code) {
    std::cerr << "mkctl: " << message << "\n";
    return code;
}

} // namespace mkctl
