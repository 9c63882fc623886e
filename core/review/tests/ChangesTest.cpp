/*
 * Builds pairs of before and after images, lists their differences with ListChanges and checks the
 * rows: field, caption, page, kind and the value on both sides. Most images come from Edited,
 * which loads the model's blocks into records, lets a lambda change them and stores them back into
 * the image. The texts object handed to ListChanges decides how a row is worded: FieldNameTexts
 * leaves bare field names, TwoPages is a small fixture with two pages, and EditorTexts and
 * ModelTexts answer with the editor's captions. Wording also depends on the global EnglishVersion,
 * so tests that compare language-dependent text set it before listing and restore it afterwards.
 */
#include "review/Changes.h"

#include "journals/JournalRecords.h"
#include "model/ControlValues.h"
#include "model/FactoryImage.h"
#include "model/ControlTable.h"
#include "model/MK.h"
#include "model/Tidying.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace mk;

namespace {


// A factory image changed through the model's records.
std::vector<uint8_t> Edited(const std::function<void(TMK&)>& edit, const std::vector<uint8_t>& from = BuildFactoryImage()) {
    TMK m;
    m.Image = from;
    // Edits work on the records, not on the image bytes, so the blocks must be loaded before the
    // edit and stored after it. Without the second loop the returned image would equal the one
    // passed in.
    for (int k : kModelBlocks) m.LoadBlock(k);
    edit(m);
    for (int k : kModelBlocks) m.StoreBlock(k);
    return m.Image;
}

// Reduces rows to their field names in list order, so one comparison checks both which rows exist
// and how they are sorted.
std::vector<std::string> Fields(const std::vector<ChangeRow>& rows) {
    std::vector<std::string> v;
    for (const ChangeRow& r : rows) v.push_back(r.field);
    return v;
}

// Switches the global language flag for one scope. The member initializer saves the old value
// before the constructor body overwrites it, and the destructor restores it even when an ASSERT
// leaves the test early.
struct English {
    bool kept = EnglishVersion;
    English() { EnglishVersion = true; }
    ~English() { EnglishVersion = kept; }
};

} // namespace

TEST(Changes, OnlySettingsThatDifferOneRowPerChangedElement) {
    const English en;
    const auto before = BuildFactoryImage();
    const auto after = Edited([](TMK& m) {
        // Set takes the value before the element index: Set("InfoPanel", 7, 2) puts 7 into element
        // 2, which the rows then call InfoPanel[2].
        m.Set("VelocityLimit", m.Get("VelocityLimit") + 5);
        m.Set("InfoPanel", 7, 2);
        m.Set("LinkGaps", 99);                 // the MK's own count
        m.Record(1)[72] ^= 0xFF;               // a carried byte
        m.SetText("GRMStrapCntKName", "Ремень");
    });
    const auto rows = ListChanges(before, after, FieldNameTexts{});
    // Five edits give three rows. The count the MK keeps itself and the carried byte are left out,
    // because neither is a setting a user could have changed.
    EXPECT_EQ(Fields(rows), (std::vector<std::string>{"GRMStrapCntKName", "VelocityLimit", "InfoPanel[2]"}));
    ASSERT_EQ(rows.size(), 3u);
    TMK m;
    m.Image = before;
    // VelocityLimit lies in block 6, so loading that block is enough to read the old value the
    // rows are checked against.
    m.LoadBlock(6);
    // A text value is shown in quotes, unlike the numbers in the next rows.
    EXPECT_EQ(rows[0].after, "\"Ремень\"");
    EXPECT_EQ(rows[1].before, std::to_string(m.Get("VelocityLimit")));
    EXPECT_EQ(rows[1].after, std::to_string(m.Get("VelocityLimit") + 5));
    EXPECT_EQ(rows[2].before, "0");
    EXPECT_EQ(rows[2].after, "7");
    // Field names alone carry no page, so the row falls under the general heading.
    EXPECT_EQ(GroupHeading(rows[0]), "Other settings");
    EXPECT_TRUE(ListChanges(after, after, FieldNameTexts{}).empty());
}

