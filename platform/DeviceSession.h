#pragma once
// What mkconfig and mkctl need to talk to an MK, assembled once: the serial port, the port
// table, the clock, the link, the exchange log, the search for the MK's port with the
// system's reasons for a refused one, and the backups of the writes. The program brings
// what it shows (LinkUi) and its own sequence window; everything else lives here, so a
// platform difference is dealt with in one place.
//
// Scans ask the system for its ports instead of opening each (a busy or foreign port is left
// alone and no modem line is raised on it): only the port an exchange needs is opened.
#include "exchange/Sequences.h"
#include "link/ExchangeLog.h"
#include "link/SystemClock.h"
#include "link/ZQ_RS232.h"
#include "platform/AppSettings.h"
#include "platform/PortRefusal.h"
#include "platform/PortTable.h"
#include "platform/SystemSerialPort.h"
#include "platform/UsbSearch.h"

#include <string>
#include <vector>

namespace mk::platform {

class DeviceSession {
public:
    // `ui` may be null (nothing shown). Pending events are processed while the link waits.
    explicit DeviceSession(LinkUi* ui = nullptr);
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    TZQ_RS& Link() { return link_; }
    SystemSerialPort& Port() { return port_; }
    PortTable& Table() { return table_; }
    Clock& SessionClock() { return clock_; }
    ExchangeLog& Log() { return log_; }

    // The port table's given paths, the address that answered last and the port number
    // (the settings' own when the table has it, else the lowest there is), without opening.
    void UseSettings(IniStore& ini, const AppSettings& settings);
    // The number of a port given by its path (added to the table when new); 0 when the
    // table is full.
    int AddDevice(const std::string& path);
    // Makes n the port in use as the link would (n when the table has it, else the lowest
    // port there is; n <= 0 changes nothing), without opening it.
    void ChoosePortNumber(int n);
    std::string DevicePath(int n);

    // Opens port n for an exchange. None when it is open; otherwise why the system refuses
    // it (the port is then closed). A port that opened for the probe but not for the link
    // reads as Other with the link's words.
    PortRefusal OpenForExchange(int n);
    // The ports whose USB entry is the MK's adapter, in the system's order.
    std::vector<int> UsbPorts();
    // The refusal in words, naming the port; "Can not find free serial port!" for n <= 0.
    std::string RefusalText(int n, const PortRefusal& r, bool english);

    // Options of a write from the settings: its backup folder and the read-back check.
    WriteOptions WriteOptionsFor(const AppSettings& settings) const;
    // The newest settings.keepBackups backups per model stay in `folder`; `current`, the one
    // this write made, always.
    static void PruneBackups(const std::string& folder, const AppSettings& settings, const std::string& current);

private:
    class Pump : public EventPump {
    public:
        void ProcessEvents() override;
    };

    SystemSerialPort port_{SystemSerialPort::Probe::Listing};
    PortTable table_;
    SystemClock clock_;
    Pump pump_;
    UsbSearch usb_{table_};
    TZQ_RS link_;
    ExchangeLog log_{clock_};
};

} // namespace mk::platform
