/*
 * Sorts a failed port open into a few kinds and words them for the user. ProbePort opens the port
 * for a moment, so it can detect one held by another program; PortRefusalWithoutOpening looks just
 * at the device file and cannot. Both return a PortRefusal, which PortRefusalText turns into a
 * sentence in the chosen language. The detail field matters for Other alone.
 */
#include "platform/PortRefusal.h"

#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_WIN
#include "platform/SerialPortWin.h"

#include <windows.h>
#endif

namespace mk::platform {

// On Windows the share mode of 0 asks for exclusive access, so a port that is already open, even
// in this program, is refused.
PortRefusal ProbePort(const std::string& path) {
#ifdef Q_OS_WIN
    // The same open as the link's; a QSerialPort open would wait for port events.
    const HANDLE h = CreateFileW(SerialPortWin::DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return {};
    }
    // Read straight after the failed open, because a later system call may overwrite it.
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {PortRefusalKind::Missing, {}};
    // Windows says "access denied" for a port another program holds.
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) return {PortRefusalKind::Busy, {}};
    // Ends up in the message as, for example, "The port COM3 cannot be opened: error 31".
    return {PortRefusalKind::Other, "error " + std::to_string(code)};
#else
    const QString name = QString::fromStdString(path);
    QSerialPort probe;
    probe.setPortName(name);
    if (probe.open(QIODevice::ReadWrite)) {
        probe.close();
        return {};
    }
    const QSerialPort::SerialPortError e = probe.error();
    if (e == QSerialPort::DeviceNotFoundError) return {PortRefusalKind::Missing, {}};
    // QSerialPort reports a lock held by another program and missing rights alike; the
    // device file's own access rights tell them apart.
    const QFileInfo fi(name.startsWith('/') ? name : "/dev/" + name);
    // Catches a device file that is absent although the open failed with some other error code.
    if (!fi.exists()) return {PortRefusalKind::Missing, {}};
    // Must come before the busy test: a PermissionError also arises from missing rights, and only
    // once the rights are known to be fine does it point to a lock.
    if (!fi.isReadable() || !fi.isWritable()) return {PortRefusalKind::Permission, {}};
    // The text search catches a busy report that comes under another error code, such as "Device
    // or resource busy".
    if (e == QSerialPort::PermissionError || probe.errorString().contains("busy", Qt::CaseInsensitive))
        return {PortRefusalKind::Busy, {}};
    return {PortRefusalKind::Other, probe.errorString().toStdString()};
#endif
}

// On Windows nothing is examined and the answer is None, so None here does not mean that the port
// exists or will open.
PortRefusal PortRefusalWithoutOpening(const std::string& path) {
#ifdef Q_OS_WIN
    (void)path;
#else
    const QString name = QString::fromStdString(path);
    const QFileInfo fi(name.startsWith('/') ? name : "/dev/" + name);
    if (!fi.exists()) return {PortRefusalKind::Missing, {}};
    // The exchange needs both directions, so a device that can be read but not written counts as
    // refused.
    if (!fi.isReadable() || !fi.isWritable()) return {PortRefusalKind::Permission, {}};
#endif
    return {};
}

std::string PortRefusalText(const std::string& path, const PortRefusal& r, bool english) {
    // There is no default case, so a compiler can warn when a new kind is added without a text.
    // The return after the switch covers a value outside the enumeration.
    switch (r.kind) {
    case PortRefusalKind::None: return {};
    case PortRefusalKind::Permission:
        return english ? "The system refuses to open the port " + path +
                             ": permission denied. Join the \"dialout\" group (sudo usermod -aG dialout $USER, then "
                             "log in again) and install the udev rule described in the README."
                       : "Система не даёт открыть порт " + path +
                             ": нет прав. Добавьте пользователя в группу \"dialout\" (sudo usermod -aG dialout $USER, "
                             "затем войдите заново) и установите правило udev, описанное в README.";
    case PortRefusalKind::Busy:
        return english ? "The port " + path + " is busy: another program holds it. Close that program and try again."
                       : "Порт " + path + " занят: его держит другая программа. Закройте её и повторите.";
    case PortRefusalKind::Missing:
        return english ? "The port " + path + " does not exist (is the adapter plugged in?)."
                       : "Порта " + path + " нет (адаптер подключён?).";
    case PortRefusalKind::Other:
        return (english ? "The port " + path + " cannot be opened: " : "Не удаётся открыть порт " + path + ": ") + r.detail;
    }
    return {};
}

} // namespace mk::platform
