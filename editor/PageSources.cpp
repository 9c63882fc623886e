/*
 * Builds the pages for the protocol, the measurement sources and the corrections, loads them, and
 * keeps lists and visibility in step when the protocol or a source changes. A protocol taken from
 * the list goes into the model and then through the dialog; the protocol-dependent lists are
 * rebuilt from the capabilities and the current protocol, and their stored choices are loaded
 * again. The rule methods let the Binder resolve controls by name. TidyBoxes has to follow them,
 * because it derives the visibility of the frames from what the controls have become. Lists must
 * be filled before their values are loaded.
 */
#include "editor/PageSources.h"

#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "model/ModelItems.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace mk::gui {
namespace {

// The order counts: entry k stands in grid row 3 + k, and from 1 on its position numbers the
// label, so k = 3 gives lProtTypeAdd3. BuildSources, FillProtocolOptions and TidyBoxes walk the
// same list.
constexpr const char* kOptionCombos[8] = {"cbProtTypeMain", "cbProtTypeAdd1", "cbProtTypeAdd2", "cbProtTypeAdd3",
                                          "cbProtTypeAdd4", "cbProtTypeAdd5", "cbProtTypeAdd6", "cbProtTypeAdd7"};
constexpr const char* kOptionFields[8] = {"ProtTypeMain", "ProtTypeAdd1", "ProtTypeAdd2", "ProtTypeAdd3",
                                          "ProtTypeAdd4", "ProtTypeAdd5", "ProtTypeAdd6", "ProtTypeAdd7"};

// Between a caption and its control.
constexpr int kLabelGap = 12;

// The speed sources in the order the list may show them.

// Runs a callback when the focus leaves the control for another control: a drop-down list that
// opens its own popup has not been left.
class ProtocolLeaveFilter : public QObject {
public:
    // The parent owns the filter. The Binder is held by reference and has to outlive it.
    ProtocolLeaveFilter(QObject* parent, Binder& b, std::function<void()> fn)
        : QObject(parent), binder_(b), fn_(std::move(fn)) {}
    // The callback runs before the control itself handles the focus event, and the event is then
    // passed on, so the control still sees that it lost the focus. While the Binder is loading, a
    // moving focus must not be taken as the user's choice.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            !binder_.Loading())
            fn_();
        return QObject::eventFilter(o, e);
    }

private:
    Binder& binder_;
    std::function<void()> fn_;
};

// Shows and names each control as the model, its protocol and the current settings give it.
void ResolveAll(Binder& b, std::initializer_list<const char*> names) {
    // The controls are resolved in the order given. None of this touches the frames, so callers
    // that may hide or show something run TidyBoxes afterwards.
    for (const char* n : names) b.Resolve(n);
}

