/*
 * Follows a value from the text a user types to the number stored in a settings field. ParseShown
 * turns the text into the shown value, ShownToField merges that value into the element's earlier
 * contents, and ApplyShown and ApplyShownText do the same on a TMK, returning an empty string on
 * success and the reason on refusal. The flag passed along picks English or Russian wording.
 */
#include "model/ControlValues.h"

#include "model/MK.h"

#include <gtest/gtest.h>

namespace mk {
namespace {

// A misspelled control name throws, which GoogleTest reports as a failure of the calling test, so
// no caller meets a null row.
const ControlRow& Row(std::string_view name) {
    const ControlRow* r = FindControl(name);
    if (!r) throw std::logic_error("no control " + std::string(name));
    return *r;
}

// Every kind of control: the text a user gives, the element before and after.
TEST(ControlValues, ShownTextBecomesTheStoredElement) {
    // The earlier element matters for rows that own only some bits: 0x12 with a new high nibble of
    // 2 gives 0x22. Times are minutes since midnight, 7 * 60 + 30 = 450. Dates count days with 1
    // January 2000 as 1: 4383 days precede 1 January 2012, so 9 January is 4383 + 9 = 4392.
    struct Case {
        std::string_view control;
        double before;
        std::string_view text;
        double after;
    } cases[] = {
        {"seUaccLowLimit", 115, "12,5", 125},               // factor 10, decimal comma
        {"seUaccLowLimit", 115, "9.0", 90},
        {"seVelocityCorr", 1.0, "-2,5", double(1.0f - 0.025f)},  // percent to a float factor
        {"rgForsCoef", 1, "4", 4},                          // item text to values[item]
        {"rgForsCoef", 1, "2", 2},
        {"rgLockTypeLevel", 1, "3", 3},                     // item index + offset
        {"cbUseTank2", 0xF0, "on", 0xF0 | 1 << 6},          // option bit
        {"cbCorrTankByAcc", 0, "on", 0},                    // inverse option bit: ticked is bit clear
        {"cbCorrTankByAcc", 0, "откл", 1 << 15},
        {"cbKPPOilCntK", 511, "off", 511 & ~2},             // mask bit
        {"rgColorMeth", 0x12, "3", 0x22},                   // high nibble bit field, low one kept
        {"rgIntenseMeth", 0x12, "1", 0x10},
        {"rgDispShowArrowMeth_1", 1, "Limits", 3},          // item text in English
        {"meIntenseDayTime", 0, "7:30", 450},
        {"meIntenseDayTime", 0, "23:59", 1439},
        {"deTO", 0, "09.01.12", 4392},
        {"deTO", 0, "9.1.12", 4392},
        {"deTO", 0, "09.01.2012", 4392},
        {"deTO", 0, "090112", 4392},
    };
    for (const Case& c : cases) {
        const ControlRow& r = Row(c.control);
        const FieldValue shown = ParseShown(r, c.text, true);
        ASSERT_TRUE(shown) << c.control << " " << c.text << ": " << shown.error;
        const FieldValue v = ShownToField(r, c.before, *shown.stored, true);
        ASSERT_TRUE(v) << c.control << " " << c.text << ": " << v.error;
        EXPECT_DOUBLE_EQ(*v.stored, c.after) << c.control << " " << c.text;
    }
}

// Nothing outside what the control can show is stored, and the reason names the limit.
TEST(ControlValues, RefusesWhatTheControlCannotShow) {
    struct Case {
        std::string_view control, text, error;
    } cases[] = {
        {"seUaccLowLimit", "8", "outside 9.0..13.9 V"},
        {"seUaccLowLimit", "14", "outside 9.0..13.9 V"},
        {"seUaccLowLimit", "12a", "not a value of"},
        {"rgForsCoef", "5", "no item 5"},
        {"rgLockTypeLevel", "7", "no item 7"},
        {"cbUseTank2", "maybe", "not a value of"},
        {"meIntenseDayTime", "99:99", "00:00..23:59"},
        {"meIntenseDayTime", "24:00", "00:00..23:59"},
        {"meIntenseDayTime", "", "not a value of"},
        {"meIntenseDayTime", "12:3", "not a value of"},
        {"deTO", "15.03.2501.12", "not a value of"},
        {"deTO", "31.02.25", "not a value of"},
        {"deTO", "hello", "not a value of"},
    };
    for (const Case& c : cases) {
        const ControlRow& r = Row(c.control);
        // Either step may refuse, so the second runs only on a parsed value, and v ends up holding
        // the reason from whichever step failed.
        FieldValue v = ParseShown(r, c.text, true);
        if (v) v = ShownToField(r, 0, *v.stored, true);
        EXPECT_FALSE(v) << c.control << " " << c.text;
        EXPECT_NE(v.error.find(c.error), std::string::npos) << c.control << " " << c.text << ": " << v.error;
    }
    // Called without the parser, ShownToField still checks the range itself.
    EXPECT_EQ(ShownToField(Row("seUaccLowLimit"), 0, 8, false).error, "вне диапазона 9.0..13.9 В");
}

TEST(ControlValues, ApplyChangesOnlyTheRowsPartAndNothingOnError) {
    TMK mk;
    mk.Set("OptionBits", 0x00F0);
    EXPECT_EQ(ApplyShownText(mk, Row("cbUseTank2"), "on", true), "");
    EXPECT_EQ(mk.Get("OptionBits"), 0x00F0 | 1 << 6);
    const int64_t limit = mk.Get("UaccLowLimit");
    EXPECT_NE(ApplyShownText(mk, Row("seUaccLowLimit"), "8", true), "");
    EXPECT_EQ(mk.Get("UaccLowLimit"), limit);
    EXPECT_EQ(ApplyShown(mk, Row("seUaccLowLimit"), 13.9, true), "");
    EXPECT_EQ(mk.Get("UaccLowLimit"), 139);
    EXPECT_EQ(ApplyShownText(mk, Row("seVelocityCorr"), "3", true), "");
    EXPECT_FLOAT_EQ(static_cast<float>(mk.GetF("VelocityCorr")), 1.03f);
    // Neither refused call below may write to this field, so it is read before them and again
    // after.
    const std::string name = mk.GetText(Row("eForsTOCntK").field);
    EXPECT_NE(ApplyShownText(mk, Row("seKPPOilCntK"), "1000", true), "");  // outside 0..99
    // A page-only control is refused, not guessed.
    EXPECT_NE(ApplyShown(mk, Row("sgTarir"), 5, true), "");
    EXPECT_EQ(mk.GetText(Row("eForsTOCntK").field), name);
}

TEST(ControlValues, BitsOfAByteArrayCountFromByteZero) {
    // A copy, so that the table's own row stays unchanged. Bit 13 lies in byte 13 / 8 = 1 at
    // position 13 % 8 = 5, hence the mask 0x20, and setting it in 0x01 gives 0x21.
    ControlRow bit = Row("cbUseTank2");
    bit.field = "BlocksMask";
    bit.conv = Conv::MaskBit;
    bit.bit = 13;
    EXPECT_EQ(ElementOf(bit), 1);
    EXPECT_EQ(PartMask(bit), uint64_t{1} << 5);
    TMK mk;
    mk.Set("BlocksMask", 0x01, 1);
    EXPECT_EQ(ApplyShown(mk, bit, 1, true), "");
    EXPECT_EQ(mk.Get("BlocksMask", 1), 0x21);
    EXPECT_EQ(mk.Get("BlocksMask", 0), 0) << "another byte changed";
}

TEST(ControlValues, RestoringAPartKeepsTheOtherBits) {
    // This row owns the high nibble: WithPartOf takes that part from its last argument and the
    // rest from the middle one, so 0x25 and 0x13 give 0x15. A row that owns its whole element
    // yields the last argument, 115.
    const ControlRow& r = Row("rgColorMeth");
    EXPECT_DOUBLE_EQ(WithPartOf(r, 0x25, 0x13), 0x15);
    EXPECT_TRUE(SamePart(r, 0x25, 0x29));
    EXPECT_FALSE(SamePart(r, 0x25, 0x15));
    EXPECT_DOUBLE_EQ(WithPartOf(Row("seUaccLowLimit"), 100, 115), 115);
}

} // namespace
} // namespace mk
