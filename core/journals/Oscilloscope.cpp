/*
 * Moves the two capture records between the model's image and the Head and Samples arrays. Load
 * copies byte by byte and keeps what it reached, whereas Store writes a record whole or leaves it
 * out.
 */
#include "journals/Oscilloscope.h"

#include "model/MK.h"

#include <algorithm>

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
                // Stops this copy only. With a 4000-byte image the first record gets its head and
                // 450 samples, and the rest keeps its old bytes.
                auto at = static_cast<size_t>(imageOffset + i);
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
        // The records end at 4062 and 8126, so an image of 5000 bytes takes only the first.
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

} // namespace mk
