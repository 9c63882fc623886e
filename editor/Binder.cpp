#include "editor/Binder.h"

#include "catalog/MeasPars.h"
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlValues.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "util/Convert.h"
#include "util/Round.h"
#include "util/Text.h"
#include "gui/Messages.h"
#include "gui/Texts.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

#include <stdexcept>

#include <cmath>
#include <limits>
#include <map>

namespace mk::gui {
namespace {


// Runs a callback when the widget loses the keyboard focus: the "leaving" event. The binder
// dies before the dialog's widgets, which lose their focus as they go: `life` is the binder's,
// and no callback runs once it is gone.
class LeaveFilter : public QObject {
public:
    // `typing`: a popup (the edit's own context menu) or another window taking the focus is no
    // leaving, the user is still typing there.
    LeaveFilter(QObject* parent, QObject* life, std::function<void()> fn, bool typing = false)
        : QObject(parent), life_(life), fn_(std::move(fn)), typing_(typing) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && life_) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (!typing_ || (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)) fn_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QObject> life_;
    std::function<void()> fn_;
    bool typing_;
};

// Spin boxes whose text cannot be typed: only the arrows and keys change them.
void MakeSpinOnly(QAbstractSpinBox* s) {
    // With tracking off, valueChanged is not emitted for partly typed text.
    s->setKeyboardTracking(false);
    // The line edit is a child that the spin box creates itself, so it has to be searched for.
    if (auto* le = s->findChild<QLineEdit*>()) le->setReadOnly(true);
}

// A wheel turn changes a value only where the keyboard focus is; elsewhere it scrolls the page.
template <class Base> class WheelGuard : public Base {
public:
    using Base::Base;
    std::function<void()> stepped;  // an arrow, key, or wheel step by the user

protected:
    void wheelEvent(QWheelEvent* e) override {
        if (!this->hasFocus()) {
            // An ignored wheel event travels on to the parent widget, which is how the scrolling
            // page gets it.
            e->ignore();
            return;
        }
        Base::wheelEvent(e);
    }
};

template <class Base> class StepSpin : public WheelGuard<Base> {
public:
    using WheelGuard<Base>::WheelGuard;
    // Called with the text as typed when the edit is left or Enter is pressed, before the spin
    // box would put its last value back.
    std::function<void(const QString&)> typed;
    void stepBy(int steps) override {
        if (this->stepped) this->stepped();
        WheelGuard<Base>::stepBy(steps);
    }

protected:
    // A number outside the range stays as typed, so that leaving can refuse it by name; the
    // spin box alone would drop the key or clamp the value.
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State s = WheelGuard<Base>::validate(text, pos);
        if (s != QValidator::Invalid) return s;
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d*([.,]\\d*)?\\s*$"));
        return number.match(text).hasMatch() ? QValidator::Intermediate : s;
    }
    void focusOutEvent(QFocusEvent* e) override {
        Check();
        WheelGuard<Base>::focusOutEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) Check();
        WheelGuard<Base>::keyPressEvent(e);
    }

private:
    void Check() {
        if (typed && this->lineEdit() && !this->lineEdit()->isReadOnly()) typed(this->lineEdit()->text());
    }
};

// The control's own menu gains "Restore the previous value" while its setting differs from the
// opening one, and "Reset to the factory value" while it differs from the model's factory one.
class RestoreMenuFilter : public QObject {
public:
    RestoreMenuFilter(QObject* parent, QObject* life, std::function<bool()> changed, std::function<void()> restore,
                      std::function<bool()> notFactory, std::function<void()> reset)
        : QObject(parent), life_(life), changed_(std::move(changed)), restore_(std::move(restore)),
          notFactory_(std::move(notFactory)), reset_(std::move(reset)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu || !life_) return QObject::eventFilter(o, e);
        const bool changed = changed_(), notFactory = notFactory_();
        if (!changed && !notFactory) return QObject::eventFilter(o, e);
        auto* menu = new QMenu(static_cast<QWidget*>(o));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QObject> life = life_;
        AddRestoreActions(*menu, changed, [life, fn = restore_] { if (life) fn(); }, notFactory,
                          [life, fn = reset_] { if (life) fn(); });
        auto* ce = static_cast<QContextMenuEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        // The menu key opens it at the control, the mouse where it was pressed.
        ShowPopupMenu(*menu, ce->reason() == QContextMenuEvent::Keyboard ? w->mapToGlobal(QPoint(4, w->height() / 2))
                                                                         : ce->globalPos());
        return true;
    }

private:
    QPointer<QObject> life_;
    std::function<bool()> changed_;
    std::function<void()> restore_;
    std::function<bool()> notFactory_;
    std::function<void()> reset_;
};

// Accepts null. The early return spares an unchanged widget a font change, which matters because
// RefreshMarks calls this for all bound controls after a write.
void SetBold(QWidget* w, bool on) {
    if (!w) return;
    QFont f = w->font();
    if (f.bold() == on) return;
    f.setBold(on);
    w->setFont(f);
}