// Places a bound control (with its label, where it has one) into a grid row.
void Place(QGridLayout* g, Bound& b, int row, int col = 0) {
    PlaceRow(g, b, row, col);
    // Lists take the width of their column, as the spin edits do.
    if (b.def.kind == Ctl::Combo) b.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace

void SourcesPages::Build() {
    BuildSources(dlg_.PageContent("tsMeth"));
    BuildCorrections(dlg_.PageContent("tsCorr"));
}

// Lays out three columns of equal stretch. The frames go into boxes_, which is what puts them
// under the care of TidyBoxes; a new frame that is not added there would stay visible with nothing
// in it.
void SourcesPages::BuildSources(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    lay->addLayout(cols);
    lay->addStretch(1);

    // Column 1: the protocol and its options.
    auto* protoBox = new QGroupBox(page);
    boxes_.push_back(protoBox);
    protoBox->setObjectName("gbProtocol");
    auto* pg = new QGridLayout(protoBox);
    pg->setHorizontalSpacing(kLabelGap);
    // The last item of this list brings up the protocol list below it, so each change has to
    // update that visibility.
    Place(pg, b.Add("cbProtocolSelectMeth", protoBox, {.after = [this] { ProtocolSelectMethChanged(); }}), 0);
    Bound& proto = b.Add("cbProtocol", protoBox);
    Place(pg, proto, 1);
    // The protocol is taken when the list is left; a change alone does nothing.
    proto.widget->installEventFilter(new ProtocolLeaveFilter(Life(), b, [this] { ProtocolLeft(); }));
    optionsHeading_ = new QLabel(protoBox);
    optionsHeading_->setObjectName("lProtOptions");
    QFont bold = optionsHeading_->font();
    bold.setBold(true);
    optionsHeading_->setFont(bold);
    // The heading spans caption and control in row 2; the eight options follow in rows 3 to 10.
    pg->addWidget(optionsHeading_, 2, 0, 1, 2);
    for (int k = 0; k < 8; ++k) {
        Bound& c = b.Add(kOptionCombos[k], protoBox);
        c.label->setObjectName(k == 0 ? "lProtTypeMain" : QString("lProtTypeAdd%1").arg(k));
        c.label->setWordWrap(true);
        // An option list can be empty for a protocol; it still asks for the width of 14 characters
        // and does not shrink to its arrow.
        static_cast<QComboBox*>(c.widget.data())->setMinimumContentsLength(14);
        Place(pg, c, 3 + k);
    }
    auto* col1 = new QVBoxLayout;
    col1->addWidget(protoBox);
    col1->addStretch(1);
    cols->addLayout(col1, 1);

    // Column 2: tank and measurement sources.
    auto* col2 = new QVBoxLayout;
    auto* tankBox = new QGroupBox(page);
    boxes_.push_back(tankBox);
    tankBox->setObjectName("gbTank");
    auto* tg = new QGridLayout(tankBox);
    tg->setHorizontalSpacing(kLabelGap);
    // The tank source takes part in the capability rules, so they are run again for the whole
    // dialog and not just for this page.
    Place(tg, b.Add("cbTankMeth", tankBox, {.after = [this] { dlg_.ApplyCapabilityRules(); }}), 0);
    Place(tg, b.Add("cbTankMode", tankBox), 1);
    Place(tg, b.Add("cbUseTank2", tankBox), 2);
    Place(tg, b.Add("cbCorrTankByAcc", tankBox), 3);
    Place(tg, b.Add("seTankContFull", tankBox), 4);
    Place(tg, b.Add("seGazContFull", tankBox), 5);
    col2->addWidget(tankBox);

    auto* srcBox = new QGroupBox(page);
    boxes_.push_back(srcBox);
    srcBox->setObjectName("gbSources");
    auto* sg = new QGridLayout(srcBox);
    sg->setHorizontalSpacing(kLabelGap);
    Place(sg, b.Add("rgVelocityMeth", srcBox, {.after = [this] { LockRule(); }}), 0);
    // Revolutions, expense and gas sources share this callback, since the injector controls are
    // resolved again after a change of any of the three.
    auto injector = [this] { InjectorVisibility(); };
    Place(sg, b.Add("rgRevolutionsMeth", srcBox, {.after = injector}), 1);
    Place(sg, b.Add("rgExpenseMeth", srcBox, {.after = injector}), 2);
    Bound& gas = b.Add("rgGasMeth", srcBox, {.after = injector});
    gas.widget->setEnabled(false);  // its value comes from the model only
    Place(sg, gas, 3);
    Place(sg, b.Add("rgPrognozMeth", srcBox), 4);
    Place(sg, b.Add("seK100Manual", srcBox), 5);
    Place(sg, b.Add("rgUaccMeth", srcBox), 6);
    Place(sg, b.Add("rgAirTemperGetMeth", srcBox), 7);
    Place(sg, b.Add("sgTrimMeth", srcBox), 8);
    col2->addWidget(srcBox);
    col2->addStretch(1);
    cols->addLayout(col2, 1);

    // Column 3: lock, lights, gas and the injector.
    auto* col3 = new QVBoxLayout;
    auto* miscBox = new QGroupBox(page);
    boxes_.push_back(miscBox);
    miscBox->setObjectName("gbOther");
    auto* mg = new QGridLayout(miscBox);
    mg->setHorizontalSpacing(kLabelGap);
    int r = 0;
    // The level is resolved before TidyBoxes looks at it. LockRule runs here as well as after a
    // speed source change, so that the rule holds whichever of the two the user sets last.
    Place(mg, b.Add("rgLockType", miscBox, {.after = [this] {
                         dlg_.Bind().Resolve("rgLockTypeLevel");
                         LockRule();
                         TidyBoxes();
                     }}),
          r++);
    Place(mg, b.Add("rgLockTypeLevel", miscBox), r++);
    // Resolve may show or hide the polarity choice, so the frame is checked after it.
    Place(mg, b.Add("rgGabarType", miscBox, {.after = [this] {
                         dlg_.Bind().Resolve("rgGabarInvPol");
                         TidyBoxes();
                     }}),
          r++);
    Place(mg, b.Add("rgGabarInvPol", miscBox), r++);
    Place(mg, b.Add("rgAirTemperMeth", miscBox), r++);
    Place(mg, b.Add("rgAirWaterShow", miscBox, {.after = [this] { dlg_.RenameParameters(); }}), r++);
    Place(mg, b.Add("rgGasCalcExp", miscBox), r++);
    Place(mg, b.Add("cbGasOil", miscBox), r++);
    Place(mg, b.Add("cbLightsOn", miscBox), r++);
    col3->addWidget(miscBox);
    col3->addStretch(1);
    cols->addLayout(col3, 1);
}

// The corrections frame and the injector frame stand side by side, aligned to the top. Both are in
// boxes_, so the injector frame disappears once its three controls are hidden.
void SourcesPages::BuildCorrections(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    lay->addLayout(cols);
    lay->addStretch(1);
    auto* box = new QGroupBox(page);
    boxes_.push_back(box);
    box->setObjectName("gbCorr");
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(kLabelGap);
    int r = 0;
    auto corr = [&](const char* name) {
        Place(g, b.Add(name, box), r++);
    };
    corr("seVelocityCorr");
    corr("seExpenseCorr");
    corr("seGazExpenseCorr");
    Place(g, b.Add("seAirTemperCorr", box), r++);
    Place(g, b.Add("seAccCorr", box), r++);
    Place(g, b.Add("seTimeCorr", box), r++);
    Place(g, b.Add("seAllPathStart", box), r++);
    Place(g, b.Add("seAllTimeStart", box), r++);
    cols->addWidget(box, 0, Qt::AlignTop);

    auto* inj = new QGroupBox(page);
    boxes_.push_back(inj);
    inj->setObjectName("gbInjector");
    auto* ig = new QGridLayout(inj);
    ig->setHorizontalSpacing(kLabelGap);
    Place(ig, b.Add("rgForsPosFlag", inj), 0);
    Place(ig, b.Add("rgForsCoef", inj), 1);
    Place(ig, b.Add("seForsCoefCarb", inj), 2);
    cols->addWidget(inj, 0, Qt::AlignTop);
    cols->addStretch(1);
}

// The heading was created without text and is not a bound control, so its wording is set here for
// the current language.
void SourcesPages::Relabel() {
    optionsHeading_->setText(QString::fromUtf8(EnglishVersion ? "Additional protocol settings"
                                                              : "Дополнительные настройки протокола"));
}

// TidyBoxes comes last, as it reads the hidden state that the rules before it leave behind.
void SourcesPages::FirstCapabilityRules() {
    GasRules();
    dlg_.Bind().Resolve("seVelocityCorr");
    TidyBoxes();
}

void SourcesPages::GasRules() {
    ResolveAll(dlg_.Bind(), {"seGazContFull", "cbGasOil", "seGazExpenseCorr", "rgGasCalcExp", "rgGasMeth"});
}

// FillProtocolOptions itself asks the dialog for the capability rules, so calling it from here
// could run in a circle.
void SourcesPages::ApplyCapabilityRules() {
    GasRules();
    ResolveAll(dlg_.Bind(), {"cbUseTank2", "cbCorrTankByAcc", "cbLightsOn", "seAirTemperCorr", "rgAirTemperMeth"});
    TidyBoxes();
}

void SourcesPages::Load(LoadGroup g) {
    if (g == LoadGroup::Corrections) LoadCorrections();
    if (g == LoadGroup::ProtocolAndSources) LoadSources();
}

void SourcesPages::LoadCorrections() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"seVelocityCorr", "seExpenseCorr", "seGazExpenseCorr", "seAirTemperCorr", "seTimeCorr",
                          "seAllPathStart", "seAllTimeStart", "seAccCorr", "seForsCoefCarb", "rgForsCoef",
                          "rgForsPosFlag"})
        b.Load(n);
    // Resolved again now that the value is loaded, as how the control appears may depend on the
    // current settings.
    b.Resolve("seVelocityCorr");
}

