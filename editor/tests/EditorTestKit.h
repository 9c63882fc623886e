// What the settings-editor widget tests share: models built from a factory image, opening the
// editor through its opening hook and closing it again, finding and driving its controls by
// object name, and message boxes answered instead of shown. Each test file is an executable of
// its own, so everything here is inline.
#pragma once

#include "gui/Messages.h"
#include "editor/PreviewBox.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace mk::gui::test {

inline QWidget* Focus() { return QApplication::focusWidget(); }

// Arrives at a control by Tab from the one before it, as a keyboard user does.
inline void Arrive(QWidget* target) {
    QWidget* prev = target;
    do prev = prev->previousInFocusChain();
    while (prev != target && !(prev->isVisible() && prev->isEnabled() && (prev->focusPolicy() & Qt::TabFocus)));
    prev->setFocus(Qt::TabFocusReason);
    QTest::keyClick(prev, Qt::Key_Tab);
}

using EditorBody = std::function<void(TMK_SetParamsDlg&)>;
using Records = std::vector<std::vector<uint8_t>>;

// ---- models

// A model holding a factory image of the device, as after a read (blocks 1..11 and 13).
inline std::unique_ptr<TMK> ModelFor(uint16_t code, uint8_t variant) {
    auto mk = std::make_unique<TMK>();
    FactoryOptions o;
    o.firmwareVariant = variant;
    mk->Image = BuildFactoryImage(o);
    mk->DeviceCode = code;
    mk->LoadBlocksAfterRead();
    return mk;
}

// The same with block 14 loaded too: every block the editor edits is then in the records, so
// records taken before an opening compare whole with those after it.
inline std::unique_ptr<TMK> ModelWithEditorBlocks(uint16_t code, uint8_t variant) {
    auto mk = ModelFor(code, variant);
    mk->LoadBlock(14);
    return mk;
}

// A value of a field; `index` is the element of an array field.
struct FieldValue {
    const char* name;
    int64_t value;
    int index = 0;
};

// Sets fields in the model and stores their blocks into the image, as a read from the MK or a
// settings file would have left them (the editor loads its records from the image).
inline void Store(TMK& mk, std::initializer_list<FieldValue> values) {
    std::set<int> blocks;
    for (const FieldValue& v : values) {
        mk.Set(v.name, v.value, v.index);
        blocks.insert(FindField(v.name)->block);
    }
    for (int k : blocks) mk.StoreBlock(k);
}

// Sets a field in a set of records, e.g. those a test expects the editor to store.
inline void SetField(Records& r, const char* name, int64_t value, int index = 0) {
    const FieldDef* f = FindField(name);
    SetInt(r[f->block], *f, value, index);
}

// ---- opening and closing the editor

// What is brought into view before a test's body runs.
struct Opening {
    const char* displayPage = nullptr;  // this sub-page of the display page "tsDisp"
    bool settle = false;                // and the events that showing it posts handled first
};

// Opens the editor, runs `body` from the opening hook (the dialog is shown, its loop not yet
// running), then closes it with OK (`accept`) or Cancel by a queued call that the dialog's own
// loop handles. Returns what EditSettings returned.
inline bool RunEditor(TMK& mk, const Opening& how, const EditorBody& body, bool accept = true) {
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        if (how.displayPage) {
            dlg.pcMain()->setCurrentWidget(dlg.Page("tsDisp"));
            dlg.pcDisp()->setCurrentWidget(dlg.Page(how.displayPage));
            if (how.settle) QApplication::processEvents();
        }
        body(dlg);
        // Cancel here means "and discard the edits": the discard question has tests of its own.
        QMetaObject::invokeMethod(&dlg, [&dlg, accept] { dlg.done(accept ? QDialog::Accepted : QDialog::Rejected); },
                                  Qt::QueuedConnection);
    });
    const bool ok = EditSettings(mk, nullptr);
    SetEditorTestHook(nullptr);
    return ok;
}

inline bool RunEditor(TMK& mk, const EditorBody& body, bool accept = true) {
    return RunEditor(mk, Opening{}, body, accept);
}

// Opens the editor and runs `body` from the dialog's own loop, once it is shown and active, as
// the user meets it; the focus starts on the Cancel button, so a test leaves only the controls
// it edits. The dialog closes with OK or Cancel right after the body.
inline bool RunEditorAsShown(TMK& mk, const EditorBody& body, bool accept = true) {
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        dlg.findChild<QPushButton*>("CancelBtn")->setFocus(Qt::OtherFocusReason);
        QMetaObject::invokeMethod(
            &dlg,
            [&] {
                QApplication::setActiveWindow(&dlg);
                body(dlg);
                dlg.done(accept ? QDialog::Accepted : QDialog::Rejected);
            },
            Qt::QueuedConnection);
    });
    const bool ok = EditSettings(mk, nullptr);
    SetEditorTestHook(nullptr);
    return ok;
}

