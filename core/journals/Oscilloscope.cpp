/*
 * Moves a two-record capture between its fixed places in an image and an Oscilloscope object, and
 * turns it into a table of times and volts. The constructor sets defaults, Load overwrites what
 * the image reaches, and Store writes back whole records. CaptureTable takes its volt scaling from
 * the heads but its time base from the caller.
 */
#include "journals/Oscilloscope.h"

#include "model/MK.h"
#include "util/Error.h"

#include <algorithm>
#include <cstdio>

namespace mk {

Oscilloscope::Oscilloscope() {
    for (auto& h : Head) {
        h = {};
        h[0] = 1;
        h[4] = 128;  // int16 128, little-endian
        h[6] = 4;
    }
}

bool Oscilloscope::Load(const std::vector<uint8_t>& image) {
    bool complete = true;
    for (int k = 0; k < 2; ++k) {
        auto copy = [&](int imageOffset, uint8_t* to, int n) {
            for (int i = 0; i < n; ++i) {
                auto at = static_cast<size_t>(imageOffset + i);
                // Leaves only this copy; later ones still run. An image of 7614 bytes fills the
                // first record and the second head, while samples 512 onward keep their old
                // values.
                if (at >= image.size()) { complete = false; return; }
                to[i] = image[at];
            }
        };
        copy(kHeadOffset[k], Head[k].data(), kHeadSize);
        copy(kHeadOffset[k] + kHeadSize, Samples.data() + k * kRecordSamples, kRecordSamples);
    }
    return complete;
}

bool Oscilloscope::Store(std::vector<uint8_t>& image) const {
    bool complete = true;
    for (int k = 0; k < 2; ++k) {
        const auto at = static_cast<size_t>(kHeadOffset[k]);
        // Tested before anything is written, so no record is stored in part. An image of 5000
        // bytes receives the first record, which ends at 4062, but not the second.
        if (at + kHeadSize + kRecordSamples > image.size()) {
            complete = false;
            continue;
        }
        std::copy(Head[k].begin(), Head[k].end(), image.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy_n(Samples.begin() + k * kRecordSamples, kRecordSamples,
                    image.begin() + static_cast<std::ptrdiff_t>(at + kHeadSize));
    }
    return complete;
}

Oscilloscope LoadOscilloscope(const TMK& mk) {
    Oscilloscope o;
    o.Load(mk.Image);
    return o;
}

std::vector<std::vector<std::string>> CaptureTable(const Oscilloscope& o, int timeBase, bool english) {
    if (timeBase < 0 || timeBase >= kOscTimeBases || o.VoltScale() >= kOscScales || o.Divider() >= kOscScales)
        throw MkError(english ? "The oscilloscope data is damaged: a scale index is outside its table."
                              : "Данные осциллографа повреждены: индекс масштаба вне таблицы.");
    std::vector<std::vector<std::string>> t;
    t.push_back({"#", english ? "Time, ms" : "Время, мс", english ? "Sample" : "Отсчёт",
                 english ? "Voltage, V" : "Напряжение, В"});
    // Drawn height: sample * 256 / G pixels, G = B / S * 2480 / 3, 32 pixels a division of
    // B * 10^dv volts; so B cancels out.
    const double perDivider[kOscScales] = {1, 10, 100};
    // 256 * 3 / 32 gives the 24. With factor 1 and divider 0, sample 155 is 155 * 24 / 2480 = 1.5
    // V.
    const double volts = 24.0 * kOscVoltFactor[o.VoltScale()] * perDivider[o.Divider()] / 2480;
    // A division spans 32 samples: time base 1 has 1000 divisions per second, so samples lie
    // 0.03125 ms apart and sample 0 is at -1 ms.
    const double msPerSample = 1000.0 / kOscDivisionsPerSecond[timeBase] / 32;
    char time[32], volt[32];
    for (int i = 0; i < Oscilloscope::kSamples; ++i) {
        std::snprintf(time, sizeof time, "%.6f", (i - 32) * msPerSample);
        std::snprintf(volt, sizeof volt, "%.4f", o.Samples[size_t(i)] * volts);
        t.push_back({std::to_string(i), time, std::to_string(o.Samples[size_t(i)]), volt});
    }
    return t;
}

} // namespace mk
