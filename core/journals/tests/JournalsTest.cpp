/*
 * Checks the journals from block records to shown text: trips, refuellings, totals, errors with
 * their freeze frames, then clearing and export. A test starts from zeroed or default blocks,
 * writes raw values through the field table, and compares the grid built from them with literal
 * cells. The clearing tests work on bytes instead, matching whole blocks against a copy with
 * chosen offsets zeroed, so they pin the storage layout as well. The export tests turn grids into
 * text and files, and the last test feeds extreme and cut-off blocks.
 */
#include "journals/Journals.h"

#include "util/Error.h"
#include "util/Text.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mk;
namespace jr = mk::journal_record;
namespace er = mk::error_record;

namespace {

// Block records of a new model: zeros plus the field table's defaults.
BlockRecords Fresh() {
    // Block numbers serve directly as indices from 1 to 14, so entry 0 stays empty. Each block
    // needs its full size before the defaults are written into it.
    BlockRecords r(15);
    for (int k = 1; k <= 14; ++k) r[k].assign(static_cast<size_t>(RecordSize(k)), 0);
    ApplyDefaults(r);
    return r;
}

BlockRecords Zeros() { return fixture::ZeroRecords(); }
using fixture::JRec;
void Put(BlockRecords& r, const JournalArea& a, int i, const JRec& v) { fixture::PutRecord(r, a, i, v); }

// Time is in seconds, distance in metres, fuels in millilitres. An amount for a fuel the group
// does not have is dropped silently, so the single-fuel groups can share this helper.
void SetSums(BlockRecords& r, TotalsGroup g, int64_t t, int64_t d, int64_t p, int64_t gas) {
    Write(r, *TotalsField(g, "SumTime"), t);
    Write(r, *TotalsField(g, "SumPath"), d);
    if (auto* f = TotalsField(g, "SumPetrol")) Write(r, *f, p);
    if (auto* f = TotalsField(g, "SumGas")) Write(r, *f, gas);
}

// Takes the value column and leaves the labels. The length of the result matters too, since a
// totals grid may end early.
std::vector<std::string> Values(const Grid& g) {
    std::vector<std::string> v;
    for (const auto& row : g) v.push_back(row.at(1));
    return v;
}

using Strings = std::vector<std::string>;

} // namespace

// ---- trip and refuelling journals ----

TEST(JournalRow, SampleRecordOfTheDefaults) {
    BlockRecords r = Fresh();  // prices 25.0 per litre of petrol, 3.0 per km
    // The quotients come from the shown amounts: 1.246 l over 10.123 km is 12.3 per 100 km, and
    // 10.123 km in 34:17 is about 0.3 km/h, which rounds to 0.
    EXPECT_EQ(JournalRow(r, TripArea(), 1, true),
              (GridRow{"1", "08:17   15.11", "34:17", "10.123", "1.246", "0", "12.3", "0.04", "61.2"}));
    EXPECT_EQ(JournalRow(r, TankArea(), 0, false),
              (GridRow{"Посл.", "10:22   5.01", "34:17", "100.456", "5.734", "3", "5.7", "0.17", "443.3"}));
}

TEST(JournalRow, TimeOfDayWrapsAt24Hours) {
    BlockRecords r = Zeros();
    // 1505 minutes are 25:05 and show as 01:05. The 59 seconds of travel are cut off, not rounded
    // up to a minute.
    Put(r, TripArea(), 3, {1505, 3, 7, 59, 0, 0, 0});
    GridRow row = JournalRow(r, TripArea(), 3, true);
    EXPECT_EQ(row[1], "01:05   3.07");
    EXPECT_EQ(row[2], "0:00");
    Put(r, TripArea(), 3, {0, 31, 12, 100 * 3600 + 5 * 60 + 59, 0, 0, 0});
    EXPECT_EQ(JournalRow(r, TripArea(), 3, true)[2], "100:05");  // hours not padded
}

