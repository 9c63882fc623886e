#pragma once
// "Backups...": the backups the writes left, newest first (date, model, firmware variant,
// file), with "Load" (the chosen backup becomes the current settings, so that Step 4 can put
// it back) and "Open folder".
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace mk::gui {

class TBackupsForm : public QDialog {
    Q_OBJECT
public:
    TBackupsForm(const QString& folder, QWidget* owner);

    // The backup chosen with "Load" (the dialog then closes with Accepted).
    QString Chosen() const { return chosen_; }
    QString Folder() const { return folder_; }

private:
    void Fill();
    void Load();

    QString folder_;
    QString chosen_;
    QTreeWidget* list_;
    QPushButton *load_, *openFolder_, *close_;
};

} // namespace mk::gui
