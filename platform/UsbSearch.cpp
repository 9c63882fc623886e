/*
 * Turns the system's serial port list into port-table numbers, keeping the ports whose USB
 * identity mk::IsMkUsbEntry accepts.
 */
#include "platform/UsbSearch.h"

#include "link/Requests.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace mk::platform {

std::vector<int> UsbSearch::MatchingPorts() {
    std::vector<int> found;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) continue;
        if (!mk::IsMkUsbEntry(info.vendorIdentifier(), info.productIdentifier(),
                              info.description().toStdString(), info.manufacturer().toStdString()))
            continue;
#ifdef Q_OS_WIN
        const int n = table_.NumberOf(info.portName());
#else
        const int n = table_.NumberOf(info.systemLocation());
#endif
        // Numbers of 0 or below are skipped. The find keeps a number from being listed twice, and
        // the order stays that of availablePorts.
        if (n > 0 && std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    }
    return found;
}

} // namespace mk::platform
