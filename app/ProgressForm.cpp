/*
 * Shows how far an exchange has got and records the wish to stop it. Closing, Esc and the button
 * only set a flag, which the caller has to poll through Cancelled; nothing here clears it, so a
 * cancelled form stays cancelled. A single-shot timer spaces out the painting of the gauge and
 * needs a running event loop to fire.
 */
#include "app/ProgressForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mk::gui {

TProgressForm::TProgressForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName("ProgressForm");
    setWindowTitle("Progress...");
    setModal(false);
    label_ = new QLabel("Прогресс", this);
    label_->setObjectName("ProgressLabel");
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("ProgressGauge");
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("BitBtn1");
    cancel_->setAutoDefault(false);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label_);
    lay->addWidget(gauge_);
    lay->addWidget(cancel_, 0, Qt::AlignHCenter);
    setFixedWidth(360);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    repaint_.setSingleShot(true);
    connect(&repaint_, &QTimer::timeout, this, &TProgressForm::ShowGaugeValue);
    if (owner) {
        adjustSize();
        QPoint c = owner->frameGeometry().center();
        move(c.x() - width() / 2, c.y() - height() / 2);
    }
}

void TProgressForm::SetLabel(const QString& text) { label_->setText(text); }
void TProgressForm::SetGauge(int percent) {
    if (percent == gauge_->value()) return;
    // Painting is off while the value changes: the bar then only asks for a paint later.
    gauge_->setUpdatesEnabled(false);
    gauge_->setValue(percent);
    // The pending paint will show the newest value; restarting the timer here would keep
    // postponing it under a fast stream of steps.
    if (repaint_.isActive()) return;
    // Before the first paint the full interval counts as elapsed, so the delay is 0. A paint 10 ms
    // ago gives 33 - 10 = 23 ms; one 50 ms ago gives -17, raised to 0.
    const qint64 since = sinceRepaint_.isValid() ? sinceRepaint_.elapsed() : kRepaintIntervalMs;
    repaint_.start(static_cast<int>(std::max<qint64>(0, kRepaintIntervalMs - since)));
}

void TProgressForm::ShowGaugeValue() {
    // Turning painting on again asks for one paint, served with the next window events.
    gauge_->setUpdatesEnabled(true);
    sinceRepaint_.start();
}
void TProgressForm::ShowGauge(bool on) { gauge_->setVisible(on); }
void TProgressForm::ShowCancel(bool on) { cancel_->setVisible(on); }

void TProgressForm::closeEvent(QCloseEvent* e) {
    cancelled_ = true;
    // Ignoring the event keeps the window open. Unlike Esc, this path cancels even while the
    // button is hidden.
    e->ignore();
}

void TProgressForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // With the button hidden Esc cancels nothing, yet it is still swallowed, since QDialog
        // would otherwise reject and hide the window.
        if (cancel_->isVisible()) cancelled_ = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace mk::gui
