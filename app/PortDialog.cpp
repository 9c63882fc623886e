/*
 * Lets the user pick a serial port by hand and returns its number. RunPortDialog fills the combo
 * box, fixes the window size, blocks in exec and then parses the number back out of the chosen
 * text instead of looking it up in the list it was given. Zero stands for no choice, so a port
 * numbered 0 could not be told from Cancel.
 */
#include "app/PortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace mk::gui {

TZQ_RS232_SetNumDlg::TZQ_RS232_SetNumDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("ZQ_RS232_SetNumDlg");
    // The stored texts are Russian; the English ones replace them every time it is shown.
    setWindowTitle("Выбор номера порта");
    label_ = new QLabel("Выберите последовательный порт", this);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    pcb_ = new QComboBox(this);
    pcb_->setObjectName("PCB");
    pcb_->setEditable(false);
    pcb_->setMinimumWidth(105);
    pcb_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    cancel->setObjectName("CancelBtn");
    auto* lay = new QGridLayout(this);
    lay->addWidget(label_, 0, 0, 1, 2);
    lay->addWidget(pcb_, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons, 1, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setWindowTitle("Port number selection");
    label_->setText("Select serial port");
    setMinimumWidth(337);
}

void TZQ_RS232_SetNumDlg::SetItems(const QStringList& items, int selected) {
    pcb_->clear();
    pcb_->addItems(items);
    pcb_->setCurrentIndex(selected);
}

QString TZQ_RS232_SetNumDlg::SelectedItem() const {
    return pcb_->currentIndex() < 0 ? QString() : pcb_->currentText();
}

int RunPortDialog(QWidget* parent, const QList<int>& numbers, const QStringList& items, int current) {
    TZQ_RS232_SetNumDlg dlg(parent);
    // A current port missing from numbers gives -1, which leaves the box without a selection until
    // the user picks one.
    dlg.SetItems(items, static_cast<int>(numbers.indexOf(current)));
    dlg.adjustSize();
    // The size is frozen only after the items are in, because the box widens to fit its contents.
    dlg.setFixedSize(dlg.size());
    if (dlg.exec() != QDialog::Accepted) return 0;
    QString item = dlg.SelectedItem();
    if (item.isEmpty()) return 0;
    // The number follows the first three characters ("COM").
    QString rest = item.mid(3);
    // "COM12 /dev/ttyUSB0" leaves "12 /dev/ttyUSB0": n becomes 1, then 12, and the space ends the
    // loop. Text without a digit in that place yields 0.
    int n = 0;
    for (QChar c : rest) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

} // namespace mk::gui
