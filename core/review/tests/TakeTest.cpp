// Taking chosen rows of a comparison into the settings: each row changes exactly itself.
#include "review/Changes.h"
#include "review/Take.h"

#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace mk;

namespace {

constexpr uint16_t kCode = 1;

// Gives a model whose records match its image. Both are needed: TakeSettings is checked against
// Records as well as Image, and the comparisons read the image.
TMK Model(const std::vector<uint8_t>& image) {
    TMK m;
    m.DeviceCode = kCode;
    m.Image = image;
    for (int k : kModelBlocks) m.LoadBlock(k);
    return m;
}

std::vector<uint8_t> Edited(const std::function<void(TMK&)>& edit) {
    TMK m = Model(BuildFactoryImage());
    edit(m);
    for (int k : kModelBlocks) m.StoreBlock(k);
    return m.Image;
}

// Compares images, not records, so a value that was taken shows up here only once it has been
// stored back into the image.
std::vector<ChangeRow> Changes(const TMK& before, const TMK& after) {
    return ListChanges(before.Image, after.Image, ModelTexts(kCode, after.Image));
}

// Labels are kept in a multiset so that two rows with the same label still count as two, while
// their order does not matter.
std::multiset<std::string> Labels(const std::vector<ChangeRow>& rows) {
    std::multiset<std::string> s;
    for (const ChangeRow& r : rows) s.insert(r.caption + " (" + r.field + ")");
    return s;
}

// A reference file that differs from the unit in settings of every kind: a spin, two bits of
// a shared bit set, an array element, a float, a text, a grid, and the unit's own data.
std::vector<uint8_t> Reference() {
    // Each edit must differ from the factory value, or its row would be absent from the
    // comparison. The two option bits are flipped with XOR for that reason, and the journal can be
    // cleared because the factory image holds a trip.
    return Edited([](TMK& m) {
        m.Set("VelocityLimit", 90);
        m.Set("OptionBits", m.Get("OptionBits") ^ (1 << 5) ^ (1 << 10));
        m.Set("InfoPanel", 5, 3);
        m.SetF("VelocityCorr", 1.05);
        m.SetText("GRMStrapCntKName", "Ремень");
        m.Set("HotMenus", 7, 3);
        m.Set("TarirLit", 20, 1);
        m.Set("EngOilCntK", 9);
        m.Set("AllPathStart", 123456);
        ClearTripJournal(m.Records);
    });
}

struct English {
    bool kept = EnglishVersion;
    English() { EnglishVersion = true; }
    ~English() { EnglishVersion = kept; }
};

} // namespace

TEST(Take, EachRowTakenAloneChangesExactlyThatRow) {
    const English en;
    const TMK unit = Model(BuildFactoryImage());
    const TMK reference = Model(Reference());
    // The reference is the old side and the unit the new one, so a row's "before" is the value
    // that taking it should bring into the unit.
    const std::vector<ChangeRow> rows = Changes(reference, unit);
    ASSERT_GE(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].field);
        ASSERT_FALSE(rows[i].parts.empty());
        // Starts again from the unit for each row, so that rows taken earlier cannot hide or add a
        // difference.
        TMK taken = Model(unit.Image);
        // An empty string means success; anything else is the reason for the refusal.
        ASSERT_EQ(TakeSettings(taken, reference, rows[i].parts), "");
        // Against the unit exactly that row differs (with the reference's value); against the
        // reference every other row still does.
        const std::vector<ChangeRow> changed = Changes(unit, taken);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].field, rows[i].field);
        // A journal row is worded by what happens to it, not by a value. The reference's trip
        // journal is empty, so taking it reads as cleared.
        EXPECT_EQ(changed[0].after, rows[i].kind == ChangeKind::Journal ? "cleared" : rows[i].before);
        std::vector<ChangeRow> rest = rows;
        rest.erase(rest.begin() + long(i));
        EXPECT_EQ(Labels(Changes(reference, taken)), Labels(rest));
    }
    // All rows together: the settings read as the reference's.
    std::vector<TakePart> all;
    // A row may consist of several parts, so the parts of all rows are joined into one list and
    // taken in a single call.
    for (const ChangeRow& r : rows) all.insert(all.end(), r.parts.begin(), r.parts.end());
    TMK taken = Model(unit.Image);
    ASSERT_EQ(TakeSettings(taken, reference, all), "");
    EXPECT_TRUE(Changes(reference, taken).empty());
}

TEST(Take, TheUnitsOwnDataIsMarkedWithItsReason) {
    const English en;
    std::set<std::string> own;
    // Rows without a reason are skipped, so the exact set below also proves that ordinary settings
    // such as the speed limit are not marked as the unit's own.
    for (const ChangeRow& r : Changes(Model(Reference()), Model(BuildFactoryImage())))
        if (!r.own.empty()) own.insert(r.field + ": " + r.own);
    EXPECT_EQ(own, (std::set<std::string>{
                       "TarirLit[1]: this vehicle's tank calibration",
                       "EngOilCntK: this vehicle's service counters",
                       "AllPathStart: this vehicle's initial readings",
                       "TripJournal: recorded by this MK: journals, totals",
                   }));
}

