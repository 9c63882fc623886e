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

void LimitsPage::Load(LoadGroup g) {
    if (g == LoadGroup::Limits) LoadLimits();
    if (g == LoadGroup::AlarmReactions) LoadAlarms();
}

void LimitsPage::LoadLimits() {
    Binder& b = dlg_.Bind();
    // The rows as the model shows them first: a value is shown clamped to the range in force.
    for (const char* n : kLimitControls) b.Resolve(n);
    for (const char* n : kLimitControls) b.Load(n);
    LoadTrimLimits();
}

void LimitsPage::LoadTrimLimits() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    auto* low = static_cast<QSpinBox*>(b.Widget("seTrimLowLimit"));
    auto* high = static_cast<QSpinBox*>(b.Widget("seTrimHighLimit"));
    // The table's range first, then the bounds each limit sets for the other.
    b.Resolve("seTrimLowLimit");
    b.Resolve("seTrimHighLimit");
    b.Load("seTrimHighLimit");
    b.Load("seTrimLowLimit");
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

void LimitsPage::LimitRules() {
    Binder& b = dlg_.Bind();
    // Captions, ranges and visibility follow the protocol; a range that changes shows the
    // stored value again within it.
    for (const char* n : kLimitControls) b.Resolve(n);
    trimBox_->setVisible(Has(Cap::Trim));
}

} // namespace mk::gui