// The row with the range the widget has now (pages set some ranges for the model).
ControlRow InForce(const Bound& b) {
    // A copy, so the table row kept in the Bound stays as it is. Kinds other than spin boxes come
    // back with the limits of their definition.
    ControlRow now = b.def;
    if (auto* ds = qobject_cast<QDoubleSpinBox*>(b.widget)) now.min = ds->minimum(), now.max = ds->maximum();
    if (auto* is = qobject_cast<QSpinBox*>(b.widget)) now.min = is->minimum(), now.max = is->maximum();
    return now;
}

// Add makes the button group a direct child of the box, and this lookup relies on that. Callers
// that use the result without a check need a box built there.
QButtonGroup* GroupOf(QWidget* w) { return w ? w->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly) : nullptr; }

// Runs a callback when the keyboard focus leaves a radio group. The buttons take the focus, not
// the box; moving between the group's own buttons is not leaving it.
class GroupLeaveFilter : public QObject {
public:
    GroupLeaveFilter(QWidget* box, QObject* life, std::function<void()> fn)
        : QObject(box), box_(box), life_(life), fn_(std::move(fn)) {
        // SetItems finds the filter again by this name.
        setObjectName("groupLeaveFilter");
    }
    // Called again whenever the buttons are rebuilt.
    void Attach() {
        // Installing the same filter twice on one button has no added effect, so a repeated call
        // is harmless. Deleted buttons drop their filters themselves.
        for (QAbstractButton* b : GroupOf(box_)->buttons()) b->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && life_) {
            // Qt has already moved the focus when FocusOut arrives, so this is the widget that
            // receives it. It is null when no widget of the application has the focus, which
            // counts as leaving.
            QWidget* now = QApplication::focusWidget();
            if (!now || !box_->isAncestorOf(now)) fn_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    // A plain pointer is enough: the filter is a child of the box and is destroyed with it.
    QWidget* box_;
    QPointer<QObject> life_;
    std::function<void()> fn_;
};

// Fills the box from def.items, also when it already has buttons. The button id equals the item's
// index, which Index, SetIndex and ApplyTexts depend on. No button is checked afterwards; the
// caller selects one.
void BuildRadioButtons(QGroupBox* box, const ControlRow& def) {
    auto* group = GroupOf(box);
    for (QAbstractButton* b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    // A widget holds one layout at a time, so the old one has to go before a new one can be
    // installed.
    delete box->layout();
    auto* lay = new QGridLayout(box);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setHorizontalSpacing(10);
    lay->setVerticalSpacing(2);
    // Zero or negative columns fall back to one, which also keeps the division below from dividing
    // by zero. With 2 columns, item 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    int cols = def.columns > 0 ? def.columns : 1;
    for (size_t i = 0; i < def.items.size(); ++i) {
        auto* rb = new QRadioButton(Q(def.items[i]), box);
        // The items keep the plain font when the group's title is marked.
        QFont plain = rb->font();
        plain.setBold(false);
        rb->setFont(plain);
        // The name is the control's name plus the item index, such as "rgapVel_F_3". AlarmRules
        // looks buttons up by this pattern, so the two have to change together.
        rb->setObjectName(QString::fromUtf8(std::string(def.name)) + "_" + QString::number(i));
        group->addButton(rb, static_cast<int>(i));
        int n = static_cast<int>(i);
        lay->addWidget(rb, n / cols, n % cols);
    }
}


// The earliest date the edits take; the two-digit years are those of 2000..2099.
const QDate kMinDate(2011, 10, 10);
const QDate kMaxDate(2099, 12, 31);
// The date a stored day number stands for, when it decodes to one that encodes back to it.
std::optional<QDate> StoredDate(int64_t v) {
    if (v < 1 || v > 0xFFFF) return std::nullopt;
    const std::optional<ShortDate> d = DayNumberToDate(static_cast<uint16_t>(v));
    if (!d || d->year > 99 || d->day < 1 || d->day > MonthLength(d->month, d->year)) return std::nullopt;
    if (DateToDayNumber(d->day, d->month, d->year) != v) return std::nullopt;
    return QDate(2000 + d->year, d->month, d->day);
}

// A date edit that reads the date typed as a whole text ("15.03.25", "5.3.25", "150325") when it
// is left or Enter is pressed. The plain edit moves on after two digits and again at each full
// stop, so the same keys would land in the wrong parts; the arrows and the calendar work as there.
class TypedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // The calendar is made when it first pops up (making it looks up icons, slow enough to
    // delay the editor's opening); it gets the title and the edit's language then.
    QString calendarTitle;
    std::function<void()> typed;  // the user changed the text by keys
    void DressCalendar() {
        if (auto* cal = findChild<QCalendarWidget*>()) {
            cal->setLocale(locale());
            cal->setWindowTitle(calendarTitle);
        }
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QDateEdit::mousePressEvent(e);
        DressCalendar();
    }
    // Arriving by Tab or a click, the whole text is selected: what is typed replaces the date
    // instead of landing in one of its parts.
    void focusInEvent(QFocusEvent* e) override {
        QDateEdit::focusInEvent(e);
        if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason || !lineEdit()) return;
        lineEdit()->selectAll();
        // A click places the cursor after this: select again once it has.
        if (e->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (hasFocus()) lineEdit()->selectAll();
            });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e == QKeySequence::SelectAll && lineEdit()) {
            lineEdit()->selectAll();
            e->accept();
            return;
        }
        if (QLineEdit* le = lineEdit(); le && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The cursor moves through the text as in any text field.
            const bool mark = e->modifiers() & Qt::ShiftModifier;
            switch (e->key()) {
            case Qt::Key_Left: le->cursorBackward(mark); e->accept(); return;
            case Qt::Key_Right: le->cursorForward(mark); e->accept(); return;
            case Qt::Key_Home: le->home(mark); e->accept(); return;
            case Qt::Key_End: le->end(mark); e->accept(); return;
            default: break;
            }
        }
        const QString t = e->text();
        const bool typing = (t.size() == 1 && (t[0].isDigit() || t[0] == '.')) || e->key() == Qt::Key_Backspace ||
                            e->key() == Qt::Key_Delete;
        if (typing && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (QLineEdit* le = lineEdit()) {
                // Into the text where the cursor is, over what is selected.
                if (e->key() == Qt::Key_Backspace) le->backspace();
                else if (e->key() == Qt::Key_Delete) le->del();
                else le->insert(t);
                if (typed) typed();
                e->accept();
                return;
            }
        }
        QDateEdit::keyPressEvent(e);
        DressCalendar();
    }
    QValidator::State validate(QString& text, int&) const override {
        for (QChar c : text)
            if (!c.isDigit() && c != '.' && c != ' ') return QValidator::Invalid;
        const std::optional<QDate> d = Typed(text);
        return d && *d >= minimumDate() && *d <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    QDateTime dateTimeFromText(const QString& text) const override {
        const std::optional<QDate> d = Typed(text);
        return d ? QDateTime(*d, QTime(0, 0)) : dateTime();
    }
    // Tab leaves the edit, as it leaves every other control, instead of stepping through the parts.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    // A text that is no date in range shows the date again.
    void fixup(QString& input) const override { input = textFromDateTime(dateTime()); }

private:
    static std::optional<QDate> Typed(const QString& text) {
        const std::optional<ShortDate> d = TextToShortDate(text.toStdString());
        if (!d) return std::nullopt;
        return QDate(2000 + d->year, d->month, d->day);
    }
};

} // namespace

