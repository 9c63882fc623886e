/*
 * Draws a recorded oscilloscope capture into an off-screen image and shows that image in a modal
 * dialog. ViewOscilloscope loads and checks the capture, then runs the dialog on its own local
 * copy. The first show fills the controls from the capture. After that, each time base choice or
 * scroll movement updates the capture copy or Offset and calls DrawPicture, which redraws the
 * whole image and asks the paint box to repaint. Because the time base choice overwrites the one
 * in the capture, recordedTb_ keeps the original, and both the horizontal scaling and the CSV
 * export depend on it.
 */
#include "viewers/ViewOsc.h"

#include "gui/Messages.h"
#include "gui/SaveFiles.h"
#include "gui/Texts.h"
#include "journals/JournalCsv.h"
#include "catalog/Prots.h"
#include "model/MK.h"
#include "util/Error.h"
#include "util/Lang.h"
#include "gui/TestHook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mk::gui {
namespace {

// The index range texts in CaptureProblem and the item list in BuildControls spell out ten entries
// by hand, so they must change together with this count.
constexpr int kTimeBases = kOscTimeBases;
constexpr const char* kTimeItems[kTimeBases] = {"0.5", "1", "2", "5", "10", "20", "50", "100", "200", "500"};
// Padded on the left to three characters so that the caption keeps its width in a fixed-pitch
// font; the order must match kTimeItems.
constexpr const char* kTimeCaptions[kTimeBases] = {"0.5", "  1", "  2", "  5", " 10",
                                                   " 20", " 50", "100", "200", "500"};
constexpr const int (&kDivisionsPerSecond)[kTimeBases] = kOscDivisionsPerSecond;

constexpr int kScales = kOscScales;
// Volt-scale texts by [dv][vs].
constexpr const char* kVoltTexts[kScales][kScales] = {
    {"0.2", "0.5", "  1"}, {"  2", "  5", " 10"}, {" 20", " 50", "100"}};
constexpr const int (&kVoltBaseTenths)[kScales] = kOscVoltBaseTenths;  // B = 0.2, 0.5, 1.0
// Turns a reading taken behind the divider back into the input value: a reading of 5 tenths at 1 :
// 10 becomes 50 tenths, shown as 5.0.
constexpr int kDividerInverse[kScales] = {1, 10, 100};  // 1 / D

constexpr QRgb kGray = qRgb(128, 128, 128);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kFuchsia = qRgb(255, 0, 255);
constexpr QRgb kAqua = qRgb(0, 255, 255);

// The integer nearest to num / den (den > 0), a half going to the even neighbour. Every
// position is a ratio of integers, so ties are decided exactly.
int64_t Nearest(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved to floor form first.
    // For -7 / 2, q = -3 and r = -1 become q = -4 and r = 1; that is a tie, and the even -4 stays.
    if (r < 0) {
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return q;
}

// A value in tenths as text with one decimal.
QString Tenths(int64_t tenths) {
    // The sign is taken off first because -5 / 10 is 0 and would lose it; -5 tenths gives "-0.5".
    const bool negative = tenths < 0;
    const int64_t a = negative ? -tenths : tenths;
    return QString("%1%2.%3").arg(negative ? "-" : "").arg(a / 10).arg(a % 10);
}

// Unlike Nearest, a tie goes away from zero: 5 / 2 gives (10 + 2) / 4 = 3 and -5 / 2 gives -3. It
// serves the time caption, while pixel positions use Nearest. den must not be zero.
int64_t RoundHalfAway(int64_t num, int64_t den) {
    const bool negative = (num < 0) != (den < 0);
    int64_t a = num < 0 ? -num : num, b = den < 0 ? -den : den;
    int64_t q = (2 * a + b) / (2 * b);
    return negative ? -q : q;
}

// The first value of the capture outside the viewer's tables, as a message; empty when none.
QString CaptureProblem(const Oscilloscope& o) {
    // The message is converted to QString before arg() puts the number in place of %1.
    auto say = [](const char* ru, const char* en, int v) {
        return QString::fromUtf8(Tr(ru, en).c_str()).arg(v);
    };
    if (o.Divider() >= kScales)
        return say("Данные осциллографа повреждены: индекс входного делителя %1 вне диапазона 0..2.",
                   "The oscilloscope data is damaged: the input divider index %1 is outside 0..2.", o.Divider());
    if (o.TimeBase() >= kTimeBases)
        return say("Данные осциллографа повреждены: индекс развёртки %1 вне диапазона 0..9.",
                   "The oscilloscope data is damaged: the time base index %1 is outside 0..9.", o.TimeBase());
    if (o.VoltScale() >= kScales)
        return say("Данные осциллографа повреждены: индекс масштаба по напряжению %1 вне диапазона 0..2.",
                   "The oscilloscope data is damaged: the volt scale index %1 is outside 0..2.", o.VoltScale());
    return {};
}

// The paint box: shows the picture at 0, 0.
class PaintBox : public QWidget {
public:
    // Keeps a reference, not a copy, so the image that FormShow assigns later and each redraw
    // appear at the next paint. The picture must outlive any painting.
    PaintBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    }

private:
    const QImage& picture_;
};

// Pixel drawing with the canvas's line rule: from the first point up to, not including, the
// last; whatever falls outside the picture is dropped.
class Canvas {
public:
    explicit Canvas(QImage& img) : img_(img) {}
    void Pixel(int64_t x, int64_t y, QRgb c) {
        // This test lets DrawPicture pass coordinates far outside the image without clipping them
        // itself.
        if (x >= 0 && y >= 0 && x < img_.width() && y < img_.height())
            img_.setPixel(static_cast<int>(x), static_cast<int>(y), c);
    }
    void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb c) {
        const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
        const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        // Integer error stepping: each pass moves x, y or both, whichever keeps closest to the
        // ideal line. A line with equal ends draws nothing, and joined segments do not paint the
        // shared point twice. The walk covers off-screen pixels too, so its cost grows with the
        // full length of the line.
        int64_t err = dx - dy;
        while (x0 != x1 || y0 != y1) {
            Pixel(x0, y0, c);
            const int64_t e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x0 += sx;
            }
            if (e2 < dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

private:
    QImage& img_;
};

} // namespace

// Runs the same test that DrawPicture uses, but as an exception, so that a damaged capture stops
// the operation before a dialog opens.
void CheckCapture(const Oscilloscope& capture) {
    const QString problem = CaptureProblem(capture);
    if (!problem.isEmpty()) throw MkError(problem.toStdString());
}

// Holds the capture by reference, so the caller's object must live as long as the dialog, and it
// is modified by the choices made here.
TMK_ViewOscDlg::TMK_ViewOscDlg(Oscilloscope& capture, QWidget* parent)
    : QDialog(parent), osc_(capture), english_(EnglishVersion) {
    setObjectName("MK_ViewOscDlg");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
}

void TMK_ViewOscDlg::BuildControls() {
    setFixedSize(1002, 523);
    setWindowTitle(QString::fromUtf8("Просмотр данных осциллографа"));
    PB_ = new PaintBox(picture_, this);
    PB_->setObjectName("PB");
    PB_->setGeometry(0, 0, 1002, 278);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName("sbSclollOffset");
    scroll_->setGeometry(0, 278, 1002, 16);
    scroll_->setPageStep(32);

    // Builds one radio group whose button ids are the item positions, so an id can index the scale
    // tables directly. The group is passed back through the last parameter.
    auto group = [this](const char* name, const char* caption, QRect at, int columns,
                        std::initializer_list<const char*> items, QButtonGroup*& buttons) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        box->setObjectName(name);
        auto* lay = new QGridLayout(box);
        lay->setContentsMargins(8, 4, 8, 4);
        lay->setVerticalSpacing(0);
        buttons = new QButtonGroup(box);
        const int n = static_cast<int>(items.size());
        // Rounded up: 10 items in 2 columns give 5 rows, so item 7 lands in row 2 of column 1.
        const int rows = (n + columns - 1) / columns;
        int i = 0;
        for (const char* t : items) {
            auto* b = new QRadioButton(QString::fromUtf8(t), box);
            buttons->addButton(b, i);
            lay->addWidget(b, i % rows, i / rows);  // items run down the first column first
            ++i;
        }
        // Grows the box when the style needs more room than the given height, so that no item is
        // cut off.
        at.setHeight(std::max(at.height(), box->sizeHint().height()));
        box->setGeometry(at);
        return box;
    };
    timeBox_ = group("rgOscTimeDiv", "мс/деление", {8, 304, 185, 105}, 2,
                     {kTimeItems[0], kTimeItems[1], kTimeItems[2], kTimeItems[3], kTimeItems[4], kTimeItems[5],
                      kTimeItems[6], kTimeItems[7], kTimeItems[8], kTimeItems[9]},
                     timeDiv_);
    // The three texts depend on the input divider of the capture, so they stay empty until
    // FormShow sets them.
    voltBox_ = group("rgOscVoltDiv", "Вольт/деление", {208, 304, 137, 105}, 1, {"", "", ""}, voltDiv_);
    dividerBox_ = group("rgOscInDivider", "Входной делитель", {360, 304, 137, 105}, 1,
                        {"1 : 1", "1 : 10", "1 : 100"}, inDivider_);
    // The volt scale and divider are shown for information; their buttons change from code only,
    // in FormShow.
    voltBox_->setEnabled(false);
    dividerBox_->setEnabled(false);
    bOscPng_ = new QPushButton(this);
    bOscPng_->setObjectName("bOscPng");
    bOscPng_->setGeometry(520, 312, 240, 25);
    // Push buttons in a QDialog are auto-default, so without this Enter could open a save dialog.
    bOscPng_->setAutoDefault(false);
    bOscCsv_ = new QPushButton(this);
    bOscCsv_->setObjectName("bOscCsv");
    bOscCsv_->setGeometry(520, 344, 240, 25);
    bOscCsv_->setAutoDefault(false);
    bOscPng_->setText(english_ ? QStringLiteral("Save picture...") : QString::fromUtf8("Сохранить рисунок..."));
    bOscCsv_->setText(english_ ? QStringLiteral("Export for a spreadsheet...")
                               : QString::fromUtf8("Экспорт для электронной таблицы..."));
    connect(bOscPng_, &QPushButton::clicked, this, &TMK_ViewOscDlg::bOscPngClick);
    connect(bOscCsv_, &QPushButton::clicked, this, &TMK_ViewOscDlg::bOscCsvClick);

