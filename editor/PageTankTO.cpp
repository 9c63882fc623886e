// Page "ТО": maintenance counters, reminder dates and their switches.
#include "editor/PageTank.h"

#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlValues.h"
#include "model/MK.h"
#include "util/Convert.h"
#include "util/Text.h"
#include "gui/Messages.h"
#include "gui/Texts.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <optional>

namespace mk::gui {
namespace {


// The three names line up by index: kNameFields[i] is the model's text field, kNameEdits[i] the
// object name of its edit, and names_[i] the widget. Reorder one array and a name is shown beside,
// or written into, another counter's field.
constexpr const char* kNameFields[3] = {"ForsTOCntKName", "GRMStrapCntKName", "CandleCntKName"};
constexpr const char* kNameEdits[3] = {"eForsTOCntK", "eGRMStrapCntK", "eCandleCntK"};
// The limit for typing. FillMaintenancePage raises it for a stored name that is already longer, so
// this is not a bound on what an edit may hold.
constexpr int kNameChars = 15;


// Names hold what the MK's single-byte character set can store, nothing it would lose.
class SingleByteNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The answer is never Intermediate: a key or a paste that brings in a character outside the
    // set is refused at once, so no half-valid text waits for a correction when the edit is left.
    State validate(QString& input, int&) const override {
        return FitsCp1251(input.toStdString()) ? Acceptable : Invalid;
    }
};


} // namespace

// Fills one grid from the small lambdas below, which share `row`. Only flag() moves to the next
// row, so the calls for a row must end with it: name(0), counter("seForsTOCntK"),
// flag("cbForsTOCntK") fill columns 0, 1 and 2 of the same row. The page must already have a
// QVBoxLayout, since the cast is unchecked.
void TankPages::BuildMaintenance(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* box = new QGroupBox(page);
    box->setObjectName("gbTO");
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(12);
    toHead_ = new QLabel(box);
    toHead_->setObjectName("Label63");
    g->addWidget(toHead_, 0, 0, 1, 3);

    int row = 1;
    // A counter row: caption label (or the item's name edit) | counter | switch.
    auto counter = [&](const char* spin, const char* label) {
        Bound& s = b.Add(spin, box);
        if (label) {
            s.label->setObjectName(label);
            g->addWidget(s.label, row, 0);
        } else {
            // The label is a child of the box but gets no place in the grid here; left alive it
            // could lie loose over the other widgets.
            delete s.label.data();  // the name edit stands in its place
        }
        g->addWidget(s.widget, row, 1);
    };
    auto flag = [&](const char* name) {
        // After a switch changes, the bits of TOFlags above the low twelve are cleared: 0xF005
        // becomes 0x0005. RestoreStep in the dialog runs these hooks too, then puts the step's own
        // records back.
        Bound& c = b.Add(name, box, {.after = [this] {
                                  TMK& mk = dlg_.Model();
                                  mk.Set("TOFlags", mk.Get("TOFlags") & 0x0FFF);
                              }});
        g->addWidget(c.widget, row, 2);
        ++row;
    };
    auto name = [&](int i) {
        names_[i] = new QLineEdit(box);
        names_[i]->setObjectName(kNameEdits[i]);
        names_[i]->setMaxLength(kNameChars);
        names_[i]->setValidator(new SingleByteNameValidator(names_[i]));
        names_[i]->setMinimumWidth(names_[i]->fontMetrics().averageCharWidth() * (kNameChars + 2));
        // Two ways lead to WriteName: leaving the edit, and editingFinished, which Enter also
        // raises. When both fire for one edit the second finds the text already stored and writes
        // nothing. The second way is closed while the binder loads controls.
        b.OnLeave(names_[i], [this, i] { WriteName(i); });
        QObject::connect(names_[i], &QLineEdit::editingFinished, names_[i], [this, i] {
            if (!dlg_.Bind().Loading()) WriteName(i);
        });
        g->addWidget(names_[i], row, 0);
    };
    auto date = [&](const char* name, const char* label) {
        Bound& d = b.Add(name, box);
        d.label->setObjectName(label);
        g->addWidget(d.label, row, 0);
        g->addWidget(d.widget, row, 1);
    };

    counter("seAirFiltCntK", "lAirFiltCntK");
    flag("cbAirFiltCntK");
    counter("seKPPOilCntK", "lKPPOilCntK");
    flag("cbKPPOilCntK");
    name(0);
    counter("seForsTOCntK", nullptr);
    flag("cbForsTOCntK");
    name(1);
    counter("seGRMStrapCntK", nullptr);
    flag("cbGRMStrapCntK");
    counter("seCoolLiqCntK", "lCoolLiqCntK");
    flag("cbCoolLiqCntK");
    counter("seEngOilCntK", "lEngOilCntK");
    flag("cbEngOilCntK");
    name(2);
    counter("seCandleCntK", nullptr);
    flag("cbCandleCntK");
    date("deTO", "lTO");
    flag("cbTO");
    date("deOSAGO", "lOSAGO");
    flag("cbOSAGO");
    {
        Bound& s = b.Add("seMotoHourLim", box);
        s.label->setObjectName("lMotoHourLim");
        g->addWidget(s.label, row, 0);
        g->addWidget(s.widget, row, 1);
    }
    flag("cbMotoHour");
    g->setColumnStretch(3, 1);
    // The header's columns stay over theirs when rows are hidden.
    g->setColumnMinimumWidth(0, names_[0]->sizeHint().width());

    auto* cols = new QHBoxLayout;
    cols->addWidget(box);
    cols->addStretch(1);
    lay->addLayout(cols);
    auto* buttons = new QHBoxLayout;
    toSave_ = new QPushButton(page);
    toSave_->setObjectName("bTOSave");
    toLoad_ = new QPushButton(page);
    toLoad_->setObjectName("bTOLoad");
    QObject::connect(toSave_, &QPushButton::clicked, toSave_, [this] { SaveMaintenanceFile(); });
    QObject::connect(toLoad_, &QPushButton::clicked, toLoad_, [this] { LoadMaintenanceFile(); });
    buttons->addWidget(toSave_);
    buttons->addWidget(toLoad_);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    lay->addStretch(1);
}

