// Chart data of the journals checked against the grids' own numbers, the merge of several
// reads of one vehicle, and the spreadsheet tables.
#include "journals/JournalCharts.h"
#include "journals/JournalCsv.h"
#include "journals/Journals.h"

#include "util/Error.h"

#include "tests/support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace mk;
namespace jr = mk::journal_record;
namespace er = mk::error_record;

namespace {

// Block records with their content at zero, the blank sheet the tests write into. A record whose
// day stays 0 counts as empty, so a test sees just what it puts in.
BlockRecords Zeros() { return fixture::ZeroRecords(); }
using fixture::JRec;
// Writes one record into slot i of a journal area. Slot 0 is the newest record, so arrays handed
// over in slot order read backwards in time.
void Put(BlockRecords& r, const JournalArea& a, int i, const JRec& v) { fixture::PutRecord(r, a, i, v); }

// Petrol, distance and gas prices are in tenths of the currency unit, while the hour's price is in
// whole units: 523 means 52.3 a litre, 35 means 3.5 a km, but 150 means 150 an hour. Mind the
// argument order, petrol, hour, km, gas, since four integers can be swapped unnoticed.
void SetPrices(BlockRecords& r, int64_t petrol, int64_t hour, int64_t km, int64_t gas) {
    Write(r, Row("PriceExpense"), petrol);
    Write(r, Row("PriceTime"), hour);
    Write(r, Row("PricePath"), km);
    Write(r, Row("PriceGas"), gas);
}

// Journals with ordinary records, a record without distance, one without time, gaps of empty
// records, and totals with an empty group.
BlockRecords Sample() {
    BlockRecords r = Zeros();
    SetPrices(r, 523, 150, 35, 271);
    // The values are minutes since midnight, day, month, travel time in seconds, distance in
    // metres, petrol and gas in millilitres. Several tests below depend on these exact slots and
    // numbers, so a change here moves their expected categories, counts and costs.
    const JRec trips[] = {
        {8 * 60 + 12, 3, 6, 2 * 3600 + 15 * 60, 143200, 11800, 0},
        {18 * 60 + 40, 2, 6, 45 * 60, 38100, 3050, 410},
        {7 * 60 + 5, 1, 6, 3 * 3600 + 7, 250400, 19900, 1200},
        {6 * 60, 1, 6, 600, 0, 90, 0},  // standing with the engine on
        {0, 0, 0, 1, 1, 1, 1},          // empty: its day is 0
        {23 * 60 + 59, 31, 5, 0, 1200, 150, 0},
    };
    // The empty record is written to slot 4 like the others, so its stray ones in time, distance
    // and fuel show that the zero day alone makes it empty.
    for (int i = 0; i < 6; ++i) Put(r, TripArea(), i, trips[i]);
    // Slots 1 and 2 stay empty between the two refuellings, so a reader that stops at the first
    // empty slot would miss the older one.
    Put(r, TankArea(), 0, {17 * 60 + 30, 2, 6, 9 * 3600, 512300, 41200, 0});
    Put(r, TankArea(), 3, {9 * 60 + 50, 21, 5, 11 * 3600, 604000, 48800, 3100});
    for (int g = 0; g < kTotalsGroupCount; ++g) {
        // With its sums left at zero this group has no distance and no time to divide by, which
        // gives the totals tests their dashes for speed and consumption.
        if (g == 4) continue;  // free driving stays empty
        auto grp = static_cast<TotalsGroup>(g);
        Write(r, *TotalsField(grp, "SumTime"), 3600 * (g + 1) + 77);
        Write(r, *TotalsField(grp, "SumPath"), 12345 * (g + 1));
        // TotalsField gives null for a sum the group does not have, as for the gas of the
        // petrol-only group, so the pointer must be tested before it is written through.
        if (auto* f = TotalsField(grp, "SumPetrol")) Write(r, *f, 987 * (g + 1));
        if (auto* f = TotalsField(grp, "SumGas")) Write(r, *f, 55 * (g + 1));
    }
    // Whole kilometres, added to the distance of the overall group only: its 12345 m show as
    // 15012.345 km.
    Write(r, Row("AllPathStart"), 15000);
    return r;
}

// Returns a reference into the vector it was given, so that vector must outlive the result. With a
// temporary vector the chart has to be copied in the same statement.
const ChartData& ById(const std::vector<ChartData>& charts, const std::string& id) {
    for (const ChartData& c : charts)
        if (c.id == id) return c;
    // An exception stops the test at once with the missing id, where a null result would have to
    // be checked by each caller.
    throw MkError("no chart " + id);
}

// The point of series s at category i, or nullptr.
const ChartPoint* PointAt(const ChartData& c, size_t s, int i) {
    // Points are sparse: a category without a value has no point rather than a zero, so the search
    // goes by the category number and not by position. The pointer refers into the chart and dies
    // with it.
    for (const ChartPoint& p : c.series.at(s).points)
        if (p.category == i) return &p;
    return nullptr;
}

// Adds up the series at one category, because the grid shows one total where the chart splits it
// by fuel or cost part. A missing point adds 0, so callers check for absence separately.
double Sum(const ChartData& c, int i) {
    double v = 0;
    for (size_t s = 0; s < c.series.size(); ++s)
        if (const ChartPoint* p = PointAt(c, s, i)) v += p->value;
    return v;
}

// "h:mm" in hours.
double Hours(const std::string& s) {
    // "2:15" gives 2 + 15 / 60 = 2.25. The cell must hold a colon, so dashes have to be sorted out
    // before the call.
    const size_t colon = s.find(':');
    return std::stod(s.substr(0, colon)) + std::stod(s.substr(colon + 1)) / 60;
}

} // namespace

