// mkctl read and write against the simulated MK over a real pseudo-terminal.
#include "tests/support/Isolation.h"
#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Image offsets [from, to) where two images differ.
std::vector<std::pair<size_t, size_t>> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<std::pair<size_t, size_t>> d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!d.empty() && d.back().second == i) d.back().second = i + 1;
        else d.push_back({i, i + 1});
    }
    return d;
}

size_t FieldImageOffset(const std::vector<uint8_t>& image, const char* name) {
    const mk::FieldDef* f = mk::FindField(name);
    const size_t address = image[4 * f->block] | (image[4 * f->block + 1] << 8);
    return address - 32 + f->offset;
}

TEST_F(LinkIntegrationTest, ReadsAndWritesEveryMemorySizeAndAddress) {
    struct Case {
        const char* memory;
        const char* address;
    };
    for (const Case& c : {Case{"8", "fc"}, Case{"8", "fd"}, Case{"32", "fe"}}) {
        SCOPED_TRACE(c.address);
        const std::string read = P(std::string("read-") + c.address + ".trvs");
        const std::string saved = P(std::string("saved-") + c.address + ".trvs");
        const std::string link = P(std::string("mk-") + c.address);
        Sim sim(dir, {"--memory", c.memory, "--address", c.address, "--save", saved, "--link", link, "--quiet"});
        ASSERT_FALSE(sim.Path().empty());
        EXPECT_EQ(fs::read_symlink(link).string(), sim.Path());
        Outcome r = Mkctl({"read", "--port", link, "-o", read});
        ASSERT_EQ(r.code, kOk) << r.err;
        const SettingsFile before = Load(read);
        EXPECT_EQ(before.code, 1);
        EXPECT_EQ(before.image.size(), c.memory == std::string("8") ? 8128u : 32704u);

        // One setting changed in the file; the MK must end with exactly that change.
        mk::TMK m;
        mk::LoadSettingsFile(m, read);
        m.Set("VelocityLimit", m.Get("VelocityLimit") + 7);
        m.StoreBlock(6);
        const std::string edited = P(std::string("edited-") + c.address + ".trvs");
        mk::SaveSettingsFile(m, edited);
        r = Mkctl({"write", "--port", sim.Path(), edited, "--backups", P("backups")});
        ASSERT_EQ(r.code, kOk) << r.err;
        EXPECT_TRUE(Has(r.err, "The settings are recorded in the device")) << r.err;
        EXPECT_TRUE(Has(r.err, "Checking the recorded settings...")) << r.err;
        // Written again unchanged, without the check.
        r = Mkctl({"write", "--port", sim.Path(), edited, "--backups", P("backups"), "--no-verify"});
        EXPECT_EQ(r.code, kOk) << r.err;
        EXPECT_FALSE(Has(r.err, "Checking the recorded settings...")) << r.err;
        ASSERT_EQ(sim.Stop(), 0);
        EXPECT_FALSE(fs::exists(link));
        const SettingsFile after = Load(saved);
        const size_t at = FieldImageOffset(before.image, "VelocityLimit");
        EXPECT_EQ(Differences(before.image, after.image), (std::vector<std::pair<size_t, size_t>>{{at, at + 1}}));
        EXPECT_EQ(after.image, m.Image);
        // The backup is the MK's memory as it was before the write.
        std::vector<fs::path> backups;
        for (const auto& e : fs::directory_iterator(P("backups"))) backups.push_back(e.path());
        std::sort(backups.begin(), backups.end(), [](const fs::path& a, const fs::path& b) {
            return fs::last_write_time(a) < fs::last_write_time(b);
        });
        ASSERT_EQ(backups.size(), 2u);
        EXPECT_EQ(Load(backups[0].string()).image, before.image);
        EXPECT_EQ(Load(backups[1].string()).image, m.Image);
        fs::remove_all(P("backups"));
    }
}

