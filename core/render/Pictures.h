#pragma once
// The fourteen mask pictures of the previews: a set pixel is drawn in the fore colour, a
// clear one leaves the canvas as it is. Rows are stored like glyph rows, (Width + 7) / 8
// bytes each, most significant bit leftmost.
#include <cstdint>

namespace mk {

struct Picture {
    const char* Name;
    int Width;
    int Height;
    const uint8_t* Bits;

    bool Pixel(int x, int y) const {
        return (Bits[y * ((Width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1;
    }
};

extern const Picture ScaleL, ScaleR, Circle99, Circle9, Arrow, GasStation, Acc, BoatMotor,
    BoatScaleT, BoatScaleC, BoatT, BoatC, CheckEngine, Electro;

namespace render {
#define MK_PICTURE_BITS(name, w, h) extern const uint8_t k##name##Bits[((w) + 7) / 8 * (h)];
MK_PICTURE_BITS(ScaleL, 79, 136)
MK_PICTURE_BITS(ScaleR, 149, 136)
MK_PICTURE_BITS(Circle99, 199, 199)
MK_PICTURE_BITS(Circle9, 9, 9)
MK_PICTURE_BITS(Arrow, 129, 129)
MK_PICTURE_BITS(GasStation, 25, 49)
MK_PICTURE_BITS(Acc, 79, 41)
MK_PICTURE_BITS(BoatMotor, 33, 49)
MK_PICTURE_BITS(BoatScaleT, 33, 105)
MK_PICTURE_BITS(BoatScaleC, 33, 105)
MK_PICTURE_BITS(BoatT, 41, 17)
MK_PICTURE_BITS(BoatC, 41, 17)
MK_PICTURE_BITS(CheckEngine, 105, 105)
MK_PICTURE_BITS(Electro, 105, 105)
#undef MK_PICTURE_BITS
} // namespace render

} // namespace mk
