/*
 * Gives access to single fields of journal records held as raw block bytes. JournalArea::Field
 * derives a one-value field row for a record's subfield, and Read and Write pass such a row
 * through BlockRecord, which rejects a missing or short block before its bytes are used. The
 * clearing actions and the PID bit functions are built on these two calls.
 */
#include "journals/JournalRecords.h"

#include "util/Error.h"

#include <string>

namespace mk {

const FieldDef& Row(std::string_view name) {
    const FieldDef* f = FindField(name);
    if (!f) throw MkError("field table has no row " + std::string(name));
    return *f;
}

FieldDef JournalArea::Field(int i, SubField s) const {
    if (i < 0 || i >= Count())
        throw MkError(std::string(row->name) + ": record " + std::to_string(i) + " outside 0.." +
                      std::to_string(Count() - 1));
    FieldDef f = *row;
    // Subfield 4 of record 2 in an area of 92-byte records lies 2 * 92 + 4 = 188 bytes after the
    // area's start.
    f.offset = static_cast<uint16_t>(row->offset + i * recordSize + s.offset);
    f.enc = s.enc;
    // The area's row counts the bytes of the whole area, while the derived row stands for one
    // value, so count, stride and defaults must not carry over.
    f.count = 1;
    f.stride = 0;
    f.defaults = {};
    return f;
}

JournalArea TripArea() { return {&Row("TripJournal"), journal_record::kSize}; }
JournalArea TankArea() { return {&Row("TankJournal"), journal_record::kSize}; }
JournalArea ErrorArea() { return {&Row("ErrorJournal"), error_record::kSize}; }

namespace {
void CheckRecord(size_t have, int block) {
    auto need = static_cast<size_t>(RecordSize(block));
    // The zero test is needed on its own, because no length is below 0 and a block of size 0 would
    // otherwise pass.
    if (need == 0 || have < need)
        throw MkError("record of block " + std::to_string(block) + " missing or short (" +
                      std::to_string(have) + " of " + std::to_string(need) + " bytes)");
}
} // namespace

const std::vector<uint8_t>& BlockRecord(const BlockRecords& r, int block) {
    // The range test has to come before the indexing; a block number outside the vector counts as
    // length 0 and so ends in MkError.
    CheckRecord(block >= 0 && static_cast<size_t>(block) < r.size() ? r[block].size() : 0, block);
    return r[block];
}

std::vector<uint8_t>& BlockRecord(BlockRecords& r, int block) {
    CheckRecord(block >= 0 && static_cast<size_t>(block) < r.size() ? r[block].size() : 0, block);
    return r[block];
}

int64_t Read(const BlockRecords& r, const FieldDef& f, int index) {
    return GetInt(BlockRecord(r, f.block), f, index);
}

void Write(BlockRecords& r, const FieldDef& f, int64_t value, int index) {
    SetInt(BlockRecord(r, f.block), f, value, index);
}

bool PidPresent(const BlockRecords& r, int pid) {
    const FieldDef& set = Row("PidSet");
    if (pid < 1 || pid > set.count * 8) return false;
    auto byte = Read(r, set, (pid - 1) / 8);
    // Pid 12 is in byte 11 / 8 = 1, at bit 7 - 11 % 8 = 4.
    return (byte >> (7 - (pid - 1) % 8)) & 1;
}

void SetPidPresent(BlockRecords& r, int pid) {
    const FieldDef& set = Row("PidSet");
    if (pid < 1 || pid > set.count * 8) return;
    const int index = (pid - 1) / 8;
    // The byte is read first so that the other seven pids in it keep their marks.
    Write(r, set, Read(r, set, index) | (1 << (7 - (pid - 1) % 8)), index);
}

std::string_view TotalsPrefix(TotalsGroup g) {
    static constexpr std::string_view kPrefix[kTotalsGroupCount] = {
        "All", "Trip", "Reset", "Stop", "NoStop", "Tank", "OilOnly", "GasOnly"};
    auto i = static_cast<int>(g);
    return i >= 0 && i < kTotalsGroupCount ? kPrefix[i] : std::string_view{};
}

const FieldDef* TotalsField(TotalsGroup g, std::string_view quantity) {
    std::string_view prefix = TotalsPrefix(g);
    // Without this check an unknown group would look up the bare quantity name.
    if (prefix.empty()) return nullptr;
    return FindField(std::string(prefix) + std::string(quantity));
}

namespace {
void ClearDays(BlockRecords& r, const JournalArea& a) {
    for (int i = 0; i < a.Count(); ++i) Write(r, a.Field(i, journal_record::Day), 0);
}
} // namespace

void ClearTripJournal(BlockRecords& r) { ClearDays(r, TripArea()); }
void ClearTankJournal(BlockRecords& r) { ClearDays(r, TankArea()); }

void ClearErrorJournal(BlockRecords& r) {
    const FieldDef& set = Row("PidSet");
    for (int i = 0; i < set.count; ++i) Write(r, set, 0, i);
    JournalArea a = ErrorArea();
    for (int i = 0; i < a.Count(); ++i) {
        // Both codes must go: ErrorGrid tests only the fault code, and FreezeFrameGrid only the
        // snapshot code.
        Write(r, a.Field(i, error_record::FaultCode), 0);
        Write(r, a.Field(i, error_record::SnapshotCode), 0);
    }
}

void ClearTotals(BlockRecords& r, TotalsGroup g) {
    // A quantity the group lacks comes back as nullptr and is skipped.
    for (std::string_view q : {"SumTime", "SumPath", "SumPetrol", "SumGas"})
        if (const FieldDef* f = TotalsField(g, q)) Write(r, *f, 0);
}

} // namespace mk
