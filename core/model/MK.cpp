/*
 * Moves settings between three forms: the device memory, the image (that memory without the first
 * 32 bytes of each half) and the typed block records. The directory at the start of the image says
 * where each block lies; LocateBlock turns an entry into an image range, using the geometry
 * implied by the image size. LoadBlock and StoreBlock re-read the directory and copy bytes between
 * image and record. Get, Set and their variants touch the records alone, so an edit reaches the
 * image when StoreBlock is called for its block.
 */
#include "model/MK.h"

#include "util/Error.h"
#include "util/Lang.h"
#include "util/Round.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mk {

namespace {

// Directory bytes: BlockCount, then address and length of entries 1..14, then the variant.
constexpr int kVariantOffset = 60;

// Keeps the low `width` bytes and drops the rest: 0x1234 with width 2 is stored as 34 12.
void PutLE(uint8_t* p, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The bytes are widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void CheckBlock(int k) {
    if (k < 1 || k > 14) throw MkError("block number out of range: " + std::to_string(k));
}

// Turns an unknown name into MkError, so the accessors below can use the row without a null check.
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

// An 8 KB image cannot tell 0xFC from 0xFD, so 0xFC is reported for both. `out` is left untouched
// when the result is false.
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

namespace {
Geometry MemoryGeometry(size_t memorySize) {
    for (uint8_t address : {0xFC, 0xFE}) {
        const Geometry g = GeometryForAddress(address);
        if (static_cast<size_t>(g.memorySize) == memorySize) return g;
    }
    throw MkError("no memory of " + std::to_string(memorySize) + " bytes");
}
} // namespace

// For 8 KB of memory, image bytes 0..4063 come from addresses 32..4095 and bytes 4064..8127 from
// 4128..8191.
std::vector<uint8_t> ImageOfMemory(const std::vector<uint8_t>& memory) {
    const Geometry g = MemoryGeometry(memory.size());
    std::vector<uint8_t> image(static_cast<size_t>(g.imageSize));
    for (int i = 0; i < g.imageSize; ++i) image[static_cast<size_t>(i)] = memory[static_cast<size_t>(g.MemoryAddress(i))];
    return image;
}

// The two skipped pages stay zero from the initial fill. Image to memory and back is therefore
// lossless, while memory to image and back loses whatever those 64 bytes held.
std::vector<uint8_t> MemoryOfImage(const std::vector<uint8_t>& image) {
    Geometry g{};
    if (!GeometryForImageSize(image.size(), g))
        throw MkError("no image of " + std::to_string(image.size()) + " bytes");
    std::vector<uint8_t> memory(static_cast<size_t>(g.memorySize), 0);
    for (int i = 0; i < g.imageSize; ++i) memory[static_cast<size_t>(g.MemoryAddress(i))] = image[static_cast<size_t>(i)];
    return memory;
}

Geometry GeometryOfImage(size_t size) {
    return GeometryForAddress(size <= static_cast<size_t>(kImageSize8K) ? 0xFC : 0xFE);
}

// Entry k starts at byte 4k, address first and then length: entry 1 is at 4..7 and entry 14 at
// 56..59, just before the variant at 60.
Directory ReadDirectoryOf(const std::vector<uint8_t>& image) {
    uint8_t raw[kDirectorySize] = {};
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!image.empty())
        std::memcpy(raw, image.data(), std::min(image.size(), static_cast<size_t>(kDirectorySize)));
    Directory d;
    d.BlockCount = ReadU32(raw);
    for (int k = 1; k <= kMaxBlocks; ++k) {
        d.BlockAddress[k] = ReadU16(raw + 4 * k);
        d.BlockLength[k] = ReadU16(raw + 4 * k + 2);
    }
    d.FirmwareVariant = ReadU32(raw + kVariantOffset);
    return d;
}

// Bytes 64..67 belong to the directory's size but are not written, so they keep their old content.
void WriteDirectoryOf(std::vector<uint8_t>& image, const Directory& d) {
    if (image.size() < static_cast<size_t>(kDirectorySize)) throw MkError("image shorter than its directory");
    uint8_t* raw = image.data();
    PutLE(raw, d.BlockCount, 4);
    for (int k = 1; k <= kMaxBlocks; ++k) {
        PutLE(raw + 4 * k, d.BlockAddress[k], 2);
        PutLE(raw + 4 * k + 2, d.BlockLength[k], 2);
    }
    PutLE(raw + kVariantOffset, d.FirmwareVariant, 4);
}

BlockSpan LocateBlock(const Directory& dir, const Geometry& g, int k) {
    // The range test on k comes first because it guards the array index; a length below 4 would
    // make the data size negative.
    if (k < 1 || k > kMaxBlocks || static_cast<uint32_t>(k) > dir.BlockCount || dir.BlockLength[k] < 4) return {};
    const int a = dir.BlockAddress[k];
    const int n = dir.BlockLength[k] - 4;
    const bool lower = a >= 32 && a < g.half();
    const bool upper = a >= g.half() + 32 && a < g.memorySize;
    // The data may end exactly at the end of its half. With 8 KB, address 4086 and BlockLength 14
    // give 10 data bytes ending at 4096, which is accepted; DirectoryProblem counts the full 14
    // bytes and reports the same entry as covering an unread page.
    if (!(lower || upper) || a + n > (lower ? g.half() : g.memorySize)) return {};
    return {true, static_cast<size_t>(g.ImageOffset(a)), static_cast<size_t>(n)};
}

BlockSpan LocateBlock(const std::vector<uint8_t>& image, int k) {
    return LocateBlock(ReadDirectoryOf(image), GeometryOfImage(image.size()), k);
}

// Returns the first problem met, going through the entries in ascending order, so there may be
// others behind it.
std::string DirectoryProblem(const Directory& dir, const Geometry& g) {
    if (dir.BlockCount == 0 || dir.BlockCount > static_cast<uint32_t>(kMaxBlocks))
        return "BlockCount " + std::to_string(dir.BlockCount);
    const int count = static_cast<int>(dir.BlockCount);
    auto entry = [&](int k) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d (%s 0x%04X, BlockLength %d)", Tr("запись", "entry").c_str(), k,
                      Tr("адрес", "address").c_str(), dir.BlockAddress[k], dir.BlockLength[k]);
        return std::string(text);
    };
    // Ranges are half-open: a block ending at 120 does not overlap one starting at 120.
    auto overlaps = [](int a, int b, int from, int to) { return a < to && from < b; };
    for (int k = 1; k <= count; ++k) {
        if (dir.BlockLength[k] < 4) continue;
        const int a = dir.BlockAddress[k], b = a + dir.BlockLength[k];
        if (b > g.memorySize)
            return entry(k) + Tr(": выходит за конец памяти (", ": runs past the end of the memory (") +
                   std::to_string(g.memorySize) + Tr(" байт)", " bytes)");
        if (overlaps(a, b, 0, 32) || overlaps(a, b, g.half(), g.half() + 32))
            return entry(k) + Tr(": лежит на странице памяти, которая не читается",
                                 ": covers a page of the memory that is never read");
        // Image offset 0 is memory address 32, so the directory occupies addresses 32..99 and the
        // first address free for a block is 100.
        if (overlaps(a, b, 32, 32 + kDirectorySize))
            return entry(k) + Tr(": лежит на каталоге блоков", ": covers the block directory");
        // Comparing with earlier entries is enough to test each pair once.
        for (int j = 1; j < k; ++j) {
            if (dir.BlockLength[j] < 4) continue;
            if (overlaps(a, b, dir.BlockAddress[j], dir.BlockAddress[j] + dir.BlockLength[j]))
                return entry(k) + Tr(": перекрывает ", ": overlaps ") + entry(j);
        }
    }
    return {};
}

