#pragma once
// What the link needs from its surroundings, as small interfaces: the serial port, the
// millisecond clock, the processing of pending window events, the table that turns port
// numbers into device paths, and the two things the link shows to the user.
// The platform layer implements them over Qt; tests use scripted fakes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

// Port numbers run 1..kMaxPortNumber: Windows hands out COM numbers up to 256 (a PC that has
// seen many USB adapters gets numbers far above 32).
inline constexpr int kMaxPortNumber = 256;

// One serial device, opened exclusively by its path.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // True when the device at `path` can be opened now: open it exclusively and close it
    // again. The port held by this object is not touched.
    virtual bool CanOpen(const std::string& path) = 0;

    // Opens `path` exclusively for reading and writing (closing what was open before).
    // False when it cannot be opened; the port is then closed.
    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Line settings, applied to the open port. SetBaudRate returns the speed the driver
    // reports back afterwards (0 when it reports none). Codes as the link keeps them:
    // parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two.
    virtual uint32_t SetBaudRate(uint32_t baud) = 0;
    virtual void SetByteSize(uint8_t bits) = 0;
    virtual void SetParity(uint8_t parity) = 0;
    virtual void SetStopBits(uint8_t stopBits) = 0;
    virtual void SetDtr(bool on) = 0;

    // Discards what the driver holds in the receive and/or transmit queue.
    virtual void Purge(bool input, bool output) = 0;

    // Writes the whole buffer; returns the number of bytes accepted.
    virtual size_t Write(const uint8_t* data, size_t size) = 0;

    // Bytes that can be read at once.
    virtual size_t BytesAvailable() = 0;
    // Returns as soon as a byte can be read (true), or after `timeoutMs` (false). Returns
    // false at once on a closed port.
    virtual bool WaitForData(int timeoutMs) = 0;
    // Reads at most one byte: at once when one is there, else waits for one up to
    // `timeoutMs`. False when none came (or the port is closed). An adapter closes the port
    // itself when the other side hung up, so that callers see IsOpen() == false.
    virtual bool ReadByte(uint8_t& byte, int timeoutMs) = 0;

    // Lets about `ns` nanoseconds pass without waking for single bytes, so that bytes due
    // in that time collect in the buffer, then takes into the buffer what the driver holds
    // (BytesAvailable counts them afterwards; 0 only takes them). False when the port cannot;
    // the link then waits for the bytes one by one.
    virtual bool Linger(int64_t ns) {
        (void)ns;
        return false;
    }

    // The longest single wait the link asks of ReadByte. 1 ms for a port whose wait blocks
    // the thread: the link then processes window events about every millisecond. A port
    // whose wait serves window events itself (a local event loop) may allow the whole time
    // to the deadline, which saves the wake-ups of a silent line.
    virtual int MaxWaitMs() const { return 1; }
};

// The system's monotonic millisecond tick and a sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
    // The same clock in nanoseconds, for timing bytes on the line.
    virtual int64_t NowNs() { return NowMs() * 1000000; }
    virtual void SleepMs(int ms) = 0;
};

// Processes pending window events while the link waits for reply bytes (the GUI repaints and
// its Cancel button works). A handler run from here must not start another exchange.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
};

// The port table: port numbers 1..kMaxPortNumber (the "COMn" of the settings) to device paths.
class PortNames {
public:
    virtual ~PortNames() = default;
    // Reads the system's list of ports again (before every scan).
    virtual void Refresh() = 0;
    // Device path of port n, empty when the table has no port n.
    virtual std::string DevicePath(int n) = 0;
};

// One item of the manual port dialog.
struct PortChoice {
    int number = 0;    // n of COMn
    std::string text;  // "COMn", followed by the device path where that is not "COMn"
};

// Fixed texts of the manual port dialog; the dialog always shows them in English.
inline constexpr const char* kPortDialogCaption = "Port number selection";
inline constexpr const char* kPortDialogLabel = "Select serial port";

// What the link shows to the user.
class LinkUi {
public:
    virtual ~LinkUi() = default;
    // An error box (icon, OK); the link uses it for "Can not find free serial port!".
    virtual void ShowError(const std::string& text) = 0;
    // Shows the port dialog modally with `items` (ascending numbers) and the item at
    // `selected` preselected (-1: none). Returns the number of the item chosen with OK, or 0
    // after Cancel or OK with nothing selected.
    virtual int ChoosePort(const std::vector<PortChoice>& items, int selected) = 0;
};

// The USB search for the MK: the numbers in the port table of the serial ports whose USB
// entry matches the MK's adapter (see IsMkUsbEntry), in the order the system lists them.
class UsbDeviceSearch {
public:
    virtual ~UsbDeviceSearch() = default;
    virtual std::vector<int> MatchingPorts() = 0;
};

} // namespace mk
