/*
 * Turns the journals of one read into ready-to-draw charts, and joins many reads into one history
 * charted by month. For one read, JournalCharts passes the trip and tank areas through
 * FilledRecords, CostOf and RecordCharts, then adds the totals and the fault timeline. For many
 * reads, MergeReads sorts them by date, gives the records years, drops repeats and sorts the rest,
 * and MonthlyCharts sums that result by calendar month. Points refer to categories by index, so
 * the loops that fill categories, details and values must stay in step. Raw figures are metres,
 * seconds and millilitres until a chart's own function converts them.
 */
#include "journals/JournalCharts.h"

#include "journals/Journals.h"
#include "util/Error.h"
#include "util/Lang.h"
#include "util/Text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace mk {
namespace {

namespace jr = journal_record;
namespace er = error_record;

std::string L(const BiText& t, bool english) { return std::string(t.get(english)); }

// Fixed number of decimals, so 12.5 with three decimals gives "12.500"; a text longer than 63
// characters would be cut by the buffer size.
std::string Num(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Labels that repeat get their position after them, so that every label names one place.
void MakeUnique(std::vector<std::string>& labels) {
    // The counting pass runs first so that the first of several equal labels is numbered too:
    // "5.03", "5.03", "6.03" become "5.03 (1)", "5.03 (2)", "6.03". A label is changed after its
    // own lookup, so the counts still match the original texts.
    std::map<std::string, int> seen;
    for (const std::string& l : labels) ++seen[l];
    for (size_t i = 0; i < labels.size(); ++i)
        if (seen[labels[i]] > 1) labels[i] += " (" + std::to_string(i + 1) + ")";
}

// The record's cells as "head: value" lines under its number.
std::string Detail(const GridRow& heads, const GridRow& row) {
    // The first cell stands alone as the record's number, so the row must not be empty. The loop
    // ends at the shorter of the two rows, which keeps a missing head or cell from being read.
    std::string s = row[0];
    for (size_t c = 1; c < row.size() && c < heads.size(); ++c) s += "\n" + heads[c] + ": " + row[c];
    return s;
}

constexpr BiText kPetrol{"Бензин", "Petrol"};
constexpr BiText kGas{"Газ", "Gas"};
constexpr BiText kKm{"км", "km"};
constexpr BiText kHours{"ч", "h"};
constexpr BiText kKmh{"км/ч", "km/h"};
constexpr BiText kPer100{"л/100 км", "l/100 km"};
constexpr BiText kLitres{"литры", "litres"};
constexpr BiText kMoney{"ден. ед.", "currency units"};

// One chart per quantity of a list of records, oldest first.
struct RecordChartsInput {
    std::string prefix;  // id prefix
    BiText what;         // title prefix
    std::vector<RecordFigures> records;
    // Parallel to records, as are categories and details: entry i of each belongs to records[i].
    std::vector<CostParts> costs;
    std::vector<std::string> categories, details;
};

// Fills everything but the series, which the caller adds. The prefix "trip" with the id "cost"
// gives "trip-cost".
ChartData Chart(const RecordChartsInput& in, const char* id, BiText title, BiText unit, ChartKind kind, bool english) {
    ChartData c;
    c.id = in.prefix + "-" + id;
    c.title = L(in.what, english) + ": " + L(title, english);
    c.unit = L(unit, english);
    c.kind = kind;
    c.categories = in.categories;
    c.details = in.details;
    return c;
}

std::vector<ChartData> RecordCharts(const RecordChartsInput& in, bool english) {
    std::vector<ChartData> out;
    const auto n = static_cast<int>(in.records.size());
    // The callback writes up to four values into v and returns how many of them count, one per
    // series in the order of names. Returning 0 leaves the record without a point while its
    // category stays on the axis. A callback with more than four values needs a larger v.
    auto each = [&](ChartData c, std::vector<BiText> names, auto value) {
        for (size_t s = 0; s < names.size(); ++s) c.series.push_back({L(names[s], english), {}});
        for (int i = 0; i < n; ++i) {
            double v[4] = {};
            const int have = value(in.records[size_t(i)], in.costs[size_t(i)], v);
            for (int s = 0; s < have && s < int(c.series.size()); ++s) c.series[size_t(s)].points.push_back({i, v[s]});
        }
        out.push_back(std::move(c));
    };
    // Metres to kilometres: 12500 becomes 12.5.
    each(Chart(in, "distance", {"пробег", "distance"}, kKm, ChartKind::Bars, english), {{"Пробег", "Distance"}},
         [](const RecordFigures& f, const CostParts&, double* v) { v[0] = f.distance / 1000.0; return 1; });
    each(Chart(in, "time", {"время в пути", "travel time"}, kHours, ChartKind::Bars, english),
         {{"Время в пути", "Travel time"}},
         [](const RecordFigures& f, const CostParts&, double* v) { v[0] = f.travel / 3600.0; return 1; });
    // No time, no speed; no distance, no consumption: those records have no point.
    each(Chart(in, "speed", {"средняя скорость", "average speed"}, kKmh, ChartKind::Lines, english),
         {{"Ср. скорость", "Av. speed"}}, [](const RecordFigures& f, const CostParts&, double* v) {
             if (f.travel == 0) return 0;
             // Metres per second times 3.6 is km/h: 12000 m in 900 s gives 48. The check above
             // keeps a zero travel time out of the division.
             v[0] = f.distance * 3.6 / f.travel;
             return 1;
         });
    each(Chart(in, "consumption", {"расход на 100 км", "consumption per 100 km"}, kPer100, ChartKind::Lines, english),
         {kPetrol, kGas}, [](const RecordFigures& f, const CostParts&, double* v) {
             if (f.distance == 0) return 0;
             // Millilitres per metre equal litres per kilometre, so the factor 100 gives litres
             // per 100 km: 960 ml over 12000 m is 8. Both fuels are divided by the whole distance
             // of the record, whichever of them was burnt on it.
             v[0] = f.petrol * 100.0 / f.distance;
             v[1] = f.gas * 100.0 / f.distance;
             return 2;
         });
    each(Chart(in, "cost", {"стоимость", "cost"}, kMoney, ChartKind::StackedBars, english),
         {kPetrol, kGas, {"Пробег", "Distance"}, {"Время", "Time"}},
         [](const RecordFigures&, const CostParts& c, double* v) {
             // The order must match the series names above; the four stacked parts reach the
             // height of CostParts::Total().
             v[0] = c.petrol;
             v[1] = c.gas;
             v[2] = c.distance;
             v[3] = c.time;
             return 4;
         });
    return out;
}

std::vector<ChartData> JournalChartsOf(const BlockRecords& r, const JournalArea& area, const char* prefix,
                                       BiText what, bool english) {
    // Costs, categories and details start empty and are filled by the loop below, one entry per
    // record, before RecordCharts indexes them.
    RecordChartsInput in{prefix, what, FilledRecords(r, area), {}, {}, {}};
    const Prices p = JournalPrices(r);
    // An area whose row differs from the trip area's is taken as the refuelling journal, so a
    // third kind of journal would need its own case here.
    const Grid grid = area.row == TripArea().row ? TripGrid(r, english) : TankGrid(r, english);
    // The dates are counted before any label is made; otherwise the first record of a busy day
    // would not yet know that it needs its time.
    std::map<std::string, int> perDate;
    auto date = [](const RecordFigures& f) { return std::to_string(f.day) + "." + TwoDigits(static_cast<int>(f.month)); };
    for (const RecordFigures& f : in.records) ++perDate[date(f)];
    for (const RecordFigures& f : in.records) {
        in.costs.push_back(CostOf(f, p));
        // Labels along the axis must differ: a day with several records gets their times.
        std::string label = date(f);
        // Row 0 of the grid holds the heads, so record f.index is in row f.index + 1. The position
        // in in.records would not do, because empty records were left out of it.
        if (perDate[label] > 1) label += " " + grid[size_t(f.index) + 1][1].substr(0, 5);
        in.categories.push_back(label);
        in.details.push_back(Detail(grid[0], grid[size_t(f.index) + 1]));
    }
    // Two records of the same day and minute still share a label after the time is added, so their
    // positions are appended.
    MakeUnique(in.categories);
    return RecordCharts(in, english);
}

// Reads the sums of each group once, then derives five charts from them. The categories are the
// groups, so both averages are drawn as loose points and not joined by lines.
std::vector<ChartData> TotalsCharts(const BlockRecords& r, bool english) {
    struct Sums {
        double time, path, start, petrol, gas;
    };
    std::vector<Sums> sums;
    ChartData base;
    base.id = "totals";
    for (int g = 0; g < kTotalsGroupCount; ++g) {
        auto grp = static_cast<TotalsGroup>(g);
        // A group that has no field for the quantity counts as 0 instead of failing.
        auto sum = [&](const char* q) -> double {
            const FieldDef* f = TotalsField(grp, q);
            return f ? double(Read(r, *f)) : 0.0;
        };
        // The overall group's mileage includes the initial mileage, as its grid shows it.
        const double start = grp == TotalsGroup::All ? double(Read(r, Row("AllPathStart"))) * 1000 : 0.0;
        // The start value was multiplied by 1000 to bring it to metres like the path. Sums,
        // categories and details grow together here, so index g means the same group in all three.
        sums.push_back({sum("SumTime"), sum("SumPath"), start, sum("SumPetrol"), sum("SumGas")});
        base.categories.push_back(TotalsLabel(grp, english));
        std::string d = TotalsLabel(grp, english);
        for (const GridRow& line : TotalsGrid(r, grp, english)) d += "\n" + line[0] + ": " + line[1];
        base.details.push_back(d);
    }
    std::vector<ChartData> out;
    auto chart = [&](const char* id, BiText title, BiText unit, ChartKind kind, std::vector<BiText> names,
                     auto value) {
        // Each chart starts as a copy of base with its categories and details, and extends the id
        // "totals" to, say, "totals-fuel".
        ChartData c = base;
        c.id += std::string("-") + id;
        c.title = L({"Накопители", "Totals"}, english) + ": " + L(title, english);
        c.unit = L(unit, english);
        c.kind = kind;
        for (const BiText& nm : names) c.series.push_back({L(nm, english), {}});
        for (int g = 0; g < kTotalsGroupCount; ++g) {
            // There is room for two values, and the loop below does not check the number of
            // series, so a callback must not return more than it has names.
            double v[2] = {};
            const int have = value(sums[size_t(g)], v);
            for (int s = 0; s < have; ++s) c.series[size_t(s)].points.push_back({g, v[s]});
        }
        out.push_back(std::move(c));
    };
    chart("distance", {"пробег", "distance"}, kKm, ChartKind::Bars, {{"Пробег", "Distance"}},
          [](const Sums& s, double* v) { v[0] = (s.start + s.path) / 1000; return 1; });
    chart("time", {"время", "time"}, kHours, ChartKind::Bars, {{"Время", "Time"}},
          [](const Sums& s, double* v) { v[0] = s.time / 3600; return 1; });
    chart("fuel", {"расход топлива", "fuel used"}, kLitres, ChartKind::StackedBars, {kPetrol, kGas},
          [](const Sums& s, double* v) {
              v[0] = s.petrol / 1000;
              v[1] = s.gas / 1000;
              return 2;
          });
    // Averages as the grid makes them: over the group's own distance, without the initial mileage.
    chart("consumption", {"средний расход на 100 км", "average consumption per 100 km"}, kPer100, ChartKind::Points,
          {{"Ср. расход", "Av. expense"}}, [](const Sums& s, double* v) {
              if (s.path == 0) return 0;
              // One figure for both fuels together: 7000 ml of petrol and 1000 ml of gas over
              // 100000 m give 8 l/100 km.
              v[0] = (s.petrol + s.gas) * 100 / s.path;
              return 1;
          });
    chart("speed", {"средняя скорость", "average speed"}, kKmh, ChartKind::Points, {{"Ср. скорость", "Av. speed"}},
          [](const Sums& s, double* v) {
              if (s.time == 0) return 0;
              // Uses the path without the initial mileage, for which the sums hold no travel time.
              v[0] = s.path * 3.6 / s.time;
              return 1;
          });
    return out;
}

// A point's value is the position of its fault label in levels, and levels grow in the order in
// which labels first appear. The labels A, B, A thus give the values 0, 1, 0.
ChartData ErrorTimeline(const BlockRecords& r, const FaultFormat& format, bool english) {
    ChartData c;
    c.id = "errors";
    c.title = L({"Журнал ошибок: коды неисправностей по времени", "Faults log: fault codes over time"}, english);
    c.unit = L({"Код ошибки", "Trouble code"}, english);
    c.kind = ChartKind::Timeline;
    c.series.push_back({L({"Ошибки", "Faults"}, english), {}});
    const Grid list = ErrorGrid(r, format, english);
    const JournalArea a = ErrorArea();
    // Record 0 is the newest, as in the other journals.
    for (int i = a.Count() - 1; i >= 0; --i) {
        // A fault code of 0 marks an empty slot. It gets no category either, so category numbers
        // differ from record numbers.
        if (Read(r, a.Field(i, er::FaultCode)) == 0) continue;
        const GridRow& row = list[size_t(i) + 1];
        const auto level = std::find(c.levels.begin(), c.levels.end(), row[2]);
        // Taken before the push below, which may invalidate the iterator. For a new label the
        // iterator is at the end, so y equals the old size, which is just the index the label is
        // about to get.
        const int y = static_cast<int>(level - c.levels.begin());
        if (level == c.levels.end()) c.levels.push_back(row[2]);
        // The number of categories before this record's label is added is the index that label
        // will have; pushing the label first would shift the point by one.
        c.series[0].points.push_back({static_cast<int>(c.categories.size()), double(y)});
        c.categories.push_back(row[1]);
        std::string d = "#" + row[0] + "\n" + list[0][1] + ": " + row[1] + "\n" + list[0][2] + ": " + row[2];
        for (const GridRow& fr : FreezeFrameGrid(r, i, english)) d += "\n" + fr[0] + ": " + fr[1];
        c.details.push_back(d);
    }
    MakeUnique(c.categories);
    return c;
}

// Year of each record of one read, newest first; -1 where the record cannot be placed.
struct Placed {
    RecordFigures figures;
    int year;
};

// Checks ranges and not month lengths, so 31.02 passes. The month range matters most:
// MonthlyChartsOf computes an index from it.
bool Dateable(const RecordFigures& f) { return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31; }

// Calendar position within a year, for ordering.
int64_t DayKey(int64_t month, int64_t day, int64_t minutes) { return (month * 32 + day) * 1440 + minutes % 1440; }

// Walks from the newest record back in time and lowers the year whenever the calendar position
// jumps forward. For a read of 10.01.2024 with records of 05.01, 28.12 and 03.11, the first stays
// in 2024, 28.12 is later in the calendar than 05.01 and so falls in 2023, and 03.11 stays in
// 2023.
std::vector<Placed> PlaceRecords(const ArchivedRead& read, const JournalArea& area) {
    std::vector<RecordFigures> oldestFirst = FilledRecords(read.records, area);
    std::vector<Placed> out;
    int year = read.year;
    // Starts from the last minute of the read's day, 23:59, so that a record made on that very day
    // is not taken for one of the year before.
    int64_t after = DayKey(read.month, read.day, 1439);
    for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) {
        // Skipped before the comparison, so an impossible date does not affect the years of the
        // older records.
        if (!Dateable(*it)) continue;
        // With 32 days to a month and 1440 minutes to a day the keys order correctly: 5 March
        // 10:30 is (3 * 32 + 5) * 1440 + 630 = 146070. Equal keys keep the year.
        const int64_t key = DayKey(it->month, it->day, it->minutes);
        if (key > after) --year;
        after = key;
        out.push_back({*it, year});
    }
    return out;
}

using RecordKey = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;

// The record number is left out on purpose: the same record has a higher number in a later read,
// once newer ones precede it. The year is derived and not stored, so it is no part of the key
// either.
RecordKey KeyOf(const RecordFigures& f) {
    return {f.minutes, f.day, f.month, f.travel, f.distance, f.petrol, f.gas};
}

void MergeInto(std::vector<HistoryRecord>& out, std::set<RecordKey>& seen, const ArchivedRead& read,
               const JournalArea& area) {
    // Prices belong to the read, so a record keeps the cost it had in the read that first brought
    // it in, even if later reads hold other prices.
    const Prices p = JournalPrices(read.records);
    for (const Placed& pl : PlaceRecords(read, area))
        if (seen.insert(KeyOf(pl.figures)).second) out.push_back({pl.year, pl.figures, CostOf(pl.figures, p)});
}

void SortByTime(std::vector<HistoryRecord>& v) {
    std::stable_sort(v.begin(), v.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
        // Named variables because std::tie binds references and cannot take the results of the
        // calls directly. Records with equal times keep the order in which they were merged.
        const auto ka = DayKey(a.figures.month, a.figures.day, a.figures.minutes);
        const auto kb = DayKey(b.figures.month, b.figures.day, b.figures.minutes);
        return std::tie(a.year, ka) < std::tie(b.year, kb);
    });
}