// Every point of every record chart against the grid cell showing the same quantity: the
// chart gives the exact value, the grid the rounded one, so they differ by at most half the
// grid's last digit; where the grid shows dashes the chart has no point.
TEST(JournalCharts, RecordSeriesMatchTheGrid) {
    const BlockRecords r = Sample();
    const std::vector<ChartData> charts = JournalCharts(r, FaultFormat{}, true);
    struct Column {
        const char* chart;
        int column;      // grid column
        double halfUlp;  // half of the grid's last digit
    };
    // Distance has three decimals, so half its last digit is 0.0005; speed is a whole number,
    // hence 0.5. Time is the exception: the grid cuts the seconds off instead of rounding, so 3 h
    // 7 s shows as 3:00 and the gap can reach nearly a whole minute, 1/60 h.
    const Column columns[] = {
        {"distance", 3, 0.0005}, {"time", 2, 1.0 / 60}, {"speed", 5, 0.5}, {"consumption", 6, 0.05}, {"cost", 8, 0.05},
    };
    for (const auto& [prefix, area] : {std::pair{"trip", TripArea()}, std::pair{"tank", TankArea()}}) {
        const Grid grid = area.row == TripArea().row ? TripGrid(r, true) : TankGrid(r, true);
        // The filled records come in the same order as the chart's categories, while each one's
        // index still names its slot. That index is what links category i to its grid row.
        const std::vector<RecordFigures> recs = FilledRecords(r, area);
        for (const Column& col : columns) {
            const ChartData& c = ById(charts, std::string(prefix) + "-" + col.chart);
            ASSERT_EQ(c.categories.size(), recs.size()) << c.id;
            for (size_t i = 0; i < recs.size(); ++i) {
                // The grid's row 0 is the head, so the record of slot n stands in row n + 1.
                const std::string& cell = grid[size_t(recs[i].index) + 1][size_t(col.column)];
                SCOPED_TRACE(c.id + " record " + std::to_string(recs[i].index) + " grid " + cell);
                // A detail text begins with the record number as the grid writes it, which proves
                // that the category belongs to this record before its values are compared.
                EXPECT_EQ(c.details[i].substr(0, grid[size_t(recs[i].index) + 1][0].size()),
                          grid[size_t(recs[i].index) + 1][0]);
                if (cell == "---") {
                    for (size_t s = 0; s < c.series.size(); ++s) EXPECT_EQ(PointAt(c, s, int(i)), nullptr);
                    continue;
                }
                // Where the grid has a number each series needs a point, even the gas series of a
                // record that used no gas. Sum would count a missing one as 0 and hide the gap.
                for (size_t s = 0; s < c.series.size(); ++s) ASSERT_NE(PointAt(c, s, int(i)), nullptr);
                const double grid_value = col.column == 2 ? Hours(cell) : std::stod(cell);
                // The small 1e-9 takes up floating-point error when a value lies right on the
                // rounding limit.
                EXPECT_NEAR(Sum(c, int(i)), grid_value, col.halfUlp + 1e-9);
            }
        }
    }
}