// Either way the row takes two grid columns, so labelled and unlabelled controls line up beneath
// each other.
void PlaceRow(QGridLayout* g, const Bound& b, int row, int col) {
    if (b.label) {
        g->addWidget(b.label, row, col);
        g->addWidget(b.widget, row, col + 1);
    } else {
        g->addWidget(b.widget, row, col, 1, 2);
    }
}

void AddRestoreActions(QMenu& menu, bool changed, std::function<void()> restore, bool notFactory,
                       std::function<void()> reset) {
    for (const char* name : {"aRestorePrevious", "aResetFactory"})
        if (QAction* old = menu.findChild<QAction*>(name)) delete old;
    if (changed) {
        QAction* a = menu.addAction(QString::fromUtf8(EnglishVersion ? "Restore the previous value"
                                                                     : "Вернуть прежнее значение"));
        a->setObjectName("aRestorePrevious");
        QObject::connect(a, &QAction::triggered, &menu, std::move(restore));
    }
    if (notFactory) {
        QAction* a = menu.addAction(QString::fromUtf8(EnglishVersion ? "Reset to the factory value"
                                                                     : "Вернуть заводское значение"));
        a->setObjectName("aResetFactory");
        QObject::connect(a, &QAction::triggered, &menu, std::move(reset));
    }
}

void InstallRestoreMenu(QWidget* w, QObject* life, std::function<bool()> changed, std::function<void()> restore,
                        std::function<bool()> notFactory, std::function<void()> reset) {
    auto* menu = new RestoreMenuFilter(w, life, std::move(changed), std::move(restore), std::move(notFactory),
                                       std::move(reset));
    w->installEventFilter(menu);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(menu);
}

// The filter is owned by `w`, and further calls add further callbacks. LeaveFilter tests life_
// before it calls the lambda, so Loading() is never asked of a destroyed binder.
void Binder::OnLeave(QWidget* w, std::function<void()> fn) {
    w->installEventFilter(new LeaveFilter(w, &life_, [this, fn = std::move(fn)] {
        if (!Loading()) fn();
    }));
}