std::vector<ChartData> MonthlyChartsOf(const std::vector<HistoryRecord>& recs, const char* prefix, BiText what,
                                       bool english) {
    std::vector<ChartData> out;
    // Without this return, recs.front() below would be called on an empty vector. A journal
    // without records thus gives no charts at all.
    if (recs.empty()) return out;
    struct Month {
        int count = 0;
        double distance = 0, petrol = 0, gas = 0, cost = 0;
    };
    // Months as one running number, counted from 0 within the year: March 2024 is 2024 * 12 + 2 =
    // 24290. The label is made by the reverse step: 24290 % 12 + 1 = 3 and 24290 / 12 = 2024.
    auto monthOf = [](const HistoryRecord& h) { return int64_t(h.year) * 12 + (h.figures.month - 1); };
    int64_t first = monthOf(recs.front()), last = first;
    for (const HistoryRecord& h : recs) {
        first = std::min(first, monthOf(h));
        last = std::max(last, monthOf(h));
    }
    // One entry per month from first to last, including months without records, so the axis has no
    // gaps in time. Such months show zero bars and no consumption point.
    std::vector<Month> months(size_t(last - first + 1));
    for (const HistoryRecord& h : recs) {
        Month& m = months[size_t(monthOf(h) - first)];
        ++m.count;
        m.distance += double(h.figures.distance);
        m.petrol += double(h.figures.petrol);
        m.gas += double(h.figures.gas);
        m.cost += h.cost.Total();
    }
    ChartData base;
    for (int64_t k = first; k <= last; ++k) {
        const Month& m = months[size_t(k - first)];
        const std::string label = TwoDigits(int(k % 12) + 1) + "." + std::to_string(k / 12);
        base.categories.push_back(label);
        base.details.push_back(label + "\n" + L({"Записей", "Records"}, english) + ": " + std::to_string(m.count) +
                               "\n" + L({"Пробег, км", "Mileage, km"}, english) + ": " + Num(m.distance / 1000, 3) +
                               "\n" + L({"Бензин, л", "Petrol, l"}, english) + ": " + Num(m.petrol / 1000, 3) +
                               "\n" + L({"Газ, л", "Gas, l"}, english) + ": " + Num(m.gas / 1000, 3) + "\n" +
                               L({"Стоимость", "Cost"}, english) + ": " + Num(m.cost, 1));
    }
    auto chart = [&](const char* id, BiText title, BiText unit, ChartKind kind, std::vector<BiText> names,
                     auto value) {
        ChartData c = base;
        c.id = std::string(prefix) + "-" + id;
        c.title = L(what, english) + ": " + L(title, english);
        c.unit = L(unit, english);
        c.kind = kind;
        for (const BiText& nm : names) c.series.push_back({L(nm, english), {}});
        for (size_t i = 0; i < months.size(); ++i) {
            // Room for two values; a callback must not return more than the chart has names.
            double v[2] = {};
            const int have = value(months[i], v);
            for (int s = 0; s < have; ++s) c.series[size_t(s)].points.push_back({int(i), v[s]});
        }
        out.push_back(std::move(c));
    };
    chart("distance", {"пробег по месяцам", "distance by month"}, kKm, ChartKind::Bars, {{"Пробег", "Distance"}},
          [](const Month& m, double* v) { v[0] = m.distance / 1000; return 1; });
    chart("fuel", {"топливо по месяцам", "fuel by month"}, kLitres, ChartKind::StackedBars, {kPetrol, kGas},
          [](const Month& m, double* v) {
              v[0] = m.petrol / 1000;
              v[1] = m.gas / 1000;
              return 2;
          });
    chart("consumption", {"расход на 100 км по месяцам", "consumption per 100 km by month"}, kPer100,
          ChartKind::Lines, {kPetrol, kGas}, [](const Month& m, double* v) {
              if (m.distance == 0) return 0;
              // Divides the month's fuel by the month's distance, so long trips weigh more than
              // short ones; it is not the mean of the records' own consumptions.
              v[0] = m.petrol * 100 / m.distance;
              v[1] = m.gas * 100 / m.distance;
              return 2;
          });
    chart("cost", {"стоимость по месяцам", "cost by month"}, kMoney, ChartKind::Bars, {{"Стоимость", "Cost"}},
          [](const Month& m, double* v) { v[0] = m.cost; return 1; });
    return out;
}

