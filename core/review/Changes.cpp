/*
 * Compares two settings images and turns the differences into an ordered list of rows, and that
 * list into text. LoadSide copies each image's blocks into zero-filled records and notes how many
 * bytes are real. Builder then walks the field table, asks the SettingTexts which controls show
 * each field, and adds a row for each part that differs or that only one side holds. Journals and
 * totals follow as whole groups. ListChanges sorts the collected rows by kind, reason, page and
 * control, and ChangesText relies on that order to print each heading once per group.
 */
#include "review/Changes.h"

#include "journals/Journals.h"
#include "journals/JournalRecords.h"
#include "model/ControlValues.h"
#include "model/MK.h"
#include "model/Tidying.h"
#include "util/Lang.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

namespace mk {

namespace {

constexpr BiText kOtherSettings{"Прочие настройки", "Other settings"};
constexpr BiText kTidied{"Исправлено редактором", "Tidied by the editor"};
constexpr BiText kJournals{"Журналы и накопители", "Journals and totals"};
constexpr BiText kNotWritten{"Не будет записано: в МК нет блока для этих настроек",
                             "Will not be written: the MK keeps no block for these settings"};
constexpr BiText kNotWrittenBecause{"Не будет записано: ", "Will not be written: "};
constexpr BiText kCleared{"очищен", "cleared"};
constexpr BiText kReplaced{"заменён", "replaced"};
// Totals need forms of their own because the Russian participle agrees in number: a journal is
// "очищен", totals are "обнулены". The English words are the same.
constexpr BiText kTotalsCleared{"обнулены", "cleared"};
constexpr BiText kTotalsReplaced{"заменены", "replaced"};
constexpr BiText kAverages{"Средние", "Average"};
constexpr BiText kEmpty{"пуст", "empty"};
constexpr BiText kZero{"нули", "zero"};
constexpr BiText kNotTheSame{" (не те же)", " (not the same)"};

// Fields shown by no control sort after the pages of the editor, within their kind of row.
constexpr int kOtherOrder = INT_MAX - 1;

// The block records of one image as its own directory places them, and how many leading
// bytes of each record the image really holds (0: the image keeps no such block).
struct Side {
    // Indexed directly by block number 1..14, so entry 0 stays empty.
    BlockRecords rec = BlockRecords(15);
    std::array<size_t, 15> held{};
};

// Each record gets its full size in zeros first, so a field can be read even from a block the
// image lacks or cuts short. Whether those bytes mean anything is told only by `held`, which has
// to be asked before a value is shown.
Side LoadSide(const std::vector<uint8_t>& image) {
    Side s;
    for (int k = 1; k <= 14; ++k) s.rec[size_t(k)].assign(size_t(RecordSize(k)), 0);
    for (int k : kModelBlocks) {
        const BlockSpan b = LocateBlock(image, k);
        // This test must come before the subtraction below: the sizes are unsigned, so an offset
        // past the end would wrap to a huge count.
        if (!b.located || b.offset >= image.size()) continue;
        // The smallest of three limits wins. With a block length of 100, a record size of 120 and
        // 60 bytes left in the image, 60 bytes are copied and held.
        const size_t n = std::min({b.length, size_t(RecordSize(k)), image.size() - b.offset});
        std::copy_n(image.begin() + long(b.offset), n, s.rec[size_t(k)].begin());
        s.held[size_t(k)] = n;
    }
    return s;
}

int ElementCount(const FieldDef& f) { return f.count; }
// Byte position of element i in its record. A stride of 0 means the elements are packed: at offset
// 10 with 2-byte elements, element 3 lies at 16; with a stride of 8 it lies at 34.
size_t ElementAt(const FieldDef& f, int i) {
    const int w = EncWidth(f.enc);
    return f.offset + size_t(i) * size_t(f.stride ? f.stride : w);
}

// An element counts as held only when its last byte is, so one cut in half by the end of the block
// is treated as absent.
bool ElementHeld(const Side& s, const FieldDef& f, int i) {
    return ElementAt(f, i) + size_t(EncWidth(f.enc)) <= s.held[f.block];
}

// Held bytes are a prefix of the record, so testing the last element of the part is enough:
// element 2 with span 3 tests element 4. A negative element stands for the whole field and tests
// its last element.
bool PartHeld(const Side& s, const FieldDef& f, int element, int span = 1) {
    if (element >= 0) return ElementHeld(s, f, element + span - 1);
    return ElementHeld(s, f, ElementCount(f) - 1);
}

// With no bit mask the stored bytes are compared, so two floats with the same bytes are equal even
// when they are NaN. With a mask only the masked bits of the integers count; a mask has no meaning
// for a float and reports no difference.
bool ElementDiffers(const Side& a, const Side& b, const FieldDef& f, int i, uint64_t bits) {
    const auto& ra = a.rec[f.block];
    const auto& rb = b.rec[f.block];
    const size_t at = ElementAt(f, i);
    if (bits == 0) return std::memcmp(ra.data() + at, rb.data() + at, size_t(EncWidth(f.enc))) != 0;
    if (f.enc == Enc::F32) return false;
    return ((uint64_t(GetInt(ra, f, i)) ^ uint64_t(GetInt(rb, f, i))) & bits) != 0;
}

// For a whole field (element below 0) `bits` and `span` are ignored and every element is compared
// in full.
bool PartDiffers(const Side& a, const Side& b, const FieldDef& f, int element, uint64_t bits, int span = 1) {
    if (element >= 0) {
        for (int i = element; i < element + span; ++i)
            if (ElementDiffers(a, b, f, i, bits)) return true;
        return false;
    }
    for (int i = 0; i < ElementCount(f); ++i)
        if (ElementDiffers(a, b, f, i, 0)) return true;
    return false;
}

// The index appears only for arrays that are not text, and the bit number only when the mask has
// exactly one bit: 0x20 gives " bit 5", while 0x60 adds nothing.
std::string FieldLabel(const FieldDef& f, int element, uint64_t bits) {
    std::string s(f.name);
    if (element >= 0 && f.count > 1 && f.enc != Enc::Text) s += "[" + std::to_string(element) + "]";
    if (bits != 0 && (bits & (bits - 1)) == 0) {
        int n = 0;
        while (!(bits >> n & 1)) ++n;
        s += " bit " + std::to_string(n);
    }
    return s;
}

// Takes no bit mask: a part that is some bits of an element still reads as the whole stored
// number.
std::string RawValue(const FieldDef& f, int element, std::span<const uint8_t> record) {
    if (f.enc == Enc::Text) return "\"" + GetText(record, f) + "\"";
    if (element >= 0) return StoredElementText(record, f, element);
    std::string out;
    for (int i = 0; i < ElementCount(f); ++i) out += (i ? ", " : "") + StoredElementText(record, f, i);
    return out;
}

// The records of a journal area that hold something (`mark` not 0), as a count.
std::string RecordsText(const BlockRecords& r, const JournalArea& area, SubField mark) {
    int n = 0;
    for (int i = 0; i < area.Count(); ++i) n += Read(r, area.Field(i, mark)) != 0;
    if (n == 0) return kEmpty.str();
    return EnglishVersion ? std::to_string(n) + (n == 1 ? " record" : " records") : "записей: " + std::to_string(n);
}

// A totals group as the journals viewer shows its time, distance and fuel.
std::string TotalsText(const BlockRecords& r, TotalsGroup g) {
    const Grid grid = TotalsGrid(r, g, EnglishVersion);
    static constexpr BiText kUnits[3] = {{" ч", " h"}, {" км", " km"}, {" л", " l"}};
    std::string out;
    // The first three grid rows are paired with the units in order, the figure being in column 1.
    // A row with fewer than two cells ends the list.
    for (size_t i = 0; i < 3 && i < grid.size() && grid[i].size() > 1; ++i)
        out += (out.empty() ? "" : ", ") + grid[i][1] + kUnits[i].str();
    return out;
}

// Collects the rows for one comparison. It keeps references to the sides and the texts, so they
// must outlive it, and keys[i] must belong to rows[i] at all times: whatever adds or erases a row
// does the same to its key.
struct Builder {
    const Side& a;
    const Side& b;
    const Side& tidied;  // `a` as the editor's opening leaves it
    const SettingTexts& texts;
    std::vector<ChangeRow> rows;
    std::vector<std::pair<int, int>> keys;  // order on the page, sequence
    bool comparison = false;                // Wording::Comparison

