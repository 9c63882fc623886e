#pragma once
// The data-driven part of the settings editor: every ordinary control is declared once
// (object name, kind, field, conversion, range, texts in both languages, items) and one
// generic binder builds the Qt widget, loads it from the model, writes it back on the event the
// control uses, and relabels it.
#include "util/Lang.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;

namespace mk {
class TMK;
}

namespace mk::gui {

class TMK_SetParamsDlg;

enum class Ctl {
    Spin,        // QSpinBox / QDoubleSpinBox (decimals > 0); writes when left
    Radio,       // QGroupBox of QRadioButtons; writes on click (or when left, see writeOnLeave)
    Check,       // QCheckBox; writes on click
    Combo,       // QComboBox, no free typing; writes on change
    Text,        // QLineEdit into a fixed text field; writes when left
};

enum class Conv {
    Plain,       // stored = round(shown x factor) (spin) / item index + offset (radio, combo) / 0-1 (check)
    Values,      // radio/combo: stored = values[item]; loading an unknown value shows `otherItem`
    OptionBit,   // check: bit `bit` of OptionBits (inverse when `inverse`); radio: bit set = item 1
    MaskBit,     // check: bit `bit` of the 16-bit mask in `field`
    CorrFactor,  // spin: float factor = 1 + percent / 100, shown by the per-mille rule
    None,        // no field: the page's own handler does the work (`onWrite`)
};

struct ControlDef {
    std::string_view name;          // object name, e.g. "seVelocityLimit"
    Ctl kind;
    BiText caption;                 // label text / group title / check-box text
    std::vector<BiText> items;      // radio and combo items (one text for both languages: en empty)
    std::string_view field;         // field-table name ("" with Conv::None)
    int element = 0;                // array element
    Conv conv = Conv::Plain;
    double factor = 1;              // spin: stored = round(shown x factor)
    double min = 0, max = 0, step = 1;
    int decimals = 0;
    bool spinOnly = false;          // typed text is not accepted
    int offset = 0;                 // radio/combo: stored = index + offset
    int bit = -1;                   // option or mask bit
    bool inverse = false;           // option check box shows the inverse of the bit
    std::vector<int> values;        // Conv::Values
    int otherItem = -1;             // Conv::Values: item shown for a value not in `values`
    bool writeOnLeave = false;      // radio group or check box written when left instead of clicked
    int columns = 0;                // radio group columns (0: one row per item)
    std::function<void()> after;    // runs after every write (rules that follow the value)
    std::function<void(int)> onWrite;  // Conv::None: called with the chosen index / value
};

// One bound control: its definition, widget and caption label.
struct Bound {
    ControlDef def;
    QPointer<QWidget> widget;
    QPointer<QLabel> label;         // spin, combo and text controls have a caption label
};

class Binder {
public:
    explicit Binder(TMK_SetParamsDlg& dlg) : dlg_(dlg) {}

    // Builds the widget (and its label) with the parent; the caller places them.
    Bound& Add(ControlDef def, QWidget* parent);

    Bound* Find(std::string_view name);
    QWidget* Widget(std::string_view name);
    QLabel* Label(std::string_view name);

    // Loads one control from the model, without writing.
    void Load(std::string_view name);
    // Writes one control into the model as its event would.
    void Write(std::string_view name);
    // Texts of every bound control in the current language.
    void Relabel();
    // Shows or hides a control together with its label.
    void SetShown(std::string_view name, bool shown);

    // Replaces the items of a radio group or combo (keeps the definition in step).
    void SetItems(std::string_view name, const std::vector<BiText>& items);
    // Selected item of a radio group or combo (-1 for none).
    int Index(std::string_view name);
    void SetIndex(std::string_view name, int index);  // no write

    bool Loading() const { return loading_ > 0 || frozen_; }
    // After the dialog has closed nothing is written any more (focus changes while the widgets
    // are destroyed must not reach the model).
    void Freeze() { frozen_ = true; }

    // Runs `fn` whenever `w` loses the keyboard focus (the "leaving" event of a control).
    // Not while loading or after the dialog has closed.
    void OnLeave(QWidget* w, std::function<void()> fn);

private:
    void Connect(Bound& b);
    void LoadBound(Bound& b);
    void WriteBound(Bound& b);
    void ApplyTexts(Bound& b);

    TMK_SetParamsDlg& dlg_;
    std::vector<std::unique_ptr<Bound>> bound_;
    int loading_ = 0;
    bool frozen_ = false;
    QObject life_;  // gone with the binder: its widgets' hooks stop calling into it
};

// Places a bound control into a grid row: its caption label in column `col` and the control
// beside it, or a control without a label (check box, radio group) across both columns.
void PlaceRow(QGridLayout* g, const Bound& b, int row, int col = 0);

// Decimal value shown for a stored correction factor (per-mille rule with the nudge away
// from 1 in single precision).
double CorrFactorToPercent(float stored);
float PercentToCorrFactor(double percent);

} // namespace mk::gui
