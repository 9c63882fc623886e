#pragma once
// The USB search for the MK: serial ports whose USB entry has vendor 04d8, product 000a and
// "Tarvello" in its description or manufacturer text, as numbers of the port table.
// A matching entry whose port is not in the table (above 32, or not a serial port the table
// knows) is skipped.
#include "link/LinkPorts.h"
#include "platform/PortTable.h"

namespace mk::platform {

class UsbSearch : public mk::UsbDeviceSearch {
public:
    explicit UsbSearch(const PortTable& table) : table_(table) {}
    std::vector<int> MatchingPorts() override;

private:
    const PortTable& table_;
};

} // namespace mk::platform
