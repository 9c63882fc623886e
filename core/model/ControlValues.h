#pragma once
// Putting a value, as a control shows it, into the settings: the one place where a shown value
// becomes stored bytes. The editor's binder, the command line and any other writer of shown
// values go through here, so that all of them store the same bytes for the same input.
//
// A control row shows one part of one field element: the whole value, one bit (option and mask
// bits; on a byte array the bit counts from bit 0 of byte 0), or a bit field. Its shown value:
//
//   Ctl::Spin          the number in display units: stored / factor (correction factors in
//                      percent); must lie inside the row's range (min..max)
//   Ctl::Radio, Combo  the item index from 0 (Conv::Values: values[index]; Conv::Plain:
//                      index + offset; Conv::OptionBit: item 1 = bit set; Conv::BitField: the bits)
//   Ctl::Check         1 when the box is ticked (inverse option bits already undone)
//   Conv::Time         minutes since midnight, 0..1439
//   Conv::Date         a day number (1..65535) that decodes to a date
//   Ctl::Text          a text (ApplyShownText only)
//
// Typical use:
//   const ControlRow row = ResolveControl(*FindControl("seUaccLowLimit"), context);
//   if (std::string e = ApplyShownText(mk, row, "23,5", english); !e.empty()) report(e);
//
// Rows with Conv::None are written by their page's own code; they are refused here.
#include "model/ControlTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mk {

class TMK;

// The result of converting a shown value: the whole element value to store, or why not.
struct FieldValue {
    std::optional<double> stored;  // set when the value can be stored
    std::string error;             // otherwise the reason, in the language asked for
    explicit operator bool() const { return stored.has_value(); }
};

// The field element the row edits: its element, or for a bit of a byte array that byte.
int ElementOf(const ControlRow& r);
// The row's bits within its element (0 when the row shows the whole value).
uint64_t PartMask(const ControlRow& r);

// The whole element value after `shown` is put into the part of `current` the row shows.
// Refuses (with the range, the item count or the format named) what the control could not show.
FieldValue ShownToField(const ControlRow& r, double current, double shown, bool english);

// A shown value from text as a user types it: numbers with ',' or '.', an item's text (either
// language) or its number from 1, "on"/"off"/"вкл"/"откл"/"1"/"0", "h:mm", dates as
// TextToShortDate reads them ("15.03.25", "5.3.25", "15.03.2025", "150325").
FieldValue ParseShown(const ControlRow& r, std::string_view text, bool english);

// The element the row edits, as stored in the model (0 for no field).
double StoredOf(const TMK& mk, const ControlRow& r);
// Writes a whole element value of the row's field (floats as floats, others as integers).
void StoreElement(TMK& mk, const ControlRow& r, double value);

// Applies a shown value to the model; "" on success, else the reason and the model unchanged.
std::string ApplyShown(TMK& mk, const ControlRow& r, double shown, bool english);
// The same from text (ParseShown); text controls store the text itself.
std::string ApplyShownText(TMK& mk, const ControlRow& r, std::string_view text, bool english);

// Why the settings at hand cannot keep what the row edits: "this file holds no block 14", or
// its block is too short for the row's element; "" when they hold it (or hold no image yet).
std::string NotHeldReason(const TMK& mk, const ControlRow& r, bool english);
// The same words for block `block` of which the file holds `heldBytes` (0: none of it).
std::string BlockNotHeldReason(int block, size_t heldBytes, bool english);

// `current` with the row's part taken from `from` (putting a previous value back).
double WithPartOf(const ControlRow& r, double current, double from);
// Whether two element values show the same in the row (only its part counts).
bool SamePart(const ControlRow& r, double a, double b);

// `value` with bit `bit` set or cleared.
inline uint64_t WithBit(uint64_t value, int bit, bool on) {
    const uint64_t m = uint64_t{1} << bit;
    return on ? (value | m) : (value & ~m);
}

} // namespace mk
