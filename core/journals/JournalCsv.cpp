/*
 * Builds one table per journal from the viewer's grids and writes it as CSV. CsvTable picks the
 * builder, CsvText turns the table into the file's bytes, and SaveCsv puts them on disk. Tables
 * use "." in numbers whatever the language; the decimal mark and separator are chosen in CsvText,
 * where IsNumber decides from the text of a cell whether it is written bare or quoted.
 */
#include "journals/JournalCsv.h"

#include "journals/JournalCharts.h"
#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"
#include "util/Text.h"

#include <cstdio>

namespace mk {
namespace {

std::string L(const BiText& t, bool english) { return std::string(t.get(english)); }

// Thousandths to units in whole-number arithmetic, so nothing is rounded: 1234 gives "1.234" and
// 50 gives "0.050". Meant for values of zero or more.
std::string Milli(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(v / 1000), static_cast<long long>(v % 1000));
    return buf;
}

// The grid's dashes stand for "no value": an empty cell in a spreadsheet.
std::string Value(const std::string& cell) { return cell.find_first_not_of('-') == std::string::npos ? "" : cell; }

Grid JournalTable(const BlockRecords& r, const JournalArea& area, bool english) {
    const Grid grid = area.row == TripArea().row ? TripGrid(r, english) : TankGrid(r, english);
    Grid t;
    // The grid's second column, which starts with the time, is split into time, day and month.
    // That is why copying resumes at column 2, here and in the rows below.
    GridRow head{grid[0][0], L({"Время записи", "Time of rec."}, english), L({"День", "Day"}, english),
                 L({"Месяц", "Month"}, english)};
    for (size_t c = 2; c < grid[0].size(); ++c) head.push_back(grid[0][c]);
    head.push_back(L({"Бензин, л", "Petrol, l"}, english));
    head.push_back(L({"Газ, л", "Gas, l"}, english));
    t.push_back(head);
    // Records in the order of the grid, newest first.
    std::vector<RecordFigures> recs = FilledRecords(r, area);
    // FilledRecords returns the oldest first, so it is walked backwards.
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        const GridRow& g = grid[size_t(it->index) + 1];
        // Day and month come from the stored figures as plain numbers, so CsvText writes them
        // bare. The time keeps its colon and is quoted.
        GridRow row{g[0], g[1].substr(0, 5), std::to_string(it->day), std::to_string(it->month)};
        for (size_t c = 2; c < g.size(); ++c) row.push_back(Value(g[c]));
        row.push_back(Milli(it->petrol));
        row.push_back(Milli(it->gas));
        t.push_back(std::move(row));
    }
    return t;
}

// Turns the grids on their side: the lines of a group's grid become the columns of its row.
// TotalsLineLabel must therefore number the lines in the order TotalsGrid returns them.
Grid TotalsTable(const BlockRecords& r, bool english) {
    Grid t;
    GridRow head{L({"Накопитель", "Group"}, english)};
    for (int line = 0; line < kTotalsLines; ++line) head.push_back(TotalsLineLabel(line, english));
    t.push_back(head);
    for (int g = 0; g < kTotalsGroupCount; ++g) {
        const auto grp = static_cast<TotalsGroup>(g);
        const Grid lines = TotalsGrid(r, grp, english);
        GridRow row{TotalsLabel(grp, english)};
        for (const GridRow& l : lines) row.push_back(Value(l[1]));
        // A group the grid could not finish keeps its columns, empty.
        row.resize(head.size());
        t.push_back(std::move(row));
    }
    return t;
}

