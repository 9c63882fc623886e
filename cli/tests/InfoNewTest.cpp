// mkctl new and info through the real binary.
#include "tests/support/Isolation.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/FileIo.h"

#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Outcome = mkctl_test::MkctlRun;
using mkctl_test::ReadAll;

// Runs mkctl new and checks the result through info, through the file size and by loading the file
// back with the core API. The tests also cover what is refused: bad arguments, short or missing
// files, FIFOs and existing targets. A refusal means exit code 2 and a message on stderr, with no
// output file created. Each test works in a random folder under the system's temporary directory.
// Commands are passed as one string, so the tests quote every path themselves.
class InfoNewTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mkctl-infonew-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    // The error_code overload does not throw on a file system error, so a folder that cannot be
    // removed does not fail the test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }

    Outcome Mkctl(const std::string& args) const { return mkctl_test::RunMkctl(args); }

    fs::path dir;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Names outside the local 8-bit code page (Cyrillic on a Western Windows) reach the files
// themselves, and the messages name them in UTF-8.
TEST_F(InfoNewTest, CyrillicFileNamesAreKept) {
    // The names stay UTF-8 strings for the command line and go through PathFromUtf8 wherever the
    // test itself touches the file system.
    const std::string folder = mk::Utf8OfPath(dir / mk::PathFromUtf8("Папка МК"));
    fs::create_directories(mk::PathFromUtf8(folder));
    const std::string a = folder + "/настройки №1.trvs", b = folder + "/изменённые.trvs";
    Outcome r = Mkctl("new -o \"" + a + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(mk::PathFromUtf8(a)));
    r = Mkctl("set \"" + a + "\" VelocityLimit=5 -o \"" + b + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    r = Mkctl("info \"" + b + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "DeviceCode: 0x0001\n")) << r.out;
    // The folder exists and only the file is missing, so the error message has to repeat the
    // Cyrillic name in readable UTF-8.
    r = Mkctl("info \"" + folder + "/нет такого.trvs\"");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "нет такого.trvs")) << r.err;
}

TEST_F(InfoNewTest, NewWritesTheFactoryImageThatInfoDescribes) {
    Outcome r = Mkctl("new -o \"" + P("a.trvs") + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    // The file is the 8128-byte image plus 2 bytes. The image in turn is 64 bytes smaller than the
    // 8192 bytes of memory that info reports.
    EXPECT_EQ(fs::file_size(P("a.trvs")), 8130u);

    r = Mkctl("info \"" + P("a.trvs") + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "DeviceCode: 0x0001\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Image size: 8128 bytes\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Memory size: 8192 bytes")) << r.out;
    EXPECT_TRUE(Has(r.out, "FirmwareVariant: 0 ")) << r.out;
    EXPECT_TRUE(Has(r.out, "Protocol: 0\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "BlockCount: 14\n")) << r.out;
    // Block 1 follows the directory: memory address 32 + 68, length 168 + 4.
    EXPECT_TRUE(Has(r.out, "Block 1: address 0x0064, length 172\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Block 14: address ")) << r.out;

    // Takes the device code in hexadecimal and the variant in decimal. The 32 KB image is 32768 -
    // 64 = 32704 bytes.
    r = Mkctl("new --device 0x0102 --variant 3 --memory 32 -o \"" + P("b.trvs") + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    mk::TMK m;
    mk::LoadSettingsFile(m, P("b.trvs"));
    EXPECT_EQ(m.DeviceCode, 0x0102);
    EXPECT_EQ(m.Image.size(), 32704u);
    EXPECT_EQ(m.FirmwareVariant(), 3u);
    // --lang translates the descriptive labels, such as the image size, while names like
    // DeviceCode and FirmwareVariant stay as they are.
    r = Mkctl("--lang ru info \"" + P("b.trvs") + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "DeviceCode: 0x0102\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Размер образа: 32704 байт\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "FirmwareVariant: 3 ")) << r.out;
}

// A FIFO given as the settings file would block every command in its open: each refuses it.
TEST_F(InfoNewTest, AFifoAsTheSettingsFileIsRefusedByEveryCommand) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file systems hold no FIFOs";
#else
    const std::string fifo = P("pipe.trvs");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string q = "\"" + fifo + "\"";
    // set and preview get output paths, checked after the loop. write gets a port that does not
    // exist, yet the message must be about the FIFO, so the file has to be examined whatever the
    // state of the port.
    for (const std::string& args :
         {"info " + q, "dump " + q, "journals " + q, "set " + q + " VelocityLimit=5 -o \"" + P("o.trvs") + "\"",
          "preview " + q + " --screen x1 -o \"" + P("o.png") + "\"", "write --port /nonexistent " + q,
          "diff " + q + " " + q}) {
        SCOPED_TRACE(args);
        const Outcome r = Mkctl(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(Has(r.err, q + ": it is a FIFO, not a regular file")) << r.err;
    }
    EXPECT_FALSE(fs::exists(P("o.trvs")));
    EXPECT_FALSE(fs::exists(P("o.png")));
#endif
}

TEST_F(InfoNewTest, RefusalsGoToStderrWithAnErrorExit) {
    {
        // The braces close the stream before mkctl reads the file; otherwise the two bytes could
        // still be in its buffer.
        std::ofstream short_file(P("short.trvs"), std::ios::binary);
        short_file << "ab";
    }
    std::ofstream(P("keep.trvs"), std::ios::binary) << "old";
    struct Case { std::string args; std::string message; };
    // 0x10000 is one more than 16 bits can hold. The 20-digit number does not fit 64 bits either,
    // and must still be called out of range rather than not a number. 12abc must be refused whole,
    // not read as 12. The Russian cases check that the reason is translated and the option name is
    // not.
    const Case cases[] = {
        {"info \"" + P("short.trvs") + "\"", "\"" + P("short.trvs") + "\": the file is 2 bytes long"},
        {"info \"" + P("missing.trvs") + "\"", "\"" + P("missing.trvs") + "\""},
        {"info", "no settings file given"},
        {"new --memory 16 -o \"" + P("c.trvs") + "\"", "--memory takes 8 or 32"},
        {"new --device 0x10000 -o \"" + P("c.trvs") + "\"", "--device out of range"},
        {"new --variant x1 -o \"" + P("c.trvs") + "\"", "--variant: not a number: x1"},
        {"new --device 12abc -o \"" + P("c.trvs") + "\"", "--device: not a number: 12abc"},
        {"new --device 99999999999999999999 -o \"" + P("c.trvs") + "\"", "--device out of range"},
        {"--lang ru new --device 12abc -o \"" + P("c.trvs") + "\"", "--device: не число: 12abc"},
        {"new", "-o FILE.trvs is required"},
        {"new -o \"" + P("keep.trvs") + "\"", "already exists"},
        {"--lang ru new -o \"" + P("keep.trvs") + "\"", "файл уже существует"},
        {"--lang ru info \"" + P("short.trvs") + "\"", "длина файла 2 байт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Mkctl(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Each refused new command with a bad option named c.trvs, so one check after the loop covers
    // them all.
    EXPECT_FALSE(fs::exists(P("c.trvs")));
    // Has to come before the --force run below, which replaces these three bytes with a full
    // factory file.
    EXPECT_EQ(ReadAll(P("keep.trvs")), "old");
    const Outcome r = Mkctl("new --force -o \"" + P("keep.trvs") + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fs::file_size(P("keep.trvs")), 8130u);
}
