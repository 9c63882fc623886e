/*
 * Turns a model's capabilities, its protocol numbers and the selected protocol into ordered lists
 * of texts in two languages. ModelItemsOf dispatches by control name and hands the chosen builder
 * the parts of ModelLists it needs; AdditionalSystems stands apart from it and draws on the static
 * tables below. Nothing is kept between calls, so a change of model or protocol takes effect at
 * the next call. Conditional items may land in the middle of a list, so an index taken from one
 * model's list can mean another item in a different model's.
 */
#include "model/ModelItems.h"

#include "catalog/Prots.h"

#include <algorithm>

namespace mk {
namespace {

// The name views a string literal, so it can be handed out without a copy and stays valid for the
// whole run.
struct KnownSystem {
    uint8_t code;
    std::string_view name;  // the same in both languages
};

// The known additional systems in the order they are offered; each group has its condition
// (AdditionalSystems).
const KnownSystem kJ1939Systems[] = {{93, "Доп.устройства"}};

// Offered to every model, with or without a CAN bus. Row order is display order, so a new row goes
// where the page should show it.
const KnownSystem kCommonSystems[] = {
    {8, "Иммо АПС-4"}, {10, "Иммо АПС-6"}, {11, "Иммо АПС-6.1Люкс"}, {12, "Отопитель/Климат"}, {13, "ЭМУР Калуга"},
    {14, "ЭМУР Махачкала"}, {15, "ЭМУР Mando"}, {16, "СНПБ (подушки)"}, {17, "Электропак.Приора"},
    {18, "Электропак.Норма"}, {19, "Электропак.Люкс"}, {20, "МДВ Калина Люкс"}, {21, "ABS 5.3"}, {22, "ABS 8/9"},
    {23, "ABS 9У"}, {24, "Бл.Упр.Стеклоочист."}, {26, "СНПБ Ш-Н(подушки)"}, {31, "Электропакет УАЗ"},
    {32, "Пульт клим.уст.УАЗ"}, {34, "UAZ AWD Dymos"}, {35, "UAZ AWD Dymos2"}, {51, "ABS Largus"}, {52, "ЭП Largus"},
    {66, "Электропак. УАЗ 1"}, {67, "Под.Нива TRW"}, {68, "Под.Нива Siemens"}, {116, "Duster ABS 1"},
    {117, "Duster подушки 1"}, {118, "Duster ЭМУР 1"},
};

// Needs the CAN bus. Codes may have gaps: 70 stands in none of the tables, so
// AdditionalSystemName(70) is empty.
const KnownSystem kCanSystems[] = {
    {25, "Таката (подушки)"}, {27, "Bosch ESP9"}, {28, "Bosch ABS/ESP9"}, {29, "АКПП Jatco AY-K3"},
    {30, "Электропакет Гранта"}, {36, "Клим.уст. Visteon"}, {37, "АКПП AMT ZF 2180"}, {38, "ABS Ford"},
    {39, "АКПП Ford"}, {40, "HEC (приборка) Ford"}, {41, "ЭГУР Ford"}, {42, "HCM (фары) Ford"},
    {43, "FACM (впрыск) Ford"}, {44, "AWD Ford"}, {45, "АКПП Niss2"}, {46, "CVT Outlander"}, {47, "АКПП Pajero"},
    {48, "АКПП Captiva"}, {49, "АКПП SsangYong"}, {50, "АКПП Hover H5"}, {53, "АКПП Niss3"}, {54, "АКПП Outl 3.0"},
    {55, "Веста ABS9"}, {56, "Веста под.Takata"}, {57, "Веста приб.панель"}, {58, "Веста ЭМУР"}, {59, "Веста ЭП BCM"},
    {60, "Веста ЭП EMM"}, {61, "X-Ray ABS 9.1"}, {62, "X-Ray EPS"}, {63, "X-Ray приб.панель"}, {64, "X-Ray ЭП BCM"},
    {65, "X-Ray подушки"}, {69, "АКПП Hyund/Kia"}, {71, "АКПП Mazda1"}, {72, "АКПП Mazda23"}, {73, "АКПП Suzuki1"},
    {74, "CVT Outlander16"}, {75, "АКПП Astra"}, {76, "Климат.Valeo"}, {77, "Bosch ESP9.1"},
};

// Needs the CAN bus and a protocol marked HybridSystem. Rows are not sorted by code (140 stands
// between 80 and 81), so a lookup has to scan.
const KnownSystem kHybridSystems[] = {
    {78, "HV ECU Estima20"}, {79, "HV Battery Prius2"}, {80, "HV ECU Prius3"}, {140, "HV ECU Prius5"},
    {81, "Климат Тойота"}, {82, "HV ECU Aqua"}, {84, "HV ECU RX450H"}, {85, "HV ECU ES300H"}, {115, "HV ECU RX400H"},
    {119, "HV ECU Camry5"}, {141, "HV ECU Camry4"}, {120, "HV ECU Sai"}, {121, "HV ECU Harrier"},
    {130, "HV control Prius2"}, {143, "HV ECU GS450H"}, {131, "Сист.рекупер.2"}, {136, "Подушки Тойота"},
    {142, "HV ECU Prius51"}, {134, "HV ECU Prius35"}, {149, "ECU Estima10"}, {145, "HV contr.Estima10"},
    {144, "HV batt.Estima10"}, {150, "HV ECU Prius52"}, {151, "MotGen Prius51"},
};

// Has the same condition as kCanSystems but is kept apart, because the hybrid group is listed
// between the two.
const KnownSystem kLateCanSystems[] = {
    {83, "Веста Эра-Глонас"}, {86, "АКПП Niss4"}, {87, "АКПП Niss1"}, {88, "АКПП Chery QR019"}, {89, "АКПП Kuga1"},
    {133, "АКПП Kuga2"}, {90, "АКПП Niss5"}, {91, "АКПП Suzuki2"}, {92, "АКПП Suzuki3"}, {94, "Duster Упр.впрыском"},
    {95, "Duster ABS"}, {96, "Duster приборка"}, {97, "Duster ЦЭКБС"}, {98, "Duster подушки"}, {99, "Duster климат"},
    {100, "Duster АКПП"}, {101, "Duster ЭМУР"}, {102, "Duster коммутация"}, {103, "Duster полн.привод"},
    {104, "Duster Радио"}, {105, "Duster телематика"}, {106, "Duster HandsFree"}, {107, "Duster Multimedia"},
    {108, "CVT Patriot"}, {109, "АКПП Hyund/Kia3"}, {110, "АКПП A13 Bonus/Very"}, {111, "АКПП Chery A16 Arr 3"},
    {112, "CVT Geely Emgr EC7"}, {113, "CVT Punch VT2"}, {114, "CVT TCU"}, {122, "Creta конд."},
    {123, "Creta ус.руля"}, {124, "Creta ABS"}, {125, "Creta подушки"}, {126, "Creta ЭП BCM"}, {127, "Creta приборка"},
    {128, "Creta смарт-ключ"}, {129, "Creta соед.блок"}, {132, "АКПП Hyund/Kia3"}, {137, "АКПП Punch 6L60"},
    {139, "ABS Тойота"}, {138, "УАЗ селектор АКПП"}, {146, "Рено саж.фильтр"}, {147, "АКПП Volvo XC60"},
    {148, "АКПП Skoda"}, {152, "ABS APG"}, {153, "TPMS HyundKia1"}, {154, "TPMS HyundKia2"}, {155, "TPMS Peugeot"},
    {156, "TPMS Mazda"}, {157, "TPMS Mitsu"}, {158, "TPMS Opel"}, {159, "TPMS Renault"}, {160, "TPMS Suzuki"},
    {161, "TPMS Toyota"}, {162, "TPMS Ford"}, {163, "TPMS Honda"}, {164, "TPMS Jeep"}, {165, "TPMS ToyotaK1"},
    {166, "TPMS ToyotaK2"}, {167, "TPMS ToyotaK3"}, {168, "TPMS ToyotaK4"}, {169, "TPMS ToyotaK5"},
    {170, "АКПП Nissan Path"}, {171, "HV ECU Highlander7"}, {172, "ABS Toyota2"}, {173, "Подушки Тойота2"},
    {174, "Климат Тойота2"}, {175, "HV ECU Harr8.1"}, {176, "Mot-Gen Inv H8.1"},
};

} // namespace

// Scans the tables without looking at capabilities, so a code stored for another model still gets
// its name. The parameter is an int: a negative code or one above 255 matches no row and gives an
// empty view.
std::string_view AdditionalSystemName(int code) {
    // The tables differ in length and therefore in type; as spans they fit one list and one loop.
    for (std::span<const KnownSystem> group :
         {std::span<const KnownSystem>(kJ1939Systems), std::span<const KnownSystem>(kCommonSystems),
          std::span<const KnownSystem>(kCanSystems), std::span<const KnownSystem>(kHybridSystems),
          std::span<const KnownSystem>(kLateCanSystems)})
        for (const KnownSystem& s : group)
            if (s.code == code) return s.name;
    return {};
}

// Appends whole groups in a fixed order. With CanBus and J1939Extended the list starts with code
// 93 and goes on with 8; J1939Extended without CanBus adds nothing.
std::vector<AdditionalSystem> AdditionalSystems(const CapSet& caps, const TProtBase* protocol) {
    std::vector<AdditionalSystem> out;
    auto add = [&out](std::span<const KnownSystem> group) {
        for (const KnownSystem& s : group) out.push_back({s.code, s.name});
    };
    const bool can = Has(caps, Cap::CanBus);
    if (can && Has(caps, Cap::J1939Extended)) add(kJ1939Systems);
    add(kCommonSystems);
    // Without CAN the list ends after the common group, and the protocol is not consulted.
    if (!can) return out;
    add(kCanSystems);
    // A null protocol counts as not hybrid. With the hybrid group 78 follows 77 and 83 comes after
    // 151; without it 83 follows 77 directly.
    if (protocol && protocol->HybridSystem) add(kHybridSystems);
    add(kLateCanSystems);
    return out;
}


// Automatic choice comes first and manual last, with up to three items between them. Numbers {121,
// 102} give Auto, AutoOBD, AutoOpl, Man., so manual is item 3; for an empty list it is item 1. The
// order and repeats of the numbers do not matter.
std::vector<BiText> ProtocolSelectMethItems(std::span<const uint8_t> numbers) {
    auto has = [&](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
    std::vector<BiText> items = {{"Авт.", "Auto"}};
    // Either number is enough, and both together still give one item.
    if (has(102) || has(103)) items.push_back({"АвтOBD", "AutoOBD"});
    if (has(82)) items.push_back({"АвтVAG", "AutoVAG"});
    if (has(121)) items.push_back({"АвтOpl", "AutoOpl"});
    items.push_back({"Руч.", "Man."});
    return items;
}

// The calculated source is there for any model. With NoFuelLevelSensor set and a protocol
// reporting two ECU sensors, the result is Calculated, ECU FLS, ECU FLS2.
std::vector<BiText> TankSourceItems(const CapSet& caps, const TProtBase* p) {
    std::vector<BiText> items = {{"Расчетный", "Calculated"}};
    if (!Has(caps, Cap::NoFuelLevelSensor)) items.push_back({"ДУТ", "FLS"});
    static const BiText ecu[] = {{"ДУТ ЭБУ", "ECU FLS"}, {"ДУТ ЭБУ2", "ECU FLS2"}, {"ДУТ ЭБУ3", "ECU FLS3"}};
    const int sensors = p ? p->EcuFuelLevelSensors : 0;
    // The bound of 3 is the length of ecu and keeps a larger sensor count inside it; a count of
    // zero or less adds nothing.
    for (int i = 0; i < 3 && i < sensors; ++i) items.push_back(ecu[i]);
    return items;
}

// NoVelocitySensor is a negative capability, so an empty set gives ECU and Sens. GpsVelocity puts
// GPS before Sens., moving it from index 1 to 2.
std::vector<BiText> VelocitySourceItems(const CapSet& caps) {
    std::vector<BiText> items = {{"ЭБУ", "ECU"}};
    if (Has(caps, Cap::GpsVelocity)) items.push_back({"GPS", "GPS"});
    if (!Has(caps, Cap::NoVelocitySensor)) items.push_back({"Датч.", "Sens."});
    if (Has(caps, Cap::NmeaVelocity)) items.push_back({"NMEA", "NMEA"});
    return items;
}

// The start level is appended last, so the three numbered levels keep their positions on every
// model.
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

// Accepts a field or its control: ProtTypeAdd3 and cbProtTypeAdd3 both give 4. The whole name must
// match, so ProtTypeAdd8 gives -1.
int ProtocolOptionSlot(std::string_view name) {
    // The position of a name is its slot number, which ProtocolOptionItems uses to index the
    // protocol's options; the order must not change.
    static constexpr std::string_view kFields[kProtOptionSlots] = {"ProtTypeMain", "ProtTypeAdd1", "ProtTypeAdd2",
                                                                   "ProtTypeAdd3", "ProtTypeAdd4", "ProtTypeAdd5",
                                                                   "ProtTypeAdd6", "ProtTypeAdd7"};
    if (name.starts_with("cb")) name.remove_prefix(2);
    for (int k = 0; k < kProtOptionSlots; ++k)
        if (kFields[k] == name) return k;
    return -1;
}

std::vector<BiText> ProtocolOptionItems(const TProtBase* protocol, int slot) {
    std::vector<BiText> items;
    // Accepts the -1 of ProtocolOptionSlot directly and must come before the casts below, where a
    // negative slot would become a huge index.
    if (!protocol || slot < 0 || slot >= kProtOptionSlots) return items;
    const auto& texts = protocol->OptionItems[size_t(slot)];
    // A count larger than the text array is cut to the array's size, so the loop stays inside it.
    const int n = std::min<int>(protocol->OptionCount[size_t(slot)], static_cast<int>(texts.size()));
    // The option texts keep the language of the catalog build.
    for (int i = 0; i < n; ++i) items.push_back({texts[size_t(i)], texts[size_t(i)]});
    return items;
}

// nullopt means the control's items are not built here; an empty list means they are, but there is
// nothing to offer. cbProtTypeMain without a protocol gives the empty list.
std::optional<std::vector<BiText>> ModelItemsOf(std::string_view name, const ModelLists& m) {
    // A prefix test covers the option controls together. cbProtocolSelectMeth does not match it,
    // as it differs after "cbProt".
    if (name.starts_with("cbProtType")) return ProtocolOptionItems(m.protocol, ProtocolOptionSlot(name));
    if (name == "cbProtocolSelectMeth") return ProtocolSelectMethItems(m.protocolNumbers);
    if (name == "cbTankMeth") return TankSourceItems(m.caps, m.protocol);
    if (name == "rgVelocityMeth") return VelocitySourceItems(m.caps);
    if (name == "rgLockTypeLevel") return LockLevelItems(m.caps);
    if (name == "rgFlagSound") return FlagSoundItems(m.caps);
    return std::nullopt;
}

} // namespace mk