// The order of the steps matters: a list gets its items before its value is loaded, the protocol
// is applied before the tank sources are read, and the frames are tidied once everything has its
// state.
void SourcesPages::LoadSources() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // Ignition lock.
    b.Load("rgLockType");
    // The level items depend on the capabilities and must be in place before the stored level is
    // loaded two steps below.
    b.SetItems("rgLockTypeLevel", LockLevelItems(Capabilities()));
    ResolveAll(b, {"rgLockType", "rgLockTypeLevel"});
    b.Load("rgLockTypeLevel");
    // Side lights, gas calculation.
    b.Load("rgGabarType");
    b.Load("rgGabarInvPol");
    b.Load("rgGasCalcExp");
    ResolveAll(b, {"rgGabarInvPol", "rgGasCalcExp"});
    // Protocol determination and the protocol itself.
    BuildSelectMethList();
    {
        auto* combo = static_cast<QComboBox*>(b.Widget("cbProtocol"));
        // The list is filled anew at each loading; without the clearing the names would pile up.
        // The stored value is a position in ProtocolList and not the protocol's Number: a stored 2
        // selects the third entry.
        combo->clear();
        for (const auto& p : ProtocolList()) combo->addItem(QString::fromUtf8(p->Name));
        b.SetIndex("cbProtocol", static_cast<int>(mk.Get("Protocol")));
    }
    // Passes false because the protocol comes from the settings; ProtocolLeft passes true when the
    // user has chosen another one.
    dlg_.ApplyProtocol(false);
    // Tank.
    b.Load("cbTankMode");
    b.Load("cbTankMeth");
    b.Load("cbUseTank2");
    b.Load("seTankContFull");
    b.Load("seGazContFull");
    // Speed sources.
    BuildVelocityList();
    b.Load("rgVelocityMeth");
    // Needs both the item count from BuildVelocityList and the loaded choice, so it cannot move
    // above them.
    LockRule();
    // The rest.
    for (const char* n : {"rgRevolutionsMeth", "rgExpenseMeth", "rgGasMeth", "rgPrognozMeth", "seK100Manual",
                          "cbGasOil", "rgUaccMeth", "cbCorrTankByAcc", "sgTrimMeth", "cbLightsOn", "rgAirTemperMeth",
                          "rgAirWaterShow"})
        b.Load(n);
    b.Resolve("rgAirTemperMeth");
    TidyBoxes();
}

