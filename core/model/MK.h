#pragma once
// TMK: the settings model. The settings image is the master copy (what is saved and sent);
// block records are typed working copies exchanged with the image only by LoadBlock and
// StoreBlock.
#include "catalog/MeasPars.h"
#include "catalog/MenuItems.h"
#include "model/FieldTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

struct Directory {
    uint32_t BlockCount = 0;
    std::array<uint16_t, 15> BlockAddress{};  // index 1..14
    std::array<uint16_t, 15> BlockLength{};   // index 1..14; 4 more than the data part
    uint32_t FirmwareVariant = 0;
};

// Memory geometry of one bus address.
struct Geometry {
    uint8_t busAddress;
    int memorySize;   // 8192 or 32768
    int imageSize;    // memorySize - 64
    int half() const { return memorySize / 2; }
    // Image offset <-> memory address.
    int MemoryAddress(int imageOffset) const {
        return imageOffset < half() - 32 ? imageOffset + 32 : imageOffset + 64;
    }
    int ImageOffset(int memoryAddress) const {
        return memoryAddress < half() ? memoryAddress - 32 : memoryAddress - 64;
    }
};
// The whole memory an image of 8128 or 32704 bytes comes from (the never-read first page of
// each half is zero), and back; MkError for other sizes.
std::vector<uint8_t> MemoryOfImage(const std::vector<uint8_t>& image);
std::vector<uint8_t> ImageOfMemory(const std::vector<uint8_t>& memory);
// 0xFC, 0xFD: 8 KB; 0xFE: 32 KB. Throws MkError for other addresses.
Geometry GeometryForAddress(uint8_t busAddress);
// Geometry of an image of 8128 or 32704 bytes; false for other sizes.
bool GeometryForImageSize(size_t size, Geometry& out);
// The geometry an image is read with: 8 KB up to 8128 bytes (an image still being built or
// cut short), 32 KB above.
Geometry GeometryOfImage(size_t size);

constexpr int kDirectorySize = 68;
constexpr int kImageSize8K = 8128;
constexpr int kImageSize32K = 32704;
constexpr int kMaxBlocks = 14;  // the 68-byte directory has room for no more entries

// The blocks that have a model record, in the order the write lays them over the MK's memory.
inline constexpr std::array<int, 13> kModelBlocks{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};

// The directory at the start of an image (missing bytes read as zero).
Directory ReadDirectoryOf(const std::vector<uint8_t>& image);
// Writes the directory into the first kDirectorySize bytes of the image (MkError when shorter).
void WriteDirectoryOf(std::vector<uint8_t>& image, const Directory& d);

// Where the data of block k lies in an image with this directory and geometry. A block is
// located when its entry is in use (k <= BlockCount), its BlockLength is at least 4 and its
// data lies inside one half of the memory, past that half's unread first page; block data at
// memory address A sits at image offset A - 32 below the half and A - 64 above it.
struct BlockSpan {
    bool located = false;
    size_t offset = 0;  // image offset of the first data byte
    size_t length = 0;  // BlockLength - 4
};
BlockSpan LocateBlock(const Directory& dir, const Geometry& geometry, int k);
// The same with the image's own directory and geometry.
BlockSpan LocateBlock(const std::vector<uint8_t>& image, int k);

// Empty when the directory fits the memory; otherwise what is wrong, naming the entry:
// BlockCount 0 or above 14, or an entry in use whose block (BlockLength bytes from its
// address) covers a page that is never read or the directory, runs past the end of the
// memory or overlaps another entry's block. Entries with a BlockLength below 4 hold no block.
std::string DirectoryProblem(const Directory& dir, const Geometry& geometry);

class TMK {
public:
    TMK();  // see construction order: defaults, parameter list, colour schemes, hot menus

    std::vector<uint8_t> Image;     // empty until a read or a load
    uint16_t DeviceCode = 1;
    Directory Dir;                  // copy of the image's directory, by ReadDirectory
    std::vector<std::vector<uint8_t>> Records;  // index = block 1..14 (0 and 12 empty)

    void ReadDirectory();
    // Where the image holds block k (LocateBlock with the image's directory and geometry).
    BlockSpan Block(int k) const;
    // Bytes of block k's record that the image holds: min(BlockLength - 4, record size, what
    // the image has); 0 when the image holds no such block. Record bytes past this belong to
    // no block of this image.
    size_t BlockBytes(int k) const;
    void LoadBlock(int k);
    void StoreBlock(int k);
    void LoadBlocksAfterRead();     // 1..11 and 13

    uint32_t FirmwareVariant() const { return Dir.FirmwareVariant; }

    // Field access by name (throws MkError for unknown names).
    int64_t Get(std::string_view field, int index = 0) const;
    void Set(std::string_view field, int64_t value, int index = 0);
    double GetF(std::string_view field, int index = 0) const;
    void SetF(std::string_view field, double value, int index = 0);
    std::string GetText(std::string_view field) const;
    void SetText(std::string_view field, std::string_view utf8);
    std::vector<uint8_t>& Record(int block) { return Records.at(block); }

    // Construction beyond the image: colour-scheme defaults, the display-parameter list and the
    // catalog-dependent defaults (ModelConstruction.cpp).
    static constexpr int kColorSchemeSize = 56;  // 16 colour words, 24 palette indexes
    std::array<std::array<uint8_t, kColorSchemeSize>, 2> ColorSchemeDefaults{};
    TMeasParList Params;

    void BuildParameterList();                   // for the current catalog's capabilities
    TMeasParBase* FindParameter(int id) const;   // from the list as last built
    void ResetColorSchemes();                    // by the current catalog's Hybrid capability
    void ResetColorSchemesFor(bool hybrid);
    // Steps of construction that need the catalogs: colour schemes into block 10 and the
    // default hot menus of model code 1, protocol 0, variant 0. The catalog in force is left
    // as it was.
    void ApplyCatalogDefaults();
    // The default hot menus, each entry the number of its named item in `items` (a menu
    // catalog built for a device with `caps`); list 2 only with Taximeter, list 3 unless
    // NoParktronic.
    void FillDefaultHotMenus(const MenuItemList& items, const CapSet& caps);
    const std::vector<uint8_t>& Record(int block) const { return Records.at(block); }
};

uint16_t MakeColor(int r, int g, int b);
void SplitColor(uint16_t word, int& r, int& g, int& b);

} // namespace mk
