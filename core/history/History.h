#pragma once
// The vehicle history: every read of an MK and every write (with the backup taken before it)
// kept under a vehicle label, in a folder of the user's documents. The MK holds no serial
// number, so the label (a plate, a VIN, a customer) lives here only, never in the MK.
//
// The folder:
//
//   index.jsonl           one JSON object per line, appended, never rewritten
//   images/<id>.trvs      the settings image of each entry, a settings file (the *.trvs format)
//
// Index lines (UTF-8, one object of string and integer members each, ended by "\n"):
//
//   {"v":1,"type":"entry","id":"20270103-041500_0001_read","kind":"read","label":"AB 123",
//    "time":1798949700,"port":"/dev/ttyACM0","deviceCode":1,"variant":3,"memorySize":8192,
//    "allPathStart":0,"allSumPath":123456,"file":"images/20270103-041500_0001_read.trvs"}
//
//   kind     "read" (the MK's memory as read), "backup" (the MK's memory just before a write),
//            "write" (what was written; "before" names its backup entry, "changes" counts the
//            settings that changed, "verify" is "ok", "partial" (all written matches, but the
//            MK keeps no block for some settings), "failed" or "off"; "backupFile" names the
//            file the write left in the backups folder)
//   time     seconds since 1970-01-01 UTC
//   allPathStart, allSumPath   block 1 of the image; absent when the image holds no block 1
//
//   {"v":1,"type":"removed","id":"...","time":...}   the user removed that entry
//   {"v":1,"type":"label","id":"...","label":"...","time":...}   the entry was relabelled
//
// "v" is the format version. A reader takes the lines of versions it knows and skips the
// others, members it does not know, and lines that do not parse (a torn last line after a
// crash): a later version may add members and types without breaking this one. Each line is
// written with one append and synced, so several programs may archive at once, and an entry's
// image is complete on disk (written atomically, under a name no other file has) before its
// line is appended: a crash leaves either no entry or a whole one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mk {

inline constexpr int kHistoryVersion = 1;
inline constexpr const char* kHistoryIndexName = "index.jsonl";

enum class HistoryKind { Read, Backup, Write };
const char* HistoryKindName(HistoryKind k);  // "read", "backup", "write"

struct HistoryEntry {
    std::string id;        // unique; the stem of its image file
    HistoryKind kind = HistoryKind::Read;
    std::string label;     // "" for none ("unlabelled")
    int64_t time = 0;      // seconds since 1970 UTC
    std::string port;
    uint16_t deviceCode = 0;
    uint32_t variant = 0;  // low byte of FirmwareVariant
    uint32_t memorySize = 0;
    std::optional<int64_t> allPathStart, allSumPath;
    std::string file;      // image file, relative to the history folder
    std::string before;    // write: id of its backup entry
    int changes = -1;      // write: settings changed (-1 unknown)
    std::string verify;    // write: "ok", "partial", "failed", "off"
    std::string backupFile;  // backup and write: name of the backup file in the backups folder
};

struct HistoryVehicle {
    std::string label;
    int64_t lastVisit = 0;  // time of its newest entry
    int entries = 0;
};

// What an image tells about the MK it came from, for the label proposal and the index.
struct ImageMarks {
    uint16_t deviceCode = 0;
    uint32_t variant = 0;
    uint32_t memorySize = 0;
    std::optional<int64_t> allPathStart, allSumPath;
};
ImageMarks MarksOfImage(uint16_t deviceCode, const std::vector<uint8_t>& image);

class History {
public:
    explicit History(std::string folder);
    const std::string& Folder() const { return folder_; }

    // Reads the index (a missing one is an empty history). False with a reason when the index
    // exists but cannot be read; lines that do not parse are skipped and counted.
    bool Load(std::string& reason);
    int SkippedLines() const { return skipped_; }

    // Every entry, oldest first (removed ones left out).
    const std::vector<HistoryEntry>& Entries() const { return entries_; }
    const HistoryEntry* Find(const std::string& id) const;
    // Vehicles by their last visit, newest first; entries without a label are not a vehicle.
    std::vector<HistoryVehicle> Vehicles() const;
    // One vehicle's entries ("" the unlabelled ones), newest first.
    std::vector<HistoryEntry> EntriesOf(const std::string& label) const;
    // The MK's memory as read from one vehicle, oldest first: its read entries (and, with
    // `withBackups`, the backups, which are reads made just before a write).
    std::vector<HistoryEntry> ReadsOf(const std::string& label, bool withBackups = true) const;

    std::string ImagePath(const HistoryEntry& e) const;
    // The entry's settings image; false with a reason when the file is missing or damaged.
    bool LoadImage(const HistoryEntry& e, uint16_t& deviceCode, std::vector<uint8_t>& image,
                   std::string& reason) const;

    // The label of the vehicle whose history matches the image: same DeviceCode, firmware
    // variant and AllPathStart as its last read or backup, and AllSumPath not less than
    // recorded there. Of several such vehicles the one recorded closest below; none when
    // nothing matches or the image holds no block 1.
    std::optional<std::string> ProposeLabel(uint16_t deviceCode, const std::vector<uint8_t>& image) const;

    // Archives one entry: its image first (a new file), then its index line. Fills id, file,
    // the marks and `time` (when 0, now). Throws MkError naming the file and the reason; the
    // history is then as it was.
    HistoryEntry Archive(HistoryEntry e, const std::vector<uint8_t>& image);

    // Removes entries at the user's request: a "removed" line, then the image file.
    void Remove(const std::string& id);
    // Gives an entry another label (a "label" line).
    void Relabel(const std::string& id, const std::string& label);
    // Retention the user set: of every vehicle the newest `keep` entries stay, the newest
    // always, and a write's backup as long as its write. keep <= 0 keeps all. Unlabelled
    // entries are not counted: nothing tells whose they are. Returns the ids removed.
    std::vector<std::string> Prune(int keep);

private:
    void Append(const std::string& line);
    std::string folder_;
    std::vector<HistoryEntry> entries_;
    int skipped_ = 0;
};

// The history's folder: "MK history" in `documents`.
std::string HistoryFolderIn(const std::string& documents);

// One index line of an entry, and back (false for a line that is no entry of a known version).
std::string HistoryLine(const HistoryEntry& e);
bool ParseHistoryLine(const std::string& line, HistoryEntry& e);

} // namespace mk
