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

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLocale>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace mk::gui {
namespace {


// The earliest date the edits take; the two-digit years are those of 2000..2099.
const QDate kMinDate(2011, 10, 10);
const QDate kMaxDate(2099, 12, 31);

constexpr const char* kDateFields[2] = {"TODate", "OSAGODate"};
constexpr const char* kDateEdits[2] = {"deTO", "deOSAGO"};
constexpr const char* kNameFields[3] = {"ForsTOCntKName", "GRMStrapCntKName", "CandleCntKName"};
constexpr const char* kNameEdits[3] = {"eForsTOCntK", "eGRMStrapCntK", "eCandleCntK"};
constexpr int kNameChars = 15;


// Names hold what the MK's single-byte character set can store, nothing it would lose.
class SingleByteNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return FitsCp1251(input.toStdString()) ? Acceptable : Invalid;
    }
};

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
            delete s.label.data();  // the name edit stands in its place
        }
        g->addWidget(s.widget, row, 1);
    };
    auto flag = [&](const char* name) {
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
        b.OnLeave(names_[i], [this, i] { WriteName(i); });
        QObject::connect(names_[i], &QLineEdit::editingFinished, names_[i], [this, i] {
            if (!dlg_.Bind().Loading()) WriteName(i);
        });
        g->addWidget(names_[i], row, 0);
    };
    auto date = [&](int i, const char* label) {
        dateLabels_[i] = new QLabel(box);
        dateLabels_[i]->setObjectName(label);
        g->addWidget(dateLabels_[i], row, 0);
        auto* de = new TypedDateEdit(box);
        de->setKeyboardTracking(false);
        de->setObjectName(kDateEdits[i]);
        de->setDisplayFormat("dd.MM.yy");
        de->setDateRange(kMinDate, kMaxDate);
        de->setCalendarPopup(true);
        de->setAlignment(Qt::AlignRight);
        dateLabels_[i]->setBuddy(de);
        dates_[i] = de;
        b.OnLeave(de, [this, i] { WriteDate(i); });
        // A date the user set is written even when it is the one shown at filling.
        QObject::connect(de, &QDateEdit::dateChanged, de, [this, i] {
            if (!fillingDates_) dateEdited_[i] = true;
        });
        QObject::connect(de, &QDateEdit::editingFinished, de, [this, i] {
            if (!dlg_.Bind().Loading()) WriteDate(i);
        });
        g->addWidget(de, row, 1);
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
    date(0, "lTO");
    flag("cbTO");
    date(1, "lOSAGO");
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
    for (int i = 0; i < 2; ++i)
        dateLabels_[i]->setText(QString::fromUtf8(std::string(FindControl(kDateEdits[i])->caption.get(EnglishVersion))));
    // The calendar's month and day names follow the program's language, not the system's.
    const QLocale locale(EnglishVersion ? QLocale::English : QLocale::Russian);
    for (QDateEdit* de : dates_) {
        de->setLocale(locale);
        if (auto* typed = dynamic_cast<TypedDateEdit*>(de)) {
            typed->calendarTitle = T("Выбор даты", "Date selection");
            typed->DressCalendar();
        }
    }
    // The same texts in both languages.
    toSave_->setText(QString::fromUtf8("Сохранить настройки ТО в файл"));
    toLoad_->setText(QString::fromUtf8("Считать настройки ТО из файла"));
}

void TankPages::FillMaintenancePage() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // The air filter counter is the "TS" counter in tenths on models without distance counters.
    b.Resolve("seAirFiltCntK");
    for (const char* n : {"seAirFiltCntK", "seKPPOilCntK", "seForsTOCntK", "seGRMStrapCntK", "seCoolLiqCntK",
                          "seEngOilCntK", "seCandleCntK", "seMotoHourLim", "cbAirFiltCntK", "cbKPPOilCntK",
                          "cbForsTOCntK", "cbGRMStrapCntK", "cbCoolLiqCntK", "cbEngOilCntK", "cbCandleCntK", "cbTO",
                          "cbOSAGO", "cbMotoHour"})
        b.Load(n);
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromUtf8(mk.GetText(kNameFields[i]));
        // A name that fills its whole field is shown whole.
        names_[i]->setMaxLength(std::max<int>(kNameChars, static_cast<int>(text.size())));
        names_[i]->setText(text);
    }
    for (int i = 0; i < 2; ++i) LoadDate(i);
    MaintenanceCapabilityRules();
}

void TankPages::MaintenanceCapabilityRules() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"seKPPOilCntK", "seForsTOCntK", "seGRMStrapCntK", "seCoolLiqCntK", "seEngOilCntK",
                          "seCandleCntK", "cbKPPOilCntK", "cbForsTOCntK", "cbGRMStrapCntK", "cbCoolLiqCntK",
                          "cbEngOilCntK", "cbCandleCntK", "cbAirFiltCntK", "cbTO", "cbOSAGO"})
        b.Resolve(n);
    // The names and the insurance date are the page's own widgets.
    const ControlContext context = b.Context();
    for (int i = 0; i < 3; ++i) names_[i]->setVisible(ResolveControl(*FindControl(kNameEdits[i]), context).shown);
    const bool osago = ResolveControl(*FindControl("deOSAGO"), context).shown;
    dates_[1]->setVisible(osago);
    dateLabels_[1]->setVisible(osago);
}

void TankPages::LoadDate(int i) {
    const std::optional<QDate> d = StoredDate(dlg_.Model().Get(kDateFields[i]));
    // No date, or one the edit cannot show: the earliest date, written only when changed.
    fillingDates_ = true;
    dates_[i]->setDate(d ? *d : kMinDate);
    fillingDates_ = false;
    shownDates_[i] = dates_[i]->date();
    dateEdited_[i] = false;
}

void TankPages::WriteDate(int i) {
    QDateEdit* de = dates_[i];
    // The text as typed, before the edit puts its last date back.
    const QString typed = de->findChild<QLineEdit*>()->text();
    const ControlRow& row = *FindControl(kDateEdits[i]);
    const FieldValue v = ParseShown(row, typed.toStdString(), EnglishVersion);
    const std::optional<QDate> d = v ? StoredDate(static_cast<int64_t>(*v.stored)) : std::nullopt;
    if (!d || *d < de->minimumDate() || *d > de->maximumDate()) {
        // No date: the stored one stays and is shown again.
        fillingDates_ = true;
        de->setDate(shownDates_[i]);
        fillingDates_ = false;
        dateEdited_[i] = false;
        ShowError(EnglishVersion ? QString("\"%1\" is not a valid date").arg(typed)
                                 : QString::fromUtf8("\"%1\" - неверная дата").arg(typed));
        return;
    }
    if (*d != de->date()) {
        fillingDates_ = true;
        de->setDate(*d);
        fillingDates_ = false;
        dateEdited_[i] = true;
    }
    if (*d == shownDates_[i] && !dateEdited_[i]) return;
    ApplyShown(dlg_.Model(), row, *v.stored, EnglishVersion);
    shownDates_[i] = *d;
    dateEdited_[i] = false;
}

void TankPages::WriteName(int i) {
    TMK& mk = dlg_.Model();
    const std::string text = names_[i]->text().toStdString();
    // Passing through leaves the stored bytes alone.
    if (text != mk.GetText(kNameFields[i])) mk.SetText(kNameFields[i], text);
}

} // namespace mk::gui
