// Protocol master table and protocol option sets. A device's protocol list is the subset of
// these rows it supports, always in this row order.
#include "catalog/ProtsTables.h"

namespace mk::prots {
namespace {

using enum RowForm;

// Same gives one caption for both languages, EnRu a separate English and Russian one. This set
// goes into slot 1 of the engine-controller rows, for example 11 (M74CAN) and 44 (M74); row 41 has
// its own longer set, O18.
constexpr BiText kO1[] = {Same("1"), Same("2"), Same("1+2")};
// Slot 4 of rows 11, 7, 16, 171 and 172. Niss5 is at position 3 here, at 2 in O10 and at 29 in O7,
// so a position means nothing without its set.
constexpr BiText kO2[] = {EnRu("No", "Нет"), Same("Jatco"), Same("ZF 2180"), Same("Niss5")};
// Slot 4 of the rows 18, 180 and 181. Captiva and Punch are at positions 1 and 2 here but at 4 and
// 37 in O7.
constexpr BiText kO3[] = {EnRu("No", "Нет"), Same("Captiva"), Same("Punch")};
// The captions do not run upwards: position 0 reads 4 and position 1 reads 1. Sorting them would
// swap the meaning of the two positions. It fills slot 1 of the CAN rows such as 12, 13 and 1,
// where other rows keep the fan channel.
constexpr BiText kO4[] = {Same("4"), Same("1")};
// The one set used in two different slots: slot 2 for rows 12, 17, 47, 141 and 142, but slot 3 for
// row 117, whose slot 2 already holds the faults type (O17).
constexpr BiText kO5[] = {Same("1"), Same("2")};
// Slot 4 of row 12 and of the hybrid rows 230, 234, 231, 233, 239 and 241. The remaining hybrid
// rows take the long set O7, except 242, which has no options.
constexpr BiText kO6[] = {EnRu("No", "Нет"), Same("Toy1"), Same("Toy2"), Same("Toy3"), Same("Toy4"), Same("U660E")};
// The longest set, 51 entries at positions 0 to 50, used in slot 4 by row 1 and by hybrid rows
// such as 232. The order follows no sorting: Niss1 is at 3, Niss2 at 8 and Niss5 at 29. A new
// entry in the middle moves those behind it, so one put before Duster would turn position 15 into
// something else; appending after Suz4 leaves the existing positions alone.
constexpr BiText kO7[] = {EnRu("No", "Нет"), Same("Paj.Sport"), Same("Outlndr"), Same("Niss1"), Same("Captiva"), Same("Toy1"), Same("Toy2"), Same("HovH5,St"), Same("Niss2"), Same("Wrangler"), Same("Rexton"), Same("Kyr/Act"), Same("Niss3"), Same("Outl3.0"), Same("Paj.WF"), Same("Duster"), Same("Mazda1"), Same("Hyund/Kia1"), Same("Hyund/Kia2"), Same("Mazda2"), Same("Mazda3"), Same("Subaru"), Same("Niss4"), Same("Suz1"), Same("Outl16"), Same("Astra"), Same("Toy3"), Same("Chery"), Same("Kuga1"), Same("Niss5"), Same("Suz2"), Same("Suz3"), Same("Patrt"), Same("Hyund/Kia3"), Same("A13"), Same("A16"), Same("Emgrd"), Same("Punch"), Same("TCU"), Same("Toy4"), Same("Hyund/Kia4"), Same("Kuga2"), Same("Sand2"), Same("Hyund/Kia5"), Same("JComm"), Same("U660E"), Same("Pg308"), Same("Vol60"), Same("Skoda"), Same("Skoda2"), Same("Suz4")};
// Slot 3 of rows 15, 1, 103, 104 and 105. Captions start at 1 and positions at 0, so type 6 is at
// position 5.
constexpr BiText kO8[] = {Same("1"), Same("2"), Same("3"), Same("4"), Same("5"), Same("6")};
// Slot 2 of row 1 alone. The worded entry takes the place of a 3: position 2 reads Cruis and
// position 3 reads 4, so the run 1, 2, 4 has no gap in positions.
constexpr BiText kO9[] = {Same("1"), Same("2"), EnRu("Cruis", "Круиз"), Same("4"), Same("5D"), Same("DustD")};
// Slot 4 of row 17, whose slot 2 holds O5. It is O2 without Jatco, which moves ZF 2180 from
// position 2 to 1 and Niss5 from 3 to 2; the two sets cannot be exchanged.
constexpr BiText kO10[] = {EnRu("No", "Нет"), Same("ZF 2180"), Same("Niss5")};
// Slot 2 of both rows of protocol 14, so the choice is the same in its plain and extended forms.
// It has one method more than O5, which bears the same title.
constexpr BiText kO11[] = {Same("1"), Same("2"), Same("3")};
// Slot 1 of row 19. The leading Total shifts the numbers by one: caption 0 is at position 1 and
// caption 4 at position 5, so neither the caption nor the position can stand in for the other.
constexpr BiText kO12[] = {EnRu("Total", "Все"), Same("0"), Same("1"), Same("2"), Same("3"), Same("4")};
// Slot 6 of rows 21, 103, 104, 105 and 113, and the one set that uses this slot.
constexpr BiText kO13[] = {EnRu("Auto", "Авто"), EnRu("Man.", "Руч.")};
// Slot 1 of row 27, which has three options of its own: this set, O15 in slot 2 and O16 in slot 3.
// No other row refers to them.
constexpr BiText kO14[] = {Same("MAP1"), Same("MAP2"), Same("VAF")};
// Slot 2 of row 27. Its title is the same as that of O26, but the captions differ, so a title does
// not identify a set.
constexpr BiText kO15[] = {EnRu("fr92", "с 92"), EnRu("up92", "до 92")};
// Slot 3 of row 27. The English and Russian captions are separate abbreviations here, so both need
// changing together.
constexpr BiText kO16[] = {EnRu("ISreg", "ШД"), EnRu("EMV", "ЭМК")};
// Slot 2 of rows 37, 38, 116, 117 and 118. Row 139 also has a faults type in slot 2 but takes the
// two-entry O29.
constexpr BiText kO17[] = {Same("1"), Same("2"), Same("3")};
// Slot 1 of row 41. The first three entries match O1 position for position, with 3 added at the
// end; hence position 2 reads 1+2 and position 3 reads 3.
constexpr BiText kO18[] = {Same("1"), Same("2"), Same("1+2"), Same("3")};
// Row 62 puts this set in slot 0, so slot 0 is a real slot and not a sign of an unused entry.
constexpr BiText kO19[] = {Same("1"), Same("2")};
// Slot 3 of row 64, the slot that other rows use for the throttle type or the expense calculation.
constexpr BiText kO20[] = {Same("Lambda"), EnRu("FrntO2", "O2 Пер")};
// Slot 1 of row 93, the one row of the VAG family, 82 to 96, with an option.
constexpr BiText kO21[] = {Same("1"), Same("2")};
// Slot 0 of rows 103, 104 and 105. With Auto at position 0, the position equals the number shown:
// type 5 is at position 5, unlike in O8, where 5 is at 4.
constexpr BiText kO22[] = {EnRu("Auto", "Авто"), Same("1"), Same("2"), Same("3"), Same("4"), Same("5")};
// Slot 2 of rows 103, 104 and 105. Cruis is at position 1 here and at 2 in O9, though both sets
// have the same title.
constexpr BiText kO23[] = {Same("1"), EnRu("Cruis", "Круиз")};
// Slot 4 of row 111, a plain yes or no in place of a list of gearboxes. That row has flags 0, so
// this slot can be filled without kATOilTemp being set.
constexpr BiText kO24[] = {EnRu("No", "Нет"), EnRu("Yes", "Да")};
// Slot 3 of row 116. Row 117 keeps its expense calculation in that slot, and row 118 leaves it
// empty, so these related rows are not interchangeable.
constexpr BiText kO25[] = {Same("1"), Same("2")};
// Slot 3 of row 124 alone among the Opel rows 121 to 128, and the one option that row has.
constexpr BiText kO26[] = {Same("1"), Same("2")};
// Slot 0 of row 132. The two trailing blanks of the last caption bring it to five characters, the
// width of the other four; trimming it would make the widths differ.
constexpr BiText kO27[] = {Same("K20E3"), Same("K20E4"), Same("R27E3"), Same("R27E4"), Same("R27  ")};
// Slot 1 of row 139, which covers both engine kinds under one protocol number; its slot 2 holds
// O29.
constexpr BiText kO28[] = {EnRu("Petrol", "Бензин"), EnRu("Diesel", "Дизель")};
// Slot 2 of row 139, two entries against the three of O17, so position 2 exists there but not
// here.
constexpr BiText kO29[] = {Same("1"), Same("2")};
// Slot 1 of row 151. As in O4 the order is reversed: position 0 reads 2 and position 1 reads 1,
// while O19, also titled Type, starts with 1.
constexpr BiText kO30[] = {Same("2"), Same("1")};

// Protocol rows refer to these sets by O number, which counts from 1, while the array counts from
// 0: {4, 2} in row 11 means slot 4 with O2, at index 1, and {1, 30} in row 151 means O30, at index
// 29. Inserting or moving an entry therefore silently changes the options of rows that name later
// sets; a new set belongs at the end. Number 0 names no set, which is what a row with empty braces
// has. Titles repeat, as with the six sets for AT oil temper., because the choices differ by
// protocol, so sets must not be merged by title.
constexpr OptionSet kOptionSets[] = {
    {EnRu("Fan control channel", "Канал включения вентилятора"), kO1},  // O1
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO2},  // O2
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO3},  // O3
    {EnRu("CAN req/sec", "Опрос CAN раз/сек"), kO4},  // O4
    {EnRu("Expense calculation", "Расчет расхода"), kO5},  // O5
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO6},  // O6
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO7},  // O7
    {EnRu("Throttle type", "Тип дросселя"), kO8},  // O8
    {EnRu("Expense calculation", "Расчет расхода"), kO9},  // O9
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO10},  // O10
    {EnRu("Expense calculation", "Расчет расхода"), kO11},  // O11
    {EnRu("Engine", "Двигатель"), kO12},  // O12
    {EnRu("Faults request", "Запрос ошибок"), kO13},  // O13
    {EnRu("Protocol type", "Тип протокола"), kO14},  // O14
    {EnRu("T Coolant var.", "Вариант ТОЖ"), kO15},  // O15
    {EnRu("ISreg var.", "Вариант ШД"), kO16},  // O16
    {EnRu("Faults type", "Тип ошибок"), kO17},  // O17
    {EnRu("Fan control channel", "Канал включения вентилятора"), kO18},  // O18
    {EnRu("Type", "Тип"), kO19},  // O19
    {EnRu("OS2 type", "Тип ДК2"), kO20},  // O20
    {EnRu("OS type", "Тип ДК"), kO21},  // O21
    {EnRu("OBD type", "Тип ОБД"), kO22},  // O22
    {EnRu("Expense calculation", "Расчет расхода"), kO23},  // O23
    {EnRu("AT oil temper.", "Темп. масла АКПП"), kO24},  // O24
    {EnRu("T Cool/InAir var.", "Вариант ТОЖ/ТВВ"), kO25},  // O25
    {EnRu("T Coolant var.", "Вариант ТОЖ"), kO26},  // O26
    {EnRu("Protocol type", "Тип протокола"), kO27},  // O27
    {EnRu("Engine type", "Тип двигателя"), kO28},  // O28
    {EnRu("Faults type", "Тип ошибок"), kO29},  // O29
    {EnRu("Type", "Тип"), kO30},  // O30
};

