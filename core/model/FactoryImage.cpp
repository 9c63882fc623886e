/*
 * Builds a settings image from nothing: a directory with 14 blocks packed back to back, then a
 * default model's records. The image is sized and given its directory before the blocks are
 * stored.
 */
#include "model/FactoryImage.h"

#include "catalog/Prots.h"
#include "util/Error.h"
#include "util/Lang.h"

namespace mk {

namespace {

// RecordSize gives 0 for block 12, so its size has to come from the constant.
int BlockDataSize(int k) { return k == 12 ? kFactoryBlock12Size : RecordSize(k); }

} // namespace

Directory FactoryDirectory(uint32_t firmwareVariant) {
    Directory d;
    d.BlockCount = 14;
    // With a 68-byte directory, block 1 starts at 100, takes 168 + 4 bytes, and block 2 starts at
    // 272.
    int address = 32 + kDirectorySize;  // the block area begins right after the directory
    for (int k = 1; k <= 14; ++k) {
        d.BlockAddress[k] = static_cast<uint16_t>(address);
        d.BlockLength[k] = static_cast<uint16_t>(BlockDataSize(k) + 4);
        address += d.BlockLength[k];
    }
    d.FirmwareVariant = firmwareVariant;
    return d;
}

std::vector<uint8_t> BuildFactoryImage(const FactoryOptions& options) {
    const Geometry g = GeometryForAddress(BusAddressForMemorySize(options.memorySize));
    const Directory d = FactoryDirectory(options.firmwareVariant);
    TMK model;
    // The same item names as the constructor's, numbered by this model's own menu.
    const ModelSelection sel = SelectionOf(options.deviceCode, static_cast<uint8_t>(options.firmwareVariant));
    model.FillDefaultHotMenus(MakeMenuItems(sel.caps, sel.protocolNumbers, EnglishVersion), sel.caps);
    model.Image.assign(static_cast<size_t>(g.imageSize), 0);
    WriteDirectoryOf(model.Image, d);
    for (int k = 1; k <= 14; ++k)
        if (k != 12) model.StoreBlock(k);
    // A member is not moved implicitly on return; without std::move the image would be copied.
    return std::move(model.Image);
}

uint8_t BusAddressForMemorySize(int memorySize, bool second) {
    if (memorySize == 8192) return second ? 0xFD : 0xFC;
    if (memorySize == 32768) return 0xFE;
    throw MkError("no MK has a settings memory of " + std::to_string(memorySize) + " bytes");
}

} // namespace mk
