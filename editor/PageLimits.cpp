#include "editor/PageLimits.h"

#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "gui/Texts.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace mk::gui {
namespace {

bool ProtocolFlag(bool TProtBase::*flag) {
    const TProtBase* p = CurrentProtocol();
    return p && p->*flag;
}

// Both trim limits lie in -9..90 and the low one stays below the high one; the bounds each
// sets for the other are kept inside that range, so that neither range is ever empty.
constexpr int kTrimMin = -9;
constexpr int kTrimMax = 90;
int TrimHighMinimum(int64_t low) { return static_cast<int>(std::clamp<int64_t>(low + 1, kTrimMin + 1, kTrimMax)); }
int TrimLowMaximum(int64_t high) { return static_cast<int>(std::clamp<int64_t>(high - 1, kTrimMin, kTrimMax - 1)); }

void Place(QGridLayout* g, Bound& b, int row) {
    // A caption is never squeezed below its text.
    if (b.label) b.label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    PlaceRow(g, b, row);
}

QGridLayout* Grid() {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    g->setColumnStretch(0, 1);
    return g;
}

// The limit spin edits, loaded as one group.
constexpr const char* kLimitControls[] = {
    "seVelocityLimit", "seStopVelocityLimit", "seRevolutionsLimit", "seTankLimit", "seUaccLowLimit",
    "seUaccHighLimit", "seInjTimeLimit", "seVel100", "seVel100Down", "seLiqTemperLimit", "seLiqTemperReady",
    "seVentTempLimit", "rgExp100ArrowLim", "rg24VMode", "seVAGSFilterLimit", "seOilAKPPTemperLimit",
    "seOilEngTemperLimit", "seCVTFDeteriorLim", "seRetarderOilTemperLimit", "seInvTemperLimit", "seHVBTemperLimit",
    "seAddCoolingTemper", "seHybrVentSpeedStep", "cbHybridCoolHVB", "cbHybrUse6VentSpeed", "seTareWeight",
    "seCargoDens",
};

} // namespace

void LimitsPage::Build() {
    BuildLimits(dlg_.Page("tsLim"));
    BuildAlarms();
}

