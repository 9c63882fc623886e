/*
 * Turns one fixed table of menu rows into the list of menu items that a particular device has, and
 * keeps the current list for lookup by name or number. Each row carries a condition over the
 * device's capabilities and protocol numbers; rows that pass become one item or a numbered series,
 * with captions in one of two languages. BuildMenuCatalog stores the result in a single shared
 * list, which the accessor and both find functions read, so it has to run before them; until then
 * the list is empty and lookups return null. MakeMenuItems builds a separate list and leaves the
 * shared one alone.
 */
#include "catalog/MenuItems.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace mk {

namespace {

// When a row's item exists: every capability of `with`, none of `without`, and, for the
// ignition-angle correction, protocol 29 in the device's protocol list.
struct MenuWhen {
    CapSet with;
    CapSet without;
    // Stays false unless a row asks for it, so conditions made by With, Without or {} ignore the
    // protocol list.
    bool mikas = false;
};

// An empty list gives an empty set, which Present treats as no condition at all.
CapSet Caps(std::initializer_list<Cap> caps) {
    CapSet s;
    for (Cap c : caps) SetCap(s, c);
    return s;
}
// Both lists have to hold at once. With({NoAirTemperCorr, LowBeamControl}) needs both
// capabilities, while leaving out the second argument means that no capability rules the row out.
MenuWhen With(std::initializer_list<Cap> with, std::initializer_list<Cap> without = {}) {
    return {Caps(with), Caps(without)};
}
MenuWhen Without(Cap c) { return {CapSet{}, Caps({c})}; }

constexpr uint8_t kMikasProtocol = 29;

struct MenuRow {
    // Numbers are written as if both speech rows exist; MakeMenuItems lowers them for devices
    // without speech output. Rows must stay in ascending order, because that lowering depends on
    // which rows were passed earlier.
    uint16_t Number;  // on a device with speech output
    std::string_view Name;
    // Copied to the item unchanged. It can't be worked out from the number: groups run 0, 1, 2, 3
    // up to row 155, and then group 0 resumes at 156.
    uint8_t Group;
    // Views of string literals, which live as long as the program, so the table owns no text.
    // Series rows leave both empty, since their captions come from SeriesCaption.
    std::string_view En, Ru;
    // Writing {} here leaves both sets empty and the protocol test off, so the row exists on every
    // device.
    MenuWhen When;
    // Non-zero: a series of that many items; Name is the stem ("WriteTrip" gives
    // "WriteTrip1Menu" ..), Number the number of item 1, captions generated.
    int Series = 0;
};

// The table is static: it is filled on the first call and the same vector is returned by reference
// afterwards. The condition constants below are copied into the rows, so they need not outlive the
// call. The two rows numbered 37 can't both appear, since one is ruled out by NoAirTemperCorr and
// the other requires it; with NoAirTemperCorr but no LowBeamControl neither appears and the number
// stays unused.
const std::vector<MenuRow>& MenuRows() {
    const MenuWhen kMikas{CapSet{}, CapSet{}, true};
    // The two speech rows: on a device without speech output they neither exist nor take a number.
    const MenuWhen kVoice = Without(Cap::NoVoice);
    // Hybrid wins over AdditionalSystems: a device with both capabilities gets none of these rows.
    const MenuWhen kAddSys = With({Cap::AdditionalSystems}, {Cap::Hybrid});
    // Stricter than kAddSys. With AdditionalSystems but no CanBus and no Hybrid, rows 160 to 163
    // and 165 exist while 167 to 169 do not, and their numbers are left as a gap.
    const MenuWhen kAddSysCan = With({Cap::AdditionalSystems, Cap::CanBus}, {Cap::Hybrid});
    // Both rows numbered 37 are alternatives for one number.
    static const std::vector<MenuRow> rows = {
        {1, "VirtLockMenu", 0, "Virtual Lock On/Off", "Вирт. замок Вкл/Откл", {}},
        {2, "FullTankMenu", 0, "Refuel.until full", "Заправка до полн.", {}},
        {3, "ToTankMenu", 0, "Fueled l", "Заправлено л", {}},
        {4, "InTankMenu", 0, "Now in tank l", "Теперь в баке л", {}},
        {5, "VentOnMenu", 0, "Fan On/Off", "Вентилятор Вкл/Откл", {}},
        {6, "PrognozMenu", 0, "MileProgn.Econ", "Прогн.проб.Экон", {}},
        {7, "InjTimeHHMenu", 0, "% for inject.", "% на впрыск", {}},
        {8, "ExpenseHHMenu", 0, "% Expense", "% Расход", {}},
        {9, "CorrUOZMenu", 0, "IgnAngCorr", "Поправка УОЗ", kMikas},
        {10, "EBUResetMenu", 0, "ECU reset", "Сброс ЭБУ", {}},
        {11, "CandleDryMenu", 0, "Spark plugs drying", "Сушка свечей", {}},
        {12, "TankMethMenu", 0, "Tank type Calculated/FLS/ECU FLS", "Бак тип Расчетный/ДУТ/ДУТ ЭБУ", {}},
        {13, "LiqTemperLimitMenu", 0, "T cool.lim", "Граница ТОЖ", {}},
        {14, "RevolutionsLimitMenu", 0, "Eng.speed lim", "Граница Обор.", {}},
        {15, "VelocityLimitMenu", 0, "Speed lim", "Граница Скор.", {}},
        {16, "TankLimitMenu", 0, "Fuel rem.", "Ост.бака", {}},
        {17, "VentTempLimitMenu", 0, "T fan on", "T Вкл.вент.", {}},
        {18, "InjTimeLimitMenu", 0, "Inj/expense %", "Впрыск/Расх %", {}},
        {19, "LiqTemperReadyMenu", 0, "Engine heat.", "Прогрев ДВС", {}},
        {20, "Vel100Menu", 0, "Zero to", "Разгон до", Without(Cap::HourlyExpense)},
        {21, "Vel100DownMenu", 0, "Brak.from", "Тормож. с", Without(Cap::HourlyExpense)},
        {22, "Exp100ArrowLimMenu", 0, "Arrows Exp/100", "P/100 стрелки", {}},
        {23, "WakeTimeMenu", 0, "Alarm", "Будильник", {}},
        {24, "WakeActiveMenu", 0, "Alarm Act./Pas.", "Будильник Акт./Пас.", {}},
        {25, "Intense0Menu", 0, "Brightn./Day", "Яркость/День", {}},
        {26, "Intense1Menu", 0, "Brightn./Night", "Яркость/Ночь", {}},
        {27, "DispShowArrowMethMenu", 0, "Dynamics Smooth/Data", "Динамика Сглаживать/Данные", {}},
        {28, "MeasParamsHistoryFlagMenu", 0, "Countdown", "Обратный отсчет", {}},
        {29, "AlarmPermJournMenu", 0, "Warnings log", "Журнал предупр.", {}},
        {30, "SoundVolumeMenu", 0, "Volume", "Громкость", kVoice},
        {31, "FlagSoundMenu", 0, "Sound off", "Откл.звук", {}},
        {32, "SayParamPeriodMenu", 0, "Auto-repeat", "Автоповтор", kVoice},
        {33, "apVelMenu", 0, "High speed", "Превыш.скорость", {}},
        {34, "AlarmVelSecNoSayMaxMenu", 0, "Speed thinning", "Скор.прореж.", {}},
        {35, "apRevMenu", 0, "High eng.speed", "Превыш.обороты", {}},
        {36, "apTankMenu", 0, "Fuel rem.", "Остаток бака", {}},
        {37, "apHoloMenu", 0, "Glaze ice", "Гололед", Without(Cap::NoAirTemperCorr)},
        {37, "LightsOnMenu", 0, "LowBeamCntr", "Упр.Бл.Свет", With({Cap::NoAirTemperCorr, Cap::LowBeamControl})},
        {38, "apEconomMenu", 0, "Econometer", "Эконометр", {}},
        {39, "apGabarMenu", 0, "Park.lights", "Габариты", Without(Cap::NoLightsAlarms)},
        {40, "apLightsMenu", 0, "Low beam", "Ближн.Свет", Without(Cap::NoLightsAlarms)},
        {41, "apTankFullMenu", 0, "Full tank", "Полный бак", {}},
        {42, "apInjTimeMenu", 0, "%Inj/Exp", "%Впрыск/расход", {}},
        {43, "apErrorMenu", 0, "Fault", "Неисправность", {}},
        {44, "apLiqTempHighMenu", 0, "Coolant overheat", "Перегрев ОЖ", {}},
        {45, "apLiqTempReadyMenu", 0, "Eng.heating", "Прогрев ДВС", {}},
        {46, "InitTripParamsMenu", 1, "Reset trip", "Сброс Поездка", {}},
        {47, "InitReset0ParamsMenu", 1, "Reset Reset1", "Сброс Сброс1", {}},
        {48, "InitReset1ParamsMenu", 1, "Reset Reset2", "Сброс Cброс2", {}},
        {49, "InitStopParamsMenu", 1, "Reset Jams", "Сброс Пробки", {}},
        {50, "InitNoStopParamsMenu", 1, "Reset Traffic", "Сброс БезПробок", Without(Cap::NoStopVelocity)},
        {51, "TripMinStopMenu", 1, "Continuous trip", "Непрер.Поездки", Without(Cap::NoStopVelocity)},
        {52, "TripJournMenu", 1, "Trip log", "Журнал поездок", {}},
        {53, "ContinueTripMenu", 1, "Continue", "Продолжить", {}},
        {54, "WriteTripMenu", 1, "Save", "Записать", {}},
        // 55..74: WriteTrip1Menu .. WriteTrip20Menu
        {55, "WriteTrip", 1, "", "", {}, 20},
        {75, "ViewTripMenu", 1, "View", "Просмотреть", {}},
        {76, "ViewTrip0Menu", 1, "Last     MM:HH DD.MM", "Пoс.     ММ:ЧЧ ДД.ММ", {}},
        // 77..96: ViewTrip1Menu .. ViewTrip20Menu
        {77, "ViewTrip", 1, "", "", {}, 20},
        {97, "TankJournMenu", 1, "Petrol log", "Журнал заправок", {}},
        {98, "ViewTank0Menu", 1, "Last     MM:HH DD.MM", "Пoс.     ММ:ЧЧ ДД.ММ", {}},
        // 99..118: ViewTank1Menu .. ViewTank20Menu
        {99, "ViewTank", 1, "", "", {}, 20},
        {119, "TaxStartFinishMenu", 2, "Turn on/off taximeter", "Включить/Выключить такс-р", With({Cap::Taximeter})},
        {120, "TaxTarifDNMenu", 2, "Rate Day/Night", "Тариф День/Ночь", With({Cap::Taximeter})},
        {121, "TaxTarifNumMenu", 2, "Rate 1/2/3/4/5", "Тариф 1/2/3/4/5", With({Cap::Taximeter})},
        {122, "TaxClearAllSumMenu", 2, "Total", "Всего", With({Cap::Taximeter})},
        {123, "TaxFlagMinMenu", 2, "Delivery/Minimum payment", "Подача/Минималка", With({Cap::Taximeter})},
        {124, "TaxTarifStartMenu", 2, "Deliv.cost", "Стоим.подачи", With({Cap::Taximeter})},
        {125, "TaxTarifSumMinMenu", 2, "Min.paiment", "Стоим.миним.", With({Cap::Taximeter})},
        {126, "TaxTimeTarif0DayMenu", 2, "Rate1 D 1min", "Тар.1 Д 1мин", With({Cap::Taximeter})},
        {127, "TaxPathTarif0DayMenu", 2, "Rate1 D 1km", "Тар.1 Д 1км", With({Cap::Taximeter})},
        {128, "TaxTimeTarif0NightMenu", 2, "Rate1 N 1min", "Тар.1 Н 1мин", With({Cap::Taximeter})},
        {129, "TaxPathTarif0NightMenu", 2, "Rate1 N 1km", "Тар.1 Н 1км", With({Cap::Taximeter})},
        {130, "TaxTimeTarif1DayMenu", 2, "Rate2 D 1min", "Тар.2 Д 1мин", With({Cap::Taximeter})},
        {131, "TaxPathTarif1DayMenu", 2, "Rate2 D 1km", "Тар.2 Д 1км", With({Cap::Taximeter})},
        {132, "TaxTimeTarif1NightMenu", 2, "Rate2 N 1min", "Тар.2 Н 1мин", With({Cap::Taximeter})},
        {133, "TaxPathTarif1NightMenu", 2, "Rate2 N 1km", "Тар.2 Н 1км", With({Cap::Taximeter})},
        {134, "TaxTimeTarif2DayMenu", 2, "Rate3 D 1min", "Тар.3 Д 1мин", With({Cap::Taximeter})},
        {135, "TaxPathTarif2DayMenu", 2, "Rate3 D 1km", "Тар.3 Д 1км", With({Cap::Taximeter})},
        {136, "TaxTimeTarif2NightMenu", 2, "Rate3 N 1min", "Тар.3 Н 1мин", With({Cap::Taximeter})},
        {137, "TaxPathTarif2NightMenu", 2, "Rate3 N 1km", "Тар.3 Н 1км", With({Cap::Taximeter})},
        {138, "TaxTimeTarif3DayMenu", 2, "Rate4 D 1min", "Тар.4 Д 1мин", With({Cap::Taximeter})},
        {139, "TaxPathTarif3DayMenu", 2, "Rate4 D 1km", "Тар.4 Д 1км", With({Cap::Taximeter})},
        {140, "TaxTimeTarif3NightMenu", 2, "Rate4 N 1min", "Тар.4 Н 1мин", With({Cap::Taximeter})},
        {141, "TaxPathTarif3NightMenu", 2, "Rate4 N 1km", "Тар.4 Н 1км", With({Cap::Taximeter})},
        {142, "TaxTimeTarif4DayMenu", 2, "Rate5 D 1min", "Тар.5 Д 1мин", With({Cap::Taximeter})},
        {143, "TaxPathTarif4DayMenu", 2, "Rate5 D 1km", "Тар.5 Д 1км", With({Cap::Taximeter})},
        {144, "TaxTimeTarif4NightMenu", 2, "Rate5 N 1min", "Тар.5 Н 1мин", With({Cap::Taximeter})},
        {145, "TaxPathTarif4NightMenu", 2, "Rate5 N 1km", "Тар.5 Н 1км", With({Cap::Taximeter})},
        {146, "ParkOffMenu", 3, "Short shutdown", "Кратковр.откл.", Without(Cap::NoParktronic)},
        {147, "ParkUseMenu_0", 3, "Parktronic On/Off", "Парктроник Вкл/Откл", Without(Cap::NoParktronic)},
        {148, "ParkSenseMenu_0", 3, "Sensitivity", "Чувствит.", Without(Cap::NoParktronic)},
        {149, "ParkSpeedMenu_0", 3, "Operat.speed", "Быстродействие", Without(Cap::NoParktronic)},
        {150, "ParkBeepTypeMenu", 3, "Sound type", "Тип озвуч.", Without(Cap::NoParktronic)},
        {151, "ParkAlwaysOnMenu", 3, "Disable Auto/No", "Отключать Авто/Нет", Without(Cap::NoParktronic)},
        {152, "ParkUseMenu_1", 3, "F.Parktronic On/Off", "П.Парктроник Вкл/Откл", Without(Cap::NoParktronic)},
        {153, "ParkForwConstOffMenu", 3, "Work mode On/On 3s/R.mov", "Режим работы Вкл/Вкл3с/ДвЗад", Without(Cap::NoParktronic)},
        {154, "ParkSenseMenu_1", 3, "F.Sensitivity", "П.Чувствит.", Without(Cap::NoParktronic)},
        {155, "ParkSpeedMenu_1", 3, "F.Operat.speed", "П.Быстродействие", Without(Cap::NoParktronic)},
        {156, "InitResetOnlyGasParamsMenu", 0, "Reset Gas", "Сброс Газ", Without(Cap::NoGas)},
        {157, "IntenseDayTimeMenu", 0, "Day", "День", {}},
        {158, "IntenseNightTimeMenu", 0, "Night", "Ночь", {}},
        {159, "ErrorsMenu", 0, "ECU trouble codes", "Ошибки ЭБУ", {}},
        {160, "BlocksABS9Menu", 0, "ABS 8/9", "ABS 8/9", kAddSys},
        {161, "BlocksElPakNMenu", 0, "El.package Norma", "Электропак.Норма", kAddSys},
        {162, "BlocksElPakUAZMenu", 0, "El.package uaz", "Электропакет УАЗ", kAddSys},
        {163, "BlocksClimatUAZMenu", 0, " Climat cntr.UAZ", "Пульт клим.уст.УАЗ", kAddSys},
        {164, "EBUInitMenu", 0, "ECU initialization", "Инициализация ЭБУ", {}},
        {165, "BlocksABS9UMenu", 0, "ABS 9U", "ABS 9U", kAddSys},
        {166, "InitResetOnlyOilParamsMenu", 0, "Reset Petrol", "Сброс Бенз", Without(Cap::NoGas)},
        {167, "BlocksBoschESP9Menu", 0, "Bosch ESP9", "Bosch ESP9", kAddSysCan},
        {168, "BlocksBoschESP91Menu", 0, "Bosch ABS/ESP9", "Bosch ABS/ESP9", kAddSysCan},
        {169, "BlocksBoschABSESP9Menu", 0, "Bosch ESP9.1", "Bosch ESP9.1", kAddSysCan},
        {170, "FullGasTankMenu", 0, "Ref.gas until full", "Запр.Газ до полн.", Without(Cap::NoGas)},
        {171, "ToGasTankMenu", 0, "Refuel.gas l", "Заправ.Газ л", Without(Cap::NoGas)},
        {172, "InGasTankMenu", 0, "Now gas l", "Теперь газа л", Without(Cap::NoGas)},
        {173, "TareWeightMenu", 0, "Tare weight,t", "Вес тары,т", With({Cap::CargoWeight})},
        {174, "CargoDensMenu", 0, "CargoDens.t/m3", "Плотн.гр,т/м3", With({Cap::CargoWeight})},
        {175, "HVFanForcedOnMenu", 0, "HVB Fan", "Вент.ВВБ", With({Cap::Hybrid})},
    };
    return rows;
}

// Trip and tank log entries: k right-aligned in four characters, five blanks, the date template.
std::string SeriesCaption(int k, bool english) {
    char number[16];
    // Padding keeps the date column aligned: 1 becomes three blanks and "1", 20 becomes two blanks
    // and "20". Together with the five blanks added next, the date starts after nine characters,
    // as in the fixed captions of ViewTrip0Menu and ViewTank0Menu.
    std::snprintf(number, sizeof number, "%4d", k);
    return std::string(number) + "     " + (english ? "MM:HH DD.MM" : "ММ:ЧЧ ДД.ММ");
}

// Tests run from required capabilities to excluded ones to the protocol, and the first failure
// decides. A row with an empty condition passes all three.
bool Present(const MenuWhen& w, const CapSet& caps, const std::vector<uint8_t>& protocolNumbers) {
    // Masking with w.with and comparing with it demands the whole set; testing for any overlap
    // would accept a device that has just one of two required capabilities.
    if ((caps & w.with) != w.with) return false;
    // One excluded capability is enough to drop the row.
    if ((caps & w.without).any()) return false;
    // An empty protocol list fails here, so the ignition-angle row is then absent whatever the
    // capabilities are.
    if (w.mikas && std::find(protocolNumbers.begin(), protocolNumbers.end(), kMikasProtocol) == protocolNumbers.end())
        return false;
    return true;
}

// Holds the one shared list. Being a function-local static, it is created on first use, so it is
// ready even when called during the start-up of other static objects.
MenuItemList& Current() {
    static MenuItemList list;
    return list;
}

} // namespace

