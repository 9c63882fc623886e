#include "editor/PreviewBox.h"

#include "render/PreviewRenderer.h"
#include "util/Convert.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <memory>

namespace mk::gui {
namespace {

// Returned by reference, so SetPopupMenuHook() assigns to the same object that ShowPopupMenu()
// tests.
std::function<void(QMenu&)>& MenuHook() {
    static std::function<void(QMenu&)> h;
    return h;
}

} // namespace

PreviewBox::PreviewBox(const QString& name, int tag, QWidget* parent, int width)
    : QWidget(parent), tag_(tag), width_(width) {
    setObjectName(name);
    setFixedSize(width_, kScreenHeight);
    // The picture covers every pixel: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PreviewBox::~PreviewBox() = default;

void PreviewBox::SetPainter(Painter p) {
    painter_ = std::move(p);
    // Forces a redraw for the new painter even if its digest equals the stored one.
    shown_ = false;
    update();
}

namespace {

// Red in the low byte, then green and blue: the byte order of RGBX8888 on this machine. The
// kept picture is Format_RGB32 instead (0xffRRGGBB words), the format window backing stores
// use, so that painting it is a plain copy rather than a conversion of every pixel.
void ToImage(const Frame& frame, QImage& img) {
    const int width = img.width();
    const bool words = img.format() == QImage::Format_RGB32;
    uint16_t last = 0;
    uint32_t lastRgb = ColorWordToRgb(0);
    uint32_t lastWord = qRgb(lastRgb & 0xFF, (lastRgb >> 8) & 0xFF, (lastRgb >> 16) & 0xFF);
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* line = reinterpret_cast<uchar*>(img.scanLine(y));
        auto* wordLine = reinterpret_cast<QRgb*>(line);
        for (int x = 0; x < width; ++x) {
            const uint16_t w = frame.At(x, y);
            if (w != last) {  // screens are mostly runs of one colour
                last = w;
                lastRgb = ColorWordToRgb(w);
                lastWord = qRgb(lastRgb & 0xFF, (lastRgb >> 8) & 0xFF, (lastRgb >> 16) & 0xFF);
            }
            if (words) {
                wordLine[x] = lastWord;
                continue;
            }
            line[4 * x] = static_cast<uchar>(lastRgb & 0xFF);
            line[4 * x + 1] = static_cast<uchar>((lastRgb >> 8) & 0xFF);
            line[4 * x + 2] = static_cast<uchar>((lastRgb >> 16) & 0xFF);
            line[4 * x + 3] = 0xFF;
        }
    }
}

} // namespace

// Uses its own renderer, so the cached image, digest and redraw count stay as they are.
QImage PreviewBox::Render() const {
    auto r = std::make_unique<PreviewRenderer>();
    if (painter_) painter_(*r);
    QImage img(width_, kScreenHeight, QImage::Format_RGBX8888);
    ToImage(r->frame, img);
    return img;
}

const QImage& PreviewBox::Picture() {
    if (!renderer_) {
        renderer_ = std::make_unique<PreviewRenderer>();
        image_ = QImage(width_, kScreenHeight, QImage::Format_RGB32);
    }
    PreviewRenderer& r = *renderer_;
    r.Reset(true);
    r.Recording = true;
    if (painter_) painter_(r);
    const uint64_t digest = r.InputDigest;
    if (shown_ && digest == shownDigest_) return image_;
    r.Reset();
    if (painter_) painter_(r);
    ToImage(r.frame, image_);
    shownDigest_ = digest;
    shown_ = true;
    ++redraws_;
    return image_;
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pixels stay pixels on scaled screens too.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, width_, kScreenHeight), Picture());
    if (overlay_) overlay_(p);
}

void PreviewBox::contextMenuEvent(QContextMenuEvent* e) {
    // Only the mouse's right button acts, not the menu key.
    if (e->reason() != QContextMenuEvent::Mouse) return;
    const QPoint pos = e->pos();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= width_ || pos.y() >= kScreenHeight) return;
    e->accept();
    emit rightClicked(pos, e->globalPos());
}

// popup() returns before the user chooses, so the menu must outlive this call. With a hook set,
// the menu goes to the hook and is not shown here.
void ShowPopupMenu(QMenu& menu, QPoint global) {
    if (MenuHook()) {
        MenuHook()(menu);
        return;
    }
    menu.popup(global);
}

void SetPopupMenuHook(std::function<void(QMenu&)> hook) { MenuHook() = std::move(hook); }

} // namespace mk::gui