TEST_F(LinkIntegrationTest, AnotherModelOrFirmwareIsRefusedAndNothingChanges) {
    const std::string file = P("mine.trvs");
    Save(file, 1, mk::BuildFactoryImage({8192, 1}));
    struct Case {
        std::vector<std::string> sim;
        const char* message;
    };
    const Case cases[] = {
        {{"--device", "0x0101", "--variant", "1"}, "The settings version does not match the device version!"},
        {{"--device", "1", "--variant", "4"}, "The settings version does not match the firmware version!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.sim;
        const std::string saved = P("saved.trvs"), initial = P("initial.trvs");
        args.insert(args.end(), {"--save", saved, "--quiet"});
        Sim sim(dir, args);
        ASSERT_EQ(Mkctl({"read", "--port", sim.Path(), "-o", initial, "--force"}).code, kOk);
        const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups")});
        EXPECT_EQ(r.code, kRefused);
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        ASSERT_EQ(sim.Stop(), 0);
        EXPECT_EQ(Load(saved).image, Load(initial).image);
        EXPECT_FALSE(fs::exists(P("backups")));
    }
}

TEST_F(LinkIntegrationTest, CtrlCDuringIdentificationCancelsCleanly) {
    Sim sim(dir, {"--fault", "silent:1", "--quiet"});
    const pid_t pid = StartMkctl({"read", "--port", sim.Path(), "-o", P("never.trvs")});
    // Wait for the first failed round of identification, then press Ctrl-C.
    while (!Has(Slurp(dir / "mkctl.err"), "Looking for the MK")) {
        ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "mkctl ended before it was interrupted";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGINT);
    const Outcome r = Finish(pid);
    EXPECT_EQ(r.code, kCancelled) << r.err;
    EXPECT_FALSE(fs::exists(P("never.trvs")));
}

TEST_F(LinkIntegrationTest, WaitGivesUpOnASilentLine) {
    Sim sim(dir, {"--fault", "silent", "--quiet"});
    const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("never.trvs"), "--wait", "1"});
    EXPECT_EQ(r.code, kLinkFailure);
    EXPECT_TRUE(Has(r.err, "no MK answered within 1 s")) << r.err;
    EXPECT_FALSE(fs::exists(P("never.trvs")));
}

