#pragma once
// Taking chosen settings of one image into another: the compare window's "take the ticked
// values" and mkctl merge both go through TakeSettings, so the same choice stores the same bytes.
#include "model/FieldTable.h"
#include "util/Lang.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

class TMK;

// One part of a setting: the whole field, some elements of it, or some bits of them.
struct TakePart {
    const FieldDef* field = nullptr;
    int element = -1;   // -1: the whole field
    int span = 1;       // elements from `element` on
    uint64_t bits = 0;  // 0: the whole elements; otherwise only these bits of each
};

// The unit's own data: what this MK counted or what was measured on its vehicle (journals and
// totals, tank calibration, service counters and dates, initial mileage and engine time).
// Another unit's values are wrong for it even where the vehicles are alike, so a comparison
// leaves them unticked and mkctl merge takes them only when named one by one. The reason, in
// both languages; nullptr for any other field.
const BiText* OwnDataReason(const FieldDef& f);
// The first reason among the parts' fields, nullptr when none is the unit's own.
const BiText* OwnDataReason(std::span<const TakePart> parts);

// The model settings were made for: the DeviceCode and the directory's FirmwareVariant.
struct ModelKey {
    uint16_t deviceCode = 0;
    uint32_t firmwareVariant = 0;
};
ModelKey ModelKeyOf(const TMK& m);

// The model for people: "KT-23 (DeviceCode 0x0101, FirmwareVariant 0)"; without the project
// name when the catalog does not know the model.
std::string ModelName(ModelKey k);
std::string ModelName(const TMK& m);

// Whether settings of `a` and `b` mean the same by the same bytes: one DeviceCode and one
// FirmwareVariant (the write to an MK requires both).
bool SameModel(ModelKey a, ModelKey b);

// Why nothing of `from` may be taken into `into`: it is another MK model, or the same model with
// another firmware variant (which the write refuses too). The catalogs give the same bytes other
// meanings there, the protocol index above all, so a value taken would not be the value `from`
// shows. The text names both models; "" when both are of one model.
std::string OtherModel(ModelKey into, ModelKey from);
std::string OtherModel(const TMK& into, const TMK& from);

// Puts each part of `from`'s settings into `into`: the bytes of whole elements, or the part's
// bits of each element with the other bits kept (as putting back a control's previous value
// does). Read from `from`'s image, written into `into`'s records, which are first loaded from
// its image; the blocks touched are then stored into `into`'s image. A part that either image
// does not hold, or that lies outside its field, changes nothing: the reason is returned ("" on
// success) and `into` is left as it was; so too for the settings of another model (OtherModel).
std::string TakeSettings(TMK& into, const TMK& from, std::span<const TakePart> parts);

// Whether `m`'s image holds the whole part (and the part lies inside its field).
bool Holds(const TMK& m, const TakePart& p);

// The parts a name stands for, as mkctl merge takes them: a page (tsLim, tsHotMenu, ...) every
// setting its controls and grids show (single bits of shared bit sets only), the unit's own
// data left out and listed in `ownLeft`; a field its whole value. False for an unknown name.
bool PartsNamed(std::string_view name, std::vector<TakePart>& parts, std::vector<const FieldDef*>& ownLeft);

} // namespace mk
