#pragma once
// Seconds since 1970 as this machine's local calendar time (the MK's clock and the user both
// live in it), on every system.
#include <cstdint>
#include <ctime>

namespace mk {

std::tm LocalTimeOf(int64_t secondsSinceEpoch);

} // namespace mk
