#pragma once
// The USB search for the MK: serial ports whose USB entry has vendor 04d8, product 000a and
// "Tarvello" in its description or manufacturer text, as numbers of the port table.
// A matching entry whose port is not in the table (not a serial port the table knows) is
// skipped.
#include "link/LinkPorts.h"
#include "platform/PortTable.h"

namespace mk::platform {

class UsbSearch : public mk::UsbDeviceSearch {
public:
    explicit UsbSearch(const PortTable& table) : table_(table) {}
    std::vector<int> MatchingPorts() override;

    // The numbers in `table` of the entries of the system's list `listed` that match.
    static std::vector<int> Match(const QList<PortEntry>& listed, const QList<PortEntry>& table, bool comNames);

private:
    const PortTable& table_;
};

} // namespace mk::platform
