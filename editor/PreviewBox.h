#pragma once
// A preview of one MK screen: a fixed box of 320 x 240 pixels (or the leftmost `width`
// columns) that asks its painter to draw a picture and shows the frame at 1:1. Right clicks
// are reported with the point inside the picture.
//
// Drawn once: the box keeps one renderer and one image. A paint first runs the painter in
// the renderer's recording mode (no pixels, only a digest of what would be drawn, which
// covers every setting the picture shows); the picture is drawn and converted again only
// when that digest changed. What is shown is the same as a fresh draw, pixel for pixel.
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QPainter;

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
    ~PreviewBox() override;

    // The screen number (0-based) this box shows.
    int Tag() const { return tag_; }
    void SetPainter(Painter p);
    // Drawn over the picture on each paint (marks of the page; not part of the picture).
    using Overlay = std::function<void(QPainter&)>;
    void SetOverlay(Overlay o) { overlay_ = std::move(o); }
    // The picture as the box shows it, drawn afresh with a new renderer.
    QImage Render() const;
    // The picture the box paints: the kept image, redrawn first when what it shows changed.
    const QImage& Picture();
    // How many times the kept image was drawn.
    int Redraws() const { return redraws_; }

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
    Overlay overlay_;
    std::unique_ptr<PreviewRenderer> renderer_;
    QImage image_;
    uint64_t shownDigest_ = 0;
    bool shown_ = false;
    int redraws_ = 0;
};

// Opens a popup menu at a screen point (non-blocking). Tests install a hook that receives the
// menu instead of it being shown.
void ShowPopupMenu(QMenu& menu, QPoint global);
void SetPopupMenuHook(std::function<void(QMenu&)> hook);

} // namespace mk::gui