    void Add(ChangeRow row, int order) {
        // The sequence number is taken before the row is added, so rows with the same page order
        // stay in the order they were found.
        keys.emplace_back(order, int(rows.size()));
        rows.push_back(std::move(row));
    }

    // One part: a changed setting, or a setting one side keeps no block for.
    void Part(const FieldDef& f, const SettingPart& p, bool shown) {
        const bool inNew = PartHeld(b, f, p.element, p.span);
        const bool inOld = PartHeld(a, f, p.element, p.span);
        if (!inNew && !inOld) return;
        // Parts equal on both sides give no row. A part held by one side only goes on, whatever
        // its value.
        if (inNew && inOld && !PartDiffers(a, b, f, p.element, p.bits, p.span)) return;
        auto value = [&](const Side& s) {
            return shown ? texts.Value(f, p, s.rec[f.block]) : RawValue(f, p.element, s.rec[f.block]);
        };
        ChangeRow row;
        // A change is Tidied when the new value equals what tidying alone makes of the old one. If
        // the old value 200 is tidied to 100, a new value of 100 is Tidied and 90 is a Setting. A
        // part missing from the old side is sorted out first, since its zeros there are only
        // filler.
        row.kind = !inOld                                                           ? ChangeKind::NotWritten
                   : PartDiffers(tidied, b, f, p.element, p.bits, p.span) ? ChangeKind::Setting
                                                                               : ChangeKind::Tidied;
        row.page = shown ? p.page : kOtherSettings.str();
        row.pageOrder = shown ? p.pageOrder : kOtherOrder;
        row.field = FieldLabel(f, p.element, p.bits);
        // A span is written into the brackets: element 2 with span 3 turns "[2]" into "[2..4]". A
        // label ending in a bit number is left alone.
        if (p.span > 1 && row.field.back() == ']')
            row.field.insert(row.field.size() - 1, ".." + std::to_string(p.element + p.span - 1));
        row.caption = shown ? p.caption : row.field;
        if (inOld) row.before = value(a);
        if (inNew) row.after = value(b);
        // The new image lacks it: the old side keeps its value, for the reason its controls give.
        if (!inNew) {
            row.kind = ChangeKind::NotWritten;
            row.reason = BlockNotHeldReason(f.block, b.held[f.block], EnglishVersion);
        }
        // Only a part held by both sides can be taken over, so other rows keep `parts` empty.
        // Texts and whole fields are stored as element -1 without bits, whatever the control asked
        // for.
        if (inOld && inNew) {
            const bool whole = f.enc == Enc::Text || p.element < 0;
            row.parts.push_back({&f, whole ? -1 : p.element, whole ? 1 : p.span, whole ? 0 : p.bits});
            if (const BiText* why = OwnDataReason(f)) row.own = why->str();
        }
        Add(std::move(row), shown ? p.order : 0);
    }