constexpr BiText kTrips{"Поездки", "Trips"};
constexpr BiText kTank{"Между заправками", "Between refuellings"};

} // namespace

Prices JournalPrices(const BlockRecords& r) {
    // The order follows the members of Prices: petrol, hour, km, gas. It differs from the order in
    // CostParts, and since all four have the same type a swap would compile unnoticed.
    return {Read(r, Row("PriceExpense")), Read(r, Row("PriceTime")), Read(r, Row("PricePath")),
            Read(r, Row("PriceGas"))};
}

// 8000 ml of petrol at a stored price of 550 cost 8 * 55.0 = 440; 1800 s at an hourly price of 200
// add 0.5 * 200 = 100.
CostParts CostOf(const RecordFigures& f, const Prices& p) {
    // Prices of fuel and distance are in tenths, the hour's in whole units.
    return {f.petrol / 1000.0 * double(p.petrol) / 10, f.gas / 1000.0 * double(p.gas) / 10,
            f.distance / 1000.0 * double(p.km) / 10, f.travel / 3600.0 * double(p.hour)};
}

std::vector<RecordFigures> FilledRecords(const BlockRecords& r, const JournalArea& area) {
    std::vector<RecordFigures> out;
    // Counts down because the highest record number is the oldest.
    for (int i = area.Count() - 1; i >= 0; --i) {
        RecordFigures f;
        // Kept because empty records are skipped, so the position in the result does not tell the
        // record number that the grids are indexed by.
        f.index = i;
        f.day = Read(r, area.Field(i, jr::Day));
        // Day 0 marks an empty record. Other impossible days pass here and are sorted out by
        // Dateable when reads are merged.
        if (f.day == 0) continue;
        f.minutes = Read(r, area.Field(i, jr::TimeOfDay));
        f.month = Read(r, area.Field(i, jr::Month));
        f.travel = Read(r, area.Field(i, jr::TravelTime));
        f.distance = Read(r, area.Field(i, jr::Distance));
        f.petrol = Read(r, area.Field(i, jr::Petrol));
        f.gas = Read(r, area.Field(i, jr::Gas));
        out.push_back(f);
    }
    return out;
}

