/*
 * Holds the table of info panel items and turns it into the code numbering of one model. The
 * constructor walks the table in order and keeps the items that Present accepts; an item's
 * position in that shorter list is its code. ItemOf and CodeOf then look the list up in either
 * direction, so both depend on the table order staying fixed.
 */
#include "render/InfoPanel.h"

namespace mk {

namespace {

using enum InfoItem;

// Decides whether a model has an item at all. Items without a case of their own exist on every
// model, so a new item that depends on a capability needs a case here.
constexpr bool Present(InfoItem item, const CapSet& caps) {
    switch (item) {
    case FuelKind: return !Has(caps, Cap::NoGas);
    case HybridDrive: case HvbTemp: case HvbInletTemp: case HvbFan: case ElMotorTemp:
        return Has(caps, Cap::Hybrid);
    case EngineTemp: case WaterTemp: case CylinderTemp: return Has(caps, Cap::Marine);
    case Trim: return Has(caps, Cap::Trim);
    // These two need both capabilities; a marine model without the accelerometer has neither.
    case Roll: case Pitch: return Has(caps, Cap::Marine) && Has(caps, Cap::Accelerometer);
    default: return true;
    }
}

// {item, menu {ru, en}, drawing, caption {ru, en}, value {ru, en}}
const std::array<InfoItemDef, static_cast<size_t>(InfoItem::Count)> kItems = {{
    {CheckEngine, {"CheckEn", "CheckEn"}, InfoDraw::CheckEnginePicture, {"", ""}, {"", ""}},
    {Warning, {"Предупр", "Warning"}, InfoDraw::Value, {"Обороты", "Eng.sp."}, {"8500", "8500"}},
    {EngineSpeed, {"Обороты", "Eng.sp."}, InfoDraw::Value, {"об/мин", "rpm"}, {"1850", "1850"}},
    {Speed, {"Скор.", "Speed"}, InfoDraw::Value, {"км/час", "km/h"}, {"115", "115"}},
    {SpeedLastKm, {"СкорПКм", "Sp.LtKm"}, InfoDraw::Value, {"км/час", "km/h"}, {"78", "78"}},
    {CoolantTemp, {"ТОЖ", "T cool."}, InfoDraw::Value, {"Т ОЖ", "Tcool"}, {"88", "88"}},
    {AirTemp, {"Т возд.", "T air"}, InfoDraw::Value, {"Т возд", "T air"}, {"21", "21"}},
    {GearboxTemp, {"Т КПП", "T AT"}, InfoDraw::Value, {"T АКПП", "AT oil"}, {"65", "65"}},
    {GearboxMode, {"Перед.", "AT mode"}, InfoDraw::Value, {"Р.КПП", "ATmode"}, {"R", "R"}},
    {Voltage, {"НапрАКБ", "Batt.V"}, InfoDraw::Value, {"Вольты", "Volts"}, {"14.7", "14.7"}},
    {Tank, {"Бак", "Tank"}, InfoDraw::Value, {"литры", "litres"}, {"38.1", "38.1"}},
    {FuelKind, {"ГазБенз", "GasPetr"}, InfoDraw::FuelKind, {"", ""}, {"Бен", "Pet"}},
    {HybridDrive, {"Обор/Эл", "EngSpEl"}, InfoDraw::ElectroPicture, {"", ""}, {"", ""}},
    {HvbTemp, {"Т ВВБ", "Т HVB"}, InfoDraw::Value, {"Т ВВБ", "T HVB"}, {"33", "33"}},
    {HvbInletTemp, {"ТВВ ВВБ", "IAT HVB"}, InfoDraw::Value, {"Тв ВВБ", "Ti HVB"}, {"23", "23"}},
    {HvbFan, {"ВентВВБ", "HVB fan"}, InfoDraw::Value, {"СкВент", "Fan Sp"}, {"2", "2"}},
    {ElMotorTemp, {"Т ЭлДв", "T ElMot"}, InfoDraw::Value, {"Т ЭлДв", "TElMot"}, {"33", "33"}},
    {EngineTemp, {"Т двиг.", "Т eng."}, InfoDraw::Value, {"Т двиг", "Т eng."}, {"77", "77"}},
    {WaterTemp, {"Т воды", "T water"}, InfoDraw::Value, {"Т воды", "Тwater"}, {"11", "11"}},
    {CylinderTemp, {"Т цил.", "Т cyl."}, InfoDraw::Value, {"Т цил.", "Т cyl"}, {"68", "68"}},
    {Trim, {"Трим", "Trim"}, InfoDraw::Value, {"Трим", "Trim"}, {"-13", "-13"}},
    {Roll, {"Крен", "Roll"}, InfoDraw::Value, {"Крен", "Roll"}, {"5", "5"}},
    {Pitch, {"Дифф.", "Pitch"}, InfoDraw::Value, {"Дифф.", "Pitch"}, {"-3", "-3"}},
}};

} // namespace

const std::array<InfoItemDef, static_cast<size_t>(InfoItem::Count)>& InfoItemDefs() { return kItems; }

// Indexes the table by the enum value, so the rows must stand in the order of InfoItem. Count is
// not an item and would lie past the end.
const InfoItemDef& InfoItemDefOf(InfoItem item) { return kItems[static_cast<size_t>(item)]; }

std::string InfoItemMenuCaption(InfoItem item, bool hybridSystemProtocol, bool english) {
    // The item keeps its code in either case; the protocol changes just the wording in the menu.
    if (item == HybridDrive && !hybridSystemProtocol)
        return std::string(BiText{"Обороты", "Eng.sp."}.get(english));
    return std::string(InfoItemDefOf(item).Menu.get(english));
}

// Leaving an item out moves every later one down. Code 11 is FuelKind on a model without NoGas;
// with NoGas and Marine but no Hybrid it is EngineTemp.
InfoPanelItemCodes::InfoPanelItemCodes(const CapSet& caps) {
    for (const auto& d : kItems)
        if (Present(d.Item, caps)) items_.push_back(d.Item);
}

bool InfoPanelItemCodes::ItemOf(int code, InfoItem& out) const {
    // Stored codes come from the settings and may not fit this model. Such a code leaves out
    // unchanged, so the caller must look at the result before using it.
    if (code < 0 || code >= Count()) return false;
    out = items_[static_cast<size_t>(code)];
    return true;
}

int InfoPanelItemCodes::CodeOf(InfoItem item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<int>(i);
    return -1;
}

} // namespace mk
