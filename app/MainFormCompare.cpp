// The main window's comparisons: the settings in memory against a settings file or against
// the MK's memory read afresh, shown in the change list; the ticked values can be taken into
// the settings in memory.
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/MainLink.h"

#include "gui/Messages.h"
#include "gui/Texts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"
#include "review/Take.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QVBoxLayout>

namespace mk::gui {

namespace {

// The number of rows taken from `other` into `memory` (0 when the window was closed).
int ShowComparison(QWidget* parent, const TMK& other, TMK& memory, const TChangesView::Texts& texts) {
    TChangesView::Texts t = texts;
    t.lackingPrefix = T("Нет в программе: ", "Not in the program: ");
    // Another model's settings are compared but not taken: the core's rule, shared with mkctl merge.
    if (const QString refused = QString::fromUtf8(OtherModel(memory, other)); !refused.isEmpty()) {
        // Both names go into one arg call, which fills the places in a single pass, so a percent
        // sign in a model name is not taken for a place marker.
        t.note = T("Другая модель МК: %1; в программе %2.", "Another MK model: %1; in the program %2.")
                     .arg(QString::fromUtf8(ModelName(other)), QString::fromUtf8(ModelName(memory)));
        // The refusal is known to be non-empty here; its first letter is raised because it stands
        // as a sentence of its own.
        t.takeRefused = refused.left(1).toUpper() + refused.mid(1);
    }
    // The setting names come from the model in memory, also when the other side is another model.
    TChangesView view(parent,
                      ListChanges(other.Image, memory.Image, ModelTexts(memory.DeviceCode, memory.Image), Wording::Comparison),
                      TChangesView::Mode::Take, t);
    // A refused take ends here even if the window was accepted, so another model's values never
    // reach TakeSettings below.
    if (view.exec() != QDialog::Accepted || !t.takeRefused.isEmpty()) return 0;
    int rows = 0;
    const std::vector<TakePart> parts = view.Ticked(&rows);
    if (std::string e = TakeSettings(memory, other, parts); !e.empty()) {
        ShowError(QString::fromUtf8(e));
        return 0;
    }
    // The count is of the rows the view reports as ticked, not of the parts handed to
    // TakeSettings.
    return rows;
}

// The source is put in last, so a file name containing "%1" stays as it is. With 3 rows from the
// MK the English text reads "Values taken: 3 (from the MK); not written to the MK nor saved".
QString TakenText(int rows, const QString& from) {
    return T("Взято значений: %1 (%2); не записано в МК и не сохранено", "Values taken: %1 (%2); not written to the MK nor saved")
        .arg(rows)
        .arg(from);
}

} // namespace

// GroupBox4_ and its layout must exist before this runs. The buttons get no captions here;
// RelabelCompareButtons sets them.
void TMainForm::BuildCompareButtons() {
    bCompareFile_ = new QPushButton(this);
    bCompareFile_->setObjectName("bCompareFile");
    bCompareMK_ = new QPushButton(this);
    bCompareMK_->setObjectName("bCompareMK");
    bUndoTake_ = new QPushButton(this);
    bUndoTake_->setObjectName("bUndoTake");
    bUndoTake_->setEnabled(false);
    // This action stays enabled when the undo button is disabled, so bUndoTakeClick has to check
    // for itself whether there is anything to undo.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    connect(undo, &QAction::triggered, this, &TMainForm::bUndoTakeClick);
    addAction(undo);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {bCompareFile_, bCompareMK_, bUndoTake_}) {
        QFont f = b->font();
        f.setBold(false);
        b->setFont(f);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    if (auto* lay = qobject_cast<QVBoxLayout*>(GroupBox4_->layout())) lay->addLayout(row);
    connect(bCompareFile_, &QPushButton::clicked, this, &TMainForm::bCompareFileClick);
    connect(bCompareMK_, &QPushButton::clicked, this, &TMainForm::bCompareMKClick);
    connect(bUndoTake_, &QPushButton::clicked, this, &TMainForm::bUndoTakeClick);
}

// Call this after the values were taken, with a copy of the image made before: the present image
// is recorded as the result. A further take overwrites both copies, so only the last one can be
// undone.
void TMainForm::Took(std::vector<uint8_t> before) {
    beforeTake_ = std::move(before);
    afterTake_ = mk_->Image;
}

void TMainForm::UpdateUndoTake() {
    // The images are compared byte by byte. If a take turned a byte from 5 to 7, editing it to 8
    // disables the button and editing it back to 7 allows the undo again.
    if (bUndoTake_) bUndoTake_->setEnabled(!busy_ && !afterTake_.empty() && mk_->Image == afterTake_);
}

void TMainForm::bUndoTakeClick() {
    if (busy_ || afterTake_.empty() || mk_->Image != afterTake_) return;
    mk_->Image = beforeTake_;
    // Only the raw image was put back, so the directory and then the blocks are read from it
    // again; otherwise the model would keep what it had loaded from the taken values.
    mk_->ReadDirectory();
    for (int k : kModelBlocks) mk_->LoadBlock(k);
    // An empty afterTake_ means there is nothing to undo, so a second Ctrl+Z does nothing and
    // there is no redo.
    beforeTake_.clear();
    afterTake_.clear();
    Confirm([] { return T("Взятые значения отменены", "The taken values were undone"); });
}

void TMainForm::RelabelCompareButtons() {
    bCompareFile_->setText(T("Сравнить с файлом...", "Compare with a file..."));
    bCompareMK_->setText(T("Сравнить с МК", "Compare with the MK"));
    bUndoTake_->setText(T("Отменить взятие", "Undo the take"));
    bUndoTake_->setToolTip(T("Вернуть настройки, какими они были до взятия отмеченных значений (Ctrl+Z)",
                             "Put the settings back as they were before the ticked values were taken (Ctrl+Z)"));
}

void TMainForm::bCompareFileClick() {
    if (busy_) return;
    const QString path = ChooseFile(false);
    if (path.isEmpty()) return;
    // The file goes into a model of its own, so a failed load leaves the settings in memory alone
    // and currentFile_ does not change.
    TMK file;
    try {
        LoadSettingsFile(file, path.toStdString());
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
        return;
    }
    // ShowComparison changes the model in place, so the copy has to be made before it is called.
    const std::vector<uint8_t> before = mk_->Image;
    const int taken = ShowComparison(this, file, *mk_,
                                     {T("Сравнение с файлом", "Comparison with a file") + " " + path, T("В файле", "In the file"),
                                      T("В программе", "In the program"),
                                      T("Нет в файле: в его каталоге нет блока для этих настроек",
                                        "Not in the file: its directory holds no block for these settings"),
                                      {}, {}});
    // When nothing was taken, the record of an earlier take is kept and can still be undone.
    if (taken) Took(before);
    if (taken)
        Confirm([taken, name = QFileInfo(path).fileName()] { return TakenText(taken, T("из файла ", "from the file ") + name); });
}

void TMainForm::bCompareMKClick() {
    RunExchange([this] {
        TMK device;  // the MK's memory only: the settings in memory stay as they are
        // Any outcome but Done ends the comparison, so a partly read device is never shown or
        // taken from.
        if (link_->ReadSettings(this, device, auto_) != MainLink::Outcome::Done) return;
        const std::vector<uint8_t> before = mk_->Image;
        // The change list is modal and opens inside the body given to RunExchange, so the body
        // returns only after the user has closed it.
        const int taken =
            ShowComparison(this, device, *mk_,
                           {T("Сравнение с МК", "Comparison with the MK"), T("В МК", "On the MK"), T("В программе", "In the program"),
                            T("Нет в МК: МК не хранит блока для этих настроек",
                              "Not on the MK: the MK keeps no block for these settings"),
                            {}, {}});
        if (!taken) return;
        Took(before);
        Confirm([taken] { return TakenText(taken, T("из МК", "from the MK")); });
    });
}

} // namespace mk::gui
