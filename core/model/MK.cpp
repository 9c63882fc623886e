#include "model/MK.h"

#include "util/Error.h"
#include "util/Round.h"

#include <algorithm>
#include <cstring>

namespace mk {

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void CheckBlock(int k) {
    if (k < 1 || k > 14) throw MkError("block number out of range: " + std::to_string(k));
}

const FieldDef& Field(std::string_view name) {
    const FieldDef* f = FindField(name);
    if (!f) throw MkError("unknown field: " + std::string(name));
    return *f;
}

} // namespace

Geometry GeometryForAddress(uint8_t busAddress) {
    switch (busAddress) {
    case 0xFC:
    case 0xFD: return Geometry{busAddress, 8192, kImageSize8K};
    case 0xFE: return Geometry{busAddress, 32768, kImageSize32K};
    default: break;
    }
    throw MkError("unknown bus address: " + std::to_string(busAddress));
}

bool GeometryForImageSize(size_t size, Geometry& out) {
    if (size == static_cast<size_t>(kImageSize8K)) {
        out = GeometryForAddress(0xFC);
        return true;
    }
    if (size == static_cast<size_t>(kImageSize32K)) {
        out = GeometryForAddress(0xFE);
        return true;
    }
    return false;
}

TMK::TMK() {
    Records.resize(15);
    for (int k = 1; k <= 14; ++k) Records[k].assign(static_cast<size_t>(RecordSize(k)), 0);
    ApplyDefaults(Records);
    Dir.FirmwareVariant = 0;
    DeviceCode = 1;
    // Colour schemes, parameter list, catalog of model code 1 and default hot menus: after the
    // table defaults, which would clear the hot menus again.
    ApplyCatalogDefaults();
}

void TMK::ReadDirectory() {
    // An image shorter than the directory (empty before the first read) reads as zeros for
    // the missing bytes: every block of it is then empty.
    uint8_t raw[kDirectorySize] = {};
    if (!Image.empty())
        std::memcpy(raw, Image.data(), std::min(Image.size(), static_cast<size_t>(kDirectorySize)));
    Dir.BlockCount = ReadU32(raw);
    Dir.BlockAddress[0] = Dir.BlockLength[0] = 0;
    for (int k = 1; k <= 14; ++k) {
        Dir.BlockAddress[k] = ReadU16(raw + 4 * k);
        Dir.BlockLength[k] = ReadU16(raw + 4 * k + 2);
    }
    Dir.FirmwareVariant = ReadU32(raw + 60);
}

void TMK::LoadBlock(int k) {
    CheckBlock(k);
    ReadDirectory();
    std::vector<uint8_t>& rec = Records[k];
    const int data = Dir.BlockLength[k] - 4;
    // Addresses below 32 lie in the page that is never read: nothing of such a block is here.
    const int offset = Dir.BlockAddress[k] - 32;
    if (data <= 0 || offset < 0) return;
    const size_t start = static_cast<size_t>(offset);
    if (start >= Image.size()) return;
    // A block longer than the record fills the record only; a short block or a short image
    // leaves the rest of the record as it was.
    size_t n = std::min(static_cast<size_t>(data), rec.size());
    n = std::min(n, Image.size() - start);
    std::copy_n(Image.begin() + static_cast<std::ptrdiff_t>(start), n, rec.begin());
}

void TMK::StoreBlock(int k) {
    CheckBlock(k);
    ReadDirectory();
    const std::vector<uint8_t>& rec = Records[k];
    const int data = Dir.BlockLength[k] - 4;
    const int offset = Dir.BlockAddress[k] - 32;
    if (data <= 0 || offset < 0) return;
    size_t n = std::min(static_cast<size_t>(data), static_cast<size_t>(RecordSize(k)));
    n = std::min(n, rec.size());
    if (n == 0) return;
    const size_t start = static_cast<size_t>(offset);
    if (Image.size() < start + n) Image.resize(start + n, 0);
    std::copy_n(rec.begin(), n, Image.begin() + static_cast<std::ptrdiff_t>(start));
}

void TMK::LoadBlocksAfterRead() {
    for (int k = 1; k <= 11; ++k) LoadBlock(k);
    LoadBlock(13);
}

int64_t TMK::Get(std::string_view field, int index) const {
    const FieldDef& f = Field(field);
    const auto& rec = Records.at(f.block);
    if (f.enc == Enc::F32) return RoundHalfEvenToInt(GetFloat(rec, f, index));
    return GetInt(rec, f, index);
}

void TMK::Set(std::string_view field, int64_t value, int index) {
    const FieldDef& f = Field(field);
    auto& rec = Records.at(f.block);
    if (f.enc == Enc::F32)
        SetFloat(rec, f, static_cast<double>(value), index);
    else
        SetInt(rec, f, value, index);
}

double TMK::GetF(std::string_view field, int index) const {
    const FieldDef& f = Field(field);
    const auto& rec = Records.at(f.block);
    if (f.enc == Enc::F32) return GetFloat(rec, f, index);
    return static_cast<double>(GetInt(rec, f, index));
}

void TMK::SetF(std::string_view field, double value, int index) {
    const FieldDef& f = Field(field);
    auto& rec = Records.at(f.block);
    if (f.enc == Enc::F32)
        SetFloat(rec, f, value, index);
    else
        SetInt(rec, f, RoundHalfEvenToInt(value), index);
}

std::string TMK::GetText(std::string_view field) const {
    const FieldDef& f = Field(field);
    if (f.enc != Enc::Text) throw MkError("not a text field: " + std::string(field));
    return mk::GetText(Records.at(f.block), f);
}

void TMK::SetText(std::string_view field, std::string_view utf8) {
    const FieldDef& f = Field(field);
    if (f.enc != Enc::Text) throw MkError("not a text field: " + std::string(field));
    mk::SetText(Records.at(f.block), f, utf8);
}

uint16_t MakeColor(int r, int g, int b) {
    return static_cast<uint16_t>(((r & 31) << 11) | ((g & 31) << 6) | ((g & 1) << 5) | (b & 31));
}

void SplitColor(uint16_t word, int& r, int& g, int& b) {
    r = word >> 11;
    g = (word >> 6) & 31;
    b = word & 31;
}

} // namespace mk
