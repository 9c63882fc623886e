#pragma once
// The simulated MK's settings memory: built from a settings file or from the factory layout
// with sample journals and an oscilloscope capture; saved back as a settings file.
#include <cstdint>
#include <string>
#include <vector>

namespace mksim {

struct MemorySpec {
    int memorySize = 0;      // 8192 or 32768; 0: from the image file, else 8192
    long deviceCode = -1;    // -1: from the image file, else 1
    long variant = -1;       // -1: from the image file, else 1; otherwise written into the directory
    std::string imageFile;   // empty: factory memory
};

struct Memory {
    std::vector<uint8_t> bytes;  // the whole memory, pages 0 and P included
    uint16_t deviceCode = 1;
};

bool BuildMemory(const MemorySpec& spec, Memory& out, std::string& error);

// Writes DeviceCode and the scrambled image; a temporary file is renamed over the target.
bool SaveMemory(const std::string& path, uint16_t deviceCode, const std::vector<uint8_t>& memory,
                std::string& error);

} // namespace mksim