Bound& Binder::Add(std::string_view name, QWidget* parent, Behaviour act) {
    const ControlRow* row = FindControl(name);
    if (!row || row->kind == Ctl::Custom) throw std::logic_error("no bound control " + std::string(name));
    auto b = std::make_unique<Bound>();
    b->def = *row;
    b->act = std::move(act);
    const ControlRow& d = b->def;
    Bound* bp = b.get();
    auto stepped = [this, bp] {
        if (!Loading()) bp->edited = true;
    };
    switch (d.kind) {
    case Ctl::Spin: {
        QAbstractSpinBox* s;
        if (d.decimals > 0 || d.real) {
            auto* ds = new StepSpin<QDoubleSpinBox>(parent);
            ds->stepped = stepped;
            ds->setDecimals(d.decimals);
            ds->setRange(d.min, d.max);
            ds->setSingleStep(d.step);
            s = ds;
        } else {
            auto* is = new StepSpin<QSpinBox>(parent);
            is->stepped = stepped;
            is->setRange(static_cast<int>(d.min), static_cast<int>(d.max));
            is->setSingleStep(static_cast<int>(d.step));
            s = is;
        }
        if (!d.spinOnly) {
            auto typed = [this, bp](const QString& text) { TypedNumber(*bp, text); };
            if (auto* ds = dynamic_cast<StepSpin<QDoubleSpinBox>*>(s)) ds->typed = typed;
            if (auto* is = dynamic_cast<StepSpin<QSpinBox>*>(s)) is->typed = typed;
        }
        s->setAlignment(Qt::AlignRight);
        s->setMinimumWidth(80);
        s->setFocusPolicy(Qt::StrongFocus);
        if (d.spinOnly) MakeSpinOnly(s);
        // Typing is an edit too (the arrows and the wheel come through the steps).
        if (auto* le = s->findChild<QLineEdit*>()) QObject::connect(le, &QLineEdit::textEdited, s, stepped);
        b->widget = s;
        break;
    }
    case Ctl::Radio: {
        auto* box = new QGroupBox(parent);
        new QButtonGroup(box);
        BuildRadioButtons(box, d);
        b->widget = box;
        break;
    }
    case Ctl::Check:
        b->widget = new QCheckBox(parent);
        break;
    case Ctl::Combo: {
        auto* c = new WheelGuard<QComboBox>(parent);
        c->setEditable(false);
        c->setFocusPolicy(Qt::StrongFocus);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        b->widget = c;
        for (const BiText& t : d.items) c->addItem(Q(t));
        break;
    }
    case Ctl::Text: {
        auto* le = new QLineEdit(parent);
        if (const FieldDef* f = FindField(d.field)) le->setMaxLength(f->count - 1);
        QObject::connect(le, &QLineEdit::textEdited, le, stepped);
        b->widget = le;
        break;
    }
    case Ctl::Date: {
        auto* de = new TypedDateEdit(parent);
        de->setKeyboardTracking(false);
        de->setDisplayFormat("dd.MM.yy");
        de->setDateRange(kMinDate, kMaxDate);
        de->setCalendarPopup(true);
        de->setAlignment(Qt::AlignRight);
        de->typed = stepped;
        // A date the user set is written even when it is the one shown at loading.
        QObject::connect(de, &QDateEdit::dateChanged, de, stepped);
        b->widget = de;
        break;
    }
    case Ctl::Time: {
        auto* le = new QLineEdit(parent);
        // Optional first hour digit, the rest required.
        le->setInputMask("09:99;_");
        le->setMaximumWidth(70);
        QObject::connect(le, &QLineEdit::textEdited, le, stepped);
        b->widget = le;
        break;
    }
    case Ctl::Custom:
        break;
    }
    const QString qname = QString::fromUtf8(std::string(d.name));
    b->widget->setObjectName(qname);
    if (d.kind == Ctl::Spin || d.kind == Ctl::Combo || d.kind == Ctl::Text || d.kind == Ctl::Date ||
        d.kind == Ctl::Time) {
        b->label = new QLabel(parent);
        b->label->setObjectName("l" + qname);
        b->label->setBuddy(b->widget);
    }
    Bound& ref = *b;
    bound_.push_back(std::move(b));
    ApplyTexts(ref);
    Connect(ref);
    // Rows their page writes have the menu too where they name the part of a field they show.
    if (d.conv != Conv::None || !d.field.empty())
        InstallRestoreMenu(
            ref.widget, &life_, [this, bp] { return Changed(*bp); }, [this, bp] { Restore(bp->def.name); },
            [this, bp] { return !dlg_.IsFactory(PartRow(*bp)); }, [this, bp] { ResetToFactory(bp->def.name); });
    return ref;
}

void Binder::Connect(Bound& b) {
    QWidget* w = b.widget;
    Bound* bp = &b;
    // Leaving writes only what the user changed there; a click or a pick is a change itself.
    auto leave = [this, bp] {
        if (!Loading() && bp->edited) WriteBound(*bp);
    };
    auto write = [this, bp] {
        if (!Loading()) {
            bp->edited = true;
            WriteBound(*bp);
        }
    };
    auto edited = [this, bp] {
        if (!Loading()) bp->edited = true;
    };
    switch (b.def.kind) {
    case Ctl::Spin:
        // A spin edit reports leaving and Enter alike as editingFinished: one write each time.
        QObject::connect(static_cast<QAbstractSpinBox*>(w), &QAbstractSpinBox::editingFinished, w, leave);
        if (b.def.spinOnly) {
            // Changes by the arrows are the only edits: write them as they happen.
            if (auto* is = qobject_cast<QSpinBox*>(w)) QObject::connect(is, &QSpinBox::valueChanged, w, leave);
            if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
                QObject::connect(ds, &QDoubleSpinBox::valueChanged, w, leave);
        }
        break;
    case Ctl::Text:
        // A line edit reports leaving only after a change, so leaving is watched directly.
        w->installEventFilter(new LeaveFilter(w, &life_, leave));
        QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::returnPressed, w, leave);
        break;
    case Ctl::Radio:
        if (b.def.writeOnLeave) {
            QObject::connect(GroupOf(w), &QButtonGroup::idClicked, w, edited);
            (new GroupLeaveFilter(w, &life_, leave))->Attach();
        } else {
            QObject::connect(GroupOf(w), &QButtonGroup::idClicked, w, write);
        }
        break;
    case Ctl::Check:
        if (b.def.writeOnLeave) {
            QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, w, edited);
            w->installEventFilter(new LeaveFilter(w, &life_, leave));
        } else {
            QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, w, write);
        }
        break;
    case Ctl::Combo:
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, w, write);
        break;
    case Ctl::Date:
        w->installEventFilter(new LeaveFilter(w, &life_, leave));
        QObject::connect(static_cast<QDateEdit*>(w), &QDateEdit::editingFinished, w, leave);
        break;
    case Ctl::Time:
        w->installEventFilter(new LeaveFilter(w, &life_, leave, true));
        QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::returnPressed, w, leave);
        break;
    case Ctl::Custom:
        break;
    }
}

