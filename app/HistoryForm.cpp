/*
 * Browses the stored reads and writes by vehicle, shows what a write changed, compares two
 * entries, makes a job sheet and hands a chosen image back by its path. Selection drives the
 * dialog: a new current vehicle runs FillTimeline, which selects the first row, and that runs
 * ShowChanges. Timeline rows come from two sources, history entries found by id and backup files
 * found by path, and ImageOf hides the difference from Compare and Load. After Accepted the caller
 * finds the path in chosen_ and, for a history entry, the vehicle in chosenLabel_.
 */
#include "app/HistoryForm.h"

#include "platform/AppSettings.h"

#include "app/ChangesView.h"
#include "app/JobSheetSave.h"
#include "app/ModelName.h"
#include "exchange/Backups.h"
#include "gui/Messages.h"
#include "gui/Texts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mk::gui {
namespace {

// A timeline row carries either kId, for a history entry, or kPath, for a backup file no entry
// names. An empty kPath is how ImageOf and Load tell them apart. Vehicle rows use kLabel, or
// kUnlabelled for the row that gathers the rest.
enum Role { kId = Qt::UserRole, kPath, kLabel, kUnlabelled };

// The time is in seconds since the epoch and is shown in local time.
QString When(int64_t t) { return QDateTime::fromSecsSinceEpoch(t).toString("dd.MM.yyyy HH:mm:ss"); }

QString KindText(HistoryKind k) {
    switch (k) {
    case HistoryKind::Read: return T("чтение", "read");
    case HistoryKind::Backup: return T("резервная копия", "backup");
    case HistoryKind::Write: return T("запись", "write");
    }
    return {};
}

QString Unlabelled() { return T("(без метки)", "(unlabelled)"); }

} // namespace