    void Field(const FieldDef& f) {
        // Marks where this field's rows begin, so that grouping can't reach rows of earlier
        // fields.
        const size_t first = rows.size();
        FieldParts(f);
        GroupNotWritten(f, first);
    }

    // What the old side keeps no block for is one row per field, naming its controls.
    void GroupNotWritten(const FieldDef& f, size_t first) {
        std::vector<size_t> parts;
        // Only rows with the same reason as the first one found are joined, because the reason
        // becomes part of the heading.
        for (size_t i = first; i < rows.size(); ++i)
            if (rows[i].kind == ChangeKind::NotWritten && (parts.empty() || rows[i].reason == rows[parts[0]].reason))
                parts.push_back(i);
        // A single row already names its control and stays as it is.
        if (parts.size() < 2) return;
        ChangeRow group;
        group.kind = ChangeKind::NotWritten;
        group.reason = rows[parts[0]].reason;
        group.field = std::string(f.name);
        std::vector<std::string> captions;
        for (size_t i : parts) {
            const ChangeRow& r = rows[i];
            // Such a row adds no caption, but it is still in `parts` and so is absorbed into the
            // group.
            if (r.caption == r.field) continue;  // listed by the field name
            if (captions.empty()) {
                group.page = r.page;
                group.pageOrder = r.pageOrder;
            }
            if (std::find(captions.begin(), captions.end(), r.caption) == captions.end()) captions.push_back(r.caption);
        }
        for (const std::string& c : captions) group.caption += (group.caption.empty() ? "" : "; ") + c;
        if (group.caption.empty()) group.caption = group.field;
        // Read before the erasing below, which shifts the keys.
        const int order = keys[parts.front()].first;
        // Erasing from the back keeps the remaining indexes valid: for 5, 6 and 8 it removes 8
        // first, then 6, then 5.
        for (auto i = parts.rbegin(); i != parts.rend(); ++i) {
            rows.erase(rows.begin() + long(*i));
            keys.erase(keys.begin() + long(*i));
        }
        Add(std::move(group), order);
    }

