#pragma once
// "Backups...": the backups the writes left, newest first (date, model, firmware variant,
// file), with "Load" (the chosen backup becomes the current settings, so that Step 4 can put
// it back) and "Open folder".
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

namespace mk {
class IniStore;
}

namespace mk::gui {

class TBackupsForm : public QDialog {
    Q_OBJECT
public:
    // `brokenOff`: file names of backups whose write broke off; their rows say so.
    // `folders`: where the backups are listed from, the first where new ones go
    // (AppSettings::BackupFolders).
    TBackupsForm(const QStringList& folders, QWidget* owner, const QStringList& brokenOff = {});
    TBackupsForm(const QString& folder, QWidget* owner, const QStringList& brokenOff = {})
        : TBackupsForm(QStringList{folder}, owner, brokenOff) {}

    // The backup chosen with "Load" (the dialog then closes with Accepted).
    QString Chosen() const { return chosen_; }
    QString Folder() const { return folder_; }

private:
    void Fill();
    void Load();

    QStringList folders_;
    QString folder_;
    QStringList brokenOff_;
    QString chosen_;
    QTreeWidget* list_;
    QPushButton *load_, *openFolder_, *close_;
};

// The backups of writes that broke off, kept in the application settings ([Backups] BrokenOff,
// the newest 50 file names).
QStringList BrokenOffBackups(IniStore& ini);
void NoteBrokenOffBackup(IniStore& ini, const QString& fileName);

} // namespace mk::gui
