/*
 * Checks how the device menu is composed from a capability set, a protocol list and a language
 * flag. Most tests build a catalog with BuildMenuCatalog and then query it by name or by number;
 * the lookups read one shared current catalog that the next build replaces, so a build has to come
 * before the lookups that depend on it. The recurring theme is numbering: an item that a device
 * lacks normally leaves its number unused, so the items after it keep theirs, while a device
 * without speech closes the gaps. Captions are compared character by character in both languages.
 */
#include "catalog/MenuItems.h"

#include <gtest/gtest.h>

#include <set>

using namespace mk;

namespace {

// Starts from an empty set and switches on the listed capabilities, so Caps({}) describes a device
// with none of them. SetCap also takes a third argument that can switch a capability off, which
// the hybrid loops below use.
CapSet Caps(std::initializer_list<Cap> caps) {
    CapSet s;
    for (Cap c : caps) SetCap(s, c);
    return s;
}

// The two lists differ in the one respect the ignition correction test depends on: only kWithMikas
// contains protocol 29. Adding 29 to kPlainProtocols would bring CorrUOZMenu into the catalogs
// that expect number 9 to be unused.
const std::vector<uint8_t> kPlainProtocols = {11, 7, 16, 1, 14};
const std::vector<uint8_t> kWithMikas = {11, 29, 102};

// Number of an item of the current catalog, -1 when it is absent.
int Num(std::string_view name) {
    // Returns the number itself and not the item, so a result can be kept and compared after the
    // catalog has been rebuilt.
    const TMKMenuItem* i = FindMenuItem(name);
    return i ? i->Number : -1;
}

std::string NameAt(int number) {
    const TMKMenuItem* i = FindMenuItemByNumber(number);
    return i ? i->Name : "(none)";
}

std::string CaptionOf(std::string_view name) {
    const TMKMenuItem* i = FindMenuItem(name);
    return i ? i->Caption : "(none)";
}

} // namespace

// Walks the list returned by MakeMenuItems directly, without the lookup functions, so order and
// completeness are checked apart from the searches.
TEST(MenuItems, FullDeviceCoversEveryNumberOnceInOrder) {
    // Two devices together hold every row: one without Hybrid, one with it.
    const CapSet full = Caps({Cap::Taximeter, Cap::AdditionalSystems, Cap::CanBus, Cap::CargoWeight});
    for (bool hybrid : {false, true}) {
        CapSet caps = full;
        SetCap(caps, Cap::Hybrid, hybrid);
        MenuItemList items = MakeMenuItems(caps, kWithMikas, true);
        std::vector<int> numbers;
        std::set<std::string> names;
        for (const auto& i : items) {
            numbers.push_back(i->Number);
            // insert reports false in second when the name is already in the set, so a repeated
            // name fails here even if its number is different.
            EXPECT_TRUE(names.insert(i->Name).second) << i->Name;
            EXPECT_FALSE(i->Caption.empty()) << i->Name;
        }
        std::vector<int> expected;
        for (int n = 1; n <= 175; ++n) {
            if (!hybrid && n == 175) continue;
            // Hybrid removes the eight additional-system numbers 160 to 163, 165 and 167 to 169.
            // Numbers 164 and 166 lie between them but belong to other items and stay. The hybrid
            // device therefore has 175 - 8 = 167 items, the other one 174, since it lacks only
            // 175.
            if (hybrid && ((n >= 160 && n <= 163) || (n >= 165 && n <= 169 && n != 166))) continue;
            expected.push_back(n);
        }
        EXPECT_EQ(numbers, expected) << "hybrid " << hybrid;
    }
}

