#pragma once
// The oscilloscope viewer: the capture drawn like the screen of a simple oscilloscope, with a
// choice of time base and a sideways scroll. It reads the capture; only head bytes 0 and 6 of
// the copy it is given serve as its own selection.
#include "journals/Oscilloscope.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QScrollBar;

namespace mk {
class TMK;
}

namespace mk::gui {

class TMK_ViewOscDlg : public QDialog {
    Q_OBJECT
public:
    // The capture must have been checked (CheckCapture); the language is read here.
    explicit TMK_ViewOscDlg(Oscilloscope& capture, QWidget* parent = nullptr);

    Oscilloscope& Capture() { return osc_; }
    const QImage& Picture() const { return picture_; }
    // The four captions of the last drawing: volt scale, time base, offset, reading.
    const QStringList& Captions() const { return captions_; }
    QButtonGroup* rgOscTimeDiv() const { return timeDiv_; }
    QButtonGroup* rgOscVoltDiv() const { return voltDiv_; }
    QButtonGroup* rgOscInDivider() const { return inDivider_; }
    QScrollBar* sbSclollOffset() const { return scroll_; }

    double RecordedPeriod = 0;  // seconds per division of the capture
    double ShownPeriod = 0;     // seconds per division of the current time base
    int32_t Offset = 0;         // scroll position in samples, -32..992

    void DrawPicture();
    void bOscPngClick();  // the picture as PNG
    void bOscCsvClick();  // the capture for a spreadsheet

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void FormShow();
    void rgOscTimeDivClick(int index);
    void rgOscVoltDivClick();
    void sbSclollOffsetChange(int value);

    Oscilloscope& osc_;
    const bool english_;
    int recordedTb_ = 0;
    QImage picture_;
    QStringList captions_;
    QWidget* PB_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QGroupBox* timeBox_ = nullptr;
    QGroupBox* voltBox_ = nullptr;
    QGroupBox* dividerBox_ = nullptr;
    QButtonGroup* timeDiv_ = nullptr;
    QButtonGroup* voltDiv_ = nullptr;
    QButtonGroup* inDivider_ = nullptr;
    QPushButton* bOscPng_ = nullptr;
    QPushButton* bOscCsv_ = nullptr;
    bool shown_ = false;
};

// Throws MkError with a clear text when the capture's time base, volt scale or input divider
// lies outside the viewer's tables (the picture could not be scaled).
void CheckCapture(const Oscilloscope& capture);

// The model's operation behind "Просмотреть данные осциллографа": loads block 11, rebuilds the
// catalog for the image; a device without the oscilloscope gets the error box; otherwise the
// capture is copied from the image, checked and shown modally. Throws MkError for a firmware
// variant or protocol of 256 or more, a failed catalog build or a damaged capture.
void ViewOscilloscope(TMK& mk, QWidget* parent);

// Tests: called with the dialog once it is shown; the callback closes it.
void SetOscTestHook(std::function<void(TMK_ViewOscDlg&)> hook);

} // namespace mk::gui