// Every fault during a read: either the link's retries carry it and the file holds the MK's
// memory exactly, or the read fails with the link's own message and no file is written.
TEST_F(LinkIntegrationTest, FaultsDuringReadingAreRetriedOrReported) {
    const std::string reference = P("reference.trvs");
    {
        Sim sim(dir, {"--save", reference, "--quiet"});
        ASSERT_EQ(sim.Stop(), 0);
    }
    const std::vector<uint8_t> memory = Load(reference).image;
    struct Case {
        const char* fault;
        const char* message;  // nullptr: the retries succeed
    };
    const Case cases[] = {
        {"checksum:5@3", nullptr},
        {"silent:5@7", nullptr},
        {"busy:5@2", nullptr},
        {"stall:3:5@4", nullptr},
        {"short:5@5", nullptr},
        {"zeroheader:5@6", nullptr},
        {"slow:60:5@8", nullptr},
        {"slow:300:5@9", nullptr},
        {"checksum:5", "RS232. Exchange error.(0)"},
        {"busy:5", "Устройство занято. Возможно, оно находится в режиме местного управления."},
        {"stall:3:5", "RS232. Delay within block error."},
        {"short:5", "RS232. No link. Check PC-device connection."},
        {"zeroheader:5", "RS232. Exchange error.(4)"},
        {"silent:5@40", nullptr},
        {"hangup:5@40", "RS232. No link. Check PC-device connection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string out = P("out.trvs");
        fs::remove(out);
        Sim sim(dir, {"--fault", c.fault});
        const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", out, "--wait", "5"});
        const bool hangup = Has(c.fault, "hangup");
        EXPECT_EQ(sim.Stop(), hangup ? 3 : 0);
        if (!c.message) {
            EXPECT_EQ(r.code, kOk) << r.err;
            EXPECT_EQ(Load(out).image, memory);
        } else {
            EXPECT_EQ(r.code, kLinkFailure) << r.err;
            EXPECT_TRUE(Has(r.err, c.message)) << r.err;
            EXPECT_FALSE(fs::exists(out));
            // The identify request, then three attempts at the first page and no more.
            if (!hangup) {
                EXPECT_TRUE(Has(sim.Log(), "mksim: 4 requests served")) << sim.Log();
            }
        }
    }
}

// Faults that the link's retries carry: the MK ends exactly as the write intends.
TEST_F(WriteFaults, RetriedFaultsLeaveTheMkAsIntended) {
    for (const char* fault : {"checksum:4@5", "silent:7@3", "busy:12@2", "stall:4:4@9", "zeroheader:7@2",
                              "short:12@1", "slow:300:4@3", "silent:4@7"}) {
        SCOPED_TRACE(fault);
        std::vector<uint8_t> after;
        const Outcome r = Write(fault, after);
        EXPECT_EQ(r.code, kOk) << r.err;
        EXPECT_EQ(after, wanted);
    }
}

// A fault that stops the write: its message, and every block either as it was or fully written.
TEST_F(WriteFaults, AStoppedWriteLeavesNoHalfWrittenBlock) {
    struct Case {
        const char* fault;
        const char* message;
    };
    const Case cases[] = {
        {"checksum:7", "RS232. Exchange error.(0)"},
        {"busy:4", "Устройство занято. Возможно, оно находится в режиме местного управления."},
        {"hangup:4@30", "RS232. No link. Check PC-device connection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<uint8_t> after;
        const Outcome r = Write(c.fault, after);
        EXPECT_EQ(r.code, kLinkFailure) << r.err;
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        // What the MK now holds and the way back, with the backup's full path.
        EXPECT_TRUE(Has(r.err, "The write broke off at ")) << r.err;
        EXPECT_TRUE(Has(r.err, "The device's memory as it was before the write is saved in " +
                                   fs::absolute(P("backups")).string() + "/0001_"))
            << r.err;
        // The way back as the command to run, with this port and that backup.
        EXPECT_TRUE(Has(r.err, "To put the MK back as it was: mkctl write --port /dev/pts/")) << r.err;
        EXPECT_TRUE(Has(r.err, " " + fs::absolute(P("backups")).string() + "/0001_")) << r.err;
        int written = 0;
        for (int k = 1; k <= 14; ++k) {
            const size_t a = size_t(device[4 * k] | (device[4 * k + 1] << 8)) - 32;
            const size_t n = size_t(device[4 * k + 2] | (device[4 * k + 3] << 8)) - 4;
            const std::vector<uint8_t> got(after.begin() + long(a), after.begin() + long(a + n));
            const bool old = std::equal(got.begin(), got.end(), device.begin() + long(a));
            const bool full = std::equal(got.begin(), got.end(), wanted.begin() + long(a));
            EXPECT_TRUE(old || full) << "block " << k << " is half written";
            written += full && !old;
        }
        EXPECT_LT(written, 14);
    }
}

TEST_F(LinkIntegrationTest, TheSimulatedMkIgnoresDamagedFramesAndOtherAddresses) {
    Sim sim(dir, {"--quiet"});
    const int fd = open(sim.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    auto ask = [&](std::vector<uint8_t> frame, int waitMs) {
        write(fd, frame.data(), frame.size());
        std::vector<uint8_t> got;
        pollfd p{fd, POLLIN, 0};
        uint8_t buf[64];
        while (poll(&p, 1, waitMs) > 0) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
            if (got.size() >= got[0]) break;
        }
        return got;
    };
    EXPECT_TRUE(ask({0x06, 0xFC, 0x01, 0x00, 0x01, 0xFD}, 300).empty());  // checksum off by one
    EXPECT_TRUE(ask({0x06, 0xFD, 0x01, 0x00, 0x01, 0xFB}, 300).empty());  // another address
    const std::vector<uint8_t> reply = ask({0x06, 0xFC, 0x01, 0x00, 0x01, 0xFC}, 2000);
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(reply[6] | (reply[7] << 8), 1);  // DeviceCode
    unsigned sum = 0;
    for (uint8_t b : reply) sum += b;
    EXPECT_EQ(sum % 256, 0u);
    close(fd);
}

} // namespace

// Images with a directory of their own: the factory memory, then entries changed or moved.
namespace dir {

void Put(std::vector<uint8_t>& image, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) image[at + size_t(i)] = uint8_t(value >> (8 * i));
}
void SetCount(std::vector<uint8_t>& image, uint32_t count) { Put(image, 0, count, 4); }
void SetEntry(std::vector<uint8_t>& image, int k, int address, int length) {
    Put(image, size_t(4 * k), uint32_t(address), 2);
    Put(image, size_t(4 * k + 2), uint32_t(length), 2);
}
int Address(const std::vector<uint8_t>& image, int k) { return image[4 * k] | (image[4 * k + 1] << 8); }
int Length(const std::vector<uint8_t>& image, int k) { return image[4 * k + 2] | (image[4 * k + 3] << 8); }
// Sets one setting in the image's own block (wherever its directory puts it).
std::vector<uint8_t> With(std::vector<uint8_t> image, const char* field, int64_t value) {
    mk::TMK m;
    m.Image = std::move(image);
    const mk::FieldDef* f = mk::FindField(field);
    m.LoadBlock(f->block);
    m.Set(field, value);
    m.StoreBlock(f->block);
    return m.Image;
}
int64_t Get(const std::vector<uint8_t>& image, const char* field) {
    mk::TMK m;
    m.Image = image;
    m.LoadBlock(mk::FindField(field)->block);
    return m.Get(field);
}

} // namespace dir

