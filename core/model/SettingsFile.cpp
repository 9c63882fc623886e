#include "model/SettingsFile.h"

#include "model/MK.h"
#include "util/Error.h"
#include "util/Lang.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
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

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};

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

    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.parent_path();
    std::random_device rd;
    std::unique_ptr<std::FILE, FileCloser> file;
    fs::path temp;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
        temp = folder / ("." + target.filename().string() + suffix);
        file.reset(std::fopen(temp.string().c_str(), "wbx"));  // never reuse an existing file
    }
    if (!file)
        throw MkError(SaveFailure(path, Tr("не удаётся создать файл в этой папке",
                                           "cannot create a file in this folder")));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const bool closed = std::fclose(file.release()) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        throw MkError(SaveFailure(path, Tr("ошибка записи", "write error")));
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw MkError(SaveFailure(path, Tr("не удаётся заменить файл", "cannot replace the file") +
                                            " (" + ec.message() + ")"));
    }
}

void LoadSettingsFile(TMK& mk, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(fs::path(path), ec))
        throw MkError(LoadFailure(path, Tr("это папка, а не файл", "it is a folder, not a file")));
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw MkError(LoadFailure(path, Tr("файл не открывается", "the file cannot be opened")));
    // Read one byte past the largest valid size: anything longer is refused by its length.
    std::vector<uint8_t> bytes(kFileSize32K + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        throw MkError(LoadFailure(path, Tr("ошибка чтения", "read error")));
    bytes.resize(got);
    if (got > kFileSize32K) {
        // Name the real length, not the part read.
        const auto size = fs::file_size(fs::path(path), ec);
        throw MkError(LoadFailure(
            path, LengthReason(ec ? Tr("больше 32706", "more than 32706") : std::to_string(size))));
    }

    uint16_t code = 0;
    std::vector<uint8_t> image;
    std::string reason;
    if (!DecodeSettingsFile(bytes, code, image, reason)) throw MkError(LoadFailure(path, reason));
    mk.DeviceCode = code;
    mk.Image = std::move(image);
    mk.LoadBlocksAfterRead();
}

} // namespace mk
