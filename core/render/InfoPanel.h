#pragma once
// Items of the narrow info panel and the codes a model gives them. Codes are consecutive in
// the order of the item list; items the model lacks get no code, so a stored code means
// different items on different models. The editor's item menu and the panel preview both
// read this table.
#include "catalog/Capabilities.h"
#include "util/Lang.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

enum class InfoItem : uint8_t {
    CheckEngine, Warning, EngineSpeed, Speed, SpeedLastKm, CoolantTemp, AirTemp, GearboxTemp,
    GearboxMode, Voltage, Tank,
    FuelKind,                                                        // unless NoGas
    HybridDrive, HvbTemp, HvbInletTemp, HvbFan, ElMotorTemp,         // with Hybrid
    EngineTemp, WaterTemp, CylinderTemp,                             // with Marine
    Trim,                                                            // with Trim
    Roll, Pitch,                                                     // with Marine and Accelerometer
    Count
};

// How the panel preview shows an item.
enum class InfoDraw : uint8_t {
    Value,               // caption under a four-character value field
    CheckEnginePicture,  // the engine symbol
    FuelKind,            // the fuel name in the value field, no caption
    ElectroPicture,      // the lightning bolt
};

struct InfoItemDef {
    InfoItem Item;
    BiText Menu;     // caption in the item menu
    InfoDraw Draw;
    BiText Caption;  // preview: caption under the field
    BiText Value;    // preview: sample value
};

// All items in code order (before leaving out those a model lacks).
const std::array<InfoItemDef, static_cast<size_t>(InfoItem::Count)>& InfoItemDefs();
const InfoItemDef& InfoItemDefOf(InfoItem item);

// The menu caption; the hybrid drive item reads "Обор/Эл" / "EngSpEl" only when the
// current protocol has HybridSystem, else "Обороты" / "Eng.sp.".
std::string InfoItemMenuCaption(InfoItem item, bool hybridSystemProtocol, bool english);

// The code table of one model: ItemOf(code) for the stored codes 0..Count()-1.
class InfoPanelItemCodes {
public:
    InfoPanelItemCodes() = default;
    explicit InfoPanelItemCodes(const CapSet& caps);

    int Count() const { return static_cast<int>(items_.size()); }
    // false for a code the model does not assign.
    bool ItemOf(int code, InfoItem& out) const;
    // -1 when the model lacks the item.
    int CodeOf(InfoItem item) const;
    const std::vector<InfoItem>& Items() const { return items_; }

private:
    std::vector<InfoItem> items_;
};

} // namespace mk
