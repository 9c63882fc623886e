// Time from EditSettings to the editor shown and filled, for a few device models.
// Prints the median and the slowest of several openings; run with QT_QPA_PLATFORM=offscreen
// or under a display.
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace mk;
using namespace mk::gui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    struct Model {
        uint16_t code;
        uint8_t variant;
        const char* name;
    };
    const Model models[] = {{0x0001, 1, "code 0x0001 variant 1"}, {0x0E01, 0, "code 0x0E01"}, {0x0D01, 0, "code 0x0D01"}};
    constexpr int kRuns = 9;
    std::printf("%-24s %12s %12s\n", "model", "median ms", "max ms");
    for (const Model& m : models) {
        TMK mk;
        FactoryOptions o;
        o.firmwareVariant = m.variant;
        mk.Image = BuildFactoryImage(o);
        mk.DeviceCode = m.code;
        mk.LoadBlocksAfterRead();
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            auto start = std::chrono::steady_clock::now();
            SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
                // Shown and filled: the opening sequence has run; let the first paint happen.
                QApplication::processEvents();
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                QTimer::singleShot(0, &dlg, &QDialog::reject);
            });
            EditSettings(mk, nullptr);
        }
        SetEditorTestHook(nullptr);
        std::sort(ms.begin(), ms.end());
        std::printf("%-24s %12.1f %12.1f\n", m.name, ms[ms.size() / 2], ms.back());
    }
    return 0;
}
