#pragma once
// The serial endpoint: which of the ports 1..kMaxPorts are free, the port in use, opening it with
// the MK's line format (115200 baud, 8 data bits, no parity, 2 stop bits) and closing it;
// the link's entries in the application settings file and the manual port choice.
#include "link/LinkPorts.h"
#include "link/ZQ_BI.h"

#include <array>
#include <cstdint>

namespace mk {

class TZQ_RS_Base : public TZQBaseInterface {
public:
    static constexpr int kMaxPorts = kMaxPortNumber;

    // Scans the ports; PortNumber := the lowest free one. With none free: the error box
    // kErrNoFreePort through `ui` (when given) and the link stays without a port.
    // `pump` and `ui` may be null (no event processing, nothing shown).
    TZQ_RS_Base(SerialPort& port, PortNames& names, Clock& clock, EventPump* pump = nullptr,
                LinkUi* ui = nullptr);
    ~TZQ_RS_Base() override;
    TZQ_RS_Base(const TZQ_RS_Base&) = delete;
    TZQ_RS_Base& operator=(const TZQ_RS_Base&) = delete;

    std::array<bool, kMaxPorts> FreePorts{};  // [n-1]: port n could be opened at the last scan
    uint16_t FreePortCount = 0;
    int32_t PortNumber = 0;   // port in use; 0: none. Survives closing.
    uint32_t BaudRate = 115200;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;       // 0 none
    uint8_t StopBits = 2;     // 0 one, 1 one and a half, 2 two
    // Bus address that answered the last successful identification (0xFC..0xFE), tried first
    // by the next one; 0: none known. Kept as "LastAddress" beside "Port".
    uint8_t LastAddress = 0;

    // Closes the port, refreshes the port table and probes the ports it holds; returns the count.
    uint16_t ScanPorts();
    // Lowest n whose flag is set; 0 when none.
    int32_t FirstFreePort() const;
    // n <= 0: nothing. PortNumber := n, or the lowest free port when n is not free (ports
    // above kMaxPorts never are). None free at all: error box, port left as it was. Otherwise the
    // port is closed and, when n is free, opened with the line settings, DTR raised and the
    // receive queue cleared. A failed open leaves it closed, silently.
    void SelectPort(int32_t n);
    void OpenPort();  // SelectPort(PortNumber)
    // Records the speed; on an open port applies it and keeps what the driver reports back
    // (unless that is 0).
    void SetBaudRate(uint32_t baud);
    bool IsPortOpen() const;

    // The manual choice: rescan, show the free ports (the current one preselected), take the
    // one chosen with OK, then SelectPort(PortNumber). No free port: error box, nothing changed.
    virtual void SelectPortDialog();
    virtual void ClosePort();

    // Section SectionName, key "Port" (integer, default PortNumber), then SelectPort; and
    // LoadLastAddress.
    void LoadPortSettings(IniStore& settings) override;
    // "Port", and SaveLastAddress.
    void SavePortSettings(IniStore& settings) override;
    // Key "LastAddress" of section SectionName: anything but 0xFC..0xFE reads as none; none
    // known is not written.
    void LoadLastAddress(IniStore& settings);
    void SaveLastAddress(IniStore& settings);

    // Dialog items for the free ports, ascending: "COMn", followed by the device path in
    // brackets where that is not "COMn" itself.
    std::vector<PortChoice> FreePortChoices();

protected:
    SerialPort& port_;
    PortNames& names_;
    Clock& clock_;
    EventPump* pump_;
    LinkUi* ui_;

    void ShowError(const char* text);
    void ApplyLineSettings();
};

} // namespace mk
