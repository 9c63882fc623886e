#pragma once
// A complete settings image as a freshly made MK holds it: a directory of 14 blocks packed
// after the directory, the oscilloscope areas left free, every block filled with the model's
// defaults. Used for new settings files, by the simulated MK and by tests.
#include "model/MK.h"

#include <cstdint>
#include <vector>

namespace mk {

struct FactoryOptions {
    int memorySize = 8192;         // 8192 or 32768
    uint32_t firmwareVariant = 0;  // stored at directory offset 60
    uint16_t deviceCode = 1;       // the model whose menu catalog names the default hot menus
};

// Size of block 12 in the factory layout (data bytes; its directory length is 4 more).
constexpr int kFactoryBlock12Size = 32;

// The factory directory: BlockCount 14; block k at memory address 32 + 68 + (the data and
// four trailing bytes of blocks 1..k-1), each BlockLength = record size + 4. All blocks lie
// in the first half, below the first oscilloscope record (image offset 3542).
Directory FactoryDirectory(uint32_t firmwareVariant = 0);

// The image (8128 or 32704 bytes). Blocks hold the defaults of a newly constructed TMK, but
// the default hot menus are looked up in the menu catalog of `deviceCode` (and the low byte
// of the variant) with that model's capabilities;
// everything else (block 12, the trailing bytes of each block, the oscilloscope areas at
// image offsets 3542..4061 and 7606..8125, the rest of memory) is zero.
// DeviceCode is not part of the image: the caller keeps it. Throws MkError for a memory size
// other than 8192 or 32768.
std::vector<uint8_t> BuildFactoryImage(const FactoryOptions& options = {});

// Bus address answering for a memory size: 0xFC (or 0xFD when `second`) for 8 KB, 0xFE for
// 32 KB. Throws MkError for other sizes.
uint8_t BusAddressForMemorySize(int memorySize, bool second = false);

} // namespace mk