TEST(MenuItems, NumbersOnAStandardDevice) {
    BuildMenuCatalog(Caps({Cap::Taximeter}), kPlainProtocols, true);
    // The rows sit on the edges of the runs, where an inserted or lost item shows first. Within a
    // run the number is an offset plus the index: WriteTrip is 54 + n (1 gives 55, 20 gives 74),
    // ViewTrip is 76 + n and ViewTank is 98 + n. Group changes at 46, 119, 146 and 156, where it
    // returns to 0.
    struct Case {
        const char* name;
        int number;
        int group;
    } cases[] = {
        {"VirtLockMenu", 1, 0},          {"EBUResetMenu", 10, 0},         {"SoundVolumeMenu", 30, 0},
        {"FlagSoundMenu", 31, 0},        {"SayParamPeriodMenu", 32, 0},   {"apVelMenu", 33, 0},
        {"apHoloMenu", 37, 0},           {"apEconomMenu", 38, 0},         {"apLiqTempReadyMenu", 45, 0},
        {"InitTripParamsMenu", 46, 1},   {"WriteTripMenu", 54, 1},        {"WriteTrip1Menu", 55, 1},
        {"WriteTrip20Menu", 74, 1},      {"ViewTripMenu", 75, 1},         {"ViewTrip0Menu", 76, 1},
        {"ViewTrip1Menu", 77, 1},        {"ViewTrip20Menu", 96, 1},       {"TankJournMenu", 97, 1},
        {"ViewTank0Menu", 98, 1},        {"ViewTank10Menu", 108, 1},      {"ViewTank20Menu", 118, 1},
        {"TaxStartFinishMenu", 119, 2},  {"TaxPathTarif4NightMenu", 145, 2}, {"ParkOffMenu", 146, 3},
        {"ParkSpeedMenu_1", 155, 3},     {"InitResetOnlyGasParamsMenu", 156, 0}, {"EBUInitMenu", 164, 0},
        {"InGasTankMenu", 172, 0},
    };
    for (const auto& c : cases) {
        const TMKMenuItem* i = FindMenuItem(c.name);
        // ASSERT ends the test on a missing item, because the next lines dereference the pointer.
        ASSERT_NE(i, nullptr) << c.name;
        EXPECT_EQ(i->Number, c.number) << c.name;
        EXPECT_EQ(i->Group, c.group) << c.name;
        // Compares pointers, so both searches must lead to the same item object and not just to
        // equal values.
        EXPECT_EQ(FindMenuItemByNumber(c.number), i) << c.name;
    }
    // Absent without their capabilities or protocol; their numbers stay unused.
    for (const char* n : {"CorrUOZMenu", "LightsOnMenu", "BlocksABS9Menu", "TareWeightMenu", "HVFanForcedOnMenu"})
        EXPECT_EQ(FindMenuItem(n), nullptr) << n;
    // Numbers 9, 160, 173 and 175 belong to items this device lacks; 176 and 0 lie just outside
    // the range 1 to 175.
    for (int n : {9, 160, 173, 175, 176, 0}) EXPECT_EQ(FindMenuItemByNumber(n), nullptr) << n;
}

TEST(MenuItems, TaximeterItemsOnlyWithTaximeter) {
    BuildMenuCatalog(Caps({Cap::Taximeter}), kPlainProtocols, false);
    EXPECT_EQ(NameAt(119), "TaxStartFinishMenu");
    // ParkOffMenu comes right after the taximeter block 119 to 145. It has number 146 both with
    // and without that block, which shows that the missing items leave a gap.
    EXPECT_EQ(Num("ParkOffMenu"), 146);
    BuildMenuCatalog(Caps({}), kPlainProtocols, false);
    EXPECT_EQ(FindMenuItemByNumber(119), nullptr);
    EXPECT_EQ(FindMenuItem("TaxStartFinishMenu"), nullptr);  // the previous build is gone
    EXPECT_EQ(Num("ParkOffMenu"), 146);
    EXPECT_EQ(Num("ViewTank20Menu"), 118);
}

TEST(MenuItems, DeviceWithoutSpeechClosesTheGaps) {
    // NoVoice removes the items that are otherwise 30 and 32, and the rest move up. FlagSoundMenu
    // has one removed item before it and goes from 31 to 30; apVelMenu has two and goes from 33 to
    // 31; everything later also shifts by two, so Hybrid's last item goes from 175 to 173.
    BuildMenuCatalog(Caps({Cap::NoVoice, Cap::Hybrid}), kPlainProtocols, true);
    EXPECT_EQ(FindMenuItem("SoundVolumeMenu"), nullptr);
    EXPECT_EQ(FindMenuItem("SayParamPeriodMenu"), nullptr);
    EXPECT_EQ(Num("AlarmPermJournMenu"), 29);
    EXPECT_EQ(Num("FlagSoundMenu"), 30);
    EXPECT_EQ(Num("apVelMenu"), 31);
    EXPECT_EQ(Num("apHoloMenu"), 35);
    EXPECT_EQ(Num("WriteTrip1Menu"), 53);
    EXPECT_EQ(Num("ViewTank10Menu"), 106);
    EXPECT_EQ(Num("ParkOffMenu"), 144);
    EXPECT_EQ(Num("HVFanForcedOnMenu"), 173);
    // The search by number has to use the shifted numbers too, so 173 finds the last item and the
    // old end numbers 174 and 175 find nothing.
    EXPECT_EQ(NameAt(173), "HVFanForcedOnMenu");
    EXPECT_EQ(FindMenuItemByNumber(174), nullptr);
    EXPECT_EQ(FindMenuItemByNumber(175), nullptr);
    // Other absent items still keep their numbers unused: taximeter 117..143.
    EXPECT_EQ(FindMenuItemByNumber(117), nullptr);
    EXPECT_EQ(FindMenuItemByNumber(143), nullptr);
    EXPECT_EQ(Num("ViewTank20Menu"), 116);
}

