// Render benchmark: median time to draw each preview picture of a new model's layouts into
// the 320 x 240 frame, and to convert a frame to 24-bit colours.
#include "catalog/Prots.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Times of one picture in microseconds, taken from a single sorted series so the three values
// belong together.
struct Figures {
    double median, best, worst;
};

// Times each call on its own with a monotonic clock and sorts the results, so one slow outlier
// moves worst but hardly the median. runs must be at least 1, because front() and back() need a
// non-empty vector; main clamps it.
Figures Measure(const std::function<void()>& draw, int runs) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < 20; ++i) draw();  // warm caches
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        draw();
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    // An even count is not averaged: 2000 runs take index 1000, the upper of the two middle
    // values.
    return {us[us.size() / 2], us.front(), us.back()};
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such an argument means one run, not the
    // default 2000.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    mk::TMK m;
    mk::BuildCatalog(1, 0, 0);
    m.BuildParameterList();
    mk::PreviewRenderer r;
    r.Bind(m, 0);
    r.InfoPanel = {0, 1, 9, 11};

    const uint8_t x1[4] = {55, 56, 10, 7};
    const uint8_t x4[4] = {4, 14, 8, 9};
    const uint8_t x9[9] = {14, 5, 12, 1, 2, 6, 10, 8, 9};
    const uint8_t x6[6] = {12, 17, 13, 10, 8, 9};
    const uint8_t x7[7] = {1, 2, 8, 9, 14, 5, 12};
    const uint8_t x3[3] = {12, 13, 16};
    std::vector<uint32_t> sink;
    // The lambdas hold references to the renderer, the model and the layout arrays, which must
    // therefore outlive this table. The cases run in order on the same renderer, each starting
    // from the state the previous one left.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"DrawSingle(13)", [&] { r.DrawSingle(13); }},
        {"DrawX1", [&] { r.DrawX1(x1); }},
        {"DrawX4", [&] { r.DrawX4(x4); }},
        {"DrawX9", [&] { r.DrawX9(x9); }},
        {"DrawX6", [&] { r.DrawX6(x6); }},
        {"DrawX7", [&] { r.DrawX7(x7); }},
        {"DrawX3", [&] { r.DrawX3(x3); }},
        {"DrawArrows(13, 10)", [&] { r.DrawArrows(13, 10); }},
        {"DrawGraphs(14, 0)", [&] { r.DrawGraphs(14, 0); }},
        {"DrawGraphs(13, 10)", [&] { r.DrawGraphs(13, 10); }},
        {"DrawMenu", [&] { r.DrawMenu(); }},
        {"DrawInfoPanel", [&] { r.DrawInfoPanel(); }},
        {"DrawScreen(x4, screen 1)", [&] { r.DrawScreen(m, mk::ScreenKind::X4, 0); }},
        {"Frame::ToRgb (320 x 240)", [&] { sink = r.frame.ToRgb(); }},
    };
    std::printf("Preview rendering, %d runs each (microseconds)\n", runs);
    std::printf("%-28s %10s %10s %10s\n", "picture", "median", "best", "worst");
    for (const auto& [name, draw] : cases) {
        Figures f = Measure(draw, runs);
        std::printf("%-28s %10.1f %10.1f %10.1f\n", name, f.median, f.best, f.worst);
    }
    // Reading sink here keeps the converted frame in use; an empty one makes the benchmark exit
    // with 1.
    return sink.empty() ? 1 : 0;
}
