/*
 * Checks the table that ties editor controls to model fields: first its consistency, then the
 * lookup from a field position to its control, then the conversion between stored and shown
 * values. The tests only read the tables and can run in any order. The expected strings pin the
 * exact wording, units and decimals in both languages.
 */
#include "model/ControlTable.h"
#include "model/FieldTable.h"

#include <gtest/gtest.h>

#include <set>

namespace mk {
namespace {

TEST(ControlTable, NamesAreUniqueAndFieldsExist) {
    std::set<std::string_view> names;
    for (const PageTable& p : ControlTables())
        for (const ControlRow& r : p.rows) {
            // insert reports false for a name already present, so the failure message names the
            // duplicate.
            EXPECT_TRUE(names.insert(r.name).second) << r.name;
            EXPECT_EQ(r.page, p.page) << r.name;
            // A control without a field still needs a unique name and the right page, but has
            // nothing more to check.
            if (r.field.empty()) continue;
            const FieldDef* f = FindField(r.field);
            ASSERT_NE(f, nullptr) << r.name << " " << r.field;
            // For a text, count is a byte length and not a number of elements, so the element
            // check leaves it out, together with Bits and Bytes.
            const bool bytes = f->enc == Enc::Bits || f->enc == Enc::Text || f->enc == Enc::Bytes;
            if (!bytes) {
                EXPECT_LT(r.element, static_cast<int>(f->count)) << r.name;
            }
            EXPECT_FALSE(ListCaption(r, false).empty() && r.conv != Conv::None) << r.name;
        }
}

TEST(ControlTable, FindsTheControlOfAFieldBitOrElement) {
    struct Case {
        std::string_view field;
        int element, bit;
        std::string_view control;
    };
    // A bit of -1 asks for the control of a whole element. The two AlarmParams cases share element
    // 3 and differ only in the bit, so the lookup has to tell apart controls packed into one
    // element.
    for (const Case& c : std::initializer_list<Case>{{"OptionBits", 0, 5, "rgGabarType"},
                                                     {"OptionBits", 0, 10, "rgGabarInvPol"},
                                                     {"AlarmParams", 3, 0, "rgapRev_F"},
                                                     {"AlarmParams", 3, 4, "rgapRev_N"},
                                                     {"IntenseColorMeth", 0, 5, "rgColorMeth"},
                                                     {"OilCalibrResArr", 4, -1, "seOilCalibrResArr4"},
                                                     {"ShowDisp_1", 1, 3, "cbShowDisp_1_35"},
                                                     {"VelocityLimit", 0, -1, "seVelocityLimit"}}) {
        const ControlRow* r = ControlOfField(c.field, c.element, c.bit);
        ASSERT_NE(r, nullptr) << c.field;
        EXPECT_EQ(r->name, c.control);
    }
    // A bit that no control covers gives null, not a neighbouring control.
    EXPECT_EQ(ControlOfField("OptionBits", 0, 31), nullptr);
    EXPECT_EQ(PageCaption(FindControl("seParkMinLeng0")->page, true), "Parctronic");
}

TEST(ControlTable, FormatsStoredValuesAsTheControlShowsThem) {
    struct Case {
        std::string_view control;
        double stored;
        bool english;
        std::string shown;
    };
    // Bit controls receive the whole stored word, not the extracted bits: 2 << 3 is 16, which sets
    // bit 4, the bit that the lookup test above assigns to rgapRev_N. Numbers are in stored units:
    // 125 is 12.5, 5 is 50 cm, and 7 * 60 + 30 = 450 minutes is 07:30.
    for (const Case& c : std::initializer_list<Case>{
             {"seK100Manual", 125, false, "12.5 л/100 км"},
             {"seVelocityLimit", 60, true, "120 km/h"},
             {"seParkMinLeng0", 5, true, "50 cm"},
             {"cbTankMode", 2, true, "Tare"},
             {"rgForsCoef", 4, false, "4"},
             {"rgGabarInvPol", 1 << 10, false, "0 (Инверсная)"},
             {"cbCorrTankByAcc", 1 << 15, true, "off"},
             {"rgapRev_N", 2 << 3, true, "B"},
             {"cbResetPeriod1", 0, true, "Man."},
             {"cbResetPeriod1", 5, true, "5"},
             {"meIntenseDayTime", 7 * 60 + 30, true, "07:30"},
         }) {
        const ControlRow* r = FindControl(c.control);
        ASSERT_NE(r, nullptr) << c.control;
        EXPECT_EQ(FormatStored(*r, c.stored, c.english), c.shown) << c.control;
    }
}

TEST(ControlTable, AValueOutsideTheRangeIsNamedAsStored) {
    const ControlRow& park = *FindControl("seParkMinLeng0");
    // Stored units are 10 cm, so 3 is the lower limit of 30 cm and still belongs to the range.
    EXPECT_FALSE(CanShow(park, 0));
    EXPECT_TRUE(CanShow(park, 3));
    EXPECT_EQ(FormatStored(park, 0, true), "0 cm (stored 0, outside 30..90 cm)");
    EXPECT_EQ(RangeText(*FindControl("seExpPBLim"), false), "3..99 л/час");
    // 4 is a valid choice of this control, as the formatting test shows; 3 is not.
    EXPECT_FALSE(CanShow(*FindControl("rgForsCoef"), 3));
    // Correction factors by the per-mille rule, both ways.
    const ControlRow& corr = *FindControl("seVelocityCorr");
    EXPECT_DOUBLE_EQ(StoredToShown(corr, PercentToCorrFactor(-2.5)), -2.5);
    // 12.25 would be 122.5 in stored tenths; the half is not rounded up.
    EXPECT_DOUBLE_EQ(ShownToStored(*FindControl("seK100Manual"), 12.25), 122);
}

} // namespace
} // namespace mk
