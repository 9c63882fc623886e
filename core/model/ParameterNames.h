#pragma once
// The texts of display parameters that depend on the model and the language: parameter 11 (the
// temperature: variator, air, or the air/water/engine caption chosen by AirWaterShow), 9 (the
// mileage forecast, a power reserve on boats) and 55 (the longitudinal angle, the pitch on
// boats). The editor applies them when it opens and when the temperature caption changes; the
// previews of mkctl apply them too, so both show the same texts.

#include "catalog/Capabilities.h"

#include <cstdint>

namespace mk {

class TMK;
class TMeasParList;

// On a parameter list built for the capabilities caps; airWaterShow is the stored AirWaterShow.
void RenameParameters(TMeasParList& params, const CapSet& caps, int64_t airWaterShow, bool english);
// On the model's list, with the selected model's capabilities.
void RenameParameters(TMK& mk, bool english);

} // namespace mk