TEST(MenuItems, HybridDropsAdditionalSystems) {
    // The order matters: entry k is paired with addSysNumbers[k] further down.
    const char* addSys[] = {"BlocksABS9Menu",  "BlocksElPakNMenu",    "BlocksElPakUAZMenu",   "BlocksClimatUAZMenu",
                            "BlocksABS9UMenu", "BlocksBoschESP9Menu", "BlocksBoschESP91Menu", "BlocksBoschABSESP9Menu"};
    // AdditionalSystems and CanBus are both set, so the items have what they need and only Hybrid
    // can be the reason they are absent.
    BuildMenuCatalog(Caps({Cap::Hybrid, Cap::AdditionalSystems, Cap::CanBus}), kPlainProtocols, true);
    for (const char* n : addSys) EXPECT_EQ(FindMenuItem(n), nullptr) << n;
    EXPECT_EQ(Num("EBUInitMenu"), 164);
    EXPECT_EQ(Num("InitResetOnlyOilParamsMenu"), 166);
    EXPECT_EQ(Num("HVFanForcedOnMenu"), 175);

    BuildMenuCatalog(Caps({Cap::AdditionalSystems, Cap::CanBus}), kPlainProtocols, true);
    // 164 and 166 are skipped because EBUInitMenu and InitResetOnlyOilParamsMenu hold them, as
    // checked above for the hybrid device.
    const int addSysNumbers[] = {160, 161, 162, 163, 165, 167, 168, 169};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Num(addSys[k]), addSysNumbers[k]) << addSys[k];
    EXPECT_EQ(FindMenuItem("HVFanForcedOnMenu"), nullptr);

    // The Bosch items also need the CAN interface.
    BuildMenuCatalog(Caps({Cap::AdditionalSystems}), kPlainProtocols, true);
    EXPECT_EQ(Num("BlocksABS9UMenu"), 165);
    EXPECT_EQ(FindMenuItem("BlocksBoschESP9Menu"), nullptr);
    EXPECT_EQ(FindMenuItemByNumber(168), nullptr);
}

// Two items share number 37, and at most one is in a catalog. Without NoAirTemperCorr it is
// apHoloMenu, even if LowBeamControl is set; with NoAirTemperCorr it is LightsOnMenu if
// LowBeamControl is set, and otherwise the number stays unused.
TEST(MenuItems, Number37Alternatives) {
    struct Case {
        CapSet caps;
        const char* at37;  // nullptr: no item has number 37
    } cases[] = {
        {Caps({}), "apHoloMenu"},
        {Caps({Cap::LowBeamControl}), "apHoloMenu"},
        {Caps({Cap::NoAirTemperCorr, Cap::LowBeamControl}), "LightsOnMenu"},
        {Caps({Cap::NoAirTemperCorr}), nullptr},
    };
    for (const auto& c : cases) {
        BuildMenuCatalog(c.caps, kPlainProtocols, true);
        const TMKMenuItem* i = FindMenuItemByNumber(37);
        if (!c.at37) {
            EXPECT_EQ(i, nullptr);
            // Searching by name as well rules out that either item is present under some other
            // number.
            EXPECT_EQ(FindMenuItem("apHoloMenu"), nullptr);
            EXPECT_EQ(FindMenuItem("LightsOnMenu"), nullptr);
        } else {
            ASSERT_NE(i, nullptr) << c.at37;
            EXPECT_EQ(i->Name, c.at37);
        }
        // The neighbours 36 and 38 must hold in all four cases, including the one where 37 is
        // unused.
        EXPECT_EQ(Num("apTankMenu"), 36);
        EXPECT_EQ(Num("apEconomMenu"), 38);
    }
    BuildMenuCatalog(Caps({Cap::NoAirTemperCorr, Cap::LowBeamControl}), kPlainProtocols, false);
    EXPECT_EQ(CaptionOf("LightsOnMenu"), "\u0423\u043f\u0440.\u0411\u043b.\u0421\u0432\u0435\u0442");
}