    // Changing a choice toggles two buttons, the old one off and the new one on; the test keeps it
    // to one redraw.
    connect(timeDiv_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) rgOscTimeDivClick(id);
    });
    connect(voltDiv_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) rgOscVoltDivClick();
    });
    connect(inDivider_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) rgOscVoltDivClick();
    });
    connect(scroll_, &QScrollBar::valueChanged, this, &TMK_ViewOscDlg::sbSclollOffsetChange);

    if (QScreen* sc = QApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

void TMK_ViewOscDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown again, for instance after being hidden; the flag keeps the scroll
    // position and the chosen time base from being reset.
    if (!shown_) {
        shown_ = true;
        FormShow();
        // Tests drive the dialog from inside its own modal loop, as a user would.
        if (TestHookOf<TMK_ViewOscDlg>()) QMetaObject::invokeMethod(this, [this] { RunTestHook(*this); }, Qt::QueuedConnection);
    }
}

void TMK_ViewOscDlg::FormShow() {
    const QString problem = CaptureProblem(osc_);
    // A damaged index falls back to 0 here and for recordedTb_, so the tables can still be read
    // while DrawPicture displays the problem.
    const int dv = osc_.Divider() < kScales ? osc_.Divider() : 0;
    for (int i = 0; i < kScales; ++i) voltDiv_->button(i)->setText(kVoltTexts[dv][i]);
    // The image and recordedTb_ must be ready before the buttons are checked below, because each
    // setChecked that changes a button leads to DrawPicture through idToggled.
    picture_ = QImage(PB_->size(), QImage::Format_RGB32);
    recordedTb_ = osc_.TimeBase() < kTimeBases ? osc_.TimeBase() : 0;
    ShownPeriod = 1.0 / kDivisionsPerSecond[recordedTb_];
    RecordedPeriod = ShownPeriod;
    if (problem.isEmpty()) {
        timeDiv_->button(osc_.TimeBase())->setChecked(true);
        voltDiv_->button(osc_.VoltScale())->setChecked(true);
        // button() returns null for an id without a button, in which case no divider is marked.
        if (QAbstractButton* b = inDivider_->button(osc_.DividerSelection())) b->setChecked(true);
    }
    Offset = 0;
    {
        // Offset is already set by hand, so the signal is held back to avoid an extra redraw.
        const QSignalBlocker block(scroll_);
        scroll_->setRange(-32, 992);
        scroll_->setValue(0);
    }
    if (english_) {
        setWindowTitle("Viewing the oscilloscope data");
        timeBox_->setTitle("ms/div");
        voltBox_->setTitle("V/div");
        dividerBox_->setTitle("Input divider");
    }
    // Needed for a damaged capture, where no button was checked and so nothing has been drawn yet.
    DrawPicture();
}