void LimitsPage::BuildLimits(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    cols->setSpacing(24);
    lay->addLayout(cols);
    lay->addStretch(1);

    auto spin = [&](QGridLayout* g, int row, ControlDef d) {
        d.kind = Ctl::Spin;
        Place(g, b.Add(std::move(d), page), row);
    };

    // Column 1: the warnings every model has.
    QGridLayout* g1 = Grid();
    int r = 0;
    spin(g1, r++, {.name = "seVelocityLimit", .caption = {"Скорость, км/час", "Speed, km/h"}, .field = "VelocityLimit",
                   .factor = 0.5, .min = 40, .max = 200, .step = 2, .spinOnly = true});
    spin(g1, r++, {.name = "seStopVelocityLimit", .caption = {"Скорость  пробки, км/час", "Jam speed, km/h"},
                   .field = "StopVelocityLimit", .min = 0, .max = 200, .step = 2});
    spin(g1, r++, {.name = "seRevolutionsLimit",
                   .caption = {"Обороты двиг., об/мин * 100", "Engine speed, rpm*100"}, .field = "RevolutionsLimit",
                   .min = 25, .max = 80});
    spin(g1, r++, {.name = "seTankLimit", .caption = {"Остаток бака, л", "Fuel rem., l"}, .field = "TankLimit",
                   .min = 5, .max = 99, .step = 2});
    spin(g1, r++, {.name = "seUaccLowLimit", .caption = {"Низкое напряжение АКБ, В", "Low batt.voltage, V"},
                   .field = "UaccLowLimit", .factor = 10, .min = 9.0, .max = 13.9, .step = 2, .decimals = 1});
    spin(g1, r++, {.name = "seUaccHighLimit", .caption = {"Высокое напряжение АКБ, В", "High batt.voltage, V"},
                   .field = "UaccHighLimit", .factor = 10, .min = 14.0, .max = 16.0, .step = 2, .decimals = 1});
    spin(g1, r++, {.name = "seInjTimeLimit", .caption = {"Превыш. времени впр. на ХХ ,%", "High inj.time on idle, %"},
                   .field = "InjTimeLimit", .min = 1, .max = 99});
    spin(g1, r++, {.name = "seVel100", .caption = {"Разгон до, км/час", "Zero to km/h"}, .field = "Vel100", .min = 40,
                   .max = 200, .step = 2});
    spin(g1, r++, {.name = "seVel100Down", .caption = {"Торможение с, км/час", "Braking from km/h"},
                   .field = "Vel100Down", .min = 40, .max = 200, .step = 2});
    spin(g1, r++, {.name = "seLiqTemperLimit", .caption = {"ТОЖ, С", "Tcoolant, C"}, .field = "LiqTemperLimit",
                   .min = 30, .max = 150});
    spin(g1, r++, {.name = "seLiqTemperReady", .caption = {"Т прогрева двигателя, С", "Engine heat.temper, C"},
                   .field = "LiqTemperReady", .min = 10, .max = 110});
    spin(g1, r++, {.name = "seVentTempLimit", .caption = {"Т вкл. вентилятора, С", "Fan on temper., C"},
                   .field = "VentTempLimit", .min = 75, .max = 115});
    g1->setRowStretch(r, 1);
    cols->addLayout(g1);

    // Column 2: limits that only some protocols have.
    QGridLayout* g2 = Grid();
    r = 0;
    spin(g2, r++, {.name = "seVAGSFilterLimit", .caption = {"Наполнение сажевого фильтра, %", "Diesel filter filling, %"},
                   .field = "VAGSFilterLimit", .min = 5, .max = 60});
    spin(g2, r++, {.name = "seOilAKPPTemperLimit", .caption = {"Т масла АКПП, С", "AT oil temper., C"},
                   .field = "OilAKPPTemperLimit", .min = 80, .max = 150});
    spin(g2, r++, {.name = "seOilEngTemperLimit", .caption = {"Т масла ДВС, С", "Engine  oil temper., C"},
                   .field = "OilEngTemperLimit", .min = 30, .max = 150});
    spin(g2, r++, {.name = "seCVTFDeteriorLim", .caption = {"Износ масла АКПП * 1000", "AT oil deterior. *1000"},
                   .field = "CVTFDeteriorLim", .min = 10, .max = 100});
    spin(g2, r++, {.name = "seRetarderOilTemperLimit", .caption = {"Т масла ретардера, С", "T ret.oil, C"},
                   .field = "RetarderOilTemperLimit", .min = 30, .max = 200});
    spin(g2, r++, {.name = "seInvTemperLimit", .caption = {"Т инвертора", "Inverter temper., C"},
                   .field = "InvTemperLimit", .min = 50, .max = 120});
    spin(g2, r++, {.name = "seHVBTemperLimit", .caption = {"Т ВВБ", "HVB temper., C"}, .field = "HVBTemperLimit",
                   .min = 40, .max = 80});
    spin(g2, r++, {.name = "seAddCoolingTemper", .caption = {"Т Доп.Охл.ДВС", "Eng.add.cool.temper., C"},
                   .field = "AddCoolingTemper", .min = 90, .max = 100});
    spin(g2, r++, {.name = "seHybrVentSpeedStep",
                   .caption = {"Шаг Т при расчете скорости вент.ВВБ ", "T step on fan speed calc"},
                   .field = "HybrVentSpeedStep", .min = 1, .max = 3});
    Place(g2, b.Add({.name = "cbHybridCoolHVB", .kind = Ctl::Check, .caption = {"Нагр.ВВБ", "HVB heating"},
                     .field = "HybridCoolHVB"},
                    page),
          r++);
    Place(g2, b.Add({.name = "cbHybrUse6VentSpeed", .kind = Ctl::Check,
                     .caption = {"Исп. 6 скорость вент. ВВБ", "Use 6 speed HVB fan"}, .field = "HybrUse6VentSpeed"},
                    page),
          r++);
    spin(g2, r++, {.name = "seTareWeight", .caption = {"Вес тары, т", "Tare weight, t"}, .field = "TareWeight",
                   .factor = 10, .min = 0, .max = 999.9, .step = 1, .decimals = 1});
    spin(g2, r++, {.name = "seCargoDens", .caption = {"Плотность груза, т/м3", "Cargo dens., t/m3"},
                   .field = "CargoDens", .factor = 10, .min = 0, .max = 999.9, .step = 1, .decimals = 1});
    g2->setRowStretch(r, 1);
    cols->addLayout(g2);

    // Column 3: the arrow-screen scale, the battery mode and the trim limits.
    auto* c3 = new QVBoxLayout;
    c3->addWidget(b.Add({.name = "rgExp100ArrowLim", .kind = Ctl::Radio,
                         .caption = {"Показ расхода/100 на стрелочн. диспл.", "Expense/100 on arrow display"},
                         .items = {{"24/80", ""}, {"24", ""}, {"80", ""}}, .field = "Exp100ArrowLim", .columns = 3},
                        page)
                      .widget);
    QWidget* mode = b.Add({.name = "rg24VMode", .kind = Ctl::Radio, .caption = {"Режим работы с АКБ", "Use battery"},
                           .items = {{"12В", "12V"}, {"24В", "24V"}}, .conv = Conv::OptionBit, .bit = 11,
                           .columns = 2},
                          page)
                        .widget;
    // It only shows the mode the MK reports.
    mode->setEnabled(false);
    c3->addWidget(mode);

    trimBox_ = new QGroupBox(page);
    trimBox_->setObjectName("gbTrim");
    QGridLayout* tg = Grid();
    trimBox_->setLayout(tg);
    Place(tg, b.Add({.name = "seTrimLowLimit", .kind = Ctl::Spin, .caption = {"Нижний предел", "Low limit"},
                     .field = "InvTemperLimit", .min = kTrimMin, .max = kTrimMax,
                     .after = [this] { TrimLimitLeft(false); }},
                    trimBox_),
          0);
    Place(tg, b.Add({.name = "seTrimHighLimit", .kind = Ctl::Spin, .caption = {"Верхний предел", "High limit"},
                     .field = "HVBTemperLimit", .min = kTrimMin, .max = kTrimMax,
                     .after = [this] { TrimLimitLeft(true); }},
                    trimBox_),
          1);
    c3->addWidget(trimBox_);
    c3->addStretch(1);
    cols->addLayout(c3);
    cols->addStretch(1);
}