// Gives 16 charts: five per journal, five of totals and the fault timeline. A journal without
// records still gives its charts, with no points.
std::vector<ChartData> JournalCharts(const BlockRecords& r, const FaultFormat& format, bool english) {
    std::vector<ChartData> out = JournalChartsOf(r, TripArea(), "trip", kTrips, english);
    for (ChartData& c : JournalChartsOf(r, TankArea(), "tank", kTank, english)) out.push_back(std::move(c));
    for (ChartData& c : TotalsCharts(r, english)) out.push_back(std::move(c));
    out.push_back(ErrorTimeline(r, format, english));
    return out;
}

JournalHistory MergeReads(const std::vector<ArchivedRead>& reads) {
    // The earliest read first: it places a record closest to its own date.
    // A read that is not dated by a real day cannot place its records.
    std::vector<const ArchivedRead*> order;
    // Pointers avoid copying the block records; they stay valid because reads outlives this call.
    for (const ArchivedRead& r : reads)
        if (r.year >= 1 && r.year <= 9999 && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31)
            order.push_back(&r);
    // Stable, so reads of the same day keep the caller's order, and the earlier one in the list
    // decides the price of a shared record.
    std::stable_sort(order.begin(), order.end(), [](const ArchivedRead* a, const ArchivedRead* b) {
        return std::tie(a->year, a->month, a->day) < std::tie(b->year, b->month, b->day);
    });
    JournalHistory h;
    // One set per journal, so a trip and a refuelling record with equal figures do not push each
    // other out.
    std::set<RecordKey> trips, tank;
    for (const ArchivedRead* r : order) {
        // MergeInto reads a whole journal before it adds the first record, so an error cannot
        // leave that journal half merged. Trips already added stay when the refuellings of the
        // same read fail.
        try {
            MergeInto(h.trips, trips, *r, TripArea());
            MergeInto(h.tank, tank, *r, TankArea());
        } catch (const MkError&) {
            // a read whose journal block is missing or short has nothing to add
        }
    }
    // Needed because each read was appended newest record first.
    SortByTime(h.trips);
    SortByTime(h.tank);
    return h;
}

std::vector<ChartData> MonthlyCharts(const JournalHistory& h, bool english) {
    // The "history-" prefixes keep these ids apart from those of the single-read charts.
    std::vector<ChartData> out = MonthlyChartsOf(h.trips, "history-trip", kTrips, english);
    for (ChartData& c : MonthlyChartsOf(h.tank, "history-tank", kTank, english)) out.push_back(std::move(c));
    return out;
}

} // namespace mk
