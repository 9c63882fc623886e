#pragma once
// The four bitmap fonts of the previews. A glyph is stored row by row, top row first, each row
// as Width / 8 bytes with the most significant bit leftmost; glyph g begins at byte
// g * (Width / 8) * Height of its table.
#include <cstdint>

namespace mk {

struct FontDef {
    const char* Name;
    int Width;
    int Height;
    int Glyphs;
    bool Digits;          // digit mapping; otherwise the text mapping
    const uint8_t* Bits;

    int RowBytes() const { return Width / 8; }
    const uint8_t* Glyph(int g) const { return Bits + g * RowBytes() * Height; }
    bool Pixel(int g, int x, int y) const {
        return (Glyph(g)[y * RowBytes() + x / 8] >> (7 - x % 8)) & 1;
    }
    // Glyph of a Windows-1251 character, or -1 when the character is skipped. Text fonts:
    // 32..127 -> 0..95, 192..255 -> 96..159, others skipped. Digit fonts: "+" 1, "-" 2, "." 3,
    // ":" 4, "0".."9" 5..14, "T" 15, "D" 16, "N" 17, "P" 18, "R" 19, anything else 0.
    int GlyphOf(uint8_t ch) const;
};

extern const FontDef Font8x16;
extern const FontDef Font16x32;
extern const FontDef Digits32x64;
extern const FontDef Digits40x80;

namespace render {
extern const uint8_t kFont8x16Bits[160 * 16];
extern const uint8_t kFont16x32Bits[160 * 2 * 32];
extern const uint8_t kDigits32x64Bits[20 * 4 * 64];
extern const uint8_t kDigits40x80Bits[20 * 5 * 80];
} // namespace render

} // namespace mk
