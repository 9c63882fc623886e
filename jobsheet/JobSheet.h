#pragma once
// The job sheet of a write, for the customer: vehicle, date, the MK, the settings changed
// (by editor page, with before and after in the chosen language), the backup, the check after
// writing, and the screens whose layout changed. Painted on any paged device: a PDF file
// (Qt's own PDF writer) or a printer.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace mk::jobsheet {

struct JobSheet {
    QString label;          // the vehicle ("" for none)
    int64_t time = 0;       // of the write, seconds since 1970
    QString port;
    uint16_t deviceCode = 0;
    std::vector<uint8_t> before, after;  // the MK's memory before the write, and what was written
    QString backupFile;     // "" for none
    QString check;          // the result of the check after writing ("" when not known)
};

// Paints the sheet, page after page, on `device` (begun and ended here).
bool PaintJobSheet(QPagedPaintDevice& device, const JobSheet& sheet);

// Writes the sheet as a PDF file through the atomic write helper. False with the reason.
bool WriteJobSheetPdf(const JobSheet& sheet, const std::string& path, std::string& reason);

// The texts of the check's results.
QString CheckText(const std::string& verify);  // "ok", "partial", "failed", "off", "unfinished"

} // namespace mk::jobsheet
