#include "platform/SerialPortWin.h"

#ifdef _WIN32

#include <QCoreApplication>

#include <windows.h>

#include <algorithm>

namespace mk::platform {

namespace {

constexpr DWORD kQueueSize = 4096;
// A write of a whole frame takes about 23 ms at 115200 baud; a line that takes much longer
// than this is stuck (flow control of a broken adapter), not slow.
constexpr DWORD kWriteTimeoutMs = 2000;
// The longest single wait of a program with windows: they are served between waits.
constexpr int kGuiWaitMs = 20;

HANDLE H(void* h) { return static_cast<HANDLE>(h); }

QString SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString s = n ? QString::fromWCharArray(text, static_cast<int>(n)).trimmed()
                  : QStringLiteral("error %1").arg(code);
    if (text) LocalFree(text);
    return s;
}

HANDLE OpenDevice(const std::string& path) {
    // Not shared, no overlapped I/O: every call waits as its COMMTIMEOUTS allow.
    return CreateFileW(SerialPortWin::DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

SerialPortWin::SerialPortWin(Probe probe)
    : probe_(probe),
      handle_(INVALID_HANDLE_VALUE),
      maxWaitMs_(QCoreApplication::instance() && QCoreApplication::instance()->inherits("QGuiApplication")
                     ? kGuiWaitMs
                     : 1 << 30) {}

SerialPortWin::~SerialPortWin() { Close(); }

std::wstring SerialPortWin::DeviceName(const std::string& path) {
    const std::wstring name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdWString();
    if (name.rfind(L"\\\\", 0) == 0) return name;
    return L"\\\\.\\" + name;
}

bool SerialPortWin::CanOpen(const std::string& path) {
    if (probe_ == Probe::Listing) {
        // "COMn" as a name of the system's devices: a port whose driver lists it nowhere
        // else (a virtual port) counts too.
        std::wstring name = DeviceName(path).substr(4);
        wchar_t target[1024];
        return !name.empty() && QueryDosDeviceW(name.c_str(), target, 1024) != 0;
    }
    const HANDLE h = OpenDevice(path);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool SerialPortWin::Open(const std::string& path) {
    Close();
    const HANDLE h = OpenDevice(path);
    if (h == INVALID_HANDLE_VALUE) {
        lastError_ = SystemMessage(GetLastError());
        return false;
    }
    handle_ = h;
    readTimeoutSet_ = -2;
    SetupComm(h, kQueueSize, kQueueSize);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        Fail("GetCommState");
        return false;
    }
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(h, &dcb)) {
        Fail("SetCommState");
        return false;
    }
    PurgeComm(h, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    if (!SetReadTimeout(0)) return false;
    lastError_.clear();
    return true;
}

void SerialPortWin::Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(H(handle_));
    handle_ = INVALID_HANDLE_VALUE;
    rx_.clear();
    rxPos_ = 0;
}

bool SerialPortWin::IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

void SerialPortWin::Fail(const char* call) {
    lastError_ = QStringLiteral("%1: %2").arg(QLatin1String(call), SystemMessage(GetLastError()));
    Close();
}

uint32_t SerialPortWin::SetBaudRate(uint32_t baud) {
    if (!IsOpen()) return 0;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(handle_), &dcb)) return 0;
    dcb.BaudRate = baud;
    if (!SetCommState(H(handle_), &dcb) || !GetCommState(H(handle_), &dcb)) return 0;
    return dcb.BaudRate;
}

// The link's codes for parity (none, odd, even, mark, space) and stop bits (1, 1.5, 2) are
// the DCB's own.
void SerialPortWin::SetByteSize(uint8_t bits) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!IsOpen() || !GetCommState(H(handle_), &dcb)) return;
    dcb.ByteSize = bits;
    SetCommState(H(handle_), &dcb);
}

void SerialPortWin::SetParity(uint8_t parity) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!IsOpen() || !GetCommState(H(handle_), &dcb)) return;
    dcb.Parity = parity <= SPACEPARITY ? parity : NOPARITY;
    dcb.fParity = dcb.Parity != NOPARITY;
    SetCommState(H(handle_), &dcb);
}

void SerialPortWin::SetStopBits(uint8_t stopBits) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!IsOpen() || !GetCommState(H(handle_), &dcb)) return;
    dcb.StopBits = stopBits <= TWOSTOPBITS ? stopBits : TWOSTOPBITS;
    SetCommState(H(handle_), &dcb);
}

void SerialPortWin::SetDtr(bool on) {
    // A pseudo-terminal behind a COM port has no modem lines: a refusal is harmless.
    if (IsOpen()) EscapeCommFunction(H(handle_), on ? SETDTR : CLRDTR);
}

