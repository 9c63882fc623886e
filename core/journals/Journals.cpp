/*
 * Turns the stored integers of the block records into text cells in Russian or English: trip and
 * refuelling journals, totals groups, the error list and freeze frames. RoundDiv, Fixed and Ratio
 * keep scaling and rounding in integers until the final text. The label tables and kFrameRows are
 * indexed or walked in display order, so their order is part of the behaviour. A grid depends only
 * on the arguments passed in; GridText, ExportText and SaveExport then turn a finished grid into
 * text, bytes and a file.
 */
#include "journals/Journals.h"

#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"
#include "util/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace mk {
namespace {

// ---- numbers ----
// Every value shown is a ratio of integers, computed exactly in 64 bits (the inputs are at
// most 33 bits wide and the factors small), so no value of any record can overflow, divide by
// zero or reach a float-to-integer conversion.

enum class Tie { AwayFromZero, ToEven };

// num / den rounded to an integer; den > 0.
int64_t RoundDiv(int64_t num, int64_t den, Tie tie) {
    // Division truncates toward zero and rem takes the sign of num, so twice its magnitude against
    // den tells below, at or above one half. For num = -5, den = 2 this gives q = -2 and a tie:
    // AwayFromZero makes it -3, ToEven keeps -2.
    int64_t q = num / den, rem = num % den;
    int64_t twice = 2 * (rem < 0 ? -rem : rem);
    // The direction comes from num because q loses the sign when it is 0: -1 / 2 rounded away from
    // zero must give -1.
    int64_t step = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (tie == Tie::AwayFromZero || q % 2 != 0))) q += step;
    return q;
}

// scaled / 10^decimals as fixed-point text with "." as the separator.
std::string Fixed(int64_t scaled, int decimals) {
    bool negative = scaled < 0;
    // Negating as unsigned keeps the lowest int64_t value defined, where a signed negation would
    // overflow.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    std::string s = std::to_string(mag / unit);
    if (decimals > 0) {
        std::string frac = std::to_string(mag % unit);
        // to_string drops the leading zeros of the fraction, so they are put back: 1005 with three
        // decimals splits into 1 and 5 and must read 1.005.
        s += "." + std::string(static_cast<size_t>(decimals) - frac.size(), '0') + frac;
    }
    return negative ? "-" + s : s;
}

int64_t Pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// num / den with the given decimals; den > 0.
std::string Ratio(int64_t num, int64_t den, int decimals, Tie tie = Tie::AwayFromZero) {
    // Scaling comes before the single rounding: 2 / 3 with one decimal becomes 20 / 3, rounds to 7
    // and shows as 0.7. A zero den would divide by zero, so callers with a variable den test it
    // first.
    return Fixed(RoundDiv(num * Pow10(decimals), den, tie), decimals);
}

// ---- texts ----

struct Bi {
    std::string_view ru, en;
    std::string get(bool english) const { return std::string(english ? en : ru); }
};

// The position is the column number: entry n heads the cell row[n] that JournalRow fills, so both
// must change together.
constexpr Bi kJournalHeads[9] = {
    {"#", "#"},
    {"Дата и время записи", "Date and time of rec."},
    {"Время в пути", "Travel time"},
    {"Пробег, км", "Mileage, km"},
    {"Расход топлива, л", "Fuel expense, l"},
    {"Ср. скорость, км/час", "Av. speed, km/h"},
    {"Ср. расход на 100 км", "Av. expense per 100 km"},
    {"Ср. расход в час", "Av. expense per hour"},
    {"Стоимость", "Cost"},
};
constexpr Bi kLast{"Посл.", "Last"};
constexpr Bi kEmpty{"Пусто", "Empty"};

constexpr Bi kTotalsLabels[6] = {
    {"Время", "Time"},
    {"Пробег, км", "Mileage,m"},
    {"Расход, л", "Expense, l"},
    {"Ср.скорость, км/час", "Av.speed, km/h"},
    {"Ср.расход, л/100", "Av.exp., l/100"},
    {"Ср.расход, л/час", "Av.exp., l/h"},
};

// Indexed by the numeric value of TotalsGroup, so the order must follow the enum.
constexpr Bi kGroupLabels[kTotalsGroupCount] = {
    {"Накопительные / Общие", "Cumulative / General"},
    {"Поездка", "Trip"},
    {"Сброс 1", "Reset 1"},
    {"Пробки", "Jams"},
    {"Без пробок", "Traffic"},
    {"Сброс 2 ( Между заправками )", "Reset 2 (between gas stations)"},
    {"Только бензин", "Petrol only"},
    {"Только газ", "Gas only"},
};

