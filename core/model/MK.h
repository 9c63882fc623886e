#pragma once
// TMK: the settings model. The settings image is the master copy (what is saved and sent);
// block records are typed working copies exchanged with the image only by LoadBlock and
// StoreBlock.
#include "catalog/MeasPars.h"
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
// 0xFC, 0xFD: 8 KB; 0xFE: 32 KB. Throws MkError for other addresses.
Geometry GeometryForAddress(uint8_t busAddress);
// Geometry of an image of 8128 or 32704 bytes; false for other sizes.
bool GeometryForImageSize(size_t size, Geometry& out);

constexpr int kDirectorySize = 68;
constexpr int kImageSize8K = 8128;
constexpr int kImageSize32K = 32704;

class TMK {
public:
    TMK();  // see construction order: defaults, catalogs, parameter list, colour schemes

    std::vector<uint8_t> Image;     // empty until a read or a load
    uint16_t DeviceCode = 1;
    Directory Dir;                  // copy of the image's directory, by ReadDirectory
    std::vector<std::vector<uint8_t>> Records;  // index = block 1..14 (0 and 12 empty)

    void ReadDirectory();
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
    // Steps of construction that need the catalogs: colour schemes into block 10, the
    // catalog for model code 1, protocol 0, variant 0, the menu catalog, default hot menus.
    void ApplyCatalogDefaults();
    const std::vector<uint8_t>& Record(int block) const { return Records.at(block); }
};

uint16_t MakeColor(int r, int g, int b);
void SplitColor(uint16_t word, int& r, int& g, int& b);

} // namespace mk
