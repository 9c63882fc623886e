// mksim: a simulated MK on a pseudo-terminal. It prints the slave's path on its first line and
// answers the five requests until SIGINT or SIGTERM; SIGUSR1 saves the memory without stopping.
#include "SimDevice.h"
#include "SimMemory.h"
#include "util/Version.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The handlers do nothing but set these flags, and the main loop acts on them outside signal
// context. Several SIGUSR1 arriving before the loop looks lead to one save.
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gSaveNow = 0;

void OnStop(int) { gStop = 1; }
void OnSave(int) { gSaveNow = 1; }

const char* kUsage =
    "Usage: mksim [--memory 8|32] [--address fc|fd|fe] [--device CODE] [--variant V]\n"
    "             [--image FILE.trvs] [--save FILE.trvs] [--link PATH] [--pace]\n"
    "             [--fault KIND[:CMD][@K]]... [--store-chunks] [--stamps FILE] [--quiet]\n"
    "       mksim --version\n"
    "Faults: silent, checksum, busy, stall:N, short, zeroheader, slow:MS, hangup, truncate:N,\n"
    "  twice:MS, late:MS, split:N:MS, trailing:N, behind:N:MS, nokeep;\n"
    "  :CMD limits a fault to one command (1, 5, 12, 4, 7), @K to the K-th such request.\n";

// One byte at 115200 baud, 8N2: start, 8 data and 2 stop bits.
constexpr long kByteNs = 11L * 1000000000L / 115200L;
// A stalled reply stays silent for longer than the link's wait for a further byte.
constexpr int kStallMs = 300;

// The monotonic clock keeps gaps and deadlines right when the wall clock is set.
timespec Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}
double Ms(const timespec& a, const timespec& b) {  // b - a
    return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
}
// Carries whole seconds, as tv_nsec must stay below 1000000000: 999950000 + 95486 becomes one
// second more and 45486 ns.
timespec Add(timespec t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}
// The deadline is absolute, so resuming after a signal does not lengthen the wait, and a deadline
// already past returns at once. A stop request ends the wait early. clock_nanosleep returns its
// error code instead of setting errno.
void SleepUntil(const timespec& t) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR && !gStop) {}
}
void SleepMs(int ms) { SleepUntil(Add(Now(), long(ms) * 1000000L)); }

// Copes with short writes and with the non-blocking master: when its buffer is full, it waits up
// to 10 ms for room and tries again. Other errors give false, with part of the data possibly sent.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd pfd{fd, POLLOUT, 0};
                poll(&pfd, 1, 10);
                continue;
            }
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

struct Options {
    int memoryKb = 0;
    int address = -1;
    long device = -1;
    long variant = -1;
    std::string image, save, link, stamps;
    bool pace = false;
    bool quiet = false;
    bool storeChunks = false;
    std::vector<mksim::Fault> faults;
};

