#pragma once
// The field table: one row per named field of the block records 1..14. It is the single
// source of truth for offsets, widths and defaults; every other module reaches record bytes
// through it (or through the typed accessors below).
//
// Defaults that depend on the catalogs are 0 in the table and filled by model construction:
// the hot menu lists (`HotMenus`, menu items found by name) and the two colour schemes
// (`ColorSchemes`, copied from the records of ResetColorSchemes).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

enum class Enc : uint8_t {
    I8, U8, I16, U16, I32, U32,
    F32,     // IEEE single, little-endian
    U16BE,   // uint16 stored big-endian (the Pids words of block 11)
    Text,    // Windows-1251, zero-terminated inside a field of `count` bytes
    Bytes,   // raw bytes (count bytes), shown as numbers
    Bits,    // a bit set stored in `count` bytes, little-endian
};

enum class FieldKind : uint8_t {
    Setting,  // edited by the user
    Journal,  // journals and totals the MK accumulates
    Device,   // written by the MK itself
    Carried,  // bytes the tool neither shows nor edits
};

struct FieldDef {
    std::string_view name;      // e.g. "VelocityLimit"; carried rows are named "_b<block>_<offset>"
    uint8_t block;              // 1..14
    uint16_t offset;            // block offset of the first element
    Enc enc;
    uint16_t count;             // elements; for Text/Bytes/Bits the byte count
    FieldKind kind;
    std::string_view defaults;  // "" (zero), "1000", "0, 100, 200", or the UTF-8 text of a Text field
    uint16_t stride = 0;        // bytes between elements when they are not adjacent (0: element width)
};

// Width in bytes of one element of the encoding (Text/Bytes/Bits: 1).
int EncWidth(Enc e);

// All rows in block order, then offset order.
const std::vector<FieldDef>& FieldTable();

// Row by exact (case-sensitive) name, or nullptr.
const FieldDef* FindField(std::string_view name);

// Size of the model record of block k (0 for block 12 and out-of-range k).
int RecordSize(int block);

// Typed access to one element of a field inside a record of its block. Integers are returned
// sign- or zero-extended by their encoding; SetInt keeps the low bits of the value (range
// checks are the caller's). Get/SetFloat on an integer field convert (rounding to nearest);
// Get/SetInt on a float field likewise. An element index outside the field or a record too
// short for the element throws MkError.
int64_t GetInt(std::span<const uint8_t> rec, const FieldDef& f, int index = 0);
void SetInt(std::span<uint8_t> rec, const FieldDef& f, int64_t value, int index = 0);
double GetFloat(std::span<const uint8_t> rec, const FieldDef& f, int index = 0);
void SetFloat(std::span<uint8_t> rec, const FieldDef& f, double value, int index = 0);
std::string GetText(std::span<const uint8_t> rec, const FieldDef& f);        // UTF-8
void SetText(std::span<uint8_t> rec, const FieldDef& f, std::string_view utf8); // truncated to fit, zero-terminated

// Bit n of an integer or bit-set field: bit n % w of element n / w (w = 8 × element width);
// for Bits and Bytes bit n % 8 of byte n / 8. Not for Enc::F32.
bool GetBit(std::span<const uint8_t> rec, const FieldDef& f, int bit);
void SetBit(std::span<uint8_t> rec, const FieldDef& f, int bit, bool on);

// Range of one element of an integer encoding (Text/Bytes/Bits: a byte; F32: 0, 0).
int64_t EncMin(Enc e);
int64_t EncMax(Enc e);

// The numeric defaults of a field, element by element (missing elements are 0; empty for
// Text). Throws MkError for a malformed default.
std::vector<double> DefaultNumbers(const FieldDef& f);

// Writes every field's default into the records (index = block number, 1..14).
void ApplyDefaults(std::vector<std::vector<uint8_t>>& records);

} // namespace mk