// Replaces the time base stored in the capture copy; the recorded one survives in recordedTb_.
void TMK_ViewOscDlg::rgOscTimeDivClick(int index) {
    osc_.SetTimeBase(static_cast<uint8_t>(index));
    DrawPicture();
}

void TMK_ViewOscDlg::rgOscVoltDivClick() {
    // checkedId() is -1 while no button is checked, and that must not be stored as a scale.
    const int vs = voltDiv_->checkedId();
    if (vs >= 0) osc_.SetVoltScale(static_cast<uint8_t>(vs));
    DrawPicture();
}

void TMK_ViewOscDlg::sbSclollOffsetChange(int value) {
    Offset = value;
    DrawPicture();
}

void TMK_ViewOscDlg::DrawPicture() {
    if (picture_.isNull()) return;  // before the form is shown
    const int W = picture_.width();
    Canvas c(picture_);
    picture_.fill(Qt::black);
    for (int i = 0; i <= 8; ++i) c.Line(0, 256 - 32 * i, W - 1, 256 - 32 * i, kGray);
    c.Line(0, 257, W - 1, 257, kGray);
    c.Line(0, -1, W - 1, -1, kGray);
    for (int i = 0; i <= W / 32; ++i) c.Line(32 * i, 0, 32 * i, 256, kGray);

    QPainter p(&picture_);
    QFont f = font();
    f.setBold(false);
    f.setPixelSize(13);  // size 10 at 96 dots per inch
    p.setFont(f);
    // Each caption paints its own black background, covering whatever lies beneath the text.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    const int baseline = 258 + QFontMetrics(f).ascent();
    auto caption = [&](int x, QRgb colour, const QString& text) {
        p.setPen(QColor(colour));
        p.drawText(x, baseline, text);
    };

    // A capture that the tables cannot scale shows why instead of a trace.
    const QString problem = CaptureProblem(osc_);
    captions_.clear();
    if (!problem.isEmpty()) {
        caption(10, qRgb(255, 255, 255), problem);
        PB_->update();
        return;
    }
    const int tb = osc_.TimeBase(), vs = osc_.VoltScale(), dv = osc_.Divider();
    // The shown base may differ from the recorded one; their ratio stretches or squeezes the
    // trace.
    const int64_t shownDps = kDivisionsPerSecond[tb], recordedDps = kDivisionsPerSecond[recordedTb_];
    ShownPeriod = 1.0 / static_cast<double>(shownDps);
    const int64_t S = vs == 0 ? 1 : vs == 1 ? 2 : 4;
    const int64_t B = kVoltBaseTenths[vs];  // tenths of a volt

    // For the third caption, 32 samples at 100 divisions per second give 32 * 625 / 200 = 100
    // tenths, shown as 10.0.
    captions_ << QString::fromUtf8(kVoltTexts[dv][vs]) + QString::fromUtf8(english_ ? "V/div" : "В/д")
              << QString::fromUtf8(kTimeCaptions[tb]) + QString::fromUtf8(english_ ? "ms/div" : "мс/д")
              // The scroll position in time: Offset samples at 32 samples a division of the
              // recorded period, Offset * RecordedPeriod * 1000 / 32 ms, shown in tenths.
              << Tenths(RoundHalfAway(int64_t(Offset) * 625, 2 * recordedDps)) +
                     QString::fromUtf8(english_ ? "ms" : "мс")
              << Tenths(int64_t(osc_.Reading()) * kDividerInverse[dv]) + QString::fromUtf8(english_ ? "V" : "В");
    caption(10, qRgb(255, 255, 255), captions_[0]);
    caption(100, qRgb(255, 255, 255), captions_[1]);
    caption(200, kFuchsia, captions_[2]);
    caption(300, kAqua, captions_[3]);
    // The painter is closed before Canvas writes pixels into the same image again.
    p.end();

    // x(i) = nearest((i - 32 - Offset) * Z + 64), Z = shownDps / recordedDps;
    // y(i) = nearest(256 - sample * 256 / G), 256 / G = 7680 * S / (B * 2480) with B in tenths.
    auto X = [&](int64_t i) { return Nearest((i - 32 - Offset) * shownDps + 64 * recordedDps, recordedDps); };
    const int64_t yDen = B * 2480;
    // With B = 10 and S = 4, a sample of 100 rises 100 * 30720 / 24800 = 123.87 pixels, so y is
    // 132. Multiplying through by yDen keeps the sum in integers until the one rounding.
    auto Y = [&](int64_t i) { return Nearest(256 * yDen - int64_t(osc_.Samples[size_t(i)]) * 7680 * S, yDen); };
    for (int64_t i = 0; i + 1 < Oscilloscope::kSamples; ++i) {
        const int64_t x0 = X(i), x1 = X(i + 1);
        // x does not decrease with i, so this drops segments wholly left or right of the picture
        // and spares Line the walk through them.
        if (x1 >= 0 && x0 < W) c.Line(x0, Y(i), x1, Y(i + 1), kYellow);
    }

    // Level: yl = nearest(256 - L * 256 / B / 80) = nearest((256 * B - 32 * L) / B), B in tenths.
    const int64_t yl = Nearest(256 * B - 32 * int64_t(osc_.Level()), B);
    // Each step away from yl shortens the row by a pixel, from 4 down to 1, which makes a small
    // triangle at both edges pointing inward at the level.
    for (int d = 0; d <= 3; ++d) {
        for (int64_t y : {yl - d, yl + d}) {
            c.Line(0, y, 4 - d, y, kAqua);
            c.Line(W - 1, y, W - 5 + d, y, kAqua);
        }
    }
    // Trigger: the position of sample 32.
    const int64_t xt = Nearest(64 * recordedDps - int64_t(Offset) * shownDps, recordedDps);
    // Columns of 4 down to 1 pixels stand on row 256 and form a triangle with its tip at the
    // trigger position.
    for (int d = 0; d <= 3; ++d)
        for (int64_t x : {xt - d, xt + d}) c.Line(x, 256, x, 252 + d, kFuchsia);
    PB_->update();
}