constexpr Bi kErrorHeads[3] = {{"#", "#"}, {"Время", "Time"}, {"Код ошибки", "Trouble code"}};
constexpr Bi kUnknown{"Неизвестно", "Unknown"};

// How a freeze-frame value is shown.
enum class Shown { Code, FuelStatus, Integer, Tenths, Hundredths, AirStatus };

// Freeze-frame rows in display order: the PID that makes the row appear (0: always), the
// field inside the error record, and the label.
struct FrameRow {
    int pid;
    // The offset counts from the start of the whole error record, not from the snapshot code, so
    // JournalArea::Field takes it unchanged.
    SubField field;
    Shown shown;
    Bi label;
};

// The fuel-system statuses are the two bytes of the uint16 at offset 12, high byte first.
constexpr FrameRow kFrameRows[] = {
    {0, {8, Enc::U32}, Shown::Code, {"Код ошибки", "Trouble code"}},
    {3, {13, Enc::U8}, Shown::FuelStatus, {"Сост. топливной системы 1", "Fuel system 1 status"}},
    {3, {12, Enc::U8}, Shown::FuelStatus, {"Сост. топливной системы 2", "Fuel system 2 status"}},
    {4, {14, Enc::I16}, Shown::Integer, {"Нагрузка на двигатель, %", "Calc.engine load, %"}},
    {5, {16, Enc::I16}, Shown::Integer, {"ТОЖ, С", "Eng.coolant temper., C"}},
    {6, {18, Enc::I16}, Shown::Integer, {"Краткосрочная корр.подачи топл.Б1, %", "Short term fuel trim-Bank 1, %"}},
    {8, {20, Enc::I16}, Shown::Integer, {"Краткосрочная корр.подачи топл.Б2, %", "Short term fuel trim-Bank 2, %"}},
    {7, {22, Enc::I16}, Shown::Integer, {"Долгосрочная корр.продачи топл.Б1, %", "Long term fuel trim-Bank 1, %"}},
    {9, {24, Enc::I16}, Shown::Integer, {"Долгосрочная корр.продачи топл.Б2, %", "Long term fuel trim-Bank 2, %"}},
    {10, {26, Enc::I16}, Shown::Tenths, {"Давление топлива, кПа", "Fuel pressure, kPa"}},
    {11, {28, Enc::I16}, Shown::Integer, {"Давление во впускном коллекторе, кПа", "Intake manifold pressure, kPa"}},
    {12, {32, Enc::I16}, Shown::Integer, {"Обороты/мин", "Engine RPM"}},
    {13, {30, Enc::I16}, Shown::Integer, {"Скорость, км/час", "Vehicle speed, km/h"}},
    {14, {34, Enc::I16}, Shown::Tenths, {"Угол опережения зажигания, ВМТ", "Timing advance"}},
    {15, {36, Enc::I16}, Shown::Integer, {"Температура впускного воздуха, С", "Intake air temperature, C"}},
    {16, {38, Enc::I16}, Shown::Tenths, {"Массовый расход воздуха, кг/час", "MAF air flow rate, kg/h"}},
    {17, {40, Enc::I16}, Shown::Integer, {"Дроссель, %", "Throttle position, %"}},
    {18, {42, Enc::I16}, Shown::AirStatus, {"Состояние вторичного воздуха", "Состояние вторичного воздуха"}},
    {20, {44, Enc::I16}, Shown::Hundredths, {"Датчик кислорода 1, В", "Oxygen sensor voltage 1, V"}},
    {21, {46, Enc::I16}, Shown::Hundredths, {"Датчик кислорода 2, В", "Oxygen sensor voltage 2, V"}},
    {31, {48, Enc::I16}, Shown::Integer, {"Время с момента запуска двигателя, с", "Run time since engine start, s"}},
    {33, {50, Enc::I16}, Shown::Integer, {"Пробег с вкл. лампой неиспр., км", "Distance traveled with MIL on, km"}},
    {34, {52, Enc::I16}, Shown::Integer, {"Давление в топл.рампе отн.вакуума, кПа", "Fuel Rail Press.(rel.to manifold vacuum), kPa"}},
    {35, {54, Enc::I16}, Shown::Tenths, {"Давление в топл.рампе (выс.диап.), кПа", "Fuel Pressure (diesel), kPa"}},
    {44, {56, Enc::I16}, Shown::Integer, {"Желаемый расход системы EGR, %", "Commanded EGR, %"}},
    {45, {58, Enc::I16}, Shown::Integer, {"Ошибка регул.расхода сис.EGR, %", "EGR Error, %"}},
    {46, {60, Enc::I16}, Shown::Integer, {"Жел.уровень продувки паров топлива, %", "Commanded evaporative purge, %"}},
    {48, {62, Enc::I16}, Shown::Integer, {"Число прогревов двиг.с момента сброса ошибок", "# of warm-ups since codes cleared"}},
    {49, {64, Enc::I16}, Shown::Integer, {"Пробег с момента сброса ошибок, км", "Distance traveled since codes cleared, km"}},
    {50, {66, Enc::I16}, Shown::Integer, {"Давление паров топ.в системе продувки", "Evap. System Vapor Pressure, Pa"}},
    {51, {68, Enc::I16}, Shown::Integer, {"Атмосферное давление, кПа", "Barometric pressure, kPa"}},
    {60, {70, Enc::I16}, Shown::Integer, {"Температура катализатора B1 S1, С", "Catalyst Temperature B1 S1, C"}},
    {61, {72, Enc::I16}, Shown::Integer, {"Температура катализатора B2 S1, С", "Catalyst Temperature B2 S1, C"}},
    {62, {74, Enc::I16}, Shown::Integer, {"Температура катализатора B1 S2, С", "Catalyst Temperature B1 S2, C"}},
    {63, {76, Enc::I16}, Shown::Integer, {"Температура катализатора B2 S2, С", "Catalyst Temperature B2 S2, C"}},
    {66, {78, Enc::I16}, Shown::Tenths, {"Напряжение питания БУ, В", "Control module voltage, V"}},
    {68, {80, Enc::I16}, Shown::Hundredths, {"Желаемое значение лямбда", "Command equivalence ratio"}},
    {69, {82, Enc::I16}, Shown::Integer, {"Отн.положение дросс.заслонки, %", "Relative throttle position, %"}},
    {70, {84, Enc::I16}, Shown::Integer, {"Температура внешнего воздуха, C", "Ambient air temperature, C"}},
    {76, {86, Enc::I16}, Shown::Integer, {"Жел. положение привода дросселя, %", "Commanded throttle actuator, %"}},
    {77, {88, Enc::I16}, Shown::Integer, {"Время с момента вкл.лампы неиспр., мин", "Time run with MIL on, min"}},
    {78, {90, Enc::I16}, Shown::Integer, {"Время с момента сброса ошибок, мин", "Time since trouble codes cleared, min"}},
};