class WriteIntegrity : public LinkIntegrationTest {
protected:
    // Writes `file` to an MK holding `device`; `after` receives the MK's memory afterwards.
    Outcome Write(const std::vector<uint8_t>& device, const std::vector<uint8_t>& file, std::vector<uint8_t>& after,
                  std::vector<std::string> extra = {}) {
        Save(P("device.trvs"), 1, device);
        Save(P("file.trvs"), 1, file);
        const std::string saved = P("saved.trvs");
        Sim sim(dir, {"--image", P("device.trvs"), "--save", saved, "--quiet"});
        std::vector<std::string> args = {"write", "--port", sim.Path(), P("file.trvs"), "--backups", P("backups"),
                                         "--wait", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome r = Mkctl(args);
        sim.Stop();
        after = Load(saved).image;
        return r;
    }
    const std::vector<uint8_t> factory = mk::BuildFactoryImage({8192, 1});
};

// A damaged directory, the MK's or the file's, refuses the write before anything is sent.
TEST_F(WriteIntegrity, ADamagedDirectoryIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        bool mine;  // the file's directory is the damaged one
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* named;
    };
    const int a13 = dir::Address(factory, 13);
    const Case cases[] = {
        {"no entries", false, [](auto& i) { dir::SetCount(i, 0); }, "BlockCount 0"},
        {"too many entries", false, [](auto& i) { dir::SetCount(i, 15); }, "BlockCount 15"},
        {"past the memory", false, [](auto& i) { dir::SetEntry(i, 14, 8150, 108); },
         "entry 14 (address 0x1FD6, BlockLength 108): runs past the end of the memory"},
        {"over the unread page of the second half", false, [](auto& i) { dir::SetEntry(i, 14, 4090, 108); },
         "entry 14 (address 0x0FFA, BlockLength 108): covers a page of the memory that is never read"},
        {"overlapping", false, [&](auto& i) { dir::SetEntry(i, 14, a13 + 8, 108); }, "overlaps entry 13"},
        {"the file's entry past the memory", true, [](auto& i) { dir::SetEntry(i, 14, 8150, 108); },
         "entry 14 (address 0x1FD6, BlockLength 108)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> device = factory, file = dir::With(factory, "VelocityLimit", 66);
        c.damage(c.mine ? file : device);
        std::vector<uint8_t> after;
        const Outcome r = Write(device, file, after);
        EXPECT_EQ(r.code, kRefused) << r.err;
        EXPECT_TRUE(Has(r.err, c.mine ? "The block directory of the settings is damaged, nothing was written: "
                                       : "The block directory in the device's memory is damaged, nothing was written: "))
            << r.err;
        EXPECT_TRUE(Has(r.err, c.named)) << r.err;
        EXPECT_EQ(after, device);
        EXPECT_FALSE(fs::exists(P("backups")));
    }
}

// An MK whose directory lists 5 blocks: the file's settings of blocks 6..14 are named as not
// written and the write exits 6, with or without the read-back.
TEST_F(WriteIntegrity, SettingsTheMkKeepsNoBlockForAreNamedNotWritten) {
    std::vector<uint8_t> device = factory;
    dir::SetCount(device, 5);
    const std::vector<uint8_t> file = dir::With(dir::With(factory, "ParkType", 3), "VelocityLimit", 66);
    for (bool verify : {true, false}) {
        SCOPED_TRACE(verify);
        std::vector<uint8_t> after;
        const Outcome r = Write(device, file, after, verify ? std::vector<std::string>{} : std::vector<std::string>{"--no-verify"});
        EXPECT_EQ(r.code, 6) << r.err;
        EXPECT_TRUE(Has(r.err, "this MK keeps no block 6: VelocityLimit, RevolutionsLimit")) << r.err;
        EXPECT_TRUE(Has(r.err, "this MK keeps no block 14: TareWeight")) << r.err;
        EXPECT_FALSE(Has(r.err, "The settings are recorded in the device")) << r.err;
        EXPECT_TRUE(Has(r.out, "not written: VelocityLimit\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "not written: PricePath\n")) << r.out;
        EXPECT_FALSE(Has(r.out, "not written: ParkType\n")) << r.out;
        EXPECT_EQ(after, dir::With(device, "ParkType", 3));  // blocks 1..5 written, nothing else
        fs::remove_all(P("backups"));
    }
}

// The job sheet of such a write does not tell the customer that every setting of the file is
// in the MK.
TEST_F(WriteIntegrity, TheJobSheetOfAWriteThatLeftSettingsOutSaysSo) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
    std::vector<uint8_t> device = factory;
    dir::SetCount(device, 5);
    const std::vector<uint8_t> file = dir::With(dir::With(factory, "ParkType", 3), "VelocityLimit", 66);
    std::vector<uint8_t> after;
    const Outcome r = Write(device, file, after, {"--report", P("sheet.pdf")});
    ASSERT_EQ(r.code, 6) << r.err;
    ASSERT_EQ(std::system(("pdftotext -layout '" + P("sheet.pdf") + "' '" + P("sheet.txt") + "'").c_str()), 0);
    const std::string text = Slurp(P("sheet.txt"));
    EXPECT_TRUE(Has(text, "were not written")) << text;
    EXPECT_FALSE(Has(text, "every setting of the file matches")) << text;
    if (const char* shots = std::getenv("MK_SCREENSHOTS"))
        fs::copy_file(P("sheet.pdf"), fs::path(shots) / "partial-write-sheet.pdf", fs::copy_options::overwrite_existing);
}

// A block the file does not hold, or the part of a block beyond the file's shorter one, stays
// as the MK has it; the write says so and succeeds.
TEST_F(WriteIntegrity, BlocksTheFileDoesNotHoldStayAsTheMkHasThem) {
    const std::vector<uint8_t> device = dir::With(dir::With(factory, "VelocityLimit", 77), "Vel100", 150);
    struct Case {
        const char* what;
        int length;  // of the file's entry 6
        int64_t velocityLimit;
        const char* said;
    };
    const Case cases[] = {
        {"no block 6", 0, 77, "The settings hold no such blocks, the device keeps them as they were: 6."},
        {"block 6 ends before Vel100", 4 + 28, 66,
         "Block 6 of the settings is shorter (28 bytes): the device keeps the rest of it as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = dir::With(dir::With(factory, "VelocityLimit", 66), "ParkType", 3);
        dir::SetEntry(file, 6, dir::Address(file, 6), c.length);
        std::vector<uint8_t> after;
        const Outcome r = Write(device, file, after);
        EXPECT_EQ(r.code, kOk) << r.err;
        EXPECT_TRUE(Has(r.err, "The settings are recorded in the device")) << r.err;
        EXPECT_TRUE(Has(r.err, c.said)) << r.err;
        EXPECT_EQ(dir::Get(after, "VelocityLimit"), c.velocityLimit);
        EXPECT_EQ(dir::Get(after, "Vel100"), 150);
        EXPECT_EQ(dir::Get(after, "ParkType"), 3);
        EXPECT_EQ(after, dir::With(dir::With(device, "ParkType", 3), "VelocityLimit", c.velocityLimit));
        fs::remove_all(P("backups"));
    }
}

// A block in the second half of the memory sits at image offset A - 64: it is read, laid over
// and written there, and the check after writing reads it from there.
TEST_F(WriteIntegrity, ABlockInTheSecondHalfIsWrittenWhereTheMemoryHasIt) {
    std::vector<uint8_t> device = factory;
    const int from = dir::Address(factory, 14) - 32, length = dir::Length(factory, 14);
    constexpr int kAddress = 5000;  // image offset 4936
    std::copy_n(factory.begin() + from, length - 4, device.begin() + (kAddress - 64));
    dir::SetEntry(device, 14, kAddress, length);
    const std::vector<uint8_t> file = dir::With(device, "TareWeight", 321);
    ASSERT_EQ(file[kAddress - 64] | (file[kAddress - 63] << 8), 321);
    std::vector<uint8_t> after;
    const Outcome r = Write(device, file, after);
    EXPECT_EQ(r.code, kOk) << r.err;
    EXPECT_EQ(after, file);
}

namespace {

// Answers that come after their attempt timed out, on a paced line, at every command and at
// the start, middle and end of a read: the file holds the MK's memory exactly.
TEST_F(LinkIntegrationTest, LateAnswersNeverShiftARead) {
    const std::string reference = P("reference.trvs");
    {
        Sim sim(dir, {"--save", reference, "--quiet"});
        ASSERT_EQ(sim.Stop(), 0);
    }
    const std::vector<uint8_t> memory = Load(reference).image;
    // 160 ms: within the quiet the link keeps after its 101 ms time-out; 400 ms: later still,
    // so the late answer stands in for the retry's and the retry's own must be discarded.
    for (const char* fault : {"slow:160:1@1", "slow:400:1@1", "slow:160:5@1", "slow:400:5@1", "slow:160:5@127",
                              "slow:400:5@128", "slow:160:5@254", "slow:400:5@253", "truncate:31:5@100",
                              "truncate:2:1@1", "truncate:0:5@254"}) {
        SCOPED_TRACE(fault);
        const std::string out = P("out.trvs");
        fs::remove(out);
        Sim sim(dir, {"--pace", "--fault", fault, "--quiet"});
        const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", out, "--wait", "5"});
        EXPECT_EQ(sim.Stop(), 0);
        ASSERT_EQ(r.code, kOk) << r.err;
        EXPECT_EQ(Load(out).image, memory);
    }
}

// An MK at 0xFC that answers every identification 150 ms late is never taken for one at
// another address: no MK is found, and nothing is read.
TEST_F(LinkIntegrationTest, ALateIdentifyAnswerIsNotAnotherAddresssAnswer) {
    Sim sim(dir, {"--pace", "--fault", "slow:150:1", "--quiet"});
    const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("never.trvs"), "--wait", "2"});
    EXPECT_EQ(r.code, kLinkFailure) << r.err;
    EXPECT_TRUE(Has(r.err, "no MK answered within 2 s")) << r.err;
    EXPECT_FALSE(fs::exists(P("never.trvs")));
}

// The same on a paced line during a write: at the identification, the fresh read, the first
// and a middle block request, the last end request and the read-back, the MK ends exactly as
// the file says.
TEST_F(WriteFaults, LateAnswersLeaveTheMkAsTheFileSays) {
    const int blocks = device[0] | (device[1] << 8);
    int chunks = 0;
    for (int k = 1; k <= blocks; ++k) chunks += ((device[4 * k + 2] | (device[4 * k + 3] << 8)) - 4 + 31) / 32;
    const std::string midChunk = "slow:2100:4@" + std::to_string(chunks / 2);
    const std::string lastEnd = "slow:4500:7@" + std::to_string(blocks);
    for (const std::string& fault : {std::string("slow:160:1@1"), std::string("slow:400:5@1"),
                                     std::string("slow:160:5@254"), std::string("slow:2100:12@1"), midChunk,
                                     lastEnd, std::string("slow:400:5@256"), std::string("truncate:31:5@255")}) {
        SCOPED_TRACE(fault);
        const std::string saved = P("saved.trvs");
        Sim sim(dir, {"--pace", "--image", deviceFile, "--fault", fault, "--save", saved, "--quiet"});
        const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups"), "--wait", "5"});
        sim.Stop();
        EXPECT_EQ(r.code, kOk) << r.err;
        EXPECT_EQ(Load(saved).image, wanted);
        fs::remove_all(P("backups"));
    }
}

// A late answer to a chunk's first attempt that comes inside the retry's window is taken for
// the retry's; the retry's own answer, 300 ms behind it, must not be taken for the next
// chunk's, which the MK refused (busy): else that chunk is never sent again, and the write
// fails its check. Written chunks have a 2 s time-out; the retry goes out after 2 s of quiet.
TEST_F(WriteFaults, TheRetrysOwnAnswerAfterALateOneIsNotTheNextChunks) {
    const std::string saved = P("saved.trvs");
    Sim sim(dir, {"--pace", "--image", deviceFile, "--fault", "late:4500:4@2", "--fault", "slow:800:4@3", "--fault",
                  "busy:4@4", "--save", saved, "--quiet"});
    const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups"), "--wait", "5",
                             "--log", P("log.txt")});
    sim.Stop();
    EXPECT_EQ(r.code, kOk) << r.err << Slurp(P("log.txt")).substr(0, 20000);
    EXPECT_EQ(Load(saved).image, wanted);
}

} // namespace

