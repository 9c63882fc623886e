#include "editor/PreviewBox.h"

#include "render/PreviewRenderer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <memory>

namespace mk::gui {
namespace {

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

void PreviewBox::SetPainter(Painter p) {
    painter_ = std::move(p);
    update();
}

QImage PreviewBox::Render() const {
    // The frame is large; a fresh renderer also means a fresh state for every picture.
    auto r = std::make_unique<PreviewRenderer>();
    if (painter_) painter_(*r);
    const std::vector<uint32_t> rgb = r->frame.ToRgb(width_);
    // Red in the low byte, then green and blue: the byte order of RGBX8888 on this machine.
    QImage img(width_, kScreenHeight, QImage::Format_RGBX8888);
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* line = reinterpret_cast<uchar*>(img.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y * width_ + x)];
            line[4 * x] = static_cast<uchar>(c & 0xFF);
            line[4 * x + 1] = static_cast<uchar>((c >> 8) & 0xFF);
            line[4 * x + 2] = static_cast<uchar>((c >> 16) & 0xFF);
            line[4 * x + 3] = 0xFF;
        }
    }
    return img;
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pixels stay pixels on scaled screens too.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, width_, kScreenHeight), Render());
}

void PreviewBox::contextMenuEvent(QContextMenuEvent* e) {
    // Only the mouse's right button acts, not the menu key.
    if (e->reason() != QContextMenuEvent::Mouse) return;
    const QPoint pos = e->pos();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= width_ || pos.y() >= kScreenHeight) return;
    e->accept();
    emit rightClicked(pos, e->globalPos());
}

void ShowPopupMenu(QMenu& menu, QPoint global) {
    if (MenuHook()) {
        MenuHook()(menu);
        return;
    }
    menu.popup(global);
}

void SetPopupMenuHook(std::function<void(QMenu&)> hook) { MenuHook() = std::move(hook); }

} // namespace mk::gui
