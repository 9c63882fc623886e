/*
 * Moves two fixed sets of model fields between the block records and plain file bytes, and tests
 * file values against the controls that show them. Each format is a list of units built from the
 * field table at first use; Encode, Apply and Check walk that same list, so writing, reading and
 * testing agree on the layout. Encode and Apply copy raw bytes, while Check decodes numbers. Apply
 * does not call Check: a caller that wants to refuse a file must check it first.
 */
#include "model/TankFiles.h"

#include "model/ControlTable.h"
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
    // Points into the field table. The unit lists are static, so the table's rows must stay in
    // place for the rest of the run.
    const FieldDef* field;
    size_t fileOffset;
    size_t width;
    size_t recordOffset;  // in the field's block record
};

// Throws on an unknown name, so a renamed field stops the layout from being built instead of
// shifting the values after it.
const FieldDef& Row(std::string_view name) {
    const FieldDef* f = FindField(name);
    if (!f) throw MkError("field table has no " + std::string(name));
    return *f;
}

// Distance between elements in the record; a stride of 0 means they are packed.
size_t Step(const FieldDef& f) { return f.stride ? f.stride : static_cast<size_t>(EncWidth(f.enc)); }

// Elements of one field as units, appended at the file offset `at`.
void AddUnits(std::vector<Unit>& units, const FieldDef& f, size_t& at) {
    // A text is one unit of `count` bytes, so a file cut inside a name leaves the old name whole.
    if (f.enc == Enc::Text) {
        units.push_back({&f, at, f.count, f.offset});
        at += f.count;
        return;
    }
    // The file packs elements even where the record spaces them. With width 2, stride 4, count 3,
    // record offset 10 and `at` 20, the file offsets are 20, 22, 24 and the record offsets 10, 14,
    // 18.
    const size_t w = static_cast<size_t>(EncWidth(f.enc));
    for (int i = 0; i < f.count; ++i) {
        units.push_back({&f, at, w, f.offset + static_cast<size_t>(i) * Step(f)});
        at += w;
    }
}

const std::vector<Unit>& TankUnits() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> u;
        size_t at = 0;
        // This order is the file order. Swapping two names changes the format while the total
        // stays 245, which the size test below cannot notice.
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
            // Expects the block's rows in ascending offset order, without gaps or overlaps. If the
            // rows so far cover bytes 0 to 2, `at` is 3 and a next row at 4 throws.
            if (f.offset != at) throw MkError("block 5 rows leave a gap at " + std::to_string(at));
            AddUnits(u, f, at);
        }
        // Also catches a last row that starts inside the 125 bytes but runs past them.
        if (at != kMaintenanceFileSize) throw MkError("maintenance file layout is not 125 bytes");
        return u;
    }();
    return units;
}

// `end` is the offset just past the last byte needed, so a record of exactly that length passes.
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

// Units ascend in the file, so the first one that does not fit ends the work. With 2-byte units at
// 0 and 2, a 3-byte file fills the first and returns 2.
size_t Apply(TMK& mk, const std::vector<Unit>& units, std::span<const uint8_t> bytes) {
    size_t taken = 0;
    for (const Unit& u : units) {
        if (u.fileOffset + u.width > bytes.size()) break;
        // Called for its length test alone, before the copy writes into the record.
        RecordFor(mk, u, u.recordOffset + u.width);
        std::vector<uint8_t>& rec = mk.Record(u.field->block);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(u.fileOffset), u.width,
                    rec.begin() + static_cast<std::ptrdiff_t>(u.recordOffset));
        taken = u.fileOffset + u.width;
    }
    return taken;
}

std::string Check(const std::vector<Unit>& units, std::span<const uint8_t> bytes, bool english) {
    for (const Unit& u : units) {
        // Stops where Apply would stop, so a cut-off value that would not be loaded is not judged
        // either.
        if (u.fileOffset + u.width > bytes.size()) break;
        const FieldDef& f = *u.field;
        if (f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits) continue;
        // The value read as its field's first element from the file's bytes.
        FieldDef one = f;
        // The bytes passed on start at the value itself, so the copied row must describe element 0
        // at offset 0, not its place in the record.
        one.offset = 0;
        one.count = 1;
        const std::span<const uint8_t> at = bytes.subspan(u.fileOffset, u.width);
        const double stored = f.enc == Enc::F32 ? GetFloat(at, one, 0) : static_cast<double>(GetInt(at, one, 0));
        // Recovers the array index, since controls are looked up by element: record offset 18 in a
        // field at 10 with step 4 is element 2.
        const int element = static_cast<int>((u.recordOffset - f.offset) / Step(f));
        for (const ControlRow* r : ControlsOfField(f.name, element)) {
            if (r->conv == Conv::None || r->kind == Ctl::Custom || r->kind == Ctl::Date || r->kind == Ctl::Time || r->kind == Ctl::Check || CanShow(*r, stored)) continue;
            const std::string takes = r->kind == Ctl::Spin ? RangeText(*r, english)
                                                           : (english ? "one of its items" : "один из её пунктов");
            // Whole numbers go through long long so that 5 is shown as 5, not 5.000000.
            const std::string value = f.enc == Enc::F32 ? std::to_string(stored) : std::to_string(static_cast<long long>(stored));
            return english ? "The file holds " + value + " for \"" + std::string(ListCaption(*r, true)) +
                                 "\", which takes " + takes + "; nothing was loaded."
                           : "В файле " + value + " для \"" + std::string(ListCaption(*r, false)) + "\", а допустимо " +
                                 takes + "; ничего не загружено.";
        }
    }
    return {};
}

} // namespace

std::string CheckTankFile(std::span<const uint8_t> bytes, bool english) { return Check(TankUnits(), bytes, english); }

std::string CheckMaintenanceFile(std::span<const uint8_t> bytes, bool english) {
    return Check(MaintenanceUnits(), bytes, english);
}

std::vector<uint8_t> EncodeTankFile(const TMK& mk) { return Encode(mk, TankUnits(), kTankFileSize); }

std::vector<uint8_t> EncodeMaintenanceFile(const TMK& mk) {
    return Encode(mk, MaintenanceUnits(), kMaintenanceFileSize);
}

size_t ApplyTankFile(TMK& mk, std::span<const uint8_t> bytes) { return Apply(mk, TankUnits(), bytes); }

size_t ApplyMaintenanceFile(TMK& mk, std::span<const uint8_t> bytes) {
    return Apply(mk, MaintenanceUnits(), bytes);
}

} // namespace mk
