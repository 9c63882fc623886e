// Settings the display pages build themselves and the protocol lists, named through the
// catalogs of the model being written, as the editor names them.
#include "review/Changes.h"

#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "model/ControlTable.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/ModelItems.h"
#include "model/ParameterNames.h"
#include "render/InfoPanel.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace mk;

namespace {

constexpr uint16_t kCode = 1;  // with variant 1 a model with a taximeter, with variant 0 without

// Only the variant is set, so the device code and every other option keep their defaults; tests
// for other models fill FactoryOptions themselves.
std::vector<uint8_t> Factory(uint32_t variant) {
    FactoryOptions o;
    o.firmwareVariant = variant;
    return BuildFactoryImage(o);
}

// Works on a copy, so `from` can serve again as the other side of a comparison. The edit has to
// run between the two loops: it changes the loaded records, and those reach the returned image
// only through StoreBlock.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& from, const std::function<void(TMK&)>& edit) {
    TMK m;
    m.Image = from;
    for (int k : kModelBlocks) m.LoadBlock(k);
    edit(m);
    for (int k : kModelBlocks) m.StoreBlock(k);
    return m.Image;
}

// The texts come from the image after the edit, so the old value is named through the new model's
// catalogs too. The code is fixed to kCode; tests for other codes call ListChanges themselves.
std::vector<ChangeRow> Changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    return ListChanges(before, after, ModelTexts(kCode, after));
}

// The catalogs as the editor builds them at opening, through the program-wide state (a TMK
// being made rebuilds them: copy what is needed before).
void EditorCatalogs(uint32_t variant, int protocol = 0) {
    BuildCatalog(kCode, uint8_t(protocol), uint8_t(variant));
    BuildMenuCatalog();
}

// Switches the program-wide language for one scope. `kept` is initialised before the constructor
// body overwrites the flag, and the destructor restores it even when a failed ASSERT leaves the
// test early.
struct Language {
    bool kept = EnglishVersion;
    explicit Language(bool english) { EnglishVersion = english; }
    ~Language() { EnglishVersion = kept; }
};

} // namespace

TEST(ModelTexts, AHotMenuEntryShowsBothMenuItems) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        const Language lang(english);
        // Built after the language switch, so that the captions copied below belong to the
        // language under test.
        EditorCatalogs(1);
        ASSERT_GE(MenuItems().size(), 2u);
        // Copies, not references: Edited makes a TMK, which rebuilds the catalog these items live
        // in.
        const TMKMenuItem was = *MenuItems().front();
        const TMKMenuItem now = *MenuItems().back();
        // Both images differ only in element 3, so exactly one row is expected. Here the index and
        // the row number in the caption agree, unlike InfoPanel, where element 2 is row 3.
        const auto before = Edited(Factory(1), [&](TMK& m) { m.Set("HotMenus", was.Number, 3); });
        const auto after = Edited(before, [&](TMK& m) { m.Set("HotMenus", now.Number, 3); });
        const auto rows = Changes(before, after);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].field, "HotMenus[3]");
        EXPECT_EQ(rows[0].page, std::string(PageCaption("tsDisp", english)) + " › " +
                                    std::string(PageCaption("tsHotMenu", english)));
        EXPECT_EQ(rows[0].caption, english ? "Parameters, row 3" : "Параметры, строка 3");
        EXPECT_EQ(rows[0].before, was.Caption);
        EXPECT_EQ(rows[0].after, now.Caption);
        // Were the two captions equal, the checks above would also pass with the old and new
        // values swapped.
        EXPECT_NE(was.Caption, now.Caption);
    }
}

