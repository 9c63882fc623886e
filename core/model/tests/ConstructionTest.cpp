#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "model/MK.h"
#include "model/ParameterNames.h"

#include <gtest/gtest.h>

using namespace mk;

namespace {
uint16_t Word(const std::array<uint8_t, 56>& rec, int i) {
    return static_cast<uint16_t>(rec[2 * i] | (rec[2 * i + 1] << 8));
}
} // namespace

TEST(Construction, ColourSchemesReachBlock10AndResetIsStable) {
    TMK mk;
    auto first = mk.ColorSchemeDefaults;
    mk.ResetColorSchemes();
    EXPECT_EQ(first, mk.ColorSchemeDefaults);
    // Scheme 0 entry 15 is white, scheme 1 (not hybrid) entry 15 is (13, 13, 22).
    EXPECT_EQ(Word(first[0], 15), 0xFFFF);
    EXPECT_EQ(Word(first[1], 15), MakeColor(13, 13, 22));
    EXPECT_EQ(first[0][32], 15);
    EXPECT_EQ(first[1][54], 9);
    EXPECT_EQ(first[1][55], 0);
    const FieldDef* f = FindField("ColorSchemes");
    ASSERT_NE(f, nullptr);
    const auto& rec = mk.Record(10);
    EXPECT_TRUE(std::equal(first[0].begin(), first[0].end(), rec.begin() + f->offset));
    EXPECT_TRUE(std::equal(first[1].begin(), first[1].end(), rec.begin() + f->offset + 56));
}

TEST(Construction, HybridSchemesDifferInTheSecondRecord) {
    TMK mk;
    auto plain = mk.ColorSchemeDefaults;
    mk.ResetColorSchemesFor(true);
    EXPECT_EQ(Word(mk.ColorSchemeDefaults[1], 8), MakeColor(5, 1, 0));
    EXPECT_EQ(Word(mk.ColorSchemeDefaults[0], 8), Word(plain[0], 8));  // one palette for scheme 0
    EXPECT_EQ(mk.ColorSchemeDefaults[0][32], 10);
    EXPECT_NE(plain[1], mk.ColorSchemeDefaults[1]);
}

TEST(Construction, DefaultHotMenusNameItemsOfModelCode1) {
    // The numbers model 0x0001 (no NoVoice, no Taximeter, a parking sensor) gives the named
    // items: list 0 FullTankMenu, ToTankMenu, FlagSoundMenu, VelocityLimitMenu, PrognozMenu,
    // ExpenseHHMenu, -, MeasParamsHistoryFlagMenu; list 1 TripJournMenu, InitReset0ParamsMenu,
    // InitReset1ParamsMenu, ContinueTripMenu, TankJournMenu; list 2 empty; list 3 ParkOffMenu,
    // ParkSenseMenu_0, ParkSpeedMenu_0, ParkBeepTypeMenu, ParkAlwaysOnMenu.
    const int expected[4][10] = {
        {2, 3, 31, 15, 6, 8, 0, 28, 0, 0},
        {52, 47, 48, 53, 97, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {146, 148, 149, 150, 151, 0, 0, 0, 0, 0},
    };
    TMK mk;
    for (int list = 0; list < 4; ++list)
        for (int e = 0; e < 10; ++e)
            EXPECT_EQ(mk.Get("HotMenus", 10 * list + e), expected[list][e]) << "list " << list << " entry " << e;
}

TEST(Construction, LeavesTheCatalogInForceAlone) {
    // A second model (a file being compared, a backup being listed) must not switch the
    // catalog of the one being edited back to model 1.
    BuildCatalog(0x0001, 0, 1);
    BuildMenuCatalog();
    const std::string name = ProjectName();
    const CapSet caps = Capabilities();
    const TProtBase* protocol = CurrentProtocol();
    const size_t menuItems = MenuItems().size();
    ASSERT_FALSE(name.empty());
    TMK other;
    EXPECT_EQ(ProjectName(), name);
    EXPECT_EQ(Capabilities(), caps);
    EXPECT_EQ(CurrentProtocol(), protocol);
    EXPECT_EQ(MenuItems().size(), menuItems);
    BuildCatalog(1, 0, 0);
    BuildMenuCatalog();
    // The defaults stay those of model 1 whatever catalog is in force (this one has a
    // taximeter, whose hot menu model 1 leaves empty).
    TMK fresh;
    BuildCatalog(0x0001, 0, 1);
    BuildMenuCatalog();
    TMK built;
    EXPECT_EQ(built.Records, fresh.Records);
}

TEST(Construction, ParameterListBuiltWithNoCapabilities) {
    TMK mk;
    EXPECT_FALSE(mk.Params.empty());
    EXPECT_EQ(mk.FindParameter(40), nullptr);
    // Without LowBeamControl there is no low-beam flag object 34.
    EXPECT_EQ(mk.FindParameter(34), nullptr);
}

TEST(Construction, RenamedParameterTextsFollowTheModelAndLanguage) {
    struct Case {
        uint16_t code;
        uint8_t variant;
        bool english;
        int id;
        const char* caption;
    };
    const Case cases[] = {
        {0x0E01, 0, false, 9, "Запас хода"},      // marine: a power reserve
        {0x0E01, 0, true, 55, "Pitch"},
        {0x0001, 1, false, 9, "Прогноз проб"},
        {0x0001, 1, false, 55, "Дифферент"},
        {0x0001, 1, true, 9, "Mileage progn"},
    };
    for (const Case& c : cases) {
        TMK mk;
        BuildCatalog(c.code, 0, c.variant);
        mk.BuildParameterList();
        RenameParameters(mk, c.english);
        const TMeasParBase* p = mk.FindParameter(c.id);
        ASSERT_NE(p, nullptr) << c.code << " " << c.id;
        EXPECT_EQ(p->Caption, c.caption) << c.code << " " << c.id;
    }
}