// A linear search by exact name. Null for an unknown name; with a duplicate, the control added
// first wins.
Bound* Binder::Find(std::string_view name) {
    for (auto& b : bound_)
        if (b->def.name == name) return b.get();
    return nullptr;
}

QWidget* Binder::Widget(std::string_view name) {
    Bound* b = Find(name);
    // Also null when the control is bound but Qt has already destroyed its widget.
    return b ? b->widget.data() : nullptr;
}

QLabel* Binder::Label(std::string_view name) {
    Bound* b = Find(name);
    return b ? b->label.data() : nullptr;
}

void Binder::ApplyTexts(Bound& b) {
    const ControlRow& d = b.def;
    QString caption = Q(d.caption);
    switch (d.kind) {
    case Ctl::Radio: {
        static_cast<QGroupBox*>(b.widget.data())->setTitle(caption);
        auto buttons = GroupOf(b.widget)->buttons();
        for (QAbstractButton* rb : buttons) {
            int id = GroupOf(b.widget)->id(rb);
            if (id >= 0 && id < static_cast<int>(d.items.size())) rb->setText(Q(d.items[id]));
        }
        break;
    }
    case Ctl::Check:
        static_cast<QCheckBox*>(b.widget.data())->setText(caption);
        break;
    case Ctl::Combo: {
        auto* c = static_cast<QComboBox*>(b.widget.data());
        // Items are replaced position by position: the list keeps its length and order.
        for (int i = 0; i < c->count() && i < static_cast<int>(d.items.size()); ++i) c->setItemText(i, Q(d.items[i]));
        break;
    }
    case Ctl::Date: {
        // The calendar's month and day names follow the program's language, not the system's.
        auto* de = static_cast<TypedDateEdit*>(b.widget.data());
        de->setLocale(QLocale(EnglishVersion ? QLocale::English : QLocale::Russian));
        de->calendarTitle = T("Выбор даты", "Date selection");
        de->DressCalendar();
        break;
    }
    default:
        break;
    }
    if (b.label) b.label->setText(caption);
    ApplyTip(b);
}

double Binder::Stored(const Bound& b) const { return StoredOf(dlg_.Model(), b.def); }

void Binder::ApplyTip(Bound& b) {
    const ControlRow d = InForce(b);
    const FieldDef* f = FindField(d.field);
    if (!f || !b.widget) return;
    const bool en = EnglishVersion;
    std::string tip = std::string(en ? "Field: " : "Поле: ") + std::string(d.field);
    if (f->count > 1 && f->enc != Enc::Text && f->enc != Enc::Bytes) tip += "[" + std::to_string(d.element) + "]";
    if (d.bit >= 0) tip += std::string(en ? ", bit " : ", бит ") + std::to_string(d.bit);
    if (const std::string range = RangeText(d, en); !range.empty())
        tip += std::string(en ? "\nRange: " : "\nДиапазон: ") + range;
    if (f->enc != Enc::Text && f->enc != Enc::Bytes && f->enc != Enc::Bits) {
        const std::vector<double> defaults = DefaultNumbers(*f);
        if (d.element < static_cast<int>(defaults.size()))
            tip += std::string(en ? "\nFactory default: " : "\nЗаводское значение: ") +
                   FormatStored(d, defaults[static_cast<size_t>(d.element)], en);
    }
    if (b.unshown) {
        // The value in the control's own units beside its range, as every list of changes gives it.
        const std::string value = FormatStored(d, *b.unshown, en);
        const bool item = d.kind == Ctl::Radio || d.kind == Ctl::Combo;
        if (en)
            tip += "\nIn the settings: " + value + (item ? ", no item for it" : "") + "; not changed unless you edit it";
        else
            tip += "\nВ настройках: " + value + (item ? ", такого пункта нет" : "") + "; не меняется, пока вы его не измените";
    }
    if (!b.notHeld.empty()) tip += "\n" + NotHeldReason(dlg_.Model(), d, en);
    b.widget->setToolTip(QString::fromStdString(tip));
}

void Binder::Relabel() {
    for (auto& b : bound_) ApplyTexts(*b);
}

ControlContext Binder::Context() const {
    ControlContext c;
    c.caps = Capabilities();
    auto& numbers = protocolNumbers_;
    numbers.clear();
    for (const auto& p : ProtocolList()) numbers.push_back(p->Number);
    c.protocolNumbers = numbers;
    c.protocol = CurrentProtocol();
    const TMK& mk = dlg_.Model();
    c.value = [&mk](std::string_view field) { return FindField(field) ? mk.Get(field) : 0; };
    c.parameterName = [&mk](int id) {
        const TMeasParBase* m = mk.FindParameter(id);
        return m ? m->Caption : std::string();
    };
    return c;
}

