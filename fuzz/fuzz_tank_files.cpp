// Arbitrary bytes as a tank file and as a maintenance file: every byte taken must land where the
// layout says, nothing past the taken part may change, and no other block is touched.
#include "model/MK.h"
#include "model/TankFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void Check(mk::TMK& m, std::span<const uint8_t> in, size_t layout, size_t (*apply)(mk::TMK&, std::span<const uint8_t>),
           std::vector<uint8_t> (*encode)(const mk::TMK&)) {
    const auto records = m.Records;
    const std::vector<uint8_t> before = encode(m);
    const size_t taken = apply(m, in);
    if (taken > std::min(in.size(), layout)) std::abort();
    const std::vector<uint8_t> after = encode(m);
    if (after.size() != layout) std::abort();
    if (!std::equal(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(taken), after.begin())) std::abort();
    if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(taken), before.end(),
                    after.begin() + static_cast<std::ptrdiff_t>(taken)))
        std::abort();
    // A whole file is taken whole.
    if (in.size() >= layout && taken != layout) std::abort();
    for (int k : {1, 2, 6, 7, 8, 9, 10, 11, 13, 14})
        if (m.Records[k] != records[k]) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Construction builds the catalogs: do it once and reset the records per input.
    static mk::TMK m;
    static const std::vector<std::vector<uint8_t>> defaults = m.Records;
    m.Records = defaults;
    const std::span<const uint8_t> in(data, size);
    Check(m, in, mk::kTankFileSize, mk::ApplyTankFile, mk::EncodeTankFile);
    Check(m, in, mk::kMaintenanceFileSize, mk::ApplyMaintenanceFile, mk::EncodeMaintenanceFile);
    return 0;
}
