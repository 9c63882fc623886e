#pragma once
// The trip and refuelling journals of a vehicle's archived reads, from the vehicle history,
// for the long-term charts (JournalCharts.h).
#include "history/History.h"
#include "journals/JournalCharts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mk {

// Every read and backup entry of the vehicle `label`, oldest first, dated by the local day of
// its entry. An entry whose image is missing or damaged, or holds no whole block 7, gives
// nothing (its records cannot be told from the model's defaults).
std::vector<ArchivedRead> ArchivedReadsOf(const History& h, const std::string& label);

// The same for the vehicle the history proposes for this image; none when no vehicle matches.
std::vector<ArchivedRead> ArchivedReadsOfVehicle(const History& h, uint16_t deviceCode,
                                                 const std::vector<uint8_t>& image);

} // namespace mk