TEST(JournalRow, NoTimeNoDistanceLeavesTheFuelCost) {
    BlockRecords r = Zeros();
    Write(r, Row("PriceExpense"), 250);
    Write(r, Row("PriceGas"), 100);
    Write(r, Row("PricePath"), 30);
    Write(r, Row("PriceTime"), 50);
    // Distance and time are 0, so their prices add nothing and the three averages have no divisor
    // and show dashes. The fuel cell is both fuels together, 2000 + 1000 ml.
    Put(r, TankArea(), 2, {0, 1, 1, 0, 0, 2000, 1000});
    GridRow row = JournalRow(r, TankArea(), 2, false);
    EXPECT_EQ(row[3], "0.000");
    EXPECT_EQ(row[4], "3.000");
    EXPECT_EQ(row[5], "---");
    EXPECT_EQ(row[6], "---");
    EXPECT_EQ(row[7], "---");
    EXPECT_EQ(row[8], "60.0");  // (2 * 250 + 1 * 100) / 10
}

TEST(JournalRow, AverageSpeedRoundsHalfToEven) {
    struct Case { int64_t dist, travel; const char* speed; };
    // Metres per second times 3.6: 125 m in 36 s is 12.5 and goes down to the even 12, 375 m is
    // 37.5 and goes up to 38. The pair is needed, as 37.5 alone would also pass with plain
    // rounding up. The last case leaves 32 bits.
    const Case cases[] = {
        {125, 36, "12"},   // 12.5
        {375, 36, "38"},   // 37.5
        {1000, 3600, "1"},
        {1139, 3600, "1"},  // 1.1394
        {4294967295, 1, "15461882262"},
    };
    BlockRecords r = Zeros();
    for (const Case& c : cases) {
        Put(r, TripArea(), 0, {0, 1, 1, c.travel, c.dist, 0, 0});
        EXPECT_EQ(JournalRow(r, TripArea(), 0, true)[5], c.speed) << c.dist << "/" << c.travel;
    }
}

TEST(JournalRow, CostOfAllFourTerms) {
    BlockRecords r = Zeros();
    Write(r, Row("PricePath"), 30);     // 3.0 a km
    Write(r, Row("PriceExpense"), 250); // 25.0 a litre
    Write(r, Row("PriceGas"), 120);     // 12.0 a litre
    Write(r, Row("PriceTime"), 36);     // 36 an hour
    // One hour, 10 km, 1 l of petrol and 0.5 l of gas. The hour's price is in whole units and the
    // others in tenths, hence its factor of 10 in the sum below.
    Put(r, TripArea(), 5, {0, 1, 1, 3600, 10000, 1000, 500});
    // 10 * 30 + 1 * 250 + 0.5 * 120 + 10 * 36 = 970, / 10
    EXPECT_EQ(JournalRow(r, TripArea(), 5, true)[8], "97.0");
    // The distance term turns from 300 to -300 tenths, so 970 falls to 370. Read as unsigned, the
    // price would give a huge cost.
    Write(r, Row("PricePath"), -30);  // prices are signed
    EXPECT_EQ(JournalRow(r, TripArea(), 5, true)[8], "37.0");
}

TEST(JournalGrid, ShapeHeadsAndEmptyRecords) {
    BlockRecords r = Zeros();
    Put(r, TripArea(), 0, {60, 2, 3, 60, 1000, 100, 0});
    for (bool english : {true, false}) {
        Grid g = TripGrid(r, english);
        // A head and 21 records; row i shows slot i - 1, so the last row is number 20.
        ASSERT_EQ(g.size(), 22u);
        for (const auto& row : g) EXPECT_EQ(row.size(), 9u);
        EXPECT_EQ(g[1][0], english ? "Last" : "Посл.");
        EXPECT_EQ(g[1][1], "01:00   2.03");
        EXPECT_EQ(g[21][0], "20");
        // An empty record keeps its row and its full width, with the word in the date column and
        // blanks after it.
        for (int i = 2; i <= 21; ++i) {
            EXPECT_EQ(g[i][1], english ? "Empty" : "Пусто");
            for (int c = 2; c < 9; ++c) EXPECT_EQ(g[i][c], "");
        }
    }
    EXPECT_EQ(TripGrid(r, true)[0],
              (GridRow{"#", "Date and time of rec.", "Travel time", "Mileage, km", "Fuel expense, l",
                       "Av. speed, km/h", "Av. expense per 100 km", "Av. expense per hour", "Cost"}));
    EXPECT_EQ(TankGrid(r, false)[0],
              (GridRow{"#", "Дата и время записи", "Время в пути", "Пробег, км", "Расход топлива, л",
                       "Ср. скорость, км/час", "Ср. расход на 100 км", "Ср. расход в час", "Стоимость"}));
    EXPECT_EQ(TankGrid(r, true)[1][1], "Empty");  // the tank journal is its own area
}

