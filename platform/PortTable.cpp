/*
 * Gives serial ports the small numbers by which the rest of the program refers to them.
 * SystemPorts collects what the system or an environment variable names, Arrange orders and
 * numbers it together with the extra paths, and Refresh stores the result for the lookups. With
 * COM names the number is the one in the name; elsewhere it is the position in the list, so it can
 * change at a refresh. Numbers start at 1, leaving 0 for "not found".
 */
#include "platform/PortTable.h"

#include "util/IniStore.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace mk::platform {

namespace {

constexpr int kMaxPorts = mk::kMaxPortNumber;
// Ports every Windows PC may have, listed or not (a virtual port the system does not list).
constexpr int kAlwaysComPorts = 32;

#ifdef Q_OS_WIN
constexpr bool kComNames = true;
#else
constexpr bool kComNames = false;
#endif

// n of "COMn" (any case, no leading zero), 0 for any other name.
int ComNumber(const QString& name) {
    // The length test also makes sure that name[3] exists.
    if (name.size() < 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || name[3] == u'0') return 0;
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    // Turning the number back into text rejects forms that toInt accepts: "COM+5" parses as 5, but
    // "5" differs from "+5", so the result is 0.
    return ok && n >= 1 && n <= kMaxPorts && QString::number(n) == name.mid(3) ? n : 0;
}

// The number is left for Arrange to fill in. vendor and product mean something only when hasUsbIds
// is true.
PortEntry FromInfo(const QSerialPortInfo& info, const QString& path) {
    PortEntry e;
    e.path = path;
    e.description = info.description();
    e.manufacturer = info.manufacturer();
    e.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
    e.vendor = info.vendorIdentifier();
    e.product = info.productIdentifier();
    return e;
}

} // namespace

QList<PortEntry> SystemPorts() {
    QList<PortEntry> found;
    // When the variable is set it replaces the system's list, even if it yields no port.
    // "/dev/ttyS0; ;/dev/ttyUSB0" gives two entries without USB ids, as the blank part is skipped.
    if (qEnvironmentVariableIsSet("MKCONFIG_PORTS")) {
        for (const QString& p : qEnvironmentVariable("MKCONFIG_PORTS").split(';')) {
            PortEntry e;
            e.path = p.trimmed();
            if (!e.path.isEmpty()) found << e;
        }
        return found;
    }
    for (const auto& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        // The short name, such as "COM3", is what ComNumber can parse; the system location carries
        // a device prefix on Windows.
        found << FromInfo(info, info.portName());
#else
        found << FromInfo(info, info.systemLocation());
#endif
    }
    return found;
}

PortTable::PortTable(QStringList extraDevices) : extra_(std::move(extraDevices)) { Refresh(); }

// Keeps the order of the setting, since it decides the numbers of the extra ports. "/dev/a;
// /dev/b;/dev/a" gives /dev/a, /dev/b.
QStringList PortTable::DevicesFromSettings(mk::IniStore& settings) {
    const QString text = QString::fromStdString(settings.ReadString("RS232", "Devices", ""));
    QStringList paths;
    for (const QString& p : text.split(';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty() && !paths.contains(t)) paths << t;
    }
    return paths;
}

void PortTable::SetExtraDevices(const QStringList& paths) {
    extra_ = paths;
    Refresh();
}

int PortTable::AddDevice(const QString& path) {
    if (int n = NumberOf(path)) return n;
    extra_ << path;
    Refresh();
    // Looked up again because Refresh rebuilds the entries. The result is 0 when Arrange left the
    // path out: past kMaxPorts, or with COM names, where the extra paths are not used.
    return NumberOf(path);
}

// Orders digit runs by value, so "ttyUSB2" comes before "ttyUSB10", which plain text order would
// reverse.
bool PortTable::PathLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Compare the runs as numbers: strip leading zeros, then length, then digits.
            QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
            while (ra.size() > 1 && ra.front() == u'0') ra = ra.mid(1);
            while (rb.size() > 1 && rb.front() == u'0') rb = rb.mid(1);
            // Without leading zeros the shorter run is the smaller number. Comparing lengths and
            // then digits avoids converting, so a long run cannot overflow.
            if (ra.size() != rb.size()) return ra.size() < rb.size();
            if (int c = ra.compare(rb); c != 0) return c < 0;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One path has ended, and the one with nothing left goes first: "tty" before "tty1".
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    // Reached when the paths differ at most in leading zeros, as "tty01" and "tty1" do. The plain
    // comparison still gives them a fixed order.
    return a < b;
}

void PortTable::Refresh() { entries_ = Arrange(SystemPorts(), extra_, kComNames); }

QList<PortEntry> PortTable::Arrange(const QList<PortEntry>& system, const QStringList& extra, bool comNames) {
    QList<PortEntry> entries;
    if (comNames) {
        for (int n = 1; n <= kMaxPorts; ++n) {
            const QString name = QStringLiteral("COM%1").arg(n);
            PortEntry e;
            bool listed = false;
            for (const auto& s : system)
                if (ComNumber(s.path) == n) {
                    // Takes over the description and USB ids; path and number are set below, so a
                    // port listed as "com5" is stored as "COM5".
                    e = s;
                    listed = true;
                }
            // COM5 gets an entry even when the system does not list it, while COM40 appears only
            // when listed.
            if (!listed && n > kAlwaysComPorts) continue;
            e.path = name;
            e.number = n;
            entries << e;
        }
        return entries;
    }
    QList<PortEntry> listed = system;
    // Sorted before the extra paths are appended, so those keep their given order after the
    // system's ports.
    std::sort(listed.begin(), listed.end(),
              [](const PortEntry& a, const PortEntry& b) { return PathLess(a.path, b.path); });
    for (const QString& p : extra) {
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const PortEntry& e) { return e.path == p; });
        if (!known) {
            PortEntry e;
            e.path = p;
            listed << e;
        }
    }
    // With ttyS0, ttyUSB0 and one extra path the numbers are 1, 2 and 3. If ttyS1 appears, ttyUSB0
    // moves to 3 and the extra path to 4. Entries beyond kMaxPorts are dropped.
    for (qsizetype i = 0; i < listed.size() && i < kMaxPorts; ++i) {
        listed[i].number = static_cast<int>(i + 1);
        entries << listed[i];
    }
    return entries;
}

std::string PortTable::DevicePath(int n) {
    for (const auto& e : entries_)
        if (e.number == n) return e.path.toStdString();
    return {};
}

int PortTable::NumberOf(const QString& path) const { return NumberIn(entries_, path, kComNames); }

int PortTable::NumberIn(const QList<PortEntry>& entries, const QString& path, bool comNames) {
    for (const auto& e : entries)
        if (comNames ? e.path.compare(path, Qt::CaseInsensitive) == 0 : e.path == path) return e.number;
    return 0;
}

} // namespace mk::platform