// Petrol and gas apart, oldest first, empty records left out, costs by their parts.
TEST(JournalCharts, RecordOrderFuelsApartAndCostParts) {
    const BlockRecords r = Sample();
    const std::vector<ChartData> charts = JournalCharts(r, FaultFormat{}, false);
    const ChartData& cons = ById(charts, "trip-consumption");
    // A day with one record is labelled by its date alone; the two records of 1.06 get their time
    // as well to tell them apart. Slot 4 is empty and has no category.
    EXPECT_EQ(cons.categories, (std::vector<std::string>{"31.05", "1.06 06:00", "1.06 07:05", "2.06", "3.06"}));
    EXPECT_EQ(cons.unit, "л/100 км");
    ASSERT_EQ(cons.series.size(), 2u);
    EXPECT_EQ(cons.series[0].name, "Бензин");
    EXPECT_EQ(cons.series[0].points.size(), 4u);  // the record standing at 1.06 06:00 has none
    const ChartPoint* gas = PointAt(cons, 1, 3);
    ASSERT_NE(gas, nullptr);
    // Millilitres per metre equal litres per kilometre, so the thousands cancel: 410 * 100 / 38100
    // is about 1.08 l of gas per 100 km. Category 3 is the record of 2.06, the sample's only trip
    // with both fuels and 38.1 km.
    EXPECT_NEAR(gas->value, 410 * 100.0 / 38100, 1e-12);
    EXPECT_NEAR(PointAt(cons, 0, 3)->value, 3050 * 100.0 / 38100, 1e-12);

    const ChartData& cost = ById(charts, "trip-cost");
    // The parts come in the order petrol, gas, distance, time, and the indices below rely on it.
    ASSERT_EQ(cost.series.size(), 4u);
    // 2.06: 3.05 l at 52.3, 0.41 l at 27.1, 38.1 km at 3.5, 0.75 h at 150
    EXPECT_NEAR(PointAt(cost, 0, 3)->value, 3.05 * 52.3, 1e-9);
    EXPECT_NEAR(PointAt(cost, 1, 3)->value, 0.41 * 27.1, 1e-9);
    EXPECT_NEAR(PointAt(cost, 2, 3)->value, 38.1 * 3.5, 1e-9);
    EXPECT_NEAR(PointAt(cost, 3, 3)->value, 0.75 * 150, 1e-9);
    // The refuelling of slot 3 is the older one and comes first.
    EXPECT_EQ(ById(charts, "tank-distance").categories, (std::vector<std::string>{"21.05", "2.06"}));
}

TEST(JournalCharts, TotalsSideBySideMatchTheGrid) {
    const BlockRecords r = Sample();
    for (bool english : {false, true}) {
        const std::vector<ChartData> charts = JournalCharts(r, FaultFormat{}, english);
        struct Line {
            const char* chart;
            int line;
            double halfUlp;
        };
        // The line is the row in the totals grid, which has no head row. Speed has one decimal
        // here, unlike the whole km/h of the record grid, so its tolerance is 0.05.
        const Line lines[] = {
            {"totals-time", 0, 1.0 / 60}, {"totals-distance", 1, 0.0005}, {"totals-fuel", 2, 0.0005},
            {"totals-speed", 3, 0.05},     {"totals-consumption", 4, 0.05},
        };
        for (const Line& l : lines) {
            const ChartData& c = ById(charts, l.chart);
            ASSERT_EQ(c.categories.size(), size_t(kTotalsGroupCount));
            // The empty group keeps its category, so a category number is the group number in each
            // of these charts.
            for (int g = 0; g < kTotalsGroupCount; ++g) {
                const Grid grid = TotalsGrid(r, static_cast<TotalsGroup>(g), english);
                const std::string& cell = grid.at(size_t(l.line))[1];
                SCOPED_TRACE(std::string(l.chart) + " group " + std::to_string(g) + " grid " + cell);
                EXPECT_EQ(c.categories[size_t(g)], TotalsLabel(static_cast<TotalsGroup>(g), english));
                // Totals mark a missing quotient with five dashes, records with three. Plain sums
                // of an empty group are still numbers, 0:00 and 0.000, and so keep their point.
                if (cell == "-----") {
                    EXPECT_EQ(PointAt(c, 0, g), nullptr);
                    continue;
                }
                ASSERT_NE(PointAt(c, 0, g), nullptr);
                EXPECT_NEAR(Sum(c, g), l.line == 0 ? Hours(cell) : std::stod(cell), l.halfUlp + 1e-9);
            }
        }
    }
}

