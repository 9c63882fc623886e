#pragma once
// Rows of the model table, the protocol master table and the protocol option sets. The
// firmware interprets protocol numbers, list order and option slots, so these rows are kept
// exactly as the MK's documentation gives them; Prots.cpp turns them into the catalog.
#include "catalog/Capabilities.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace mk::prots {

constexpr BiText Same(std::string_view text) { return BiText{text, {}}; }
constexpr BiText EnRu(std::string_view en, std::string_view ru) { return BiText{ru, en}; }

constexpr uint64_t Caps(std::initializer_list<Cap> caps) {
    uint64_t m = 0;
    for (Cap c : caps) m |= uint64_t{1} << static_cast<int>(c);
    return m;
}

enum class VariantRule : uint8_t {
    Any,     // every variant value gives this row
    Number,  // this variant value only
    Other,   // every variant value of the code that has no row of its own
};

struct ModelRow {
    uint16_t code;
    VariantRule rule;
    uint8_t variant;
    std::string_view projectName;
    uint64_t caps;                 // bit k = Cap k
    std::string_view protocols;    // protocol numbers in list order, blank-separated
};

// Descriptor flags that differ from their defaults ("No..." clears a default-true flag).
enum ProtFlag : uint32_t {
    kNoCoolantTemp = 1u << 0,
    kNoFaultsAlarm = 1u << 1,
    kATOilTemp = 1u << 2,
    kEngineOilTemp = 1u << 3,
    kFanTemp = 1u << 4,
    kSideLightsType = 1u << 5,
    kBatteryMeth = 1u << 6,
    kHybridSystem = 1u << 7,
    kAddCooling = 1u << 8,
    kTrimMeth = 1u << 9,
    kAirTempMeth = 1u << 10,
};

// Which devices a master row serves; only number 14 has two forms.
enum class RowForm : uint8_t { Always, J1939Plain, J1939Extended };

struct OptionUse {
    int8_t slot;  // 0..7
    int8_t set;   // 1..30 (O1..O30); 0: unused entry
};

struct ProtRow {
    uint8_t number;
    BiText name;
    int32_t faultCodeFormat;
    std::string_view params;  // after 1..16, before the capability additions; 0 is skipped
    std::string_view blocks;
    uint32_t flags;           // ProtFlag bits
    int32_t ecuFuelLevelSensors;
    std::array<OptionUse, 4> options;
    RowForm form;
};

struct OptionSet {
    BiText caption;
    std::span<const BiText> items;
};

std::span<const ModelRow> ModelRows();
std::span<const ProtRow> ProtRows();      // master table, rows 1..114 (row 29 twice)
std::span<const OptionSet> OptionSets();  // O1..O30

// The model row of a code and firmware variant, or nullptr.
const ModelRow* FindModelRow(uint16_t code, uint8_t variant);

// The descriptors of every master row whose protocol number is available (171 and 172
// follow 11), in master-table order, for a device with these capabilities.
ProtocolListType BuildProtocolList(const CapSet& caps, const std::bitset<256>& available);

// Blank-separated decimal bytes; std::logic_error on anything else.
std::vector<uint8_t> ParseNumbers(std::string_view text);

} // namespace mk::prots
