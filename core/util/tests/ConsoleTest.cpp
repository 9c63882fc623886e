/*
 * Raises real signals in the test process to check that a guard takes them over while it lives and
 * gives them back afterwards. Atomic counters show which handler ran.
 */
#include "util/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

// A console-control event needs a console of its own: on Windows the guard is only built.
#ifndef _WIN32
namespace {

std::atomic<int> gCtrlC{0};
std::atomic<int> gTerminate{0};
std::atomic<int> gBefore{0};

void Record(mk::Interrupt i) { ++(i == mk::Interrupt::CtrlC ? gCtrlC : gTerminate); }
void Before(int) { ++gBefore; }

TEST(Console, InterruptsGoToTheHandlerWhileTheGuardLivesThenTheOldHandlingComesBack) {
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // Installed before the guard, so that there is an earlier handler to come back to.
    for (int s : kSignals) std::signal(s, Before);
    {
        mk::InterruptGuard guard(Record);
        for (int s : kSignals) std::raise(s);
        EXPECT_EQ(gCtrlC, 1);
        // SIGTERM and SIGHUP both count here.
        EXPECT_EQ(gTerminate, 2);
        EXPECT_EQ(gBefore, 0);
    }
    for (int s : kSignals) std::raise(s);
    EXPECT_EQ(gBefore, 3);
    EXPECT_EQ(gCtrlC, 1);
    EXPECT_EQ(gTerminate, 2);
    for (int s : kSignals) std::signal(s, SIG_DFL);
}

} // namespace
#endif
