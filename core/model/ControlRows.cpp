// The editor's controls, page by page in reading order (top to bottom, column by column).
#include "model/ControlResolve.h"
#include "model/ControlTable.h"

#include <deque>
#include <string>

namespace mk {
namespace {

// Texts made while the tables are built (numbered names and items); they live as long as the program.
std::string_view Keep(std::string s) {
    // A deque keeps its elements in place when it grows at the end, so views handed out earlier
    // stay valid. In a vector, growth would move the strings, and views of short ones, whose
    // characters lie inside the string object, would dangle. Keep is first called while the table
    // in ControlTables is being built, so this store is complete before that table and is
    // destroyed after it.
    static std::deque<std::string> texts;
    // Equal texts share one stored copy: the three period lists ask for "1" to "99" three times,
    // yet each number is stored once. The search is linear, which is tolerable because it runs
    // only while the tables are built.
    for (const std::string& t : texts)
        if (t == s) return t;
    // The view must be taken of the stored string, which emplace_back returns, and not of the
    // parameter, whose characters are gone once the function returns.
    return texts.emplace_back(std::move(s));
}

using Rows = std::vector<ControlRow>;

// The units are literals with static lifetime, so rows can hold views of them without going
// through Keep.
constexpr BiText kKmh{"км/час", "km/h"};
constexpr BiText kCelsius{"°C", "°C"};
constexpr BiText kVolt{"В", "V"};
constexpr BiText kLitre{"л", "l"};
constexpr BiText kPercent{"%", "%"};
constexpr BiText kCm{"см", "cm"};

// For settings stored in the unit they are shown in: factor, step, decimals and conversion stay at
// the defaults of ControlRow. A row that needs one of these is written out in full or made by
// another helper. The limits are in shown units.
ControlRow Spin(std::string_view name, BiText caption, std::string_view field, double min, double max,
                BiText unit = {}) {
    return {.name = name, .kind = Ctl::Spin, .caption = caption, .field = field, .min = min, .max = max, .unit = unit};
}

// For settings stored as whole tenths. The limits and the step are given as the user sees them,
// not as stored: a correction range of -0.7 to 0.7 V means stored values -7 to 7.
ControlRow Tenths(std::string_view name, BiText caption, std::string_view field, double min, double max, double step,
                  BiText unit = {}) {
    // The factor and the single decimal belong together: 13.9 on screen is 139 in the field, and
    // one decimal shows exactly what the field can hold. Designated initializers must follow the
    // order in which ControlRow declares its members, so a new one cannot be put just anywhere in
    // the list.
    return {.name = name, .kind = Ctl::Spin, .caption = caption, .field = field, .factor = 10, .min = min, .max = max,
            .step = step, .decimals = 1, .unit = unit};
}

ControlRow Check(std::string_view name, BiText caption, std::string_view field) {
    return {.name = name, .kind = Ctl::Check, .caption = caption, .field = field};
}

// The rows made here share the field OptionBits, so the bit number is what tells them apart; a
// lookup by field alone would not. This file uses bits 0, 5, 6, 7, 8, 10, 11, 13, 15 and 17, each
// for one control, and some of those rows are written out without this helper. A check box passes
// no items; a radio pair passes two, the one for a clear bit first.
ControlRow Option(std::string_view name, Ctl kind, BiText caption, int bit, std::vector<BiText> items = {},
                  bool inverse = false) {
    return {.name = name, .kind = kind, .caption = caption, .items = std::move(items), .field = "OptionBits",
            .conv = Conv::OptionBit, .bit = bit, .inverse = inverse, .columns = 2};
}

// The position of an item, counted from 0, is what stands for it in the setting, so the order of
// items is part of the data format. Inserting or sorting items would give existing settings
// another meaning. Rows whose stored numbers do not start at 0 or have gaps need an offset or a
// value list and are written out instead.
ControlRow Radio(std::string_view name, BiText caption, std::vector<BiText> items, std::string_view field,
                 int columns) {
    // The items arrive by value, so a caller's temporary list is moved into the row rather than
    // copied again.
    return {.name = name, .kind = Ctl::Radio, .caption = caption, .items = std::move(items), .field = field,
            .columns = columns};
}

// Shared by the radio groups that choose between the ECU and a direct source. The ECU has to stay
// first here and in kEcuSens, since position 0 is what those settings hold for it.
const BiText kEcuInj[] = {{"ЭБУ", "ECU"}, {"Форс.", "Inj"}};
const BiText kEcuSens[] = {{"ЭБУ", "ECU"}, {"Датч.", "Sens"}};
// Used by both the brightness and the colour scheme control, which keep their choice in two halves
// of one field with the same numbering: 0 manual, 1 by time, 2 by the parking lights.
const BiText kMethItems[] = {{"Руч.", "Man."}, {"Время", "Time"}, {"Габар.", "P.lights"}};
// The five alarm reactions; their meaning belongs to the MK, the editor stores the index.
const std::vector<BiText> kReactions = {{"О", "O"}, {"Н", "N"}, {"Б", "B"}, {"М", "M"}, {"Г", "V"}};

Rows CorrectionRows() {
    // The percentage corrections differ only in name, caption and field. They go through
    // Conv::CorrFactor instead of a plain factor, so the limits and the step of 0.1 are in shown
    // percent and say nothing about the stored number.
    auto corr = [](std::string_view name, BiText caption, std::string_view field) {
        return ControlRow{.name = name, .kind = Ctl::Spin, .caption = caption, .field = field,
                          .conv = Conv::CorrFactor, .min = -99.0, .max = 999.9, .step = 0.1, .decimals = 1,
                          .unit = kPercent};
    };
    // Two rows here do not store what they show. The tachometer group maps its items through a
    // value list, so the third button stands for 4 and not for 2; otherItem names that same third
    // button for a stored value outside 1, 2 and 4. The pulses per revolution are kept in halves:
    // the factor of 2 turns 0.5 to 12.0 into 1 to 24, and the step of 0.5 is one stored unit. An
    // empty English text means that the first text serves both languages.
    return {
        corr("seVelocityCorr", {"Скорость, %", "Speeed, %"}, "VelocityCorr"),
        corr("seExpenseCorr", {"Расхода бензина, %", "Petrol expense, %"}, "ExpenseCorr"),
        corr("seGazExpenseCorr", {"Расход газа, %", "Gas expense, %"}, "GazExpenseCorr"),
        Spin("seAirTemperCorr", {"Температура воздуха, С", "Air temper., C"}, "AirTemperCorr", -20, 20, kCelsius),
        Tenths("seAccCorr", {"Напряжение АКБ, В", "Battery voltage, V"}, "AccCorr", -0.7, 0.7, 0.1, kVolt),
        Spin("seTimeCorr", {"Время (секунд в сутки)", "Tume (sec. per day)"}, "TimeCorr", -30, 30,
             {"с/сутки", "s/day"}),
        Spin("seAllPathStart", {"Начальный пробег, км", "initial mileage, km"}, "AllPathStart", 0, 999999,
             {"км", "km"}),
        Spin("seAllTimeStart", {"Начальное вр. раб, час", "Initial time, h"}, "AllTimeStart", 0, 99999,
             {"час", "h"}),
        Radio("rgForsPosFlag", {"Полярность форсунки", "Polarity"}, {{"+", ""}, {"-", ""}}, "ForsPosFlag", 2),
        {.name = "rgForsCoef", .kind = Ctl::Radio, .caption = {"Тахометр", "Tachometer"},
         .items = {{"1", ""}, {"2", ""}, {"4", ""}}, .field = "ForsCoef", .conv = Conv::Values, .values = {1, 2, 4},
         .otherItem = 2, .columns = 3},
        {.name = "seForsCoefCarb", .kind = Ctl::Spin, .caption = {"Имп. на оборот", "Pulses by rev."},
         .field = "ForsCoefCarb", .factor = 2, .min = 0.5, .max = 12.0, .step = 0.5, .decimals = 1,
         .spinOnly = true},
    };
}

Rows SourceRows() {
    // The page is put together in three parts, the protocol choice, its eight options and the
    // remaining sources, because the options are made in a loop. The parts must be joined in this
    // order, as the order of rows is the reading order of the page.
    Rows rows = {
        // The items follow the protocol groups of the model; they are built at loading.
        {.name = "cbProtocolSelectMeth", .kind = Ctl::Combo, .caption = {"Способ опр. протокола", "Protocol definition"},
         .field = "ProtocolSelectMeth"},
        {.name = "cbProtocol", .kind = Ctl::Combo, .caption = {"Протокол", "Protocol"}, .field = "Protocol",
         .conv = Conv::None},
    };
    // Captions and items of the protocol options come from the current protocol.
    const char* const options[8] = {"ProtTypeMain", "ProtTypeAdd1", "ProtTypeAdd2", "ProtTypeAdd3",
                                    "ProtTypeAdd4", "ProtTypeAdd5", "ProtTypeAdd6", "ProtTypeAdd7"};
    // The control name is the field name with "cb" in front, so k = 0 gives cbProtTypeMain for
    // ProtTypeMain. The composed name needs Keep, while the field is a literal and can be used
    // directly. The caption stays empty here, and the numbered list caption, counted from 1, gives
    // the setting a name that does not depend on the protocol.
    for (int k = 0; k < 8; ++k)
        rows.push_back({.name = Keep(std::string("cb") + options[k]), .kind = Ctl::Combo, .field = options[k],
                        .listCaption = {Keep("Доп. настройка протокола " + std::to_string(k + 1)),
                                        Keep("Additional protocol setting " + std::to_string(k + 1))}});
    // Some rows depend on details that are easy to miss. The trim source uses HybridCoolHVB, the
    // field of the HVB heating box on the limits page, so the field name alone does not identify
    // the control. The lock level has an offset of 1, which makes its buttons stand for 1 to 3
    // instead of 0 to 2. The air temperature algorithm lists its values 0 and 1 only to be able to
    // give an otherItem: a stored 2, for example, falls to the second button.
    Rows more = {
        {.name = "cbTankMeth", .kind = Ctl::Combo, .caption = {"Бак тип", "Tank type"}, .field = "TankMeth"},
        {.name = "cbTankMode", .kind = Ctl::Combo, .caption = {"Бак", "Tank"},
         .items = {{"Калибров.2", "Calibr.2"}, {"Калибров.7", "Calibr.7"}, {"Тарирован.", "Tare"},
                   {"Некалибр.", "Not calibr."}},
         .field = "TankMode"},
        {.name = "cbUseTank2", .kind = Ctl::Check, .caption = {"Использовать бак 2", "Use tank 2"},
         .field = "OptionBits", .conv = Conv::OptionBit, .bit = 6},
        {.name = "cbCorrTankByAcc", .kind = Ctl::Check, .caption = {"Компенсац. Uбс", "Compens. V batt."},
         .field = "OptionBits", .conv = Conv::OptionBit, .bit = 15, .inverse = true},
        Spin("seTankContFull", {"Полный бак (бензин), л", "Full tank (petrol), l"}, "TankContFull", 16, 2040, kLitre),
        Spin("seGazContFull", {"Полный бак (газ), л", "Full tank (gas), l"}, "GazContFull", 10, 300, kLitre),
        // The speed sources offered follow the model; built at loading.
        {.name = "rgVelocityMeth", .kind = Ctl::Radio, .caption = {"Скорость", "Speed"}, .field = "VelocityMeth"},
        Radio("rgRevolutionsMeth", {"Обороты", "Engine speed"}, {kEcuInj[0], kEcuInj[1]}, "RevolutionsMeth", 2),
        Radio("rgExpenseMeth", {"Расход бензина", "Petrol expense"}, {kEcuInj[0], kEcuInj[1]}, "ExpenseMeth", 2),
        Radio("rgGasMeth", {"Расход газа", "Gas expense"}, {kEcuInj[0], kEcuInj[1]}, "GasMeth", 2),
        Radio("rgPrognozMeth", {"Прогноз пробега", "Mileage progn."}, {{"Средн", "Aver."}, {"10 км", "10 km"},
              {"Ручн.", "Man."}}, "PrognozMeth", 3),
        Tenths("seK100Manual", {"К-т потреб. топлива (Р/100 руч.)", "Expense/100 manual coef."}, "K100Manual", 1.0,
               99.9, 0.1, {"л/100 км", "l/100 km"}),
        Radio("rgUaccMeth", {"Напряжение аккумулятора", "Battery voltage"}, {kEcuSens[0], kEcuSens[1]}, "UaccMeth", 2),
        Radio("rgAirTemperGetMeth", {"Твоздуха", "Air temper."}, {kEcuSens[0], kEcuSens[1]}, "AirTemperGetMeth", 2),
        Radio("sgTrimMeth", {"Трим", "Trim"}, {kEcuSens[0], kEcuSens[1]}, "HybridCoolHVB", 2),
        Option("rgLockType", Ctl::Radio, {"Замок зажигания", "Ignition lock"}, 0, {{"Физич.", "Phys."}, {"Вирт.", "Virt."}}),
        {.name = "rgLockTypeLevel", .kind = Ctl::Radio, .caption = {"Уровень виртуального замка", "Ignition lock level"},
         .items = {{"1", ""}, {"2", ""}, {"3", ""}}, .field = "LockTypeLevel", .offset = 1, .columns = 4},
        Option("rgGabarType", Ctl::Radio, {"Габариты", "Parking lights"}, 5, {{"Физич.", "Phys"}, {"ЭБУ", "ECU"}}),
        Option("rgGabarInvPol", Ctl::Radio, {"Полярность входа Габариты", "Park.lights level"}, 10,
               {{"1 (Прямая)", "Straight(1)"}, {"0 (Инверсная)", "Inverse(0)"}}),
        {.name = "rgAirTemperMeth", .kind = Ctl::Radio,
         .caption = {"Алгоритм измерения Т воздуха", "Air temper.measurement algor."},
         .items = {{"Обычн.", "Norm"}, {"Динамич.", "Dyn."}}, .field = "AirTemperMeth", .conv = Conv::Values,
         .values = {0, 1}, .otherItem = 1, .columns = 2},
        Radio("rgAirWaterShow", {"Подпись температуры", "Temperature signature"},
              {{"воз", "air"}, {"вод", "wat"}, {"дв.", "eng"}}, "AirWaterShow", 3),
        Option("rgGasCalcExp", Ctl::Radio, {"Расход ГБО", "Gas eq.cons."}, 17, {{"Вар.1", "Var 1"}, {"Вар.2", "Var 2"}}),
        Option("cbGasOil", Ctl::Check, {"Включить режим Газ/Бензин", "Gas/Petrol mode on"}, 8),
        Option("cbLightsOn", Ctl::Check, {"Включить управление ближним светом", "Low beam conrtrol on"}, 7),
    };
    // Copying the rows is enough: the texts in them are views of literals or of kept strings, so
    // nothing refers back to the local list when it goes out of scope.
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

Rows LimitRows() {
    // The factor of 0.5 on the speed limit means that 40 to 200 km/h is stored as 20 to 100. Its
    // step of 2 is therefore one stored unit, and an odd speed has no stored form. The jam speed
    // has the same step but no factor and is stored in km/h. InvTemperLimit and HVBTemperLimit
    // each occur in two rows with different ranges, 50 to 120 against -9 to 90 for the first, so a
    // range must be taken from the row shown for the model and not looked up by field.
    return {
        {.name = "seVelocityLimit", .kind = Ctl::Spin, .caption = {"Скорость, км/час", "Speed, km/h"},
         .field = "VelocityLimit", .factor = 0.5, .min = 40, .max = 200, .step = 2, .spinOnly = true, .unit = kKmh},
        {.name = "seStopVelocityLimit", .kind = Ctl::Spin, .caption = {"Скорость  пробки, км/час", "Jam speed, km/h"},
         .field = "StopVelocityLimit", .min = 0, .max = 200, .step = 2, .unit = kKmh},
        Spin("seRevolutionsLimit", {"Обороты двиг., об/мин * 100", "Engine speed, rpm*100"}, "RevolutionsLimit", 25, 80,
             {"об/мин × 100", "rpm × 100"}),
        {.name = "seTankLimit", .kind = Ctl::Spin, .caption = {"Остаток бака, л", "Fuel rem., l"}, .field = "TankLimit",
         .min = 5, .max = 99, .step = 2, .unit = kLitre},
        Tenths("seUaccLowLimit", {"Низкое напряжение АКБ, В", "Low batt.voltage, V"}, "UaccLowLimit", 9.0, 13.9, 2,
               kVolt),
        Tenths("seUaccHighLimit", {"Высокое напряжение АКБ, В", "High batt.voltage, V"}, "UaccHighLimit", 14.0, 16.0, 2,
               kVolt),
        Spin("seInjTimeLimit", {"Превыш. времени впр. на ХХ ,%", "High inj.time on idle, %"}, "InjTimeLimit", 1, 99,
             kPercent),
        {.name = "seVel100", .kind = Ctl::Spin, .caption = {"Разгон до, км/час", "Zero to km/h"}, .field = "Vel100",
         .min = 40, .max = 200, .step = 2, .unit = kKmh},
        {.name = "seVel100Down", .kind = Ctl::Spin, .caption = {"Торможение с, км/час", "Braking from km/h"},
         .field = "Vel100Down", .min = 40, .max = 200, .step = 2, .unit = kKmh},
        Spin("seLiqTemperLimit", {"ТОЖ, С", "Tcoolant, C"}, "LiqTemperLimit", 30, 150, kCelsius),
        Spin("seLiqTemperReady", {"Т прогрева двигателя, С", "Engine heat.temper, C"}, "LiqTemperReady", 10, 110,
             kCelsius),
        Spin("seVentTempLimit", {"Т вкл. вентилятора, С", "Fan on temper., C"}, "VentTempLimit", 75, 115, kCelsius),
        Spin("seVAGSFilterLimit", {"Наполнение сажевого фильтра, %", "Diesel filter filling, %"}, "VAGSFilterLimit", 5,
             60, kPercent),
        Spin("seOilAKPPTemperLimit", {"Т масла АКПП, С", "AT oil temper., C"}, "OilAKPPTemperLimit", 80, 150, kCelsius),
        Spin("seOilEngTemperLimit", {"Т масла ДВС, С", "Engine  oil temper., C"}, "OilEngTemperLimit", 30, 150,
             kCelsius),
        Spin("seCVTFDeteriorLim", {"Износ масла АКПП * 1000", "AT oil deterior. *1000"}, "CVTFDeteriorLim", 10, 100),
        Spin("seRetarderOilTemperLimit", {"Т масла ретардера, С", "T ret.oil, C"}, "RetarderOilTemperLimit", 30, 200,
             kCelsius),
        Spin("seInvTemperLimit", {"Т инвертора", "Inverter temper., C"}, "InvTemperLimit", 50, 120, kCelsius),
        Spin("seHVBTemperLimit", {"Т ВВБ", "HVB temper., C"}, "HVBTemperLimit", 40, 80, kCelsius),
        Spin("seAddCoolingTemper", {"Т Доп.Охл.ДВС", "Eng.add.cool.temper., C"}, "AddCoolingTemper", 90, 100, kCelsius),
        Spin("seHybrVentSpeedStep", {"Шаг Т при расчете скорости вент.ВВБ ", "T step on fan speed calc"},
             "HybrVentSpeedStep", 1, 3, kCelsius),
        Check("cbHybridCoolHVB", {"Нагр.ВВБ", "HVB heating"}, "HybridCoolHVB"),
        Check("cbHybrUse6VentSpeed", {"Исп. 6 скорость вент. ВВБ", "Use 6 speed HVB fan"}, "HybrUse6VentSpeed"),
        Tenths("seTareWeight", {"Вес тары, т", "Tare weight, t"}, "TareWeight", 0, 999.9, 1, {"т", "t"}),
        Tenths("seCargoDens", {"Плотность груза, т/м3", "Cargo dens., t/m3"}, "CargoDens", 0, 999.9, 1,
               {"т/м3", "t/m3"}),
        Radio("rgExp100ArrowLim", {"Показ расхода/100 на стрелочн. диспл.", "Expense/100 on arrow display"},
              {{"24/80", ""}, {"24", ""}, {"80", ""}}, "Exp100ArrowLim", 3),
        Option("rg24VMode", Ctl::Radio, {"Режим работы с АКБ", "Use battery"}, 11, {{"12В", "12V"}, {"24В", "24V"}}),
        // The trim limits share the fields of the hybrid temperatures.
        {.name = "seTrimLowLimit", .kind = Ctl::Spin, .caption = {"Нижний предел", "Low limit"},
         .field = "InvTemperLimit", .min = -9, .max = 90, .listCaption = {"Трим: нижний предел", "Trim: low limit"}},
        {.name = "seTrimHighLimit", .kind = Ctl::Spin, .caption = {"Верхний предел", "High limit"},
         .field = "HVBTemperLimit", .min = -9, .max = 90, .listCaption = {"Трим: верхний предел", "Trim: high limit"}},
    };
}

// The rows of one page's alarm groups: the reaction to the first occurrence (bits 0..2 of its
// slot) and, for pairs, to the following ones (bits 3..5).
void AddAlarms(Rows& rows, AlarmPage page) {
    // The rows follow the order of AlarmGroups, which therefore also sets the order of the alarms
    // within a page. The function runs once for each AlarmPage value, from the sound, universal
    // input and cutter builders; a group of a page that no builder asks for would get no rows.
    for (const AlarmGroup& a : AlarmGroups()) {
        if (a.page != page) continue;
        // A group without a second control yields one row, for the low three bits. Its caption
        // then needs no addition, as there is nothing to tell it apart from.
        const bool pair = a.next != nullptr;
        // Makes one row for one half of the slot. It captures the group by reference, which holds
        // because it is called only within the same pass of the loop. The texts in `which` are
        // used for pairs alone.
        auto half = [&](const char* name, int bit, BiText which) {
            // Only the joined text of a pair is new and has to be kept; it reads as the caption, a
            // colon and "первое" or "последующие". A single group passes its caption on unchanged.
            const std::string_view ru = pair ? Keep(std::string(a.caption.ru) + ": " + std::string(which.ru)) : a.caption.ru;
            const std::string_view en =
                pair ? Keep(std::string(a.caption.get(true)) + ": " + std::string(which.en)) : a.caption.get(true);
            // Both rows of a pair name the same byte through element and differ in the bit where
            // their three bits start. With reaction 2 for the first occurrence and 4 for the
            // following ones the byte is 2 + 4 * 8 = 34. Writing one half must leave the other as
            // it is. Three bits could hold 0 to 7, but the five items use 0 to 4. The items are
            // copied from kReactions, so the tables must not be requested before this file's own
            // constants are initialised.
            rows.push_back({.name = name, .kind = Ctl::Radio, .items = kReactions, .field = "AlarmParams",
                            .element = a.slot, .conv = Conv::None, .bit = bit, .width = 3, .writeOnLeave = true,
                            .columns = 5, .listCaption = {ru, en}});
        };
        // For a single group the text given here is ignored, so the call can be the same for both
        // kinds. The first reaction comes before the following ones to keep the reading order.
        half(a.first, 0, {"первое", "first"});
        if (pair) half(a.next, 3, {"последующие", "next"});
    }
}

Rows SoundRows() {
    // In two of these spins the lowest value is not a quantity: by the captions, 4 switches the
    // repeat period off, and -1 has a meaning of its own in the speeding reports. The lower limits
    // must therefore stay where they are. The sound-off group is given with its longest list of
    // four items, whose order is the stored numbering.
    Rows rows = {
        Spin("seSoundVolume", {"Громкость", "Sound volume"}, "SoundVolume", 0, 8),
        Spin("seSayParamPeriod",
             {"Период автоповтора озвуч. параметров  (4=откл)", "Period of auto.rep. of the sound of parameters (4=Off)"},
             "SayParamPeriod", 4, 99),
        Spin("seAlarmVelSecNoSayMax",
             {"Прореживание сообщений о превыш. скорости, мин (-1=П) ", "Thinning out reports of speeding(-1=N)"},
             "AlarmVelSecNoSayMax", -1, 99, {"мин", "min"}),
        Spin("seSayEconomPeriod", {"Эконометр период", "Econometer period"}, "SayEconomPeriod", 1, 20),
        // Three or four items, by the voice capability; built at loading.
        {.name = "rgFlagSound", .kind = Ctl::Radio, .caption = {"Откл.звук", "Sound off"},
         .items = {{"Да", "Yes"}, {"Нет", "No"}, {"Замок", "Lock"}, {"ОтГол", "OfVoice"}}, .field = "FlagSound",
         .columns = 4},
        Radio("rgSayHelloMode", {"Произносить \"Здравствуйте\"", "Say \"Hello\""},
              {{"Вкл.", "On"}, {"Раз в сутки", "Once a day"}, {"Откл.", "Off"}}, "SayHelloMode", 3),
        Check("cbSoundKeys", {"Вкл. звук при нажатии кнопок", "Sound on when key pressed"}, "SoundKeys"),
        Check("cbSoundLock", {"Вкл. звук при включении замка зажигания", "Sound on when lock on"}, "SoundLock"),
    };
    // The alarm rows are appended after the page's own controls, so they come last in the reading
    // order.
    AddAlarms(rows, AlarmPage::Voice);
    return rows;
}

// The period lists: "Ручн." and 1..99, the second and third with "Запр." in front.
std::vector<BiText> PeriodItems(bool prohibited) {
    // Without the extra item the position equals the number of days, with 0 for manual, which
    // makes 100 items. With it everything moves up by one: manual is at 1, seven days at 8, and
    // there are 101 items. A row that uses the longer list must make up for this shift with an
    // offset of -1.
    std::vector<BiText> items;
    if (prohibited) items.push_back({"Запр.", "Proh."});
    items.push_back({"Ручн.", "Man."});
    // The numbers are made at run time and need Keep. The English text is left empty because
    // digits read the same in both languages.
    for (int d = 1; d <= 99; ++d) items.push_back({Keep(std::to_string(d)), ""});
    return items;
}

Rows AverageRows() {
    const BiText money{"руб.", "rub."};
    // The trip pause is kept in units of five minutes: the factor of 0.2 turns 5 into 1 and 995
    // into 199. The prices per kilometre and per litre are kept in tenths, 99.9 as 999, whereas
    // the price per hour is a whole number. The offset of -1 on the second and third period
    // cancels the additional first item, so that prohibited becomes -1, manual 0 and a day count
    // itself, just as in the first period. The short captions make sense only inside their group,
    // hence the longer list captions.
    return {
        {.name = "seTripMinStop", .kind = Ctl::Spin, .caption = {"Непрерывание поезки, мин", "continuous trips"},
         .field = "TripMinStop", .factor = 0.2, .min = 0, .max = 995, .step = 5, .spinOnly = true,
         .unit = {"мин", "min"}},
        Check("cbTripJournAuto", {"Автоматическая запись в журнал поездок", "automatic recording in the trip log"},
              "TripJournAuto"),
        Check("cbTripShowFlag", {"Показ поездки", "showing the trip"}, "TripShowFlag"),
        {.name = "sePriceTime", .kind = Ctl::Spin, .caption = {"Время, 1час", "Time, 1h"}, .field = "PriceTime",
         .min = 0, .max = 999, .unit = money, .listCaption = {"Стоимость: время, 1час", "Cost: time, 1h"}},
        {.name = "sePricePath", .kind = Ctl::Spin, .caption = {"Пробег, 1км", "Path,1km"}, .field = "PricePath",
         .factor = 10, .min = 0, .max = 99.9, .step = 0.1, .decimals = 1, .unit = money,
         .listCaption = {"Стоимость: пробег, 1км", "Cost: path, 1km"}},
        {.name = "sePriceExpense", .kind = Ctl::Spin, .caption = {"Бензин, 1л", "Petrol,1l"}, .field = "PriceExpense",
         .factor = 10, .min = 0, .max = 99.9, .step = 0.1, .decimals = 1, .unit = money,
         .listCaption = {"Стоимость: бензин, 1л", "Cost: petrol, 1l"}},
        {.name = "sePriceGas", .kind = Ctl::Spin, .caption = {"Газ, 1л", "Gas,1l"}, .field = "PriceGas", .factor = 10,
         .min = 0, .max = 99.9, .step = 0.1, .decimals = 1, .unit = money,
         .listCaption = {"Стоимость: газ, 1л", "Cost: gas, 1l"}},
        {.name = "cbResetPeriod0", .kind = Ctl::Combo, .caption = {"1", ""}, .items = PeriodItems(false),
         .field = "ResetPeriod0", .unit = {"дн.", "days"},
         .listCaption = {"Период автосброса 1, дни", "Autoreset period 1, days"}},
        {.name = "cbResetPeriod1", .kind = Ctl::Combo, .caption = {"2", ""}, .items = PeriodItems(true),
         .field = "ResetPeriod1", .offset = -1, .unit = {"дн.", "days"},
         .listCaption = {"Период автосброса 2, дни", "Autoreset period 2, days"}},
        {.name = "cbResetPeriodOnly", .kind = Ctl::Combo, .caption = {"Г/Б", "G/P"}, .items = PeriodItems(true),
         .field = "ResetPeriodOnly", .offset = -1, .unit = {"дн.", "days"},
         .listCaption = {"Период автосброса Г/Б, дни", "Autoreset period G/P, days"}},
    };
}

Rows ParkRows() {
    // Distances are kept in tens of centimetres and shown in centimetres.
    auto dist = [](std::string_view name, BiText caption, std::string_view field, int min, int max, BiText list) {
        // The step of 10 is one stored unit: 30 cm is kept as 3 and 250 cm as 25, and nothing
        // between two steps could be stored. The casts are required, because an int variable
        // inside braces does not convert to double implicitly.
        return ControlRow{.name = name, .kind = Ctl::Spin, .caption = caption, .field = field, .factor = 0.1,
                          .min = static_cast<double>(min), .max = static_cast<double>(max), .step = 10,
                          .spinOnly = true, .unit = kCm, .listCaption = list};
    };
    // The rear and the front sensors have the same captions on the page, so a list of changes
    // could not tell them apart. This helper adds the list caption that names the side.
    auto spin = [](std::string_view name, BiText caption, std::string_view field, int min, int max, BiText list) {
        ControlRow r = Spin(name, caption, field, min, max);
        r.listCaption = list;
        return r;
    };
    // The digit at the end of a name gives the side, 0 for the rear and 1 for the front. The two
    // sides are not copies of each other: the stop speed ends at 20 at the rear and 90 at the
    // front, and the stop distance starts at 40 and 50 cm. The tow bar length is made with Spin
    // and not with dist, so it is stored in single centimetres while the other distances are
    // stored in tens.
    return {
        Radio("rgParkType", {"Тип ", "Type"}, {{"PT", ""}, {"PU", ""}}, "ParkType", 2),
        {.name = "cbParkUse0", .kind = Ctl::Check, .caption = {"Использовать", "Use"}, .field = "ParkUse0",
         .listCaption = {"Задний: использовать", "Rear: use"}},
        spin("seParkProbesQntReal0", {"Количество датчиков", "Number of sensors"}, "ParkProbesQntReal0", 2, 4,
             {"Задний: количество датчиков", "Rear: number of sensors"}),
        spin("seParkSense0", {"Чувствительность", "Sensitivity"}, "ParkSense0", 1, 7,
             {"Задний: чувствительность", "Rear: sensitivity"}),
        spin("seParkSpeed0", {"Быстродействие", "Speed"}, "ParkSpeed0", 1, 3, {"Задний: быстродействие", "Rear: speed"}),
        dist("seParkMinLeng0", {"Граница тревога", "Alarm limit"}, "ParkMinLeng0", 30, 90,
             {"Задний: граница тревога", "Rear: alarm limit"}),
        Radio("rgParkBeepType", {"Тип озвучки", "Sound type"},
              {{"Нет", "No"}, {"Zumm", "Buzz"}, {"Пред.", "Limit"}, {"Голос", "Voice"}}, "ParkBeepType", 4),
        spin("seParkStopVel0", {"ПаркStop скорость", "ParkStop speed"}, "ParkStopVel0", 0, 20,
             {"Задний: ПаркStop скорость", "Rear: ParkStop speed"}),
        // "ПаркStop cм", "Бип Stop cм": the c is Latin, as the device's own texts have it.
        dist("seParkStopLeng0", {"ПаркStop cм", "ParkStop,cm"}, "ParkStopLeng0", 40, 250,
             {"Задний: ПаркStop cм", "Rear: ParkStop,cm"}),
        dist("seParkStopLengBeep", {"Бип Stop cм", "Stop buzz cm"}, "ParkStopLengBeep", 40, 250, {}),
        Spin("seParkFarkopLen", {"Фаркоп см", "Tow bar cm"}, "ParkFarkopLen", 0, 50, kCm),
        {.name = "cbParkUse1", .kind = Ctl::Check, .caption = {"Использовать", "Use"}, .field = "ParkUse1",
         .listCaption = {"Передний: использовать", "Front: use"}},
        spin("seParkProbesQntReal1", {"Количество датчиков", "Number of sensors"}, "ParkProbesQntReal1", 2, 4,
             {"Передний: количество датчиков", "Front: number of sensors"}),
        spin("seParkSense1", {"Чувствительность", "Sensitivity"}, "ParkSense1", 1, 7,
             {"Передний: чувствительность", "Front: sensitivity"}),
        spin("seParkSpeed1", {"Быстродействие", "Speed"}, "ParkSpeed1", 1, 3, {"Передний: быстродействие", "Front: speed"}),
        dist("seParkMinLeng1", {"Граница тревога", "Alarm limit"}, "ParkMinLeng1", 30, 90,
             {"Передний: граница тревога", "Front: alarm limit"}),
        spin("seParkStopVel1", {"Парк скорость", "Park.speed"}, "ParkStopVel1", 0, 90, {}),
        dist("seParkStopLeng1", {"Парк cм", "Park,cm"}, "ParkStopLeng1", 50, 250, {}),
        Radio("rgParkForwConstOff", {"Режим работы", "Opration mode"},
              {{"Вкл", "On"}, {"Вкл3с", "On 3sec"}, {"ДвЗад", "Reverse"}}, "ParkForwConstOff", 3),
    };
}

Rows TankRows() {
    Rows rows;
    // Adds one number of a calibration point. Scalar fields pass element 0; the arrays pass the
    // index of their entry. The number in the text is passed separately because it counts from 1.
    // No caption is set, so the list caption alone describes the value. The name is stored as a
    // view, so a composed name must be kept by the caller.
    auto point = [&](std::string_view name, std::string_view field, int element, double max, int n, bool litres,
                     const char* line) {
        // The text is composed in a local string that dies with the call, which is why it goes
        // through Keep before it enters the row.
        const std::string ru = std::string(line) + ", точка " + std::to_string(n) + (litres ? ": литры" : ": у.е.");
        // The English text is derived from the first character of the Russian one: a leading 2
        // gives "2 points line" and anything else gives 7. The third point of the longer line in
        // units reads "7 points line, point 3: CU". A line with another number of points would
        // need a case of its own.
        const std::string en = std::string(line[0] == '2' ? "2" : "7") + " points line, point " + std::to_string(n) +
                               (litres ? ": litres" : ": CU");
        rows.push_back({.name = name, .kind = Ctl::Spin, .field = field, .element = element, .max = max,
                        .unit = litres ? kLitre : BiText{"у.е.", "CU"}, .listCaption = {Keep(ru), Keep(en)}});
    };
    const char* two = "2 точки";
    // The short line has two points, each a pair of a volume and the sensor value that belongs to
    // it, in four separate fields. The upper limits are 2040 litres and 2000 units, as on the
    // longer line.
    point("seLit6L", "Lit6L", 0, 2040, 1, true, two);
    point("seOil6L", "Oil6L", 0, 2000, 1, false, two);
    point("seLit43L", "Lit43L", 0, 2040, 2, true, two);
    point("seOil43L", "Oil43L", 0, 2000, 2, false, two);
    // The largest count equals the number of points made by the loop below, so the two sevens have
    // to change together.
    rows.push_back(Spin("seOilCalibrQuant", {"Кол-во точек", "Points qnt"}, "OilCalibrQuant", 0, 7));
    // Litres and units alternate so that the two halves of a point stay next to each other. The
    // names and elements count from 0 and the texts from 1: seOilCalibrLitArr0 is the litres of
    // point 1.
    for (int k = 0; k < 7; ++k) {
        point(Keep("seOilCalibrLitArr" + std::to_string(k)), "OilCalibrLitArr", k, 2040, k + 1, true, "7 точек");
        point(Keep("seOilCalibrResArr" + std::to_string(k)), "OilCalibrResArr", k, 2000, k + 1, false, "7 точек");
    }
    rows.push_back({.name = "seTarirLeng", .kind = Ctl::Spin, .caption = {"Количество точек тарировки", "Tare points qnt"},
                    .field = "TarirLeng", .max = 68, .spinOnly = true});
    rows.push_back(Check("cbTarirFlagFinish", {"Тарировка проведена", "Tare finished"}, "TarirFlagFinish"));
    // The tare table is not split into a row per point as the calibration lines are. One row
    // stands for the column of litres and the next for the column of units, each with its own
    // field.
    rows.push_back({.name = "sgTarir", .kind = Ctl::Custom, .field = "TarirLit", .conv = Conv::None,
                    .listCaption = {"Таблица тарировки: литры", "Tare table: litres"}});
    rows.push_back({.name = "sgTarirRes", .kind = Ctl::Custom, .field = "TarirRes", .conv = Conv::None,
                    .listCaption = {"Таблица тарировки: у.е.", "Tare table: CU"}});
    rows.push_back(Radio("rgTarirIncline", {"Наклон ДУТ (справочно)", "FLS slope"},
                         {{"Обратный", "Rev"}, {"Прямой", "Dir"}, {"Авто", "Auto"}}, "TarirIncline", 3));
    return rows;
}

Rows MaintenanceRows() {
    Rows rows;
    // The mileage counters share the range up to 99 and the unit of a thousand kilometres, so a
    // shown 15 means 15 000 km. An empty list caption is passed where the caption is clear enough
    // by itself.
    auto counter = [&](std::string_view name, BiText caption, std::string_view field, BiText list) {
        rows.push_back({.name = name, .kind = Ctl::Spin, .caption = caption, .field = field, .max = 99,
                        .unit = {"тыс.км", "th.km"}, .listCaption = list});
    };
    // The boxes that switch the reminders on share the field TOFlags, one bit each. They have no
    // caption of their own, as they stand beside the value they belong to, and so they need the
    // list caption.
    auto flag = [&](std::string_view name, int bit, BiText list) {
        rows.push_back({.name = name, .kind = Ctl::Check, .field = "TOFlags", .conv = Conv::MaskBit, .bit = bit,
                        .writeOnLeave = true, .listCaption = list});
    };
    // Three counters can be renamed. Their names are settings too and get a row of their own,
    // ahead of the counter.
    auto name = [&](std::string_view control, std::string_view field, BiText list) {
        rows.push_back({.name = control, .kind = Ctl::Custom, .field = field, .conv = Conv::None, .listCaption = list});
    };
    // The air filter row is the "TS" counter in tenths on models without distance counters.
    counter("seAirFiltCntK", {"Замена.возд.ф.", "Air filt.repl."}, "AirFiltCntK", {});
    // This refers to the row added just before it, so nothing may be inserted between the two
    // lines, or the mark would land on another control.
    rows.back().real = true;
    // The bits run in the order of the page: 0 to 6 for the seven counters, 7 and 8 for the two
    // dates, 9 for the engine hours. The number is tied to the stored mask and not to the position
    // of the row, so moving a row must not change it.
    flag("cbAirFiltCntK", 0, {"Замена.возд.ф.: использ.", "Air filt.repl.: use"});
    counter("seKPPOilCntK", {"Замена мас.КПП", "Gearbox oil ch"}, "KPPOilCntK", {});
    flag("cbKPPOilCntK", 1, {"Замена мас.КПП: использ.", "Gearbox oil ch: use"});
    // Counters 3, 4 and 7 have no fixed caption, because the text comes from their name field. The
    // list caption uses the number instead, which is one more than the bit of the flag: counter 3
    // has bit 2.
    name("eForsTOCntK", "ForsTOCntKName", {"Название счётчика 3", "Counter 3 name"});
    counter("seForsTOCntK", {}, "ForsTOCntK", {"Счётчик 3", "Counter 3"});
    flag("cbForsTOCntK", 2, {"Счётчик 3: использ.", "Counter 3: use"});
    name("eGRMStrapCntK", "GRMStrapCntKName", {"Название счётчика 4", "Counter 4 name"});
    counter("seGRMStrapCntK", {}, "GRMStrapCntK", {"Счётчик 4", "Counter 4"});
    flag("cbGRMStrapCntK", 3, {"Счётчик 4: использ.", "Counter 4: use"});
    counter("seCoolLiqCntK", {"Замена охл.жидк.", "Coolant repl."}, "CoolLiqCntK", {});
    flag("cbCoolLiqCntK", 4, {"Замена охл.жидк.: использ.", "Coolant repl.: use"});
    counter("seEngOilCntK", {"Замена масла дв.", "Eng.oil change"}, "EngOilCntK", {});
    flag("cbEngOilCntK", 5, {"Замена масла дв.: использ.", "Eng.oil change: use"});
    name("eCandleCntK", "CandleCntKName", {"Название счётчика 7", "Counter 7 name"});
    counter("seCandleCntK", {}, "CandleCntK", {"Счётчик 7", "Counter 7"});
    flag("cbCandleCntK", 6, {"Счётчик 7: использ.", "Counter 7: use"});
    // Whether a date is in use is held by the flag after it, so the date field needs no special
    // value for "not used". The same holds for the insurance date.
    rows.push_back({.name = "deTO", .kind = Ctl::Date, .caption = {"Дата след.ТО", "TS date"}, .field = "TODate",
                    .conv = Conv::Date});
    flag("cbTO", 7, {"Дата след.ТО: использ.", "TS date: use"});
    rows.push_back({.name = "deOSAGO", .kind = Ctl::Date, .caption = {"Дата опл.ОСАГО", "Insurance"},
                    .field = "OSAGODate", .conv = Conv::Date});
    flag("cbOSAGO", 8, {"Дата опл.ОСАГО: использ.", "Insurance: use"});
    // Not made with the counter helper, since it counts single hours up to 3000 and not thousands
    // of kilometres up to 99.
    rows.push_back({.name = "seMotoHourLim", .kind = Ctl::Spin, .caption = {"Моточасы", "Eng.hours"},
                    .field = "MotoHourLim", .max = 3000, .unit = {"час", "h"}});
    flag("cbMotoHour", 9, {"Моточасы: использ.", "Eng.hours: use"});
    return rows;
}

Rows BlockRows() {
    // The two groups have the same caption but are independent: each covers a single bit of
    // BlocksMask, bit 0 and bit 7. Bits 1 to 6 belong to neither row, so writing one of these
    // choices has to leave the rest of the mask alone.
    return {
        {.name = "rgBlocksShow", .kind = Ctl::Radio, .caption = {"Показывать", "Show"},
         .items = {{"Все", "All"}, {"Протокол", "Protocol"}}, .field = "BlocksMask", .conv = Conv::None, .bit = 0,
         .width = 1, .columns = 2},
        {.name = "rgBlocksShowList", .kind = Ctl::Radio, .caption = {"Показывать", "Show"},
         .items = {{"Списком", "List"}, {"По типам", "By types"}}, .field = "BlocksMask", .conv = Conv::None,
         .bit = 7, .width = 1, .columns = 2},
    };
}

Rows UniMeasRows() {
    // The calibration consists of two points, each a shown value with the converter reading that
    // belongs to it: Dat0 with ADC0 and Dat1 with ADC1. The readings are limited to 0 to 1023, the
    // range of a ten-bit converter, while the shown values may be negative down to -180.
    Rows rows = {
        Check("cbUseUniMeas", {"Использовать", "Use"}, "UseUniMeas"),
        {.name = "eUniMeasStr", .kind = Ctl::Text, .caption = {"Название", "Name"}, .field = "UniMeasStr"},
        {.name = "seUniMeasDat0", .kind = Ctl::Spin, .field = "UniMeasDat0", .min = -180, .max = 2500,
         .listCaption = {"Калибровка: показания мин", "Calibration: data min"}},
        {.name = "seUniMeasADC0", .kind = Ctl::Spin, .field = "UniMeasADC0", .conv = Conv::None, .min = 0,
         .max = 1023, .listCaption = {"Калибровка: АЦП мин", "Calibration: ADC min"}},
        {.name = "seUniMeasDat1", .kind = Ctl::Spin, .field = "UniMeasDat1", .min = -180, .max = 2500,
         .listCaption = {"Калибровка: показания макс", "Calibration: data max"}},
        {.name = "seUniMeasADC1", .kind = Ctl::Spin, .field = "UniMeasADC1", .conv = Conv::None, .min = 0,
         .max = 1023, .listCaption = {"Калибровка: АЦП макс", "Calibration: ADC max"}},
    };
    AddAlarms(rows, AlarmPage::Trim);
    return rows;
}

Rows CutterRows() {
    // The position in this list is what the name settings hold, so new names belong at the end.
    // "Воздух" is 0 and "АКБ" is 5. Both temperature inputs use the same list.
    const std::vector<BiText> temperNames = {{"Воздух", ""}, {"Вода", ""},     {"Каюта", ""},
                                             {"Рубка", ""},  {"МашинОтд", ""}, {"АКБ", ""}};
    // The relay names are numbered in the same way, from 0 to 8, and shared by both relays.
    const std::vector<BiText> relayNames = {{"ВыклМассы", ""}, {"Ход.Огни", ""}, {"Отопление", ""},
                                            {"Вентиляц", ""},  {"Кондиц", ""},   {"ТрюмПомпа", ""},
                                            {"Насос", ""},     {"Борт.Сеть", ""}, {"Автопилот", ""}};
    // Written when the group is left, not when clicked. "Tемпер" begins with a Latin T.
    auto group = [](std::string_view name, std::string_view caption, std::vector<BiText> items, std::string_view field) {
        // The list came in as a copy of the caller's, so moving it into the row leaves the shared
        // list whole for the second group that uses it. The empty English caption makes the page
        // show the Russian text in both languages.
        return ControlRow{.name = name, .kind = Ctl::Radio, .caption = {caption, ""}, .items = std::move(items),
                          .field = field, .writeOnLeave = true, .columns = 3};
    };
    Rows rows = {
        group("rgCutterWorkMode", "Реж.работы", {{"Нет", ""}, {"KR-88:Ведущ", ""}, {"KR-88:Ведом", ""}},
              "CutterWorkMode"),
        group("rgTemper0Name", "Tемпер 1 название", temperNames, "Temper0Name"),
        group("rgTemper1Name", "Tемпер 2 название", temperNames, "Temper1Name"),
        group("rgControl0Name", "Реле 1 название", relayNames, "Control0Name"),
        group("rgControl1Name", "Реле 2 название", relayNames, "Control1Name"),
    };
    // Called after the settings, because it only appends: the alarms end up below the name groups.
    AddAlarms(rows, AlarmPage::Cutter);
    return rows;
}

Rows NmeaRows() {
    // The page's texts are Russian in both languages.
    Rows rows = {
        {.name = "cbNMEAConv", .kind = Ctl::Check, .caption = {"Использовать", ""}, .field = "OptionBits",
         .conv = Conv::OptionBit, .bit = 13, .listCaption = {"Конв. в NMEA: использовать", ""}},
        Radio("rgNMEAConvAd", {"Адрес выдачи", ""}, {{"1", ""}, {"2", ""}, {"3", ""}}, "NMEAConvAd", 3),
    };
    // The position in this array is the bit number in the mask: errors are bit 0, engine speed is
    // bit 1 and trim is bit 11. Inserting or reordering entries would change the meaning of stored
    // masks.
    const char* const checks[12][2] = {
        {"cbcpnQErrors", "Неисправности"},
        {"cbcpnRevolutions", "Обороты"},
        {"cbcpnVelocity", "Скорость"},
        {"cbcpnMomentaryExpenseH", "Расход топлива"},
        {"cbcpnTemperLiq", "ТОЖ"},
        {"cbcpnAccVoltage", "Напряжение бортсети"},
        {"cbcpnPressOilEngine", "Давление масла двигателя"},
        {"cbcpnTemperOilEng", "Температура масла двигателя"},
        {"cbcpnEngCalcLoad", "Нагрузка на двигатель"},
        {"cbcpnAKPPMode", "Режим КПП"},
        {"cbcpnOil", "Остаток топлива"},
        {"cbcpnTrim", "Трим"},
    };
    // The name and caption are literals and outlive the local array that points to them; only the
    // composed list caption has to be kept. The bound repeats the size of the array and must
    // change with it.
    for (int bit = 0; bit < 12; ++bit)
        rows.push_back({.name = checks[bit][0], .kind = Ctl::Check, .caption = {checks[bit][1], ""},
                        .field = "NMEAConvMask", .conv = Conv::MaskBit, .bit = bit,
                        .listCaption = {Keep(std::string("Выдавать: ") + checks[bit][1]), ""}});
    return rows;
}

Rows ColorRows() {
    // The day and night group names no field, so it is a control of the page and not a setting.
    // The type groups labelled 1 and 2 have no offset, so their buttons stand for 0 and 1.
    return {
        {.name = "sgPalette", .kind = Ctl::Custom, .field = "ColorSchemes", .conv = Conv::None,
         .listCaption = {"Палитра", "Palette"}},
        {.name = "rgCurrColorSchemeNum", .kind = Ctl::Radio, .caption = {"Цветовая схема", "Color scheme"},
         .items = {{"День", "Day"}, {"Ночь", "Night"}}, .conv = Conv::None, .columns = 2},
        Radio("sgDispVar4", {"Тип х4", "x4 type"}, {{"1", ""}, {"2", ""}}, "DispVar4", 2),
        Radio("sgDispVar9", {"Тип х9", "x9 type"}, {{"1", ""}, {"2", ""}}, "DispVar9", 2),
    };
}

// Ends with the long runs of display boxes. The 64 boxes of the x1 screens are spread over two
// elements of 32 bits: box n is bit n % 32 of element n / 32, so n = 40 is bit 8 of element 1,
// with the number 41 in its text. The other masks fit in one element and leave it at its default.
Rows DiversRows() {
    // Several groups here share a field. With brightness by time (1) and colour scheme by the
    // parking lights (2), IntenseColorMeth holds 1 + 2 * 16 = 33. DispShowArrowMeth has bit 0 for
    // smoothing and bit 1 for the progress bar, so both second choices together give 3. Each row
    // covers only its own bits, and writing it must keep those of its neighbour.
    Rows rows = {
        Check("cbDispShowTitle", {"Заставка показывать", "Show title"}, "DispShowTitle"),
        Check("cbShowDispName", {"Подпись дисп. показывать", "Show display names"}, "ShowDispName"),
        Radio("rgDispSpeed", {"Скорость вывода информации, раз/сек", "Information output speed, time/sec"},
              {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}, "DispSpeed", 4),
        {.name = "rgDispShowArrowMeth_0", .kind = Ctl::Radio,
         .caption = {"Динамика (При показе стрелок)", "Dynamics (when showing arrows)"},
         .items = {{"Данные", "Data"}, {"Сглаживать", "Smooth"}}, .field = "DispShowArrowMeth",
         .conv = Conv::BitField, .bit = 0, .width = 1, .columns = 2},
        {.name = "rgDispShowArrowMeth_1", .kind = Ctl::Radio, .caption = {"Прогрессбар", "Progressbar"},
         .items = {{"Макс.", "Max"}, {"Границы", "Limits"}}, .field = "DispShowArrowMeth", .conv = Conv::BitField,
         .bit = 1, .width = 1, .columns = 2},
        // The two nibbles of IntenseColorMeth: brightness control low, colour scheme control high.
        {.name = "rgIntenseMeth", .kind = Ctl::Radio,
         .caption = {"Управление яркостью дисплея", "Display brightness control"},
         .items = {kMethItems[0], kMethItems[1], kMethItems[2]}, .field = "IntenseColorMeth", .conv = Conv::BitField,
         .bit = 0, .width = 4, .columns = 3},
        {.name = "meIntenseDayTime", .kind = Ctl::Time,
         .caption = {"Время вкл. ДНЕВНОЙ яркости", "Day brightness on time"}, .field = "IntenseDayTime",
         .conv = Conv::Time},
        {.name = "meIntenseNightTime", .kind = Ctl::Time,
         .caption = {"Время вкл. НОЧНОЙ яркости", "Night brightness on time"}, .field = "IntenseNightTime",
         .conv = Conv::Time},
        Spin("seIntense0", {"Яркость подсветки (День)", "Backlight brightness (Day)"}, "Intense0", 0, 4),
        Spin("seIntense1", {"Яркость подсветки (Ночь)", "Backlight brightness (Night)"}, "Intense1", 0, 4),
        {.name = "rgColorMeth", .kind = Ctl::Radio,
         .caption = {"Управление цветовой схемой", "Display color scheme control"},
         .items = {kMethItems[0], kMethItems[1], kMethItems[2]}, .field = "IntenseColorMeth", .conv = Conv::BitField,
         .bit = 4, .width = 4, .columns = 3},
        Radio("rgActiveColorScheme", {"Цветовая схема в руч. режиме", "Color scheme in manual mode"},
              {{"День", "Day"}, {"Ночь", "Night"}}, "ActiveColorScheme", 2),
        Spin("seExpPBLim", {"Мновенный расход Предел, л/час ", "Mom.Fuel Cns Limit, l/h"}, "ExpPBLim", 3, 99,
             {"л/час", "l/h"}),
    };
    // One box per bit, mask after mask in the order of DisplayMasks. With the counts given there
    // this makes 42 rows.
    for (const DisplayMask& m : DisplayMasks())
        for (int bit = 0; bit < m.count; ++bit) {
            // A mask without captions has its boxes numbered from 1. One with captions must supply
            // at least as many as its count, because the index is not checked.
            BiText caption = m.captions.empty() ? BiText{Keep("#" + std::to_string(bit + 1)), ""}
                                                : m.captions[static_cast<size_t>(bit)];
            // The name counts from 0 and the shown number from 1, so cbShowDisp_4_0 appears as
            // "Show x4: #1". The English text is fetched with get(true), since a numbered caption
            // has no English part of its own and would otherwise leave the end of the text empty.
            rows.push_back({.name = Keep(m.prefix + std::to_string(bit)), .kind = Ctl::Check, .caption = caption,
                            .field = m.field, .conv = Conv::MaskBit, .bit = bit,
                            .listCaption = {Keep(std::string("Показывать ") + m.ru + ": " + std::string(caption.ru)),
                                            Keep(std::string("Show ") + m.en + ": " + std::string(caption.get(true)))}});
        }
    // x1: one box per parameter of the current protocol, captioned by the parameter.
    for (int n = 0; n < 64; ++n)
        rows.push_back({.name = Keep("cbShowDisp_1_" + std::to_string(n)), .kind = Ctl::Custom,
                        .caption = {Keep("#" + std::to_string(n + 1)), ""}, .field = "ShowDisp_1", .element = n / 32,
                        .conv = Conv::MaskBit, .bit = n % 32,
                        .listCaption = {Keep("Показывать x1: #" + std::to_string(n + 1)),
                                        Keep("Show x1: #" + std::to_string(n + 1))}});
    return rows;
}

// A page without rows is valid: it still gives the tab its caption and place, while its contents
// do not come from this table.
PageTable Page(std::string_view page, std::string_view tabs, BiText caption, Rows rows = {}) {
    // The builders leave the page empty and it is filled in here, so a row cannot name a page
    // other than the one it is listed on. This has to happen before the rows are moved into the
    // result.
    for (ControlRow& r : rows) r.page = page;
    return {page, tabs, caption, std::move(rows)};
}

} // namespace

const std::vector<DisplayMask>& DisplayMasks() {
    // The count decides how many boxes DiversRows makes, and the prefix must differ between masks
    // to keep the control names unique. The position of a caption is its bit in the mask: for the
    // averages "Trip" is bit 0 and "Gas" is bit 8, nine captions for a count of nine.
    static const std::vector<DisplayMask> masks = {
        {"gbDisp4", "x4", "x4", "ShowDisp_4", "cbShowDisp_4_", 6, {}},
        {"gbDisp9", "x9", "x9", "ShowDisp_9", "cbShowDisp_9_", 3, {}},
        {"gbDisp7_3", "x7", "x7", "ShowDisp_7", "cbShowDisp_7_", 4, {}},
        {"gbDisp6", "x6", "x6", "ShowDisp_6", "cbShowDisp_6_", 2, {}},
        {"gbCutterMask", "Системы", "Системы", "ShowDisp_Cut", "cbShowDisp_Cut_", 2, {}},
        {"gbDispG", "Графики", "Graphics", "ShowDisp_G", "cbShowDisp_G_", 8, {}},
        {"gbDispA", "Стрелки", "Arrows", "ShowDisp_A", "cbShowDisp_A_", 8, {}},
        {"gbDispS", "Средние", "Average", "ShowDisp_S", "cbShowDisp_S_", 9,
         {{"Поездка", "Trip"}, {"Сброс 1", "Reset1"}, {"Сброс 2", "Reset2"}, {"Общие", "Total"},
          {"В пробках", "In jams"}, {"Без пробок", "In traffic"}, {"Таксометр", "Taximeter"},
          {"Бензин", "Petrol"}, {"Газ", "Gas"}}},
    };
    return masks;
}

const std::vector<PageTable>& ControlTables() {
    // Built once, on the first call, and shared by reference afterwards. The builders call
    // AlarmGroups and DisplayMasks while this runs, so neither of those may ask for ControlTables
    // in turn: entering the initialiser of a static again from within itself is undefined. The
    // second argument assigns a page to one of two sets of tabs, pcMain or pcDisp. The order
    // matters beyond the look, because a field can have rows on two pages, as HybridCoolHVB has on
    // tsMeth and tsLim, and the first then stands for it when none is shown.
    static const std::vector<PageTable> tables = {
        Page("tsCorr", "pcMain", {"Поправки", "Correction"}, CorrectionRows()),
        Page("tsMeth", "pcMain", {"Источники", "Resources"}, SourceRows()),
        Page("tsLim", "pcMain", {"Границы", "Limits"}, LimitRows()),
        Page("tsDisp", "pcMain", {"Дисплей", "Display"}),
        Page("tsVoice", "pcMain", {"Озвуч.сообщения", "Sounds"}, SoundRows()),
        Page("tsAver", "pcMain", {"Средние", "Average"}, AverageRows()),
        Page("tsPark", "pcMain", {"Парковка", "Parctronic"}, ParkRows()),
        Page("tsOil", "pcMain", {"Бак", "Fuel"}, TankRows()),
        Page("tsTO", "pcMain", {"ТО", "TS"}, MaintenanceRows()),
        Page("tsBlocks", "pcMain", {"Допсистемы", "Add.systems"}, BlockRows()),
        Page("tsUniMeas", "pcMain", {"Унив.вход/Трим", "Uni.input/Trim"}, UniMeasRows()),
        Page("tsCutter", "pcMain", {"Системы", "Systems"}, CutterRows()),
        Page("tsNMEAConv", "pcMain", {"Конв. в NMEA", ""}, NmeaRows()),
        Page("tsServiceInfo", "pcMain", {"Служ.информ.", "ServiceInfo"}),
        Page("tsColor", "pcDisp", {"Цветовые схемы", "Color schemes"}, ColorRows()),
        Page("tsParams1", "pcDisp", {"Дисплеи х1", "Displays x 1"}),
        Page("tsParams4", "pcDisp", {"Дисплеи х4", "Displays x 4"}),
        Page("tsParams9", "pcDisp", {"Дисплеи х9", "Displays x 9"}),
        Page("tsParams7", "pcDisp", {"Дисплеи х7", "Displays x 7"}),
        Page("tsParams3", "pcDisp", {"Дисплеи х3", "Displays x 3"}),
        Page("tsParamsG", "pcDisp", {"Граф. дисплеи", "Graph.Displays"}),
        Page("tsParamsA", "pcDisp", {"Стрел. дисплеи", "Arrow Dispalys"}),
        Page("tsParams6", "pcDisp", {"Дисплей х6", "Displays x 6"}),
        Page("tsHotMenu", "pcDisp", {"Горячие меню", "Hot menu"}),
        Page("tsInfoPanel", "pcDisp", {"Доп.панель", "Info.panel"}),
        Page("tsDivers", "pcDisp", {"Разное", "Divers"}, DiversRows()),
    };
    return tables;
}

} // namespace mk
