/*
 * Builds the short two-language option lists whose content depends on the model's capabilities and
 * protocols. A builder starts with the fixed choices and appends the optional ones, so an entry's
 * index can differ between models. ModelItemsOf picks the builder by control name and hands it the
 * part of ModelLists it needs.
 */
#include "model/ModelItems.h"

#include "catalog/Prots.h"

#include <algorithm>

namespace mk {

std::vector<BiText> ProtocolSelectMethItems(std::span<const uint8_t> numbers) {
    auto has = [&](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
    std::vector<BiText> items = {{"Авт.", "Auto"}};
    // Either number is enough, and both together still give a single entry.
    if (has(102) || has(103)) items.push_back({"АвтOBD", "AutoOBD"});
    if (has(82)) items.push_back({"АвтVAG", "AutoVAG"});
    if (has(121)) items.push_back({"АвтOpl", "AutoOpl"});
    // Comes last, so its index runs from 1 with no optional entry to 4 with all three.
    items.push_back({"Руч.", "Man."});
    return items;
}

std::vector<BiText> TankSourceItems(const CapSet& caps, const TProtBase* p) {
    std::vector<BiText> items = {{"Расчетный", "Calculated"}};
    if (!Has(caps, Cap::NoFuelLevelSensor)) items.push_back({"ДУТ", "FLS"});
    static const BiText ecu[] = {{"ДУТ ЭБУ", "ECU FLS"}, {"ДУТ ЭБУ2", "ECU FLS2"}, {"ДУТ ЭБУ3", "ECU FLS3"}};
    // No selected protocol counts as zero sensors. The limit of 3 below keeps the index inside
    // ecu: a count of 2 adds two entries, a count of 5 adds three.
    const int sensors = p ? p->EcuFuelLevelSensors : 0;
    for (int i = 0; i < 3 && i < sensors; ++i) items.push_back(ecu[i]);
    return items;
}

std::vector<BiText> VelocitySourceItems(const CapSet& caps) {
    std::vector<BiText> items = {{"ЭБУ", "ECU"}};
    if (Has(caps, Cap::GpsVelocity)) items.push_back({"GPS", "GPS"});
    if (!Has(caps, Cap::NoVelocitySensor)) items.push_back({"Датч.", "Sens."});
    if (Has(caps, Cap::NmeaVelocity)) items.push_back({"NMEA", "NMEA"});
    return items;
}

std::vector<BiText> LockLevelItems(const CapSet& caps) {
    std::vector<BiText> levels = {{"1", ""}, {"2", ""}, {"3", ""}};
    if (Has(caps, Cap::StartLock)) levels.push_back({"Стрт", "Strt"});
    return levels;
}

std::vector<BiText> FlagSoundItems(const CapSet& caps) {
    // Without speech output there is no "voice off" choice.
    std::vector<BiText> items = {{"Да", "Yes"}, {"Нет", "No"}, {"Замок", "Lock"}};
    if (!Has(caps, Cap::NoVoice)) items.push_back({"ОтГол", "OfVoice"});
    return items;
}

std::optional<std::vector<BiText>> ModelItemsOf(std::string_view name, const ModelLists& m) {
    if (name == "cbProtocolSelectMeth") return ProtocolSelectMethItems(m.protocolNumbers);
    if (name == "cbTankMeth") return TankSourceItems(m.caps, m.protocol);
    if (name == "rgVelocityMeth") return VelocitySourceItems(m.caps);
    if (name == "rgLockTypeLevel") return LockLevelItems(m.caps);
    if (name == "rgFlagSound") return FlagSoundItems(m.caps);
    // Means that the control's items are not built here; the builders themselves return at least
    // one item.
    return std::nullopt;
}

} // namespace mk