// Saves the image as last drawn, including the current scroll and time base. An empty path means
// that nothing was chosen, and SavePng reports failure through reason.
void TMK_ViewOscDlg::bOscPngClick() {
    const QString path = ChooseSavePath(this, "Journals", "oscilloscope.png", T("Рисунки PNG (*.png)", "PNG pictures (*.png)"), "png");
    if (path.isEmpty()) return;
    QString reason;
    if (!SavePng(path, picture_, reason)) ShowError(T("Не удалось сохранить ", "Cannot save ") + path + ": " + reason);
}

void TMK_ViewOscDlg::bOscCsvClick() {
    const QString path = ChooseSavePath(this, "Journals", "oscilloscope.csv", T("Файлы CSV (*.csv)", "CSV files (*.csv)"), "csv");
    if (path.isEmpty()) return;
    // Failures are shown here, because an exception must not leave a slot called by Qt's event
    // loop.
    try {
        // The time base the capture was recorded with, not the one chosen for the screen.
        SaveCsv(path.toStdString(), CaptureTable(osc_, recordedTb_, english_), english_);
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
}

void ViewOscilloscope(TMK& mk, QWidget* parent) {
    mk.LoadBlock(11);
    const int64_t protocol = mk.Get("Protocol");
    // Both numbers are narrowed to 8 bits below; without the test a protocol of 256 would pass as
    // 0 and -1 as 255.
    if (mk.FirmwareVariant() >= 256 || protocol >= 256 || protocol < 0) throw MkError("Range check error");
    BuildCatalog(mk.DeviceCode, static_cast<uint8_t>(protocol), static_cast<uint8_t>(mk.FirmwareVariant() & 0xFF));
    if (!Has(Cap::Oscilloscope)) {
        ShowError(QString::fromUtf8(Tr("В данной версии МК осцилллограф не поддерживается.",
                                       "The oscilloscope is not supported in this version of the device.")
                                        .c_str()));
        return;
    }
    // Declared before the dialog, so it is destroyed after it and the dialog's reference stays
    // valid throughout exec().
    Oscilloscope capture = LoadOscilloscope(mk);
    CheckCapture(capture);
    TMK_ViewOscDlg dlg(capture, parent);
    dlg.exec();
}

// The hook is stored by dialog type, and showEvent looks it up with the same type.
void SetOscTestHook(std::function<void(TMK_ViewOscDlg&)> hook) { SetTestHook(std::move(hook)); }

} // namespace mk::gui
