#pragma once
#include <QString>

namespace mk {
class TMK;
}

namespace mk::gui {

// The model's project name from the catalog, or its code ("0x0012") when the catalog has none.
// Leaves the catalog in force as it is.
QString ModelName(const TMK& mk);
QString ModelName(uint16_t deviceCode, uint8_t protocol, uint8_t variant);

} // namespace mk::gui
