#pragma once
// The journals for a spreadsheet: one CSV table per journal, one header row, one row per
// record that is not empty, numbers as numbers. Russian files use ";" and the decimal comma,
// English files "," and the decimal point (what a spreadsheet of that language expects);
// UTF-8 with a byte-order mark, CR LF line ends.
#include "journals/FaultCode.h"
#include "journals/Journals.h"

#include <string>
#include <string_view>

namespace mk {

enum class CsvJournal { Trips, Tank, Totals, Errors };
inline constexpr CsvJournal kCsvJournals[] = {CsvJournal::Trips, CsvJournal::Tank, CsvJournal::Totals,
                                              CsvJournal::Errors};

// "trips", "tank", "totals", "errors": the journal's name on the command line and in files.
std::string_view CsvJournalName(CsvJournal j);

// The table of a journal, header row first. Cells are UTF-8; numbers are written with "." and
// become numbers in the file; a value the grid shows as dashes is an empty cell.
Grid CsvTable(const BlockRecords& r, CsvJournal j, const FaultFormat& format, bool english);

// The file's bytes: a cell that is a plain decimal number is written bare with the language's
// decimal mark, any other text quoted (quotes doubled).
std::string CsvText(const Grid& table, bool english);

// Writes CsvText through the atomic write helper; throws MkError with the reason.
void SaveCsv(const std::string& path, const Grid& table, bool english);

} // namespace mk
