// Constructor values and texts of every display-parameter class, in list order. Identifiers and
// limits are interpreted by the MK's firmware; texts are shown as they stand (some Russian texts
// deliberately hold Latin letters that look like Cyrillic ones).
#include "catalog/MeasPars.h"

namespace mk {

// The row order is the list order, because BuildParameterList walks it from top to bottom. Values
// are matched by place alone, so two swapped numbers still compile. Min, Max and Sample are raw,
// scaled by 10^Decimals, while the axis limits are in display units: TInjectionTime has Max 2400
// with 2 decimals, which is 24.00, and AxisMax 24. TRevolutions differs, with 8000 against an axis
// of 8 labelled "x1000". SampleText is written out by hand, not derived from Sample: TTime has
// sample 0 and the text "15:30". An Id is not a position; TTemperAir and TLightsFlag even share
// 11.
const std::vector<MeasParRow>& MeasParRows() {
    // Class, Id, Sample, SampleText, Min, Max, AxisMin, AxisMax, Width, Decimals, Bar, GaugeGroup,
    // Graph, GaugeCircle; then English and Russian texts: Caption, LongCaption, Name4, Unit4,
    // Name9, Unit9, Name7, GaugeName, GaugeUnit, GraphCaption. The comment is the list position.
    static const std::vector<MeasParRow> rows = {
        // 1
        {"TVelocity", 12, 60, " 60", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Speed", "Speed", "Speed", "km/h", "Speed", "km/h", "Speed", "Speed", "km/h", "Speed,km/h"},
         {"Скорость", "Скорость", "Скорость", "км/час", "Скорость", "км/час", "Скорость", "Скорость", "км/час", "Скорость,км/час"}},
        // 2
        {"TRevolutions", 13, 2000, "2000", 0, 8000, 0, 8, 4, 0, 1, 1, 1, false,
         {"Eng.speed", "Eng.speed,rpm", "Eng.speed", "rpm", "Eng.speed", "rpm", "Eng.speed", "Eng.speed", "x1000", "Eng.speed,rpm"},
         {"Обороты", "Обороты двиг,об/мин", "Обороты", "об/мин", "Обороты двиг", "об/мин", "Обороты двиг", "Обороты", "x1000", "Обороты,об/мин"}},
        // 3
        {"TInjectionTime", 16, 500, "5.00", 0, 2400, 0, 24, 5, 2, 1, 2, 1, false,
         {"Injection time", "Inject.time,ms", "InjTim", "ms", "Inject.time", "ms", "InjTim,ms", "Inject.time", "ms", "InjTim,ms"},
         {"Время впрыска", "Время впрыска,мс", "Впрыск", "мс", "Время впрыска", "мс", "Впрыск,мс", "Время впрыска", "мс", "Впрыск,мс"}},
        // 4
        {"TMomentaryExpenseK", 14, 100, " 10.0", 0, 240, 0, 24, 5, 1, 1, 1, 1, true,
         {"Expense/100", "Expense,l/100", "Expens", "l/100", "Expens", "l/100", "Expense,l/100", "Expens", "l/100", "Expense,l/100"},
         {"Расход/100", "Расход,л/100", "Расход", "л/100", "Расход", "л/100", "Расход,л/100", "Расход", "л/100", "Расход,л/100"}},
        // 5
        {"TMomentaryExpenseH", 15, 100, "  100", 0, 800, 0, 8, 5, 2, 1, 2, 1, false,
         {"Expense/h", "Expense,l/h", "Expens", "l/h", "Expens", "l/h", "Expense,l/h", "Expense", "l/h", "Expense,l/h"},
         {"Расход/час", "Расход,л/час", "Расход", "л/час", "Расход", "л/час", "Расход,л/час", "Расход", "л/час", "Расход,л/час"}},
        // 6
        {"TAccVoltage", 10, 140, "14.0", 0, 160, 0, 16, 4, 1, 1, 2, 1, false,
         {"BattVolt", "BattVolt,V", "BattVolt", "Volts", "BattVolt", "Volts", "BattVolt,V", "BattVolt", "Volts", "BattVolt,V"},
         {"Напр.АКБ", "Напр.АКБ,В", "Напр.АКБ", "Вольты", "Напр.АКБ", "Вольты", "Напр.АКБ,В", "Напр.АКБ", "Вольты", "Напр.АКБ,В"}},
        // 7
        {"TOil", 8, 20, " 20", 0, 50, 0, 100, 3, 0, 1, 0, 0, false,
         {"Fuel rem.", "Fuel rem,l", "Fuel", "liters", "Fuel rem.", "liters", "Fuel rem,l", "", "", ""},
         {"Остаток бака", "Остаток бака,л", "Бак", "литры", "Остаток бака", "литры", "Остаток бака,л", "", "", ""}},
        // 8
        {"TPrognoz", 9, 300, "300", 0, 999, 0, 100, 3, 0, 0, 0, 0, false,
         {"Mileage progn", "Mileage progn,km", "MilePrgn", "km", "Mile.Progn.", "km", "MilePrgn,km", "", "", ""},
         {"Прогноз проб", "Прогноз пробега,км", "Прогн.Пр", "км", "Прогн.проб.", "км", "Прогн.Пр,км", "", "", ""}},
        // 9
        {"TTime", 7, 0, "15:30", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Time", "Time", "Time", "", "Time", "", "Time", "", "", ""},
         {"Время", "Время", "Время", "", "Время", "", "Время", "", "", ""}},
        // 10a
        {"TLightsFlag", 11, 0, "1", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"LowBmCntr", "LowBmCntr", "LowBmCntr", "", "LowBmCntr", "", "LowBmCntr", "", "", ""},
         {"Упр.БСвет", "Упр.БСвет", "Упр.БСвет", "", "Упр.БСвет", "", "Упр.БСвет", "", "", ""}},
        // 10b
        {"TTemperAir", 11, 20, " 20", -20, 60, -20, 60, 3, 0, 1, 0, 0, false,
         {"Tair/wat/en", "T air", "T air", "degrees", "T air", "degrees", "T air", "Tair", "degrees", ""},
         {"Твоз/вод/дв", "Твоздуха", "Tвозд", "градусы", "Твоздуха", "градусы", "Твоздуха", "Tвозд", "градусы", ""}},
        // 11
        {"TTemperLiq", 17, 90, " 90", 0, 120, 0, 120, 3, 0, 1, 2, 1, false,
         {"Coolant Temp", "Coolant Temp,deg", "CoolantT", "degrees", "CoolantTmp", "degrees", "CoolantTmp", "CoolantT", "degrees", "Coolant Temp,deg"},
         {"ТОЖ двиг", "ТОЖ двигателя,гр", "Тдвигат.", "градусы", "ТОЖ двигат", "градусы", "ТОЖ двигат", "Тдвигат.", "градусы", "ТОЖ двигателя,гр"}},
        // 12
        {"TMAF", 18, 500, " 50.0", 0, 2400, 0, 240, 5, 1, 1, 1, 1, false,
         {"Man.Air Flow", "Man.Air Flow,kg/h", "MAF", "kg/h", "Man.Air Flow", "kg/h", "MAF,kg/h", "Man.Air Flow", "kg/h", "MAF,kg/h"},
         {"Расх.воздуха", "Расх.воздуха,кг/ч", "Р.возд.", "кг/час", "Расх.воздуха", "кг/час", "Расх.возд,кг/ч", "Расх.воздуха", "кг/час", "Расх.возд,кг/ч"}},
        // 13
        {"TMAP", 19, 50, " 50", 0, 200, 0, 240, 3, 0, 1, 1, 1, false,
         {"Man.Air Press", "Man.Air Pr,kPa", "MAP", "kPa", "Man.Air Pr", "kPa", "MAP,kPa", "Man.Air Pr", "kPa", "MAP,kPa"},
         {"Давление ВК", "Давление ВК,кПа", "Давление ВК", "кПа", "Давление ВК", "кПа", "Давл.ВК,кПа", "Давление ВК", "кПа", "Давл.ВК,кПа"}},
        // 14
        {"TThrottle", 20, 20, " 20", 0, 100, 0, 100, 3, 0, 1, 1, 1, false,
         {"Throttle", "Throttle,%", "Throttle", "%", "Throttle", "%", "Throttle,%", "Throttle", "%", "Throttle,%"},
         {"Дроссель", "Дроссель,%", "Дроссель", "%", "Дроссель", "%", "Дроссель,%", "Дроссель", "%", "Дроссель,%"}},
        // 15
        {"TThrottle2", 33, 20, "", 0, 100, 0, 100, 3, 0, 1, 1, 1, false,
         {"Throttle2", "Throttle2,%", "Throttle2", "%", "Throttle2", "%", "Throttle2,%", "Throttle2", "%", "Throttle2,%"},
         {"Дроссель", "Дроссель2,%", "Дроссель2", "%", "Дроссель2", "%", "Дроссель2,%", "Дроссель2", "%", "Дроссель2,%"}},
        // 16
        {"TStepMotor", 21, 100, "100", 0, 240, 0, 240, 3, 0, 1, 2, 1, false,
         {"IS control", "IS control,steps", "IScntr", "steps", "IScntr", "steps", "IScntrl,steps", "IScntr", "steps", "IScntrl,steps"},
         {"Регулятор ХХ", "Регулятор ХХ,шаги", "Рег.ХХ", "шаги", "Рег.ХХ", "шаги", "Регул.ХХ,шаги", "Рег.ХХ", "шаги", "Регул.ХХ,шаги"}},
        // 17
        {"TUOZ", 25, 100, " 10.0", -840, 840, -84, 84, 5, 1, 1, 2, 1, false,
         {"IgnAngl", "IgnAngl,deg", "IgnAngl", "degrees", "IgnAngl", "degrees", "IgnAngl,deg", "IgnAngl", "degrees", "IgnAngl,deg"},
         {"УОЗ", "УОЗ,градусы", "УОЗ", "градусы", "УОЗ", "градусы", "УОЗ,градусы", "УОЗ", "градусы", "УОЗ,градусы"}},
        // 18
        {"TCorrUOZ", 26, 10, " 1.0", 0, 100, 0, 100, 4, 1, 0, 0, 0, false,
         {"IgnAngCorr", "IgnAngCorr,deg", "IgnAngCorr", "degrees", "IgnAngCorr", "degrees", "IgnAngCorr,deg", "", "", ""},
         {"Попр.УОЗ", "Попр.УОЗ,градусы", "Попр.УОЗ", "градусы", "Попр.УОЗ", "градусы", "Попр.УОЗ,градусы", "", "", ""}},
        // 19
        {"TEngCalcLoad", 27, 20, " 20", 0, 100, 0, 100, 3, 0, 1, 1, 1, false,
         {"Engine load", "Engine load,%", "Eng.load", "%", "Eng.load", "%", "Engine load,%", "Eng.load", "%", "Eng.load,%"},
         {"Нагр.на двиг.", "Нагрузка на дв.%", "Нагруз.дв.", "%", "Нагруз.дв.", "%", "Нагрузка на дв.%", "Нагруз.дв.", "%", "Нагруз.дв.%"}},
        // 20
        {"TVAF", 28, 100, "1.00", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"VAF sensor", "VAF sensor,V", "VAF sens", "Volts", "VAF sens", "Volts", "VAF sensor,V", "VAF sens", "Volts", "VAF sensor,V"},
         {"VAF сенсор", "VAF сенсор,В", "VAF сенс", "Вольты", "VAF сенс", "Вольты", "VAF сенсор,В", "VAF сенс", "Вольты", "VAF сенсор,В"}},
        // 21
        {"TEMV", 29, 10, " 10", 0, 100, 0, 100, 3, 0, 1, 1, 1, false,
         {"EM valve", "EM valve,%", "EM valv,%", "%", "EM valv,%", "%", "EM valve,%", "EM valve,%", "%", "EM valve,%"},
         {"ЭлМ клапан", "ЭлМ клапан,%", "ЭлМ клап,%", "%", "ЭлМ клап,%", "%", "ЭлМ клапан,%", "ЭлМ клап,%", "%", "ЭлМ клап,%"}},
        // 22
        {"TTemperIntakeAir", 24, 40, " 40", 0, 80, 0, 80, 3, 0, 1, 1, 1, false,
         {"InAirTemp", "InAirTemp,deg", "IATemp", "degrees", "InAirTemp", "degrees", "InAirTemp,deg", "InAirTemp", "degrees", "InAirTemp,deg"},
         {"Темпер.ВК", "Температура ВК,град", "Темпер.ВК", "градусы", "Темпер.ВК", "градусы", "Темп.ВК,град", "Темпер.ВК", "градусы", "Темп.ВК,град"}},
        // 23
        {"TCorrLeft", 31, 100, "1.00-", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"Left corr.", "Left corr,V", "Left corr", "Volts", "Left corr.", "Volts", "Left corr.,V", "Left corr.", "Volts", "Left corr.,V"},
         {"Корр.левая", "Коррекция левая,В", "Корр.лев.", "Вольты", "Корр.левая", "Вольты", "Корр.левая,В", "Корр.левая", "Вольты", "Корр.левая,В"}},
        // 24
        {"TCorrRight", 30, 100, "1.00+", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"Right corr.", "Right corr,V", "Right corr", "Volts", "Right corr.", "Volts", "Right corr.,V", "Right corr.", "Volts", "Right corr.,V"},
         {"Корр.правая", "Коррекция правая,В", "Корр.пр.", "Вольты", "Корр.правая", "Вольты", "Корр.правая,В", "Корр.правая", "Вольты", "Корр.правая,В"}},
        // 25
        {"TO2Probe1", 22, 100, "1.00", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"OxSens1Volt", "OxSens1Volt,V", "OxSens1V", "Volts", "OxSens1Volt", "Volts", "OxSens1Volt,V", "OxSens1Volt", "Volts", "OxSens1Volt,V"},
         {"Напряж.ДК1", "Напряжение ДК1,В", "Напр.ДК1", "Вольты", "Напряж.ДК1", "Вольты", "Напряж.ДК1,В", "Напряж.ДК1", "Вольты", "Напряж.ДК1,В"}},
        // 26
        {"TO2Probe2", 23, 100, "1.00", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"OxSens2Volt", "OxSens2Volt,V", "OxSens2V", "Volts", "OxSens2Volt", "Volts", "OxSens2Volt,V", "OxSens2Volt", "Volts", "OxSens2Volt,V"},
         {"Напряж.ДК2", "Напряжение ДК2,В", "Напр.ДК2", "Вольты", "Напряж.ДК2", "Вольты", "Напряж.ДК2,В", "Напряж.ДК2", "Вольты", "Напряж.ДК2,В"}},
        // 27
        {"TTripTime", 1, 0, " 1:15", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Time/Trip", "Time/Trip", "Time/Tr", "", "Time/Trip", "", "Time/Trip", "", "", ""},
         {"Время/Поез.", "Время/Поез.", "Время/П", "", "Время/Поез.", "", "Время/Поез.", "", "", ""}},
        // 28
        {"TTripMomentaryExpenseK", 5, 0, "23.45", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Exp/100/Trip", "Exp/100/Trip", "Exp/Tr", "l/100", "Exp/Trip", "l/100", "Exp/100/Trip", "", "", ""},
         {"Расх/100/Поез.", "Расход/Поездка", "Расх/П", "л/100", "Расх/П", "л/100", "Расх/100/Поез.", "", "", ""}},
        // 29
        {"TTripVelocity", 4, 47, " 47", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Speed/Trip", "Speed/Trip", "Spd/Tr", "km/h", "Speed/Trip", "km/h", "Speed/Trip", "", "", ""},
         {"Скор/Поез.", "Скорость/Поездка", "Скор/П", "км/час", "Скор/Поез.", "км/час", "Скор/Поез.", "", "", ""}},
        // 30
        {"TTripPath", 2, 0, "517.3", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Path/Trip", "Path/Trip,km", "Path/Tr", "km", "Path/Trip", "km", "Path/Trip", "", "", ""},
         {"Пробег/Поез.", "Пробег/Поездка,км", "Проб/П", "км", "Пробег/Поез.", "км", "Пробег/Поез.", "", "", ""}},
        // 31
        {"TTripExpense", 3, 0, "123.4", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Fuel/Trip", "Fuel/Trip,l", "Fuel/Tr", "litres", "Fuel/Trip", "litres", "Fuel/Trip", "", "", ""},
         {"Топл./Поез.", "Топливо/Поездка,л", "Топл/П", "литры", "Топл./Поез.", "литры", "Топл./Поез.", "", "", ""}},
        // 32
        {"TTripPrice", 6, 0, "0", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"Cost/Trip", "Cost/Trip,CU", "Cost/Tr", "CU", "Cost/Trip", "CU", "Cost/Trip", "", "", ""},
         {"Стоим/Поез.", "Стоим/Поездка,уе", "Стоим/П", "У.е.", "Стоим/Поез.", "У.е.", "Стоим/Поез.", "", "", ""}},
        // 33
        {"TDDK", 32, 100, "1.00", 0, 400, 0, 4, 4, 2, 1, 1, 1, false,
         {"ACPressSens", "AC Press.Sens,V", "ACPrSens", "Volts", "ACPressSens", "Volts", "ACPrSens,V", "ACPressSens", "Volts", "ACPressSens,V"},
         {"Напряж.ДДК", "Напряжение ДДК,В", "Напр.ДДК", "Вольты", "Напряж.ДДК", "Вольты", "Напряж.ДДК,В", "Напряж.ДДК", "Вольты", "Напряж.ДДК,В"}},
        // 34
        {"TLightsFlag1", 34, 0, "1", 0, 100, 0, 100, 3, 0, 0, 0, 0, false,
         {"LowBmCntr", "LowBmCntr", "LowBmCntr", "", "LowBmCntr", "", "LowBmCntr", "", "", ""},
         {"Упр.БСвет", "Упр.БСвет", "Упр.БСвет", "", "Упр.БСвет", "", "Упр.БСвет", "", "", ""}},
        // 35
        {"TFuelPressFact", 35, 1000, " 1000", 0, 1600, 0, 100, 5, 0, 1, 0, 1, false,
         {"FuelPress", "FuelPress,kPa", "FuelPress", "kPa", "FuelPress", "kPa", "FuelPress,kPa", "FuelPress", "kPa", "FuelPress,kPa"},
         {"Д.топлива", "Давл.топл,кПа", "Д.топлива", "кПа", "Д.топлива", "кПа", "Давл.топл,кПа", "Д.топлива", "кПа", "Давл.топл,кПа"}},
        // 36
        {"TTemperOilAKPP", 36, 90, " 90", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"AT temper.", "AT temper,deg", "AT temp", "degrees", "AT temper.", "degrees", "AT temper.", "AT temp", "degrees", "AT temper.,deg"},
         {"Темпер.АКПП", "Темп.АКПП,гр", "Т.АКПП", "градусы", "Темп.АКПП", "градусы", "Темп.АКПП", "Т.АКПП", "градусы", "Темп.АКПП,гр"}},
        // 37
        {"TAKPPMode", 37, 0, "0", 0, 100, 0, 100, 1, 0, 0, 0, 0, false,
         {"AT mode", "AT mode", "ATmode", "", "AT mode", "", "AT mode", "", "", ""},
         {"Режим КПП", "Режим КПП", "Р.КПП", "", "Режим КПП", "", "Режим КПП", "", "", ""}},
        // 38
        {"TTemperOilEng", 38, 90, " 90", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Eng.oil temper.", "Oil temper,deg", "OilTmp", "degrees", "Oil temper", "degrees", "Oil temper.", "OilTmp", "degrees", "OilTmp,deg"},
         {"Темп.масла дв.", "Т.масла,гр", "Т.масла", "градусы", "Темп.масла", "градусы", "Темп.масла", "Т.масла", "градусы", "Т.масла,гр"}},
        // 39
        {"TTurboPress", 39, 20, "  20", 0, 150, 0, 100, 4, 0, 1, 0, 1, false,
         {"Turbine press", "TurbPr,kPa", "TurbPrs", "kPa", "TurbPrs", "kPa", "TurbPrs", "TurbPrs", "kPa", "TurbPr,kPa"},
         {"Давл.турбины", "Д.турб,кПа", "Д.турб.", "кПа", "Д.турб.", "кПа", "Д.турб.", "Д.турб.", "кПа", "Д.турб,кПа"}},
        // 40
        {"TPressOilEngine", 41, 200, " 200", 0, 800, 0, 800, 4, 0, 1, 2, 1, false,
         {"Eng.oil press.", "Oil Prs,kPa", "OilPres", "kPa", "Oil press", "kPa", "Oil press", "Oil press", "kPa", "Oil Prs,kPa"},
         {"Давл.масла дв.", "P.масла,кПа", "P.масла", "кПа", "Давл.масла", "кПа", "Давл.масла", "P.масла", "кПа", "P.масла,кПа"}},
        // 41
        {"TWorkTimeEngine", 42, 10000, "10000", 0, 800, 0, 800, 5, 0, 0, 0, 0, false,
         {"Eng.hours", "Eng.hours", "Eng.hours", "", "Eng.hours", "", "Eng.hours", "Eng.hours", "", "Eng.hours"},
         {"Моточаcы", "Моточаcы", "Моточаcы", "", "Моточаcы", "", "Моточаcы", "Моточаcы", "", "Моточаcы"}},
        // 42
        {"TRetarderOilTemper", 43, 90, " 90", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Retard.temp", "Ret.tmp,deg", "RetTmp", "degrees", "RetTmp", "degrees", "RetTmp", "RetTmp", "degrees", "Ret.tmp,deg"},
         {"Т.ретардера", "Т.ретард,гр", "Т.рет", "градусы", "Т.рет", "градусы", "Т.рет", "Т.рет", "градусы", "Т.ретард,гр"}},
        // 43
        {"THVBChargeLevel", 44, 50, " 50", 0, 100, 0, 100, 3, 0, 1, 1, 1, false,
         {"HVB charg", "HVB charg,%", "HVB charg", "%", "HVB charg", "%", "HVB charg", "HVB charg", "%", "HVB charg,%"},
         {"Заряд ВВБ", "Заряд ВВБ,%", "Заряд ВВБ", "%", "Заряд ВВБ", "%", "Заряд ВВБ", "Заряд ВВБ", "%", "Заряд ВВБ,%"}},
        // 44
        {"THVBChargeLimit", 45, -20, "-20", -50, 0, -50, 0, 3, 0, 1, 0, 0, false,
         {"HVB ch.lim.", "HVB ch.lim.,kW", "HVB ChLim", "kW", "HVB ChLim", "kW", "HVB ch.lim.", "HVB ch.lim.", "kW", "HVB ch.lim."},
         {"Лим.зар.ВВБ", "Лим.зар.ВВБ,кВт", "Лим.З.ВВБ", "кВт", "Лим.З.ВВБ", "кВт", "Лим.З.ВВБ", "Лим.З.ВВБ", "кВт", "Лим.З.ВВБ"}},
        // 45
        {"THVBDischargeLimit", 46, 30, " 30", 0, 50, 0, 50, 3, 0, 1, 0, 0, false,
         {"HVB disch.lim.", "HVB dch.lim,kW", "HVB DchLm", "kW", "HVB DchLm", "kW", "HVB DchLm", "HVB DchLm", "kW", "HVB DchLm,kW"},
         {"Лим.раз.ВВБ", "Лим.раз.ВВБ,кВт", "Лим.Р.ВВБ", "кВт", "Лим.Р.ВВБ", "кВт", "Лим.Р.ВВБ", "Лим.Р.ВВБ", "кВт", "Лим.Р.ВВБ"}},
        // 46
        {"THVBTemper", 47, 40, " 40", -20, 60, -20, 60, 3, 0, 1, 2, 1, false,
         {"HVB temper.", "HVB temper,deg", "HVB tmp", "degrees", "HVB tmp", "degrees", "HVB tmp", "HVB tmp", "degrees", "HVB temper,deg"},
         {"Температ.ВВБ", "Темпер.ВВБ,гр", "Темп.ВВБ", "градусы", "Темп.ВВБ", "градусы", "Темп.ВВБ", "Темп.ВВБ", "градусы", "Темпер.ВВБ,гр"}},
        // 47
        {"THVBFanSpeed", 48, 3, " 3", 0, 6, 0, 6, 2, 0, 1, 0, 0, false,
         {"HVB fan speed", "HVB fan speed", "HVB fan", "", "HVB fan", "", "HVB fan", "HVB fan", "", "HVB fan"},
         {"Скор.вент.ВВБ", "Скор.вент.ВВБ", "Вент.ВВБ", "", "Вент.ВВБ", "", "Вент.ВВБ", "Вент.ВВБ", "", "Вент.ВВБ"}},
        // 48
        {"THVBAirIntakeTemper", 49, 50, " 50", -20, 60, -20, 60, 3, 0, 1, 2, 1, false,
         {"HVB int.air T", "HVB int.air T,deg", "HVB IAT", "degrees", "HVB IAT", "degrees", "HVB IAT", "HVB IAT", "degrees", "HVB int.air T,deg"},
         {"Т.вп.возд.ВВБ", "Т.в.возд.ВВБ,гр", "ТВВ ВВБ", "градусы", "ТВВ ВВБ", "градусы", "ТВВ ВВБ", "ТВВ ВВБ", "градусы", "Т.в.возд.ВВБ,гр"}},
        // 49
        {"THVBFrontBrakeTorq", 50, 300, "300", 0, 600, 0, 600, 3, 0, 1, 2, 1, false,
         {"Front reg.brake", "Fr.reg.brake,Nm", "FrRegBr", "Nm", "FrRegBr", "Nm", "FrRegBr", "FrRegBr", "Nm", "Fr.reg.brake,Nm"},
         {"Перед.рек.торм", "П.рек.тормоз,Нм", "Пер.рек.т", "Нм", "Пер.рек.т", "Нм", "Пер.рек.т", "Пер.рек.т", "Нм", "П.рек.тормоз,Нм"}},
        // 50
        {"THVBRearBrakeTorq", 51, 70, " 70", 0, 120, 0, 120, 3, 0, 1, 2, 1, false,
         {"Rear reg.brake", "Re.reg.brake,Nm", "ReRegBr", "Nm", "ReRegBr", "Nm", "ReRegBr", "ReRegBr", "Nm", "Re.reg.brake,Nm"},
         {"Задн.рек.торм", "З.рек.тормоз,Нм", "Зад.рек.т", "Нм", "Зад.рек.т", "Нм", "Зад.рек.т", "Зад.рек.т", "Нм", "З.рек.тормоз,Нм"}},
        // 51
        {"THVBBrakeTorq", 52, 40, " 40", 0, 600, 0, 600, 3, 0, 1, 2, 1, false,
         {"Regener.brake", "Regen.brake,Nm", "RegBrake", "Nm", "RegBrake", "Nm", "RegBrake", "RegBrake", "Nm", "Regen.brake,Nm"},
         {"Рекупер.торм", "Рекуп.тормоз,Нм", "Рекуп.т", "Нм", "Рекуп.т", "Нм", "Рекуп.т", "Рекуп.т", "Нм", "Рекуп.тормоз,Нм"}},
        // 52
        {"THVBCurrent", 53, 40, "   40", -2000, 2000, -2000, 2000, 5, 1, 1, 0, 1, false,
         {"HVB curr", "HVB curr,A", "HVB curr", "A", "HVB curr", "A", "HVB curr", "HVB curr", "A", "HVB curr,A"},
         {"Ток ВВБ", "Ток ВВБ,A", "Ток ВВБ", "A", "Ток ВВБ", "A", "Ток ВВБ", "Ток ВВБ", "A", "Ток ВВБ,A"}},
        // 53
        {"TInvTemper", 54, 40, " 40", 0, 120, 0, 120, 3, 0, 1, 2, 1, false,
         {"Inverter temp.", "Inv.temp,deg", "Inv.temp", "degrees", "Inv.temp", "degrees", "Inv.temp", "Inv.temp", "degrees", "Inv.temp,deg"},
         {"Температ.инв", "Темпер.инв,гр", "Темп.инв", "градусы", "Темп.инв", "градусы", "Темп.инв", "Темп.инв", "градусы", "Темпер.инв,гр"}},
        // 54
        {"TCourseAngle", 55, 0, "  0", -10, 10, -10, 10, 3, 0, 1, 1, 1, false,
         {"Pitch", "Pitch,deg", "Pitch", "degrees", "Pitch", "degrees", "Pitch", "Pitch", "degrees", "Pitch,deg"},
         {"Тангаж", "Тангаж,гр", "Тангаж", "градусы", "Тангаж", "градусы", "Тангаж", "Тангаж", "градусы", "Тангаж,гр"}},
        // 55
        {"TSideAngle", 56, 0, "  0", -5, 5, -5, 5, 3, 0, 1, 2, 1, false,
         {"Roll", "Roll,deg", "Roll", "degrees", "Roll", "degrees", "Roll", "Roll", "degrees", "Roll,deg"},
         {"Крен", "Крен,гр", "Крен", "градусы", "Крен", "градусы", "Крен", "Крен", "градусы", "Крен,гр"}},
        // 56
        {"TTemperEngBoat", 86, 0, "  0", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Engine temp", "Eng.temp,deg", "Eng.tmp", "degrees", "Eng.temp.", "degrees", "Eng.temp.", "Eng.temp.", "degrees", "Eng.temp,deg"},
         {"Темп.двиг.", "Т.двиг,гр", "Т.двиг.", "градусы", "Темп.двиг.", "градусы", "Темп.двиг.", "Т.двиг.", "градусы", "Т.двиг,гр"}},
        // 57
        {"TTemperWat", 87, 0, "  0", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Water temp.", "Water T,deg", "WaterT", "degrees", "Water tmp", "degrees", "Water tmp", "Water tmp", "degrees", "Water T,deg"},
         {"Темп.воды", "Т.воды,гр", "Темп.воды", "градусы", "Т.воды", "градусы", "Т.воды", "Темп.воды", "градусы", "Т.воды,гр"}},
        // 58
        {"TTemperCyl", 88, 0, "  0", 0, 160, 0, 80, 3, 0, 1, 2, 1, false,
         {"Cyl.temp.", "Cyl.T,deg", "Cyl.T", "degrees", "Cyl.temp.", "degrees", "Cyl.temp.", "Cyl.temp.", "degrees", "Cyl.T,deg"},
         {"Темп.цил.", "Т.цил,гр", "Т.цил.", "градусы", "Темп.цил.", "градусы", "Темп.цил.", "Т.цил.", "градусы", "Т.цил,гр"}},
        // 59
        {"TTemperCylLeft", 89, 0, "  0", 0, 160, 0, 80, 3, 0, 1, 2, 1, false,
         {"Left Cyl.T", "LCylT,deg", "LCyl.T", "degrees", "LftCylT", "degrees", "LftCylT", "LftCylT", "degrees", "LCylT,deg"},
         {"Темп.лв.цил.", "Т.ЛвЦ,гр", "Т.ЛвЦ.", "градусы", "Т.ЛвЦил", "градусы", "Т.ЛвЦил", "Т.ЛвЦ.", "градусы", "Т.ЛвЦ,гр"}},
        // 60
        {"TTemperCylRight", 90, 0, "  0", 0, 160, 0, 80, 3, 0, 1, 2, 1, false,
         {"Right Cyl.T", "RCylT,deg", "RCyl.T", "degrees", "RgtCylT", "degrees", "RgtCylT", "RgtCylT", "", "RCylT,deg"},
         {"Темп.пр.цил.", "Т.ПрЦ,гр", "Т.ПрЦ.", "градусы", "Т.ПрЦил", "градусы", "Т.ПрЦил", "Т.ПрЦ.", "градусы", "Т.ПрЦ,гр"}},
        // 61
        {"TTrim", 91, 0, "  0", 0, 160, 0, 160, 3, 0, 1, 2, 1, false,
         {"Trim", "Trim", "Trim", "", "Trim", "", "Trim", "Trim", "", "Trim"},
         {"Трим", "Трим", "Трим", "", "Трим", "", "Трим", "Трим", "", "Трим"}},
        // 62
        {"TElEngTemper", 92, 40, " 40", 0, 120, 0, 120, 3, 0, 1, 2, 1, false,
         {"ElMot temper.", "EM temp,deg", "EM temp", "degrees", "EM temp", "degrees", "EM temp", "EM temp", "degrees", "EM temp,deg"},
         {"Температ.ЭД", "Темпер.ЭД,гр", "Темп.ЭД", "градусы", "Темп.ЭД", "градусы", "Темп.ЭД", "Темп.ЭД", "градусы", "Темпер.ЭД,гр"}},
        // 63
        {"THVBVoltage", 93, 140, "140", 0, 320, 0, 320, 3, 0, 1, 2, 1, false,
         {"HVBVolt", "HVBVolt,V", "HVBVolt", "Volts", "HVBVolt", "Volts", "HVBVolt", "HVBVolt", "Volts", "HVBVolt,V"},
         {"Напр.ВВБ", "Напр.ВВБ,В", "Напр.ВВБ", "Вольты", "Напр.ВВБ", "Вольты", "Напр.ВВБ", "Напр.ВВБ", "Вольты", "Напр.ВВБ,В"}},
        // 64
        {"TMomentaryExpenseL", 94, 100, " 10.0", 0, 100, 0, 100, 5, 1, 1, 0, 0, true,
         {"FuelCon,km/l", "FuelCon,km/l", "FuelCn", "km/l", "FuelCn", "km/l", "FuelCon,km/l", "FuelCn", "km/l", "FuelCon,km/l"},
         {"Расход,км/л", "Расход,км/л", "Расход", "км/л", "Расход", "км/л", "Расход,км/л", "Расход", "км/л", "Расход,км/л"}},
    };
    // The table is built on the first call and lives until the program ends, so references and row
    // pointers taken from it stay valid. Its texts are views of string literals and need no
    // copies. The rows are the same for every device and language; the choice is made later, when
    // the list is built. For TMomentaryExpenseK the Max and AxisMax given here hold only until
    // PrepareData replaces them.
    return rows;
}

} // namespace mk
