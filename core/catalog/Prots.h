#pragma once
// Device models and their ECU protocols. The catalog is global state with one current
// selection: one model (project name and capabilities), one protocol list and its current
// entry. BuildCatalog replaces all of it; the catalog alone owns the descriptors.
#include "catalog/Capabilities.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mk {

inline constexpr int kProtParamCapacity = 101;   // Params and Blocks, indexes 0..100
inline constexpr int kProtOptionSlots = 8;       // ProtTypeMain, ProtTypeAdd1..ProtTypeAdd7
inline constexpr int kProtOptionItems = 21;      // choice capacity of every option ...
inline constexpr int kProtOptionItemsSlot4 = 61; // ... except option 4

// One ECU protocol the selected device offers.
class TProtBase {
public:
    TProtBase();  // every field at its default (default option texts in the current language)

    std::string Name;
    uint8_t Number = 0;
    std::array<uint8_t, kProtParamCapacity> Params{};  // display-parameter identifiers
    int32_t ParamCount = 0;
    std::array<uint8_t, kProtParamCapacity> Blocks{};  // additional systems selected by default
    int32_t BlockListCount = 0;
    int32_t FaultCodeFormat = 0;  // 1000: no fault codes
    std::array<std::string, kProtOptionSlots> OptionCaption;  // empty: the option does not exist
    std::array<int32_t, kProtOptionSlots> OptionCount{};
    // OptionItems[k] always holds the full capacity (21, or 61 for option 4); the first
    // OptionCount[k] texts are the choices.
    std::array<std::vector<std::string>, kProtOptionSlots> OptionItems;

    bool CoolantTemp = true;
    bool FaultsAlarm = true;
    bool ATOilTemp = false;
    bool EngineOilTemp = false;
    bool FanTemp = false;
    bool SideLightsType = false;
    bool BatteryMeth = false;
    bool HybridSystem = false;
    int32_t EcuFuelLevelSensors = 0;  // 0..3
    bool AddCooling = false;
    bool TrimMeth = false;
    bool AirTempMeth = false;

    // True when id is among the first BlockListCount entries of Blocks.
    bool HasBlock(int id) const;
    // Appends to Params; std::out_of_range past index 100.
    void AddParam(uint8_t id);
    void AddBlock(uint8_t id);
};

// Rebuilds the whole catalog for (model code, protocol index, low byte of the firmware
// variant). Throws MkError "List index out of bounds (N)" when protocolIndex is not inside
// the list built (always so for an empty list); the rest of the state is then built and
// there is no current protocol.
void BuildCatalog(uint16_t deviceCode, uint8_t protocolIndex, uint8_t variant);

// Capabilities and protocol numbers (in list order) of a model, as BuildCatalog would select
// them, without changing the current catalog.
struct ModelSelection {
    CapSet caps;
    std::vector<uint8_t> protocolNumbers;
};
ModelSelection SelectionOf(uint16_t deviceCode, uint8_t variant);

// The project name of a model as BuildCatalog would select it (empty when the code or
// variant is not in the table), without changing the current catalog.
std::string ProjectNameOf(uint16_t deviceCode, uint8_t variant);

const std::string& ProjectName();     // empty when the code or variant is not in the table
bool Has(Cap c);                      // capability of the selected model
const CapSet& Capabilities();

using ProtocolListType = std::vector<std::unique_ptr<TProtBase>>;
const ProtocolListType& ProtocolList();  // in list order: position = the Protocol setting
const TProtBase* CurrentProtocol();      // nullptr before the first build or after a failed one
int ProtocolNumber();                    // Number of the current protocol; -1 when there is none
// Makes entry index current; the list error as above when index is outside the list
// (the current protocol then stays as it was).
void SelectProtocol(int index);

// Group tests over the numbers of the current list.
bool ProtocolListHas(int number);
bool ObdGroup();        // 102 or 103
bool VagList();         // 82
bool VagGroup();        // 81
bool OpelGroup();       // 121
bool MikasGroup();      // 29
bool CarburettorGroup();  // 254

// The flags of a descriptor that differ from their defaults, in field order: "noCoolantTemp",
// "noFaultsAlarm" for default-true flags set false, then the names of the flags that are set.
std::vector<std::string> ProtFlagNames(const TProtBase& p);

// The list error text, e.g. "List index out of bounds (3)".
std::string ListIndexError(int index);

} // namespace mk
