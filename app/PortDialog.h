#pragma once
// The manual port choice: a drop-down of the free ports, OK and Cancel.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

namespace mk::gui {

class TZQ_RS232_SetNumDlg : public QDialog {
    Q_OBJECT
public:
    explicit TZQ_RS232_SetNumDlg(QWidget* parent = nullptr);

    // Items are "COMn" texts (optionally followed by a device path); selected -1 for none.
    void SetItems(const QStringList& items, int selected);
    // The selected item's text, empty when none.
    QString SelectedItem() const;

private:
    QLabel* label_;
    QComboBox* pcb_;
};

// Shows the dialog modally; returns the chosen port number, or 0 after Cancel or with no
// item selected. items[i] names port numbers[i].
int RunPortDialog(QWidget* parent, const QList<int>& numbers, const QStringList& items, int current);

} // namespace mk::gui
