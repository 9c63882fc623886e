#include "platform/SerialPortQt.h"

#include "platform/PortTable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace mk::platform {

namespace {

QSerialPort::DataBits ToDataBits(uint8_t bits) {
    switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

QSerialPort::Parity ToParity(uint8_t code) {
    switch (code) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits ToStopBits(uint8_t code) {
    switch (code) {
    case 0: return QSerialPort::OneStop;
    case 1: return QSerialPort::OneAndHalfStop;
    default: return QSerialPort::TwoStop;
    }
}

// The MK's format, set before opening so that the line never runs at another one.
void PresetLine(QSerialPort& p) {
    p.setBaudRate(115200);
    p.setDataBits(QSerialPort::Data8);
    p.setParity(QSerialPort::NoParity);
    p.setStopBits(QSerialPort::TwoStop);
    p.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

SerialPortQt::SerialPortQt(Probe probe) : probe_(probe) {}

SerialPortQt::~SerialPortQt() { Close(); }

bool SerialPortQt::CanOpen(const std::string& path) {
    if (probe_ == Probe::Listing) {
        const QString name = QString::fromStdString(path);
#ifdef Q_OS_WIN
        for (const PortEntry& e : SystemPorts())
            if (e.path.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
#else
        return !name.isEmpty() && QFileInfo::exists(name);
#endif
    }
    QSerialPort probe;
    probe.setPortName(QString::fromStdString(path));
    PresetLine(probe);
    if (!probe.open(QIODevice::ReadWrite)) {
        // Worth telling the user why a port they have is not free.
        if (probe.error() == QSerialPort::PermissionError) {
            lastError_ = probe.errorString();
        }
        return false;
    }
    probe.close();
    return true;
}

bool SerialPortQt::Open(const std::string& path) {
    Close();
    port_.setPortName(QString::fromStdString(path));
    PresetLine(port_);
    if (!port_.open(QIODevice::ReadWrite)) {
        lastError_ = port_.errorString();
        return false;
    }
    lastError_.clear();
    port_.clear(QSerialPort::Input);
    return true;
}

void SerialPortQt::Close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

bool SerialPortQt::IsOpen() const { return port_.isOpen(); }

uint32_t SerialPortQt::SetBaudRate(uint32_t baud) {
    if (!port_.isOpen()) return 0;
    const bool ok = port_.setBaudRate(static_cast<qint32>(baud));
    port_.clearError();
    return ok ? static_cast<uint32_t>(port_.baudRate()) : 0;
}

void SerialPortQt::SetByteSize(uint8_t bits) {
    port_.setDataBits(ToDataBits(bits));
    port_.clearError();
}

void SerialPortQt::SetParity(uint8_t parity) {
    port_.setParity(ToParity(parity));
    port_.clearError();
}

void SerialPortQt::SetStopBits(uint8_t stopBits) {
    port_.setStopBits(ToStopBits(stopBits));
    port_.clearError();
}

void SerialPortQt::SetDtr(bool on) {
    // A pseudo-terminal has no modem lines and reports UnsupportedOperationError; any other
    // failure is ignored as well, as the results of all line settings are.
    if (!port_.setDataTerminalReady(on) && port_.error() != QSerialPort::UnsupportedOperationError) {
        lastError_ = port_.errorString();
    }
    port_.clearError();
}

void SerialPortQt::Purge(bool input, bool output) {
    if (!port_.isOpen()) return;
    if (input && output)
        port_.clear(QSerialPort::AllDirections);
    else if (input)
        port_.clear(QSerialPort::Input);
    else if (output)
        port_.clear(QSerialPort::Output);
    port_.clearError();
}

size_t SerialPortQt::Write(const uint8_t* data, size_t size) {
    if (!port_.isOpen()) return 0;
    const qint64 n = port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    // Hand the bytes to the driver now instead of at the next turn of the event loop.
    port_.flush();
    CheckHangUp();
    return n < 0 ? 0 : static_cast<size_t>(n);
}

size_t SerialPortQt::BytesAvailable() {
    if (!port_.isOpen()) return 0;
    // The buffer fills only when events are served; what the driver holds is waiting too, and
    // a purge would drop it unseen.
    port_.waitForReadyRead(0);
    CheckHangUp();
    return port_.isOpen() ? static_cast<size_t>(port_.bytesAvailable()) : 0;
}

bool SerialPortQt::WaitForData(int timeoutMs) {
    if (!port_.isOpen()) return false;
    // waitForReadyRead and readyRead report new data only: look at the buffer first.
    if (port_.bytesAvailable() > 0) return true;
    if (QCoreApplication::instance() && QThread::currentThread() == port_.thread()) {
        // Sleep in a local event loop: window events are served while the line is silent,
        // and the loop ends the moment a byte (or an error) comes in.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&port_, &QIODevice::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&port_, &QSerialPort::errorOccurred, &loop, [&loop](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) loop.quit();
        });
        QObject::connect(&port_, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
        timer.start(std::max(0, timeoutMs));
        loop.exec();
    } else {
        port_.waitForReadyRead(std::max(0, timeoutMs));
    }
    CheckHangUp();
    return port_.isOpen() && port_.bytesAvailable() > 0;
}

bool SerialPortQt::ReadByte(uint8_t& byte, int timeoutMs) {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() == 0 && !WaitForData(timeoutMs)) return false;
    char c = 0;
    if (port_.read(&c, 1) != 1) {
        CheckHangUp();
        return false;
    }
    byte = static_cast<uint8_t>(c);
    return true;
}

bool SerialPortQt::Linger(int64_t ns) {
    if (!port_.isOpen()) return false;
    if (ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    // Moves what the driver holds into the buffer without waiting.
    port_.waitForReadyRead(0);
    CheckHangUp();
    return true;
}

void SerialPortQt::CheckHangUp() {
    switch (port_.error()) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::TimeoutError:  // a wait that saw nothing; not a fault
        port_.clearError();
        return;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        // The other side hung up or the device went away: from now on every wait would
        // return at once. Closed, the link waits out its time-out at its normal pace.
        lastError_ = port_.errorString();
        Close();
        return;
    default:
        lastError_ = port_.errorString();
        port_.clearError();
        return;
    }
}

} // namespace mk::platform