    // Lists the parts that controls show, then works out what they leave uncovered and lists that
    // by field name, so a change to a setting can't go unseen for want of a control.
    void FieldParts(const FieldDef& f) {
        const std::vector<SettingPart> parts = texts.Parts(f);
        for (const SettingPart& p : parts) Part(f, p, true);
        // What no control covers is listed raw: per element (a byte of a byte array), or at
        // once when every element of an array differs.
        const bool text = f.enc == Enc::Text;
        const int n = text ? 1 : f.count;
        // One mask per element of the bits that controls show. Controls on bits 0x01 and 0x06 of
        // an element give 0x07, and the remaining bits are checked below. A part without a mask
        // covers all 64 bits.
        std::vector<uint64_t> covered(size_t(n), 0);
        bool whole = false;
        for (const SettingPart& p : parts) {
            if (p.element < 0) whole = true;
            else
                for (int i = p.element; i < std::min(n, p.element + p.span); ++i)
                    covered[size_t(i)] |= p.bits ? p.bits : ~uint64_t(0);
        }
        if (whole) return;
        if (text) {
            // A text is one indivisible value, so any control on it covers it all.
            if (parts.empty()) Part(f, SettingPart{-1}, false);
            return;
        }
        std::vector<int> open;
        for (int i = 0; i < n; ++i) {
            const uint64_t rest = ~covered[size_t(i)];
            if (rest == 0) continue;
            const bool inNew = ElementHeld(b, f, i), inOld = ElementHeld(a, f, i);
            if (!inNew && !inOld) continue;
            // An element no control touches is compared with mask 0, that is by its bytes. Passing
            // the full mask instead would make float elements look equal.
            if (!inNew || !inOld || ElementDiffers(a, b, f, i, covered[size_t(i)] ? rest : 0)) open.push_back(i);
        }
        if (open.empty()) return;
        // An array whose every element differs, or that the old side lacks, is one row.
        if (n > 1 && int(open.size()) == n && parts.empty()) {
            // If all 16 elements of an array differ, this gives one row with all the values; if 15
            // differ, each gets its own row below.
            Part(f, SettingPart{-1}, false);
            return;
        }
        for (int i : open) {
            SettingPart p;
            p.element = i;
            // The same choice of mask as in the test above, so Part comes to the same answer and
            // doesn't drop the row.
            p.bits = covered[size_t(i)] ? ~covered[size_t(i)] : 0;
            Part(f, p, false);
        }
    }

