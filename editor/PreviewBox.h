#pragma once
// A preview of one MK screen: a fixed box of 320 x 240 pixels (or the leftmost `width`
// columns) that asks its painter to draw a picture with a fresh preview renderer and shows the
// frame at 1:1. Right clicks are reported with the point inside the picture.
#include <QImage>
#include <QWidget>

#include <functional>

class QMenu;

namespace mk {
class PreviewRenderer;
}

namespace mk::gui {

class PreviewBox : public QWidget {
    Q_OBJECT
public:
    // Draws the wanted picture; the renderer starts from a black frame and default state.
    using Painter = std::function<void(PreviewRenderer&)>;

    PreviewBox(const QString& name, int tag, QWidget* parent, int width = 320);

    // The screen number (0-based) this box shows.
    int Tag() const { return tag_; }
    void SetPainter(Painter p);
    // The picture as the box shows it, drawn afresh.
    QImage Render() const;

signals:
    // Right mouse button at `pos` (inside the picture); `global` is the screen point.
    void rightClicked(QPoint pos, QPoint global);

protected:
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int tag_;
    int width_;
    Painter painter_;
};

// Opens a popup menu at a screen point (non-blocking). Tests install a hook that receives the
// menu instead of it being shown.
void ShowPopupMenu(QMenu& menu, QPoint global);
void SetPopupMenuHook(std::function<void(QMenu&)> hook);

} // namespace mk::gui