// ---- totals ----

TEST(Totals, ZeroGroupsAndTheInitialMileage) {
    BlockRecords r = Zeros();
    // The initial mileage is in whole kilometres while the sums are in metres, so it shows as
    // 1234.000, and only in the overall group.
    Write(r, Row("AllPathStart"), 1234);
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::Trip, true)),
              (Strings{"0:00", "0.000", "0.000", "-----", "-----", "-----"}));
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::All, true)),
              (Strings{"0:00", "1234.000", "0.000", "-----", "-----", "-----"}));
    Grid ru = TotalsGrid(r, TotalsGroup::All, false);
    EXPECT_EQ(ru[0][0], "Время");
    EXPECT_EQ(ru[1][0], "Пробег, км");
    EXPECT_EQ(ru[5][0], "Ср.расход, л/час");
    Grid en = TotalsGrid(r, TotalsGroup::All, true);
    EXPECT_EQ(en[1][0], "Mileage,m");
    EXPECT_EQ(en[4][0], "Av.exp., l/100");
}

TEST(Totals, ValuesOfEachQuantity) {
    BlockRecords r = Zeros();
    SetSums(r, TotalsGroup::NoStop, 100 * 3600 + 7 * 60 + 59, 12345, 1000, 500);
    // 12345 m in 360479 s: 0.123 km/h; 1500 ml per 12.345 km: 12.15 l/100; 0.015 l/h
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::NoStop, true)),
              (Strings{"100:07", "12.345", "1.500", "0.1", "12.2", "0.0"}));
    // Petrol only has no gas; gas only shows its gas
    SetSums(r, TotalsGroup::OilOnly, 3600, 100000, 8000, 0);
    // 6 l over 50 km in half an hour: 12 per 100 km and also 12 an hour.
    SetSums(r, TotalsGroup::GasOnly, 1800, 50000, 0, 6000);
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::OilOnly, true)),
              (Strings{"1:00", "100.000", "8.000", "100.0", "8.0", "8.0"}));
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::GasOnly, true)),
              (Strings{"0:30", "50.000", "6.000", "100.0", "12.0", "12.0"}));
    // the initial mileage is signed and only counts for the overall group
    Write(r, Row("AllPathStart"), -1);
    // -1 km and 500 m make -500 m. The mileage must stay signed until after the addition.
    SetSums(r, TotalsGroup::All, 0, 500, 0, 0);
    EXPECT_EQ(TotalsGrid(r, TotalsGroup::All, true)[1][1], "-0.500");
    EXPECT_EQ(TotalsGrid(r, TotalsGroup::Tank, true)[1][1], "0.000");
}

TEST(Totals, ArithmeticFailureKeepsTheLinesMadeSoFar) {
    BlockRecords r = Zeros();
    // 0xFFFFFFFF + 1 no longer fits an unsigned 32-bit number. The grid ends before the fuel line,
    // and time and distance, made earlier, are kept; no exception reaches the caller.
    SetSums(r, TotalsGroup::Reset, 3600, 1000, 0xFFFFFFFF, 1);  // fuel sum leaves 32 bits
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::Reset, true)), (Strings{"1:00", "1.000"}));
    SetSums(r, TotalsGroup::Reset, 3600, 1000, 0xFFFFFFFE, 1);  // just fits
    EXPECT_EQ(TotalsGrid(r, TotalsGroup::Reset, true).size(), 6u);
    // Here the limit is the signed one, 2147483647: 2147484 * 1000 passes it and 2147483 * 1000
    // just fits. Distance is the second line, so only the time is left.
    Write(r, Row("AllPathStart"), 2147484);  // km * 1000 leaves 32 bits
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::All, true)), (Strings{"0:00"}));
    Write(r, Row("AllPathStart"), 2147483);
    EXPECT_EQ(TotalsGrid(r, TotalsGroup::All, true)[1][1], "2147483.000");
}

