/*
 * Filters the system's port list down to the MK's USB entries and translates their paths into port
 * table numbers, keeping the system's order.
 */
#include "platform/UsbSearch.h"

#include "link/Requests.h"

#include <algorithm>

namespace mk::platform {

std::vector<int> UsbSearch::MatchingPorts() {
#ifdef Q_OS_WIN
    constexpr bool comNames = true;
#else
    constexpr bool comNames = false;
#endif
    return Match(SystemPorts(), table_.Entries(), comNames);
}

std::vector<int> UsbSearch::Match(const QList<PortEntry>& listed, const QList<PortEntry>& table, bool comNames) {
    std::vector<int> found;
    for (const PortEntry& e : listed) {
        if (!e.hasUsbIds) continue;
        if (!mk::IsMkUsbEntry(e.vendor, e.product, e.description.toStdString(), e.manufacturer.toStdString())) continue;
        const int n = PortTable::NumberIn(table, e.path, comNames);
        // Zero means that the table lacks the path; two entries that lead to the same number are
        // reported once.
        if (n > 0 && std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    }
    return found;
}

} // namespace mk::platform
