/*
 * Converts into a local tm, avoiding localtime's shared static buffer.
 */
#include "util/LocalTime.h"

namespace mk {

std::tm LocalTimeOf(int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
#if defined(_WIN32)
    // The arguments run opposite to localtime_r.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return tm;
}

} // namespace mk
