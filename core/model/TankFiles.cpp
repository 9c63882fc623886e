/*
 * Copies selected model fields between the block records and two fixed file layouts. Each layout
 * is a list of Units, built from the field table on first use and then kept, that pairs a file
 * position with a record position. Encode and Apply walk the same list in opposite directions, so
 * writing and reading cannot disagree about the layout.
 */
#include "model/TankFiles.h"

#include "model/FieldTable.h"
#include "model/MK.h"
#include "util/Error.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace mk {
namespace {

// One value of a file: `width` bytes at `fileOffset`, one element of `field` (for a text, the
// whole field at once).
struct Unit {
    // Points into the field table, which must outlive the cached unit lists.
    const FieldDef* field;
    size_t fileOffset;
    size_t width;
    size_t recordOffset;  // in the field's block record
};

// Turns a missing row into an error here, as callers use the reference without a check.
const FieldDef& Row(std::string_view name) {
    const FieldDef* f = FindField(name);
    if (!f) throw MkError("field table has no " + std::string(name));
    return *f;
}

// Distance between elements in the record; a stride of 0 means that they are packed.
size_t Step(const FieldDef& f) { return f.stride ? f.stride : static_cast<size_t>(EncWidth(f.enc)); }

// Elements of one field as units, appended at the file offset `at`.
void AddUnits(std::vector<Unit>& units, const FieldDef& f, size_t& at) {
    // For a text, count is its length in bytes, so the whole text is one unit and is never cut by
    // a short file.
    if (f.enc == Enc::Text) {
        units.push_back({&f, at, f.count, f.offset});
        at += f.count;
        return;
    }
    const size_t w = static_cast<size_t>(EncWidth(f.enc));
    for (int i = 0; i < f.count; ++i) {
        // The record advances by the step, the file by the width alone: with width 2 and stride 6,
        // elements lie 6 bytes apart in the record but 2 apart in the file.
        units.push_back({&f, at, w, f.offset + static_cast<size_t>(i) * Step(f)});
        at += w;
    }
}

const std::vector<Unit>& TankUnits() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> u;
        size_t at = 0;
        // The order of these names is the file format; moving one shifts the values after it.
        for (const char* name : {"Oil6L", "Lit6L", "Oil43L", "Lit43L", "OilCalibrResArr", "OilCalibrLitArr",
                                 "OilCalibrQuant", "TankReserved380", "TarirFlagFinish", "TarirLeng",
                                 "TarirAutoIncline", "TarirLit", "TarirRes"})
            AddUnits(u, Row(name), at);
        if (at != kTankFileSize) throw MkError("tank file layout is not 245 bytes");
        return u;
    }();
    return units;
}

// Block 5 from its start, file offset = block offset; every row of the table inside the
// first 125 bytes (the table covers every byte of the block).
const std::vector<Unit>& MaintenanceUnits() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> u;
        size_t at = 0;
        for (const FieldDef& f : FieldTable()) {
            if (f.block != 5 || f.offset >= kMaintenanceFileSize) continue;
            // Needs the block's rows in offset order; a gap, an overlap or a misplaced row fails
            // here.
            if (f.offset != at) throw MkError("block 5 rows leave a gap at " + std::to_string(at));
            AddUnits(u, f, at);
        }
        // Also catches a last row that starts inside the limit but runs past it.
        if (at != kMaintenanceFileSize) throw MkError("maintenance file layout is not 125 bytes");
        return u;
    }();
    return units;
}

// `end` is the offset just past the last byte needed, so a record of exactly that size is
// accepted.
const std::vector<uint8_t>& RecordFor(const TMK& mk, const Unit& u, size_t end) {
    const std::vector<uint8_t>& rec = mk.Record(u.field->block);
    if (rec.size() < end) throw MkError("record of block " + std::to_string(u.field->block) + " too short");
    return rec;
}

std::vector<uint8_t> Encode(const TMK& mk, const std::vector<Unit>& units, size_t size) {
    std::vector<uint8_t> out(size);
    for (const Unit& u : units) {
        const auto& rec = RecordFor(mk, u, u.recordOffset + u.width);
        std::copy_n(rec.begin() + static_cast<std::ptrdiff_t>(u.recordOffset), u.width,
                    out.begin() + static_cast<std::ptrdiff_t>(u.fileOffset));
    }
    return out;
}

size_t Apply(TMK& mk, const std::vector<Unit>& units, std::span<const uint8_t> bytes) {
    size_t taken = 0;
    for (const Unit& u : units) {
        // Units are in file order, so the first that does not fit ends the copy. With 2-byte
        // elements, 5 bytes fill two of them and 4 is returned.
        if (u.fileOffset + u.width > bytes.size()) break;
        // Called only for its length check, which must come before the copy into the record.
        RecordFor(mk, u, u.recordOffset + u.width);
        std::vector<uint8_t>& rec = mk.Record(u.field->block);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(u.fileOffset), u.width,
                    rec.begin() + static_cast<std::ptrdiff_t>(u.recordOffset));
        taken = u.fileOffset + u.width;
    }
    return taken;
}

} // namespace

std::vector<uint8_t> EncodeTankFile(const TMK& mk) { return Encode(mk, TankUnits(), kTankFileSize); }

std::vector<uint8_t> EncodeMaintenanceFile(const TMK& mk) {
    return Encode(mk, MaintenanceUnits(), kMaintenanceFileSize);
}

size_t ApplyTankFile(TMK& mk, std::span<const uint8_t> bytes) { return Apply(mk, TankUnits(), bytes); }

size_t ApplyMaintenanceFile(TMK& mk, std::span<const uint8_t> bytes) {
    return Apply(mk, MaintenanceUnits(), bytes);
}

} // namespace mk
