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
// The backups in all `folders` together, newest first (a folder named twice counts once).
std::vector<BackupEntry> ListBackups(const std::vector<std::string>& folders);

// Keeps the newest `keep` backups of each device code and deletes the older ones, except
// `protect` (the backup of the write in progress), which is never deleted. keep <= 0 keeps
// all. Returns the paths deleted.
std::vector<std::string> PruneBackups(const std::string& folder, int keep, const std::string& protect);

// Saves `image` as a new backup of `deviceCode` in `folder` (created when missing) and returns
// its full path: BackupFileName of `when`, or "-2", "-3" ... before ".trvs" when that name is
// taken, also by another program saving at the same moment. An existing file is never replaced.
// Throws MkError naming the folder or the file when nothing could be saved.
std::string SaveBackupFile(const std::string& folder, uint16_t deviceCode, const std::vector<uint8_t>& image,
                           int64_t when);

// Backups are kept unless the user sets a number: the device code is no vehicle, so counting
// per code would age out the backups of every other car of that model.
inline constexpr int kDefaultKeepBackups = 0;

} // namespace mk
