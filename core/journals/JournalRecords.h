#pragma once
// The journal areas of block records 1, 7 and 13: the layout of one journal record and one
// error record inside their areas, and the clearing actions. The areas themselves (start,
// length) are the field table's rows TripJournal, TankJournal, ErrorJournal and PidSet; the
// records inside them are laid out below, once.
#include "model/FieldTable.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mk {

// The model's block records, index = block number (TMK::Records).
using BlockRecords = std::vector<std::vector<uint8_t>>;

// One field of a record inside a journal area: its offset inside the record and encoding.
struct SubField {
    uint16_t offset;
    Enc enc;
};

// Records of the rows TripJournal and TankJournal (21 records each).
namespace journal_record {
inline constexpr int kSize = 20;
inline constexpr SubField TimeOfDay{0, Enc::U16};  // minutes since midnight
inline constexpr SubField Day{2, Enc::U8};         // 0 marks an empty record
inline constexpr SubField Month{3, Enc::U8};
inline constexpr SubField TravelTime{4, Enc::U32};  // s
inline constexpr SubField Distance{8, Enc::U32};    // m
inline constexpr SubField Petrol{12, Enc::U32};     // ml
inline constexpr SubField Gas{16, Enc::U32};        // ml
} // namespace journal_record

// Records of the row ErrorJournal (7 records). The freeze frame starts at SnapshotCode;
// its other fields are listed with the freeze-frame rows.
namespace error_record {
inline constexpr int kSize = 92;
inline constexpr SubField TimeOfDay{0, Enc::U16};
inline constexpr SubField Day{2, Enc::U8};
inline constexpr SubField Month{3, Enc::U8};
inline constexpr SubField FaultCode{4, Enc::U32};     // 0 marks an empty record
inline constexpr SubField SnapshotCode{8, Enc::U32};  // 0: no snapshot
} // namespace error_record

// A journal area of the field table and the size of its records.
struct JournalArea {
    const FieldDef* row;
    int recordSize;
    int Count() const { return row->count / recordSize; }
    // The field of record i as a field-table row of its own (offset inside the block).
    FieldDef Field(int i, SubField s) const;
};

JournalArea TripArea();   // TripJournal
JournalArea TankArea();   // TankJournal
JournalArea ErrorArea();  // ErrorJournal

// The field of a row by name; throws MkError when the table lacks it.
const FieldDef& Row(std::string_view name);

// The record of a block; throws MkError when it is missing or shorter than the table's size,
// so no garbled model can make a read run outside its record.
const std::vector<uint8_t>& BlockRecord(const BlockRecords& r, int block);
std::vector<uint8_t>& BlockRecord(BlockRecords& r, int block);

int64_t Read(const BlockRecords& r, const FieldDef& f, int index = 0);
void Write(BlockRecords& r, const FieldDef& f, int64_t value, int index = 0);

// True when the freeze frames hold OBD-II parameter pid (1..96): bit 7 - (pid - 1) mod 8 of
// byte (pid - 1) div 8 of PidSet.
bool PidPresent(const BlockRecords& r, int pid);
// Marks pid as held by the freeze frames (pids outside 1..96 are ignored).
void SetPidPresent(BlockRecords& r, int pid);

// The eight groups of accumulated totals of block 1, in the order of the viewer's page.
enum class TotalsGroup { All, Trip, Reset, Stop, NoStop, Tank, OilOnly, GasOnly };
inline constexpr int kTotalsGroupCount = 8;

// Field-name prefix of the group ("All", "Trip", ... "GasOnly").
std::string_view TotalsPrefix(TotalsGroup g);
// The group's field of one quantity ("SumTime", "SumPath", "SumPetrol", "SumGas"), or nullptr
// where the group has none (no gas for petrol only, no petrol for gas only).
const FieldDef* TotalsField(TotalsGroup g, std::string_view quantity);

// Clearing actions. Only the bytes named here change; the rest of each record stays.
void ClearTripJournal(BlockRecords& r);   // day := 0 in every trip record
void ClearTankJournal(BlockRecords& r);   // day := 0 in every refuelling record
void ClearErrorJournal(BlockRecords& r);  // PidSet := 0; fault and snapshot codes := 0
void ClearTotals(BlockRecords& r, TotalsGroup g);  // the group's time, distance, fuel := 0

} // namespace mk
