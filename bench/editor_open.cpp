// Time from EditSettings to the editor's window on the display: its first paint after the
// window system exposed (mapped) it, painted and flushed; beside it the time to the window
// shown and filled, before it reaches the display. For a few device models and for the model
// of the catalog with the most capabilities on a 32 KB memory (the most pages and controls).
// Prints the median and the slowest of several openings; run under a display (xvfb-run -a)
// or with QT_QPA_PLATFORM=offscreen.
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace mk;
using namespace mk::gui;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Stamps the end of the first expose of the editor's window, which paints it and flushes the
// picture to the display, and closes the editor then.
class FirstPaint : public QObject {
public:
    Clock::time_point start;
    double ms = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Expose || ms >= 0) return false;
        auto* window = qobject_cast<QWindow*>(o);
        QWidget* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (window && w->windowHandle() == window && qobject_cast<TMK_SetParamsDlg*>(w)) dlg = w;
        if (!dlg) return false;
        o->event(e);  // the window's own handling: paint and flush
        if (window->isExposed()) {
            ms = MsSince(start);
            QTimer::singleShot(0, dlg, [dlg] { static_cast<QDialog*>(dlg)->reject(); });
        }
        return true;
    }
};

} // namespace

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
    std::printf("%-34s %14s %14s %12s\n", "model", "filled ms", "first paint ms", "max ms");
    FirstPaint painted;
    app.installEventFilter(&painted);
    for (const Model& m : models) {
        TMK mk;
        FactoryOptions o;
        o.firmwareVariant = m.variant;
        o.memorySize = m.memorySize;
        mk.Image = BuildFactoryImage(o);
        mk.DeviceCode = m.code;
        mk.LoadBlocksAfterRead();
        std::vector<double> filled, paint;
        for (int i = 0; i < kRuns; ++i) {
            painted.ms = -1;
            painted.start = Clock::now();
            SetEditorTestHook([&](TMK_SetParamsDlg&) { filled.push_back(MsSince(painted.start)); });
            EditSettings(mk, nullptr);
            paint.push_back(painted.ms);
        }
        SetEditorTestHook(nullptr);
        std::sort(filled.begin(), filled.end());
        std::sort(paint.begin(), paint.end());
        std::printf("%-34s %14.1f %14.1f %12.1f\n", m.name.c_str(), filled[filled.size() / 2], paint[paint.size() / 2],
                    paint.back());
    }
    return 0;
}
