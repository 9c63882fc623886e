#pragma once
// The link's serial port over the Win32 communications calls, synchronous: every wait is a
// ReadFile or WriteFile whose COMMTIMEOUTS bound it, so the thread sleeps in the kernel until
// the bytes come or the time is up (no polling), and no call can block for ever.
// A device is opened by its name ("COM3", also above COM9) through "\\.\COMn".
//
// On open: 115200 8N2, no flow control, DTR low until the link raises it, queues cleared.
// In a program with windows the longest single wait is short, so that the link serves window
// events between waits; a command-line program waits to its deadline in one go.
// Use it on the thread that created it.
#include "link/LinkPorts.h"

#include <QString>

#include <vector>

namespace mk::platform {

class SerialPortWin : public mk::SerialPort {
public:
    // How CanOpen finds a port free. Opening tries the device (and so shows a port another
    // program holds as not free); Listing only asks the system whether the device name
    // exists, which leaves the other ports of the machine untouched.
    enum class Probe { Opening, Listing };
    explicit SerialPortWin(Probe probe = Probe::Opening);
    ~SerialPortWin() override;
    SerialPortWin(const SerialPortWin&) = delete;
    SerialPortWin& operator=(const SerialPortWin&) = delete;

    bool CanOpen(const std::string& path) override;
    bool Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override;
    uint32_t SetBaudRate(uint32_t baud) override;
    void SetByteSize(uint8_t bits) override;
    void SetParity(uint8_t parity) override;
    void SetStopBits(uint8_t stopBits) override;
    void SetDtr(bool on) override;
    void Purge(bool input, bool output) override;
    size_t Write(const uint8_t* data, size_t size) override;
    size_t BytesAvailable() override;
    bool WaitForData(int timeoutMs) override;
    bool ReadByte(uint8_t& byte, int timeoutMs) override;
    bool Linger(int64_t ns) override;
    int MaxWaitMs() const override { return maxWaitMs_; }
    void SetMaxWaitMs(int ms) { maxWaitMs_ = ms < 1 ? 1 : ms; }

    QString LastError() const { return lastError_; }
    // Windows has no group that grants serial ports: a refused open means the port is busy.
    bool PermissionRefused() const { return false; }

    // "\\.\COMn" for a bare port name; a path that already names a device is kept.
    static std::wstring DeviceName(const std::string& path);

private:
    // Reads what the driver holds into rx_, waiting up to timeoutMs for the first byte.
    bool Fill(int timeoutMs);
    // whole: the read waits for every byte asked for (up to timeoutMs); else for the first.
    bool SetReadTimeout(int timeoutMs, bool whole = false);
    void Fail(const char* call);

    Probe probe_;
    void* handle_;  // HANDLE; INVALID_HANDLE_VALUE when closed
    std::vector<uint8_t> rx_;
    size_t rxPos_ = 0;
    int readTimeoutSet_ = -2;  // the read time-out the handle has (-3 - ms: whole), -2 none yet
    QString lastError_;
    int maxWaitMs_;
};

} // namespace mk::platform