// "dd.mm" with the day unpadded.
std::string DayMonth(int64_t day, int64_t month) {
    return std::to_string(day) + "." + TwoDigits(static_cast<int>(month));
}

// The head sits at index 0, so record i lands in g[i + 1]. Empty records keep a row too, so the
// grid's height does not depend on what the journal holds.
Grid JournalGrid(const BlockRecords& r, const JournalArea& area, bool english) {
    Grid g;
    GridRow head;
    for (const Bi& h : kJournalHeads) head.push_back(h.get(english));
    g.push_back(std::move(head));
    for (int i = 0; i < area.Count(); ++i) g.push_back(JournalRow(r, area, i, english));
    return g;
}

} // namespace

// The index is not checked here; JournalGrid keeps it within 0..Count() - 1. Prices are read from
// their own rows at each call, not from the record, so a changed price also changes the cost shown
// for old records.
GridRow JournalRow(const BlockRecords& r, const JournalArea& area, int i, bool english) {
    namespace jr = journal_record;
    GridRow row(9);
    row[0] = i == 0 ? kLast.get(english) : std::to_string(i);
    // Clearing a journal only zeroes the day, so the other fields of an empty record may still
    // hold old values. Returning here keeps them off the screen and leaves the remaining cells
    // blank.
    if (Read(r, area.Field(i, jr::Day)) == 0) {
        row[1] = kEmpty.get(english);
        return row;
    }
    int64_t m = Read(r, area.Field(i, jr::TimeOfDay));
    int64_t T = Read(r, area.Field(i, jr::TravelTime));
    int64_t D = Read(r, area.Field(i, jr::Distance));
    int64_t P = Read(r, area.Field(i, jr::Petrol));
    int64_t G = Read(r, area.Field(i, jr::Gas));
    int64_t F = P + G;
    // The hour wraps at 24, so 1500 minutes show hour 1 rather than 25; the wrap does not move the
    // date.
    row[1] = TwoDigits(static_cast<int>(m / 60 % 24)) + ":" + TwoDigits(static_cast<int>(m % 60)) +
             "   " + DayMonth(Read(r, area.Field(i, jr::Day)), Read(r, area.Field(i, jr::Month)));
    // Seconds are dropped, not rounded, and hours do not wrap: 90125 s is 1502 min, shown as
    // 25:02.
    int64_t M = T / 60;
    row[2] = std::to_string(M / 60) + ":" + TwoDigits(static_cast<int>(M % 60));
    row[3] = Fixed(D, 3);
    row[4] = Fixed(F, 3);
    // Metres per second times 3.6 is km/h, written as 36 / 10 to stay in integers. Ties go to the
    // even number: 12500 m in 3600 s is exactly 12.5 and shows as 12.
    row[5] = T == 0 ? "---" : Ratio(D * 36, T * 10, 0, Tie::ToEven);
    // Millilitres and metres carry the same factor of 1000, so it cancels: 800 ml over 10000 m
    // gives 8.0 litres per 100 km.
    row[6] = D == 0 ? "---" : Ratio(F * 100, D, 1);
    row[7] = T == 0 ? "---" : Ratio(F * 36, T * 10, 2);
    // (D/1000 * PricePath + P/1000 * PriceExpense + G/1000 * PriceGas + T/360 * PriceTime) / 10
    int64_t path = Read(r, Row("PricePath")), petrol = Read(r, Row("PriceExpense"));
    int64_t gas = Read(r, Row("PriceGas")), hour = Read(r, Row("PriceTime"));
    // The formula above over one common denominator: 90000 / (1000 * 10) gives the factor 9 and
    // 90000 / (360 * 10) the factor 25. With PricePath 5 and the other prices 0, 10000 m cost
    // 450000 / 90000 = 5.0.
    row[8] = Ratio(9 * (D * path + P * petrol + G * gas) + 25 * T * hour, 90000, 1);
    return row;
}

