// mkctl read and write as a person at a terminal sees them: a port that cannot be opened is
// named with its reason and ends the run at once (no --wait: a retried port would never end);
// progress is one redrawn line on a terminal and plain lines elsewhere; --log keeps every frame.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace mkctl_test;

namespace {

struct Scratch {
    fs::path dir;
    Scratch() : dir(fs::path(::testing::TempDir()) / ("mk-device-cli-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return (dir / name).string(); }
};

} // namespace

TEST(DeviceCli, APortThatCannotBeOpenedIsNamedAndEndsTheRun) {
    Scratch s;
    const std::string gone = s.P("unplugged-adapter");
    const std::string file = s.P("device-cli.trvs");
    ASSERT_EQ(RunMkctl({"new", "-o", file}).code, 0);
    for (const auto& args : {std::vector<std::string>{"--lang", "en", "read", "--port", gone, "-o", file + ".out"},
                             std::vector<std::string>{"--lang", "en", "write", "--port", gone, file}}) {
        const MkctlRun r = RunMkctl(args);
        EXPECT_EQ(r.code, 4) << args[2] << ": " << r.err;
        EXPECT_EQ(r.err, "mkctl: The port " + gone + " does not exist (is the adapter plugged in?).\n") << args[2];
    }
}

// On a terminal (stderr a pseudo-terminal through script(1)): "Looking for the MK on PORT",
// then the stage redrawn in place up to 100 % with the bytes read.
TEST(DeviceCli, ProgressIsOneRedrawnLineOnATerminal) {
    Scratch s;
    Sim sim(s.dir, {"--quiet"});
    const std::string inner = Quote(MKCTL_PATH) + " --lang en read --port " + Quote(sim.Path()) + " -o " + Quote(s.P("r.trvs"));
    const std::string out = s.P("tty.txt");
    ASSERT_EQ(std::system(("script -qec " + Quote(inner) + " /dev/null > " + Quote(out)).c_str()), 0);
    const std::string screen = Slurp(out);
    EXPECT_TRUE(Has(screen, "\rLooking for the MK on " + sim.Path() + "...")) << screen;
    EXPECT_TRUE(Has(screen, "\rThe settings are being read... [####################] 100%  8128 bytes")) << screen;
    EXPECT_FALSE(Has(screen, "I can not connect")) << screen;
    EXPECT_FALSE(Has(screen, "\n  10%")) << screen;
    // Not a terminal: plain lines, as scripts read them.
    const MkctlRun plain = RunMkctl({"--lang", "en", "read", "--port", sim.Path(), "-o", s.P("r2.trvs")});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_TRUE(Has(plain.err, "mkctl: The settings are being read...\n  0%\n  10%\n")) << plain.err;
    EXPECT_FALSE(Has(plain.err, "\r")) << plain.err;
}

// A page answered once with a bad checksum: the log shows the failed attempt with the reply
// received and the same request sent again.
// A log that cannot be written is a warning after the exchange: the read stands.
TEST(DeviceCli, ALogThatCannotBeWrittenDoesNotUndoTheRead) {
    Scratch s;
    Sim sim(s.dir, {"--quiet"});
    const MkctlRun r = RunMkctl({"--lang", "en", "read", "--port", sim.Path(), "-o", s.P("r.trvs"), "--log",
                                 s.P("no-such-folder/exchange.txt")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(s.P("r.trvs")));
    EXPECT_NE(r.err.find("the exchange log was not written"), std::string::npos) << r.err;
}

TEST(DeviceCli, TheLogShowsTheRetriedFrames) {
    Scratch s;
    Sim sim(s.dir, {"--quiet", "--fault", "checksum:5@3"});
    const std::string log = s.P("exchange.txt");
    const MkctlRun r = RunMkctl({"--lang", "en", "read", "--port", sim.Path(), "-o", s.P("r.trvs"), "--log", log});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines;
    {
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find(" ms ") + 4));
    }
    size_t failed = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("!! #1 RS232. Exchange error.(0) ", 0) == 0) failed = i;
    ASSERT_GT(failed, 0u) << Slurp(log);
    ASSERT_LT(failed + 3, lines.size());
    EXPECT_EQ(lines[failed - 1].substr(0, 6), "-> #1 ");
    // The retry waits for a quiet line, logged on a line of its own.
    EXPECT_EQ(lines[failed + 1].rfind("== quiet line waited for ", 0), 0u) << lines[failed + 1];
    EXPECT_EQ(lines[failed + 2], "-> #2 " + lines[failed - 1].substr(6));
    EXPECT_EQ(lines[failed + 3].substr(0, 6), "<- #2 ");
    EXPECT_EQ(lines.front(), "== port " + sim.Path());
}