// The records must have their full size before ApplyDefaults writes to them, since field access
// throws on a record that is too short. Fifteen slots let the block number serve as the index.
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
    Dir = ReadDirectoryOf(Image);
}

// Reads the directory from the image itself, so the answer is right even when Dir has not been
// refreshed.
BlockSpan TMK::Block(int k) const { return LocateBlock(Image, k); }

size_t TMK::BlockBytes(int k) const {
    const BlockSpan s = Block(k);
    // The offset test must come before the subtraction below, which is unsigned and would wrap for
    // an image that ends before the block.
    if (!s.located || s.offset >= Image.size() || k == 12) return 0;
    return std::min({s.length, static_cast<size_t>(RecordSize(k)), Image.size() - s.offset});
}

// Also refreshes Dir, and with it FirmwareVariant(). Block 12 passes the number check but copies
// nothing, as BlockBytes gives 0 for it.
void TMK::LoadBlock(int k) {
    CheckBlock(k);
    ReadDirectory();
    // A block longer than the record fills the record only; a short block or a short image
    // leaves the rest of the record as it was.
    const size_t n = std::min(BlockBytes(k), Records[k].size());
    if (n == 0) return;
    std::copy_n(Image.begin() + static_cast<std::ptrdiff_t>(Block(k).offset), n, Records[k].begin());
}

