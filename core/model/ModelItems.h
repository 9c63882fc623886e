#pragma once
// Items of the lists the editor builds at opening from the model's catalogs (capabilities, the
// protocol list and the selected protocol). The editor fills its controls from here, and the
// change lists read the same texts for the model being written.
#include "catalog/Capabilities.h"
#include "util/Lang.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mk {

class TProtBase;

struct ModelLists {
    CapSet caps;
    std::span<const uint8_t> protocolNumbers;  // the model's protocol list, in list order
    const TProtBase* protocol = nullptr;       // the selected protocol (nullptr: none)
};

std::vector<BiText> ProtocolSelectMethItems(std::span<const uint8_t> protocolNumbers);
std::vector<BiText> TankSourceItems(const CapSet& caps, const TProtBase* protocol);
std::vector<BiText> VelocitySourceItems(const CapSet& caps);
std::vector<BiText> LockLevelItems(const CapSet& caps);
std::vector<BiText> FlagSoundItems(const CapSet& caps);

// An additional system the page offers: its code is its bit in BlocksMask.
struct AdditionalSystem {
    uint8_t code;
    std::string_view name;  // the same in both languages
};
// The additional systems offered for the model and its protocol, in the order the page lists them.
std::vector<AdditionalSystem> AdditionalSystems(const CapSet& caps, const TProtBase* protocol);
// The name of a known system, whether or not a model offers it ("" for none).
std::string_view AdditionalSystemName(int code);

// The protocol option slot (0..7) of a field ProtTypeMain, ProtTypeAdd1..7 or of its control
// (cb + field); -1 for none.
int ProtocolOptionSlot(std::string_view fieldOrControl);
// The items of a protocol option of the protocol (none without a protocol).
std::vector<BiText> ProtocolOptionItems(const TProtBase* protocol, int slot);

// The items of control `name` for the model, when the editor builds them at opening.
std::optional<std::vector<BiText>> ModelItemsOf(std::string_view name, const ModelLists& m);

} // namespace mk