TEST(ModelTexts, ALayoutCellShowsBothParameters) {
    const Language lang(true);
    EditorCatalogs(1);
    TMeasParList params;
    params.BuildParameterList();
    ASSERT_GE(params.size(), 2u);
    const TMeasParBase& was = params[0];  // the list is the test's own
    const TMeasParBase& now = params[1];
    struct Case {
        std::string_view field;
        int element;
        std::string caption;
    };
    // Each element lies on the second display. With nine places to a display, element 13 is 9 + 4,
    // the fifth place; with four, element 5 is 4 + 1, the second place, which is the top right.
    for (const Case& c : {Case{"DispParams4", 5, "Display 2: top right"}, Case{"DispParams9", 13, "Display 2: place 5"},
                          Case{"DispParamsA", 2, "Display 2: left dial"}}) {
        SCOPED_TRACE(c.caption);
        const auto before = Edited(Factory(1), [&](TMK& m) { m.Set(c.field, was.Id, c.element); });
        const auto after = Edited(before, [&](TMK& m) { m.Set(c.field, now.Id, c.element); });
        const auto rows = Changes(before, after);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].caption, c.caption);
        // The expected page is looked up from the layout field itself, so each of the three fields
        // is checked against its own page.
        EXPECT_EQ(rows[0].page, "Display › " + std::string(PageCaption(FindLayoutField(c.field)->page, true)));
        EXPECT_EQ(rows[0].before, was.Caption);
        EXPECT_EQ(rows[0].after, now.Caption);
    }
}

TEST(ModelTexts, AnInfoPanelRowShowsBothItems) {
    const Language lang(false);
    EditorCatalogs(1);
    // The panel stores codes that depend on the model's capabilities, so the catalogs must be
    // built before this. A negative code means that the item has none here, which the assertion
    // below rules out.
    const InfoPanelItemCodes codes(Capabilities());
    const int speed = codes.CodeOf(InfoItem::Speed), tank = codes.CodeOf(InfoItem::Tank);
    ASSERT_TRUE(speed >= 0 && tank >= 0);
    const auto before = Edited(Factory(1), [&](TMK& m) { m.Set("InfoPanel", speed, 2); });
    const auto after = Edited(before, [&](TMK& m) { m.Set("InfoPanel", tank, 2); });
    const auto rows = Changes(before, after);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field, "InfoPanel[2]");
    // Rows are counted from one in the caption and from zero in the field name: element 2 is row
    // 3.
    EXPECT_EQ(rows[0].caption, "Строка 3");
    EXPECT_EQ(rows[0].page, "Дисплей › " + std::string(PageCaption("tsInfoPanel", false)));
    EXPECT_EQ(rows[0].before, InfoItemMenuCaption(InfoItem::Speed, false, false));
    EXPECT_EQ(rows[0].after, InfoItemMenuCaption(InfoItem::Tank, false, false));
}

TEST(ModelTexts, AProtocolAndItsOptionShowTheirNames) {
    const Language lang(true);
    EditorCatalogs(1);
    std::vector<TProtBase> list;
    // The entries are copied by value, because the TMK made inside Edited rebuilds the protocol
    // list while these names are still needed.
    for (const auto& p : ProtocolList()) list.push_back(*p);
    ASSERT_GE(list.size(), 2u);
    {
        // The row's old value is expected to be the first protocol, so this relies on the factory
        // image holding protocol 0.
        const auto after = Edited(Factory(1), [](TMK& m) { m.Set("Protocol", 1); });
        const auto rows = Changes(Factory(1), after);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].field, "Protocol");
        EXPECT_EQ(rows[0].before, list[0].Name);
        EXPECT_EQ(rows[0].after, list[1].Name);
    }
    // A protocol with a main option of at least two choices.
    int index = -1;
    // Stops at the first match, since the condition also tests `index`. An index still at -1
    // afterwards means that no protocol fits, and the assertion fails.
    for (size_t i = 0; i < list.size() && index < 0; ++i)
        if (!list[i].OptionCaption[0].empty() && list[i].OptionCount[0] >= 2) index = int(i);
    ASSERT_GE(index, 0);
    const TProtBase& p = list[size_t(index)];
    // The protocol goes into the earlier image as well, so that the second edit changes the option
    // alone. The option's texts must then come from the protocol stored in the image, not from the
    // one the catalogs were first built with.
    const auto before = Edited(Factory(1), [&](TMK& m) {
        m.Set("Protocol", index);
        m.Set("ProtTypeMain", 0);
    });
    const auto after = Edited(before, [](TMK& m) { m.Set("ProtTypeMain", 1); });
    const auto rows = Changes(before, after);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].caption, p.OptionCaption[0]);
    EXPECT_EQ(rows[0].before, p.OptionItems[0][0]);
    EXPECT_EQ(rows[0].after, p.OptionItems[0][1]);
}