TEST(MenuItems, CapabilityGatedItems) {
    struct Case {
        Cap cap;
        // Items that disappear when cap is set; staying names an item that must remain under the
        // same number.
        std::vector<const char*> gone;
        const char* staying;
    } cases[] = {
        {Cap::HourlyExpense, {"Vel100Menu", "Vel100DownMenu"}, "Exp100ArrowLimMenu"},
        {Cap::NoLightsAlarms, {"apGabarMenu", "apLightsMenu"}, "apTankFullMenu"},
        {Cap::NoStopVelocity, {"InitNoStopParamsMenu", "TripMinStopMenu"}, "TripJournMenu"},
        {Cap::NoParktronic, {"ParkOffMenu", "ParkUseMenu_0", "ParkForwConstOffMenu", "ParkSpeedMenu_1"}, "IntenseDayTimeMenu"},
        {Cap::NoGas,
         {"InitResetOnlyGasParamsMenu", "InitResetOnlyOilParamsMenu", "FullGasTankMenu", "ToGasTankMenu", "InGasTankMenu"},
         "ErrorsMenu"},
    };
    BuildMenuCatalog(Caps({}), kPlainProtocols, true);
    // Numbers on a device without capabilities, stored as plain ints because the loop below
    // rebuilds the catalog repeatedly.
    std::vector<int> before;
    for (const auto& c : cases) before.push_back(Num(c.staying));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        // The items are first shown to exist without the capability. Otherwise a misspelled name
        // in gone would pass the absence check below without testing anything.
        BuildMenuCatalog(Caps({}), kPlainProtocols, true);
        for (const char* n : c.gone) EXPECT_NE(FindMenuItem(n), nullptr) << n;
        BuildMenuCatalog(Caps({c.cap}), kPlainProtocols, true);
        for (const char* n : c.gone) EXPECT_EQ(FindMenuItem(n), nullptr) << n;
        EXPECT_EQ(Num(c.staying), before[k]) << c.staying;
    }
    // CargoWeight works the other way round from the cases above: setting it adds items.
    BuildMenuCatalog(Caps({Cap::CargoWeight}), kPlainProtocols, true);
    EXPECT_EQ(Num("TareWeightMenu"), 173);
    EXPECT_EQ(Num("CargoDensMenu"), 174);
}

TEST(MenuItems, IgnitionCorrectionNeedsProtocol29) {
    BuildMenuCatalog(Caps({}), kWithMikas, true);
    EXPECT_EQ(Num("CorrUOZMenu"), 9);
    EXPECT_EQ(CaptionOf("CorrUOZMenu"), "IgnAngCorr");
    BuildMenuCatalog(Caps({}), kPlainProtocols, true);
    EXPECT_EQ(FindMenuItem("CorrUOZMenu"), nullptr);
    EXPECT_EQ(Num("EBUResetMenu"), 10);
    // An empty protocol list is valid input and simply leaves the item out.
    BuildMenuCatalog(Caps({}), {}, true);
    EXPECT_EQ(FindMenuItem("CorrUOZMenu"), nullptr);
}

TEST(MenuItems, LookupIsCaseSensitive) {
    BuildMenuCatalog(Caps({}), kPlainProtocols, true);
    ASSERT_NE(FindMenuItem("ViewTank10Menu"), nullptr);
    // Near misses of an existing name: other letter case, a trailing space, and an index one past
    // the last, 20.
    for (const char* n : {"viewtank10menu", "VIEWTANK10MENU", "ViewTank10menu", "ViewTank10Menu ", "", "ViewTank21Menu"})
        EXPECT_EQ(FindMenuItem(n), nullptr) << n;
}

