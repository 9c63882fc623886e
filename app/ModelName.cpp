/*
 * Names a model by building the catalog for its triple and then asking that catalog for the
 * project name, so the order of the two calls matters.
 */
#include "app/ModelName.h"

#include "catalog/Prots.h"
#include "model/MK.h"

namespace mk::gui {

QString ModelName(uint16_t deviceCode, uint8_t protocol, uint8_t variant) {
    try {
        BuildCatalog(deviceCode, protocol, variant);
    } catch (const std::exception&) {
        // An unknown protocol index still leaves the model's name.
    }
    const std::string& name = ProjectName();
    // Hex digits come out lowercase and padded to four: 0xAB gives 0x00ab.
    return name.empty() ? QString("0x%1").arg(deviceCode, 4, 16, QChar('0')) : QString::fromStdString(name);
}

QString ModelName(const TMK& mk) {
    return ModelName(mk.DeviceCode, static_cast<uint8_t>(mk.Get("Protocol")), static_cast<uint8_t>(mk.FirmwareVariant()));
}

} // namespace mk::gui
