/*
 * Defines the four fonts over their bit tables and maps a character code to a glyph number, which
 * the caller passes to Glyph or Pixel.
 */
#include "render/Fonts.h"

namespace mk {

const FontDef Font8x16{"Font8x16", 8, 16, 160, false, render::kFont8x16Bits};
const FontDef Font16x32{"Font16x32", 16, 32, 160, false, render::kFont16x32Bits};
const FontDef Digits32x64{"Digits32x64", 32, 64, 20, true, render::kDigits32x64Bits};
const FontDef Digits40x80{"Digits40x80", 40, 80, 20, true, render::kDigits40x80Bits};

int FontDef::GlyphOf(uint8_t ch) const {
    if (!Digits) {
        if (ch >= 32 && ch <= 127) return ch - 32;
        // 192 follows directly after the 96 glyphs of 32..127, so the highest result is 255 - 192
        // + 96 = 159, the last of 160 glyphs.
        if (ch >= 192) return ch - 192 + 96;
        return -1;
    }
    switch (ch) {
    case '+': return 1;
    case '-': return 2;
    case '.': return 3;
    case ':': return 4;
    case 'T': return 15;
    case 'D': return 16;
    case 'N': return 17;
    case 'P': return 18;
    case 'R': return 19;
    default: return ch >= '0' && ch <= '9' ? 5 + (ch - '0') : 0;
    }
}

} // namespace mk
