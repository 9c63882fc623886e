/*
 * Runs the port side of a session with an MK. UseSettings picks a port number without opening it;
 * OpenForExchange later rescans, opens the port through the link or finds out why it was refused,
 * and RefusalText puts that reason into words. Port numbers refer to the shared port table, so
 * they mean something only against its current contents.
 */
#include "platform/DeviceSession.h"

#include "exchange/Backups.h"

#include <QCoreApplication>

namespace mk::platform {

void DeviceSession::Pump::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// link_ is handed port_, table_, clock_ and pump_, so these must stay declared before it in the
// class.
DeviceSession::DeviceSession(LinkUi* ui) : link_(port_, table_, clock_, &pump_, ui) {}

void DeviceSession::UseSettings(IniStore& ini, const AppSettings& settings) {
    // Extra devices can add numbers to the table, so they go in before the scan and before a
    // number is chosen.
    table_.SetExtraDevices(settings.devices);
    link_.ScanPorts();
    if (link_.PortNumber == 0) link_.PortNumber = link_.FirstFreePort();
    // The link's own LoadPortSettings would open the port: only the number is taken here.
    link_.LoadLastAddress(ini);
    ChoosePortNumber(settings.port > 0 ? settings.port : link_.PortNumber);
}

int DeviceSession::AddDevice(const std::string& path) { return table_.AddDevice(QString::fromStdString(path)); }

void DeviceSession::ChoosePortNumber(int n) {
    if (n <= 0) return;
    // Port numbers start at 1 and FreePorts at 0, so port 3 is FreePorts[2]. The range test must
    // come first to keep the index valid.
    const bool listed = n <= TZQ_RS::kMaxPorts && link_.FreePorts[size_t(n - 1)];
    link_.PortNumber = listed ? n : link_.FirstFreePort();
}

std::string DeviceSession::DevicePath(int n) { return n > 0 ? table_.DevicePath(n) : std::string(); }

PortRefusal DeviceSession::OpenForExchange(int n) {
    link_.ScanPorts();
    if (n > 0 && n <= TZQ_RS::kMaxPorts && link_.FreePorts[size_t(n - 1)]) {
        link_.SelectPort(n);
        if (link_.PortNumber == n && link_.IsPortOpen()) {
            log_.Note("port " + table_.DevicePath(n));
            return {};
        }
    }
    // The link must let go of the port before the probe opens it, or the session's own hold could
    // read as another program's.
    link_.ClosePort();
    const std::string path = DevicePath(n);
    if (path.empty()) return {PortRefusalKind::Missing, {}};
    PortRefusal r = ProbePort(path);
    // The probe succeeded where the link did not. None would tell the caller the port is open.
    if (r.kind == PortRefusalKind::None) r = {PortRefusalKind::Other, port_.LastError().toStdString()};
    return r;
}

std::vector<int> DeviceSession::UsbPorts() { return usb_.MatchingPorts(); }

std::string DeviceSession::RefusalText(int n, const PortRefusal& r, bool english) {
    if (n <= 0) return kErrNoFreePort;
    const std::string path = DevicePath(n);
    return PortRefusalText(path.empty() ? "COM" + std::to_string(n) : path, r, english);
}

WriteOptions DeviceSession::WriteOptionsFor(const AppSettings& settings) const {
    WriteOptions o;
    o.backupFolder = settings.BackupFolder().toStdString();
    o.verify = settings.verifyWrite;
    return o;
}

void DeviceSession::PruneBackups(const std::string& folder, const AppSettings& settings, const std::string& current) {
    // Without mk:: the name would find this member instead of the function from Backups.
    mk::PruneBackups(folder, settings.keepBackups, current);
}

} // namespace mk::platform
