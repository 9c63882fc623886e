#pragma once
// The journals as the viewer shows them: every grid is data (rows of UTF-8 cell texts, head
// row included), so the viewer dialog, the text export and mkctl show the same thing.
#include "journals/FaultCode.h"
#include "journals/JournalRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace mk {

using GridRow = std::vector<std::string>;
using Grid = std::vector<GridRow>;

// Trip and refuelling journals: 22 rows of 9 cells (head row, then "Last" and 1..20).
Grid TripGrid(const BlockRecords& r, bool english);
Grid TankGrid(const BlockRecords& r, bool english);

// One journal record as its nine cells, column 0 included (index 0 is "Last").
GridRow JournalRow(const BlockRecords& r, const JournalArea& area, int index, bool english);

// The six label-value lines of a totals group (fewer when an arithmetic failure stopped it).
Grid TotalsGrid(const BlockRecords& r, TotalsGroup g, bool english);
// The label of line 0..5 of a totals group.
inline constexpr int kTotalsLines = 6;
std::string TotalsLineLabel(int line, bool english);
// The group's label above its grid and the grid's object name (sgAllSum ...).
std::string TotalsLabel(TotalsGroup g, bool english);
std::string TotalsGridName(TotalsGroup g);

// Error list: head row, then records 0..6 as "#", time, fault code.
Grid ErrorGrid(const BlockRecords& r, const FaultFormat& format, bool english);
// The freeze frame of error record i as label-value rows; empty when its snapshot code is 0.
Grid FreezeFrameGrid(const BlockRecords& r, int index, bool english);

// The fields of OBD-II parameter pid in an error record's freeze frame, in display order
// (pid 3: fuel system 1, then 2); empty for a pid the frame does not hold.
std::vector<SubField> FreezeFrameFields(int pid);

// Status texts of the freeze frame.
std::string FuelSystemStatusText(int value, bool english);
std::string SecondaryAirStatusText(int value, bool english);

// The export format: every cell followed by a tab, every row by CR LF. GridText gives it as
// UTF-8, ExportText as the Windows-1251 bytes of the export file.
std::string GridText(const Grid& g);
std::string ExportText(const Grid& g);
// Creates or overwrites the file with ExportText (through a temporary file and a rename, so a
// failed write leaves the old file); throws MkError with the reason.
void SaveExport(const std::string& path, const Grid& g);

} // namespace mk
