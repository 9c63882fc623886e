#pragma once
// "History...": the vehicles with their last visit, each vehicle's timeline (reads, backups and
// writes with date and port), the changes of the chosen write, the difference between any two
// entries, and "Load" (the chosen entry becomes the current settings, for Step 4). Backups
// that no entry names (made before the history) are listed under "unlabelled".
#include "history/History.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mk::gui {

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // `backupFolders`: where the backups are listed from (AppSettings::BackupFolders).
    THistoryForm(const QString& historyFolder, const QStringList& backupFolders, QWidget* owner);

    // The settings file chosen with "Load" and its vehicle label.
    QString Chosen() const { return chosen_; }
    QString ChosenLabel() const { return chosenLabel_; }

private:
    void FillVehicles();
    void FillTimeline();
    void ShowChanges();
    void Compare();
    void Load();
    void JobSheet();
    // The image of a timeline item; false with a box when it cannot be read.
    bool ImageOf(const QTreeWidgetItem* item, uint16_t& code, std::vector<uint8_t>& image);

    History history_;
    QStringList backupFolders_;
    QString chosen_, chosenLabel_;
    QLabel* where_;
    QTreeWidget *vehicles_, *timeline_, *changes_;
    QPushButton *compare_, *load_, *jobSheet_, *close_;
};

} // namespace mk::gui
