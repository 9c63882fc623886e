/*
 * Reads and writes single fields of raw block records, guided by table rows that give each field's
 * block, offset, encoding and element count. The accessors locate their bytes through ElementAt,
 * which throws MkError when an index or the record's length does not fit. Integer and float
 * accessors hand over to each other by encoding, so either kind works on a numeric field, and the
 * bit accessors sit on top of the integer ones. ApplyDefaults feeds the rows' default texts
 * through the same setters.
 */
#include "model/FieldTable.h"

#include "util/Error.h"
#include "util/Text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace mk {

namespace detail {
// The rows themselves live in FieldTableBlocks.cpp.
std::vector<FieldDef> BuildFieldRows();
} // namespace detail

namespace {

// Indexed by block number. Block 12 has no record size, so RecordSize answers 0 for it just as for
// an unknown block.
constexpr std::array<int, 15> kRecordSize = {0,   168, 28, 64, 420, 136, 76, 860,
                                             80, 40,  428, 60, 0,  664, 104};

std::string Where(const FieldDef& f) { return std::string(f.name); }

// Byte offset of element `index`, checked against the field and the record.
size_t ElementAt(size_t recSize, const FieldDef& f, int index, int width) {
    if (index < 0 || index >= f.count)
        throw MkError("field " + Where(f) + ": element " + std::to_string(index) +
                      " outside 0.." + std::to_string(f.count - 1));
    // A stride of 0 means packed elements: at offset 10, element 3 of a two-byte field is at 16,
    // but with stride 8 it is at 34.
    size_t step = f.stride ? f.stride : static_cast<size_t>(EncWidth(f.enc));
    size_t at = f.offset + static_cast<size_t>(index) * step;
    if (at + static_cast<size_t>(width) > recSize)
        throw MkError("field " + Where(f) + ": record of block " + std::to_string(f.block) +
                      " too short (" + std::to_string(recSize) + " bytes)");
    return at;
}

uint64_t ReadLE(const uint8_t* p, int width) {
    uint64_t v = 0;
    // Starts at the highest byte, so the bytes 34 12 (hex) give 0x1234.
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteLE(uint8_t* p, int width, uint64_t v) {
    for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int EncWidth(Enc e) {
    switch (e) {
    case Enc::I16: case Enc::U16: case Enc::U16BE: return 2;
    case Enc::I32: case Enc::U32: case Enc::F32: return 4;
    default: return 1;
    }
}

int64_t EncMin(Enc e) {
    switch (e) {
    case Enc::I8: return -128;
    case Enc::I16: return -32768;
    case Enc::I32: return std::numeric_limits<int32_t>::min();
    default: return 0;
    }
}

int64_t EncMax(Enc e) {
    switch (e) {
    case Enc::I8: return 127;
    case Enc::I16: return 32767;
    case Enc::I32: return std::numeric_limits<int32_t>::max();
    case Enc::U16: case Enc::U16BE: return 65535;
    case Enc::U32: return std::numeric_limits<uint32_t>::max();
    // Together with EncMin's 0 this is no usable range; callers have to handle F32 before
    // clamping.
    case Enc::F32: return 0;
    default: return 255;
    }
}

const std::vector<FieldDef>& FieldTable() {
    static const std::vector<FieldDef> rows = detail::BuildFieldRows();
    return rows;
}

const FieldDef* FindField(std::string_view name) {
    // The index holds views and pointers into the table's static vector, which must not change
    // once built. The first row wins if a name is repeated.
    static const std::unordered_map<std::string_view, const FieldDef*> index = [] {
        std::unordered_map<std::string_view, const FieldDef*> m;
        for (const auto& f : FieldTable()) m.emplace(f.name, &f);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

int RecordSize(int block) {
    return block >= 0 && block < static_cast<int>(kRecordSize.size()) ? kRecordSize[block] : 0;
}

int64_t GetInt(std::span<const uint8_t> rec, const FieldDef& f, int index) {
    // Rounds halves away from zero, so 2.5 reads as 3. GetFloat calls back only for encodings
    // other than F32, so the two cannot loop.
    if (f.enc == Enc::F32) return static_cast<int64_t>(std::llround(GetFloat(rec, f, index)));
    int w = EncWidth(f.enc);
    const uint8_t* p = rec.data() + ElementAt(rec.size(), f, index, w);
    // The narrow signed casts extend the sign: bytes FF FF read as -1 for I16 but as 65535 for
    // U16.
    switch (f.enc) {
    case Enc::I8: return static_cast<int8_t>(p[0]);
    case Enc::I16: return static_cast<int16_t>(ReadLE(p, 2));
    case Enc::I32: return static_cast<int32_t>(ReadLE(p, 4));
    case Enc::U16BE: return (p[0] << 8) | p[1];
    default: return static_cast<int64_t>(ReadLE(p, w));
    }
}

// Does no range check: 300 written to a one-byte field leaves 44. Callers that need saturation
// clamp first, as ShownToStored does.
void SetInt(std::span<uint8_t> rec, const FieldDef& f, int64_t value, int index) {
    if (f.enc == Enc::F32) { SetFloat(rec, f, static_cast<double>(value), index); return; }
    int w = EncWidth(f.enc);
    uint8_t* p = rec.data() + ElementAt(rec.size(), f, index, w);
    auto v = static_cast<uint64_t>(value);  // two's complement, cut to the width
    if (f.enc == Enc::U16BE) {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    } else {
        WriteLE(p, w, v);
    }
}

double GetFloat(std::span<const uint8_t> rec, const FieldDef& f, int index) {
    if (f.enc != Enc::F32) return static_cast<double>(GetInt(rec, f, index));
    const uint8_t* p = rec.data() + ElementAt(rec.size(), f, index, 4);
    return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(ReadLE(p, 4))));
}

void SetFloat(std::span<uint8_t> rec, const FieldDef& f, double value, int index) {
    if (f.enc != Enc::F32) { SetInt(rec, f, std::llround(value), index); return; }
    uint8_t* p = rec.data() + ElementAt(rec.size(), f, index, 4);
    WriteLE(p, 4, std::bit_cast<uint32_t>(static_cast<float>(value)));
}

std::string GetText(std::span<const uint8_t> rec, const FieldDef& f) {
    // For text, count is the length in bytes, so the whole field is checked as one element of that
    // width.
    size_t at = ElementAt(rec.size(), f, 0, f.count);
    const char* p = reinterpret_cast<const char*>(rec.data() + at);
    size_t len = 0;
    while (len < f.count && p[len] != 0) ++len;
    return Cp1251ToUtf8(std::string_view(p, len));
}

void SetText(std::span<uint8_t> rec, const FieldDef& f, std::string_view utf8) {
    size_t at = ElementAt(rec.size(), f, 0, f.count);
    std::string cp = Utf8ToCp1251(utf8);
    // Keeps the last byte for the terminating zero, so a 16-byte field takes 15 characters.
    // Cutting after the conversion to single-byte CP1251 cannot split a character.
    size_t room = f.count ? f.count - 1u : 0u;
    if (cp.size() > room) cp.resize(room);
    // Clears the whole field so that no tail of a longer old text remains.
    std::memset(rec.data() + at, 0, f.count);
    std::memcpy(rec.data() + at, cp.data(), cp.size());
}

bool GetBit(std::span<const uint8_t> rec, const FieldDef& f, int bit) {
    int bits = 8 * EncWidth(f.enc);
    if (bit < 0 || f.enc == Enc::F32) throw MkError("field " + Where(f) + ": bit " + std::to_string(bit));
    // Bits are numbered on through the elements: in a field of one-byte elements, bit 11 is bit 3
    // of element 1.
    return (static_cast<uint64_t>(GetInt(rec, f, bit / bits)) >> (bit % bits)) & 1u;
}

void SetBit(std::span<uint8_t> rec, const FieldDef& f, int bit, bool on) {
    int bits = 8 * EncWidth(f.enc);
    if (bit < 0 || f.enc == Enc::F32) throw MkError("field " + Where(f) + ": bit " + std::to_string(bit));
    auto v = static_cast<uint64_t>(GetInt(rec, f, bit / bits));
    uint64_t m = uint64_t{1} << (bit % bits);
    // Writes the whole element back with its other bits unchanged; SetInt drops the sign-extended
    // bits above the width.
    SetInt(rec, f, static_cast<int64_t>(on ? (v | m) : (v & ~m)), bit / bits);
}

std::vector<double> DefaultNumbers(const FieldDef& f) {
    std::vector<double> out;
    if (f.enc == Enc::Text) return out;
    std::string_view s = f.defaults;
    size_t i = 0;
    // Runs of spaces and commas are skipped together, so "1,,2" gives two numbers with no zero
    // between them.
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        size_t end = s.find(',', i);
        if (end == std::string_view::npos) end = s.size();
        std::string_view item = s.substr(i, end - i);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        double v = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        // Also rejects an item that is only partly a number, such as "12x".
        if (ec != std::errc() || ptr != item.data() + item.size())
            throw MkError("field " + Where(f) + ": bad default '" + std::string(item) + "'");
        out.push_back(v);
        i = end;
    }
    if (out.size() > f.count)
        throw MkError("field " + Where(f) + ": more defaults than elements");
    return out;
}

void ApplyDefaults(std::vector<std::vector<uint8_t>>& records) {
    if (records.size() < 15) records.resize(15);
    // Records only grow here; longer ones keep their size. This has to finish before the loop
    // below takes spans, which a resize could leave dangling.
    for (int k = 1; k <= 14; ++k)
        if (records[k].size() < static_cast<size_t>(RecordSize(k))) records[k].resize(RecordSize(k));
    for (const auto& f : FieldTable()) {
        std::span<uint8_t> rec(records[f.block]);
        if (f.enc == Enc::Text) {
            SetText(rec, f, f.defaults);
            continue;
        }
        std::vector<double> values = DefaultNumbers(f);
        for (int i = 0; i < f.count; ++i) {
            // Elements beyond the listed defaults become 0: "5" for four elements gives 5, 0, 0,
            // 0.
            double v = i < static_cast<int>(values.size()) ? values[i] : 0.0;
            // An integer field drops the fraction of its default instead of rounding, so 2.5 is
            // stored as 2.
            if (f.enc == Enc::F32) SetFloat(rec, f, v, i);
            else SetInt(rec, f, static_cast<int64_t>(v), i);
        }
    }
}

} // namespace mk
