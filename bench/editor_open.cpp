// Time from EditSettings to the editor shown and filled, for a few device models and for
// the model of the catalog with the most capabilities on a 32 KB memory (the most pages and
// controls). Prints the median and the slowest of several openings; run with
// QT_QPA_PLATFORM=offscreen or under a display.
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace mk;
using namespace mk::gui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    struct Model {
        uint16_t code;
        uint8_t variant;
        std::string name;
        int memorySize = 8192;
    };
    std::vector<Model> models = {{0x0001, 1, "code 0x0001 variant 1"}, {0x0E01, 0, "code 0x0E01"}, {0x0D01, 0, "code 0x0D01"}};
    // The catalog's richest model: codes are a model byte over a small low byte.
    Model richest{0x0001, 0, ""};
    size_t most = 0;
    for (int hi = 0; hi < 256; ++hi)
        for (int lo = 0; lo < 4; ++lo)
            for (int variant = 0; variant < 4; ++variant) {
                const auto code = static_cast<uint16_t>(hi << 8 | lo);
                try {
                    BuildCatalog(code, 0, static_cast<uint8_t>(variant));
                } catch (const std::exception&) {
                    continue;  // not in the catalog
                }
                if (ProjectName().empty() || Capabilities().count() <= most) continue;
                most = Capabilities().count();
                richest = {code, static_cast<uint8_t>(variant), "", 32768};
            }
    char name[64];
    std::snprintf(name, sizeof name, "code 0x%04X v%u, 32 KB, %zu caps", richest.code, richest.variant, most);
    richest.name = name;
    models.push_back(richest);
    constexpr int kRuns = 9;
    std::printf("%-34s %12s %12s\n", "model", "median ms", "max ms");
    for (const Model& m : models) {
        TMK mk;
        FactoryOptions o;
        o.firmwareVariant = m.variant;
        o.memorySize = m.memorySize;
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
        std::printf("%-34s %12.1f %12.1f\n", m.name.c_str(), ms[ms.size() / 2], ms.back());
    }
    return 0;
}
