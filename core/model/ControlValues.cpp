/*
 * Turns typed text or a shown value into the number a control's field stores, and writes it into a
 * TMK. Text goes through ParseShown to a shown value, then ShownToField checks it against the row
 * and yields the complete element value, which StoreElement writes. Rows that own only some bits
 * of an element need its current value as input, so that neighbouring bits survive. A refusal
 * travels back as a message in the caller's language, and the Apply functions return an empty
 * string on success. The last functions compare or copy just the part of an element that a row
 * owns, and explain why a loaded file has no room for a setting.
 */
#include "model/ControlValues.h"

#include "model/FieldTable.h"
#include "model/MK.h"
#include "util/Convert.h"
#include "util/Round.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mk {
namespace {

// Conv::BitField is not included: those rows own several bits and are recognised by `width`
// instead.
bool IsBitRow(const ControlRow& r) { return r.conv == Conv::OptionBit || r.conv == Conv::MaskBit; }

// In these fields a row's bit counts across the whole array, so bit 13 means element 1, bit 5. In
// other fields bit 13 is simply bit 13 of the row's own element.
bool ByteArray(const FieldDef* f) { return f && (f->enc == Enc::Bytes || f->enc == Enc::Bits); }

// The row's first bit within its element.
int LowBit(const ControlRow& r) {
    if (r.bit < 0) return 0;
    return ByteArray(FindField(r.field)) ? r.bit % 8 : r.bit;
}

FieldValue Refused(std::string text) { return FieldValue{std::nullopt, std::move(text)}; }

std::string Trim(std::string_view s) {
    // The unsigned char casts matter because isspace is undefined for negative values, which bytes
    // of Cyrillic text can be. Text of blanks only becomes empty.
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// Works byte by byte, so in the default C locale only A to Z are folded; Russian text has to match
// in case.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::optional<double> Number(std::string s) {
    // Accepts the Russian decimal comma: "12,5" reads as 12.5.
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so "12 l" is refused rather than read as 12. strtod also
    // accepts "inf" and "nan", which the finite check rejects.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

int ItemCount(const ControlRow& r) {
    if (!r.items.empty()) return static_cast<int>(r.items.size());
    if (r.conv == Conv::Values) return static_cast<int>(r.values.size());
    if (r.conv == Conv::OptionBit) return 2;
    if (r.conv == Conv::BitField) return 1 << r.width;
    return -1;  // no list: any index the field holds
}

// The element value with `part` in the row's bits.
double PutPart(const ControlRow& r, double current, uint64_t part) {
    // With bit 4 and width 2 in a 16-bit field the mask is 48, so current 15 and part 2 give 15 |
    // 32 = 47. Bits of `part` beyond the width are cut off, and a row without bits gets `current`
    // back unchanged.
    const uint64_t mask = PartMask(r);
    const auto v = static_cast<uint64_t>(static_cast<int64_t>(current));
    return static_cast<double>(static_cast<int64_t>((v & ~mask) | ((part << LowBit(r)) & mask)));
}

// The field's encoding admits the value.
FieldValue Fits(const ControlRow& r, double stored, bool english) {
    const FieldDef* f = FindField(r.field);
    if (!f || f->enc == Enc::F32) return FieldValue{stored, {}};
    // A stored value here is one element of the array, so it has to fit a single byte.
    const Enc e = ByteArray(f) ? Enc::U8 : f->enc;
    if (stored < static_cast<double>(EncMin(e)) || stored > static_cast<double>(EncMax(e)))
        return Refused(english ? "the value does not fit the setting" : "значение не помещается в настройку");
    return FieldValue{stored, {}};
}

} // namespace

// For bit rows on byte arrays the element follows from the bit number and `element` is ignored.
int ElementOf(const ControlRow& r) {
    if (r.bit >= 0 && ByteArray(FindField(r.field))) return r.bit / 8;
    return r.element;
}

// Zero means the row owns the element as a whole; WithPartOf and SamePart rely on that. Bit 4 with
// width 3 gives 7 << 4 = 112 in a 16-bit field, while single-bit rows count as one bit wide
// whatever `width` says.
uint64_t PartMask(const ControlRow& r) {
    if (r.bit < 0) return 0;
    const int width = IsBitRow(r) ? 1 : r.width;
    if (width <= 0) return 0;
    return ((uint64_t{1} << width) - 1) << LowBit(r);
}

FieldValue ShownToField(const ControlRow& r, double current, double shown, bool english) {
    if (r.conv == Conv::None || r.field.empty())
        return Refused(english ? "this control is set on its page only" : "этот элемент задаётся только на своей странице");
    // Must come before the range checks: every comparison with NaN is false, so NaN would pass
    // them.
    if (!std::isfinite(shown)) return Refused(english ? "not a number" : "не число");
    // Time and date rows are decided by their conversion, before the kind is looked at, so custom
    // controls with these conversions work too.
    if (r.conv == Conv::Time) {
        if (shown < 0 || shown > 23 * 60 + 59 || shown != std::floor(shown))
            return Refused(english ? "not a time of day 00:00..23:59" : "не время суток 00:00..23:59");
        return FieldValue{shown, {}};
    }
    if (r.conv == Conv::Date) {
        // The range is tested before the cast to 16 bits, otherwise 65537 would wrap to day 1 and
        // be accepted.
        const bool ok = shown >= 1 && shown <= 0xFFFF && shown == std::floor(shown) &&
                        DayNumberToDate(static_cast<uint16_t>(shown)).has_value();
        if (!ok) return Refused(english ? "not a date" : "не дата");
        return FieldValue{shown, {}};
    }
    // Bit boxes a page builds itself (the x1 screens) are check boxes all the same.
    const Ctl kind = r.kind == Ctl::Custom && IsBitRow(r) ? Ctl::Check : r.kind;
    switch (kind) {
    case Ctl::Spin: {
        // Half a step of the last decimal is inside: that is what the edit shows rounded.
        const double slack = 0.5 * std::pow(10.0, -r.decimals);
        if (shown < r.min - slack || shown > r.max + slack)
            return Refused((english ? "outside " : "вне диапазона ") + RangeText(r, english));
        // Clamping brings a value within the slack back to the limit: with a range of 3..99 and no
        // decimals, 99.4 is stored as 99 would be, while 99.6 has already been refused.
        const double stored = ShownToStored(r, std::clamp(shown, r.min, r.max));
        if (IsBitRow(r) || r.width > 0) return Fits(r, PutPart(r, current, static_cast<uint64_t>(stored)), english);
        return Fits(r, stored, english);
    }
    case Ctl::Radio:
    case Ctl::Combo: {
        const int count = ItemCount(r);
        // `shown` is an index from 0, but the message counts from 1 as the user does. A count of
        // -1 skips the upper limit and leaves the check to the field's encoding.
        if (shown != std::floor(shown) || shown < 0 || (count >= 0 && shown >= count))
            return Refused(english ? "no item " + std::to_string(static_cast<long long>(shown) + 1)
                                   : "нет пункта " + std::to_string(static_cast<long long>(shown) + 1));
        const int index = static_cast<int>(shown);
        switch (r.conv) {
        case Conv::Values:
            // A row may list more items than values, for instance one displayed only for unknown
            // values; such an item cannot be chosen.
            if (index >= static_cast<int>(r.values.size()))
                return Refused(english ? "this item stores no value" : "у этого пункта нет значения");
            return Fits(r, r.values[static_cast<size_t>(index)], english);
        case Conv::OptionBit:
        case Conv::MaskBit:
            // Item 1 sets the bit and item 0 clears it; `inverse` swaps the two.
            return FieldValue{PutPart(r, current, (index == 1) != r.inverse ? 1u : 0u), {}};
        case Conv::BitField:
            return FieldValue{PutPart(r, current, static_cast<uint64_t>(index)), {}};
        default:
            return Fits(r, index + r.offset, english);
        }
    }
    case Ctl::Check: {
        if (shown != 0 && shown != 1) return Refused(english ? "neither on nor off" : "ни вкл, ни откл");
        const bool on = shown != 0;
        // With `inverse`, ticking the box clears the bit: on != inverse is then false, so part 0
        // is written.
        if (IsBitRow(r)) return FieldValue{PutPart(r, current, on != r.inverse ? 1u : 0u), {}};
        return FieldValue{on ? 1.0 : 0.0, {}};
    }
    case Ctl::Text:
    case Ctl::Date:
    case Ctl::Time:
    case Ctl::Custom:
        break;
    }
    return Refused(english ? "this control takes a text" : "этот элемент принимает текст");
}

// The number returned in `stored` is still the shown value, not the field's. Ranges and item
// counts are mostly left to ShownToField, so the result has to pass through it before being
// written.
FieldValue ParseShown(const ControlRow& r, std::string_view typed, bool english) {
    const std::string text = Trim(typed);
    const std::string bad = (english ? "not a value of " : "не значение для ") + Quoted(ListCaption(r, english)) +
                            ": " + Quoted(text);
    if (r.conv == Conv::Time) {
        // h:mm or hh:mm, digits only.
        const size_t colon = text.find(':');
        // Hours may have one or two digits, minutes need exactly two: "7:30" gives 450, "7:5" is
        // refused. The limit of two also keeps atoi within range.
        auto digits = [](std::string_view s, size_t least) {
            return s.size() >= least && s.size() <= 2 &&
                   std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
        };
        if (colon == std::string::npos || !digits(std::string_view(text).substr(0, colon), 1) ||
            !digits(std::string_view(text).substr(colon + 1), 2))
            return Refused(bad);
        const int h = std::atoi(text.substr(0, colon).c_str());
        const int m = std::atoi(text.substr(colon + 1).c_str());
        if (h > 23 || m > 59) return Refused(english ? "not a time of day 00:00..23:59" : "не время суток 00:00..23:59");
        return FieldValue{double(h * 60 + m), {}};
    }
    if (r.conv == Conv::Date) {
        const std::optional<ShortDate> d = TextToShortDate(text);
        if (!d || d->year == 0) return Refused(bad);
        return FieldValue{double(DateToDayNumber(d->day, d->month, d->year)), {}};
    }
    const Ctl kind = r.kind == Ctl::Custom && IsBitRow(r) ? Ctl::Check : r.kind;
    switch (kind) {
    case Ctl::Spin:
        if (const std::optional<double> v = Number(text)) return FieldValue{*v, {}};
        return Refused(bad);
    case Ctl::Radio:
    case Ctl::Combo: {
        const std::string low = Lower(text);
        // Item texts are tried before item numbers, and the first match wins. With items "2", "4",
        // "8", typing "2" picks the first item, while "3" matches no text and picks the third.
        for (size_t i = 0; i < r.items.size(); ++i)
            if (Lower(std::string(r.items[i].ru)) == low || Lower(std::string(r.items[i].get(true))) == low)
                return FieldValue{double(i), {}};
        // Items are counted from 1 as the user sees them.
        if (const std::optional<double> n = Number(text); n && *n >= 1 && *n == std::floor(*n))
            return FieldValue{*n - 1, {}};
        return Refused(bad);
    }
    case Ctl::Check: {
        const std::string low = Lower(text);
        // The Russian words are compared with the unfolded text, since Lower cannot be relied on
        // for them.
        if (low == "1" || low == "on" || low == "yes" || text == "вкл" || text == "да") return FieldValue{1.0, {}};
        if (low == "0" || low == "off" || low == "no" || text == "откл" || text == "нет") return FieldValue{0.0, {}};
        return Refused(bad);
    }
    default:
        return Refused(bad);
    }
}

// Gives the complete element even for bit rows; unknown and text fields read as 0.
double StoredOf(const TMK& mk, const ControlRow& r) {
    const FieldDef* f = FindField(r.field);
    if (!f || f->enc == Enc::Text) return 0;
    const int e = ElementOf(r);
    return f->enc == Enc::F32 ? mk.GetF(r.field, e) : static_cast<double>(mk.Get(r.field, e));
}

void StoreElement(TMK& mk, const ControlRow& r, double value) {
    const FieldDef* f = FindField(r.field);
    if (!f || f->enc == Enc::Text) return;
    const int e = ElementOf(r);
    if (f->enc == Enc::F32) mk.SetF(r.field, value, e);
    else mk.Set(r.field, static_cast<int64_t>(value), e);
}

// Nothing is written until every check has passed, so a refusal leaves the settings as they were.
std::string ApplyShown(TMK& mk, const ControlRow& r, double shown, bool english) {
    const FieldValue v = ShownToField(r, StoredOf(mk, r), shown, english);
    if (!v) return v.error;
    StoreElement(mk, r, *v.stored);
    return {};
}

std::string ApplyShownText(TMK& mk, const ControlRow& r, std::string_view text, bool english) {
    if (r.kind == Ctl::Text) {
        const FieldDef* f = FindField(r.field);
        if (!f) return english ? "no such setting" : "нет такой настройки";
        try {
            // Writing and reading back shows whether the field kept the text exactly; if not, the
            // previous text is restored. Unlike other input, the text is not trimmed first.
            const std::string before = mk.GetText(r.field);
            mk.SetText(r.field, text);
            if (mk.GetText(r.field) != text) {
                mk.SetText(r.field, before);
                return english ? "the text is longer than " + std::to_string(f->count - 1) + " characters or has letters the MK cannot show"
                               : "текст длиннее " + std::to_string(f->count - 1) + " знаков или содержит буквы, которых нет в МК";
            }
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    const FieldValue shown = ParseShown(r, text, english);
    if (!shown) return shown.error;
    return ApplyShown(mk, r, *shown.stored, english);
}

// An empty result means there is nothing to report, which includes an unknown field and a TMK
// without an image.
std::string NotHeldReason(const TMK& mk, const ControlRow& r, bool english) {
    const FieldDef* f = FindField(r.field);
    if (!f || mk.Image.empty()) return {};
    const size_t held = mk.BlockBytes(f->block);
    if (held == 0) return BlockNotHeldReason(f->block, 0, english);
    const size_t width = f->enc == Enc::Text || f->enc == Enc::Bytes || f->enc == Enc::Bits ? 1 : size_t(EncWidth(f->enc));
    // A stride of 0 means the elements lie next to each other.
    const size_t step = f->stride ? f->stride : width;
    // First byte after the element: offset 10, element 2 and width 2 without a stride give 10 + 4
    // + 2 = 16, so a block of 15 bytes is too short. A text needs its full length.
    const size_t end = f->offset + size_t(std::max(0, ElementOf(r))) * step + (f->enc == Enc::Text ? f->count : width);
    if (held < end) return BlockNotHeldReason(f->block, held, english);
    return {};
}

std::string BlockNotHeldReason(int block, size_t heldBytes, bool english) {
    const std::string k = std::to_string(block);
    if (heldBytes == 0) return english ? "this file holds no block " + k : "в этом файле нет блока " + k;
    return english ? "block " + k + " of this file is too short for this setting (" + std::to_string(heldBytes) + " bytes)"
                   : "блок " + k + " в этом файле короче этой настройки (" + std::to_string(heldBytes) + " байт)";
}

// For a row on bit 2, current 1 and from 6 give 5: only bit 2 is taken from `from`. Rows that own
// the whole element take `from` as it is.
double WithPartOf(const ControlRow& r, double current, double from) {
    if (PartMask(r) == 0) return from;
    const uint64_t part = (static_cast<uint64_t>(static_cast<int64_t>(from)) & PartMask(r)) >> LowBit(r);
    return PutPart(r, current, part);
}

// Differences in bits belonging to other rows do not count: for a row on bit 2, 5 and 6 are the
// same.
bool SamePart(const ControlRow& r, double a, double b) {
    const uint64_t mask = PartMask(r);
    if (mask == 0) return a == b;
    return (static_cast<uint64_t>(static_cast<int64_t>(a)) & mask) == (static_cast<uint64_t>(static_cast<int64_t>(b)) & mask);
}

} // namespace mk
