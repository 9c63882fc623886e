/*
 * Both time readings come from the same steady clock, so changing the system time cannot shift a
 * deadline.
 */
#include "link/SystemClock.h"

#include <chrono>
#include <thread>

namespace mk {

int64_t SystemClock::NowMs() {
    using namespace std::chrono;
    // The cast truncates: 1999999 ns reads as 1 ms.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
    // Zero or a negative wait returns at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace mk
