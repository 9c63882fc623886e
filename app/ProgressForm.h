#pragma once
// The modeless, always-on-top progress window of the exchange sequences.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mk::gui {

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* owner);

    void SetLabel(const QString& text);
    void SetGauge(int percent);
    void ShowGauge(bool on);
    void ShowCancel(bool on);
    bool Cancelled() const { return cancelled_; }
    void Cancel() { cancelled_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override;   // the window has no close box; Alt+F4 cancels
    void keyPressEvent(QKeyEvent* e) override;  // Esc cancels instead of closing

private:
    QLabel* label_;
    QProgressBar* gauge_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

} // namespace mk::gui
