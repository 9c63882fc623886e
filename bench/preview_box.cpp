// Preview box benchmark, for each screen kind of the layout pages: a fresh draw with a new
// renderer (what every paint cost before the box kept its picture), a redraw of the kept
// picture after its settings changed, and a repaint with nothing changed; median and worst
// of 200 runs each, then the worst kind.
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <QApplication>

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

Figures Time(const std::function<void()>& run) {
    for (int i = 0; i < 10; ++i) run();
    std::vector<double> us;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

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
    std::printf("%-6s %22s %22s %22s\n", "kind", "fresh draw us", "redraw us", "cached repaint us");
    std::printf("%-6s %11s %10s %11s %10s %11s %10s\n", "", "median", "worst", "median", "worst", "median", "worst");
    Figures worstFresh{0, 0}, worstRedraw{0, 0}, worstCached{0, 0};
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
        std::printf("%-6s %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f\n", k.name, fresh.median, fresh.worst,
                    redraw.median, redraw.worst, cached.median, cached.worst);
        keepWorst(worstFresh, fresh);
        keepWorst(worstRedraw, redraw);
        keepWorst(worstCached, cached);
    }
    std::printf("%-6s %11.1f %10.1f %11.1f %10.1f %11.1f %10.1f\n", "worst", worstFresh.median, worstFresh.worst,
                worstRedraw.median, worstRedraw.worst, worstCached.median, worstCached.worst);
    return 0;
}
