#pragma once
// The data-driven part of the settings editor: every ordinary control is declared once
// (object name, kind, field, conversion, range, texts in both languages, items) and one
// generic binder builds the Qt widget, loads it from the model, writes it back on the event the
// control uses, and relabels it.
#include "model/ControlResolve.h"
#include "model/ControlTable.h"
#include "util/Lang.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;
class QMenu;

namespace mk {
class TMK;
}

namespace mk::gui {

class TMK_SetParamsDlg;

// What a page adds to a control of the tables: rules that follow its value.
struct Behaviour {
    std::function<void()> after;       // runs after every write (rules that follow the value)
    std::function<void(int)> onWrite;  // Conv::None: called with the chosen index / value
};

// One bound control: its definition, widget and caption label.
struct Bound {
    ControlRow def;                 // the table row (pages may change items and captions at loading)
    Behaviour act;
    QPointer<QWidget> widget;
    QPointer<QLabel> label;         // spin, combo and text controls have a caption label
    QPointer<QWidget> mark;         // where the page shows its mark instead (a row caption that
                                    // several controls share: marked while any is changed)
    bool edited = false;            // the user changed the value since it was loaded or written
    std::optional<double> unshown;  // a stored value the control cannot show (kept until edited)
    std::optional<double> opening;  // the stored value when the editor opened
    std::string openingText;        // the same for a text field
    std::string notHeld;            // why the file cannot keep this setting ("" when it can)
    std::string refused;            // why the number typed last cannot be stored ("" for none)
    std::vector<int> unavailable;   // items the model shows but does not let be chosen now
};

class Binder {
public:
    explicit Binder(TMK_SetParamsDlg& dlg) : dlg_(dlg) {}

    // Builds the widget (and its label) of a table row with the parent; the caller places them.
    Bound& Add(std::string_view name, QWidget* parent, Behaviour act = {});

    Bound* Find(std::string_view name);
    QWidget* Widget(std::string_view name);
    QLabel* Label(std::string_view name);

    // Loads one control from the model, without writing.
    void Load(std::string_view name);
    // Writes one control into the model as its event would.
    void Write(std::string_view name);
    // Texts of every bound control in the current language.
    void Relabel();
    // Whether a control's setting differs from the image as it was when the editor opened; such
    // controls are marked (bold caption) and offer "Restore the previous value" in their menu.
    bool Changed(const Bound& b) const;
    void RefreshMarks();
    // Puts the opening value back into the model and the control, as an edit would.
    void Restore(std::string_view name);
    // Puts the factory value of the model being edited there, as an edit would.
    void ResetToFactory(std::string_view name);
    // The part of its field a row's marks and restore cover (a single alarm group: both halves).
    ControlRow PartRow(const Bound& b) const;
    // Gone with the binder: hooks that call into it stop then.
    QObject* Life() { return &life_; }
    // Every bound control, in the order added.
    const std::vector<std::unique_ptr<Bound>>& All() const { return bound_; }
    // Shows or hides a control together with its label.
    void SetShown(std::string_view name, bool shown);

    // The model as the rows are resolved for it: the current catalog, protocol and settings.
    ControlContext Context() const;
    // Takes a control's row as the model shows it (caption, range, step, factor, decimals) and
    // shows or hides it; a spin edit whose range changes shows its stored value again.
    // Returns whether the control is shown.
    bool Resolve(std::string_view name);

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
    void TypedNumber(Bound& b, const QString& text);
    // A date or time as typed, through the core's conversion; false (with a message, the stored
    // value shown again) when it is none.
    bool WriteTyped(Bound& b);
    void ApplyTexts(Bound& b);
    void ApplyTip(Bound& b);
    double Stored(const Bound& b) const;

    TMK_SetParamsDlg& dlg_;
    std::vector<std::unique_ptr<Bound>> bound_;
    mutable std::vector<uint8_t> protocolNumbers_;  // of the catalog the context was last made for
    int loading_ = 0;
    bool frozen_ = false;
    bool tabOrderPending_ = false;
    QObject life_;  // gone with the binder: its widgets' hooks stop calling into it
};

// "Restore the previous value" and "Reset to the factory value", each where it applies;
// earlier ones in the menu are replaced.
void AddRestoreActions(QMenu& menu, bool changed, std::function<void()> restore, bool notFactory,
                       std::function<void()> reset);
// The context menu (mouse or menu key) of a widget and its children offers those actions.
void InstallRestoreMenu(QWidget* w, QObject* life, std::function<bool()> changed, std::function<void()> restore,
                        std::function<bool()> notFactory, std::function<void()> reset);

// Places a bound control into a grid row: its caption label in column `col` and the control
// beside it, or a control without a label (check box, radio group) across both columns.
void PlaceRow(QGridLayout* g, const Bound& b, int row, int col = 0);

} // namespace mk::gui