TEST(Take, APartEitherSideLacksOrThatLiesOutsideItsFieldChangesNothing) {
    const TMK reference = Model(Reference());
    // The unit's directory ends before block 14: it keeps no info-panel block.
    std::vector<uint8_t> shortImage = BuildFactoryImage();
    Directory d = ReadDirectoryOf(shortImage);
    d.BlockCount = 13;
    WriteDirectoryOf(shortImage, d);
    // An untouched copy of the shortened unit, against which each refused attempt is compared.
    const TMK shortUnit = Model(shortImage);
    const FieldDef* speed = FindField("VelocityLimit");
    const FieldDef* panel = FindField("InfoPanel");
    const FieldDef* name = FindField("GRMStrapCntKName");
    const FieldDef* corr = FindField("VelocityCorr");
    const FieldDef* tare = FindField("TarirLit");
    const FieldDef* carried = FindField("_b3_48");
    struct Case {
        const char* what;
        // A part names a field and may add an element, a span and a bit mask. The element equal to
        // the count is the first one past the end, and a span of 9 from element 60 would reach
        // element 68.
        TakePart bad;
        const char* error;
    } cases[] = {
        {"a block the unit lacks", {panel, 3}, "InfoPanel: the field is not in one of the files"},
        {"an element past the field", {tare, tare->count}, "TarirLit: the field is not in one of the files"},
        {"a span past the field", {tare, 60, 9}, "TarirLit: the field is not in one of the files"},
        {"a piece of a text", {name, 2}, "GRMStrapCntKName: the field is not in one of the files"},
        {"bits of a float", {corr, 0, 1, 1}, "VelocityCorr: the field is not in one of the files"},
        {"carried bytes", {carried}, "_b3_48: carried bytes"},
    };
    const English en;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMK unit = Model(shortImage);
        // A valid part stands before the bad one, and its value differs from the unit's. If parts
        // were applied one by one the speed limit would already have changed, so this shows that
        // the list is taken whole or not at all.
        const TakePart parts[] = {{speed}, c.bad};
        EXPECT_EQ(TakeSettings(unit, reference, parts), c.error);
        EXPECT_EQ(unit.Image, shortUnit.Image);
        EXPECT_EQ(unit.Records, shortUnit.Records);
    }
}

// Another model's bytes mean other things (its protocol list above all): nothing is taken, and
// the reason names both models.
TEST(Take, NothingIsTakenFromAnotherModel) {
    // The first case matches in both code and variant and has an empty refusal. The others differ
    // in the code, the variant or both; a code without a known name is described by its numbers
    // alone, with variant 0x0100 printed as 256.
    const English en;
    const struct {
        uint16_t code;
        uint32_t variant;
        const char* refusal;
    } cases[] = {
        {kCode, 0, ""},
        {0x0101, 0,
         "settings of another MK model are not taken: KT-23 (DeviceCode 0x0101, FirmwareVariant 0) into KT-21 "
         "(DeviceCode 0x0001, FirmwareVariant 0)"},
        {kCode, 2,
         "settings of another MK model are not taken: KT-21_E (DeviceCode 0x0001, FirmwareVariant 2) into KT-21 "
         "(DeviceCode 0x0001, FirmwareVariant 0)"},
        {0x7777, 0x0100,
         "settings of another MK model are not taken: DeviceCode 0x7777, FirmwareVariant 256 into KT-21 "
         "(DeviceCode 0x0001, FirmwareVariant 0)"},
    };
    const TakePart speed[] = {{FindField("VelocityLimit")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        TMK other = Model(Reference());
        other.DeviceCode = c.code;
        Directory d = ReadDirectoryOf(other.Image);
        d.FirmwareVariant = c.variant;
        WriteDirectoryOf(other.Image, d);
        // The variant was written into the image's directory, so it is read again to bring the
        // model object in line with its image.
        other.ReadDirectory();
        TMK unit = Model(BuildFactoryImage());
        const std::vector<uint8_t> image = unit.Image;
        const BlockRecords records = unit.Records;
        EXPECT_EQ(OtherModel(unit, other), c.refusal);
        EXPECT_EQ(TakeSettings(unit, other, speed), c.refusal);
        // The comparison works both ways: after a refusal the image must be unchanged, and in the
        // accepted case it must have changed, which shows that the speed limit was really taken.
        // The records follow the same rule.
        EXPECT_EQ(unit.Image == image, *c.refusal != '\0');
        EXPECT_EQ(unit.Records == records, *c.refusal != '\0');
    }
}
