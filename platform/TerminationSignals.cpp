/*
 * Carries a signal out of its handler into the Qt event loop: OnSignal writes the number as one
 * byte to g_pair[0], and the notifier on g_pair[1] reads it and emits Received.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace mk::platform {

#ifdef Q_OS_UNIX
namespace {
int g_pair[2] = {-1, -1};

void OnSignal(int n) {
    const unsigned char b = static_cast<unsigned char>(n);
    // Only async-signal-safe calls are allowed here, and write is one; emitting a Qt signal is
    // not.
    [[maybe_unused]] const ssize_t r = ::write(g_pair[0], &b, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // The pair outlives the object, so a later instance reuses it. If none can be made, no
    // handlers are installed.
    if (g_pair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) return;
    notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char b = 0;
        if (::read(g_pair[1], &b, 1) == 1) emit Received(b);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Lets restartable system calls that a signal interrupts carry on instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}
#else
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
#endif

} // namespace mk::platform