void LimitsPage::Relabel() {
    trimBox_->setTitle(Q({"Трим", "Trim"}));
    for (const Heading& h : headings_) h.label->setText(Q(h.text));
    for (const AlarmRow& row : rows_) row.label->setText(Q(row.caption));
}

void LimitsPage::SetCaption(const char* control, BiText caption) {
    Bound* bd = dlg_.Bind().Find(control);
    if (!bd) return;
    // Kept in the definition too, so that a later relabelling keeps it.
    bd->def.caption = caption;
    if (bd->label) bd->label->setText(Q(caption));
}

void LimitsPage::Load(LoadGroup g) {
    if (g == LoadGroup::Limits) LoadLimits();
    if (g == LoadGroup::AlarmReactions) LoadAlarms();
}

void LimitsPage::LoadLimits() {
    Binder& b = dlg_.Bind();
    // The ranges first: a value is shown clamped to the range in force.
    const bool v24 = Has(Cap::Battery24V);
    static_cast<QDoubleSpinBox*>(b.Widget("seUaccLowLimit"))->setRange(v24 ? 18.0 : 9.0, v24 ? 27.8 : 13.9);
    static_cast<QDoubleSpinBox*>(b.Widget("seUaccHighLimit"))->setRange(v24 ? 28.0 : 14.0, v24 ? 32.0 : 16.0);
    const bool hybrid = ProtocolFlag(&TProtBase::HybridSystem);
    static_cast<QSpinBox*>(b.Widget("seVentTempLimit"))->setRange(hybrid ? 25 : 75, hybrid ? 60 : 115);
    const bool hourly = Has(Cap::HourlyExpense);
    auto* vel100 = static_cast<QSpinBox*>(b.Widget("seVel100"));
    vel100->setRange(hourly ? 5 : 40, hourly ? 15 : 200);
    vel100->setSingleStep(hourly ? 1 : 2);
    SetCaption("seVel100", hourly ? BiText{"Расх 100/час", "Expense 100/h"} : BiText{"Разгон до, км/час", "Zero to km/h"});
    b.SetShown("seVel100Down", !hourly);
    b.SetShown("rg24VMode", v24);
    for (const char* n : kLimitControls) b.Load(n);
    LoadTrimLimits();
}