TEST(Totals, LabelsAndGridNames) {
    EXPECT_EQ(TotalsLabel(TotalsGroup::All, false), "Накопительные / Общие");
    EXPECT_EQ(TotalsLabel(TotalsGroup::Tank, true), "Reset 2 (between gas stations)");
    EXPECT_EQ(TotalsLabel(TotalsGroup::Tank, false), "Сброс 2 ( Между заправками )");
    EXPECT_EQ(TotalsGridName(TotalsGroup::NoStop), "sgNoStopSum");
    EXPECT_EQ(TotalsGridName(TotalsGroup::GasOnly), "sgGasOnlySum");
}

// ---- error journal ----

TEST(ErrorList, RowsTimesAndCodes) {
    BlockRecords r = Zeros();
    JournalArea a = ErrorArea();
    // The same 1505 minutes that a trip shows as 01:05 stay 25:05 in this journal.
    Write(r, a.Field(2, er::TimeOfDay), 1505);
    Write(r, a.Field(2, er::Day), 3);
    Write(r, a.Field(2, er::Month), 7);
    Write(r, a.Field(2, er::FaultCode), 0x0171);
    Write(r, a.Field(4, er::Day), 9);  // no fault code: empty whatever else it holds
    // Format 2 writes the code as a decimal number, 0x0171 = 369, and format 0 as the usual P0171.
    Grid g = ErrorGrid(r, FaultFormat{2}, false);
    ASSERT_EQ(g.size(), 8u);
    EXPECT_EQ(g[0], (GridRow{"#", "Время", "Код ошибки"}));
    EXPECT_EQ(g[3], (GridRow{"2", "25:05 3.07", "369"}));  // hours neither padded nor wrapped
    EXPECT_EQ(g[5], (GridRow{"4", "", ""}));
    EXPECT_EQ(g[7][0], "6");
    EXPECT_EQ(ErrorGrid(r, FaultFormat{0}, true)[0], (GridRow{"#", "Time", "Trouble code"}));
    EXPECT_EQ(ErrorGrid(r, FaultFormat{0}, true)[3][2], "P0171");
}

TEST(FreezeFrame, NoSnapshotNoRows) {
    BlockRecords r = Zeros();
    const FieldDef& set = Row("PidSet");
    // Marks each pid as present, so that the missing snapshot code is the one reason left for an
    // empty grid. The fault code of the next lines is a separate field and does not stand in for
    // it.
    for (int i = 0; i < set.count; ++i) Write(r, set, 0xFF, i);
    JournalArea a = ErrorArea();
    Write(r, a.Field(1, er::FaultCode), 0x0171);
    Write(r, a.Field(1, {14, Enc::I16}), 55);
    EXPECT_TRUE(FreezeFrameGrid(r, 1, true).empty());
}

TEST(FreezeFrame, EmptyPidSetShowsOnlyTheCode) {
    BlockRecords r = Zeros();
    JournalArea a = ErrorArea();
    // The top two bits of a trouble code choose its letter, 11 being U, and the other fourteen
    // give the digits: 0xC123 is U0123.
    Write(r, a.Field(6, er::SnapshotCode), 0xC123);
    // A stored value whose pid is not marked must not appear.
    Write(r, a.Field(6, {14, Enc::I16}), 55);
    EXPECT_EQ(FreezeFrameGrid(r, 6, true), (Grid{{"Trouble code", "U0123"}}));
    EXPECT_EQ(FreezeFrameGrid(r, 6, false), (Grid{{"Код ошибки", "U0123"}}));
}

