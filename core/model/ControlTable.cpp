/*
 * Looks up control rows by name, page or field, and converts field numbers between their stored
 * form and what a control shows. For radio, combo and check rows, StoredToShown first cuts the
 * whole field value down to the row's own bits through Part; ItemOf then turns that into an item
 * index for lists. CanShow and FormatStored build on the same helpers, so a value's text and its
 * range check agree. The lookups return pointers into the tables behind ControlTables(), which
 * therefore have to stay in place.
 */
#include "model/ControlTable.h"

#include "model/FieldTable.h"
#include "util/Convert.h"
#include "util/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace mk {
namespace {

// Built on the first call. Keys and values both refer into the table rows, and emplace keeps the
// first row in page order if a name occurs twice.
const std::map<std::string_view, const ControlRow*>& ByName() {
    static const std::map<std::string_view, const ControlRow*> m = [] {
        std::map<std::string_view, const ControlRow*> out;
        for (const PageTable& p : ControlTables())
            for (const ControlRow& r : p.rows) out.emplace(r.name, &r);
        return out;
    }();
    return m;
}

bool IsBitRow(const ControlRow& r) { return r.conv == Conv::OptionBit || r.conv == Conv::MaskBit; }
// Tests the width rather than the conversion, so a Conv::None row that gives a width is cut to its
// bits too.
bool IsFieldRow(const ControlRow& r) { return r.width > 0; }

// The part of a field value a row shows: its bit, its bit field, or the whole value.
double Part(const ControlRow& r, double stored) {
    // Going through int64_t keeps a negative value's two's complement bits; converting a negative
    // double straight to an unsigned type is undefined.
    const auto v = static_cast<uint64_t>(static_cast<int64_t>(stored));
    if (IsBitRow(r)) return static_cast<double>((v >> r.bit) & 1u);
    // With bit 4 and width 3, a stored 0x50 gives 5. The width must stay below 32 for the shift to
    // be defined.
    if (IsFieldRow(r)) return static_cast<double>((v >> r.bit) & ((1u << r.width) - 1));
    return stored;
}

std::string Number(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string WithUnit(std::string s, const ControlRow& r, bool english) {
    const std::string_view u = r.unit.get(english);
    if (!u.empty()) s += " " + std::string(u);
    return s;
}

// The result may be negative or past the last item, so callers check it before indexing: with
// offset 1, a stored 3 is item 2 and a stored 0 is -1.
int ItemOf(const ControlRow& r, double stored) {
    if (r.conv == Conv::OptionBit) return static_cast<int>(Part(r, stored)) != (r.inverse ? 1 : 0) ? 1 : 0;
    const auto v = static_cast<int64_t>(Part(r, stored));
    if (r.conv == Conv::Values) {
        for (size_t i = 0; i < r.values.size(); ++i)
            if (r.values[i] == v) return static_cast<int>(i);
        return -1;
    }
    return static_cast<int>(v - r.offset);
}

} // namespace

double CorrFactorToPercent(float stored) {
    // The nudge away from 1 makes ties round outwards on both sides: 1.0125 becomes about 12.51
    // per mille and shows 1.3, and 0.9875 shows -1.3. Exactly 1.0 still shows 0.
    float x = stored >= 1.0f ? stored + 0.00001f : stored - 0.00001f;
    double perMille = RoundHalfEven((static_cast<double>(x) - 1.0) * 1000.0);
    return perMille / 10.0;
}

float PercentToCorrFactor(double percent) { return static_cast<float>(1.0 + percent / 100.0); }

const PageTable* FindPage(std::string_view page) {
    for (const PageTable& p : ControlTables())
        if (p.page == page) return &p;
    return nullptr;
}

std::string_view PageCaption(std::string_view page, bool english) {
    const PageTable* p = FindPage(page);
    return p ? p->caption.get(english) : std::string_view();
}

const ControlRow* FindControl(std::string_view name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second;
}

std::vector<const ControlRow*> ControlsOfField(std::string_view field, int element) {
    std::vector<const ControlRow*> out;
    // Rows without a field carry an empty name, so an empty search would otherwise match all of
    // them for that element.
    if (field.empty()) return out;
    for (const PageTable& p : ControlTables())
        for (const ControlRow& r : p.rows)
            if (r.field == field && r.element == element) out.push_back(&r);
    return out;
}

const ControlRow* ControlOfField(std::string_view field, int element, int bit) {
    const ControlRow* first = nullptr;
    for (const ControlRow* r : ControlsOfField(field, element)) {
        // A negative bit takes the element's first row, and a row showing the whole value answers
        // for whichever bit is asked.
        if (bit < 0 || (!IsBitRow(*r) && !IsFieldRow(*r))) return r;
        if (IsBitRow(*r) && r->bit == bit) return r;
        if (IsFieldRow(*r) && bit >= r->bit && bit < r->bit + r->width) return r;
        if (!first) first = r;
    }
    return bit < 0 ? first : nullptr;
}

std::string_view ListCaption(const ControlRow& r, bool english) {
    if (!r.listCaption.ru.empty() || !r.listCaption.en.empty()) return r.listCaption.get(english);
    return r.caption.get(english);
}

double StoredToShown(const ControlRow& r, double stored) {
    switch (r.kind) {
    case Ctl::Spin:
        if (r.conv == Conv::CorrFactor) return CorrFactorToPercent(static_cast<float>(stored));
        // With factor 10 a stored 125 shows as 12.5; the factor must not be 0.
        return stored / r.factor;
    case Ctl::Radio:
    case Ctl::Combo:
        return ItemOf(r, stored);
    case Ctl::Check:
        if (r.conv == Conv::OptionBit) return static_cast<int>(Part(r, stored)) != (r.inverse ? 1 : 0) ? 1 : 0;
        return Part(r, stored) != 0 ? 1 : 0;
    default:
        return Part(r, stored);
    }
}

double ShownToStored(const ControlRow& r, double shown) {
    if (r.conv == Conv::CorrFactor) return PercentToCorrFactor(shown);
    const FieldDef* f = FindField(r.field);
    // Float fields must leave before the clamp: EncMin and EncMax both give 0 for F32, which would
    // turn every number into 0.
    if (f && f->enc == Enc::F32) return shown * r.factor;
    double stored = static_cast<double>(RoundHalfEvenToInt(shown * r.factor));
    // Clamps to what the encoding can hold, not to the row's min and max: with factor 10, a shown
    // 30 becomes 300 and is stored as 255 in an unsigned byte.
    if (f) stored = std::clamp(stored, static_cast<double>(EncMin(f->enc)), static_cast<double>(EncMax(f->enc)));
    return stored;
}

bool CanShow(const ControlRow& r, double stored) {
    switch (r.kind) {
    case Ctl::Spin: {
        const double shown = StoredToShown(r, stored);
        // Half a step of the last decimal is inside: the edit shows it rounded to its decimals.
        const double slack = 0.5 * std::pow(10.0, -r.decimals);
        // With one decimal and a max of 10, 10.04 passes because it shows as 10.0, while 10.06
        // does not.
        return shown >= r.min - slack && shown <= r.max + slack;
    }
    case Ctl::Radio:
    case Ctl::Combo: {
        const int i = ItemOf(r, stored);
        // A row without item texts has no upper limit here.
        return i >= 0 && (r.items.empty() || i < static_cast<int>(r.items.size()));
    }
    default:
        return true;
    }
}

std::string FormatStored(const ControlRow& r, double stored, bool english) {
    switch (r.conv) {
    case Conv::Time:
        return MinutesToText(static_cast<uint16_t>(stored));
    case Conv::Date: {
        // The range test comes before the cast, which is undefined for numbers uint16_t cannot
        // hold. A stored 0 gives "no date (0)".
        const auto d = stored >= 1 && stored <= 0xFFFF ? DayNumberToDate(static_cast<uint16_t>(stored)) : std::nullopt;
        if (!d) return std::string(english ? "no date" : "нет даты") + " (" + Number(stored, 0) + ")";
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d->day, d->month, d->year % 100);
        return buf;
    }
    default:
        break;
    }
    switch (r.kind) {
    case Ctl::Spin: {
        std::string s = WithUnit(Number(StoredToShown(r, stored), r.decimals), r, english);
        if (!CanShow(r, stored))
            s += english ? " (stored " + Number(stored, 0) + ", outside " + RangeText(r, true) + ")"
                         : " (хранится " + Number(stored, 0) + ", вне " + RangeText(r, false) + ")";
        return s;
    }
    case Ctl::Radio:
    case Ctl::Combo: {
        const int i = ItemOf(r, stored);
        // Testing for a negative index first matters, since as size_t it would become huge. Values
        // without an item fall through to the plain number.
        if (i >= 0 && i < static_cast<int>(r.items.size()))
            return std::string(r.items[static_cast<size_t>(i)].get(english));
        return Number(Part(r, stored), 0);
    }
    case Ctl::Check:
        return StoredToShown(r, stored) != 0 ? (english ? "on" : "вкл") : (english ? "off" : "откл");
    default:
        if (IsBitRow(r)) return Part(r, stored) != 0 ? (english ? "on" : "вкл") : (english ? "off" : "откл");
        return Number(stored, 0);
    }
}

std::string RangeText(const ControlRow& r, bool english) {
    if (r.kind != Ctl::Spin) return "";
    return WithUnit(Number(r.min, r.decimals) + ".." + Number(r.max, r.decimals), r, english);
}

} // namespace mk
