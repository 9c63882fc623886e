#pragma once
// Settings files (*.trvs): the 2-byte DeviceCode, then the image scrambled with FileKey.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mk {

class TMK;

constexpr int kFileKeySize = 4096;
// The fixed scrambling table; part of the file format, never to change.
const uint8_t* FileKey();

// File bytes for an image (no checks).
std::vector<uint8_t> EncodeSettingsFile(uint16_t deviceCode, std::span<const uint8_t> image);

// Checks and decodes file bytes. Returns false with a reason (current language) for a length
// other than 8130 or 32706 bytes; outputs are untouched then.
bool DecodeSettingsFile(std::span<const uint8_t> bytes, uint16_t& deviceCode,
                        std::vector<uint8_t>& image, std::string& reason);

// Writes DeviceCode and the scrambled image atomically (temporary file in the same folder,
// then rename): a failed save leaves an old file intact. Throws MkError naming file and reason.
void SaveSettingsFile(const TMK& mk, const std::string& path);

// Reads and checks the whole file before anything changes; on success sets DeviceCode,
// replaces the image and runs LoadBlocksAfterRead. Throws MkError naming file and reason,
// leaving the model as it was.
void LoadSettingsFile(TMK& mk, const std::string& path);

} // namespace mk
