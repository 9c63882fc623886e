/*
 * Copies chosen setting parts from one image into another and turns page or field names into such
 * parts. PartsNamed builds the list, diverting the unit's own data on a page. TakeSettings then
 * refuses a different model, checks every part against both images, and only after that loads,
 * merges and stores the touched blocks. The range helpers near the top decide both what is
 * accepted and which bytes move, so checking and copying agree.
 */
#include "review/Take.h"

#include "catalog/Prots.h"
#include "model/ControlTable.h"
#include "model/ControlValues.h"
#include "model/MK.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace mk {

namespace {

// Journals need no name list below: OwnDataReason recognises them by field kind.
constexpr BiText kJournalsOwn{"записано этим МК: журналы, накопители", "recorded by this MK: journals, totals"};
constexpr BiText kTankOwn{"калибровка бака этой машины", "this vehicle's tank calibration"};
constexpr BiText kServiceOwn{"счётчики и даты ТО этой машины", "this vehicle's service counters"};
constexpr BiText kStartOwn{"начальные показания этой машины", "this vehicle's initial readings"};

struct OwnGroup {
    const BiText* reason;
    std::initializer_list<std::string_view> fields;
};

// OwnDataReason hands these reason pointers to its callers, so they must point at constants that
// outlive the call.
const std::array<OwnGroup, 3>& OwnGroups() {
    static const std::array<OwnGroup, 3> groups{{
        {&kTankOwn,
         {"Oil6L", "Lit6L", "Oil43L", "Lit43L", "OilCalibrResArr", "OilCalibrLitArr", "OilCalibrQuant", "TarirFlagFinish",
          "TarirLeng", "TarirAutoIncline", "TarirLit", "TarirRes"}},
        {&kServiceOwn,
         {"AirFiltCntK", "KPPOilCntK", "ForsTOCntK", "GRMStrapCntK", "CoolLiqCntK", "EngOilCntK", "CandleCntK", "TODate",
          "OSAGODate", "MotoHourLim"}},
        {&kStartOwn, {"AllPathStart", "AllTimeStart"}},
    }};
    return groups;
}

// Byte offset of element i within the block's record. A zero stride means packed elements: offset
// 10, width 2, i = 3 gives 16; with stride 4 it gives 22.
size_t ElementAt(const FieldDef& f, int i) {
    return f.offset + size_t(i) * size_t(f.stride ? f.stride : EncWidth(f.enc));
}

// First and one-past-last element of the part; false when it lies outside its field.
bool Range(const TakePart& p, int& first, int& last) {
    const int n = p.field->count;
    first = p.element < 0 ? 0 : p.element;
    // A span below 1 counts as one element; element 3 with span 2 gives first 3, last 5.
    last = p.element < 0 ? n : p.element + std::max(p.span, 1);
    // A text is taken whole; bits are not taken out of a float.
    if (p.field->enc == Enc::Text && (p.element >= 0 || p.bits)) return false;
    if (p.field->enc == Enc::F32 && p.bits) return false;
    // Also rejects a field with count 0, where first and last are both 0.
    return first >= 0 && first < last && last <= n;
}

// Checking the end of the last element is enough, since the earlier ones lie before it. Packed
// two-byte elements 0 to 3 at offset 10 need 18 held bytes.
bool HoldsIn(size_t held, const TakePart& p) {
    int first = 0, last = 0;
    if (!Range(p, first, last)) return false;
    return ElementAt(*p.field, last - 1) + size_t(EncWidth(p.field->enc)) <= held;
}

// The record of block k as `m`'s image holds it (zeros past what it holds).
std::vector<uint8_t> RecordOf(const TMK& m, int k) {
    std::vector<uint8_t> rec(size_t(RecordSize(k)), 0);
    const size_t n = std::min(m.BlockBytes(k), rec.size());
    // The block's offset is used only when there are bytes to copy.
    if (n) std::copy_n(m.Image.begin() + long(m.Block(k).offset), n, rec.begin());
    return rec;
}

std::string Not(const FieldDef& f, const BiText& why) { return std::string(f.name) + why.str(); }

} // namespace

ModelKey ModelKeyOf(const TMK& m) { return {m.DeviceCode, ReadDirectoryOf(m.Image).FirmwareVariant}; }

std::string ModelName(ModelKey k) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "DeviceCode 0x%04X, FirmwareVariant %u", unsigned(k.deviceCode), unsigned(k.firmwareVariant));
    // The name lookup sees only the low byte of the variant, while SameModel compares the whole
    // value; the ids in brackets keep such models apart.
    const std::string name = ProjectNameOf(k.deviceCode, uint8_t(k.firmwareVariant & 0xFF));
    return name.empty() ? ids : name + " (" + ids + ")";
}

std::string ModelName(const TMK& m) { return ModelName(ModelKeyOf(m)); }

bool SameModel(ModelKey a, ModelKey b) { return a.deviceCode == b.deviceCode && a.firmwareVariant == b.firmwareVariant; }

