#pragma once
// What the editor puts right in the settings as it opens, before the user edits anything: each
// hot menu keeps its entries at its start, a tare point count beyond the table is taken as
// none, and the copy of the protocol follows the protocol. The review tells these apart from
// the user's changes by applying the same rules to the settings the MK holds.
#include <cstdint>
#include <vector>

namespace mk {

using SettingRecords = std::vector<std::vector<uint8_t>>;  // index = block, as TMK::Records

constexpr int kHotMenuLists = 4;
constexpr int kHotMenuEntries = 10;
constexpr int kTarePointsMax = 68;  // rows of the tare table

// Each rule leaves records alone whose block is not there (not loaded, or too short).
// The non-empty entries of hot menu `list` moved to its start in their order, the rest 0.
void CompactHotMenu(SettingRecords& records, int list);
// A tare point count above kTarePointsMax becomes 0.
void LimitTarePoints(SettingRecords& records);
// ProtocolMirror = Protocol.
void MirrorProtocol(SettingRecords& records);

// All of them, as the opening of the editor applies them.
void TidyRecords(SettingRecords& records);

} // namespace mk