    // A journal or a totals group: cleared, replaced, or not kept by the old side; compared,
    // what each side holds (`holds` of a side that is not as clearing leaves it).
    void Journal(const std::string& caption, const std::vector<const FieldDef*>& fields,
                 const std::function<void(BlockRecords&)>& clear, bool totals,
                 const std::function<std::string(const BlockRecords&)>& holds) {
        bool inOld = true, differs = false;
        for (const FieldDef* f : fields) {
            // A null field or one the new side doesn't fully hold drops the whole journal, without
            // a NotWritten row.
            if (!f || !PartHeld(b, *f, -1)) return;
            if (!PartHeld(a, *f, -1)) inOld = false;
            else differs = differs || PartDiffers(a, b, *f, -1, 0);
        }
        // An empty field list also leaves here, so fields.front() below has something to return.
        if (inOld && !differs) return;
        ChangeRow row;
        row.kind = inOld ? ChangeKind::Journal : ChangeKind::NotWritten;
        row.caption = caption;
        row.page = inOld ? kJournals.str() : "";
        row.field = std::string(fields.front()->name);
        if (inOld) {
            // Whether `side` is `from` as clearing leaves it.
            auto clearedOf = [&](const BlockRecords& from, const BlockRecords& side) {
                // Clearing is run on a copy and the result compared, so this code needs no
                // knowledge of what a cleared journal looks like, including bytes that clearing
                // leaves as they were.
                BlockRecords cleared = from;
                clear(cleared);
                bool same = true;
                for (const FieldDef* f : fields) {
                    // The range runs from the first element to the end of the last, taking in
                    // bytes between strided elements. Offset 100, stride 16, width 2 and 10
                    // elements give bytes 100 to 246, the end excluded.
                    const size_t start = f->offset, end = ElementAt(*f, ElementCount(*f) - 1) + size_t(EncWidth(f->enc));
                    same = same && std::equal(cleared[f->block].begin() + long(start), cleared[f->block].begin() + long(end),
                                              side[f->block].begin() + long(start));
                }
                return same;
            };
            if (comparison) {
                auto say = [&](const BlockRecords& side) {
                    // Each side is measured against its own cleared form: if clearing would change
                    // nothing, it is empty.
                    return clearedOf(side, side) ? (totals ? kZero : kEmpty).str() : holds(side);
                };
                row.before = say(a.rec);
                row.after = say(b.rec);
                // The fields are known to differ here, so equal wording, such as "3 records"
                // twice, needs the remark to explain why the row exists.
                if (row.before == row.after) {
                    row.before += kNotTheSame.str();
                    row.after += kNotTheSame.str();
                }
            } else {
                // Cleared means that the new image equals the old one after clearing; any other
                // difference counts as replaced.
                const bool isCleared = clearedOf(a.rec, b.rec);
                row.after = (isCleared ? (totals ? kTotalsCleared : kCleared) : (totals ? kTotalsReplaced : kReplaced)).str();
            }
            for (const FieldDef* f : fields) row.parts.push_back({f});
            if (const BiText* why = OwnDataReason(row.parts)) row.own = why->str();
        }
        Add(std::move(row), 0);
    }
};

// Order of the kinds in the list, kept apart from the order of the enum.
int KindRank(ChangeKind k) {
    switch (k) {
    case ChangeKind::Setting: return 0;
    case ChangeKind::Tidied: return 1;
    case ChangeKind::Journal: return 2;
    case ChangeKind::NotWritten: return 3;
    }
    return 3;
}

} // namespace

std::string StoredElementText(std::span<const uint8_t> record, const FieldDef& f, int index) {
    if (f.enc != Enc::F32) return std::to_string(GetInt(record, f, index));
    // Narrowed to float so that to_chars finds the shortest text that reads back as the same
    // float: 0.1 prints as "0.1", not with the extra digits of its double value. It also ignores
    // the locale.
    const auto v = static_cast<float>(GetFloat(record, f, index));
    // Non-finite values get fixed spellings, and the sign of a NaN is not shown.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FieldNameTexts::Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const {
    return RawValue(f, p.element, record);
}

// Built on the first call and shared by all callers, so the reference stays valid until the
// program ends.
const SettingTexts& EditorTexts() {
    static const ControlTableTexts texts;
    return texts;
}

std::string ReviewTitle() { return Tr("Изменения для записи в МК", "Changes to be written to the MK"); }
std::string NothingDiffers() {
    return Tr("Ни одна настройка не отличается от того, что хранит МК.", "No setting differs from what the MK holds.");
}

std::vector<ChangeRow> ListChanges(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                   const SettingTexts& texts, Wording wording) {
    const Side a = LoadSide(before);
    const Side b = LoadSide(after);
    // Tidying works on a copy, as `a` must keep the values the old image really holds for the
    // `before` texts.
    Side tidied = a;
    TidyRecords(tidied.rec);
    Builder out{a, b, tidied, texts, {}, {}, wording == Wording::Comparison};
    for (const FieldDef& f : FieldTable())
        if (f.kind == FieldKind::Setting) out.Field(f);

    auto rows = [](std::initializer_list<std::string_view> names) {
        std::vector<const FieldDef*> v;
        for (std::string_view n : names) v.push_back(FindField(n));
        return v;
    };
    out.Journal(Tr("Журнал поездок", "Trip log"), rows({"TripJournal"}), ClearTripJournal, false,
                [](const BlockRecords& r) { return RecordsText(r, TripArea(), journal_record::Day); });
    out.Journal(Tr("Журнал заправок", "Petrol log"), rows({"TankJournal"}), ClearTankJournal, false,
                [](const BlockRecords& r) { return RecordsText(r, TankArea(), journal_record::Day); });
    // Two fields make one row: a difference in either lists it, while the record count looks at
    // the fault codes alone.
    out.Journal(Tr("Журнал ошибок", "Faults log"), rows({"ErrorJournal", "PidSet"}), ClearErrorJournal, false,
                [](const BlockRecords& r) { return RecordsText(r, ErrorArea(), error_record::FaultCode); });
    for (int g = 0; g < kTotalsGroupCount; ++g) {
        const auto group = static_cast<TotalsGroup>(g);
        std::vector<const FieldDef*> fields;
        for (std::string_view q : {"SumTime", "SumPath", "SumPetrol", "SumGas"})
            if (const FieldDef* f = TotalsField(group, q)) fields.push_back(f);
        out.Journal(kAverages.str() + ": " + TotalsLabel(group, EnglishVersion), fields,
                    [group](BlockRecords& r) { ClearTotals(r, group); }, true,
                    [group](const BlockRecords& r) { return TotalsText(r, group); });
    }

    // Pages in page order and controls in their order; journals, then what is not written.
    std::vector<size_t> index(out.rows.size());
    // Indexes are sorted rather than rows, since out.keys is looked up by a row's original
    // position. For the same reason the rows are moved out only after the sort.
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](size_t x, size_t y) {
        const ChangeRow& rx = out.rows[x];
        const ChangeRow& ry = out.rows[y];
        if (KindRank(rx.kind) != KindRank(ry.kind)) return KindRank(rx.kind) < KindRank(ry.kind);
        // Rows without a reason, those the old side lacks, come first among the not-written ones.
        if (rx.reason != ry.reason) return rx.reason < ry.reason;  // one heading per reason
        if (rx.pageOrder != ry.pageOrder) return rx.pageOrder < ry.pageOrder;
        if (rx.page != ry.page) return rx.page < ry.page;
        return out.keys[x] < out.keys[y];
    });
    std::vector<ChangeRow> sorted;
    sorted.reserve(index.size());
    for (size_t i : index) sorted.push_back(std::move(out.rows[i]));
    return sorted;
}

