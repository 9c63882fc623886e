#include "app/ModelName.h"

#include "catalog/Prots.h"
#include "model/MK.h"

namespace mk::gui {

QString ModelName(uint16_t deviceCode, uint8_t /*protocol*/, uint8_t variant) {
    // From the model table alone: the catalog in force belongs to whatever is being edited,
    // and the status line asks on every refresh.
    const std::string name = ProjectNameOf(deviceCode, variant);
    return name.empty() ? QString("0x%1").arg(deviceCode, 4, 16, QChar('0')) : QString::fromStdString(name);
}

QString ModelName(const TMK& mk) {
    return ModelName(mk.DeviceCode, static_cast<uint8_t>(mk.Get("Protocol")), static_cast<uint8_t>(mk.FirmwareVariant()));
}

} // namespace mk::gui
