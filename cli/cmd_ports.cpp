// mkctl ports: the port table behind the port numbers.
#include "Command.h"

#include "link/LinkPorts.h"
#include "platform/AppSettings.h"
#include "platform/PortTable.h"
#include "platform/SystemSerialPort.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Prints the numbered table of serial ports, one line per port. RunPorts makes sure a Qt
// application object exists, builds the table with the extra devices from the application
// settings, and walks its entries. With --probe each port is also tried, which adds a last column.
int RunPorts(const std::vector<std::string>& args) {
    bool probe = false;
    for (const auto& a : args) {
        if (a == "--probe")
            probe = true;
        else
            return mkctl::Fail(mkctl::Msg("неизвестный параметр ", "unknown option ") + a);
    }
    // Created only if the process has no application object yet, as Qt allows just one. The
    // pointer sits outside the if so that the object lives until the function returns.
    std::unique_ptr<QCoreApplication> app;
    // QCoreApplication keeps referring to argc and argv for as long as it exists, so they are
    // static and not temporaries. The argument array ends with a null pointer, as for main.
    static int argc = 1;
    static char name[] = "mkctl";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    mk::platform::PortTable table(mk::platform::AppSettings::Read().devices);
    mk::platform::SystemSerialPort port;
    for (const auto& e : table.Entries()) {
        // The byte arrays are named variables because printf gets bare pointers into them; they
        // must outlive the call.
        const QByteArray path = e.path.toUtf8();
        const QByteArray description = e.description.isEmpty() ? QByteArray("-") : e.description.toUtf8();
        // Both ids are padded to four hex digits: vendor 0x12 and product 0xAB give "0012:00ab".
        // Ports without USB ids get "-", so the column is not left empty.
        const QByteArray ids = e.hasUsbIds ? QStringLiteral("%1:%2")
                                                 .arg(e.vendor, 4, 16, QLatin1Char('0'))
                                                 .arg(e.product, 4, 16, QLatin1Char('0'))
                                                 .toLatin1()
                                           : QByteArray("-");
        // The widths are minimums, so a long path is printed whole and pushes the later columns
        // right. They count bytes, so non-ASCII UTF-8 descriptions are padded less than they look.
        std::printf("%2d  %-20s  %-32s  %s", e.number, path.constData(), description.constData(), ids.constData());
        // The answer holds only for the moment of the call; another program can take or release
        // the port right after.
        if (probe) std::printf("  %s", port.CanOpen(e.path.toStdString()) ? "free" : "unavailable");
        std::printf("\n");
    }
    return mkctl::kOk;
}

} // namespace

MKCTL_COMMAND("ports", "list the serial ports by number (1..256)",
              "[--probe]\n"
              "Lists the port table: number, device path, description, USB vendor:product (hex).\n"
              "The numbers are those of the Port setting and of --port N. On Windows N is COMN\n"
              "(COM1..COM32, and higher numbers the system lists);\n"
              "elsewhere the system's serial ports sorted by device path, followed by the paths\n"
              "in key Devices of section [RS232] of the application settings file, separated by\n"
              "\";\" (for a simulator's pseudo-terminal).\n"
              "  --probe   also show whether each port can be opened now (free or unavailable)",
              RunPorts);