void SerialPortWin::Purge(bool input, bool output) {
    if (!IsOpen()) return;
    DWORD flags = 0;
    if (input) {
        flags |= PURGE_RXABORT | PURGE_RXCLEAR;
        rx_.clear();
        rxPos_ = 0;
    }
    if (output) flags |= PURGE_TXABORT | PURGE_TXCLEAR;
    if (flags) PurgeComm(H(handle_), flags);
}

bool SerialPortWin::SetReadTimeout(int timeoutMs, bool whole) {
    timeoutMs = std::max(0, timeoutMs);
    const int key = whole ? -3 - timeoutMs : timeoutMs;
    if (key == readTimeoutSet_) return true;
    COMMTIMEOUTS t{};
    if (whole) {
        // Only a total time: the read returns when every byte asked for is there, or then.
        t.ReadTotalTimeoutConstant = static_cast<DWORD>(timeoutMs);
    } else {
        // With the interval and the multiplier at MAXDWORD a read returns as soon as a byte
        // is there, or after the constant when none comes. Zero constant and multiplier: at once.
        t.ReadIntervalTimeout = MAXDWORD;
        t.ReadTotalTimeoutMultiplier = timeoutMs > 0 ? MAXDWORD : 0;
        t.ReadTotalTimeoutConstant = static_cast<DWORD>(timeoutMs);
    }
    t.WriteTotalTimeoutMultiplier = 1;
    t.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!SetCommTimeouts(H(handle_), &t)) {
        Fail("SetCommTimeouts");
        return false;
    }
    readTimeoutSet_ = key;
    return true;
}

bool SerialPortWin::Fill(int timeoutMs) {
    if (!IsOpen()) return false;
    if (rxPos_ < rx_.size()) return true;
    rx_.clear();
    rxPos_ = 0;
    // Ask for what the driver holds, so that a waiting frame is taken in one call.
    DWORD errors = 0;
    COMSTAT stat{};
    DWORD want = 1;
    if (ClearCommError(H(handle_), &errors, &stat) && stat.cbInQue > 0) want = stat.cbInQue;
    if (!SetReadTimeout(want > 1 ? 0 : timeoutMs)) return false;
    rx_.resize(want);
    DWORD got = 0;
    if (!ReadFile(H(handle_), rx_.data(), want, &got, nullptr)) {
        // The device went away: from now on the link sees a closed port.
        Fail("ReadFile");
        return false;
    }
    rx_.resize(got);
    return got > 0;
}

size_t SerialPortWin::Write(const uint8_t* data, size_t size) {
    if (!IsOpen()) return 0;
    size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!WriteFile(H(handle_), data + done, static_cast<DWORD>(size - done), &n, nullptr)) {
            Fail("WriteFile");
            break;
        }
        if (n == 0) break;  // the write time-out ran out
        done += n;
    }
    return done;
}

size_t SerialPortWin::BytesAvailable() {
    if (!IsOpen()) return 0;
    DWORD errors = 0;
    COMSTAT stat{};
    const size_t queued = ClearCommError(H(handle_), &errors, &stat) ? stat.cbInQue : 0;
    return rx_.size() - rxPos_ + queued;
}

bool SerialPortWin::WaitForData(int timeoutMs) { return Fill(timeoutMs); }

bool SerialPortWin::ReadByte(uint8_t& byte, int timeoutMs) {
    if (!Fill(timeoutMs)) return false;
    byte = rx_[rxPos_++];
    return true;
}

bool SerialPortWin::Linger(int64_t ns) {
    if (!IsOpen()) return false;
    const int64_t us = (ns + 999) / 1000;
    if (us <= 0) return true;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(handle_), &dcb) || dcb.BaudRate == 0) {
        Sleep(static_cast<DWORD>((us + 999) / 1000));
        return true;
    }
    // Wait in the kernel for the bytes due in that time at the line's rate: the read ends
    // when they are all there (or the time is up, when the frame stopped).
    const int64_t bits = 1 + dcb.ByteSize + (dcb.Parity != NOPARITY ? 1 : 0) + (dcb.StopBits == ONESTOPBIT ? 1 : 2);
    const int64_t byteUs = std::max<int64_t>(1, bits * 1000000 / dcb.BaudRate);
    const size_t held = rx_.size() - rxPos_;
    const size_t due = static_cast<size_t>((us + byteUs - 1) / byteUs);
    if (due <= held) return true;
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(rxPos_));
    rxPos_ = 0;
    if (!SetReadTimeout(static_cast<int>((us + 999) / 1000) + 1, true)) return false;
    rx_.resize(held + (due - held));
    DWORD got = 0;
    if (!ReadFile(H(handle_), rx_.data() + held, static_cast<DWORD>(due - held), &got, nullptr)) {
        Fail("ReadFile");
        return false;
    }
    rx_.resize(held + got);
    return true;
}

} // namespace mk::platform

#endif