std::string GroupHeading(const ChangeRow& row) {
    if (row.kind == ChangeKind::NotWritten)
        return row.reason.empty() ? kNotWritten.str() : kNotWrittenBecause.str() + row.reason;
    if (row.kind == ChangeKind::Journal) return kJournals.str();
    if (row.kind == ChangeKind::Tidied) return kTidied.str();
    return row.page;
}

// Prints a heading whenever it changes from the row before, so rows must come in ListChanges order
// or headings would repeat.
std::string ChangesText(const std::vector<ChangeRow>& rows) {
    std::string out, heading;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ChangeRow& r = rows[i];
        const std::string h = GroupHeading(r);
        if (i == 0 || h != heading) {
            out += h + "\n";
            heading = h;
        }
        out += "  ";
        // Tidied and not-written rows stand under a heading that names no page, so the page is put
        // before the caption.
        if (r.kind != ChangeKind::Setting && r.kind != ChangeKind::Journal && !r.page.empty()) out += r.page + " / ";
        out += r.caption;
        // A field listed by its own name has that name as its caption, and isn't repeated in
        // brackets.
        if (r.kind != ChangeKind::Journal && r.caption != r.field) out += " (" + r.field + ")";
        if (r.kind == ChangeKind::Journal) out += ": " + r.after;
        else if (r.kind == ChangeKind::NotWritten) out += r.after.empty() ? "" : ": " + r.after;
        else out += ": " + r.before + " -> " + r.after;
        out += "\n";
    }
    return out;
}

} // namespace mk