bool Binder::Resolve(std::string_view name) {
    Bound* b = Find(name);
    const ControlRow* row = FindControl(name);
    if (!b || !row) return false;
    ResolvedControl rc = ResolveControl(*row, Context());
    // Items and columns are the page's (built from the model's lists at opening).
    rc.row.items = b->def.items;
    rc.row.columns = b->def.columns;
    const bool rangeChanged = rc.row.min != b->def.min || rc.row.max != b->def.max || rc.row.factor != b->def.factor ||
                              rc.row.decimals != b->def.decimals;
    b->def = rc.row;
    if (rc.row.kind == Ctl::Spin) {
        ++loading_;
        if (auto* ds = qobject_cast<QDoubleSpinBox*>(b->widget)) {
            ds->setDecimals(rc.row.decimals);
            ds->setRange(rc.row.min, rc.row.max);
            ds->setSingleStep(rc.row.step);
        } else if (auto* is = qobject_cast<QSpinBox*>(b->widget)) {
            is->setRange(static_cast<int>(rc.row.min), static_cast<int>(rc.row.max));
            is->setSingleStep(static_cast<int>(rc.row.step));
        }
        --loading_;
    }
    ApplyTexts(*b);
    SetShown(name, rc.shown);
    if (rc.row.kind == Ctl::Radio && (!rc.unavailable.empty() || !b->unavailable.empty())) {
        b->unavailable = rc.unavailable;
        if (QButtonGroup* g = GroupOf(b->widget))
            for (QAbstractButton* button : g->buttons())
                button->setEnabled(std::find(rc.unavailable.begin(), rc.unavailable.end(), g->id(button)) ==
                                   rc.unavailable.end());
    }
    if (rangeChanged && b->opening) LoadBound(*b);
    return rc.shown;
}

void Binder::SetShown(std::string_view name, bool shown) {
    Bound* b = Find(name);
    if (!b) return;
    if (b->widget) b->widget->setVisible(shown);
    if (b->label) b->label->setVisible(shown);
}

void Binder::SetItems(std::string_view name, const std::vector<BiText>& items) {
    Bound* b = Find(name);
    if (!b) return;
    // Stored even for kinds that show no items, and before the rebuild, which reads the new list
    // from the definition.
    b->def.items = items;
    // Deleting buttons or clearing the combo can move the focus and emit signals; none of that may
    // pass for an edit. The old selection is lost, so a Load or SetIndex has to follow.
    ++loading_;
    if (b->def.kind == Ctl::Radio) {
        BuildRadioButtons(static_cast<QGroupBox*>(b->widget.data()), b->def);
        // The class has no Q_OBJECT, so it is looked up by name as a plain QObject and then cast.
        if (auto* f = b->widget->findChild<QObject*>("groupLeaveFilter", Qt::FindDirectChildrenOnly))
            static_cast<GroupLeaveFilter*>(f)->Attach();
        // New buttons join the end of the focus chain: put them back in their place.
        if (!tabOrderPending_) {
            // Several groups rebuilt in one go share a single reordering, done when control
            // returns to the event loop. With life_ as context, the call is dropped if the binder
            // goes first.
            tabOrderPending_ = true;
            QTimer::singleShot(0, &life_, [this] {
                tabOrderPending_ = false;
                dlg_.OrderTabs();
            });
        }
    } else if (b->def.kind == Ctl::Combo) {
        auto* c = static_cast<QComboBox*>(b->widget.data());
        c->clear();
        for (const BiText& t : items) c->addItem(Q(t));
    }
    --loading_;
}

int Binder::Index(std::string_view name) {
    Bound* b = Find(name);
    if (!b) return -1;
    if (b->def.kind == Ctl::Radio) return GroupOf(b->widget)->checkedId();
    if (b->def.kind == Ctl::Combo) return static_cast<QComboBox*>(b->widget.data())->currentIndex();
    return -1;
}

void Binder::SetIndex(std::string_view name, int index) {
    Bound* b = Find(name);
    if (!b) return;
    ++loading_;
    if (b->def.kind == Ctl::Radio) {
        QButtonGroup* g = GroupOf(b->widget);
        // An index without a button clears the choice: for a group of five, index 6 has none. An
        // exclusive group refuses to uncheck its current button, so exclusivity is lifted for that
        // moment.
        if (QAbstractButton* rb = g->button(index)) {
            rb->setChecked(true);
        } else if (QAbstractButton* cur = g->checkedButton()) {
            // No item for this value: nothing is selected.
            g->setExclusive(false);
            cur->setChecked(false);
            g->setExclusive(true);
        }
    } else if (b->def.kind == Ctl::Combo) {
        auto* c = static_cast<QComboBox*>(b->widget.data());
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    }
    --loading_;
}

void Binder::Load(std::string_view name) {
    if (Bound* b = Find(name)) LoadBound(*b);
}

