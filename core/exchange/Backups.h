#pragma once
// The backups the write sequence leaves in its folder ("CCCC_YYYYMMDD-HHMMSS[-n].trvs", see
// BackupFileName): listed newest first, and cleaned up to the newest few per device code.
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

struct BackupEntry {
    std::string path;
    uint16_t deviceCode = 0;
    std::string stamp;  // "YYYYMMDD-HHMMSS" of the name (local time)
    int serial = 1;     // the n of a second backup within one second
};

// The backups in `folder`, newest first; files of other names are not listed.
std::vector<BackupEntry> ListBackups(const std::string& folder);

// Keeps the newest `keep` backups of each device code and deletes the older ones, except
// `protect` (the backup of the write in progress), which is never deleted. keep <= 0 keeps
// all. Returns the paths deleted.
std::vector<std::string> PruneBackups(const std::string& folder, int keep, const std::string& protect);

inline constexpr int kDefaultKeepBackups = 20;

} // namespace mk