TEST(FreezeFrame, RowsOfThePresentPidsInTableOrder) {
    BlockRecords r = Zeros();
    JournalArea a = ErrorArea();
    const int i = 3;
    Write(r, a.Field(i, er::SnapshotCode), 0x0171);
    for (int pid : {3, 10, 12, 13, 18, 20, 78}) SetPidPresent(r, pid);
    // One pid can fill two rows: pid 3 packs both fuel system states into a single 16-bit word.
    Write(r, a.Field(i, {12, Enc::U16}), 0x0402);  // system 1 (high byte) 4, system 2 (low) 2
    // Pressure is stored in tenths, so -5 shows as -0.5; the oxygen sensor's 45 below is in
    // hundredths and shows as 0.45.
    Write(r, a.Field(i, {26, Enc::I16}), -5);
    // Vehicle speed lies before engine speed in the record, yet its row comes after it: rows
    // follow the table, not the storage offsets.
    Write(r, a.Field(i, {30, Enc::I16}), 88);
    Write(r, a.Field(i, {32, Enc::I16}), 2500);
    Write(r, a.Field(i, {42, Enc::I16}), 2);
    Write(r, a.Field(i, {44, Enc::I16}), 45);
    Write(r, a.Field(i, {90, Enc::I16}), -32768);
    EXPECT_EQ(FreezeFrameGrid(r, i, true), (Grid{
        {"Trouble code", "P0171"},
        {"Fuel system 1 status", "Open loop(Eng.load)"},
        {"Fuel system 2 status", "Closed loop(O2 sens)"},
        {"Fuel pressure, kPa", "-0.5"},
        {"Engine RPM", "2500"},
        {"Vehicle speed, km/h", "88"},
        {"Состояние вторичного воздуха", "Downstream of catal"},
        {"Oxygen sensor voltage 1, V", "0.45"},
        {"Time since trouble codes cleared, min", "-32768"},
    }));
    Grid ru = FreezeFrameGrid(r, i, false);
    EXPECT_EQ(ru[1], (GridRow{"Сост. топливной системы 1", "Разомк.(Нагр.дв.)"}));
    EXPECT_EQ(ru[6], (GridRow{"Состояние вторичного воздуха", "Из катализатора"}));
}

TEST(FreezeFrame, EveryPidGivesEveryRow) {
    BlockRecords r = Zeros();
    const FieldDef& set = Row("PidSet");
    for (int b = 0; b < set.count; ++b) Write(r, set, 0xFF, b);
    Write(r, ErrorArea().Field(0, er::SnapshotCode), 1);
    Grid g = FreezeFrameGrid(r, 0, true);
    // The code and 41 value rows. Setting all 96 bits also marks pids that have no row, and those
    // must add nothing.
    ASSERT_EQ(g.size(), 42u);
    EXPECT_EQ(g[41][0], "Time since trouble codes cleared, min");
    EXPECT_EQ(g[1][1], "Unknown");   // fuel status 0
    EXPECT_EQ(g[9][1], "0.0");       // fuel pressure
    EXPECT_EQ(g[18][1], "0.00");     // oxygen sensor 1
}

TEST(FreezeFrame, PidBitsMostSignificantFirst) {
    BlockRecords r = Zeros();
    const FieldDef& set = Row("PidSet");
    // Pid p sits in byte (p - 1) / 8, counted from the top bit: 0x80 in byte 0 is pid 1, 0x01 in
    // byte 1 is pid 16, and 0x01 in byte 11 is pid 96, the last.
    Write(r, set, 0x80, 0);
    Write(r, set, 0x01, 1);
    Write(r, set, 0x01, 11);
    EXPECT_TRUE(PidPresent(r, 1));
    EXPECT_FALSE(PidPresent(r, 2));
    EXPECT_FALSE(PidPresent(r, 8));
    EXPECT_TRUE(PidPresent(r, 16));
    EXPECT_TRUE(PidPresent(r, 96));
    // Pids outside 1 to 96 are simply absent, so callers need no range check of their own.
    EXPECT_FALSE(PidPresent(r, 0));
    EXPECT_FALSE(PidPresent(r, 97));
}

TEST(FreezeFrame, SetPidPresentMarksThatPidAlone) {
    // The chosen pids lie at the first and last bits of bytes, where a shift that is off by one
    // would mark a neighbour.
    for (int pid : {1, 8, 9, 16, 96}) {
        BlockRecords r = Zeros();
        SetPidPresent(r, pid);
        for (int other = 1; other <= 96; ++other) EXPECT_EQ(PidPresent(r, other), other == pid) << pid << " " << other;
        SetPidPresent(r, pid);  // twice: still set
        EXPECT_TRUE(PidPresent(r, pid));
    }
    BlockRecords r = Zeros();
    const BlockRecords before = r;
    // Out of range the call changes nothing; the whole records are compared so that a write to a
    // nearby byte would show as well.
    SetPidPresent(r, 0);
    SetPidPresent(r, 97);
    EXPECT_EQ(r, before);
}

