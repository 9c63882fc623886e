#pragma once
// The change list of two settings images on the terminal, as the review dialog shows it.
#include "model/MK.h"

#include <string>

namespace mkctl {

// "DeviceCode: a -> b" and "FirmwareVariant: a -> b" for what differs of the two models ("" for
// one model): the settings of two models mean other things by the same bytes.
std::string ModelLines(const mk::TMK& a, const mk::TMK& b);

// Prints the differences of b against a by page and caption to stdout: exit 0 when no
// setting differs, 1 when some do (kDiffer), 2 when the output fails.
int PrintChanges(const mk::TMK& a, const mk::TMK& b);

} // namespace mkctl