std::string OtherModel(ModelKey into, ModelKey from) {
    if (SameModel(into, from)) return {};
    return Tr("настройки другой модели МК не берутся: ", "settings of another MK model are not taken: ") + ModelName(from) +
           Tr(" в ", " into ") + ModelName(into);
}

std::string OtherModel(const TMK& into, const TMK& from) { return OtherModel(ModelKeyOf(into), ModelKeyOf(from)); }

bool Holds(const TMK& m, const TakePart& p) { return p.field && HoldsIn(m.BlockBytes(p.field->block), p); }

const BiText* OwnDataReason(const FieldDef& f) {
    if (f.kind == FieldKind::Journal) return &kJournalsOwn;
    for (const OwnGroup& g : OwnGroups())
        if (std::find(g.fields.begin(), g.fields.end(), f.name) != g.fields.end()) return g.reason;
    return nullptr;
}

// Parts without a field are skipped, and the order of the parts decides which reason is returned.
const BiText* OwnDataReason(std::span<const TakePart> parts) {
    for (const TakePart& p : parts)
        if (const BiText* r = p.field ? OwnDataReason(*p.field) : nullptr) return r;
    return nullptr;
}

std::string TakeSettings(TMK& into, const TMK& from, std::span<const TakePart> parts) {
    if (std::string other = OtherModel(into, from); !other.empty()) return other;
    into.ReadDirectory();
    // A set, so a block shared by several parts is loaded and stored once.
    std::set<int> blocks;
    for (const TakePart& p : parts) {
        if (!p.field) return Tr("нет поля", "no field");
        if (p.field->kind == FieldKind::Carried) return Not(*p.field, {": переносимые байты", ": carried bytes"});
        if (!Holds(into, p) || !Holds(from, p))
            return Not(*p.field, {": поля нет в одном из файлов", ": the field is not in one of the files"});
        blocks.insert(p.field->block);
    }
    // Loading first gives the records their own image's bytes, so storing a block later keeps the
    // settings that were not chosen.
    for (int k : blocks) into.LoadBlock(k);
    for (int k : blocks) {
        const std::vector<uint8_t> src = RecordOf(from, k);
        std::vector<uint8_t>& dst = into.Record(k);
        for (const TakePart& p : parts) {
            if (p.field->block != k) continue;
            const FieldDef& f = *p.field;
            if (p.element < 0 && p.bits == 0) {
                const size_t end = ElementAt(f, f.count - 1) + size_t(EncWidth(f.enc));
                std::copy(src.begin() + long(f.offset), src.begin() + long(end), dst.begin() + long(f.offset));
                continue;
            }
            int first = 0, last = 0;
            // The result can be ignored: Holds has already accepted this range for both images.
            Range(p, first, last);
            for (int i = first; i < last; ++i) {
                if (p.bits == 0) {
                    const size_t at = ElementAt(f, i);
                    std::copy_n(src.begin() + long(at), EncWidth(f.enc), dst.begin() + long(at));
                } else {
                    const uint64_t mine = uint64_t(GetInt(dst, f, i)), theirs = uint64_t(GetInt(src, f, i));
                    // Mine 1010, theirs 0101 and bits 0011 give 1000 | 0001 = 1001.
                    SetInt(dst, f, int64_t((mine & ~p.bits) | (theirs & p.bits)), i);
                }
            }
        }
        into.StoreBlock(k);
    }
    return {};
}

// Appends to both vectors without clearing them. A page name is tried before a field name.
bool PartsNamed(std::string_view name, std::vector<TakePart>& parts, std::vector<const FieldDef*>& ownLeft) {
    auto add = [&](const FieldDef* f, TakePart p) {
        if (!f) return;
        p.field = f;
        if (OwnDataReason(*f)) {
            // Several controls may show one field, so it is listed here once.
            if (std::find(ownLeft.begin(), ownLeft.end(), f) == ownLeft.end()) ownLeft.push_back(f);
            return;
        }
        parts.push_back(p);
    };
    if (const PageTable* page = FindPage(name)) {
        for (const ControlRow& r : page->rows) {
            const FieldDef* f = FindField(r.field);
            if (!f || f->kind != FieldKind::Setting) continue;
            // Text goes in whole even when its row has a bit, because Range rejects a text part
            // with an element or bits.
            if (r.bit >= 0 && f->enc != Enc::Text) add(f, {nullptr, ElementOf(r), 1, PartMask(r)});
            else add(f, {});
        }
        for (const LayoutField& l : LayoutFields())
            if (l.page == name) add(FindField(l.field), {});
        if (name == "tsHotMenu") add(FindField("HotMenus"), {});
        return true;
    }
    const FieldDef* f = FindField(name);
    if (!f) return false;
    // Bypasses the own-data check in add: naming a field is how the unit's own data gets taken.
    parts.push_back({f});
    return true;
}

} // namespace mk