void Binder::LoadBound(Bound& b) {
    const ControlRow& d = b.def;
    b.edited = false;
    if (d.conv == Conv::None) {
        if (!b.mark) SetBold(b.label ? b.label.data() : b.widget.data(), Changed(b));
        return;
    }
    TMK& mk = dlg_.Model();
    const double stored = Stored(b);
    if (!b.opening) {
        b.opening = stored;
        if (d.kind == Ctl::Text) b.openingText = mk.GetText(d.field);
    }
    const bool shows = CanShow(InForce(b), stored);
    b.unshown = shows ? std::nullopt : std::optional<double>(stored);
    ++loading_;
    switch (d.kind) {
    case Ctl::Spin: {
        const double shown = StoredToShown(d, stored);
        // A value outside the range is shown clamped and stays stored as it is until edited.
        if (auto* ds = qobject_cast<QDoubleSpinBox*>(b.widget)) ds->setValue(shown);
        else if (auto* is = qobject_cast<QSpinBox*>(b.widget)) is->setValue(static_cast<int>(std::lround(shown)));
        break;
    }
    case Ctl::Radio:
    case Ctl::Combo: {
        const int index = static_cast<int>(StoredToShown(d, stored));
        const int shown = index < 0 && d.conv == Conv::Values ? d.otherItem : index;
        --loading_;
        SetIndex(d.name, shown);
        ++loading_;
        break;
    }
    case Ctl::Check:
        static_cast<QCheckBox*>(b.widget.data())->setChecked(StoredToShown(d, stored) != 0);
        break;
    case Ctl::Text:
        static_cast<QLineEdit*>(b.widget.data())->setText(QString::fromUtf8(mk.GetText(d.field)));
        break;
    case Ctl::Date: {
        // No date, or one the edit cannot show: the earliest date, written only when changed.
        const std::optional<QDate> date = StoredDate(static_cast<int64_t>(stored));
        static_cast<QDateEdit*>(b.widget.data())->setDate(date ? *date : kMinDate);
        break;
    }
    case Ctl::Time:
        static_cast<QLineEdit*>(b.widget.data())->setText(QString::fromStdString(MinutesToText(static_cast<uint16_t>(stored))));
        break;
    case Ctl::Custom:
        break;
    }
    --loading_;
    // A setting the file has no room for cannot be edited: the edit would vanish.
    b.notHeld = NotHeldReason(mk, d, EnglishVersion);
    if (!b.notHeld.empty()) {
        b.widget->setEnabled(false);
        if (b.label) b.label->setEnabled(false);
    }
    ApplyTip(b);
    SetBold(b.label ? b.label.data() : b.widget.data(), Changed(b));
}

ControlRow Binder::PartRow(const Bound& b) const {
    ControlRow r = b.def;
    // A single alarm group keeps its reaction in both halves of its slot.
    if (const AlarmGroup* g = FindAlarmGroup(r.name); g && !g->next) r.width = 6;
    return r;
}

bool Binder::Changed(const Bound& b) const {
    const ControlRow& d = b.def;
    if (d.conv == Conv::None) return !d.field.empty() && dlg_.Opened() && !dlg_.SameAs(PartRow(b), dlg_.Settled());
    if (!b.opening) return false;
    if (d.kind == Ctl::Text) return dlg_.Model().GetText(d.field) != b.openingText;
    return !SamePart(d, Stored(b), *b.opening);
}

void Binder::RefreshMarks() {
    std::map<QWidget*, bool> shared;
    for (auto& b : bound_) {
        const bool changed = Changed(*b);
        if (b->mark) shared[b->mark] = shared[b->mark] || changed;
        else SetBold(b->label ? b->label.data() : b->widget.data(), changed);
    }
    for (auto [w, changed] : shared) SetBold(w, changed);
}

void Binder::Restore(std::string_view name) {
    Bound* b = Find(name);
    if (!b || !Changed(*b)) return;
    // A row its page writes: the page loads it again with every other control.
    if (b->def.conv == Conv::None) return dlg_.TakePart(PartRow(*b), dlg_.Settled());
    const ControlRow& d = b->def;
    TMK& mk = dlg_.Model();
    if (d.kind == Ctl::Text) mk.SetText(d.field, b->openingText);
    else StoreElement(mk, d, WithPartOf(d, StoredOf(mk, d), *b->opening));
    LoadBound(*b);
    if (b->act.after) b->act.after();
    RefreshMarks();
}

void Binder::ResetToFactory(std::string_view name) {
    Bound* b = Find(name);
    if (!b || dlg_.IsFactory(PartRow(*b))) return;
    if (b->def.conv == Conv::None) return dlg_.TakePart(PartRow(*b), dlg_.Factory());
    dlg_.TakeFactory(b->def);
    LoadBound(*b);
    if (b->act.after) b->act.after();
    RefreshMarks();
    dlg_.NoteEdit();
}

void Binder::Write(std::string_view name) {
    if (Bound* b = Find(name)) WriteBound(*b);
}

