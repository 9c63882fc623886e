#pragma once
// What mkconfig and mkctl archive after an exchange with an MK: the read, or the backup and
// the write, under the vehicle's label.
#include "exchange/Sequences.h"
#include "history/History.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mk {

HistoryEntry ArchiveRead(History& h, const std::string& label, const std::string& port, uint16_t deviceCode,
                         const std::vector<uint8_t>& image);

struct ArchivedWrite {
    HistoryEntry backup, write;  // ids empty when not archived
};

// After a write sequence: the backup it made (read from `outcome.backupPath`) and, when blocks
// went to the MK, what was written (`written`, the model's image after the run) with the
// number of settings that changed and the check's result. Nothing when no backup was made.
ArchivedWrite ArchiveWrite(History& h, const std::string& label, const std::string& port,
                           const SequenceOutcome& outcome, bool verified, uint16_t deviceCode,
                           const std::vector<uint8_t>& written, int changes);

} // namespace mk