// Needs an image that already has a directory: with an empty one no block is located and the call
// does nothing. Where block and record differ in length, the excess of either is left alone.
void TMK::StoreBlock(int k) {
    CheckBlock(k);
    ReadDirectory();
    const std::vector<uint8_t>& rec = Records[k];
    const BlockSpan s = Block(k);
    if (!s.located) return;
    const size_t n = std::min({s.length, static_cast<size_t>(RecordSize(k)), rec.size()});
    if (n == 0) return;
    // A cut-short image is extended with zeros up to the end of this block. LocateBlock keeps the
    // data inside the memory, so this cannot exceed the full image size.
    if (Image.size() < s.offset + n) Image.resize(s.offset + n, 0);
    std::copy_n(rec.begin(), n, Image.begin() + static_cast<std::ptrdiff_t>(s.offset));
}

// Block 14 is not loaded here and its record keeps what it had; block 12 has no record.
void TMK::LoadBlocksAfterRead() {
    for (int k = 1; k <= 11; ++k) LoadBlock(k);
    LoadBlock(13);
}

// Float fields are rounded by the same helper that SetF uses for integer fields, so both
// directions round alike.
int64_t TMK::Get(std::string_view field, int index) const {
    const FieldDef& f = Field(field);
    const auto& rec = Records.at(f.block);
    if (f.enc == Enc::F32) return RoundHalfEvenToInt(GetFloat(rec, f, index));
    return GetInt(rec, f, index);
}

// There is no range check: 300 written to a U8 field is stored as 44. Callers can check against
// EncMin and EncMax first.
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
    // The mk:: prefix is needed because the member of the same name hides the free function.
    return mk::GetText(Records.at(f.block), f);
}

void TMK::SetText(std::string_view field, std::string_view utf8) {
    const FieldDef& f = Field(field);
    if (f.enc != Enc::Text) throw MkError("not a text field: " + std::string(field));
    mk::SetText(Records.at(f.block), f, utf8);
}

// Packs 5-bit components into a 5-6-5 word. The low bit of green is repeated in bit 5 to fill its
// sixth bit, so 31 becomes the full 63. Example: (31, 13, 0) gives 0xFB60. Higher bits of each
// component are dropped.
uint16_t MakeColor(int r, int g, int b) {
    return static_cast<uint16_t>(((r & 31) << 11) | ((g & 31) << 6) | ((g & 1) << 5) | (b & 31));
}

// Ignores bit 5, so a word whose bits 5 and 6 differ does not survive a split followed by
// MakeColor.
void SplitColor(uint16_t word, int& r, int& g, int& b) {
    r = word >> 11;
    g = (word >> 6) & 31;
    b = word & 31;
}

} // namespace mk