void LimitsPage::LoadTrimLimits() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    auto* low = static_cast<QSpinBox*>(b.Widget("seTrimLowLimit"));
    auto* high = static_cast<QSpinBox*>(b.Widget("seTrimHighLimit"));
    low->setRange(kTrimMin, kTrimMax);
    high->setRange(kTrimMin, kTrimMax);
    b.Load("seTrimHighLimit");
    b.Load("seTrimLowLimit");
    high->setMinimum(TrimHighMinimum(mk.Get("InvTemperLimit")));
    low->setMaximum(TrimLowMaximum(mk.Get("HVBTemperLimit")));
    // Shown again, clamped to the bounds the other limit sets.
    b.Load("seTrimHighLimit");
    b.Load("seTrimLowLimit");
}

void LimitsPage::TrimLimitLeft(bool high) {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // The other limit's value follows its new bound on the screen; it is written when it is left.
    if (high)
        static_cast<QSpinBox*>(b.Widget("seTrimLowLimit"))->setMaximum(TrimLowMaximum(mk.Get("HVBTemperLimit")));
    else
        static_cast<QSpinBox*>(b.Widget("seTrimHighLimit"))->setMinimum(TrimHighMinimum(mk.Get("InvTemperLimit")));
}

void LimitsPage::FirstCapabilityRules() {
    LimitRules();
    AlarmRules();
}

void LimitsPage::LateRules() {
    LimitRules();
    AlarmRules();
}

void LimitsPage::ApplyCapabilityRules() {
    LimitRules();
    AlarmRules();
}