TEST(Changes, AnArrayWhoseEveryElementDiffersIsOneRow) {
    const auto after = Edited([](TMK& m) {
        // The loop sets elements 0 to 3 to 10, 11, 12 and 13. With the whole array changed, the
        // row drops the index from its field name and joins the values with commas, where a
        // partial change gives one indexed row per element.
        for (int i = 0; i < 4; ++i) m.Set("InfoPanel", 10 + i, i);
    });
    const auto rows = ListChanges(BuildFactoryImage(), after, FieldNameTexts{});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field, "InfoPanel");
    EXPECT_EQ(rows[0].after, "10, 11, 12, 13");
}

TEST(Changes, ClearedAndReplacedJournalsAreOneRowEach) {
    const English en;
    // The factory totals are zero, so both sums first get a value. Otherwise clearing the trip
    // totals would change nothing and give no row.
    const auto before = Edited([](TMK& m) {
        m.Set("TripSumPath", 1234);
        m.Set("StopSumTime", 50);
    });
    const auto after = Edited(
        [](TMK& m) {
            // Each edit here produces its own row: the factory image's one trip is removed, the
            // trip path goes from 1234 to zero, and the stop time goes from 50 to 60. The first
            // two end empty and read as cleared; the last still holds data and reads as replaced.
            ClearTripJournal(m.Records);
            ClearTotals(m.Records, TotalsGroup::Trip);
            m.Set("StopSumTime", 60);  // not a clearing: the MK's sums are replaced
        },
        before);
    const auto rows = ListChanges(before, after, FieldNameTexts{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ChangesText(rows), "Journals and totals\n"
                                 "  Trip log: cleared\n"
                                 "  Average: Trip: cleared\n"
                                 "  Average: Jams: replaced\n");
    for (const ChangeRow& r : rows) EXPECT_EQ(r.kind, ChangeKind::Journal);
}

// Compared side by side, neither image comes after the other: each side of a journal row says
// what it holds, where a write says "cleared" or "replaced".
TEST(Changes, AComparisonSaysWhatEachSideOfAJournalHolds) {
    // The factory image holds one trip, one refuelling, no fault and zero totals.
    const auto factory = BuildFactoryImage();
    const auto other = Edited([](TMK& m) {
        // The factory trip is removed first so that the record written to slot 5 below leaves the
        // count at one. Equal counts with different contents are the case that needs the "not the
        // same" remark.
        ClearTripJournal(m.Records);
        const JournalArea tank = TankArea();
        // Setting a day in two more slots raises the refuelling count from the factory's one to
        // three.
        for (int i : {2, 3}) Write(m.Records, tank.Field(i, journal_record::Day), 5);
        const JournalArea errors = ErrorArea();
        Write(m.Records, errors.Field(0, error_record::FaultCode), 0x0133);
        // The totals are chosen to show the unit conversion: 45000 seconds read as 12:30 h,
        // 1234567 as 1234.567 km and 100250 as 100.250 l.
        m.Set("TripSumTime", 12 * 3600 + 30 * 60);
        m.Set("TripSumPath", 1234567);
        m.Set("TripSumPetrol", 100250);
        // The same number of records, other contents.
        Write(m.Records, TripArea().Field(5, journal_record::Day), 7);
        Write(m.Records, TripArea().Field(5, journal_record::Distance), 999);
    });
    // The second case swaps the two images as well as the language, so the same contents are
    // expected on the opposite side. This catches a row whose sides are mixed up or whose wording
    // depends on the order of the images.
    const struct {
        bool english;
        const std::vector<uint8_t>* a;
        const std::vector<uint8_t>* b;
        std::map<std::string, std::pair<std::string, std::string>> rows;  // caption -> both sides
    } cases[] = {
        {true, &other, &factory,
         {{"Trip log", {"1 record (not the same)", "1 record (not the same)"}},
          {"Petrol log", {"3 records", "1 record"}},
          {"Faults log", {"1 record", "empty"}},
          {"Average: Trip", {"12:30 h, 1234.567 km, 100.250 l", "zero"}}}},
        {false, &factory, &other,
         {{"Журнал поездок", {"записей: 1 (не те же)", "записей: 1 (не те же)"}},
          {"Журнал заправок", {"записей: 1", "записей: 3"}},
          {"Журнал ошибок", {"пуст", "записей: 1"}},
          {"Средние: Поездка", {"нули", "12:30 ч, 1234.567 км, 100.250 л"}}}},
    };
    for (const auto& c : cases) {
        const bool kept = EnglishVersion;
        EnglishVersion = c.english;
        std::map<std::string, std::pair<std::string, std::string>> rows;
        // Rows of other kinds are skipped and the rest are keyed by caption, so this checks what
        // each journal says on both sides but not the order of the rows.
        for (const ChangeRow& r : ListChanges(*c.a, *c.b, FieldNameTexts{}, Wording::Comparison))
            if (r.kind == ChangeKind::Journal) rows[r.caption] = {r.before, r.after};
        // The flag is put back before the expectation, since the rows already hold their finished
        // texts.
        EnglishVersion = kept;
        EXPECT_EQ(rows, c.rows);
    }
    // A write still says what becomes of the MK's journal.
    const English en;
    // Without the Comparison argument the default wording applies. The trip log holds one record
    // on both sides, yet its contents differ, so a write calls it replaced.
    const auto write = ListChanges(factory, other, FieldNameTexts{});
    EXPECT_NE(ChangesText(write).find("  Trip log: replaced\n"), std::string::npos) << ChangesText(write);
}

TEST(Changes, SettingsOfBlocksTheOldImageLacksComeLastAsNotWritten) {
    const English en;
    auto before = BuildFactoryImage();
    // The first byte of the image is the directory's block count. The new image is built from an
    // untouched factory image and keeps its full directory, so just the old side lacks blocks.
    before[0] = 5;  // this MK's directory lists blocks 1..5 only
    const auto after = Edited([](TMK& m) {
        m.Set("PricePath", 77);                            // block 7
        m.Set("ParkMinLeng0", m.Get("ParkMinLeng0") + 1);  // block 2
    });
    const auto rows = ListChanges(before, after, FieldNameTexts{});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().field, "ParkMinLeng0");
    EXPECT_EQ(rows.front().kind, ChangeKind::Setting);
    // Collects the settings whose block the old image lacks. InfoPanel and VelocityLimit were not
    // edited and are still expected here, so a missing block lists its settings whether or not
    // their values were changed.
    std::vector<std::string> missing;
    for (const ChangeRow& r : rows)
        if (r.kind == ChangeKind::NotWritten) missing.push_back(r.field);
    EXPECT_EQ(rows.back().kind, ChangeKind::NotWritten);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "PricePath"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "InfoPanel"), missing.end());  // one row for the array
    EXPECT_NE(std::find(missing.begin(), missing.end(), "VelocityLimit"), missing.end());  // block 6
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "ParkMinLeng0"), missing.end());   // block 2 is kept
    const std::string text = ChangesText(rows);
    EXPECT_NE(text.find("Will not be written: the MK keeps no block for these settings\n"), std::string::npos);
    // The row still shows the value from the new image, so the reader sees what will be left out.
    EXPECT_NE(text.find("PricePath: 77\n"), std::string::npos);
}

