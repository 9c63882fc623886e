/*
 * Builds the averages page and the display options page and keeps them in step with the model, the
 * protocol and the language. Most widgets are created through the Binder and later loaded or
 * resolved by the same name, so a name must match wherever it appears. The x1 check boxes work
 * differently: they are plain widgets filled from the ShowDisp_1 mask and the current protocol's
 * parameter list, and their clicks are written back from here. Build has to run first, since it
 * creates the boxes whose titles Relabel sets and the two group boxes that Refresh shows or hides.
 */
#include "editor/PageOptions.h"

#include "gui/Messages.h"
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlValues.h"
#include "model/MK.h"
#include "util/Convert.h"
#include "util/Error.h"
#include "gui/Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <deque>
#include <functional>
#include <string>

namespace mk::gui {
namespace {

// The length is passed explicitly, so the view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QGridLayout* Grid(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    return g;
}

// This one name serves as the widget's object name, the key for finding the box again and the key
// of its control row, so box 7 is "cbShowDisp_1_7" in all three places.
std::string X1Name(int n) { return "cbShowDisp_1_" + std::to_string(n); }

} // namespace

void OptionsPages::Build() {
    BuildAverages(dlg_.PageContent("tsAver"));
    BuildDivers(dlg_.PageContent("tsDivers"));
}

void OptionsPages::BuildAverages(QWidget* page) {
    Binder& b = dlg_.Bind();
    // The cast is unchecked: the dialog must have given the page a QVBoxLayout before Build runs.
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    cols->setSpacing(16);
    lay->addLayout(cols);
    lay->addStretch(1);

    auto* trip = new QWidget(page);
    auto* tg = Grid(trip);
    tg->setContentsMargins(0, 0, 0, 0);
    PlaceRow(tg, b.Add("seTripMinStop", trip), 0);
    PlaceRow(tg, b.Add("cbTripJournAuto", trip), 1);
    PlaceRow(tg, b.Add("cbTripShowFlag", trip), 2);
    tg->setRowStretch(3, 1);

    auto* cost = new QGroupBox(page);
    cost->setObjectName("GroupBox6");
    // The box has no title yet; Relabel sets it from this entry, and again on each later call.
    titled_.push_back({cost, "Расчет стоимости", "Cost calculation"});
    auto* cg = Grid(cost);
    PlaceRow(cg, b.Add("sePriceTime", cost), 0);
    auto price = [&](const char* name, int row) {
        PlaceRow(cg, b.Add(name, cost),
              row);
    };
    price("sePricePath", 1);
    price("sePriceExpense", 2);
    price("sePriceGas", 3);

    auto* periods = new QGroupBox(page);
    periods->setObjectName("GroupBox7");
    titled_.push_back({periods, "Периоды автосброса, дни", "Autoreset periods"});
    auto* pg = Grid(periods);
    PlaceRow(pg, b.Add("cbResetPeriod0", periods), 0);
    PlaceRow(pg, b.Add("cbResetPeriod1", periods), 1);
    PlaceRow(pg, b.Add("cbResetPeriodOnly", periods), 2);

    cols->addWidget(trip, 0, Qt::AlignTop);
    cols->addWidget(cost, 0, Qt::AlignTop);
    cols->addWidget(periods, 0, Qt::AlignTop);
    cols->addStretch(1);
}

void OptionsPages::BuildDivers(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    lay->addLayout(cols);
    lay->addStretch(1);

    // Left: the display options.
    auto* left = new QWidget(page);
    auto* lg = Grid(left);
    lg->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    PlaceRow(lg, b.Add("cbDispShowTitle", left), r++);
    PlaceRow(lg, b.Add("cbShowDispName", left), r++);
    PlaceRow(lg, b.Add("rgDispSpeed", left), r++);
    PlaceRow(lg, b.Add("rgDispShowArrowMeth_0", left), r++);
    PlaceRow(lg, b.Add("rgDispShowArrowMeth_1", left), r++);
    PlaceRow(lg, b.Add("rgIntenseMeth", left), r++);
    PlaceRow(lg, b.Add("meIntenseDayTime", left), r++);
    PlaceRow(lg, b.Add("meIntenseNightTime", left), r++);
    PlaceRow(lg, b.Add("seIntense0", left), r++);
    PlaceRow(lg, b.Add("seIntense1", left), r++);
    PlaceRow(lg, b.Add("rgColorMeth", left), r++);
    PlaceRow(lg, b.Add("rgActiveColorScheme", left), r++);
    PlaceRow(lg, b.Add("seExpPBLim", left), r++);
    // Here r is 13, one past the last row, so spare height collects below the settings instead of
    // spreading them apart.
    lg->setRowStretch(r, 1);
    cols->addWidget(left);

    // Right: the screens shown.
    auto* show = new QGroupBox(page);
    show->setObjectName("gbShowDisp");
    titled_.push_back({show, "Показывать дисплеи", "Show displays"});
    BuildScreenChecks(show);
    cols->addWidget(show, 1);
}

