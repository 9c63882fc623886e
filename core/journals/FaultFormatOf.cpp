#include "journals/FaultCode.h"

#include "catalog/Prots.h"
#include "model/MK.h"

#include <exception>

namespace mk {

FaultFormat FaultFormatOf(const TMK& mk) {
    FaultFormat f;  // kind 0 unless the image's own protocol says otherwise
    f.protTypeMain = mk.Get("ProtTypeMain");
    f.protTypeAdd2 = mk.Get("ProtTypeAdd2");
    int64_t protocol = mk.Get("Protocol");
    if (protocol < 0 || protocol > 255) return f;  // no protocol list is that long
    try {
        BuildCatalog(mk.DeviceCode, static_cast<uint8_t>(protocol),
                     static_cast<uint8_t>(mk.FirmwareVariant() & 0xFF));
    } catch (const std::exception&) {
        return f;
    }
    if (const TProtBase* p = CurrentProtocol()) f.kind = p->FaultCodeFormat;
    return f;
}

} // namespace mk