TEST(JournalCharts, ErrorTimelineOldestFirstOneLevelPerCode) {
    BlockRecords r = Zeros();
    const JournalArea a = ErrorArea();
    struct E {
        int index, minutes, day, month;
        uint32_t code;
    };
    // Slots 0, 1 and 4 run from newest to oldest, and two of them share a code. The time of 25:05
    // checks that the error journal does not wrap its hours at 24.
    for (const E& e : {E{0, 9 * 60 + 41, 4, 6, 0x0171}, E{1, 25 * 60 + 5, 28, 5, 0x0300}, E{4, 60, 2, 5, 0x0171}}) {
        Write(r, a.Field(e.index, er::TimeOfDay), e.minutes);
        Write(r, a.Field(e.index, er::Day), e.day);
        Write(r, a.Field(e.index, er::Month), e.month);
        Write(r, a.Field(e.index, er::FaultCode), e.code);
    }
    // Copied on purpose: the vector of charts is a temporary that ends with this statement, and a
    // reference from ById would dangle.
    const ChartData c = ById(JournalCharts(r, FaultFormat{}, true), "errors");
    EXPECT_EQ(c.kind, ChartKind::Timeline);
    EXPECT_EQ(c.categories, (std::vector<std::string>{"1:00 2.05", "25:05 28.05", "9:41 4.06"}));
    EXPECT_EQ(c.levels, (std::vector<std::string>{"P0171", "P0300"}));
    ASSERT_EQ(c.series.size(), 1u);
    ASSERT_EQ(c.series[0].points.size(), 3u);
    // A point's value is the index of its code in levels, so the first and the last error, both
    // P0171, lie at 0 and P0300 at 1.
    EXPECT_EQ(c.series[0].points[0].value, 0);
    EXPECT_EQ(c.series[0].points[1].value, 1);
    EXPECT_EQ(c.series[0].points[2].value, 0);
    EXPECT_NE(c.details[1].find("P0300"), std::string::npos);
}

// ---- long-term series ----

namespace {

// Builds one archived read from trips listed newest first. The petrol price differs between reads
// so that a record's cost betrays which read it was taken from; the other prices stay 0.
BlockRecords Journals(const std::vector<JRec>& tripsNewestFirst, int64_t pricePetrol = 250) {
    BlockRecords r = Zeros();
    SetPrices(r, pricePetrol, 0, 0, 0);
    for (size_t i = 0; i < tripsNewestFirst.size(); ++i) Put(r, TripArea(), int(i), tripsNewestFirst[i]);
    return r;
}

} // namespace

