#pragma once
// The serial port the programs use: the Win32 calls on Windows (they need no event
// notifications, which not every Windows serial driver delivers), QSerialPort elsewhere.
#ifdef _WIN32
#include "platform/SerialPortWin.h"
namespace mk::platform {
using SystemSerialPort = SerialPortWin;
}
#else
#include "platform/SerialPortQt.h"
namespace mk::platform {
using SystemSerialPort = SerialPortQt;
}
#endif
