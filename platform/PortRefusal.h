#pragma once
// Why the system refuses a serial port, in words a user can act on: no permission (join the
// dialout group, install the udev rule) or busy (another program holds it).
#include <string>

namespace mk::platform {

enum class PortRefusalKind { None, Permission, Busy, Missing, Other };

struct PortRefusal {
    PortRefusalKind kind = PortRefusalKind::None;
    std::string detail;  // the system's own words, for Other
};

// Tries to open `path` now. None when it opens (it is closed again at once).
PortRefusal ProbePort(const std::string& path);

// What the system says about `path` without opening it: Missing when there is no such
// device, Permission when its rights keep this user out, else None (a port another program
// holds is only found by opening it).
PortRefusal PortRefusalWithoutOpening(const std::string& path);

// The explanation naming the port, in the language chosen; empty for None.
std::string PortRefusalText(const std::string& path, const PortRefusal& r, bool english);

} // namespace mk::platform
