/*
 * Builds the page of warning thresholds and keeps its ranges, captions and visibility in step with
 * the current protocol and the capabilities of the MK. Build creates the edits through the
 * dialog's Binder, which later finds them by name; Load sets the ranges that depend on the model
 * and then shows the stored values. LimitRules runs from three hooks and decides what is shown and
 * under which caption, handling a limit together with its row in the alarm reaction table. The two
 * trim limits are coupled: each sets a bound of the other, taken from the stored value.
 */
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

// Reads one bool of the current protocol through a pointer to member. With no current protocol the
// answer is false, so the rules below treat the feature as absent.
bool ProtocolFlag(bool TProtBase::*flag) {
    const TProtBase* p = CurrentProtocol();
    return p && p->*flag;
}

// Both trim limits lie in -9..90 and the low one stays below the high one; the bounds each
// sets for the other are kept inside that range, so that neither range is ever empty.
constexpr int kTrimMin = -9;
constexpr int kTrimMax = 90;
// Lowest value the high limit may take, one above the low limit. A low of 20 gives 21; a low of 90
// would give 91 and is held at 90. The clamp works on 64 bits before the narrowing, so a stored
// value far outside the range cannot wrap in the cast.
int TrimHighMinimum(int64_t low) { return static_cast<int>(std::clamp<int64_t>(low + 1, kTrimMin + 1, kTrimMax)); }
// The mirror case: a high of 60 gives 59, and a high of -9 would give -10 and is held at -9.
int TrimLowMaximum(int64_t high) { return static_cast<int>(std::clamp<int64_t>(high - 1, kTrimMin, kTrimMax - 1)); }

void Place(QGridLayout* g, Bound& b, int row) {
    // A caption is never squeezed below its text.
    if (b.label) b.label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    PlaceRow(g, b, row);
}

// The grid has no parent yet; it gets one when the caller adds it to a layout or sets it on a
// widget. Spare width goes to column 0, the one column with a stretch factor.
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

// Has to run before the other hooks: Relabel, LoadLimits and LimitRules use trimBox_ and several
// of the edits without testing for null.
void LimitsPage::Build() {
    BuildLimits(dlg_.PageContent("tsLim"));
    BuildAlarms();
}

void LimitsPage::BuildLimits(QWidget* page) {
    Binder& b = dlg_.Bind();
    // The cast is unchecked, so the page must come with a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    cols->setSpacing(24);
    lay->addLayout(cols);
    lay->addStretch(1);

    auto spin = [&](QGridLayout* g, int row, std::string_view name) { Place(g, b.Add(name, page), row); };

    // Column 1: the warnings every model has.
    QGridLayout* g1 = Grid();
    int r = 0;
    spin(g1, r++, "seVelocityLimit");
    spin(g1, r++, "seStopVelocityLimit");
    spin(g1, r++, "seRevolutionsLimit");
    spin(g1, r++, "seTankLimit");
    spin(g1, r++, "seUaccLowLimit");
    spin(g1, r++, "seUaccHighLimit");
    spin(g1, r++, "seInjTimeLimit");
    spin(g1, r++, "seVel100");
    spin(g1, r++, "seVel100Down");
    spin(g1, r++, "seLiqTemperLimit");
    spin(g1, r++, "seLiqTemperReady");
    spin(g1, r++, "seVentTempLimit");
    // r is now 12, the first row after the edits. Giving that empty row the stretch keeps the
    // edits packed at the top when the column is taller than they need.
    g1->setRowStretch(r, 1);
    cols->addLayout(g1);

    // Column 2: limits that only some protocols have.
    QGridLayout* g2 = Grid();
    r = 0;
    spin(g2, r++, "seVAGSFilterLimit");
    spin(g2, r++, "seOilAKPPTemperLimit");
    spin(g2, r++, "seOilEngTemperLimit");
    spin(g2, r++, "seCVTFDeteriorLim");
    spin(g2, r++, "seRetarderOilTemperLimit");
    spin(g2, r++, "seInvTemperLimit");
    spin(g2, r++, "seHVBTemperLimit");
    spin(g2, r++, "seAddCoolingTemper");
    spin(g2, r++, "seHybrVentSpeedStep");
    Place(g2, b.Add("cbHybridCoolHVB", page), r++);
    Place(g2, b.Add("cbHybrUse6VentSpeed", page), r++);
    spin(g2, r++, "seTareWeight");
    spin(g2, r++, "seCargoDens");
    g2->setRowStretch(r, 1);
    cols->addLayout(g2);

    // Column 3: the arrow-screen scale, the battery mode and the trim limits.
    auto* c3 = new QVBoxLayout;
    c3->addWidget(b.Add("rgExp100ArrowLim", page)
                      .widget);
    QWidget* mode = b.Add("rg24VMode", page)
                        .widget;
    // It only shows the mode the MK reports.
    mode->setEnabled(false);
    c3->addWidget(mode);

    // Kept as a member because Relabel sets its title and LimitRules hides the whole box, both
    // limits with it, when the model has no trim.
    trimBox_ = new QGroupBox(page);
    trimBox_->setObjectName("gbTrim");
    QGridLayout* tg = Grid();
    trimBox_->setLayout(tg);
    // TrimLimitLeft takes the new bound from the model, not from the edit, so it relies on this
    // hook running after the value has been stored.
    Place(tg, b.Add("seTrimLowLimit", trimBox_, {.after = [this] { TrimLimitLeft(false); }}), 0);
    Place(tg, b.Add("seTrimHighLimit", trimBox_, {.after = [this] { TrimLimitLeft(true); }}), 1);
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

// For edits that serve different quantities depending on the model or protocol. A name the Binder
// does not find is ignored.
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
    // The low range ends just below the start of the high one, 27.8 against 28.0 or 13.9 against
    // 14.0, so the two voltage limits cannot cross and need no coupling like the trim pair.
    static_cast<QDoubleSpinBox*>(b.Widget("seUaccLowLimit"))->setRange(v24 ? 18.0 : 9.0, v24 ? 27.8 : 13.9);
    static_cast<QDoubleSpinBox*>(b.Widget("seUaccHighLimit"))->setRange(v24 ? 28.0 : 14.0, v24 ? 32.0 : 16.0);
    const bool hybrid = ProtocolFlag(&TProtBase::HybridSystem);
    // LimitRules compares the fan range with these same numbers; change them in both places, or
    // the rules will set the range back.
    static_cast<QSpinBox*>(b.Widget("seVentTempLimit"))->setRange(hybrid ? 25 : 75, hybrid ? 60 : 115);
    const bool hourly = Has(Cap::HourlyExpense);
    auto* vel100 = static_cast<QSpinBox*>(b.Widget("seVel100"));
    // With HourlyExpense the edit holds an expense of 5 to 15, otherwise a speed of 40 to 200. The
    // range must precede the loading loop below, or a stored 120 would be cut to an earlier
    // maximum of 15.
    vel100->setRange(hourly ? 5 : 40, hourly ? 15 : 200);
    vel100->setSingleStep(hourly ? 1 : 2);
    SetCaption("seVel100", hourly ? BiText{"Расх 100/час", "Expense 100/h"} : BiText{"Разгон до, км/час", "Zero to km/h"});
    b.SetShown("seVel100Down", !hourly);
    b.SetShown("rg24VMode", v24);
    for (const char* n : kLimitControls) b.Load(n);
    // The trim limits are not in kLimitControls because they need their own order of ranges and
    // loads.
    LoadTrimLimits();
}

