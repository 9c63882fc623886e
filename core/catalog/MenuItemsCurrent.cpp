// The menu catalog for the device catalog in force (kept apart so that the menu table itself
// links without the device catalog).
#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

namespace mk {

void BuildMenuCatalog() {
    std::vector<uint8_t> numbers;
    for (const auto& p : ProtocolList()) numbers.push_back(p->Number);
    BuildMenuCatalog(Capabilities(), numbers, EnglishVersion);
}

} // namespace mk