Grid ErrorTable(const BlockRecords& r, const FaultFormat& format, bool english) {
    namespace er = error_record;
    const Grid list = ErrorGrid(r, format, english);
    const JournalArea a = ErrorArea();
    // The freeze frames all hold the parameters of PidSet; the first one with a snapshot names them.
    GridRow frameLabels;
    // Stops at the first record that yields a frame. If none does, the table ends with the fault
    // column.
    for (int i = 0; i < a.Count() && frameLabels.empty(); ++i) {
        const Grid f = FreezeFrameGrid(r, i, english);
        for (size_t k = 0; k < f.size(); ++k)
            frameLabels.push_back(k == 0 ? L({"Код стоп-кадра", "Freeze frame code"}, english) : f[k][0]);
    }
    Grid t;
    GridRow head{list[0][0], list[0][1], L({"День", "Day"}, english), L({"Месяц", "Month"}, english), list[0][2]};
    head.insert(head.end(), frameLabels.begin(), frameLabels.end());
    t.push_back(head);
    for (int i = 0; i < a.Count(); ++i) {
        if (Read(r, a.Field(i, er::FaultCode)) == 0) continue;
        const GridRow& g = list[size_t(i) + 1];
        // Keeps the text before the first space; without a space, find returns npos and the whole
        // cell is kept.
        GridRow row{g[0], g[1].substr(0, g[1].find(' ')), std::to_string(Read(r, a.Field(i, er::Day))),
                    std::to_string(Read(r, a.Field(i, er::Month))), g[2]};
        for (const GridRow& f : FreezeFrameGrid(r, i, english)) row.push_back(f[1]);
        // Pads a fault that has no freeze frame with empty cells, so that its row is as wide as
        // the head.
        row.resize(head.size());
        t.push_back(std::move(row));
    }
    return t;
}

// A plain decimal number: optional minus, digits without a leading zero, optional fraction.
// "0171" (a fault code) stays text.
bool IsNumber(const std::string& s) {
    // Skips a leading minus, so a lone "-" has no digits and is text. "0", "-3" and "0.5" pass;
    // "05.03", "5." and ".5" do not.
    size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    const size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    const size_t intEnd = i;
    if (intEnd == digits || (s[digits] == '0' && intEnd - digits > 1)) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    ++i;
    const size_t frac = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i == s.size() && i > frac;
}

} // namespace

std::string_view CsvJournalName(CsvJournal j) {
    switch (j) {
    case CsvJournal::Trips: return "trips";
    case CsvJournal::Tank: return "tank";
    case CsvJournal::Totals: return "totals";
    case CsvJournal::Errors: return "errors";
    }
    // Reached for a value outside the enumerators, which gives an empty name.
    return {};
}

Grid CsvTable(const BlockRecords& r, CsvJournal j, const FaultFormat& format, bool english) {
    switch (j) {
    case CsvJournal::Trips: return JournalTable(r, TripArea(), english);
    case CsvJournal::Tank: return JournalTable(r, TankArea(), english);
    case CsvJournal::Totals: return TotalsTable(r, english);
    case CsvJournal::Errors: return ErrorTable(r, format, english);
    }
    return {};
}

std::string CsvText(const Grid& table, bool english) {
    const char sep = english ? ',' : ';';
    const char mark = english ? '.' : ',';
    // The byte-order mark comes once, before the header row.
    std::string out = "\xEF\xBB\xBF";
    for (const GridRow& row : table) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += sep;
            const std::string& cell = row[c];
            // Written without quotes, so an empty cell is just two separators in a row.
            if (cell.empty()) continue;
            if (IsNumber(cell)) {
                // IsNumber has passed digits, a minus and at most one point, so the cell needs no
                // quotes. A decimal comma does not clash, as the separator is then ";".
                for (char ch : cell) out += ch == '.' ? mark : ch;
                continue;
            }
            // Quoting all other text lets a cell contain separators or line breaks; a quote inside
            // is doubled, so a"b becomes "a""b".
            out += '"';
            for (char ch : cell) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

void SaveCsv(const std::string& path, const Grid& table, bool english) {
    std::string reason;
    // The whole text is built before the write begins; on failure the helper's reason goes into
    // the exception with the path.
    if (!WriteFileAtomically(path, CsvText(table, english), reason)) throw MkError("Cannot write " + path + ": " + reason);
}

} // namespace mk
