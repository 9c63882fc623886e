// The rows of the block records 1..14, block by block in offset order. Every byte of every
// record belongs to exactly one row; bytes the tool does not interpret are carried rows named
// after their position. Defaults are the values of a newly created model.
#include "model/FieldTable.h"

namespace mk::detail {

namespace {
constexpr auto S = FieldKind::Setting;
constexpr auto J = FieldKind::Journal;
constexpr auto D = FieldKind::Device;
constexpr auto C = FieldKind::Carried;
} // namespace

std::vector<FieldDef> BuildFieldRows() {
    using enum Enc;
    return {
        // ---- Block 1: totals (time s, distance m, fuel ml) ----
        {"AllSumTime", 1, 0, U32, 1, J, ""},
        {"AllSumPath", 1, 4, U32, 1, J, ""},
        {"AllSumPetrol", 1, 8, U32, 1, J, ""},
        {"TripSumTime", 1, 12, U32, 1, J, ""},
        {"TripSumPath", 1, 16, U32, 1, J, ""},
        {"TripSumPetrol", 1, 20, U32, 1, J, ""},
        {"ResetSumTime", 1, 24, U32, 1, J, ""},
        {"ResetSumPath", 1, 28, U32, 1, J, ""},
        {"ResetSumPetrol", 1, 32, U32, 1, J, ""},
        {"StopSumTime", 1, 36, U32, 1, J, ""},
        {"StopSumPath", 1, 40, U32, 1, J, ""},
        {"StopSumPetrol", 1, 44, U32, 1, J, ""},
        {"NoStopSumTime", 1, 48, U32, 1, J, ""},
        {"NoStopSumPath", 1, 52, U32, 1, J, ""},
        {"NoStopSumPetrol", 1, 56, U32, 1, J, ""},
        {"TankSumTime", 1, 60, U32, 1, J, ""},
        {"TankSumPath", 1, 64, U32, 1, J, ""},
        {"TankSumPetrol", 1, 68, U32, 1, J, ""},
        {"_b1_72", 1, 72, Bytes, 28, C, ""},
        {"AllPathStart", 1, 100, I32, 1, S, ""},
        {"ResetPeriod0", 1, 104, I8, 1, S, "0"},
        {"ResetPeriod1", 1, 105, I8, 1, S, "-1"},
        {"_b1_106", 1, 106, Bytes, 2, C, ""},
        {"OilOnlySumTime", 1, 108, U32, 1, J, ""},
        {"OilOnlySumPath", 1, 112, U32, 1, J, ""},
        {"OilOnlySumPetrol", 1, 116, U32, 1, J, ""},
        {"GasOnlySumTime", 1, 120, U32, 1, J, ""},
        {"GasOnlySumPath", 1, 124, U32, 1, J, ""},
        {"GasOnlySumGas", 1, 128, U32, 1, J, ""},
        {"_b1_132", 1, 132, Bytes, 2, C, ""},
        {"ResetPeriodOnly", 1, 134, I8, 1, S, "-1"},
        {"_b1_135", 1, 135, Bytes, 1, C, ""},
        {"AllSumGas", 1, 136, U32, 1, J, ""},
        {"TripSumGas", 1, 140, U32, 1, J, ""},
        {"ResetSumGas", 1, 144, U32, 1, J, ""},
        {"StopSumGas", 1, 148, U32, 1, J, ""},
        {"NoStopSumGas", 1, 152, U32, 1, J, ""},
        {"TankSumGas", 1, 156, U32, 1, J, ""},
        {"AllTimeStart", 1, 160, I32, 1, S, ""},
        {"_b1_164", 1, 164, Bytes, 4, C, ""},

        // ---- Block 7: trip prices and journals ----
        {"PriceExpense", 7, 0, I16, 1, S, "250"},
        {"PriceTime", 7, 2, I16, 1, S, "0"},
        {"PricePath", 7, 4, I16, 1, S, "30"},
        {"PriceGas", 7, 6, I16, 1, S, "0"},
        {"TripShowFlag", 7, 8, U8, 1, S, ""},
        {"TripJournAuto", 7, 9, U8, 1, S, ""},
        {"TripMinStop", 7, 10, I16, 1, S, ""},
        {"_b7_12", 7, 12, Bytes, 4, C, ""},
        // 21 records of 20 bytes. Record 1 holds a sample: time 497, day 15, month 11,
        // 123456 s, 10123 m, 1234 ml, 12 ml.
        {"TripJournal", 7, 16, Bytes, 420, J,
         "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "241, 1, 15, 11, 64, 226, 1, 0, 139, 39, 0, 0, 210, 4, 0, 0, 12, 0, 0, 0"},
        // Record 0 holds a sample: time 622, day 5, month 1, 123456 s, 100456 m, 5678 ml, 56 ml.
        {"TankJournal", 7, 436, Bytes, 420, J,
         "110, 2, 5, 1, 64, 226, 1, 0, 104, 136, 1, 0, 46, 22, 0, 0, 56, 0, 0, 0"},
        {"_b7_856", 7, 856, Bytes, 4, C, ""},

        // ---- Block 13: error journal ----
        {"_b13_0", 13, 0, Bytes, 4, C, ""},
        // PID n is bit 7 - ((n - 1) mod 8) of byte (n - 1) div 8.
        {"PidSet", 13, 4, Bytes, 12, J, ""},
        // 7 records of 92 bytes.
        {"ErrorJournal", 13, 16, Bytes, 644, J, ""},
        {"_b13_660", 13, 660, Bytes, 4, C, ""},
    };
}

} // namespace mk::detail