Grid TripGrid(const BlockRecords& r, bool english) { return JournalGrid(r, TripArea(), english); }
Grid TankGrid(const BlockRecords& r, bool english) { return JournalGrid(r, TankArea(), english); }

Grid TotalsGrid(const BlockRecords& r, TotalsGroup grp, bool english) {
    // A quantity the group lacks counts as 0, so the petrol-only and gas-only groups can share the
    // formulas below.
    auto sum = [&](std::string_view q) -> int64_t {
        const FieldDef* f = TotalsField(grp, q);
        return f ? Read(r, *f) : 0;
    };
    Grid g;
    auto line = [&](int n, std::string value) {
        g.push_back({kTotalsLabels[n].get(english), std::move(value)});
    };
    // Each line is pushed as soon as it is ready: a failure in the starting mileage leaves just
    // the time line, one in the fuel sum leaves time and mileage.
    try {
        int64_t T = sum("SumTime"), D = sum("SumPath");
        line(0, std::to_string(T / 3600) + ":" + TwoDigits(static_cast<int>(T / 60 % 60)));
        // The sums are 32-bit quantities: a sum that leaves 32 bits is an arithmetic failure
        // that ends the group, keeping the lines made so far.
        int64_t S = grp == TotalsGroup::All ? Read(r, Row("AllPathStart")) : 0;
        // The starting mileage is scaled to metres before it joins D. The limit is tested on this
        // product alone: 2147483 passes, while 2147484 gives 2147484000, above the int32_t
        // maximum, and throws.
        int64_t startMetres = S * 1000;
        if (startMetres < std::numeric_limits<int32_t>::min() ||
            startMetres > std::numeric_limits<int32_t>::max())
            throw ArithmeticError("Integer overflow");
        line(1, Fixed(startMetres + D, 3));
        int64_t F = sum("SumPetrol") + sum("SumGas");
        if (F > std::numeric_limits<uint32_t>::max()) throw ArithmeticError("Integer overflow");
        line(2, Fixed(F, 3));
        // The averages use D without the starting mileage, so for the All group they do not follow
        // from the mileage line above.
        line(3, T == 0 ? "-----" : Ratio(D * 36, T * 10, 1));
        line(4, D == 0 ? "-----" : Ratio(F * 100, D, 1));
        line(5, T == 0 ? "-----" : Ratio(F * 36, T * 10, 1));
    } catch (const ArithmeticError&) {
    }
    return g;
}

std::string TotalsLabel(TotalsGroup g, bool english) {
    auto i = static_cast<int>(g);
    return i >= 0 && i < kTotalsGroupCount ? kGroupLabels[i].get(english) : std::string();
}

std::string TotalsLineLabel(int line, bool english) {
    return line >= 0 && line < kTotalsLines ? kTotalsLabels[line].get(english) : std::string();
}

std::string TotalsGridName(TotalsGroup g) { return "sg" + std::string(TotalsPrefix(g)) + "Sum"; }