// Here the protocols are passed by their Number, unlike the Protocol setting, which is a position
// in the list.
void SourcesPages::BuildSelectMethList() {
    std::vector<uint8_t> numbers;
    for (const auto& p : ProtocolList()) numbers.push_back(p->Number);
    Binder& b = dlg_.Bind();
    b.SetItems("cbProtocolSelectMeth", ProtocolSelectMethItems(numbers));
    b.Load("cbProtocolSelectMeth");
    // Called directly, so that the protocol list is shown or hidden correctly even if loading a
    // value does not run the control's own callback.
    ProtocolSelectMethChanged();
}

// The protocol list is shown just for the last item: with four items, index 3 shows it and 0 to 2
// hide it. In an empty list both sides are -1, so it is shown.
void SourcesPages::ProtocolSelectMethChanged() {
    Binder& b = dlg_.Bind();
    auto* c = static_cast<QComboBox*>(b.Widget("cbProtocolSelectMeth"));
    b.SetShown("cbProtocol", c->currentIndex() == c->count() - 1);
}

void SourcesPages::ProtocolLeft() {
    TMK& mk = dlg_.Model();
    int index = dlg_.Bind().Index("cbProtocol");
    // An index of -1 means that nothing is selected and must not reach the model. An unchanged
    // protocol is not applied again, which spares a rebuild each time the list is merely passed
    // with Tab.
    if (index >= 0 && index != mk.Get("Protocol")) {
        mk.Set("Protocol", index);
        dlg_.ApplyProtocol(true);
    }
    // Runs even when the protocol is unchanged, so the option lists are refreshed on each leave.
    FillProtocolOptions();
}

// Follows a new current protocol: the tank sources and options are rebuilt from it and the speed
// sources resolved again. CurrentProtocol must already give the new one.
void SourcesPages::ProtocolChanged() {
    BuildTankSourceList();
    FillProtocolOptions();
    // Sources the new protocol cannot deliver are not offered (at the next opening neither).
    UpdateVelocityItems();
}

