#pragma once
// The link's serial port over QSerialPort. A device is opened by its path (a port name such
// as "COM3" on Windows, "/dev/ttyUSB0" or a pseudo-terminal "/dev/pts/N" elsewhere).
//
// On open: no flow control, the input queue cleared; the link then applies 115200 8N2 and
// raises DTR. A pseudo-terminal has no modem lines: the DTR failure it reports is harmless.
// Waiting for data runs a local event loop woken by readyRead, an error or a timer, so the
// window keeps being served while the line is silent, a byte is seen the moment it arrives,
// and a silent line costs no wake-ups (a loop of 1 ms waits costs a few per cent of a core).
// Without an application object (a plain command-line run) it blocks in waitForReadyRead.
// When the other side hangs up the port is closed, so waits do not return at once for ever.
// Use it on the thread that created it.
#include "link/LinkPorts.h"

#include <QSerialPort>
#include <QString>

namespace mk::platform {

class SerialPortQt : public mk::SerialPort {
public:
    // How CanOpen finds a port free. Opening probes the device (and so shows a port another
    // program holds as not free); Listing only asks whether the device is there, which
    // leaves the other ports of the machine untouched and raises no modem line on them.
    enum class Probe { Opening, Listing };
    explicit SerialPortQt(Probe probe = Probe::Opening);
    ~SerialPortQt() override;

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
    // Sleeps the thread (a frame's rest takes at most a few milliseconds at 115200 baud),
    // then takes what the driver holds into the buffer.
    bool Linger(int64_t ns) override;
    // Waits serve window events (or, without an application object, block only this
    // command-line thread), so the link may wait to its deadline in one go.
    int MaxWaitMs() const override { return maxWaitMs_; }
    void SetMaxWaitMs(int ms) { maxWaitMs_ = ms < 1 ? 1 : ms; }

    // The last failure worth telling the user (a refused open or probe for lack of rights,
    // a hang-up), for messages; cleared by a successful open.
    QString LastError() const { return lastError_; }
    QSerialPort& Native() { return port_; }
    // The last refusal was for lack of rights (the user is not in the serial ports' group).
    bool PermissionRefused() const {
        return port_.error() == QSerialPort::PermissionError || lastError_.contains("ermission", Qt::CaseInsensitive);
    }

private:
    void CheckHangUp();

    QSerialPort port_;
    Probe probe_;
    QString lastError_;
    int maxWaitMs_ = 1 << 30;
};

} // namespace mk::platform