void OptionsPages::BuildScreenChecks(QGroupBox* show) {
    Binder& b = dlg_.Bind();
    auto* grid = new QGridLayout(show);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Columns of groups, each column from the top: x4 and x9; x7, x6 and the systems; graphs;
    // arrows; averages. x1 below them all.
    const int column[] = {0, 0, 1, 1, 1, 2, 3, 4};
    QVBoxLayout* columns[5];
    for (int c = 0; c < 5; ++c) {
        columns[c] = new QVBoxLayout;
        columns[c]->setSpacing(6);
        grid->addLayout(columns[c], 0, c);
    }
    const auto& groups = DisplayMasks();
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const DisplayMask& m = groups[gi];
        auto* box = new QGroupBox(show);
        box->setObjectName(m.box);
        titled_.push_back({box, m.ru, m.en});
        auto* v = new QVBoxLayout(box);
        v->setSpacing(1);
        v->setContentsMargins(6, 2, 6, 4);
        for (int bit = 0; bit < m.count; ++bit) {
            // The name is the group's prefix plus the bit number. LoadDisplayChecks and Refresh
            // rebuild it in the same way, so the three loops must stay alike.
            Bound& cb = b.Add(m.prefix + std::to_string(bit),
                              box);
            v->addWidget(cb.widget);
        }
        // Kept because Refresh changes the visibility and title of these two groups; while either
        // pointer is null it does nothing.
        if (std::string_view(m.box) == "gbDisp7_3") gbDisp7_3_ = box;
        if (std::string_view(m.box) == "gbCutterMask") gbCutterMask_ = box;
        // The column table has eight entries, so a ninth group in DisplayMasks would need its own
        // entry. The group with index 5, for example, goes to column 2.
        columns[column[gi]]->addWidget(box);
    }
    for (QVBoxLayout* c : columns) c->addStretch(1);
    // x1: one box per parameter of the current protocol; shown and captioned when it loads.
    auto* x1 = new QGroupBox(show);
    x1->setObjectName("gbDisp1");
    titled_.push_back({x1, "x1", "x1"});
    auto* xg = new QGridLayout(x1);
    xg->setHorizontalSpacing(10);
    xg->setVerticalSpacing(1);
    xg->setContentsMargins(6, 2, 6, 4);
    xg->setProperty("readByColumns", true);  // a list in columns of ten
    constexpr int kRows = 10;
    for (int n = 0; n < kX1Boxes; ++n) {
        // The "#n" text is a placeholder until LoadX1Checks or RenameParameters puts in the
        // parameter's caption.
        auto* cb = new QCheckBox(QString("#%1").arg(n + 1), x1);
        cb->setObjectName(QString::fromStdString(X1Name(n)));
        // Qt emits clicked for a user's click but not for setChecked, so filling the boxes from
        // the mask does not write the mask back.
        QObject::connect(cb, &QCheckBox::clicked, cb, [this, n](bool on) {
            if (!dlg_.Bind().Loading()) SetShowDisp1Bit(n, on);
        });
        // Fills downwards first: n = 23 lands in row 3 of column 2, and the 40 boxes take four
        // columns.
        xg->addWidget(cb, n % kRows, n / kRows);
    }
    grid->addWidget(x1, 1, 0, 1, 5);
    grid->setRowStretch(2, 1);
}

void OptionsPages::Relabel() {
    for (const Titled& t : titled_) t.box->setTitle(T(t.ru, t.en));
}

void OptionsPages::Load(LoadGroup g) {
    if (g == LoadGroup::PricesAndAverages) LoadAverages();
    if (g == LoadGroup::DisplayOptions) LoadDivers();
}

void OptionsPages::LoadAverages() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"seTripMinStop", "cbTripJournAuto", "cbTripShowFlag", "sePriceTime", "sePricePath",
                          "sePriceExpense", "sePriceGas"})
        b.Load(n);
    for (const char* n : {"cbResetPeriod0", "cbResetPeriod1", "cbResetPeriodOnly"}) b.Load(n);
}

void OptionsPages::LoadDivers() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"cbDispShowTitle", "cbShowDispName", "rgDispSpeed", "seIntense0", "seIntense1",
                          "rgActiveColorScheme", "seExpPBLim", "rgDispShowArrowMeth_0", "rgDispShowArrowMeth_1",
                          "rgIntenseMeth", "rgColorMeth", "meIntenseDayTime", "meIntenseNightTime"})
        b.Load(n);
}

void OptionsPages::LateRules() {
    Binder& b = dlg_.Bind();
    // These are only resolved again, not loaded; their values come from the load steps.
    for (const char* n : {"sePriceGas", "cbResetPeriodOnly", "cbShowDisp_S_4", "cbShowDisp_S_5", "cbShowDisp_S_6",
                          "cbShowDisp_S_7", "cbShowDisp_S_8", "rgIntenseMeth"})
        b.Resolve(n);
}

