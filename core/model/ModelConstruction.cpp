// The parts of the settings model that come from the catalogs: the display-parameter list,
// the factory colour schemes and the default hot menus.
#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "util/Lang.h"
#include "model/MK.h"

#include <cstring>

namespace mk {
namespace {

// Components are 0..31; MakeColor masks off anything above.
struct Rgb {
    uint8_t r, g, b;
};

// Palette: scheme 0; scheme 1 not hybrid; scheme 1 hybrid.
constexpr Rgb kPalette[3][16] = {
    {{0, 0, 0}, {0, 9, 9}, {31, 13, 0}, {9, 9, 0}, {0, 0, 6}, {9, 0, 9}, {9, 17, 17}, {16, 16, 16},
     {12, 5, 3}, {31, 0, 0}, {0, 31, 0}, {31, 31, 0}, {0, 0, 31}, {31, 0, 31}, {0, 31, 31}, {31, 31, 31}},
    {{0, 0, 0}, {3, 12, 12}, {31, 13, 0}, {9, 9, 0}, {0, 0, 6}, {9, 0, 9}, {9, 17, 17}, {29, 29, 29},
     {17, 17, 17}, {13, 0, 0}, {0, 31, 0}, {23, 23, 23}, {0, 0, 31}, {31, 0, 31}, {0, 31, 31}, {13, 13, 22}},
    {{0, 0, 0}, {0, 9, 9}, {31, 13, 0}, {9, 9, 0}, {0, 0, 6}, {9, 0, 9}, {9, 17, 17}, {16, 16, 16},
     {5, 1, 0}, {13, 0, 0}, {0, 31, 0}, {21, 21, 21}, {0, 0, 31}, {31, 0, 31}, {0, 31, 31}, {13, 13, 22}},
};

// Element bytes 32..54: scheme 0 not hybrid, scheme 0 hybrid, scheme 1 not hybrid, scheme 1 hybrid.
constexpr uint8_t kElements[4][23] = {
    {15, 4, 11, 12, 15, 15, 9, 10, 15, 4, 9, 11, 0, 4, 15, 14, 13, 0, 15, 0, 0, 0, 9},
    {10, 4, 11, 12, 14, 14, 7, 11, 15, 4, 9, 11, 0, 4, 15, 14, 13, 0, 15, 0, 0, 0, 9},
    {7, 0, 11, 4, 3, 6, 1, 15, 6, 0, 11, 7, 0, 0, 6, 7, 11, 0, 0, 0, 0, 0, 9},
    {7, 0, 11, 0, 0, 15, 1, 12, 15, 0, 5, 11, 0, 0, 15, 11, 4, 0, 15, 0, 0, 0, 9},
};

struct HotMenuDefault {
    int list;
    int entry;
    const char* item;
};

// Each row names a list, an entry in it and the item name to look up. The slot is list * 10 +
// entry, so entries must stay below 10 or they would run into the next list. List 0 has no default
// for entry 6.
constexpr HotMenuDefault kHotMenus[] = {
    {0, 0, "FullTankMenu"}, {0, 1, "ToTankMenu"}, {0, 2, "FlagSoundMenu"}, {0, 3, "VelocityLimitMenu"},
    {0, 4, "PrognozMenu"}, {0, 5, "ExpenseHHMenu"}, {0, 7, "MeasParamsHistoryFlagMenu"},
    {1, 0, "TripJournMenu"}, {1, 1, "InitReset0ParamsMenu"}, {1, 2, "InitReset1ParamsMenu"},
    {1, 3, "ContinueTripMenu"}, {1, 4, "TankJournMenu"},
    {2, 0, "TaxStartFinishMenu"}, {2, 1, "TaxTarifDNMenu"}, {2, 2, "TaxTarifNumMenu"}, {2, 3, "TaxClearAllSumMenu"},
    {3, 0, "ParkOffMenu"}, {3, 1, "ParkSenseMenu_0"}, {3, 2, "ParkSpeedMenu_0"}, {3, 3, "ParkBeepTypeMenu"},
    {3, 4, "ParkAlwaysOnMenu"},
};

} // namespace

void TMK::BuildParameterList() { Params.BuildParameterList(); }

TMeasParBase* TMK::FindParameter(int id) const { return Params.FindParameter(id); }

// Changes ColorSchemeDefaults alone; the copy in the block 10 record stays as it is.
void TMK::ResetColorSchemes() { ResetColorSchemesFor(Has(Cap::Hybrid)); }

void TMK::ResetColorSchemesFor(bool hybrid) {
    for (int scheme = 0; scheme < 2; ++scheme) {
        auto& rec = ColorSchemeDefaults[scheme];
        rec.fill(0);
        // Scheme 0 uses one palette for both kinds of device; hybrid matters for the palette of
        // scheme 1 alone.
        const Rgb* palette = kPalette[scheme == 0 ? 0 : (hybrid ? 2 : 1)];
        for (int i = 0; i < 16; ++i) {
            uint16_t w = MakeColor(palette[i].r, palette[i].g, palette[i].b);
            // Low byte first: colour 2 of scheme 0, 0xFB60, is stored as 60 FB in bytes 4 and 5.
            rec[2 * i] = static_cast<uint8_t>(w & 0xFF);
            rec[2 * i + 1] = static_cast<uint8_t>(w >> 8);
        }
        // Rows are ordered by scheme, then hybrid, so scheme 1 hybrid takes row 3. The copy fills
        // bytes 32..54; byte 55 keeps the zero from the fill above.
        std::memcpy(rec.data() + 32, kElements[scheme * 2 + (hybrid ? 1 : 0)], 23);
    }
}

void TMK::ApplyCatalogDefaults() {
    // Construction comes before any catalog build: no capability is set yet.
    ResetColorSchemesFor(false);
    Params.BuildParameterList(CapSet{}, EnglishVersion);
    Dir.FirmwareVariant = 0;
    const FieldDef* schemes = FindField("ColorSchemes");
    std::vector<uint8_t>& rec10 = Records.at(10);
    for (int s = 0; s < 2; ++s)
        std::memcpy(rec10.data() + schemes->offset + s * kColorSchemeSize, ColorSchemeDefaults[s].data(),
                    kColorSchemeSize);
    DeviceCode = 1;
    Set("Protocol", 0);
    // The hot menus of model 1 from its own selection: the catalog in force belongs to the
    // model being edited, which a second model (a compared file, a listed backup) leaves alone.
    const ModelSelection model1 = SelectionOf(1, 0);
    FillDefaultHotMenus(MakeMenuItems(model1.caps, model1.protocolNumbers, EnglishVersion), model1.caps);
}

// The field index is the menu slot and the value is the item's number: TankJournMenu, list 1 entry
// 4, has its number written to element 14.
void TMK::FillDefaultHotMenus(const MenuItemList& items, const CapSet& caps) {
    const FieldDef* hot = FindField("HotMenus");
    // Clears each slot first, so a list skipped below or an item missing from `items` leaves zeros
    // and not entries from an earlier fill.
    for (int i = 0; i < hot->count; ++i) Set("HotMenus", 0, i);
    for (const HotMenuDefault& h : kHotMenus) {
        if (h.list == 2 && !mk::Has(caps, Cap::Taximeter)) continue;
        if (h.list == 3 && mk::Has(caps, Cap::NoParktronic)) continue;
        // The first item with a matching name wins; the comparison is exact.
        for (const auto& item : items)
            if (item->Name == h.item) {
                Set("HotMenus", item->Number, h.list * 10 + h.entry);
                break;
            }
    }
}

} // namespace mk