// Values written through a pid's fields are the ones its rows show.
TEST(FreezeFrame, FieldsOfAPidAreTheFieldsItsRowsShow) {
    BlockRecords r = Zeros();
    JournalArea a = ErrorArea();
    Write(r, a.Field(2, er::SnapshotCode), 0x0171);
    // For pid 3 the two values are those of systems 1 and 2 in that order, the same 4 and 2 that
    // another test writes as the word 0x0402.
    const std::vector<std::pair<int, std::vector<int>>> values = {{3, {4, 2}}, {4, {63}}, {12, {2150}}, {13, {57}}, {78, {9}}};
    for (const auto& [pid, vs] : values) {
        // The fields come in the order of the pid's rows, so values can be written by position.
        // The size is asserted first because the loop indexes vs by the number of fields.
        const std::vector<SubField> fields = FreezeFrameFields(pid);
        ASSERT_EQ(fields.size(), vs.size()) << pid;
        for (size_t i = 0; i < fields.size(); ++i) Write(r, a.Field(2, fields[i]), vs[i]);
        SetPidPresent(r, pid);
    }
    EXPECT_EQ(FreezeFrameGrid(r, 2, true), (Grid{
        {"Trouble code", "P0171"},
        {"Fuel system 1 status", "Open loop(Eng.load)"},
        {"Fuel system 2 status", "Closed loop(O2 sens)"},
        {"Calc.engine load, %", "63"},
        {"Engine RPM", "2150"},
        {"Vehicle speed, km/h", "57"},
        {"Time since trouble codes cleared, min", "9"},
    }));
    EXPECT_TRUE(FreezeFrameFields(0).empty());  // the snapshot code has no pid
    EXPECT_TRUE(FreezeFrameFields(2).empty());
    EXPECT_TRUE(FreezeFrameFields(97).empty());
}

TEST(FreezeFrame, StatusTexts) {
    struct Case { int v; const char* fuelEn; const char* fuelRu; const char* airEn; const char* airRu; };
    // A state is one single bit, so 3, with two bits set, is as unknown as 300 or -1. Secondary
    // air knows only 1, 2 and 4, which is why 8 and 16 give a fuel text but no air text.
    const Case cases[] = {
        {1, "Open loop(ins.eng.T)", "Разомкнута(Ош.Тдв)", "Upstream of catal.", "В катализатор"},
        {2, "Closed loop(O2 sens)", "Замкнута (ДатчО2)", "Downstream of catal", "Из катализатора"},
        {4, "Open loop(Eng.load)", "Разомк.(Нагр.дв.)", "Off", "Выключено"},
        {8, "Open loop(SysFault)", "Разомк.(ОшСист)", "Unknown", "Неизвестно"},
        {16, "Closed loop(O2s Flt)", "Замкн.(ОшДатчО2)", "Unknown", "Неизвестно"},
        {3, "Unknown", "Неизвестно", "Unknown", "Неизвестно"},
        {300, "Unknown", "Неизвестно", "Unknown", "Неизвестно"},
        {-1, "Unknown", "Неизвестно", "Unknown", "Неизвестно"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FuelSystemStatusText(c.v, true), c.fuelEn);
        EXPECT_EQ(FuelSystemStatusText(c.v, false), c.fuelRu);
        EXPECT_EQ(SecondaryAirStatusText(c.v, true), c.airEn);
        EXPECT_EQ(SecondaryAirStatusText(c.v, false), c.airRu);
    }
}

// ---- clearing ----

namespace {
// Every byte of blocks 1, 7 and 13 set to 0xA5; returns the expected copy with the listed
// block offsets of `width` bytes zeroed.
BlockRecords Filled() {
    BlockRecords r = Zeros();
    // A non-zero pattern makes a byte that was cleared by mistake visible, which zeroed blocks
    // would hide. Block 1 holds the totals, 7 the trips and refuellings, 13 the errors.
    for (int k : {1, 7, 13}) std::fill(r[k].begin(), r[k].end(), 0xA5);
    return r;
}
// The offset counts from the start of the block and is not checked against its size, so offset and
// width must lie inside it.
void Zero(BlockRecords& r, int block, int offset, int width) {
    std::fill_n(r[block].begin() + offset, width, 0);
}
} // namespace