// The index is right-aligned in four columns and followed by five spaces, so 1 and 20 line up.
// Entry 0 has a word in place of the index, four characters long in both languages, which keeps
// the columns.
TEST(MenuItems, GeneratedLogCaptions) {
    struct Case {
        const char* name;
        const char* en;
        const char* ru;
    } cases[] = {
        {"WriteTrip1Menu", "   1     MM:HH DD.MM", "   1     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
        {"WriteTrip20Menu", "  20     MM:HH DD.MM", "  20     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
        {"ViewTrip9Menu", "   9     MM:HH DD.MM", "   9     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
        {"ViewTank10Menu", "  10     MM:HH DD.MM", "  10     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
        // Latin "o" in the Russian "last".
        {"ViewTrip0Menu", "Last     MM:HH DD.MM", "\u041fo\u0441.     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
        {"ViewTank0Menu", "Last     MM:HH DD.MM", "\u041fo\u0441.     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c"},
    };
    for (bool english : {true, false}) {
        BuildMenuCatalog(Caps({}), kPlainProtocols, english);
        for (const auto& c : cases) {
            ASSERT_NE(FindMenuItem(c.name), nullptr) << c.name;
            EXPECT_EQ(FindMenuItem(c.name)->Caption, english ? c.en : c.ru) << c.name;
        }
    }
}

TEST(MenuItems, CaptionsLetterForLetter) {
    struct Case {
        const char* name;
        const char* en;
        const char* ru;
    } cases[] = {
        // Latin "C" of the second reset.
        {"InitReset1ParamsMenu", "Reset Reset2", "\u0421\u0431\u0440\u043e\u0441 C\u0431\u0440\u043e\u04412"},
        {"InitReset0ParamsMenu", "Reset Reset1", "\u0421\u0431\u0440\u043e\u0441 \u0421\u0431\u0440\u043e\u04411"},
        // Latin "T" and "P".
        {"VentTempLimitMenu", "T fan on", "T \u0412\u043a\u043b.\u0432\u0435\u043d\u0442."},
        {"Exp100ArrowLimMenu", "Arrows Exp/100", "P/100 \u0441\u0442\u0440\u0435\u043b\u043a\u0438"},
        {"TankMethMenu", "Tank type Calculated/FLS/ECU FLS",
         "\u0411\u0430\u043a \u0442\u0438\u043f \u0420\u0430\u0441\u0447\u0435\u0442\u043d\u044b\u0439/\u0414\u0423\u0422/"
         "\u0414\u0423\u0422 \u042d\u0411\u0423"},
        {"BlocksClimatUAZMenu", " Climat cntr.UAZ", "\u041f\u0443\u043b\u044c\u0442 \u043a\u043b\u0438\u043c.\u0443\u0441\u0442.\u0423\u0410\u0417"},
        {"BlocksABS9UMenu", "ABS 9U", "ABS 9U"},
        {"TaxTarifSumMinMenu", "Min.paiment", "\u0421\u0442\u043e\u0438\u043c.\u043c\u0438\u043d\u0438\u043c."},
        {"ParkForwConstOffMenu", "Work mode On/On 3s/R.mov",
         "\u0420\u0435\u0436\u0438\u043c \u0440\u0430\u0431\u043e\u0442\u044b \u0412\u043a\u043b/\u0412\u043a\u043b3\u0441/"
         "\u0414\u0432\u0417\u0430\u0434"},
        {"HVFanForcedOnMenu", "HVB Fan", "\u0412\u0435\u043d\u0442.\u0412\u0412\u0411"},
    };
    const CapSet caps = Caps({Cap::AdditionalSystems, Cap::Taximeter, Cap::Hybrid});
    std::set<std::string> seen;
    for (bool english : {true, false}) {
        // Hybrid drops the additional systems: take them from a second build.
        for (bool hybrid : {true, false}) {
            // Works on a copy, and SetCap then turns Hybrid on or off explicitly, since caps
            // already contains it.
            CapSet c2 = caps;
            SetCap(c2, Cap::Hybrid, hybrid);
            BuildMenuCatalog(c2, kPlainProtocols, english);
            for (const auto& c : cases) {
                const TMKMenuItem* i = FindMenuItem(c.name);
                // An item may be absent from one of the two builds: HVFanForcedOnMenu needs
                // Hybrid, while the Blocks items need its absence.
                if (!i) continue;
                seen.insert(c.name);
                EXPECT_EQ(i->Caption, english ? c.en : c.ru) << c.name;
            }
        }
    }
    // Guards the skip above. Each of the ten names must have been found in at least one build, or
    // its caption was never compared.
    EXPECT_EQ(seen.size(), std::size(cases));
}
