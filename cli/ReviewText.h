#pragma once
// The change list of two settings images on the terminal, as the review dialog shows it.
#include "model/MK.h"

namespace mkctl {

// Prints the differences of b against a by page and caption to stdout: exit 0 when no
// setting differs, 1 when some do (kDiffer), 2 when the output fails.
int PrintChanges(const mk::TMK& a, const mk::TMK& b);

} // namespace mkctl