void Binder::TypedNumber(Bound& b, const QString& text) {
    if (Loading() || !b.edited) return;
    ControlRow d = InForce(b);
    // A row its page writes is checked against its range all the same.
    if (d.conv == Conv::None) d.conv = Conv::Plain;
    FieldValue v = ParseShown(d, text.toStdString(), EnglishVersion);
    if (v && d.field.empty() && (*v.stored < d.min || *v.stored > d.max))
        v = FieldValue{std::nullopt, (EnglishVersion ? "outside " : "вне диапазона ") + RangeText(d, EnglishVersion)};
    else if (v && !d.field.empty())
        v = ShownToField(d, StoredOf(dlg_.Model(), d), *v.stored, EnglishVersion);
    if (!v) {
        b.refused = std::string(ListCaption(d, EnglishVersion)) + ": " + v.error;
        return;
    }
    // A number the spin box cannot read itself (the other decimal mark) is taken as typed.
    const double shown = d.field.empty() ? *v.stored : StoredToShown(d, *v.stored);
    ++loading_;
    if (auto* ds = qobject_cast<QDoubleSpinBox*>(b.widget)) ds->setValue(shown);
    else if (auto* is = qobject_cast<QSpinBox*>(b.widget)) is->setValue(static_cast<int>(std::lround(shown)));
    --loading_;
}

void Binder::WriteBound(Bound& b) {
    const ControlRow& d = b.def;
    if (!b.refused.empty()) {
        // Refused as typed: the stored value stays and is shown again.
        const QString why = QString::fromStdString(b.refused);
        b.refused.clear();
        LoadBound(b);
        ShowError(why);
        return;
    }
    // What the control shows, in the row's own terms; the core turns it into stored bytes.
    double shown = 0;
    switch (d.kind) {
    case Ctl::Spin: {
        auto* s = static_cast<QAbstractSpinBox*>(b.widget.data());
        s->interpretText();
        if (auto* ds = qobject_cast<QDoubleSpinBox*>(s)) shown = ds->value();
        else if (auto* is = qobject_cast<QSpinBox*>(s)) shown = is->value();
        if (d.conv == Conv::None && b.act.onWrite) b.act.onWrite(static_cast<int>(ShownToStored(d, shown)));
        break;
    }
    case Ctl::Radio:
    case Ctl::Combo: {
        const int index = Index(d.name);
        if (index < 0) return;  // nothing chosen: the stored value stays
        shown = index;
        if (d.conv == Conv::None && b.act.onWrite) b.act.onWrite(index);
        break;
    }
    case Ctl::Check:
        shown = static_cast<QCheckBox*>(b.widget.data())->isChecked() ? 1 : 0;
        if (d.conv == Conv::None && b.act.onWrite) b.act.onWrite(static_cast<int>(shown));
        break;
    case Ctl::Text:
        ApplyShownText(dlg_.Model(), d, static_cast<QLineEdit*>(b.widget.data())->text().toStdString(), EnglishVersion);
        break;
    case Ctl::Date:
    case Ctl::Time:
        if (!WriteTyped(b)) return;
        break;
    case Ctl::Custom:
        break;
    }
    if (d.conv != Conv::None && d.kind != Ctl::Text && d.kind != Ctl::Date && d.kind != Ctl::Time &&
        d.kind != Ctl::Custom) {
        const FieldValue v = ShownToField(InForce(b), StoredOf(dlg_.Model(), d), shown, EnglishVersion);
        if (v) StoreElement(dlg_.Model(), d, *v.stored);
    }
    b.edited = false;
    if (b.unshown) {
        b.unshown.reset();
        ApplyTip(b);
    }
    if (b.act.after) b.act.after();
    // A write may change what other controls show too (shared fields and bits).
    RefreshMarks();
}

bool Binder::WriteTyped(Bound& b) {
    const ControlRow& d = b.def;
    const bool date = d.kind == Ctl::Date;
    QString shown;
    std::string text;
    if (date) {
        // The text as typed, before the edit puts its last date back.
        shown = b.widget->findChild<QLineEdit*>()->text();
        text = shown.toStdString();
    } else {
        // The mask shows empty places as blanks; an hour typed as one digit reads as that hour.
        // A missing hour or minute digit stays a blank, which is no number: the time is refused.
        shown = static_cast<QLineEdit*>(b.widget.data())->displayText().replace('_', ' ');
        text = shown.toStdString();
        if (shown.size() >= 3 && shown[2] == ':') {
            const QString hour = shown.left(2).trimmed();
            text = (hour.size() == 1 ? "0" + hour : hour.isEmpty() ? QString("  ") : hour).toStdString() + ":" +
                   shown.mid(3).toStdString();
        }
    }
    TMK& mk = dlg_.Model();
    const FieldValue v = ParseShown(d, text, EnglishVersion);
    // A date the edit cannot show is no date either (the edit's range).
    const std::optional<QDate> day = date && v ? StoredDate(static_cast<int64_t>(*v.stored)) : std::nullopt;
    const bool inRange = !date || (day && *day >= kMinDate && *day <= kMaxDate);
    if (!v || !inRange || !ApplyShown(mk, d, *v.stored, EnglishVersion).empty()) {
        // The stored value stays; the edit shows it again.
        LoadBound(b);
        if (date)
            ShowError(EnglishVersion ? QString("\"%1\" is not a valid date").arg(shown)
                                     : QString::fromUtf8("\"%1\" - неверная дата").arg(shown));
        else
            ShowError(EnglishVersion ? QString("\"%1\" is not a valid time").arg(shown)
                                     : QString::fromUtf8("\"%1\" - неверное время").arg(shown));
        return false;
    }
    // The edit shows the date as stored ("5.3.25" reads 05.03.25).
    if (date) {
        ++loading_;
        static_cast<QDateEdit*>(b.widget.data())->setDate(*day);
        --loading_;
    }
    return true;
}

} // namespace mk::gui