// Three reads a few months apart whose journals overlap (the MK keeps 21 records): every
// record once, in time order, the years placed across the new year.
TEST(JournalHistory, ThreeOverlappingReadsCountEachRecordOnce) {
    // Records hold a day and a month but no year. It has to follow from the date of the read:
    // 30.12 in a read of 5.01.2026 can only be 2025.
    const JRec a{600, 20, 11, 3600, 50000, 4000, 0}, b{700, 12, 12, 1800, 20000, 1500, 0},
        c{800, 30, 12, 3600, 60000, 4800, 300}, d{900, 3, 1, 600, 8000, 700, 0}, e{1000, 14, 2, 7200, 90000, 7100, 0},
        f{1100, 1, 3, 900, 10000, 900, 100};
    std::vector<ArchivedRead> reads;
    reads.push_back({2026, 1, 5, Journals({d, c, b, a}, 250)});  // newest first
    reads.push_back({2026, 3, 2, Journals({f, e, d, c}, 300)});
    // Its place in the list matters for the costs: taken by list position, record e would get the
    // price 30.0 of the March read instead of 28.0.
    reads.push_back({2026, 2, 20, Journals({e, d, c, b}, 280)});  // listed out of order
    const JournalHistory h = MergeReads(reads);
    ASSERT_EQ(h.trips.size(), 6u);
    const JRec want[] = {a, b, c, d, e, f};
    const int years[] = {2025, 2025, 2025, 2026, 2026, 2026};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.trips[i].year, years[i]);
        EXPECT_EQ(h.trips[i].figures.day, want[i].day);
        EXPECT_EQ(h.trips[i].figures.distance, want[i].dist);
    }
    // A record's cost is at the prices of the earliest read that holds it.
    EXPECT_NEAR(h.trips[3].cost.petrol, 0.7 * 25.0, 1e-9);   // d: first seen on 5.01
    EXPECT_NEAR(h.trips[4].cost.petrol, 7.1 * 28.0, 1e-9);   // e: first seen on 20.02
    EXPECT_NEAR(h.trips[5].cost.petrol, 0.9 * 30.0, 1e-9);   // f: first seen on 2.03
    EXPECT_TRUE(h.tank.empty());

    const std::vector<ChartData> months = MonthlyCharts(h, true);
    const ChartData& dist = ById(months, "history-trip-distance");
    EXPECT_EQ(dist.categories, (std::vector<std::string>{"11.2025", "12.2025", "01.2026", "02.2026", "03.2026"}));
    // December joins two records, 20 km and 60 km.
    const double km[] = {50, 80, 8, 90, 10};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Sum(dist, i), km[i], 1e-9);
    const ChartData& cons = ById(months, "history-trip-consumption");
    // A month's consumption is total fuel over total distance, 6300 ml in 80 km or 7.875, not the
    // mean of the two records' own 7.5 and 8.0.
    EXPECT_NEAR(PointAt(cons, 0, 1)->value, (1500 + 4800) * 100.0 / 80000, 1e-9);
    EXPECT_NEAR(PointAt(cons, 1, 1)->value, 300 * 100.0 / 80000, 1e-9);
}

TEST(JournalHistory, GapMonthsUnplaceableRecordsAndBrokenReads) {
    // April has fuel but no distance, and the month 13 can be placed in no year, so that record is
    // dropped.
    const JRec jan{600, 10, 1, 60, 1000, 100, 0}, apr{600, 10, 4, 60, 0, 100, 0}, bad{600, 10, 13, 60, 1000, 100, 0};
    std::vector<ArchivedRead> reads;
    reads.push_back({2026, 4, 30, Journals({apr, bad, jan})});
    reads.push_back({2026, 5, 1, BlockRecords(3)});  // no journal block at all
    reads.push_back({0, 0, 0, Journals({{600, 11, 1, 60, 5000, 100, 0}})});  // no date
    const JournalHistory h = MergeReads(reads);
    // Only January and April remain. The read without a journal block and the one without a date
    // add nothing, and neither makes the merge fail.
    ASSERT_EQ(h.trips.size(), 2u);
    const std::vector<ChartData> months = MonthlyCharts(h, false);
    const ChartData& cons = ById(months, "history-trip-consumption");
    EXPECT_EQ(cons.categories, (std::vector<std::string>{"01.2026", "02.2026", "03.2026", "04.2026"}));
    EXPECT_EQ(cons.series[0].points.size(), 1u);  // February and March are empty, April has no distance
    // Distance is a sum, so an empty month has a point of its own, where consumption has none for
    // want of a divisor.
    EXPECT_EQ(ById(months, "history-trip-distance").series[0].points.size(), 4u);
    EXPECT_TRUE(MonthlyCharts(JournalHistory{}, true).empty());
}

// ---- spreadsheet tables ----

TEST(JournalCsv, SeparatorsDecimalMarkQuotingAndBom) {
    // The cells try the border between number and text: 0171 would lose its leading zero and "1."
    // is no complete number, so both are quoted, while -3 and -0.5 stay bare. Empty cells get no
    // quotes, and a quote inside a text is doubled.
    const Grid t{{"#", "Mileage, km", "Code"}, {"Last", "143.200", "0171"}, {"2", "", "say \"hi\""}, {"-3", "-0.5", "1."}};
    EXPECT_EQ(CsvText(t, true),
              "\xEF\xBB\xBF\"#\",\"Mileage, km\",\"Code\"\r\n\"Last\",143.200,\"0171\"\r\n2,,\"say \"\"hi\"\"\"\r\n"
              "-3,-0.5,\"1.\"\r\n");
    // With a comma as the decimal mark the separator becomes a semicolon, or 143,200 would fall
    // into two cells.
    EXPECT_EQ(CsvText(t, false),
              "\xEF\xBB\xBF\"#\";\"Mileage, km\";\"Code\"\r\n\"Last\";143,200;\"0171\"\r\n2;;\"say \"\"hi\"\"\"\r\n"
              "-3;-0,5;\"1.\"\r\n");
}