namespace {

// Controls for two bits of OptionBits and for VelocityLimit, on two pages.
class TwoPages : public SettingTexts {
public:
    // A field may have several parts, each with its own bit mask, page and caption. A zero mask
    // means the part shows the whole number. A field without parts has no control, and its changes
    // are listed raw under the general heading.
    std::vector<SettingPart> Parts(const FieldDef& f) const override {
        if (f.name == "OptionBits") return {{0, 1u << 5, "Sources", 1, 3, "Parking lights"}, {0, 1u << 10, "Sources", 1, 4, "Polarity"}};
        if (f.name == "VelocityLimit") return {{0, 0, "Limits", 2, 0, "Speed limit"}};
        return {};
    }
    std::string Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> rec) const override {
        // A part with a mask reads as on or off by testing that bit in the stored word; a part
        // without one prints the number with its unit.
        if (p.bits) return GetInt(rec, f) & int64_t(p.bits) ? "on" : "off";
        return std::to_string(GetInt(rec, f)) + " km/h";
    }
};

} // namespace

TEST(Changes, ControlsGiveCaptionsValuesAndPageOrderBitsNoControlShowsStayRaw) {
    const English en;
    const auto before = BuildFactoryImage();
    TMK m;
    m.Image = before;
    m.LoadBlock(11);
    const int64_t bits = m.Get("OptionBits");
    const auto after = Edited([&](TMK& e) {
        e.Set("VelocityLimit", 120);
        // XOR flips bits 5 and 12 whatever the factory word holds, so the test does not depend on
        // its value. Bit 5 has a control in TwoPages and bit 12 has none.
        e.Set("OptionBits", bits ^ (1 << 5) ^ (1 << 12));
    });
    const auto rows = ListChanges(before, after, TwoPages{});
    // Bit 10 has a control too, but it was not flipped and must give no row. The three rows are
    // bit 5, the speed limit and the remainder of the option word.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].page, "Sources");
    EXPECT_EQ(rows[0].caption, "Parking lights");
    EXPECT_EQ(rows[0].field, "OptionBits bit 5");
    // The expected words follow the factory bit: if it is set the row goes from on to off,
    // otherwise from off to on.
    EXPECT_EQ(rows[0].before, bits & (1 << 5) ? "on" : "off");
    EXPECT_EQ(rows[0].after, bits & (1 << 5) ? "off" : "on");
    EXPECT_EQ(rows[1].page, "Limits");
    EXPECT_EQ(rows[1].after, "120 km/h");
    EXPECT_EQ(rows[2].page, "Other settings");
    EXPECT_EQ(rows[2].field, "OptionBits");  // the uncovered bit 12, shown as the stored word
    EXPECT_EQ(rows[2].after, std::to_string(bits ^ (1 << 5) ^ (1 << 12)));
}