void LimitsPage::LoadTrimLimits() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    auto* low = static_cast<QSpinBox*>(b.Widget("seTrimLowLimit"));
    auto* high = static_cast<QSpinBox*>(b.Widget("seTrimHighLimit"));
    // Back to the full range first, since bounds left by an earlier load would cut the new values:
    // with the high edit still at a minimum of 41, a stored 30 would show as 41.
    low->setRange(kTrimMin, kTrimMax);
    high->setRange(kTrimMin, kTrimMax);
    b.Load("seTrimHighLimit");
    b.Load("seTrimLowLimit");
    // The low trim limit is read from InvTemperLimit and the high one from HVBTemperLimit,
    // whatever those names suggest. Stored limits of 20 and 60 give the high edit a minimum of 21
    // and the low edit a maximum of 59.
    high->setMinimum(TrimHighMinimum(mk.Get("InvTemperLimit")));
    low->setMaximum(TrimLowMaximum(mk.Get("HVBTemperLimit")));
    // Shown again, clamped to the bounds the other limit sets.
    b.Load("seTrimHighLimit");
    b.Load("seTrimLowLimit");
}

// The argument tells which edit was left; the other one gets the new bound. A high limit changed
// to 40 sets the low edit's maximum to 39, and a 50 shown there drops to 39, because a spin box
// cuts its value to its range.
void LimitsPage::TrimLimitLeft(bool high) {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // The other limit's value follows its new bound on the screen; it is written when it is left.
    if (high)
        static_cast<QSpinBox*>(b.Widget("seTrimLowLimit"))->setMaximum(TrimLowMaximum(mk.Get("HVBTemperLimit")));
    else
        static_cast<QSpinBox*>(b.Widget("seTrimHighLimit"))->setMinimum(TrimHighMinimum(mk.Get("InvTemperLimit")));
}

// LimitRules sets visibility outright, without relying on the state before, so it can be repeated
// at several points of the opening sequence.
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

// Where a limit has a row in the alarm table, both are switched and renamed side by side, so that
// the threshold and the reaction to it speak of the same quantity.
void LimitsPage::LimitRules() {
    Binder& b = dlg_.Bind();
    const int number = ProtocolNumber();
    const bool coolant = ProtocolFlag(&TProtBase::CoolantTemp);
    const bool hybrid = ProtocolFlag(&TProtBase::HybridSystem);
    const bool j1939x = number == 14 && Has(Cap::J1939Extended);

    // Coolant temperature and its overheat warning.
    const bool coolantShown =
        coolant || number == 222 || ((number == 254 || number == 255) && dlg_.Model().Get("AirWaterShow") == 2);
    // For protocols 254 and 255 a setting decides: with AirWaterShow at 2 the limit appears even
    // without the CoolantTemp flag, and the caption then falls through to the engine temperature.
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
    // The order of the tests matters: a hybrid drive takes the electric motor caption whatever its
    // protocol number. The last branch is the real retarder, reached for instance by protocol 14
    // with J1939Extended.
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
    // The row has a wider condition than the edit above it: protocol 14 with J1939Extended also
    // gets the reaction.
    ShowRow("rgapCVTFDeterior_F", number == 1 || j1939x);

    // Fan: shown with the fan setting or a hybrid drive, whose range is lower. The range follows
    // the protocol; the stored value is shown again within it.
    b.SetShown("seVentTempLimit", ProtocolFlag(&TProtBase::FanTemp) || hybrid);
    // The comparison skips the reload while the range already fits. A stored 90 shows as 60 in the
    // hybrid range; after a change to 75..115 the edit alone would move to 75, and the reload
    // brings back the 90.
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
