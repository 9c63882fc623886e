#pragma once
// Items of the MK's on-screen menu with the numbers its firmware gives them; the hot menus of
// the settings store these numbers.
#include "catalog/Capabilities.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

class TMKMenuItem {
public:
    std::string Name;     // internal name, used for lookups
    std::string Caption;  // in the language of the build
    uint16_t Number = 0;  // number in the device's menu
    uint8_t Group = 0;    // 0 settings and commands, 1 trips and logs, 2 taximeter, 3 parking
};

using MenuItemList = std::vector<std::unique_ptr<TMKMenuItem>>;

// The menu items of a device with these capabilities whose protocol list holds these
// protocol numbers, in menu order, captions in the chosen language.
MenuItemList MakeMenuItems(const CapSet& caps, const std::vector<uint8_t>& protocolNumbers, bool english);

// The current menu list (empty before the first build).
const MenuItemList& MenuItems();

// Replaces the current list (the previous items are released).
void BuildMenuCatalog(const CapSet& caps, const std::vector<uint8_t>& protocolNumbers, bool english);
// The same for the current device catalog (capabilities and protocol list) and language.
void BuildMenuCatalog();

// First item of the current list whose Name equals name exactly (case-sensitive), or nullptr.
const TMKMenuItem* FindMenuItem(std::string_view name);
// First item of the current list with this number, or nullptr.
const TMKMenuItem* FindMenuItemByNumber(int number);

} // namespace mk