// Walks the table once in order, so items come out in ascending number. Names and numbers don't
// depend on the language; only captions do, and they are fixed here, so a language change needs a
// new list.
MenuItemList MakeMenuItems(const CapSet& caps, const std::vector<uint8_t>& protocolNumbers, bool english) {
    const bool noVoice = Has(caps, Cap::NoVoice);
    MenuItemList items;
    // Rows before the two speech rows keep their numbers; on a device without speech output
    // every later row moves down by the speech rows already passed, absent items never do.
    int shift = 0;
    for (const MenuRow& r : MenuRows()) {
        // A speech row is recognised solely by having NoVoice in its excluded set. Giving another
        // row that condition would therefore also move every later number on devices without
        // speech output.
        const bool speech = Has(r.When.without, Cap::NoVoice);
        if (speech && noVoice) {
            // Must happen before the Present test, which would drop the row without counting it.
            // It adds one per table row, so a speech row has to be a single item and not a series.
            ++shift;
            continue;
        }
        // Skipping here leaves shift alone, so an absent item leaves a gap: without a taximeter,
        // ParkOffMenu still has 146 on a device with speech output.
        if (!Present(r.When, caps, protocolNumbers)) continue;
        // Zero marks a plain row, which still yields one item, so the loop below serves both
        // kinds.
        const int count = r.Series ? r.Series : 1;
        // Counting starts at 1 because k is also the suffix of the name: WriteTrip1Menu, not
        // WriteTrip0Menu.
        for (int k = 1; k <= count; ++k) {
            auto item = std::make_unique<TMKMenuItem>();
            if (r.Series) {
                item->Name = std::string(r.Name) + std::to_string(k) + "Menu";
                item->Caption = SeriesCaption(k, english);
            } else {
                item->Name = std::string(r.Name);
                item->Caption = std::string(english ? r.En : r.Ru);
            }
            // With speech output shift is 0, and WriteTrip20Menu gets 55 + 19 = 74. Without it,
            // FlagSoundMenu follows one speech row and gets 30, apVelMenu follows two and gets 31,
            // and WriteTrip20Menu gets 72.
            item->Number = static_cast<uint16_t>(r.Number + (k - 1) - shift);
            item->Group = r.Group;
            items.push_back(std::move(item));
        }
    }
    return items;
}

const MenuItemList& MenuItems() { return Current(); }

// The new list is complete before it replaces the old one, so an exception while building leaves
// the old list in place. Replacement destroys the previous items: pointers obtained from either
// find function must not be used after this call and have to be looked up again.
void BuildMenuCatalog(const CapSet& caps, const std::vector<uint8_t>& protocolNumbers, bool english) {
    Current() = MakeMenuItems(caps, protocolNumbers, english);
}

// Compares the exact name, so a series item needs its full form, such as "ViewTrip5Menu"; the stem
// "ViewTrip" finds nothing. The shared list keeps ownership of the item, and null means that the
// current device doesn't have it.
const TMKMenuItem* FindMenuItem(std::string_view name) {
    for (const auto& i : Current())
        if (i->Name == name) return i.get();
    return nullptr;
}

// Expects the number after shifting, so the same number can mean different items: 31 is
// FlagSoundMenu with speech output and apVelMenu without it. Numbers are unique within one list,
// so the first match is the only one; a number in a gap gives null.
const TMKMenuItem* FindMenuItemByNumber(int number) {
    for (const auto& i : Current())
        if (i->Number == number) return i.get();
    return nullptr;
}

} // namespace mk
