#pragma once
// The port table behind the port numbers of the settings ("COMn"), 1..mk::kMaxPortNumber.
// On Windows port n is COMn: COM1..COM32 always, higher ones where the system lists them. Elsewhere the table is the system's serial ports sorted by
// device path (numbers compared as numbers: ttyS2 before ttyS10), followed by device paths
// given by the user, e.g. a simulator's pseudo-terminal, which the system does not list.
// Those come from key "Devices" of section "RS232" of the application settings file,
// separated by ";".
#include "link/LinkPorts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mk {
class IniStore;
}

namespace mk::platform {

struct PortEntry {
    int number = 0;        // 1..mk::kMaxPortNumber
    QString path;          // what the port is opened by: "COM3", "/dev/ttyUSB0", "/dev/pts/4"
    QString description;   // from the system's port list; empty for given paths
    QString manufacturer;
    bool hasUsbIds = false;
    quint16 vendor = 0;
    quint16 product = 0;
};

// The system's serial ports, as listed (nothing is opened); numbers not yet given.
// MKCONFIG_PORTS, when set, stands for that list: device paths separated by ";" (empty: a
// machine without serial ports, none with USB ids), so that a run can be kept off the
// machine's own ports.
QList<PortEntry> SystemPorts();

class PortTable : public mk::PortNames {
public:
    explicit PortTable(QStringList extraDevices = {});

    // The "Devices" entry of section "RS232": paths separated by ";", blanks trimmed.
    static QStringList DevicesFromSettings(mk::IniStore& settings);
    void SetExtraDevices(const QStringList& paths);
    // Adds a path to the given ones (if the table does not hold it yet) and returns its
    // number, 0 when the table is full.
    int AddDevice(const QString& path);

    void Refresh() override;
    std::string DevicePath(int n) override;

    const QList<PortEntry>& Entries() const { return entries_; }
    // Number of the entry with this path (or, on Windows, port name); 0 when none.
    int NumberOf(const QString& path) const;

    // The entries for the system's list and the given paths, numbered. `comNames`: the
    // Windows rule (port n is COMn, the given paths play no part), else the sorted list.
    static QList<PortEntry> Arrange(const QList<PortEntry>& system, const QStringList& extra, bool comNames);
    // Number of the entry with this path (port names compared without case under the Windows
    // rule); 0 when none.
    static int NumberIn(const QList<PortEntry>& entries, const QString& path, bool comNames);

    // Sorting of device paths with digit runs compared as numbers.
    static bool PathLess(const QString& a, const QString& b);

private:
    QStringList extra_;
    QList<PortEntry> entries_;
};

} // namespace mk::platform
