#pragma once
// The real clock: steady milliseconds and a thread sleep.
#include "link/LinkPorts.h"

namespace mk {

class SystemClock : public Clock {
public:
    int64_t NowMs() override;
    int64_t NowNs() override;
    void SleepMs(int ms) override;
};

} // namespace mk