TEST(Clearing, TripAndRefuellingJournalsLoseOnlyTheirDays) {
    BlockRecords r = Filled(), want = Filled();
    ClearTripJournal(r);
    // Trips start at byte 16 of block 7, 20 bytes each, with the day at offset 2. A zero day is
    // enough to make a record empty, so the rest of its bytes stay.
    for (int i = 0; i < 21; ++i) Zero(want, 7, 16 + 20 * i + 2, 1);
    EXPECT_EQ(r, want);
    ClearTankJournal(r);
    // The refuelling journal follows directly: 16 + 21 * 20 = 436. The expected copy builds on the
    // step before, so a second change to the trips would be noticed too.
    for (int i = 0; i < 21; ++i) Zero(want, 7, 436 + 20 * i + 2, 1);
    EXPECT_EQ(r, want);
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(TankGrid(r, true)[i][1], "Empty");
}

TEST(Clearing, ErrorJournalLosesPidSetAndBothCodes) {
    BlockRecords r = Filled(), want = Filled();
    ClearErrorJournal(r);
    // The pid set is the 12 bytes from offset 4, one bit for each of 96 pids, and is shared by the
    // seven errors.
    Zero(want, 13, 4, 12);
    // Errors are 92 bytes each from offset 16; the 8 bytes at offset 4 hold the fault code and the
    // snapshot code. Both must go, as the first fills the error list and the second the freeze
    // frame. Time and date remain.
    for (int i = 0; i < 7; ++i) Zero(want, 13, 16 + 92 * i + 4, 8);
    EXPECT_EQ(r, want);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(FreezeFrameGrid(r, i, true).empty());
}

TEST(Clearing, EachTotalsGroupLosesItsOwnSums) {
    struct Case { TotalsGroup g; std::vector<int> offsets; };
    // Offsets of 4-byte sums in block 1. Groups with both fuels have a fourth sum far from the
    // other three, the single-fuel groups just three, so a group cannot be cleared as one
    // continuous range.
    const Case cases[] = {
        {TotalsGroup::All, {0, 4, 8, 136}},
        {TotalsGroup::Trip, {12, 16, 20, 140}},
        {TotalsGroup::Reset, {24, 28, 32, 144}},
        {TotalsGroup::Stop, {36, 40, 44, 148}},
        {TotalsGroup::NoStop, {48, 52, 56, 152}},
        {TotalsGroup::Tank, {60, 64, 68, 156}},
        {TotalsGroup::OilOnly, {108, 112, 116}},
        {TotalsGroup::GasOnly, {120, 124, 128}},
    };
    for (const Case& c : cases) {
        BlockRecords r = Filled(), want = Filled();
        ClearTotals(r, c.g);
        for (int off : c.offsets) Zero(want, 1, off, 4);
        EXPECT_EQ(r, want) << TotalsGridName(c.g);
    }
    BlockRecords r = Filled();
    ClearTotals(r, TotalsGroup::All);
    // Set after the clearing, so that the distance shown is the initial mileage alone.
    Write(r, Row("AllPathStart"), 77);
    EXPECT_EQ(Values(TotalsGrid(r, TotalsGroup::All, true)),
              (Strings{"0:00", "77.000", "0.000", "-----", "-----", "-----"}));
}

// ---- export ----

TEST(Export, TabTerminatedCellsCrLfAndWindows1251) {
    BlockRecords r = Zeros();
    Put(r, TripArea(), 0, {60, 2, 3, 60, 1000, 100, 0});
    std::string text = GridText(TripGrid(r, true));
    std::istringstream in(text);
    std::vector<std::string> lines;
    // getline takes off the LF only, so each line still ends in the CR that is checked below.
    for (std::string l; std::getline(in, l, '\n');) lines.push_back(l);
    ASSERT_EQ(lines.size(), 22u);
    for (const auto& l : lines) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        // Nine cells and nine tabs: the last cell has its tab as well, directly before the line
        // end.
        EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 9);
        EXPECT_EQ(l[l.size() - 2], '\t');
    }
    EXPECT_EQ(lines[1].rfind("Last\t01:00   2.03\t", 0), 0u);
    for (size_t i = 2; i < 22; ++i) EXPECT_EQ(lines[i].substr(lines[i].find('\t')), "\tEmpty\t\t\t\t\t\t\t\t\r");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    Grid ru = TripGrid(r, false);
    std::string bytes = ExportText(ru);
    // The file is written in Windows-1251, one byte per Cyrillic letter, while the grids hold
    // UTF-8.
    EXPECT_EQ(bytes, Utf8ToCp1251(GridText(ru)));
    EXPECT_NE(bytes.find("\r\n\xCF\xEE\xF1\xEB.\t"), std::string::npos);  // "Посл." line
    // An empty cell still gives its tab, and a row without cells still gives a line end.
    EXPECT_EQ(ExportText(Grid{{"a", ""}, {}}), "a\t\t\r\n\r\n");
}

