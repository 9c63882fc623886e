#pragma once
// Round-half-to-even, the rounding of the original numeric conversions.
#include <cmath>
#include <cstdint>

namespace mk {

inline double RoundHalfEven(double x) { return std::nearbyint(x); } // default FE_TONEAREST

inline int64_t RoundHalfEvenToInt(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

} // namespace mk
