#include "model/SettingsFile.h"

#include "model/MK.h"
#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace mk {

namespace {

constexpr size_t kFileSize8K = 2 + kImageSize8K;    // 8130
constexpr size_t kFileSize32K = 2 + kImageSize32K;  // 32706

// The key is generated, not listed: xorshift32 (shifts 13, 17, 5) from the seed 0x4D4B3235,
// one step per byte, the key byte being the top byte of the state after the step. Files are
// only exchanged between builds of this rule, so neither the seed nor the rule may change.
std::array<uint8_t, kFileKeySize> MakeFileKey() {
    std::array<uint8_t, kFileKeySize> key{};
    uint32_t x = 0x4D4B3235u;
    for (auto& b : key) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return key;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string LoadFailure(const std::string& path, const std::string& reason) {
    return Tr("Не удалось считать файл настроек ", "Cannot load the settings file ") + Quoted(path) +
           ": " + reason;
}

std::string SaveFailure(const std::string& path, const std::string& reason) {
    return Tr("Не удалось записать файл настроек ", "Cannot save the settings file ") + Quoted(path) +
           ": " + reason;
}

std::string LengthReason(const std::string& length) {
    return Tr("длина файла ", "the file is ") + length +
           Tr(" байт, а должна быть 8130 или 32706 байт",
              " bytes long; a settings file has 8130 or 32706 bytes");
}

} // namespace

const uint8_t* FileKey() {
    static const std::array<uint8_t, kFileKeySize> key = MakeFileKey();
    return key.data();
}

std::vector<uint8_t> EncodeSettingsFile(uint16_t deviceCode, std::span<const uint8_t> image) {
    const uint8_t* key = FileKey();
    std::vector<uint8_t> out;
    out.reserve(2 + image.size());
    out.push_back(static_cast<uint8_t>(deviceCode & 0xFF));
    out.push_back(static_cast<uint8_t>(deviceCode >> 8));
    for (size_t i = 0; i < image.size(); ++i) out.push_back(image[i] ^ key[i % kFileKeySize]);
    return out;
}

bool DecodeSettingsFile(std::span<const uint8_t> bytes, uint16_t& deviceCode,
                        std::vector<uint8_t>& image, std::string& reason) {
    if (bytes.size() != kFileSize8K && bytes.size() != kFileSize32K) {
        reason = LengthReason(std::to_string(bytes.size()));
        return false;
    }
    const uint8_t* key = FileKey();
    std::vector<uint8_t> out(bytes.size() - 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = bytes[2 + i] ^ key[i % kFileKeySize];
    deviceCode = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    image = std::move(out);
    return true;
}

void SaveSettingsFile(const TMK& mk, const std::string& path) {
    // An image of another size could never be loaded again: refuse it rather than write it.
    Geometry g{};
    if (!GeometryForImageSize(mk.Image.size(), g))
        throw MkError(SaveFailure(path, Tr("образ настроек имеет длину ", "the settings image is ") +
                                            std::to_string(mk.Image.size()) +
                                            Tr(" байт вместо 8128 или 32704",
                                               " bytes long instead of 8128 or 32704")));
    const std::vector<uint8_t> bytes = EncodeSettingsFile(mk.DeviceCode, mk.Image);
    std::string reason;
    if (!WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason))
        throw MkError(SaveFailure(path, reason));
}

void LoadSettingsFile(TMK& mk, const std::string& path) {
    // Read one byte past the largest valid size: anything longer is refused by its length.
    std::string raw;
    std::string reason;
    if (ReadRegularFile(path, kFileSize32K + 1, raw, reason) != ReadStatus::Ok)
        throw MkError(LoadFailure(path, reason));
    if (raw.size() > kFileSize32K) {
        // Name the real length, not the part read.
        std::error_code ec;
        const auto size = std::filesystem::file_size(PathFromUtf8(path), ec);
        throw MkError(LoadFailure(
            path, LengthReason(ec ? Tr("больше 32706", "more than 32706") : std::to_string(size))));
    }
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());

    uint16_t code = 0;
    std::vector<uint8_t> image;
    if (!DecodeSettingsFile(bytes, code, image, reason)) throw MkError(LoadFailure(path, reason));
    mk.DeviceCode = code;
    mk.Image = std::move(image);
    mk.LoadBlocksAfterRead();
}

} // namespace mk