TEST(ModelTexts, ColoursShowTheirComponentsAndPaletteColour) {
    const Language lang(true);
    const FieldDef* schemes = FindField("ColorSchemes");
    ASSERT_TRUE(schemes);
    const auto before = Factory(1);
    const auto after = Edited(before, [&](TMK& m) {
        // The bytes are changed directly in the record, at positions counted from the start of the
        // ColorSchemes field.
        auto& rec = m.Record(schemes->block);
        // Picks a colour that is sure to differ from the stored one: red, or blue if red is
        // already there. The word is stored low byte first, and colour 3 lies at 56 + 2 * 3 = 62,
        // hence the expected field ColorSchemes[62..63].
        const uint16_t red = MakeColor(31, 0, 0) == (rec[schemes->offset + 56 + 6] | rec[schemes->offset + 56 + 7] << 8)
                                 ? MakeColor(0, 0, 31)
                                 : MakeColor(31, 0, 0);
        rec[schemes->offset + 56 + 6] = uint8_t(red & 0xFF);  // night palette colour 3, both bytes
        rec[schemes->offset + 56 + 7] = uint8_t(red >> 8);
        // A stored 3 becomes 4 and anything else becomes 3, so the byte changes whatever the
        // factory value is.
        rec[schemes->offset + 36] = rec[schemes->offset + 36] == 3 ? 4 : 3;  // day frame
    });
    const auto rows = Changes(before, after);
    // Three bytes are written but two rows expected: the two bytes of a palette colour form one
    // change. The rows follow the offsets, 36 before 62.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].caption, "Day, Digital displays: Frame");
    // The frame holds a palette number, so its text names the colour and adds the components in
    // brackets. Only these parts are checked, not the number or the component values.
    EXPECT_EQ(rows[0].after.rfind("Color #", 0), 0u) << rows[0].after;
    EXPECT_NE(rows[0].after.find("(R "), std::string::npos) << rows[0].after;
    EXPECT_EQ(rows[1].caption, "Night, Color #3");
    EXPECT_EQ(rows[1].field, "ColorSchemes[62..63]");
    int r = 0, g = 0, b = 0;
    TMK m;
    m.Image = after;
    m.LoadBlock(schemes->block);
    const auto& rec = m.Record(schemes->block);
    // The expected components are unpacked from the bytes in the written image, so the text is
    // compared with what is really stored there.
    SplitColor(uint16_t(rec[schemes->offset + 62] | rec[schemes->offset + 63] << 8), r, g, b);
    EXPECT_EQ(rows[1].after, "R " + std::to_string(r) + ", G " + std::to_string(g) + ", B " + std::to_string(b));
    EXPECT_NE(rows[1].before, rows[1].after);
}

TEST(ModelTexts, AHotMenuTheModelDoesNotShowIsMarked) {
    const Language lang(true);
    for (const uint32_t variant : {0u, 1u}) {
        SCOPED_TRACE(variant);
        EditorCatalogs(variant);
        ASSERT_FALSE(MenuItems().empty());
        const int number = MenuItems().front()->Number;
        // Read before Edited makes a TMK, because that rebuilds the shared state this answer comes
        // from.
        const bool taximeter = Has(Cap::Taximeter);
        const auto before = Factory(variant);
        // Element 25 is row 5 of the taximeter menu, as the caption check below expects. The edit
        // is made for both variants, also where the model does not show that menu.
        const auto after = Edited(before, [&](TMK& m) { m.Set("HotMenus", number, 25); });
        const auto rows = Changes(before, after);
        ASSERT_EQ(rows.size(), 1u);
        const bool marked = rows[0].caption.find("(not shown for this model)") != std::string::npos;
        // The change is listed in either case; only the mark depends on the model.
        EXPECT_EQ(marked, !taximeter);
        // A search from the end limited to position 0 is a prefix test, so the mark may follow the
        // row number.
        EXPECT_EQ(rows[0].caption.rfind("Taximeter, row 5", 0), 0u);
    }
}