// Groups follow the editor's tabs: a display sub-page comes with the display page, before
// the pages after it.
TEST(Changes, GroupsFollowTheEditorsTabOrder) {
    const English en;
    const auto before = BuildFactoryImage();
    const auto after = Edited([&](TMK& e) {
        // The remainder keeps the new value within 0 to 7 and still different from the old one: 3
        // becomes 4, and 7 wraps to 0. The display speed is handled the same way within 0 to 3.
        e.Set("SoundVolume", (e.Get("SoundVolume") + 1) % 8);
        e.Set("DispSpeed", (e.Get("DispSpeed") + 1) % 4);
        e.Set("VelocityLimit", 120);
    });
    const auto rows = ListChanges(before, after, EditorTexts());
    std::vector<std::string> pages;
    for (const ChangeRow& r : rows) pages.push_back(r.page);
    // The edits were made in the order sound, display, limit, so this order can come only from the
    // pages and not from the sequence of the calls.
    EXPECT_EQ(pages, (std::vector<std::string>{"Limits", "Display › Divers", "Sounds"}));
}

TEST(Changes, TheEditorTablesNameEachSettingAsItsControlShowsIt) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english);
        const bool kept = EnglishVersion;
        EnglishVersion = english;
        const auto before = BuildFactoryImage();
        TMK m;
        m.Image = before;
        m.LoadBlocksAfterRead();
        const int64_t bits = m.Get("OptionBits");
        const int64_t limit = m.Get("VelocityLimit");
        const auto after = Edited([&](TMK& e) {
            e.Set("VelocityLimit", limit + 3);
            e.Set("OptionBits", bits ^ (1 << 5));
        });
        const auto rows = ListChanges(before, after, EditorTexts());
        // Restored before the ASSERT lines, which leave the test on failure and would otherwise
        // carry this language into later tests. The helpers below take the language as an argument
        // and do not need the flag.
        EnglishVersion = kept;
        ASSERT_EQ(rows.size(), 2u);
        const ControlRow* speed = ControlOfField("VelocityLimit", 0);
        const ControlRow* lights = ControlOfField("OptionBits", 0, 5);
        ASSERT_TRUE(speed && lights);
        // Pages in tab order: the option bit's page comes first when its page does.
        const auto& pages = ControlTables();
        // Gives the position of a control's page among the tabs. A page that is not in the tables
        // gets the position past the end and so sorts last.
        auto pageIndex = [&](const ControlRow* r) {
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i].page == r->page) return i;
            return pages.size();
        };
        // The two rows come in tab order, so the test works out which is first from the tables.
        // Moving a control to another page does not break the checks below.
        const bool lightsFirst = pageIndex(lights) < pageIndex(speed);
        const ChangeRow& rl = rows[lightsFirst ? 0 : 1];
        const ChangeRow& rs = rows[lightsFirst ? 1 : 0];
        EXPECT_EQ(rs.caption, ListCaption(*speed, english));
        EXPECT_EQ(rs.page, PageCaption(speed->page, english));
        EXPECT_EQ(rs.before, FormatStored(*speed, double(limit), english));
        EXPECT_EQ(rs.after, FormatStored(*speed, double(limit + 3), english));
        EXPECT_EQ(rl.field, "OptionBits bit 5");
        EXPECT_EQ(rl.caption, ListCaption(*lights, english));
        // The whole option word is passed, not the single bit: the control row itself knows which
        // bit it shows.
        EXPECT_EQ(rl.after, FormatStored(*lights, double(bits ^ (1 << 5)), english));
        EXPECT_NE(rl.before, rl.after);
    }
}

