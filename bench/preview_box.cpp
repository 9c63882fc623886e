// Preview box benchmark, for each screen kind of the layout pages: a fresh draw with a new
// renderer (what every paint cost before the box kept its picture), a redraw of the kept
// picture after its settings changed, the check of a repaint with nothing changed, and the
// paint the shown window does then (its paint event: the check and putting the picture into
// the window's backing store); median and worst of 200 runs each, then the worst kind. Run
// under a display (xvfb-run -a) for the window system's own backing store.
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mk;
using namespace mk::gui;

namespace {

struct Figures {
    double median, worst;
};

Figures Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

Figures Time(const std::function<void()>& run) {
    for (int i = 0; i < 10; ++i) run();
    std::vector<double> us;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return Of(us);
}

// Times each paint event of the box: the box's own handling of it, nothing of the flush.
class PaintTimer : public QObject {
public:
    std::vector<double> us;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        const auto t0 = std::chrono::steady_clock::now();
        o->event(e);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMK mk;
    const struct {
        const char* name;
        ScreenKind kind;
    } kinds[] = {{"x4", ScreenKind::X4}, {"x9", ScreenKind::X9}, {"x7", ScreenKind::X7}, {"x6", ScreenKind::X6},
                 {"graph", ScreenKind::Graph}, {"arrow", ScreenKind::Arrow}, {"menu", ScreenKind::Menu}};
    std::printf("%-6s %22s %22s %22s %22s\n", "kind", "fresh draw us", "redraw us", "unchanged check us",
                "unchanged paint us");
    std::printf("%-6s %11s %10s %11s %10s %11s %10s %11s %10s\n", "", "median", "worst", "median", "worst", "median",
                "worst", "median", "worst");
    Figures worstFresh{0, 0}, worstRedraw{0, 0}, worstCached{0, 0}, worstPaint{0, 0};
    auto keepWorst = [](Figures& w, const Figures& f) {
        w.median = std::max(w.median, f.median);
        w.worst = std::max(w.worst, f.worst);
    };
    for (const auto& k : kinds) {
        PreviewBox box("pb", 0, nullptr);
        int scheme = 0;
        box.SetPainter([&](PreviewRenderer& r) {
            r.Bind(mk, scheme);
            r.DrawScreen(mk, k.kind, 0);
        });
        const Figures fresh = Time([&] { (void)box.Render(); });
        // The day and night schemes in turn: every paint finds its picture changed.
        const int before = box.Redraws();
        const Figures redraw = Time([&] {
            scheme ^= 1;
            (void)box.Picture();
        });
        if (box.Redraws() - before != 210) std::printf("  (redraws missed: %d)\n", 210 - (box.Redraws() - before));
        const Figures cached = Time([&] { (void)box.Picture(); });
        // The box in a window of its own on the display, repainted with nothing changed.
        box.show();
        QApplication::processEvents();
        PaintTimer timer;
        box.installEventFilter(&timer);
        for (int i = 0; i < 210; ++i) box.repaint();
        box.removeEventFilter(&timer);
        box.hide();
        timer.us.erase(timer.us.begin(), timer.us.begin() + 10);
        const Figures paint = Of(timer.us);
        std::printf("%-6s %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f\n", k.name, fresh.median,
                    fresh.worst, redraw.median, redraw.worst, cached.median, cached.worst, paint.median, paint.worst);
        keepWorst(worstFresh, fresh);
        keepWorst(worstRedraw, redraw);
        keepWorst(worstCached, cached);
        keepWorst(worstPaint, paint);
    }
    std::printf("%-6s %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f\n", "worst", worstFresh.median,
                worstFresh.worst, worstRedraw.median, worstRedraw.worst, worstCached.median, worstCached.worst,
                worstPaint.median, worstPaint.worst);
    return 0;
}