TEST(Export, SaveWritesAndOverwritesTheFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("journals-export-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "trip.txt").string();
    { std::ofstream(path) << std::string(10000, 'x'); }
    // The file already holds 10000 letters, so text written over it without cutting the rest off
    // would fail the comparison.
    Grid g = TankGrid(Fresh(), false);
    SaveExport(path, g);
    std::string got;
    {  // closed before the folder goes: an open file cannot be removed on every system
        std::ifstream in(path, std::ios::binary);
        got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(got, ExportText(g));
    // The temporary file beside the target must be gone after a good save.
    EXPECT_FALSE(fs::exists(path + ".part"));
    EXPECT_THROW(SaveExport((dir / "missing" / "x.txt").string(), g), MkError);
    fs::remove_all(dir);
}

TEST(Export, ASaveThatFailsKeepsTheOldFileAndLeavesNoTemporary) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("journals-export-half-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "trip.txt").string();
    // The old content is known exactly, so even a partly written file could be told from it.
    const std::string old(300, 'o');
    { std::ofstream(path, std::ios::binary) << old; }
    {
        fault::SaveRefusal refusal(path, 64);
        // Without a working refusal the save would succeed and the test would prove nothing, so it
        // stops here.
        ASSERT_TRUE(refusal.Active());
        try {
            SaveExport(path, TripGrid(Fresh(), true));
            // Reached only if SaveExport did not throw.
            ADD_FAILURE() << "saved although the system refused";
        } catch (const MkError& e) {
            EXPECT_TRUE(fault::SaveRefusal::Explains(e.what())) << e.what();
        }
    }
    {
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
    }
    // The exact set of names is compared, so a temporary under any name would be found.
    EXPECT_EQ(fault::FolderNames(dir), std::set<std::string>{"trip.txt"});
    fs::remove_all(dir);
}

// ---- garbled records ----

TEST(Garbled, ExtremeValuesRenderAndShortRecordsAreRefused) {
    BlockRecords r = Zeros();
    for (int k : {1, 7, 13}) std::fill(r[k].begin(), r[k].end(), 0xFF);
    Grid trip = TripGrid(r, true);
    // 65535 minutes are 1092:15; a trip wraps them to 12:15, while the error journal below shows
    // the hours in full.
    EXPECT_EQ(trip[1][1], "12:15   255.255");  // 65535 minutes
    EXPECT_EQ(trip[1][3], "4294967.295");
    // With each price at -1, distance, petrol and gas give -4294967.295 tenths each, and
    // 1193046.47 hours times 10 give -11930464.7, together -24815366.6 tenths.
    EXPECT_EQ(trip[1][8], "-2481536.7");  // prices of -1 tenth
    EXPECT_EQ(ErrorGrid(r, FaultFormat{0}, true)[1][1], "1092:15 255.255");
    EXPECT_EQ(FreezeFrameGrid(r, 0, true).size(), 42u);
    // The results are dropped: these calls just have to return, although the fuel sums leave 32
    // bits.
    for (int g = 0; g < kTotalsGroupCount; ++g) TotalsGrid(r, static_cast<TotalsGroup>(g), true);
    // Now the block ends in the middle of the trip records, and the read must be refused instead
    // of running past its end.
    r[7].resize(100);
    EXPECT_THROW(TripGrid(r, true), MkError);
    // Here block 13 is gone altogether, not merely short, and is refused with the same error type.
    r.resize(5);
    EXPECT_THROW(ErrorGrid(r, FaultFormat{}, true), MkError);
}