Grid ErrorGrid(const BlockRecords& r, const FaultFormat& format, bool english) {
    namespace er = error_record;
    Grid g;
    g.push_back({kErrorHeads[0].get(english), kErrorHeads[1].get(english), kErrorHeads[2].get(english)});
    JournalArea a = ErrorArea();
    for (int i = 0; i < a.Count(); ++i) {
        GridRow row{std::to_string(i), "", ""};
        // Here the fault code, not the day, marks an empty record. Such a record keeps its number
        // and blank cells, so grid row i + 1 stays record i, the index FreezeFrameGrid takes.
        auto code = static_cast<uint32_t>(Read(r, a.Field(i, er::FaultCode)));
        if (code != 0) {
            int64_t m = Read(r, a.Field(i, er::TimeOfDay));
            // Unlike in JournalRow, the hour is not wrapped at 24.
            row[1] = std::to_string(m / 60) + ":" + TwoDigits(static_cast<int>(m % 60)) + " " +
                     DayMonth(Read(r, a.Field(i, er::Day)), Read(r, a.Field(i, er::Month)));
            row[2] = FaultCodeText(code, format);
        }
        g.push_back(std::move(row));
    }
    return g;
}

// Whole values are matched, not single bits, so 0 or a combination such as 3 gives the unknown
// text.
std::string FuelSystemStatusText(int value, bool english) {
    switch (value) {
    case 1: return english ? "Open loop(ins.eng.T)" : "Разомкнута(Ош.Тдв)";
    case 2: return english ? "Closed loop(O2 sens)" : "Замкнута (ДатчО2)";
    case 4: return english ? "Open loop(Eng.load)" : "Разомк.(Нагр.дв.)";
    case 8: return english ? "Open loop(SysFault)" : "Разомк.(ОшСист)";
    case 16: return english ? "Closed loop(O2s Flt)" : "Замкн.(ОшДатчО2)";
    default: return kUnknown.get(english);
    }
}

std::string SecondaryAirStatusText(int value, bool english) {
    switch (value) {
    case 1: return english ? "Upstream of catal." : "В катализатор";
    case 2: return english ? "Downstream of catal" : "Из катализатора";
    case 4: return english ? "Off" : "Выключено";
    default: return kUnknown.get(english);
    }
}

std::vector<SubField> FreezeFrameFields(int pid) {
    std::vector<SubField> fields;
    if (pid < 1) return fields;  // the snapshot code's row belongs to no pid
    for (const FrameRow& fr : kFrameRows)
        if (fr.pid == pid) fields.push_back(fr.field);
    return fields;
}

// PidSet is shared by the error records, so the index decides the values shown and whether there
// is a snapshot, but not which parameters appear.
Grid FreezeFrameGrid(const BlockRecords& r, int index, bool english) {
    Grid g;
    JournalArea a = ErrorArea();
    if (index < 0 || index >= a.Count()) return g;
    for (const FrameRow& fr : kFrameRows) {
        int64_t v = Read(r, a.Field(index, fr.field));
        if (fr.pid == 0) {
            // This relies on the pid 0 row being first in kFrameRows: the grid is still empty when
            // it returns.
            if (v == 0) return g;  // no snapshot
        } else if (!PidPresent(r, fr.pid)) {
            continue;
        }
        std::string text;
        switch (fr.shown) {
        // The snapshot code uses a default FaultFormat, not the format ErrorGrid is given, so the
        // same code can read differently in the two grids.
        case Shown::Code: text = FaultCodeText(static_cast<uint32_t>(v), FaultFormat{}); break;
        case Shown::FuelStatus: text = FuelSystemStatusText(static_cast<int>(v), english); break;
        case Shown::AirStatus: text = SecondaryAirStatusText(static_cast<int>(v), english); break;
        case Shown::Integer: text = std::to_string(v); break;
        case Shown::Tenths: text = Fixed(v, 1); break;
        case Shown::Hundredths: text = Fixed(v, 2); break;
        }
        g.push_back({fr.label.get(english), std::move(text)});
    }
    return g;
}

std::string GridText(const Grid& g) {
    std::string out;
    for (const GridRow& row : g) {
        for (const std::string& cell : row) out += cell + "\t";
        out += "\r\n";
    }
    return out;
}

std::string ExportText(const Grid& g) { return Utf8ToCp1251(GridText(g)); }

void SaveExport(const std::string& path, const Grid& g) {
    std::string reason;
    // WriteFileAtomically reports failure by its return value; the exception carries the path and
    // reason to the caller.
    if (!WriteFileAtomically(path, ExportText(g), reason)) throw MkError("Cannot write " + path + ": " + reason);
}

} // namespace mk