// Accepts only a whole number: empty text, trailing characters and overflow fail. Base 0 takes the
// base from the prefix, so 0x10 is 16 and 010 is 8; base 16 reads both fc and 0xfc.
bool ParseLong(const char* s, long& v, int base = 0) {
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s, &end, base);
    return errno == 0 && end != s && *end == '\0';
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "mksim: %s\n%s", why.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("mksim %s (%s)\n", mk::kVersion, mk::kCaptionVersion);
            return 0;
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--store-chunks") {
            o.storeChunks = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--memory" || a == "--address" || a == "--device" || a == "--variant" ||
                   a == "--image" || a == "--save" || a == "--link" || a == "--fault" || a == "--stamps") {
            const char* v = value();
            if (!v) return Usage(a + " needs a value");
            long n = 0;
            if (a == "--memory") {
                if (!ParseLong(v, n, 10) || (n != 8 && n != 32)) return Usage("--memory takes 8 or 32");
                o.memoryKb = int(n);
            } else if (a == "--address") {
                if (!ParseLong(v, n, 16) || n < 0xFC || n > 0xFE) return Usage("--address takes fc, fd or fe");
                o.address = int(n);
            } else if (a == "--device") {
                if (!ParseLong(v, n) || n < 0 || n > 0xFFFF) return Usage("--device takes a 16-bit code");
                o.device = n;
            } else if (a == "--variant") {
                if (!ParseLong(v, n) || n < 0 || n > 0xFFFFFFFFL) return Usage("--variant takes a 32-bit number");
                o.variant = n;
            } else if (a == "--image") {
                o.image = v;
            } else if (a == "--save") {
                o.save = v;
            } else if (a == "--link") {
                o.link = v;
            } else if (a == "--stamps") {
                o.stamps = v;
            } else {
                std::string err;
                auto f = mksim::ParseFault(v, err);
                if (!f) return Usage(err);
                o.faults.push_back(*f);
            }
        } else {
            return Usage("unknown option '" + a + "'");
        }
    }

    // The address fixes the memory size, as on the real bus.
    if (o.address >= 0 && o.memoryKb && ((o.address == 0xFE) != (o.memoryKb == 32)))
        return Usage("address 0xfc and 0xfd serve 8 KB, 0xfe serves 32 KB");

    mksim::MemorySpec spec;
    spec.memorySize = o.memoryKb ? o.memoryKb * 1024 : (o.address == 0xFE ? 32768 : 0);
    spec.deviceCode = o.device;
    spec.variant = o.variant;
    spec.imageFile = o.image;
    mksim::Memory mem;
    std::string err;
    if (!mksim::BuildMemory(spec, mem, err)) {
        std::fprintf(stderr, "mksim: %s\n", err.c_str());
        return 1;
    }
    const bool big = mem.bytes.size() == 32768;
    if (o.address >= 0 && (o.address == 0xFE) != big)
        return Usage("the image's size does not suit that address");
    const uint8_t address = uint8_t(o.address >= 0 ? o.address : (big ? 0xFE : 0xFC));

    mksim::SimDevice dev(address, mem.deviceCode, std::move(mem.bytes));
    for (const auto& f : o.faults) dev.AddFault(f);
    dev.storeChunksAsTheyCome = o.storeChunks;

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("mksim: pseudo-terminal");
        return 1;
    }
    const char* slavePath = ptsname(master);
    if (!slavePath) {
        std::perror("mksim: ptsname");
        return 1;
    }
    const std::string slave = slavePath;
    // Holding the slave open keeps the line raw between clients and spares the master the
    // hang-up (EIO) it would see whenever the last client closes.
    int keep = open(slave.c_str(), O_RDWR | O_NOCTTY);
    if (keep < 0) {
        std::perror("mksim: opening the slave");
        return 1;
    }
    termios tio{};
    tcgetattr(keep, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    tcsetattr(keep, TCSANOW, &tio);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!o.link.empty()) {
        struct stat st{};
        if (lstat(o.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "mksim: --link %s exists and is not a symbolic link\n", o.link.c_str());
                return 1;
            }
            unlink(o.link.c_str());  // a stale link of an earlier run
        }
        if (symlink(slave.c_str(), o.link.c_str()) != 0) {
            std::perror("mksim: --link");
            return 1;
        }
    }

    // The line as the MK sees it, for timing the other end: when each reply's last byte left
    // and each request's first byte came, in nanoseconds of the monotonic clock.
    FILE* stamps = nullptr;
    if (!o.stamps.empty()) {
        stamps = std::fopen(o.stamps.c_str(), "w");
        if (!stamps) {
            std::perror(("mksim: --stamps " + o.stamps).c_str());
            return 1;
        }
    }
    auto stamp = [&](const char* what, const timespec& t) {
        if (stamps) std::fprintf(stamps, "%s %lld\n", what, (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    };

    struct sigaction sa{};
    sa.sa_handler = OnStop;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sa.sa_handler = OnSave;
    sigaction(SIGUSR1, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    prctl(PR_SET_TIMERSLACK, 1000UL);  // pacing needs wake-ups to the microsecond

    std::printf("%s\n", slave.c_str());
    std::fflush(stdout);
    if (!o.quiet)
        std::fprintf(stderr, "mksim: %s at 0x%02X, %zu bytes, device 0x%04X\n", slave.c_str(), address,
                     dev.Memory().size(), dev.DeviceCode());

    auto save = [&]() {
        if (o.save.empty()) return true;
        std::string why;
        if (!mksim::SaveMemory(o.save, dev.DeviceCode(), dev.Memory(), why)) {
            std::fprintf(stderr, "mksim: saving %s: %s\n", o.save.c_str(), why.c_str());
            return false;
        }
        return true;
    };

    // What the line is to carry, in order. A segment starts at its time, or when the one
    // before it has left (and held the line as long as it says); a late one (out of order)
    // goes when it is due, between the others.
    struct Segment {
        timespec due{};
        std::vector<uint8_t> bytes;
        long gapAfterPrevNs = -1;  // >= 0: starts this long after the segment before it ended
        long holdNs = 0;           // the line stays silent this long after it
        bool hangup = false;
    };
    std::deque<Segment> line;
    std::vector<Segment> late;
    timespec lineFree = Now();
    auto later = [](const timespec& a, const timespec& b) { return Ms(b, a) > 0; };  // a after b
    auto dueOf = [&](const Segment& g) {
        timespec d = g.due;
        if (g.gapAfterPrevNs >= 0) d = Add(lineFree, g.gapAfterPrevNs);
        return later(lineFree, d) ? lineFree : d;
    };
    // Sends one segment at its time; false when it hung up.
    auto transmit = [&](const Segment& g) {
        timespec at = dueOf(g);
        SleepUntil(at);
        if (o.pace) {
            for (uint8_t b : g.bytes) {
                at = Add(at, kByteNs);
                SleepUntil(at);
                WriteAll(master, &b, 1);
            }
        } else if (!g.bytes.empty()) {
            WriteAll(master, g.bytes.data(), g.bytes.size());
        }
        if (!g.bytes.empty()) stamp("reply", Now());
        lineFree = Add(Now(), g.holdNs);
        return !g.hangup;
    };
    // The next segment due and where it is; nullptr when nothing waits.
    auto nextDue = [&](bool& fromLate, size_t& index) -> const Segment* {
        const Segment* best = nullptr;
        if (!line.empty()) best = &line.front();
        for (size_t k = 0; k < late.size(); ++k)
            if (!best || later(dueOf(*best), dueOf(late[k]))) {
                best = &late[k];
                fromLate = true;
                index = k;
            }
        return best;
    };
    auto enqueue = [&](const mksim::Reply& reply, timespec start) {
        const auto& bytes = reply.bytes;
        if (bytes.empty()) return;
        start = Add(start, long(reply.delayMs) * 1000000L);
        const size_t limit = reply.stallAfter >= 0 ? size_t(reply.stallAfter) : bytes.size();
        Segment first;
        first.due = start;
        first.hangup = reply.hangup;
        if (reply.stallAfter >= 0 && !reply.hangup) first.holdNs = long(kStallMs) * 1000000L;
        if (reply.splitAt >= 0) {
            first.bytes.assign(bytes.begin(), bytes.begin() + reply.splitAt);
            Segment rest;
            rest.bytes.assign(bytes.begin() + reply.splitAt, bytes.end());
            rest.gapAfterPrevNs = long(reply.splitGapMs) * 1000000L;
            line.push_back(first);
            line.push_back(rest);
            return;
        }
        first.bytes.assign(bytes.begin(), bytes.begin() + long(limit));
        if (reply.trailingGapMs == 0) first.bytes.insert(first.bytes.end(), size_t(reply.trailing), uint8_t(0x55));
        if (reply.outOfOrder) {
            late.push_back(first);
            return;
        }
        line.push_back(first);
        if (reply.trailingGapMs > 0) {
            Segment stray;
            stray.bytes.assign(size_t(reply.trailing), uint8_t(0x55));
            stray.gapAfterPrevNs = long(reply.trailingGapMs) * 1000000L;
            line.push_back(stray);
        }
        if (reply.repeatGapMs >= 0) {
            Segment again;
            again.bytes.assign(bytes.begin(), bytes.end());
            again.gapAfterPrevNs = long(reply.repeatGapMs) * 1000000L;
            line.push_back(again);
        }
    };

    int rc = 0;
    timespec last = Now();
    timespec frameStart = last;  // when the first byte of the request being assembled arrived
    long frameBytes = 0;
    uint8_t buf[256];
    bool hungUp = false;
    while (!gStop && !hungUp) {
        if (gSaveNow) {
            gSaveNow = 0;
            save();
        }
        // What is due within the next millisecond goes now, at its time.
        int wait = 200;
        for (;;) {
            bool fromLate = false;
            size_t index = 0;
            const Segment* g = nextDue(fromLate, index);
            if (!g) break;
            const double in = Ms(Now(), dueOf(*g));
            if (in > 1.0) {
                wait = std::min(200, int(in) - 1 > 0 ? int(in) - 1 : 1);
                break;
            }
            const Segment seg = *g;
            if (fromLate) late.erase(late.begin() + long(index));
            else line.pop_front();
            if (!transmit(seg)) {
                hungUp = true;
                break;
            }
            last = Now();
        }
        if (hungUp) break;
        pollfd pfd{master, POLLIN, 0};
        int pr = poll(&pfd, 1, wait);
        if (pr < 0) {
            if (errno == EINTR) continue;
            std::perror("mksim: poll");
            rc = 1;
            break;
        }
        if (pr == 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            SleepMs(10);  // no client on the slave: wait for the next one without spinning
            continue;
        }
        for (ssize_t j = 0; j < n; ++j) {
            timespec t = Now();
            double gap = Ms(last, t);
            last = t;
            if (dev.Idle() || gap > mksim::kFrameGapMs) {
                frameStart = t;
                frameBytes = 0;
                stamp("request", t);
            }
            ++frameBytes;
            auto reply = dev.Feed(buf[j], gap);
            if (!reply) continue;
            timespec start = Now();
            if (o.pace) {
                // On a real line the request takes its own line time to arrive; the reply
                // cannot begin before its last byte is in.
                timespec arrived = Add(frameStart, kByteNs * frameBytes);
                if (Ms(start, arrived) > 0) start = arrived;
            }
            enqueue(*reply, start);
        }
    }
    if (hungUp) {
        if (!o.quiet) std::fprintf(stderr, "mksim: hanging up as told\n");
        close(master);
        close(keep);
        master = keep = -1;
        rc = 3;
    }
    if (!save()) rc = 1;
    if (master >= 0) close(master);
    if (keep >= 0) close(keep);
    if (stamps) std::fclose(stamps);
    if (!o.link.empty()) unlink(o.link.c_str());
    if (!o.quiet)
        std::fprintf(stderr, "mksim: %d requests served, %d frames ignored\n", dev.Requests(), dev.Ignored());
    return rc;
}
