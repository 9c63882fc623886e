/*
 * Lists the MK backups found in one or more folders and hands the path of the picked one back to
 * the caller. The constructor builds the widgets and calls Fill, which opens every listed file to
 * describe it in a row. Load copies the path kept in the current row to chosen_ and accepts, so
 * Chosen() means something only after the dialog ended with Accepted; no setting is changed here.
 * The two free functions keep, in the ini store, the names of backups whose write broke off.
 */
#include "app/BackupsForm.h"

#include "platform/AppSettings.h"

#include "app/ModelName.h"
#include "exchange/Backups.h"
#include "gui/Messages.h"
#include "util/IniStore.h"
#include "gui/Texts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace mk::gui {

// value(0) gives an empty string for an empty list, where indexing would be out of range.
TBackupsForm::TBackupsForm(const QStringList& folders, QWidget* owner, const QStringList& brokenOff)
    : QDialog(owner), folders_(folders), folder_(folders.value(0)), brokenOff_(brokenOff) {
    setObjectName("BackupsForm");
    setWindowTitle(T("Резервные копии", "Backups"));
    auto* where = new QLabel(T("Копии памяти МК перед каждой записью, в папке ", "The MK's memory before each write, in ") +
                                 QDir::toNativeSeparators(folder_) +
                                 (folders_.size() > 1 ? T(" (и более ранние в ", " (and earlier ones in ") +
                                                            QDir::toNativeSeparators(folders_.mid(1).join("; ")) + ")"
                                                      : QString()),
                             this);
    where->setObjectName("lFolder");
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_ = new QTreeWidget(this);
    list_->setObjectName("twBackups");
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({T("Дата", "Date"), T("Модель", "Model"), T("Вариант прошивки", "Firmware variant"), T("Файл", "File")});
    load_ = new QPushButton(T("&Загрузить", "&Load"), this);
    load_->setObjectName("bLoad");
    openFolder_ = new QPushButton(T("&Открыть папку", "&Open folder"), this);
    openFolder_->setObjectName("bOpenFolder");
    close_ = new QPushButton(T("Закрыть", "Close"), this);
    close_->setObjectName("bClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load_);
    buttons->addWidget(openFolder_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(where);
    lay->addWidget(list_, 1);
    lay->addLayout(buttons);
    resize(720, 360);
    connect(load_, &QPushButton::clicked, this, &TBackupsForm::Load);
    connect(list_, &QTreeWidget::itemActivated, this, &TBackupsForm::Load);
    connect(openFolder_, &QPushButton::clicked, this, [this] {
        // The folder may not exist before the first backup, and a file manager cannot open a
        // missing one.
        QDir().mkpath(folder_);
        // Without a file manager the user still learns where the backups are.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)))
            ShowInfo(T("Резервные копии лежат в папке\n%1", "The backups are in the folder\n%1").arg(QDir::toNativeSeparators(folder_)));
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
}

void TBackupsForm::Fill() {
    list_->clear();
    for (const BackupEntry& e : ListBackups(platform::Utf8Paths(folders_))) {
        const QString path = QString::fromStdString(e.path);
        const QString s = QString::fromStdString(e.stamp);  // YYYYMMDD-HHMMSS
        // A stamp of 20240131-154502 becomes 31.01.2024 15:45:02; position 8, the dash, is
        // skipped.
        const QString date = QString("%1.%2.%3 %4:%5:%6")
                                 .arg(s.mid(6, 2), s.mid(4, 2), s.left(4), s.mid(9, 2), s.mid(11, 2), s.mid(13, 2));
        QString model, variant;
        try {
            // Each file gets an MK object of its own, so nothing carries over from the previous
            // row. A file that throws still gets its row, with the variant left empty.
            TMK mk;
            LoadSettingsFile(mk, e.path);
            model = ModelName(mk);
            // Just the low byte is shown: 0x0103 reads as 3.
            variant = QString::number(mk.FirmwareVariant() & 0xFF);
        } catch (const std::exception&) {
            model = T("файл повреждён", "damaged file");
        }
        const QString name = QFileInfo(path).fileName();
        // The match is on the bare file name, so files of the same name in two folders are both
        // marked.
        const QString mark = brokenOff_.contains(name) ? T(" — запись прервана", " — the write broke off") : QString();
        auto* item = new QTreeWidgetItem(list_, {date + mark, model, variant, name});
        // Load needs the full path, while the last column shows only the file name.
        item->setData(0, Qt::UserRole, path);
        item->setToolTip(3, QDir::toNativeSeparators(path));
    }
    for (int c = 0; c < list_->columnCount(); ++c) list_->resizeColumnToContents(c);
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    load_->setEnabled(list_->topLevelItemCount() > 0);
    (list_->topLevelItemCount() > 0 ? static_cast<QWidget*>(list_) : close_)->setFocus();
}

// Skipping empty parts makes a missing key an empty list rather than a list with one empty name.
QStringList BrokenOffBackups(IniStore& ini) {
    return QString::fromStdString(ini.ReadString("Backups", "BrokenOff", "")).split(';', Qt::SkipEmptyParts);
}

// A name already noted moves to the front instead of appearing twice. Past 50 names the last ones,
// noted longest ago, are dropped. As ';' separates the names, a name must not contain it.
void NoteBrokenOffBackup(IniStore& ini, const QString& fileName) {
    QStringList names = BrokenOffBackups(ini);
    names.removeAll(fileName);
    names.prepend(fileName);
    while (names.size() > 50) names.removeLast();
    ini.WriteString("Backups", "BrokenOff", names.join(';').toStdString());
}

void TBackupsForm::Load() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item) return;
    chosen_ = item->data(0, Qt::UserRole).toString();
    accept();
}

} // namespace mk::gui
