// The model's name in the main window's status line, which every refresh (each load, read,
// edit, port change) asks for: median and worst of 2000 look-ups per model.
#include "app/ModelName.h"
#include "model/MK.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace mk;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const struct {
        uint16_t code;
        uint8_t variant;
    } models[] = {{0x0001, 0}, {0x0001, 1}, {0x0E01, 0}, {0x8002, 0}};
    std::printf("%-22s %12s %12s\n", "model", "median us", "worst us");
    for (const auto& m : models) {
        TMK mk;
        mk.DeviceCode = m.code;
        mk.Dir.FirmwareVariant = m.variant;
        std::vector<double> us;
        QString name;
        for (int i = 0; i < 2000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            name = gui::ModelName(mk);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(us.begin(), us.end());
        std::printf("%-22s %12.2f %12.2f\n", qPrintable(QString("0x%1 v%2 %3").arg(m.code, 4, 16, QChar('0')).arg(m.variant).arg(name)),
                    us[us.size() / 2], us.back());
    }
    return 0;
}