// Brings the main page `page` into view, as a click on its tab does.
inline void ShowPage(TMK_SetParamsDlg& dlg, const char* page) { dlg.pcMain()->setCurrentWidget(dlg.Page(page)); }

// The same, with the events that follow handled before the test goes on.
inline void ShowPageSettled(TMK_SetParamsDlg& dlg, const char* page) {
    ShowPage(dlg, page);
    QApplication::processEvents();
}

// ---- controls

// The control named `name`; a test cannot go on without it.
template <class T> T* W(QWidget& dlg, const QString& name) {
    T* w = dlg.findChild<T*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}

// Key presses of any characters (QTest's key clicks take Latin ones only).
inline void Type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A click on a check box's own box. One laid out wider than its text takes no click in the
// empty part beside the text, and where the text ends depends on the system's fonts.
inline void ClickBox(QCheckBox* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    const QRect box = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b);
    QTest::mouseClick(b, Qt::LeftButton, {}, box.center());
}

// Leaves a control (its focus-out event), as moving to the next control would.
inline void Leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Enters a value into a spin edit as the user does: typed, or by the arrow keys where typing is
// not accepted or the value lies beyond the range (the arrows stop at its ends).
inline void KeySpin(QAbstractSpinBox* s, double v) {
    auto* ds = qobject_cast<QDoubleSpinBox*>(s);
    auto* is = qobject_cast<QSpinBox*>(s);
    if (!ds && !is) qFatal("not a spin edit");
    const double now = ds ? ds->value() : is->value();
    const double step = ds ? ds->singleStep() : is->singleStep();
    const double min = ds ? ds->minimum() : is->minimum();
    const double max = ds ? ds->maximum() : is->maximum();
    auto* le = s->findChild<QLineEdit*>();
    if ((le && le->isReadOnly()) || v < min || v > max) {
        const int steps = static_cast<int>(std::ceil(std::abs(v - now) / step - 1e-9));
        for (int i = 0; i < steps; ++i) QTest::keyClick(s, v > now ? Qt::Key_Up : Qt::Key_Down);
    } else {
        QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(s, ds ? s->locale().toString(v, 'f', ds->decimals()) : QString::number(static_cast<int>(v)));
    }
}

// Moves the focus into `w` as a keyboard user does: from the control before it, with Tab.
inline void TabInto(QWidget* w) {
    QWidget* prev = w->previousInFocusChain();
    while (prev != w && (!(prev->focusPolicy() & Qt::TabFocus) || !prev->isVisible() || !prev->isEnabled() ||
                         w->isAncestorOf(prev)))
        prev = prev->previousInFocusChain();
    prev->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// The same, by name, and leaves the edit.
inline void EnterSpin(QWidget& dlg, const char* name, double v) {
    auto* s = dlg.findChild<QAbstractSpinBox*>(name);
    if (!s) qFatal("no spin edit %s", name);
    KeySpin(s, v);
    Leave(s);
}

// Item `i` of the radio group `group` (its buttons are named group_i).
inline QRadioButton* Item(QWidget& dlg, const QString& group, int i) {
    return W<QRadioButton>(dlg, group + "_" + QString::number(i));
}

// The checked item of a radio group box, -1 where none is.
inline int Checked(QWidget& dlg, const QString& group) {
    return W<QGroupBox>(dlg, group)->findChild<QButtonGroup*>()->checkedId();
}

// The right mouse button at (x, y) of a preview box; returns the menu it opened, or nullptr.
inline QMenu* RightClick(QWidget& dlg, const char* box, int x, int y,
                         QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    QMenu* opened = nullptr;
    SetPopupMenuHook([&](QMenu& m) { opened = &m; });
    QWidget* w = W<PreviewBox>(dlg, box);
    // What a press of the right button delivers to the widget.
    QContextMenuEvent e(reason, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(w, &e);
    SetPopupMenuHook(nullptr);
    return opened;
}

// The menu the right mouse button opens on a control, or nullptr.
inline QMenu* ContextMenu(QWidget* w) {
    QMenu* opened = nullptr;
    SetPopupMenuHook([&](QMenu& m) { opened = &m; });
    const QPoint at(4, 4);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    SetPopupMenuHook(nullptr);
    return opened;
}

// ---- message boxes

// Message boxes answered instead of shown while this lives: errors and questions are kept, every
// box is answered with `answer`. The handler before it comes back at the end.
struct MessageBoxes {
    QStringList errors;
    QStringList questions;
    bool answer = false;
    MessageHandler prev;

    MessageBoxes() {
        prev = SetMessageHandler([this](MessageKind k, const QString& text) {
            if (k == MessageKind::Error) errors << text;
            else if (k == MessageKind::Question) questions << text;
            return answer;
        });
    }
    ~MessageBoxes() { SetMessageHandler(prev); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
};

} // namespace mk::gui::test
