/*
 * Numbers the capabilities of a device model and keeps a chosen set of them as bits. A Cap value
 * serves both as the bit position in a CapSet and as the index of its name in kCapNames, so the
 * enum and the name table must stay in the same order. Has and SetCap do the conversion from the
 * enum, so callers need no casts.
 */
#pragma once
// Named capabilities of the selected device model; all false unless the model table sets them.
#include <array>
#include <bitset>
#include <string_view>

namespace mk {

// A new capability goes before Count, with its name at the same place in kCapNames. Some entries
// state that something is missing, such as NoVoice or NoGas, so an empty set does not mean a
// device without features.
enum class Cap : int {
    CanBus, DisplaysX1, DisplaysX3, NoDisplaysX7, NoParkType, NoVoice, NoAirTemperCorr,
    LowBeamControl, NoVelocitySensor, NoRevExpenseMeth, Tank2, LastVelocityNeedsVirtLock,
    UniversalInput, NoParktronic, NoGas, NoStopVelocity, NoLightsAlarms, NoGabarInput,
    GpsVelocity, NmeaVelocity, J1939Extended, Battery24V, AdditionalSystems, CargoWeight,
    Taximeter, Oscilloscope, NoKmServiceCounters, Accelerometer, NoFuelLevelSensor, StartLock,
    VariatorTemp, Trim, Marine, HourlyExpense, NoVelocityCorr, Hybrid, AuxPanel, NmeaConverter,
    Cutter,
    // Not a capability: it equals the number of entries above, 39, and sizes both the name table
    // and the bit set.
    Count
};

// Indexed by Cap: LowBeamControl has the value 7 and its name is element 7. Too many names do not
// compile, but a name left out compiles and leaves an empty text at the end, and swapped names go
// unnoticed.
inline constexpr std::array<std::string_view, static_cast<int>(Cap::Count)> kCapNames = {
    "CanBus", "DisplaysX1", "DisplaysX3", "NoDisplaysX7", "NoParkType", "NoVoice", "NoAirTemperCorr",
    "LowBeamControl", "NoVelocitySensor", "NoRevExpenseMeth", "Tank2", "LastVelocityNeedsVirtLock",
    "UniversalInput", "NoParktronic", "NoGas", "NoStopVelocity", "NoLightsAlarms", "NoGabarInput",
    "GpsVelocity", "NmeaVelocity", "J1939Extended", "Battery24V", "AdditionalSystems", "CargoWeight",
    "Taximeter", "Oscilloscope", "NoKmServiceCounters", "Accelerometer", "NoFuelLevelSensor", "StartLock",
    "VariatorTemp", "Trim", "Marine", "HourlyExpense", "NoVelocityCorr", "Hybrid", "AuxPanel", "NmeaConverter",
    "Cutter",
};

using CapSet = std::bitset<static_cast<size_t>(Cap::Count)>;

// Cap::Count lies one past the last bit, and std::bitset::test throws std::out_of_range for it.
inline bool Has(const CapSet& s, Cap c) { return s.test(static_cast<size_t>(c)); }
// Changes one bit and leaves the others alone; passing false for `v` takes the capability away
// again.
inline void SetCap(CapSet& s, Cap c, bool v = true) { s.set(static_cast<size_t>(c), v); }

} // namespace mk
