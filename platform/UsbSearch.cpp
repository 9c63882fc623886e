#include "platform/UsbSearch.h"

#include "link/Requests.h"

#include <algorithm>

namespace mk::platform {

std::vector<int> UsbSearch::MatchingPorts() {
    std::vector<int> found;
    for (const PortEntry& e : SystemPorts()) {
        if (!e.hasUsbIds) continue;
        if (!mk::IsMkUsbEntry(e.vendor, e.product, e.description.toStdString(), e.manufacturer.toStdString())) continue;
        const int n = table_.NumberOf(e.path);
        if (n > 0 && std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    }
    return found;
}

} // namespace mk::platform