TEST(ModelTexts, ABlockTheMkLacksGivesOneRowPerField) {
    const Language lang(true);
    auto before = Factory(1);
    before[0] = 13;  // the MK's directory stops before block 14
    // Starts from a fresh factory image, so only the earlier image has the shortened directory.
    const auto after = Edited(Factory(1), [](TMK& m) {
        m.Set("InfoPanel", 3, 1);
        // The exclusive-or flips bits 0 and 2, so the value differs from the factory one whatever
        // that is. Two changed bits must still give a single row for the field.
        m.Set("NMEAConvMask", m.Get("NMEAConvMask") ^ 0x0005);
    });
    // A multiset, so that a field listed twice fails the comparison; a set would hide the
    // repetition.
    std::multiset<std::string> listed;
    for (const ChangeRow& r : Changes(before, after))
        if (r.kind == ChangeKind::NotWritten) listed.insert(r.field);
    // The expected names come from the field table, so a setting added to block 14 is covered
    // without touching the test. Settings left unedited are expected too, because the earlier
    // image has no block to compare them with.
    std::multiset<std::string> block14;
    for (const FieldDef& f : FieldTable())
        if (f.block == 14 && f.kind == FieldKind::Setting) block14.insert(std::string(f.name));
    EXPECT_EQ(listed, block14);
}

// The lists the editor fills at opening from the model: both values read as the items of the
// editor's control for the model (and the protocol stored beside them), not as numbers.
TEST(ModelTexts, ListsBuiltForTheModelShowTheirItems) {
    struct Case {
        std::string_view control;
        // A function rather than a ready list: the items depend on the capabilities and protocol
        // in force, which are set anew before each call.
        std::function<std::vector<BiText>()> editorItems;  // as the editor fills the control
    };
    const std::vector<Case> cases = {
        {"cbProtocolSelectMeth",
         [] {
             std::vector<uint8_t> numbers;
             for (const auto& p : ProtocolList()) numbers.push_back(p->Number);
             return ProtocolSelectMethItems(numbers);
         }},
        {"cbTankMeth", [] { return TankSourceItems(Capabilities(), CurrentProtocol()); }},
        {"rgVelocityMeth", [] { return VelocitySourceItems(Capabilities()); }},
        {"rgLockTypeLevel", [] { return LockLevelItems(Capabilities()); }},
        {"rgFlagSound", [] { return FlagSoundItems(Capabilities()); }},
    };
    // A car, and a boat with a start lock level, no fuel-level sensor and NMEA speed.
    for (const uint16_t code : {uint16_t(1), uint16_t(0x0F01)}) {
        FactoryOptions o;
        o.deviceCode = code;
        const auto factory = BuildFactoryImage(o);
        // A protocol with fuel-level sensors of its own where there is one: the tank list then
        // depends on it.
        BuildCatalog(code, 0, 0);
        int protocol = 0;
        // The strict comparison keeps the first protocol with the highest sensor count, and
        // protocol 0 when none has more than it.
        for (size_t i = 0; i < ProtocolList().size(); ++i)
            if (ProtocolList()[i]->EcuFuelLevelSensors > ProtocolList()[size_t(protocol)]->EcuFuelLevelSensors)
                protocol = int(i);
        for (const bool english : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(code) + " " + std::string(c.control) + (english ? " en" : " ru"));
                const Language lang(english);
                const ControlRow* row = FindControl(c.control);
                ASSERT_TRUE(row);
                // Repeated for each case, since the TMKs made in the previous round have rebuilt
                // the shared catalogs.
                BuildCatalog(code, uint8_t(protocol), 0);
                std::vector<std::string> items;
                for (const BiText& t : c.editorItems()) items.emplace_back(t.get(english));
                // With a single item the first and last would be the same value, and no change
                // would be listed.
                ASSERT_GE(items.size(), 2u);
                const std::string field(row->field);
                const auto before = Edited(factory, [&](TMK& m) {
                    // The protocol is stored in the image because ModelTexts gets only the code
                    // and the image, and the tank list depends on it.
                    m.Set("Protocol", protocol);
                    // A stored value is the item's position plus the control's offset. With an
                    // offset of 1 and three items, the first is stored as 1 and the last as 1 + 3
                    // - 1 = 3.
                    m.Set(field, row->offset);
                });
                const auto after =
                    Edited(before, [&](TMK& m) { m.Set(field, row->offset + int64_t(items.size()) - 1); });
                const auto rows = ListChanges(before, after, ModelTexts(code, after));
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0].field, field);
                EXPECT_EQ(rows[0].before, items.front());
                EXPECT_EQ(rows[0].after, items.back());
            }
        }
    }
}