void LimitsPage::LimitRules() {
    Binder& b = dlg_.Bind();
    const int number = ProtocolNumber();
    const bool coolant = ProtocolFlag(&TProtBase::CoolantTemp);
    const bool hybrid = ProtocolFlag(&TProtBase::HybridSystem);
    const bool j1939x = number == 14 && Has(Cap::J1939Extended);

    // Coolant temperature and its overheat warning.
    const bool coolantShown =
        coolant || number == 222 || ((number == 254 || number == 255) && dlg_.Model().Get("AirWaterShow") == 2);
    b.SetShown("seLiqTemperLimit", coolantShown);
    ShowRow("rgapLiqTempHigh_F", coolantShown);
    if (number == 222) {
        SetCaption("seLiqTemperLimit", {"Тводы, C", "Twater, C"});
        SetRowCaption("rgapLiqTempHigh_F", {"Перегрев воды", "Water overheat"});
    } else if (coolant) {
        SetCaption("seLiqTemperLimit", {"ТОЖ, С", "Tcoolant, C"});
        SetRowCaption("rgapLiqTempHigh_F", {"Перегрев ОЖ", "Coolant overheat"});
    } else {
        SetCaption("seLiqTemperLimit", {"Тдв., С", "Teng., C"});
        SetRowCaption("rgapLiqTempHigh_F", {"Перегрев двиг.", "Engine overheat"});
    }

    // Warm-up.
    b.SetShown("seLiqTemperReady", coolant || number == 222 || number == 223 || number == 224);

    // Retarder oil (or what the marine and hybrid protocols report in its place).
    const bool retarder = j1939x || (number >= 222 && number <= 225) || hybrid;
    b.SetShown("seRetarderOilTemperLimit", retarder);
    ShowRow("rgapRetarderOilTemperHigh_F", retarder);
    if (hybrid) {
        SetCaption("seRetarderOilTemperLimit", {"Т эл.двиг., С", "T el.motor, C"});
        SetRowCaption("rgapRetarderOilTemperHigh_F", {"Перегрев эл.виг", "El.motor  overheat"});
    } else if (number == 222) {
        SetCaption("seRetarderOilTemperLimit", {"Т двиг., С", "T eng., C"});
        SetRowCaption("rgapRetarderOilTemperHigh_F", {"Перегрев двиг.", "Engine overheat"});
    } else if (number >= 223 && number <= 225) {
        SetCaption("seRetarderOilTemperLimit", {"Т цил., С", "T cyl., C"});
        SetRowCaption("rgapRetarderOilTemperHigh_F", {"Перегрев цил.", "Cylinder  overheat"});
    } else {
        SetCaption("seRetarderOilTemperLimit", {"Т масла ретардера, С", "T ret.oil, C"});
        SetRowCaption("rgapRetarderOilTemperHigh_F", {"Перегрев ретардера", "Retarder  overheat"});
    }

    // Gearbox and engine oil.
    const bool atOil = ProtocolFlag(&TProtBase::ATOilTemp);
    const bool engOil = ProtocolFlag(&TProtBase::EngineOilTemp);
    b.SetShown("seOilAKPPTemperLimit", atOil);
    ShowRow("rgapTemperOilAKPPHigh_F", atOil);
    b.SetShown("seOilEngTemperLimit", engOil);
    ShowRow("rgapTemperOilEngHigh_F", engOil);
    b.SetShown("seCVTFDeteriorLim", number == 1);
    ShowRow("rgapCVTFDeterior_F", number == 1 || j1939x);

    // Fan: shown with the fan setting or a hybrid drive, whose range is lower. The range follows
    // the protocol; the stored value is shown again within it.
    b.SetShown("seVentTempLimit", ProtocolFlag(&TProtBase::FanTemp) || hybrid);
    if (auto* fan = static_cast<QSpinBox*>(b.Widget("seVentTempLimit"));
        fan->minimum() != (hybrid ? 25 : 75) || fan->maximum() != (hybrid ? 60 : 115)) {
        fan->setRange(hybrid ? 25 : 75, hybrid ? 60 : 115);
        b.Load("seVentTempLimit");
    }

    // Hybrid drive.
    for (const char* n : {"seInvTemperLimit", "seHVBTemperLimit", "cbHybridCoolHVB", "cbHybrUse6VentSpeed",
                          "seHybrVentSpeedStep"})
        b.SetShown(n, hybrid);
    b.SetShown("seAddCoolingTemper", hybrid && ProtocolFlag(&TProtBase::AddCooling));
    ShowRow("rgapHVBTemperHigh_F", hybrid);
    ShowRow("rgapInvTemperHigh_F", hybrid);

    b.SetShown("seVAGSFilterLimit", number == 82);
    const bool cargo = Has(Cap::CargoWeight) && number == 14;
    b.SetShown("seTareWeight", cargo);
    b.SetShown("seCargoDens", cargo);
    b.SetShown("seStopVelocityLimit", !Has(Cap::NoStopVelocity));
    trimBox_->setVisible(Has(Cap::Trim));
}

} // namespace mk::gui
