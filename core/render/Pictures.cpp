/*
 * Defines the mask pictures over their bit tables; the macro builds each name string and table
 * name from one word, and the sizes must match those in the header.
 */
#include "render/Pictures.h"

namespace mk {

#define MK_PICTURE(name, w, h) const Picture name{#name, w, h, render::k##name##Bits};
MK_PICTURE(ScaleL, 79, 136)
MK_PICTURE(ScaleR, 149, 136)
MK_PICTURE(Circle99, 199, 199)
MK_PICTURE(Circle9, 9, 9)
MK_PICTURE(Arrow, 129, 129)
MK_PICTURE(GasStation, 25, 49)
MK_PICTURE(Acc, 79, 41)
MK_PICTURE(BoatMotor, 33, 49)
MK_PICTURE(BoatScaleT, 33, 105)
MK_PICTURE(BoatScaleC, 33, 105)
MK_PICTURE(BoatT, 41, 17)
MK_PICTURE(BoatC, 41, 17)
MK_PICTURE(CheckEngine, 105, 105)
MK_PICTURE(Electro, 105, 105)
#undef MK_PICTURE

} // namespace mk