TEST(Changes, ABitOfAByteArrayIsItsControlAndTheOtherBytesStayRaw) {
    const English en;
    const auto before = BuildFactoryImage();
    const FieldDef* mask = FindField("BlocksMask");
    // The block and offset of this field are used below to reach its bytes directly, so a missing
    // field or another encoding must stop the test here.
    ASSERT_TRUE(mask && mask->enc == Enc::Bits);
    const auto after = Edited([&](TMK& m) {
        m.Record(mask->block)[mask->offset] ^= 0x80;      // "list / by types", a control of its own
        m.Record(mask->block)[mask->offset + 3] ^= 0x04;  // a system of the list: no single control
    });
    const auto rows = ListChanges(before, after, EditorTexts());
    ASSERT_EQ(rows.size(), 2u);
    const ControlRow* list = ControlOfField("BlocksMask", 0, 7);
    ASSERT_TRUE(list);
    EXPECT_EQ(rows[0].field, "BlocksMask[0] bit 7");
    EXPECT_EQ(rows[0].caption, ListCaption(*list, true));
    TMK m;
    m.Image = before;
    m.LoadBlock(mask->block);
    // The byte is read from the old image, because the expected texts are formed from the value
    // before and after flipping its top bit.
    const int byte0 = m.Record(mask->block)[mask->offset];
    EXPECT_EQ(rows[0].before, FormatStored(*list, double(byte0), true));
    EXPECT_EQ(rows[0].after, FormatStored(*list, double(byte0 ^ 0x80), true));
    EXPECT_NE(rows[0].before, rows[0].after);
    EXPECT_EQ(rows[1].field, "BlocksMask[3]");
    EXPECT_EQ(rows[1].page, "Other settings");
    // The raw bytes are printed as numbers, and their XOR must be the flipped bit alone: 0 and 4
    // give 4, and so do 7 and 3.
    EXPECT_EQ(std::stoi(rows[1].after) ^ std::stoi(rows[1].before), 4);
}