void TankPages::RelabelMaintenance() {
    toHead_->setText(T("Осталось до...                 тыс.км        использ.",
                       "Stay until...                th.km           use"));
    // The same texts in both languages.
    toSave_->setText(QString::fromUtf8("Сохранить настройки ТО в файл"));
    toLoad_->setText(QString::fromUtf8("Считать настройки ТО из файла"));
}

// Reads the model into the widgets, and applies the visibility rules last. The air filter counter
// must be resolved before the loads, as its row depends on the device model and the load has to
// read the field that row names.
void TankPages::FillMaintenancePage() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // The air filter counter is the "TS" counter in tenths on models without distance counters.
    b.Resolve("seAirFiltCntK");
    for (const char* n : {"seAirFiltCntK", "seKPPOilCntK", "seForsTOCntK", "seGRMStrapCntK", "seCoolLiqCntK",
                          "seEngOilCntK", "seCandleCntK", "seMotoHourLim", "cbAirFiltCntK", "cbKPPOilCntK",
                          "cbForsTOCntK", "cbGRMStrapCntK", "cbCoolLiqCntK", "cbEngOilCntK", "cbCandleCntK", "cbTO",
                          "cbOSAGO", "cbMotoHour", "deTO", "deOSAGO"})
        b.Load(n);
    // The limit is worked out anew on each fill: a 20-character stored name raises it to 20, a
    // 6-character one brings it back to kNameChars.
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromUtf8(mk.GetText(kNameFields[i]));
        // A name that fills its whole field is shown whole.
        names_[i]->setMaxLength(std::max<int>(kNameChars, static_cast<int>(text.size())));
        // Set after the limit, because QLineEdit cuts a text to the maximum length in force, and a
        // shortened name would be written back when the edit is left.
        names_[i]->setText(text);
    }
    MaintenanceCapabilityRules();
}

// The bound controls go through the binder; the three name edits are unknown to it, so their
// visibility is asked of ResolveControl directly, with the same context.
void TankPages::MaintenanceCapabilityRules() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"seKPPOilCntK", "seForsTOCntK", "seGRMStrapCntK", "seCoolLiqCntK", "seEngOilCntK",
                          "seCandleCntK", "cbKPPOilCntK", "cbForsTOCntK", "cbGRMStrapCntK", "cbCoolLiqCntK",
                          "cbEngOilCntK", "cbCandleCntK", "cbAirFiltCntK", "cbTO", "cbOSAGO", "deOSAGO"})
        b.Resolve(n);
    // The names are the page's own widgets.
    const ControlContext context = b.Context();
    // FindControl's result is used without a check, so each name in kNameEdits must have a row in
    // the control tables.
    for (int i = 0; i < 3; ++i) names_[i]->setVisible(ResolveControl(*FindControl(kNameEdits[i]), context).shown);
}

// Both sides are compared as UTF-8, and an equal text causes no write. That makes the call
// harmless to repeat, which the two signals set up in BuildMaintenance rely on.
void TankPages::WriteName(int i) {
    TMK& mk = dlg_.Model();
    const std::string text = names_[i]->text().toStdString();
    // Passing through leaves the stored bytes alone.
    if (text != mk.GetText(kNameFields[i])) mk.SetText(kNameFields[i], text);
}

} // namespace mk::gui