// Parameters the editor renames at opening are listed by the editor's names (a car and a boat
// with a temperature shown as chosen by AirWaterShow).
TEST(ModelTexts, RenamedParametersShowTheEditorsNames) {
    struct Case {
        uint16_t code;
        int id;
        bool english;
        int airWaterShow;
        bool renamed;  // the editor's name differs from the catalog's
    };
    // Cases with `renamed` false matter as much as the others: they check that the catalog's name
    // stays where the editor keeps it.
    for (const Case& c : {Case{1, 9, false, 0, false}, Case{1, 11, false, 0, true}, Case{1, 11, true, 0, true},
                          Case{1, 55, false, 0, true}, Case{1, 55, true, 0, false}, Case{0x0E01, 9, true, 0, false},
                          Case{0x0E01, 11, false, 1, false}, Case{0x0E01, 11, true, 2, true},
                          Case{0x0E01, 55, false, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.id) + (c.english ? " en" : " ru"));
        const Language lang(c.english);
        FactoryOptions o;
        o.deviceCode = c.code;
        const auto before = Edited(BuildFactoryImage(o), [&](TMK& m) {
            m.Set("AirWaterShow", c.airWaterShow);
            m.Set("DispParams4", c.id, 2);
        });
        // The editor's names: its model after opening.
        TMK m;
        m.Image = before;
        for (int k : kModelBlocks) m.LoadBlock(k);
        // Called after `m` is made, because making a TMK rebuilds the catalogs. The parameter list
        // is then filled from the catalog for this code.
        BuildCatalog(c.code, 0, 0);
        m.Params.BuildParameterList();
        const TMeasParBase* catalog = m.FindParameter(c.id);
        ASSERT_TRUE(catalog);
        // Copied before the renaming, which changes the captions inside the model's own list.
        const std::string catalogCaption = catalog->Caption;
        RenameParameters(m, c.english);
        const std::string editorCaption = m.FindParameter(c.id)->Caption;
        // Checks the table of cases itself, so a changed renaming rule shows up here and not as a
        // puzzling row text.
        ASSERT_EQ(editorCaption != catalogCaption, c.renamed) << editorCaption;
        // Takes the first parameter, or the second when the first is the one under test, so the
        // edit always changes the cell.
        const int other = m.Params[0].Id == c.id ? m.Params[1].Id : m.Params[0].Id;
        const auto after = Edited(before, [&](TMK& e) { e.Set("DispParams4", other, 2); });
        const auto rows = ListChanges(before, after, ModelTexts(c.code, after));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].before, editorCaption);
        // The same pair in reverse, with the texts built from the other image, checks the name on
        // the new-value side too.
        const auto back = ListChanges(after, before, ModelTexts(c.code, before));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].after, editorCaption);
    }
}

// A stored choice the model's list does not offer (the control selects nothing) reads as its
// number, not as the item other models have: "voice off" on a model without speech.
TEST(ModelTexts, AChoiceBeyondTheModelsListIsItsNumber) {
    const Language lang(true);
    constexpr uint16_t kSilent = 0x0F01;
    const ControlRow* row = FindControl("rgFlagSound");
    ASSERT_TRUE(row);
    BuildCatalog(kSilent, 0, 0);
    // Positions count from zero, so the size is the first one not offered: a list of two has 0 and
    // 1, and 2 is beyond it.
    const int64_t beyond = int64_t(FlagSoundItems(Capabilities()).size());
    ASSERT_LT(beyond, int64_t(row->items.size()));  // the table's own list has that item
    FactoryOptions o;
    o.deviceCode = kSilent;
    const auto before = Edited(BuildFactoryImage(o), [&](TMK& m) { m.Set("FlagSound", 0); });
    const auto after = Edited(before, [&](TMK& m) { m.Set("FlagSound", beyond); });
    const auto rows = ListChanges(before, after, ModelTexts(kSilent, after));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].after, std::to_string(beyond));
}