TEST(Changes, AGridOfItsPageNamesEveryElementOfItsArray) {
    const English en;
    const auto after = Edited([](TMK& m) { m.Set("TarirLit", m.Get("TarirLit", 4) + 1, 4); });
    const auto rows = ListChanges(BuildFactoryImage(), after, EditorTexts());
    ASSERT_EQ(rows.size(), 1u);
    // The grid is looked up through element 0 although element 4 was changed, since one control
    // stands for the whole array. Its caption counts from one, so element 4 is "#5", while the
    // field name keeps the zero-based index.
    const ControlRow* grid = ControlOfField("TarirLit", 0);
    ASSERT_TRUE(grid);
    EXPECT_EQ(rows[0].field, "TarirLit[4]");
    EXPECT_EQ(rows[0].caption, std::string(ListCaption(*grid, true)) + " #5");
    EXPECT_EQ(rows[0].page, PageCaption(grid->page, true));
}

// What the editor's opening puts right is told apart from the user's changes by the same rules
// applied to the old image: listed under its own heading, after the pages, before the journals.
TEST(Changes, TheEditorsTidyingHasAHeadingOfItsOwn) {
    const English en;
    const auto before = Edited([](TMK& m) {
        for (int i = 0; i < 40; ++i) m.Set("HotMenus", 0, i);
        // Tidying closes the gaps in each list of ten. List 0 goes from 0, 5, 0, 7 to 5, 7, 0, 0,
        // so entries 0, 1 and 3 change while entry 2 stays 0. In list 2 the 9 moves from index 25
        // to index 20, which changes both.
        m.Set("HotMenus", 5, 1);   // list 0: 0, 5, 0, 7, ...
        m.Set("HotMenus", 7, 3);
        m.Set("HotMenus", 9, 25);  // list 2 entry 5
        m.Set("TarirLeng", 200);
        m.Set("ProtocolMirror", m.Get("Protocol") + 2);
    });
    struct Case {
        const char* name;
        std::function<void(TMK&)> edit;  // over the tidied records
        std::vector<std::string> user;   // fields listed as the user's changes
        std::vector<std::string> tidied; // fields listed under the tidying heading
    } cases[] = {
        {"tidying alone", [](TMK&) {}, {}, {"HotMenus[0]", "HotMenus[1]", "HotMenus[3]", "HotMenus[20]", "HotMenus[25]", "TarirLeng", "ProtocolMirror"}},
        {"with an edit",
         [](TMK& m) { m.Set("VelocityLimit", m.Get("VelocityLimit") + 1); },
         {"VelocityLimit"},
         {"HotMenus[0]", "HotMenus[1]", "HotMenus[3]", "HotMenus[20]", "HotMenus[25]", "TarirLeng", "ProtocolMirror"}},
        // The user's own hand on a tidied setting makes it the user's change.
        {"edits of tidied settings",
         [](TMK& m) {
             // Tidying has put 7 into entry 1, and the user now writes 8 there. The result no
             // longer matches what the rules alone give, so the row counts as the user's.
             m.Set("HotMenus", 8, 1);
             m.Set("TarirLeng", 12);
         },
         {"HotMenus[1]", "TarirLeng"},
         {"HotMenus[0]", "HotMenus[3]", "HotMenus[20]", "HotMenus[25]", "ProtocolMirror"}},
        // Not tidied at all: nothing is said about the rules.
        {"untouched", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty function of the last case skips the tidying as well as the edit, which leaves
        // both images equal and must give no rows.
        const auto after = c.edit ? Edited(
                                        [&](TMK& m) {
                                            // Tidying runs before the user's edit, as when the
                                            // editor opens the settings first. In the other order
                                            // the rules could alter the values the user has just
                                            // entered.
                                            TidyRecords(m.Records);
                                            c.edit(m);
                                        },
                                        before)
                                  : before;
        const auto rows = ListChanges(before, after, FieldNameTexts{});
        std::vector<std::string> user, tidied;
        for (const ChangeRow& r : rows) (r.kind == ChangeKind::Tidied ? tidied : user).push_back(r.field);
        // Both lists are sorted because this test is about which group a field belongs to, not
        // about its place within the group.
        std::sort(user.begin(), user.end());
        std::sort(tidied.begin(), tidied.end());
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(user, sorted(c.user));
        EXPECT_EQ(tidied, sorted(c.tidied));
        for (const ChangeRow& r : rows) EXPECT_NE(r.kind, ChangeKind::NotWritten);
        const std::string text = ChangesText(rows);
        const size_t heading = text.find("Tidied by the editor\n");
        // The heading must appear exactly when there are tidied rows; the case with no changes
        // then has nothing further to check.
        EXPECT_EQ(heading == std::string::npos, tidied.empty()) << text;
        if (heading == std::string::npos) continue;
        EXPECT_EQ(text.find("Tidied by the editor", heading + 1), std::string::npos) << text;
        EXPECT_NE(text.find("ProtocolMirror: ", heading), std::string::npos) << text;
        // The user's settings must stand above the tidying heading in the text.
        for (const std::string& u : user) EXPECT_LT(text.find(u + ": "), heading) << text;
    }
}

// Settings the MK keeps and the new image has no room for (no block 14, a block 6 cut short)
// are not written: listed under a heading that gives the reason with the words of the
// editor's disabled controls, the MK's value beside them.
TEST(Changes, SettingsTheNewImageLacksComeUnderTheReasonTheirControlsGive) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "en" : "ru");
        const bool kept = EnglishVersion;
        EnglishVersion = english;
        const auto before = BuildFactoryImage();
        auto after = Edited([](TMK& m) { m.Set("ParkMinLeng0", m.Get("ParkMinLeng0") + 1); });
        Directory dir = ReadDirectoryOf(after);
        dir.BlockCount = 13;          // no block 14
        dir.BlockLength[6] = 4 + 60;  // block 6 ends before its hybrid fan settings
        WriteDirectoryOf(after, dir);
        TMK file;
        // The same reason lookup that serves the disabled controls is asked about the shortened
        // image, so the expected headings follow any rewording. It needs the directory read from
        // that image first.
        file.Image = after;
        file.ReadDirectory();
        const std::string noBlock = NotHeldReason(file, *FindControl("seTareWeight"), english);
        const std::string shortBlock = NotHeldReason(file, *FindControl("seHybrVentSpeedStep"), english);
        ASSERT_FALSE(noBlock.empty());
        ASSERT_FALSE(shortBlock.empty());
        const std::string prefix = english ? "Will not be written: " : "Не будет записано: ";

        const auto rows = ListChanges(before, after, ModelTexts(1, after));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().field, "ParkMinLeng0");
        EXPECT_EQ(rows.front().kind, ChangeKind::Setting);
        std::map<std::string, std::vector<std::string>> byHeading;
        for (const ChangeRow& r : rows)
            if (r.kind == ChangeKind::NotWritten) {
                byHeading[GroupHeading(r)].push_back(r.field);
                // The new image has no place for the setting, so its side stays empty, the reverse
                // of an old image that lacks the block.
                EXPECT_TRUE(r.after.empty()) << r.field;
                if (r.field == "TareWeight") EXPECT_FALSE(r.before.empty());  // what the MK keeps
            }
        // Two causes give two headings. The count is taken before the lambda below is used, since
        // its map lookup would add an empty entry for a heading that is not there.
        EXPECT_EQ(byHeading.size(), 2u);
        auto has = [&](const std::string& heading, const std::string& field) {
            const auto& v = byHeading[heading];
            return std::find(v.begin(), v.end(), field) != v.end();
        };
        EXPECT_TRUE(has(prefix + noBlock, "TareWeight"));
        EXPECT_TRUE(has(prefix + noBlock, "InfoPanel"));
        EXPECT_TRUE(has(prefix + shortBlock, "HybrVentSpeedStep"));
        EXPECT_FALSE(has(prefix + shortBlock, "VelocityLimit"));  // within the 60 bytes
        const std::string text = ChangesText(rows);
        for (const std::string& h : {noBlock, shortBlock}) {
            const size_t at = text.find(prefix + h + "\n");
            EXPECT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.find(prefix + h + "\n", at + 1), std::string::npos) << text;  // one heading each
            // The setting that will be written comes before both headings of settings that will
            // not.
            EXPECT_GT(at, text.find("ParkMinLeng0")) << text;
        }
        EnglishVersion = kept;
    }
}
