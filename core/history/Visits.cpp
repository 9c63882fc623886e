/*
 * Turns an exchange with an MK into history entries. A read becomes one entry from the caller's
 * image. After a write sequence the backup file is read from disk and archived first, because the
 * write entry refers to it by id and shares its time. A backup that cannot be read or decoded
 * throws before anything is archived.
 */
#include "history/Visits.h"

#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/FileIo.h"

namespace mk {

HistoryEntry ArchiveRead(History& h, const std::string& label, const std::string& port, uint16_t deviceCode,
                         const std::vector<uint8_t>& image) {
    HistoryEntry e;
    e.kind = HistoryKind::Read;
    e.label = label;
    e.port = port;
    e.deviceCode = deviceCode;
    return h.Archive(e, image);
}

ArchivedWrite ArchiveWrite(History& h, const std::string& label, const std::string& port,
                           const SequenceOutcome& outcome, bool verified, uint16_t deviceCode,
                           const std::vector<uint8_t>& written, int changes) {
    ArchivedWrite out;
    if (outcome.backupPath.empty()) return out;
    std::string bytes, reason;
    if (ReadRegularFile(outcome.backupPath, kImageSize32K + 3, bytes, reason) != ReadStatus::Ok)
        throw MkError(ShownPath(outcome.backupPath) + ": " + reason);
    uint16_t code = 0;
    std::vector<uint8_t> before;
    if (!DecodeSettingsFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, code, before, reason))
        throw MkError(ShownPath(outcome.backupPath) + ": " + reason);
    HistoryEntry b;
    b.kind = HistoryKind::Backup;
    b.label = label;
    b.port = port;
    b.deviceCode = code;
    b.backupFile = Utf8OfPath(PathFromUtf8(outcome.backupPath).filename());
    out.backup = h.Archive(b, before);
    // What the MK holds is known only when the sequence got through the blocks.
    const bool wrote = outcome.result == SequenceResult::Done || outcome.result == SequenceResult::Partial ||
                       outcome.cause == FailureCause::Verify;
    // A failed check counts as written; a sequence that stopped for another cause keeps only its
    // backup entry.
    if (!wrote) return out;
    // Archive got its own copy of b, so id and file are still empty here for the second call to
    // fill, while label, port and backupFile carry over.
    HistoryEntry w = b;
    w.kind = HistoryKind::Write;
    w.deviceCode = deviceCode;
    w.time = out.backup.time;
    w.before = out.backup.id;
    w.changes = changes;
    // The order decides: with verified false even a Partial result is recorded as "off".
    w.verify = !verified                                    ? "off"
               : outcome.cause == FailureCause::Verify        ? "failed"
               : outcome.result == SequenceResult::Partial    ? "partial"
                                                              : "ok";
    // If this throws, the backup entry archived above stays in the history.
    out.write = h.Archive(w, written);
    return out;
}

} // namespace mk