// New items replace the old ones, so the stored choice has to be loaded again to be selected among
// them.
void SourcesPages::BuildTankSourceList() {
    Binder& b = dlg_.Bind();
    b.SetItems("cbTankMeth", TankSourceItems(Capabilities(), CurrentProtocol()));
    b.Load("cbTankMeth");
}

void SourcesPages::FillProtocolOptions() {
    Binder& b = dlg_.Bind();
    // Taken once, so that the eight lists are built from the same state.
    const ControlContext context = b.Context();
    for (const char* n : kOptionCombos) {
        // An option without items gets an empty list, which also removes the items left from the
        // previous protocol.
        b.SetItems(n, ModelItemsOf(n, context).value_or(std::vector<BiText>{}));
        // A stored choice beyond the list selects nothing and stays as it is.
        b.Load(n);
        b.Resolve(n);
    }
    // The capability rules come first, then the controls that they do not cover, and the frames
    // are judged when both are done.
    dlg_.ApplyCapabilityRules();
    ResolveAll(b, {"rgGabarType", "rgGabarInvPol", "rgUaccMeth", "rgRevolutionsMeth", "rgExpenseMeth", "rgAirWaterShow",
                   "sgTrimMeth", "seForsCoefCarb", "rgForsCoef", "rgAirTemperGetMeth"});
    // LoadSources leaves this control out; on these pages its value is loaded just here.
    b.Load("rgAirTemperGetMeth");
    TidyBoxes();
}

void SourcesPages::LateRules() {
    FillProtocolOptions();
    InjectorVisibility();
}

// Resolves two of the three injector controls; seForsCoefCarb is resolved in FillProtocolOptions
// and does not follow a change of source.
void SourcesPages::InjectorVisibility() {
    ResolveAll(dlg_.Bind(), {"rgForsPosFlag", "rgForsCoef"});
    TidyBoxes();
}

// The item count is kept for LockRule, which needs to know the last position. The same count
// becomes the number of columns, so five sources stand in one row of five.
void SourcesPages::BuildVelocityList() {
    const std::vector<BiText> items = VelocitySourceItems(Capabilities());
    velocitySources_ = static_cast<int>(items.size());
    Binder& b = dlg_.Bind();
    Bound* vb = b.Find("rgVelocityMeth");
    vb->def.columns = static_cast<int>(items.size());
    b.SetItems("rgVelocityMeth", items);
    UpdateVelocityItems();
}

void SourcesPages::UpdateVelocityItems() { dlg_.Bind().Resolve("rgVelocityMeth"); }

// Where the capability asks for it, the last speed source may be selected only while option bit 0
// is set; otherwise the choice falls back to the first source. With five sources, last is 4: a
// selected 4 becomes 0, a selected 3 stays. With a single source, last is 0 and nothing is
// changed.
void SourcesPages::LockRule() {
    if (!Has(Cap::LastVelocityNeedsVirtLock) || dlg_.GetOptionBit(0)) return;
    Binder& b = dlg_.Bind();
    int last = velocitySources_ - 1;
    if (last > 0 && b.Index("rgVelocityMeth") == last) {
        // Control and model are both set, so that the shown choice and the stored one agree.
        b.SetIndex("rgVelocityMeth", 0);
        dlg_.Model().Set("VelocityMeth", 0);
    }
}

void SourcesPages::TidyBoxes() {
    // A frame whose controls are all hidden is hidden too; the options heading goes with the options.
    bool anyOption = false;
    // Asks isHidden and not isVisible: on a page that is not on screen isVisible is false for
    // every control, and all the frames would vanish.
    for (const char* n : kOptionCombos) anyOption = anyOption || !dlg_.Bind().Widget(n)->isHidden();
    // Must come before the frames are checked: the heading is a direct child of the protocol
    // frame, and a heading left visible would keep an otherwise empty frame on screen.
    optionsHeading_->setVisible(anyOption);
    for (QGroupBox* box : boxes_) {
        bool any = false;
        // Direct children are enough, as the controls and their labels are placed straight in the
        // frame; the inner parts of a control would only blur the answer.
        for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) any = any || !w->isHidden();
        box->setVisible(any);
    }
}

} // namespace mk::gui
