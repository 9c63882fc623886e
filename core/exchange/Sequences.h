#pragma once
// The exchanges with the MK behind "read settings from the device" and "write the settings
// to the device": identification over the three bus addresses, the page-by-page memory read,
// and the write of every block of the MK's own directory. The GUI and mkctl both run these.
#include "exchange/SequenceUi.h"
#include "link/ZQ_RS232.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mk {

// Texts of the sequences (Russian, English).
// The progress label while the MK is looked for (a normal search is no failure to connect).
inline constexpr BiText kTextSearching{"Ищу МК...", "Looking for the MK..."};
inline constexpr BiText kTextReading{"Чтение настроек...", "The settings are being read..."};
inline constexpr BiText kTextWriting{"Запись настроек...", "The settings are recorded..."};
inline constexpr BiText kTextVerifying{"Проверка записанных настроек...", "Checking the recorded settings..."};
inline constexpr BiText kTextRecorded{"Настройки записаны в МК", "The settings are recorded in the device"};
inline constexpr BiText kTextOtherDevice{"Версия настроек не совпадает с версией устройства!",
                                         "The settings version does not match the device version!"};
inline constexpr BiText kTextOtherFirmware{"Версия настроек не совпадает с версией прошивки!",
                                           "The settings version does not match the firmware version!"};
inline constexpr BiText kTextNotFound{"Не вижу МК.", "I can not find the device."};

struct DeviceId {
    uint8_t busAddress = 0;   // 0xFC, 0xFD or 0xFE
    uint32_t memorySize = 0;  // 8192 or 32768
    uint16_t deviceCode = 0;  // from the identify reply
};

// Identify requests to 0xFC, 0xFD, 0xFE in turn (ReplyTimeout 100 ms), cyclically, until one
// answers; the link's LastAddress (when it is one of them) is tried first, the others follow
// in that order, and the address that answers becomes the new LastAddress. Failed attempts are swallowed; after each the pending events are processed and the
// cancelled flag tested. False when cancelled.
bool IdentifyDevice(TZQ_RS& link, SequenceUi& ui, DeviceId& id);

// Reads the pages in order, handing each answer to `store` (index into `pages`, 32 bytes).
// When the link doubts a reply, every page since the last confirmed one is read again until
// two answers agree (`store` is then called again with the agreed bytes); the read ends with
// an identification of `id`'s MK, whose known answer shows the line in step, and anything out
// of place then (bytes waiting, another answer, a failed attempt) re-checks the pages on a
// line listened to until quiet. Link errors, answers that never agree and a break-off are raised.
void ReadPagesChecked(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const std::vector<int>& pages,
                      const std::function<void(size_t, const uint8_t*)>& store);

// Every page but the first of each half, in address order, into `image` (replaced); the gauge
// follows the page number. Link errors are raised.
void ReadMemory(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, std::vector<uint8_t>& image);

enum class SequenceResult {
    Done,
    NotFound,   // the device search found no MK (it showed its own message)
    Cancelled,  // Cancel during identification
    Refused,    // another model or firmware variant, a damaged directory; nothing was written
    Failed,     // a link error, a failed backup or a failed check after writing
    Partial,    // written and checked, but the MK keeps no place for some settings of the file
};

enum class FailureCause {
    None,
    Link,       // an exchange failed (time-out, frame error, busy MK)
    Directory,  // the MK's or the file's block directory does not fit the memory (Refused)
    Backup,     // the backup of the MK's memory could not be saved
    Verify,     // the read-back settings differ from what was written
};

struct SequenceOutcome {
    SequenceResult result = SequenceResult::Failed;
    FailureCause cause = FailureCause::None;  // for Failed
    std::string message;     // the text shown (write: also for Done); empty for a silent cancel
    std::string backupPath;  // write: the backup of the MK's memory as it was before (full path)
    std::vector<std::string> notWritten;  // write: settings of the file the MK keeps no place for
    bool declined = false;   // write: Cancelled because the review of the changes said no
    DeviceId device;
};

// Locates the MK's port before a run (the automatic USB search, or a port given on the
// command line). False: the run ends at once with NotFound.
using FindDeviceFn = std::function<bool()>;

// The read sequence, from the device search on (the unsaved-changes question is the
// caller's). The model changes only when the whole memory was read: then DeviceCode, the
// image and the records of blocks 1..11 and 13 are the MK's. On an error or a cancel the
// model is untouched. The port is closed at the end of every run.
SequenceOutcome ReadSettings(TZQ_RS& link, TMK& model, SequenceUi& ui, const FindDeviceFn& findDevice);

struct WriteOptions {
    // Folder for the backup of the MK's memory taken before the first block is written
    // (created when missing). The backup is required: when it cannot be written, nothing is
    // written to the MK.
    std::string backupFolder;
    // Read back the written blocks and compare every setting of the file with what the MK
    // holds. Without it the settings the MK keeps no place for are still named.
    bool verify = true;
    // The way back after a write that broke off, given the backup's full path; empty: the
    // desktop's words (load that file and write it).
    std::function<std::string(const std::string& backup)> howBack;
};

// The write sequence: check the file's directory, identify, check DeviceCode, read the MK's
// memory afresh, check its directory, lay the file's blocks (1..11, 13, 14, taken from the
// image) over it where both hold them, check FirmwareVariant, back up the fresh memory, write
// every block of the MK's directory, then (optionally) read back and compare every setting of
// the file. A block the file does not hold is never sent from defaults: the MK keeps its own.
// Done: the information box, saying which blocks were kept as they were. Partial: settings the
// MK keeps no block (or too short a block) for were not written; a warning box names them. On
// a refusal or an error the image and the records are put back as they were before the run;
// an error while writing says which blocks the MK now holds new and names the backup.
SequenceOutcome WriteSettings(TZQ_RS& link, TMK& model, SequenceUi& ui, const FindDeviceFn& findDevice,
                              const WriteOptions& options);

// The backup's file name: "<device code, 4 hex digits>_<YYYYMMDD-HHMMSS>.trvs" in the local
// time of `when` (seconds since the epoch).
std::string BackupFileName(uint16_t deviceCode, int64_t when);

} // namespace mk