// Columns: number, name, fault-code format, parameters after 1..16, blocks, flags,
// ECU fuel-level sensors, options {slot, set}, form.
constexpr ProtRow kRows[] = {
    /*   1 */ {11, Same("M74CAN"), 1, "17 18 25 20 33 22 23 24 36 37 19", "8 10 11 15 25 27 77 28 29 30 36 37 55 56 57 58 59 60 76 83 90", kATOilTemp | kFanTemp | kSideLightsType, 2, {{{1, 1}, {4, 2}}}, Always},
    /*   2 */ {7, Same("M74_8"), 1, "17 18 25 20 33 22 23 24 36 37 19", "8 10 11 15 25 27 77 28 29 30 36 37 55 56 57 58 59 60 76 83 90", kATOilTemp | kFanTemp, 1, {{{1, 1}, {4, 2}}}, Always},
    /*   3 */ {16, Same("M86"), 1, "17 25 20 33 22 23 24 36 37 19", "55 56 57 58 59 60 61 62 63 64 65 76 83 90", kATOilTemp | kFanTemp | kSideLightsType, 3, {{{1, 1}, {4, 2}}}, Always},
    /*   4 */ {18, EnRu("UAZ 17971E5", "УАЗ 17971E5"), 1, "17 18 25 20 33 22 23 24 19 37 36", "22 23 31 32 34 35 66 25 48 137 138", kATOilTemp | kFanTemp | kSideLightsType, 0, {{{1, 1}, {4, 3}}}, Always},
    /*   5 */ {180, EnRu("UAZ AECS D", "УАЗ AECS D"), 1, "17 18 19 25 20 33 22 23 24 37 21 36", "22 23 31 32 34 35 66 25 48 137 138 152", kATOilTemp, 0, {{{4, 3}}}, Always},
    /*   6 */ {181, Same("M86Pro"), 1, "17 18 25 20 33 22 23 24 36 37 19", "22 23 31 32 34 35 66 25 48 137 138 152", kATOilTemp | kBatteryMeth, 1, {{{1, 1}, {4, 3}}}, Always},
    /*   7 */ {12, Same("CAN Toyota"), 0, "17 18 19 24 25 27 20 22 23 36", "139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp, 2, {{{1, 4}, {2, 5}, {4, 6}}}, Always},
    /*   8 */ {230, Same("Estima20"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 49 50 51 53 54 92 93", "78 81 139 173 174 172 173 161 165 166 167 168 169", kATOilTemp | kHybridSystem | kAddCooling, 2, {{{1, 4}, {4, 6}}}, Always},
    /*   9 */ {234, Same("Toyota Sai"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 49 53 54 92", "120 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kHybridSystem, 2, {{{1, 4}, {4, 6}}}, Always},
    /*  10 */ {231, Same("Prius2.0"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 49 52 53 54 92 93", "79 130 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kHybridSystem | kAddCooling, 0, {{{1, 4}, {4, 6}}}, Always},
    /*  11 */ {232, Same("Prius3.0"), 0, "17 18 19 24 25 27 20 22 23 36 37 44 45 46 47 48 49 52 53 54 92 93", "80 82 85 119 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem | kAirTempMeth, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  12 */ {235, Same("Lex RX450H"), 0, "17 18 19 24 25 27 20 22 23 36 37 44 45 46 47 48 52 53 54 92 93", "84 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  13 */ {236, Same("Harrier"), 0, "17 18 19 24 25 27 20 22 23 36 37 44 45 46 47 48 49 52 53 54 92 93", "121 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  14 */ {237, Same("Prius3.5"), 0, "17 18 19 24 25 27 20 22 23 36 37 44 45 46 47 48 49 52 53 54 92 93", "134 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  15 */ {233, Same("Lex RX400H"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 50 51 53 54 92", "115 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kHybridSystem, 2, {{{1, 4}, {4, 6}}}, Always},
    /*  16 */ {238, Same("Prius5.0"), 0, "17 18 19 24 25 27 20 22 23 44 45 46 47 48 49 52 53 54 92 93", "140 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem | kAirTempMeth, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  17 */ {244, Same("Highlander7"), 0, "17 18 19 24 25 27 20 22 23 44 45 46 47 48 49 52 53 54 92 93", "171 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem | kAirTempMeth, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  18 */ {240, Same("Prius5.1"), 0, "17 18 19 24 25 27 20 22 23 44 45 46 47 48 49 52 53 54 92 93", "142 139 136 81 172 173 174 151 176 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem | kAirTempMeth, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  19 */ {243, Same("Prius5.2"), 0, "17 18 19 24 25 27 20 22 23 44 45 46 47 48 49 52 53 54 92 93", "150 139 136 81 172 173 174 151 161 165 166 167 168 169", kATOilTemp | kSideLightsType | kBatteryMeth | kHybridSystem | kAirTempMeth, 2, {{{1, 4}, {4, 7}}}, Always},
    /*  20 */ {239, Same("Camry 4.0"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 49 52 53 54", "141 81 136 139 174 173 172", kATOilTemp | kHybridSystem, 2, {{{1, 4}, {4, 6}}}, Always},
    /*  21 */ {241, Same("Lex GS450H"), 0, "17 18 19 24 25 27 20 22 23 36 44 45 46 47 48 49 51 53 54 92", "143 139 136 81 172 173 174 161 165 166 167 168 169", kATOilTemp | kHybridSystem, 2, {{{1, 4}, {4, 6}}}, Always},
    /*  22 */ {242, Same("Estima10"), 0, "17 44 45 46 47 48 49 52 53 54 92", "149 144 145 165 166 167 168 169", kHybridSystem | kAddCooling, 0, {{}}, Always},
    /*  23 */ {15, Same("CAN Ford"), 0, "17 18 19 24 25 27 20 22 23 36 37 38 39", "38 39 40 41 42 43 44", kATOilTemp | kEngineOilTemp | kSideLightsType, 1, {{{3, 8}}}, Always},
    /*  24 */ {5, Same("CAN Subaru1"), 0, "17 18 19 24 25 27 20", "", 0, 0, {{}}, Always},
    /*  25 */ {6, Same("CAN Subaru2"), 0, "17 18 19 24 25 27 20 22 23 21", "", 0, 0, {{}}, Always},
    /*  26 */ {13, Same("EDC16 Iveco"), 1, "17 18 24 25 20 35 38", "22 23 31 32 34 35 66 77", kEngineOilTemp, 0, {{{1, 4}}}, Always},
    /*  27 */ {1, Same("CAN"), 0, "17 18 19 24 25 27 20 22 23 36 37", "45 46 47 48 49 50 53 54 69 70 71 72 73 74 75 77 86 87 88 89 133 90 91 92 94 95 96 97 98 99 100 101 102 103 104 105 106 107 108 109 132 110 111 112 113 114 116 117 118 122 123 124 125 126 127 128 129 135 146 147 148 153 154 155 156 157 158 159 160 161 162 163 164 170", kATOilTemp, 3, {{{1, 4}, {2, 9}, {3, 8}, {4, 7}}}, Always},
    /*  28 */ {17, Same("EMS3125"), 0, "17 18 19 24 25 20 33 27 38 37 22 23 36", "61 62 63 64 65 76 83 90", kATOilTemp | kEngineOilTemp, 2, {{{2, 5}, {4, 10}}}, Always},
    /*  29 */ {14, Same("J1939"), 5, "17 19 27 24 37", "22 23", kBatteryMeth, 1, {{{2, 11}}}, J1939Plain},
    /*  29 */ {14, Same("J1939"), 5, "17 19 27 24 37 35 38 41 42 36 43", "93 22 23", kATOilTemp | kEngineOilTemp | kBatteryMeth, 1, {{{2, 11}}}, J1939Extended},
    /*  30 */ {19, Same("NMEA2000"), 5, "17 27 37 35 38 41 42", "", kEngineOilTemp | kBatteryMeth | kTrimMeth, 1, {{{1, 12}}}, Always},
    /*  31 */ {20, Same("BRP"), 0, "17", "", 0, 0, {{}}, Always},
    /*  32 */ {21, EnRu("Crysler", "Крайслер"), 0, "17 20 18 21", "21", 0, 0, {{{6, 13}}}, Always},
    /*  33 */ {22, Same("J1850"), 0, "17 20 18 22 19", "21", 0, 1, {{}}, Always},
    /*  34 */ {27, Same("TOBD1"), 1000, "17 20 28 19 25 21 29 31 30", "", kNoFaultsAlarm, 0, {{{1, 14}, {2, 15}, {3, 16}}}, Always},
    /*  35 */ {29, EnRu("Mikas", "Микас"), 3, "17 18 26 20 21 25", "", kFanTemp, 0, {{}}, Always},
    /*  36 */ {31, EnRu("DAEWOO-1", "ДЭУ-1"), 2, "17 20 21", "", 0, 0, {{}}, Always},
    /*  37 */ {32, EnRu("DAEWOO-2", "ДЭУ-2"), 2, "17 20 21", "", 0, 0, {{}}, Always},
    /*  38 */ {33, EnRu("DAEWOO-3", "ДЭУ-3"), 2, "17 20 21", "", 0, 0, {{}}, Always},
    /*  39 */ {36, Same("Nissan"), 1, "17 18 22 23", "45", 0, 0, {{}}, Always},
    /*  40 */ {37, Same("Aveo"), 7, "17 20 21", "", 0, 1, {{{2, 17}}}, Always},
    /*  41 */ {38, Same("Aveo 2"), 7, "17 20 32 19 18 27 24 25 22 23 21 37", "", 0, 1, {{{2, 17}}}, Always},
    /*  42 */ {48, EnRu("Mikas 10.3", "Микас 10.3"), 1, "17 18 25 20 33 22 23 21 27 19 24", "22 23", kFanTemp, 0, {{{1, 1}}}, Always},
    /*  43 */ {51, EnRu("10/11Corvet", "10/11Корвет"), 1, "17 25 20 21 38 37 35", "22 23", kFanTemp, 0, {{}}, Always},
    /*  44 */ {41, EnRu("Jan", "Январь"), 1, "17 18 25 20 22 21", "8 9 12", kFanTemp, 0, {{{1, 18}}}, Always},
    /*  45 */ {42, EnRu("Mikas 7.6", "Микас 7.6"), 1, "17 18 25 20 22 21 19 24", "", 0, 0, {{{1, 1}}}, Always},
    /*  46 */ {43, Same("Микас 11"), 1, "17 18 20 21", "21 22 23", 0, 0, {{{1, 1}}}, Always},
    /*  47 */ {44, Same("M74"), 1, "17 18 25 20 33 22 23 24", "8 10 11 12 13 14 15 16 17 18 19 20 22 23 24 67 68", kFanTemp, 0, {{{1, 1}}}, Always},
    /*  48 */ {45, EnRu("Bosch M7.9.7", "Бош M7.9.7"), 1, "17 18 25 20 22 23 21 24 27", "8 10 11 12 13 14 16 17 18 19 20 22 23 24 26 67 68", kFanTemp, 0, {{{1, 1}}}, Always},
    /*  49 */ {46, EnRu("Mikas 11E3", "Микас 11E3"), 1, "17 18 20 21 22", "22 23", kFanTemp, 0, {{{1, 1}}}, Always},
    /*  50 */ {47, Same("M12"), 1, "17 24 18 22 23 20 33 25", "22 23", kFanTemp, 1, {{{1, 1}, {2, 5}}}, Always},
    /*  51 */ {49, Same("UAZ1797"), 1, "17 18 25 20 33 24 22 23", "22 23 31 32 34 35 66", kFanTemp, 0, {{{1, 1}}}, Always},
    /*  52 */ {50, Same("EDC16 ЗМЗ"), 1, "17 18 20 27 24 35", "", 0, 0, {{}}, Always},
    /*  53 */ {61, EnRu("Bosch M7.0", "Бош M7.0"), 1, "17 18 25 20 22 21", "8 12", 0, 0, {{{1, 1}}}, Always},
    /*  54 */ {62, Same("Sonata"), 1, "17 19 25 20 22 21 24 18", "", 0, 0, {{{0, 19}}}, Always},
    /*  55 */ {63, Same("Tiggo"), 1, "17 20 21 22 19 24", "", 0, 0, {{{1, 1}}}, Always},  // "Bosch" beside 220
    /*  56 */ {64, Same("Subaru"), 4, "17 20 27 21 22 23 19 25 28", "", 0, 1, {{{3, 20}}}, Always},
    /*  57 */ {65, EnRu("Renault", "Рено"), 1, "17 20 22 23 19 24 21", "51 52", 0, 0, {{}}, Always},
    /*  58 */ {82, Same("VAG 1"), 8, "17 20 19 24 18", "", 0, 0, {{}}, Always},
    /*  59 */ {83, Same("VAG 2"), 8, "17 20 22 18", "", 0, 0, {{}}, Always},
    /*  60 */ {84, Same("VAG 3"), 8, "17 20 22 23 18 27 24", "", 0, 0, {{}}, Always},
    /*  61 */ {85, Same("VAG 4"), 8, "17 20 19 27", "", 0, 0, {{}}, Always},
    /*  62 */ {86, Same("VAG 5"), 8, "17 20 24 27", "", 0, 0, {{}}, Always},
    /*  63 */ {87, Same("VAG 6"), 8, "17 20 24 27 22", "", 0, 0, {{}}, Always},
    /*  64 */ {88, Same("VAG 7"), 8, "17 20 18 24 27 22 23", "", 0, 0, {{}}, Always},
    /*  65 */ {89, Same("VAG 8"), 8, "17 20 18 22", "", 0, 0, {{}}, Always},
    /*  66 */ {90, Same("VAG 9"), 8, "17 20 27 22 24", "", 0, 0, {{}}, Always},
    /*  67 */ {91, Same("VAG 10"), 8, "17 20 18 22 24", "", 0, 0, {{}}, Always},
    /*  68 */ {92, Same("VAG 11"), 8, "17 20 27 23 24", "", 0, 0, {{}}, Always},
    /*  69 */ {93, Same("VAG 12"), 8, "17 20 18 27 22 23 24", "", 0, 0, {{{1, 21}}}, Always},
    /*  70 */ {94, Same("VAG 13"), 8, "17 27 22 24", "", 0, 0, {{}}, Always},
    /*  71 */ {95, Same("VAG 14"), 8, "17 18 27 22 23 24", "", 0, 0, {{}}, Always},
    /*  72 */ {81, Same("GreatWall"), 2, "17 19 22 24 21", "", 0, 0, {{}}, Always},
    /*  73 */ {96, Same("VAG CE"), 8, "0", "", kNoCoolantTemp, 0, {{}}, Always},
    /*  74 */ {101, Same("Mitsu3"), 0, "17 20 19 18", "", 0, 0, {{}}, Always},
    /*  75 */ {102, Same("OBD2E"), 0, "17 20 22 19 18 24", "", 0, 0, {{}}, Always},
    /*  76 */ {103, Same("OBD2Q"), 0, "17 20 22 19 18 24", "", 0, 0, {{{0, 22}, {2, 23}, {3, 8}, {6, 13}}}, Always},
    /*  77 */ {104, Same("OBD2S"), 0, "17 20 19 18 24", "", 0, 0, {{{0, 22}, {2, 23}, {3, 8}, {6, 13}}}, Always},
    /*  78 */ {105, Same("OBD2P"), 0, "17 20 19 18 24", "", 0, 0, {{{0, 22}, {2, 23}, {3, 8}, {6, 13}}}, Always},
    /*  79 */ {111, Same("Toyota"), 0, "17 20 19 18 22 21 24 36", "165 166 167 168 169", 0, 0, {{{4, 24}}}, Always},
    /*  80 */ {113, Same("Toyota1"), 0, "17 20 18 22", "165 166 167 168 169", 0, 0, {{{6, 13}}}, Always},
    /*  81 */ {112, Same("Daihatsu"), 0, "17 20 19 18 22 23 24", "", 0, 0, {{}}, Always},
    /*  82 */ {116, Same("Mitsu 1"), 9, "17 20 22 23 24 27 21", "", 0, 0, {{{2, 17}, {3, 25}}}, Always},
    /*  83 */ {117, Same("Mitsu 2"), 9, "17 20 19 18 24", "", 0, 0, {{{2, 17}, {3, 5}}}, Always},
    /*  84 */ {118, Same("Mitsu5"), 9, "17 20 22 23 24 27 21", "", 0, 0, {{{2, 17}}}, Always},
    /*  85 */ {121, Same("Opel 1"), 1, "17 20 21 22 24 27 19", "", 0, 0, {{}}, Always},
    /*  86 */ {122, Same("Opel 2"), 1, "17 20 21 24 22 25 18", "", 0, 0, {{}}, Always},
    /*  87 */ {123, Same("Opel 3"), 1, "17 20 21 22 24 25 18", "", 0, 0, {{}}, Always},
    /*  88 */ {124, Same("Opel 4"), 1, "17 20 22 24 25", "", 0, 0, {{{3, 26}}}, Always},
    /*  89 */ {125, Same("Opel 5"), 1, "17 20 22 24 25 18", "", 0, 0, {{}}, Always},
    /*  90 */ {126, Same("Opel 6"), 1, "17 20 22 24 25 19", "", 0, 0, {{}}, Always},
    /*  91 */ {127, Same("Opel 7"), 1, "17 20 24 18", "", 0, 0, {{}}, Always},
    /*  92 */ {128, Same("Opel 8"), 1, "17 20 21 24 22 25 18", "", 0, 0, {{}}, Always},
    /*  93 */ {131, Same("SsYong бен"), 1, "17 20 22 27 18 24", "", 0, 0, {{}}, Always},
    /*  94 */ {132, Same("SsYong диз"), 1, "17 20 18 24", "", 0, 0, {{{0, 27}}}, Always},
    /*  95 */ {139, Same("Mitsu 4"), 0, "17 20 22 23 24 27 21", "", 0, 0, {{{1, 28}, {2, 29}}}, Always},
    /*  96 */ {141, Same("Consult1"), 2, "17 20 28 21 22 24 25 19", "45", 0, 1, {{{2, 5}}}, Always},  // blocks only with CanBus
    /*  97 */ {142, Same("Consult1D"), 2, "17 20 28 24 19", "45", 0, 1, {{{2, 5}}}, Always},  // blocks only with CanBus
    /*  98 */ {151, Same("Honda"), 2, "17 20 22 21 19 24 25", "", 0, 0, {{{1, 30}}}, Always},
    /*  99 */ {152, Same("Suzuki"), 2, "17 20 22 21 18 24", "", 0, 0, {{}}, Always},
    /* 100 */ {162, Same("OBDPWM"), 0, "17 20 18 22 19", "", 0, 1, {{}}, Always},
    /* 101 */ {220, Same("Delphi"), 1, "17 19 25 20 22 23 21 24", "", 0, 0, {{}}, Always},  // "Marlin" on Marine
    /* 102 */ {221, Same("Delphi1"), 1, "17 19 25 20 22 23 21 24", "", 0, 0, {{}}, Always},
    /* 103 */ {222, Same("Yamaha"), 2, "19 25 20 22 21 24 35 86 87 41", "", kNoCoolantTemp | kBatteryMeth, 0, {{}}, Always},
    /* 104 */ {223, Same("Suzuki"), 2, "19 25 20 21 24 88 37 38 41", "", kNoCoolantTemp | kBatteryMeth | kTrimMeth, 0, {{}}, Always},
    /* 105 */ {224, Same("Honda"), 10, "20 21 19 22 24 25 89 90 38", "", kNoCoolantTemp | kEngineOilTemp | kBatteryMeth, 0, {{}}, Always},
    /* 106 */ {225, Same("Evinrude"), 2, "20 24 41 89 90", "", kBatteryMeth | kTrimMeth, 0, {{}}, Always},
    /* 107 */ {228, Same("Evinrude2"), 2, "20 24 86", "", kBatteryMeth | kTrimMeth, 0, {{}}, Always},
    // 171 and 172 come with 11, whatever the device list says.
    /* 108 */ {171, Same("74L"), 1, "17 20 36 37", "8 10 11 15 25 27 77 28 29 30 36 37 55 56 57 58 59 60 76 83 90", kATOilTemp | kFanTemp | kSideLightsType, 1, {{{1, 1}, {4, 2}}}, Always},
    /* 109 */ {172, Same("86L"), 1, "17 20 36 37", "8 10 11 15 25 27 77 28 29 30 36 37 55 56 57 58 59 60 76 83 90", kATOilTemp | kFanTemp | kSideLightsType, 1, {{{1, 1}, {4, 2}}}, Always},
    /* 110 */ {226, Same("Hidea"), 1, "17 18 19 25 20 22 21 24", "", kBatteryMeth, 0, {{}}, Always},
    /* 111 */ {9, Same("Hidea1"), 1, "17 18 19 25 20 22 21 24", "", kBatteryMeth, 0, {{}}, Always},
    /* 112 */ {254, EnRu("Carb.", "Карб."), 1000, "0", "", kNoCoolantTemp | kNoFaultsAlarm, 0, {{}}, Always},
    /* 113 */ {227, Same("Yam2018"), 2, "17 27 37 35 38 41 42", "", 0, 0, {{}}, Always},
    /* 114 */ {255, EnRu("Uni.", "Универс."), 1000, "0", "", kNoCoolantTemp | kNoFaultsAlarm, 0, {{}}, Always},
};

} // namespace

// The view covers constexpr storage, so it stays valid for the whole run and copies nothing. The
// protocol number is not a unique key: 14 has two rows, J1939Plain with five listed parameters and
// J1939Extended with eleven, and the form decides between them. Names repeat as well, Suzuki being
// both 152 and 223. Because of the doubled row, the row numbers in the comments are index plus one
// up to the first 29 and equal to the index from the second 29 on: 115 entries, the last at index
// 114. Numbers do not ascend either, 11 comes before 7, so a binary search by number would fail.
std::span<const ProtRow> ProtRows() { return kRows; }
// Returns the sets in O order, so set n is element n - 1, and 0 has to be ruled out before
// subtracting. The span has 30 elements and points at constexpr storage, like the caption arrays
// the sets are built from, which exist for the whole run. Captions hold both languages, so the
// table itself does not depend on the language in use.
std::span<const OptionSet> OptionSets() { return kOptionSets; }

} // namespace mk::prots
