/*
 * Turns a stored numeric fault code into display text. FaultCodeText first reduces the
 * option-dependent kinds 7, 8 and 9 to a basic kind, then switches on that kind to choose a
 * format; a kind without a format gives empty text. No result is kept between calls, so the text
 * depends on the arguments alone.
 */
#include "journals/FaultCode.h"

#include <cstdio>

namespace mk {
namespace {

std::string Hex4(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
    return buf;
}

std::string ObdCode(uint32_t v) {
    static const char* const kLetters[] = {"P", "C", "B", "U"};
    // Bits 14 and 15 pick the letter: 0xC100 gives area 3 and digits 0100, so U0100. Above 0xFFFF
    // no letter is added.
    uint32_t area = v / 0x4000;
    std::string s = area < 4 ? kLetters[area] : "";
    return s + Hex4(v & 0x3FFF);
}

std::string J1939Code(uint32_t v) {
    // Bits 21..23 are the top of the 19-bit SPN; the shift by 5 moves them to bits 16..18.
    uint32_t spn = (v & 0xFFFF) + ((v >> 5) & 0x70000);
    uint32_t fmi = (v >> 16) & 0x1F;
    uint32_t q = v >> 24;
    return "SPN = " + std::to_string(spn) + "  FMI = " + std::to_string(fmi) +
           "  Q = " + (q >= 127 ? std::string("----") : std::to_string(q));
}

} // namespace

uint32_t ConvertKind8Code(uint32_t v) {
    if (v < 0x4000 || v > 0x4FFF) return 0;
    uint32_t d = (v - 0x4000) % 0x400;  // offset inside its quarter, 0..1023
    // 0x4123 has offset 291, which becomes 0x291.
    return d % 10 + (d / 10 % 10) * 16 + (d / 100 % 10) * 256;
}

std::string FaultCodeText(uint32_t v, const FaultFormat& format) {
    int32_t k = format.kind;
    if (k == 7) {
        k = format.protTypeAdd2 == 1 ? 0 : 1;
    } else if (k == 8) {
        if (v < 0x4000) {
            k = format.protTypeMain == 1 ? 2 : 6;
        } else {
            v = ConvertKind8Code(v);
            k = 0;
        }
    } else if (k == 9) {
        k = format.protTypeAdd2 == 0 ? 2 : 0;
    }
    switch (k) {
    case 0: return ObdCode(v);
    case 1: return Hex4(v & 0x3FFF);
    case 2: return std::to_string(v);
    case 3: {
        std::string s = std::to_string(v);
        // The highest flag set wins, and the number keeps its flag bits.
        if (v & 0x8000) return s + "п";
        if (v & 0x4000) return s + "н";
        if (v & 0x2000) return s + "м";
        return s;
    }
    case 4: return Hex4(v) + (v < 0x100 || v >= 0x1000 ? "Sub" : "");
    case 5: return J1939Code(v);
    case 10: return std::to_string((v >> 8) & 0xFF) + "-" + std::to_string(v % 7);
    default: return "";  // 6, 1000 (no fault codes) and unknown kinds
    }
}

} // namespace mk
