// Arbitrary bytes as a settings file: decoding must refuse every wrong length without touching
// the model, and an accepted image must survive the block operations whatever its directory.
#include "model/MK.h"
#include "model/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Construction builds the catalogs: do it once and reset the model's data per input.
    static mk::TMK m;
    static const std::vector<std::vector<uint8_t>> defaults = m.Records;
    m.DeviceCode = 0x5A5A;
    m.Image.assign(100, 0x33);
    m.Records = defaults;
    const auto image = m.Image;
    const auto records = m.Records;

    uint16_t code = m.DeviceCode;
    std::vector<uint8_t> decoded = m.Image;
    std::string reason;
    if (!mk::DecodeSettingsFile({data, size}, code, decoded, reason)) {
        if (reason.empty() || code != 0x5A5A || decoded != image) std::abort();
        if (m.Image != image || m.Records != records) std::abort();
        return 0;
    }
    if (decoded.size() + 2 != size) std::abort();
    // The scramble is its own inverse.
    if (mk::EncodeSettingsFile(code, decoded) != std::vector<uint8_t>(data, data + size)) std::abort();

    m.DeviceCode = code;
    m.Image = decoded;
    m.LoadBlocksAfterRead();
    m.LoadBlock(14);
    for (int k = 1; k <= 14; ++k)
        if (m.Records[k].size() != static_cast<size_t>(mk::RecordSize(k))) std::abort();
    // Storing the records just loaded writes back the very bytes they came from, overlapping
    // blocks included; only bytes past the end of the image (a block reaching beyond it) are new.
    for (int k = 1; k <= 14; ++k) m.StoreBlock(k);
    if (m.Image.size() < decoded.size()) std::abort();
    if (!std::equal(decoded.begin(), decoded.end(), m.Image.begin())) std::abort();
    return 0;
}
