#pragma once
// The journals as chart data: what every chart of the journals viewer shows, computed here so
// that the viewer only draws it. Values are doubles in the units of the chart's value axis; a
// value that does not exist (a consumption without distance, a speed without time) has no
// point at all.
#include "journals/FaultCode.h"
#include "journals/JournalRecords.h"

#include <string>
#include <vector>

namespace mk {

enum class ChartKind {
    Bars,         // one bar per category and series, side by side
    StackedBars,  // the series stacked into one bar per category
    Lines,        // points joined in category order
    Points,       // points only (the categories have no order)
    Timeline,     // points whose value is an index into levels
};

struct ChartPoint {
    int category;  // index into ChartData::categories
    double value;
};

struct ChartSeriesData {
    std::string name;
    std::vector<ChartPoint> points;
};

struct ChartData {
    std::string id;     // stable name: "trip-distance", "tank-cost", "totals-fuel", "errors" ...
    std::string title;  // in the language asked for
    std::string unit;   // title of the value axis
    ChartKind kind = ChartKind::Bars;
    std::vector<std::string> categories;  // labels along the axis, oldest first for journals
    std::vector<std::string> details;     // one per category: its record as text (hover)
    std::vector<ChartSeriesData> series;
    std::vector<std::string> levels;      // Timeline: the labels of the values 0, 1, ...
};

// One journal record with the quantities the charts use.
struct RecordFigures {
    int index = 0;  // record number, 0 = "Last"
    int64_t minutes = 0, day = 0, month = 0;                // as stored
    int64_t travel = 0, distance = 0, petrol = 0, gas = 0;  // s, m, ml, ml
};

// The journal's prices as stored: PriceExpense, PriceTime, PricePath, PriceGas.
struct Prices {
    int64_t petrol = 0, hour = 0, km = 0, gas = 0;
};
Prices JournalPrices(const BlockRecords& r);

// Cost of a record in currency units by its four parts; they add up to the grid's "Cost".
struct CostParts {
    double petrol = 0, gas = 0, distance = 0, time = 0;
    double Total() const { return petrol + gas + distance + time; }
};
CostParts CostOf(const RecordFigures& f, const Prices& p);

// The records of a journal that are not empty, oldest first: record 0 is the newest and
// records 1..20 go back in time.
std::vector<RecordFigures> FilledRecords(const BlockRecords& r, const JournalArea& area);

// Every chart of the viewer in the order of its list: trips, refuellings, totals, errors.
std::vector<ChartData> JournalCharts(const BlockRecords& r, const FaultFormat& format, bool english);

// ---- long-term series over several reads of one vehicle ----

// The journals of one read and the date it was made (the records carry no year).
struct ArchivedRead {
    int year = 0, month = 0, day = 0;
    BlockRecords records;
};

// A record placed in time: the year comes from the read it was first seen in.
struct HistoryRecord {
    int year = 0;
    RecordFigures figures;
    CostParts cost;  // at the prices of that read
};

struct JournalHistory {
    std::vector<HistoryRecord> trips, tank;  // in time order, each record once
};

// Merges the trip and refuelling records of every read. A record is recognised by all of its
// stored fields (time of day, day, month, travel time, distance, petrol, gas): the same bytes
// in two reads are the same record. Its year: the newest record of a read lies in the read's
// year unless its date is after the read's, and each older record that falls later in the
// calendar than the one after it lies a year before. Records with an impossible date (month
// outside 1..12, day above 31) cannot be placed and are left out. Reads whose journals cannot
// be read (short blocks) are skipped.
JournalHistory MergeReads(const std::vector<ArchivedRead>& reads);

// Charts over months of the merged records: per journal the distance, the fuel, the
// consumption per 100 km and the cost of each calendar month that has records.
std::vector<ChartData> MonthlyCharts(const JournalHistory& h, bool english);

} // namespace mk
