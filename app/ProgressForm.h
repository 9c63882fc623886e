#pragma once
// The modeless, always-on-top progress window of the exchange sequences.
//
// The gauge takes every value at once (value() is current) but paints at most about 30
// times a second, and never from inside SetGauge: a progress bar repaints itself on the spot
// when its text changes, which would stall the exchange for a millisecond at every step.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mk::gui {

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* owner);

    static constexpr int kRepaintIntervalMs = 33;  // at most about 30 paints a second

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
    void ShowGaugeValue();

    QTimer repaint_;
    QElapsedTimer sinceRepaint_;
    QLabel* label_;
    QProgressBar* gauge_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

} // namespace mk::gui