namespace {

// mkctl asks the address that answered last first and keeps it in [RS232] LastAddress of the
// application settings file (the GUI's key).
TEST_F(LinkIntegrationTest, TheAddressThatAnsweredLastIsAskedFirst) {
    const fs::path ini = dir / "mkconfig.ini";
    mk::isolation::SetEnv("MKCONFIG_INI", ini.string());
    struct Step {
        const char* memory;
        const char* ignored;  // frames mksim saw for other addresses
        const char* kept;
    };
    // The 8 KB MK first, so that the 32 KB one is asked last; back to 0xFC at the end.
    const Step steps[] = {{"8", nullptr, "LastAddress=252"},
                          {"32", "6 frames ignored", "LastAddress=254"},
                          {"32", "0 frames ignored", "LastAddress=254"},
                          {"8", "3 frames ignored", "LastAddress=252"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kept);
        fs::remove(P("out.trvs"));
        Sim sim(dir, {"--memory", s.memory});
        const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("out.trvs"), "--wait", "5"});
        EXPECT_EQ(sim.Stop(), 0);
        ASSERT_EQ(r.code, kOk) << r.err;
        if (s.ignored) {
            EXPECT_TRUE(Has(sim.Log(), s.ignored)) << sim.Log();
        }
        EXPECT_TRUE(Has(Slurp(ini), s.kept)) << Slurp(ini);
    }
}

} // namespace

