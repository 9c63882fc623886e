// Preview box benchmark: median time for one editor preview to draw its picture and turn it
// into the image it paints (what every paint event and every refresh after a choice costs),
// for each screen kind of the layout pages.
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace mk;
using namespace mk::gui;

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
    std::printf("%-6s %12s %12s\n", "kind", "median us", "best us");
    for (const auto& k : kinds) {
        PreviewBox box("pb", 0, nullptr);
        box.SetPainter([&](PreviewRenderer& r) {
            r.Bind(mk, 0);
            r.DrawScreen(mk, k.kind, 0);
        });
        std::vector<double> us;
        for (int i = 0; i < 10; ++i) box.Render();
        for (int i = 0; i < 200; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            QImage img = box.Render();
            auto t1 = std::chrono::steady_clock::now();
            if (img.isNull()) return 1;
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        std::sort(us.begin(), us.end());
        std::printf("%-6s %12.1f %12.1f\n", k.name, us[us.size() / 2], us.front());
    }
    return 0;
}
