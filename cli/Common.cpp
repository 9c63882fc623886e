// Helpers every sub-command shares (declared in Command.h); apart from main() so that the
// parsers that use them can be driven without a process.
#include "Command.h"

#include "util/Lang.h"

#include <iostream>

namespace mkctl {

bool ParseNumber(const std::string& text, long long& value) {
    if (text.empty()) return false;
    size_t pos = 0;
    try {
        bool neg = text[0] == '-';
        std::string body = neg ? text.substr(1) : text;
        if (body.size() > 2 && (body.rfind("0x", 0) == 0 || body.rfind("0X", 0) == 0)) {
            value = std::stoll(body.substr(2), &pos, 16);
            pos += 2;
        } else {
            value = std::stoll(body, &pos, 10);
        }
        if (pos != body.size()) return false;
        if (neg) value = -value;
        return true;
    } catch (...) {
        return false;
    }
}

bool Russian() { return !mk::EnglishVersion; }

std::string Msg(const char* ru, const char* en) { return mk::EnglishVersion ? en : ru; }

int Fail(const std::string& message, int code) {
    std::cerr << "mkctl: " << message << "\n";
    return code;
}

} // namespace mkctl