// A link failure while reading back: every block was written, only the check did not finish.
TEST_F(WriteFaults, ALinkFailureDuringTheReadBackSaysEveryBlockWasWritten) {
    std::vector<uint8_t> after;
    const Outcome r = Write("hangup:5@260", after);  // 254 pages of the fresh read, then the read-back
    EXPECT_EQ(r.code, kLinkFailure) << r.err;
    EXPECT_TRUE(Has(r.err, "Every block was written to the device, but the check after writing could not finish: "
                           "RS232. No link. Check PC-device connection."))
        << r.err;
    EXPECT_FALSE(Has(r.err, "The write broke off")) << r.err;
    EXPECT_EQ(after, wanted);
}

// Interrupting mkctl write while the blocks are written, over a paced line with slow chunk
// replies so that the write stage lasts a few seconds.
class InterruptedWrite : public WriteFaults {
protected:
    struct Run {
        Outcome r;
        std::vector<uint8_t> after;
    };
    Run Interrupt(const std::vector<int>& signals) {
        const std::string saved = P("saved.trvs");
        Sim sim(dir, {"--image", deviceFile, "--pace", "--fault", "slow:40:4", "--save", saved, "--quiet"});
        const pid_t pid = StartMkctl({"write", "--port", sim.Path(), file, "--backups", P("backups")});
        while (!Has(Slurp(dir / "mkctl.err"), "The settings are recorded...")) {
            if (waitpid(pid, nullptr, WNOHANG) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the first block
        for (int s : signals) {
            kill(pid, s);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Run run{Finish(pid), {}};
        sim.Stop();
        run.after = Load(saved).image;
        return run;
    }
    // Blocks of the MK's directory that hold the file's data; every other one must be the old.
    int NewBlocks(const std::vector<uint8_t>& after) {
        int written = 0;
        for (int k = 1; k <= 14; ++k) {
            const size_t a = size_t(device[4 * k] | (device[4 * k + 1] << 8)) - 32;
            const size_t n = size_t(device[4 * k + 2] | (device[4 * k + 3] << 8)) - 4;
            const bool old = std::equal(after.begin() + long(a), after.begin() + long(a + n), device.begin() + long(a));
            const bool full = std::equal(after.begin() + long(a), after.begin() + long(a + n), wanted.begin() + long(a));
            EXPECT_TRUE(old || full) << "block " << k << " is half written";
            written += full && !old;
        }
        return written;
    }
};

TEST_F(InterruptedWrite, OneCtrlCOnlyWarnsAndTheWriteFinishes) {
    const Run run = Interrupt({SIGINT});
    EXPECT_EQ(run.r.code, kOk) << run.r.err;
    EXPECT_TRUE(Has(run.r.err, "press Ctrl-C again to break off")) << run.r.err;
    EXPECT_TRUE(Has(run.r.err, "The settings are recorded in the device")) << run.r.err;
    EXPECT_EQ(run.after, wanted);
}

// A second Ctrl-C, SIGTERM or SIGHUP: the block in progress is finished, then the write ends
// with what the MK holds and the way back, exit 5.
TEST_F(InterruptedWrite, ASecondCtrlCSigtermOrSighupBreaksOffWithTheMessage) {
    const std::vector<std::vector<int>> cases = {{SIGINT, SIGINT}, {SIGTERM}, {SIGHUP}};
    for (const auto& signals : cases) {
        SCOPED_TRACE(signals.size() == 2 ? "Ctrl-C twice" : signals[0] == SIGTERM ? "SIGTERM" : "SIGHUP");
        const Run run = Interrupt(signals);
        EXPECT_EQ(run.r.code, kCancelled) << run.r.err;
        EXPECT_TRUE(Has(run.r.err, "Broken off by the user.\nThe write broke off at block ")) << run.r.err;
        EXPECT_TRUE(Has(run.r.err, "the device holds the new settings in the blocks before it")) << run.r.err;
        EXPECT_TRUE(Has(run.r.err, "breaking off: the write stops after the block in progress")) << run.r.err;
        EXPECT_TRUE(Has(run.r.err, "To put the MK back as it was: mkctl write --port ")) << run.r.err;
        const int written = NewBlocks(run.after);
        EXPECT_GT(written, 0);
        EXPECT_LT(written, 14);
        // The backup named in the message is the MK's memory before the write.
        const size_t at = run.r.err.find(fs::absolute(P("backups")).string());
        ASSERT_NE(at, std::string::npos) << run.r.err;
        const std::string path = run.r.err.substr(at, run.r.err.find('\n', at) - at);
        EXPECT_EQ(Load(path).image, device) << path;
        fs::remove_all(P("backups"));
    }
}