namespace {

// Starts mkctl in the background; its stderr goes to `err`.
pid_t StartMkctl(const std::vector<std::string>& args, const fs::path& err) {
    std::vector<std::string> argv{MKCTL_PATH, "--lang", "en"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, -1, err);
}

// Another program holding `path` until the object goes.
struct PortHolder {
    pid_t pid = -1;
    explicit PortHolder(const std::string& path) {
        int p[2];
        if (pipe(p) != 0) return;
        pid = Spawn({PORTHOLDER_PATH, path}, p[1], "/dev/null");
        close(p[1]);
        std::string out;
        char c;
        while (!Has(out, "holding ") && read(p[0], &c, 1) == 1) out += c;
        close(p[0]);
    }
    void Release() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        WaitExit(pid);
        pid = -1;
    }
    ~PortHolder() { Release(); }
};

} // namespace

// With --wait a port that is not there yet, or held by another program, is tried again until
// it can be opened; the reason is said once, with the wait.
TEST(DeviceCli, WithWaitAMissingOrBusyPortIsTriedAgain) {
    struct Case {
        const char* name;
        const char* said;
    };
    for (const Case c : {Case{"missing", "does not exist (is the adapter plugged in?)."},
                         Case{"busy", "is busy: another program holds it."}}) {
        SCOPED_TRACE(c.name);
        Scratch s;
        const std::string link = s.P("mk-port"), out = s.P("read.trvs");
        const fs::path err = s.dir / "mkctl.err";
        std::unique_ptr<Sim> sim;
        std::unique_ptr<PortHolder> holder;
        if (std::string(c.name) == "busy") {
            sim = std::make_unique<Sim>(s.dir, std::vector<std::string>{"--link", link, "--quiet"});
            holder = std::make_unique<PortHolder>(link);
        }
        const pid_t pid = StartMkctl({"read", "--port", link, "-o", out, "--wait", "30"}, err);
        // mkctl has seen the port refused once it said so.
        int status = 0;
        bool ended = false;
        while (!Has(Slurp(err), "waiting for the port") && !(ended = waitpid(pid, &status, WNOHANG) == pid))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(ended) << Slurp(err);
        if (holder) holder->Release();
        else sim = std::make_unique<Sim>(s.dir, std::vector<std::string>{"--link", link, "--quiet"});
        EXPECT_EQ(WaitExit(pid), 0) << Slurp(err);
        const std::string said = Slurp(err);
        EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << said;
        EXPECT_TRUE(Has(said, "mkctl: The port " + link + " " + std::string(c.said).substr(0, 2))) << said;
        EXPECT_TRUE(Has(said, "waiting for the port for up to 30 s\n")) << said;
        EXPECT_TRUE(fs::exists(out));
    }
}

// A port the system refuses for want of rights stays refused: no waiting, even with --wait.
TEST(DeviceCli, WithWaitAPortRefusedForRightsEndsAtOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device file";
    Scratch s;
    const std::string locked = s.P("locked-port");
    { std::ofstream(locked) << ""; }
    fs::permissions(locked, fs::perms::none);
    const MkctlRun r = RunMkctl({"--lang", "en", "read", "--port", locked, "-o", s.P("r.trvs"), "--wait", "30"});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_TRUE(Has(r.err, "mkctl: The system refuses to open the port " + locked + ": permission denied.")) << r.err;
    EXPECT_FALSE(Has(r.err, "waiting")) << r.err;
}