TEST(JournalCsv, TablesHoldTheGridsNumbersWithoutEmptyRecords) {
    const BlockRecords r = Sample();
    const Grid trips = CsvTable(r, CsvJournal::Trips, FaultFormat{}, true);
    ASSERT_EQ(trips.size(), 6u);  // head and five filled records, newest first
    EXPECT_EQ(trips[0], (GridRow{"#", "Time of rec.", "Day", "Month", "Travel time", "Mileage, km", "Fuel expense, l",
                                 "Av. speed, km/h", "Av. expense per 100 km", "Av. expense per hour", "Cost",
                                 "Petrol, l", "Gas, l"}));
    const GridRow grid1 = JournalRow(r, TripArea(), 1, true);
    // Row 2 is slot 1, after the head and slot 0. The grid's single date cell is split into time,
    // day and month, and the fuels are added apart: 3050 ml and 410 ml.
    EXPECT_EQ(trips[2], (GridRow{"1", "18:40", "2", "6", grid1[2], grid1[3], grid1[4], grid1[5], grid1[6], grid1[7],
                                 grid1[8], "3.050", "0.410"}));
    EXPECT_EQ(trips[4][8], "");  // no distance: no consumption
    // The number stays that of the slot: empty slot 4 is left out, yet the record after it is
    // still 5 and can be found in the grid.
    EXPECT_EQ(trips[5][0], "5");

    const Grid totals = CsvTable(r, CsvJournal::Totals, FaultFormat{}, false);
    // A head and eight groups; unlike empty records, the empty group keeps its row, with blank
    // cells for the dashes.
    ASSERT_EQ(totals.size(), 9u);
    EXPECT_EQ(totals[0].size(), 7u);
    EXPECT_EQ(totals[5], (GridRow{"Без пробок", "0:00", "0.000", "0.000", "", "", ""}));
    EXPECT_EQ(totals[1][2], TotalsGrid(r, TotalsGroup::All, false)[1][1]);
}

TEST(JournalCsv, ErrorTableHasTheFreezeFrameAsColumns) {
    BlockRecords r = Zeros();
    const JournalArea a = ErrorArea();
    // The table gets a column for a pid marked present, so without this the load of 63 would not
    // appear.
    SetPidPresent(r, 4);
    Write(r, a.Field(2, er::TimeOfDay), 25 * 60 + 5);
    Write(r, a.Field(2, er::Day), 28);
    Write(r, a.Field(2, er::Month), 5);
    Write(r, a.Field(2, er::FaultCode), 0x0171);
    Write(r, a.Field(2, er::SnapshotCode), 0x0171);
    Write(r, a.Field(2, SubField{14, Enc::I16}), 63);
    // This error has a code but no snapshot, so its freeze frame cells must stay blank rather than
    // show 0.
    Write(r, a.Field(5, er::FaultCode), 0x0300);
    const Grid t = CsvTable(r, CsvJournal::Errors, FaultFormat{}, true);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], (GridRow{"#", "Time", "Day", "Month", "Trouble code", "Freeze frame code", "Calc.engine load, %"}));
    EXPECT_EQ(t[1], (GridRow{"2", "25:05", "28", "5", "P0171", "P0171", "63"}));
    EXPECT_EQ(t[2], (GridRow{"5", "0:00", "0", "0", "P0300", "", ""}));
}

TEST(JournalCsv, SaveWritesTheTextAndReportsAFolderThatIsMissing) {
    // The seed and a local address keep the folder names of different runs apart. Using dir in its
    // own initializer is allowed because only its address is taken.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mk_csv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "trips.csv").string();
    const Grid t{{"a"}, {"1.5"}};
    SaveCsv(path, t, false);
    // Binary mode, as a text stream on Windows would turn CR LF into LF and spoil the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), CsvText(t, false));
    EXPECT_THROW(SaveCsv((dir / "missing" / "x.csv").string(), t, false), MkError);
    std::ifstream again(path, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), CsvText(t, false));
    in.close();  // Windows removes no file that is open
    again.close();
    std::filesystem::remove_all(dir);
}