// The connections must be in place before FillVehicles runs: its setCurrentItem is what fills the
// timeline for the first time, through the signal.
THistoryForm::THistoryForm(const QString& historyFolder, const QStringList& backupFolders, QWidget* owner)
    : QDialog(owner), history_(historyFolder.toStdString()), backupFolders_(backupFolders) {
    setObjectName("HistoryForm");
    setWindowTitle(T("История машин", "Vehicle history"));
    where_ = new QLabel(T("Каждое чтение и каждая запись, по машинам, в папке ", "Every read and every write, by vehicle, in ") +
                            QDir::toNativeSeparators(historyFolder),
                        this);
    where_->setObjectName("lFolder");
    where_->setWordWrap(true);
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vehicles_ = new QTreeWidget(this);
    vehicles_->setObjectName("twVehicles");
    vehicles_->setRootIsDecorated(false);
    vehicles_->setHeaderLabels({T("Машина", "Vehicle"), T("Последний визит", "Last visit"), T("Записей", "Entries")});
    timeline_ = new QTreeWidget(this);
    timeline_->setObjectName("twTimeline");
    timeline_->setRootIsDecorated(false);
    timeline_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    timeline_->setHeaderLabels({T("Дата", "Date"), T("Что", "What"), T("Порт", "Port"), T("Модель", "Model"),
                                T("Изменения", "Changes")});
    changes_ = new QTreeWidget(this);
    changes_->setObjectName("twChanges");
    changes_->setHeaderLabels({T("Настройка", "Setting"), T("Было", "Before"), T("Стало", "After")});
    compare_ = new QPushButton(T("&Сравнить", "&Compare"), this);
    compare_->setObjectName("bCompare");
    compare_->setToolTip(T("Выберите две записи", "Select two entries"));
    load_ = new QPushButton(T("&Загрузить", "&Load"), this);
    load_->setObjectName("bLoad");
    jobSheet_ = new QPushButton(T("Лист &работ...", "&Job sheet..."), this);
    jobSheet_->setObjectName("bJobSheet");
    jobSheet_->setEnabled(false);
    close_ = new QPushButton(T("Закрыть", "Close"), this);
    close_->setObjectName("bClose");

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(timeline_);
    right->addWidget(changes_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(vehicles_);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    split->setSizes({320, 660});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(compare_);
    buttons->addWidget(load_);
    buttons->addWidget(jobSheet_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(where_);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    resize(980, 560);

    connect(vehicles_, &QTreeWidget::currentItemChanged, this, &THistoryForm::FillTimeline);
    connect(timeline_, &QTreeWidget::itemSelectionChanged, this, &THistoryForm::ShowChanges);
    connect(timeline_, &QTreeWidget::itemActivated, this, &THistoryForm::Load);
    connect(compare_, &QPushButton::clicked, this, &THistoryForm::Compare);
    connect(load_, &QPushButton::clicked, this, &THistoryForm::Load);
    connect(jobSheet_, &QPushButton::clicked, this, &THistoryForm::JobSheet);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    std::string reason;
    // A history that cannot be loaded is reported, but the dialog still opens; the backups under
    // the unlabelled row do not depend on it.
    if (!history_.Load(reason)) ShowError(QString::fromStdString(reason));
    FillVehicles();
}

void THistoryForm::FillVehicles() {
    vehicles_->clear();
    for (const HistoryVehicle& v : history_.Vehicles()) {
        auto* item = new QTreeWidgetItem(vehicles_, {QString::fromStdString(v.label), When(v.lastVisit),
                                                     QString::number(v.entries)});
        item->setData(0, kLabel, QString::fromStdString(v.label));
    }
    // This row is added even when there is no vehicle, so the list is never empty and there is
    // always an item to make current. The flag, not the caption, marks it, so a vehicle with the
    // same words as its label is not mistaken for it.
    auto* none = new QTreeWidgetItem(vehicles_, {Unlabelled(), "", ""});
    none->setData(0, kUnlabelled, true);
    for (int c = 0; c < vehicles_->columnCount(); ++c) vehicles_->resizeColumnToContents(c);
    vehicles_->setCurrentItem(vehicles_->topLevelItem(0));
    vehicles_->setFocus();
}

// Rebuilds the timeline for the current vehicle. Clearing the vehicle list can leave no current
// item, and then the timeline just stays empty.
void THistoryForm::FillTimeline() {
    timeline_->clear();
    changes_->clear();
    QTreeWidgetItem* v = vehicles_->currentItem();
    if (!v) return;
    const bool unlabelled = v->data(0, kUnlabelled).toBool();
    // The empty label asks EntriesOf for the entries without a vehicle.
    const std::string label = unlabelled ? std::string() : v->data(0, kLabel).toString().toStdString();
    // Collected from all entries, not just the unlabelled ones: otherwise a backup that belongs to
    // a labelled vehicle's write would turn up again under the unlabelled row.
    QSet<QString> named;
    for (const HistoryEntry& e : history_.Entries())
        if (!e.backupFile.empty()) named.insert(QString::fromStdString(e.backupFile));
    for (const HistoryEntry& e : history_.EntriesOf(label)) {
        QString what;
        if (e.kind == HistoryKind::Write) {
            // A negative count stands for an unknown number of changes and is shown as "?"; 0 is a
            // real count. Reads and backups leave the column empty.
            what = e.changes < 0 ? QString("?") : QString::number(e.changes);
            if (e.verify == "failed") what += T(", проверка не прошла", ", check failed");
        }
        // The device code is padded to four hex digits: 0x1A2 reads as 0x01a2.
        auto* item = new QTreeWidgetItem(
            timeline_, {When(e.time), KindText(e.kind), QString::fromStdString(e.port),
                        QString("0x%1 / %2").arg(e.deviceCode, 4, 16, QChar('0')).arg(e.variant), what});
        item->setData(0, kId, QString::fromStdString(e.id));
        item->setData(0, kLabel, QString::fromStdString(e.label));
    }
    // Backup files that no entry names have no vehicle, so they are listed only here, below the
    // history entries.
    if (unlabelled) {
        for (const BackupEntry& b : ListBackups(platform::Utf8Paths(backupFolders_))) {
            const QString path = QString::fromStdString(b.path);
            // Entries are matched by file name without the folder, so a backup counts as named in
            // whichever backup folder it lies.
            if (named.contains(QFileInfo(path).fileName())) continue;
            // The same cutting as in the backups dialog: 20240131-154502 gives 31.01.2024
            // 15:45:02.
            const QString s = QString::fromStdString(b.stamp);
            const QString date = QString("%1.%2.%3 %4:%5:%6")
                                     .arg(s.mid(6, 2), s.mid(4, 2), s.left(4), s.mid(9, 2), s.mid(11, 2), s.mid(13, 2));
            // There is no change count for a bare backup, so the last column holds its file name.
            auto* item = new QTreeWidgetItem(timeline_, {date, KindText(HistoryKind::Backup), "",
                                                         QString("0x%1").arg(b.deviceCode, 4, 16, QChar('0')),
                                                         QFileInfo(path).fileName()});
            item->setData(0, kPath, path);
        }
    }
    for (int c = 0; c < timeline_->columnCount(); ++c) timeline_->resizeColumnToContents(c);
    // Making the first row current also selects it, which brings ShowChanges and the state of the
    // buttons up to date.
    if (timeline_->topLevelItemCount() > 0) timeline_->setCurrentItem(timeline_->topLevelItem(0));
    load_->setEnabled(timeline_->topLevelItemCount() > 0);
}

// Reads the device code and memory image behind a timeline row, from the backup file or from the
// history store. On failure it has already told the user, so callers simply return; code and image
// are to be used only after true.
bool THistoryForm::ImageOf(const QTreeWidgetItem* item, uint16_t& code, std::vector<uint8_t>& image) {
    const QString path = item->data(0, kPath).toString();
    if (!path.isEmpty()) {
        try {
            TMK m;
            LoadSettingsFile(m, path.toStdString());
            code = m.DeviceCode;
            image = m.Image;
            return true;
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
            return false;
        }
    }
    const HistoryEntry* e = history_.Find(item->data(0, kId).toString().toStdString());
    std::string reason;
    if (e && history_.LoadImage(*e, code, image, reason)) return true;
    ShowError(QString::fromStdString(reason));
    return false;
}

// A write's own changes: from its backup to what was written.
void THistoryForm::ShowChanges() {
    changes_->clear();
    const auto selected = timeline_->selectedItems();
    // Comparing takes exactly two rows. The changes list and the job sheet take a single one,
    // which must be a write.
    compare_->setEnabled(selected.size() == 2);
    jobSheet_->setEnabled(false);
    if (selected.size() != 1) return;
    const HistoryEntry* w = history_.Find(selected[0]->data(0, kId).toString().toStdString());
    if (!w || w->kind != HistoryKind::Write) return;
    // `before` is the id of the entry with the state ahead of the write. Without that entry there
    // is nothing to set the written image against, hence no job sheet.
    jobSheet_->setEnabled(history_.Find(w->before) != nullptr);
    const HistoryEntry* b = history_.Find(w->before);
    uint16_t cb = 0, cw = 0;
    std::vector<uint8_t> before, after;
    std::string reason;
    // The checks stop at the first failure, so reason belongs to the image that failed. When the
    // earlier entry is missing no image was tried, reason is empty and the list shows "?".
    if (!b || !history_.LoadImage(*b, cb, before, reason) || !history_.LoadImage(*w, cw, after, reason)) {
        new QTreeWidgetItem(changes_, {QString::fromStdString(reason.empty() ? "?" : reason)});
        return;
    }
    // The texts follow the device code and image of the written side, which name the settings for
    // both columns.
    const auto rows = ListChanges(before, after, ModelTexts(cw, after));
    QTreeWidgetItem* group = nullptr;
    QString heading;
    for (const ChangeRow& r : rows) {
        const QString h = QString::fromStdString(GroupHeading(r));
        // A new group starts when the heading changes from one row to the next, so rows of one
        // heading must come together.
        if (!group || h != heading) {
            group = new QTreeWidgetItem(changes_, {h});
            group->setFirstColumnSpanned(true);
            heading = h;
        }
        new QTreeWidgetItem(group, {QString::fromStdString(r.caption), QString::fromStdString(r.before),
                                    QString::fromStdString(r.after)});
    }
    if (rows.empty()) new QTreeWidgetItem(changes_, {QString::fromStdString(NothingDiffers())});
    changes_->expandAll();
    changes_->resizeColumnToContents(0);
}

// The older of the two selected entries against the newer, in the review's list.
void THistoryForm::Compare() {
    auto selected = timeline_->selectedItems();
    // Checked here too, so that the two indexes below are valid however the call came about.
    if (selected.size() != 2) return;
    // The timeline is newest first: the lower item is the older.
    if (timeline_->indexOfTopLevelItem(selected[0]) < timeline_->indexOfTopLevelItem(selected[1]))
        std::swap(selected[0], selected[1]);
    uint16_t ca = 0, cb = 0;
    std::vector<uint8_t> a, b;
    // If the first image fails, the second is not tried, and the user gets one message rather than
    // two.
    if (!ImageOf(selected[0], ca, a) || !ImageOf(selected[1], cb, b)) return;
    const auto rows = ListChanges(a, b, ModelTexts(cb, b));
    TChangesView::Texts texts;
    texts.title = T("Различия двух записей истории", "Differences between two history entries");
    // The row's first column is its date, which tells the two value columns apart.
    texts.before = selected[0]->text(0);
    texts.after = selected[1]->text(0);
    TChangesView view(this, rows, TChangesView::Mode::Compare, texts);
    view.exec();
}

// Works on the current row, not on the selection: with two rows selected for comparing, the
// current one is loaded. Double click and Enter come here as well as the button.
void THistoryForm::Load() {
    QTreeWidgetItem* item = timeline_->currentItem();
    if (!item) return;
    uint16_t code = 0;
    std::vector<uint8_t> image;
    // The image is read only to prove that it can be read, then dropped; the caller gets a path.
    if (!ImageOf(item, code, image)) return;  // a damaged or foreign entry says why and stays
    const QString path = item->data(0, kPath).toString();
    if (!path.isEmpty()) {
        chosen_ = path;
    } else {
        const HistoryEntry* e = history_.Find(item->data(0, kId).toString().toStdString());
        if (!e) return;
        chosen_ = QString::fromStdString(history_.ImagePath(*e));
        // Set only for a history entry. A bare backup has no vehicle, so chosenLabel_ is left
        // untouched.
        chosenLabel_ = QString::fromStdString(e->label);
    }
    accept();
}

// The job sheet of the chosen write, from its backup and what was written.
void THistoryForm::JobSheet() {
    QTreeWidgetItem* item = timeline_->currentItem();
    const HistoryEntry* w = item ? history_.Find(item->data(0, kId).toString().toStdString()) : nullptr;
    const HistoryEntry* b = w ? history_.Find(w->before) : nullptr;
    // Both entries are needed: w says what was written, b what was there before. A read, or a
    // write whose earlier entry is not in the history, ends here without a message.
    if (!w || !b) return;
    jobsheet::JobSheet s;
    uint16_t code = 0;
    std::string reason;
    // The device code on the sheet is that of the write; the one from the backup goes into a local
    // variable that is not used further.
    if (!history_.LoadImage(*b, code, s.before, reason) || !history_.LoadImage(*w, s.deviceCode, s.after, reason)) {
        ShowError(QString::fromStdString(reason));
        return;
    }
    s.label = QString::fromStdString(w->label);
    s.time = w->time;
    s.port = QString::fromStdString(w->port);
    s.backupFile = QString::fromStdString(w->backupFile);
    s.check = jobsheet::CheckText(w->verify);
    // The suggested name is the entry's id, so an id of X gives X.pdf. The lambda refers to the
    // local w, so it must not be kept and called after this method has returned.
    SaveJobSheet(this, s, [&] { return ChooseJobSheetFile(this, QString::fromStdString(w->id) + ".pdf"); });
}

} // namespace mk::gui