void OptionsPages::LoadDisplayChecks() {
    Binder& b = dlg_.Bind();
    for (const DisplayMask& m : DisplayMasks())
        for (int bit = 0; bit < m.count; ++bit) b.Load(m.prefix + std::to_string(bit));
    LoadX1Checks();
}

void OptionsPages::ProtocolChanged() { LoadX1Checks(); }

void OptionsPages::RenameParameters() {
    // Only the captions: the renamed parameter texts reach the shown boxes.
    const TProtBase* p = CurrentProtocol();
    const int count = p ? p->ParamCount : 0;
    QWidget* page = dlg_.Page("tsDivers");
    // Bounded by both the parameter list and the boxes built, so neither is overrun; without a
    // protocol count is 0 and nothing changes. Ticks and the stored mask are left alone, unlike in
    // LoadX1Checks.
    for (int n = 0; n < count && n < kX1Boxes; ++n)
        if (auto* cb = qobject_cast<QCheckBox*>(TMK_SetParamsDlg::FindControlByName(page, Q(X1Name(n))))) {
            const TMeasParBase* par = dlg_.Model().FindParameter(p->Params[static_cast<size_t>(n)]);
            cb->setText(par ? Q(par->Caption) : QString());
        }
}

uint64_t OptionsPages::ShowDisp1() const {
    const TMK& mk = dlg_.Model();
    // Element 1 holds bits 32 to 63 and element 0 the low half. Going through uint32_t first
    // prevents sign extension, by which a negative low word would fill the upper half with ones.
    // With element 0 = 5 and element 1 = 1, bits 0, 2 and 32 are set.
    return (static_cast<uint64_t>(static_cast<uint32_t>(mk.Get("ShowDisp_1", 1))) << 32) |
           static_cast<uint32_t>(mk.Get("ShowDisp_1", 0));
}

void OptionsPages::SetShowDisp1Bit(int n, bool on) {
    // The write goes through the control row of that box, as 1 or 0; if the name has no row,
    // nothing is written.
    if (const ControlRow* row = FindControl(X1Name(n))) ApplyShown(dlg_.Model(), *row, on ? 1 : 0, EnglishVersion);
}

void OptionsPages::LoadX1Checks() {
    const TProtBase* p = CurrentProtocol();
    const int count = p ? p->ParamCount : 0;
    QWidget* page = dlg_.Page("tsDivers");
    // Read once before the loop. The loop clears only bits at or above count, so the copy stays
    // right for the boxes shown.
    const uint64_t mask = ShowDisp1();
    // Runs over every bit of the mask; numbers without a box, from kX1Boxes up, are skipped by the
    // null check.
    for (int n = 0; n < 64; ++n) {
        auto* cb = qobject_cast<QCheckBox*>(TMK_SetParamsDlg::FindControlByName(page, Q(X1Name(n))));
        if (!cb) continue;
        if (n < count) {
            const TMeasParBase* par = dlg_.Model().FindParameter(p->Params[static_cast<size_t>(n)]);
            cb->setText(par ? Q(par->Caption) : QString());
            cb->setChecked(((mask >> n) & 1) != 0);
            cb->setVisible(true);
        } else {
            cb->setVisible(false);
            // A tick here remains from an earlier load or click. If the list shrinks from 30
            // parameters to 20, boxes 20 to 29 are hidden and those ticked lose their bits.
            if (cb->isChecked()) {
                // As a click would: the bit of a screen that no longer exists is cleared.
                cb->setChecked(false);
                // Needed because setChecked does not emit clicked, so the handler that normally
                // writes the bit does not run.
                SetShowDisp1Bit(n, false);
            }
        }
    }
}

void OptionsPages::Refresh() {
    if (!gbDisp7_3_ || !gbCutterMask_) return;  // not built yet
    Binder& b = dlg_.Bind();
    // A group is shown while the model shows any of its boxes.
    for (const DisplayMask& m : DisplayMasks()) {
        // Only these two groups change here; the others give nullptr and are skipped. The names
        // are compared as text, not as pointers.
        QGroupBox* box = std::string_view(m.box) == "gbDisp7_3" ? gbDisp7_3_
                         : std::string_view(m.box) == "gbCutterMask" ? gbCutterMask_ : nullptr;
        if (!box) continue;
        bool any = false;
        // Resolve stands left of || so that it runs for each box even once any is true; the other
        // way round, boxes after the first shown one would not be resolved.
        for (int bit = 0; bit < m.count; ++bit) any = b.Resolve(m.prefix + std::to_string(bit)) || any;
        box->setVisible(any);
        // Replaces the fixed title that Relabel sets for this box with one that depends on the
        // capabilities, so Refresh has to follow Relabel for it to show.
        box->setTitle(Q(DisplayMaskTitle(m, Capabilities())));
    }
}

} // namespace mk::gui
