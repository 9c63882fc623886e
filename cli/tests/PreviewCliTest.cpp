// mkctl preview through the real binary.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives the exit code alone; the tests here judge a run by that code and by the file it leaves.
int Mkctl(const std::string& args) { return mkctl_test::RunMkctl(args).code; }

using mkctl_test::ReadAll;

// Width and height from the header of a PNG file; 0, 0 when it is not one.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    // A PNG opens with an 8-byte signature, a 4-byte chunk length, the type IHDR at 12, then width
    // at 16 and height at 20. The size test comes first because the reads below reach byte 23.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
    // PNG numbers are big-endian: 00 00 01 40 gives 256 + 64 = 320. The uint8_t cast keeps a byte
    // of 0x80 or more from being sign-extended where char is signed.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

struct PreviewCli : ::testing::Test {
    fs::path dir, file;
    // The process id keeps test processes running side by side apart, and the first remove_all
    // clears what an earlier run with the same id left. If `new` fails, the fatal assertion keeps
    // the test body from running.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("mkctl-preview-" + std::to_string(mkctl_test::ProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "new.trvs";
        ASSERT_EQ(Mkctl("new -o \"" + file.string() + "\""), 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // `args` goes in unquoted so that it can carry several options; only the two paths are quoted.
    int Preview(const std::string& args, const std::string& out) {
        return Mkctl("preview \"" + file.string() + "\" " + args + " -o \"" + (dir / out).string() + "\"");
    }
};

TEST_F(PreviewCli, WritesAPngOfTheScreenOrPanelSize) {
    struct Case { const char* args; unsigned w, h; };
    // Scale multiplies both sides: graph:8 at 2 is 320x240 doubled, and info at 3 gives 240x720,
    // which is 80x240 unscaled.
    const Case cases[] = {
        {"--screen x4", 320, 240},         {"--screen x9:3", 320, 240}, {"--screen graph:8 --scale 2", 640, 480},
        {"--screen info --scale 3", 240, 720}, {"--screen single:12", 320, 240}, {"--screen menu", 320, 240},
    };
    for (const auto& c : cases) {
        // All cases write the same out.png, so a failed run must stop the test here, or the
        // previous case's picture would be measured.
        ASSERT_EQ(Preview(c.args, "out.png"), 0) << c.args;
        EXPECT_EQ(PngSize(ReadAll(dir / "out.png")), std::make_pair(c.w, c.h)) << c.args;
    }
}

TEST_F(PreviewCli, SchemeAndLanguageChangeThePicture) {
    ASSERT_EQ(Preview("--screen x4:2", "day.png"), 0);
    ASSERT_EQ(Preview("--screen x4:2 --scheme night", "night.png"), 0);
    ASSERT_EQ(Preview("--screen x4:2 --lang ru", "ru.png"), 0);
    // The whole files are compared. The first run names neither scheme nor language, so each of
    // the others differs from it by one option.
    const std::string day = ReadAll(dir / "day.png");
    EXPECT_NE(day, ReadAll(dir / "night.png"));
    EXPECT_NE(day, ReadAll(dir / "ru.png"));
}

TEST_F(PreviewCli, BadArgumentsFailWithoutWriting) {
    // Nothing in this test should create bad.png, so no cleanup is needed between cases; once
    // written, it would fail the later checks too.
    for (const char* args : {"--screen x4:7", "--screen x4:0", "--screen dial", "--screen single", "--screen x4 --scheme dusk",
                             "--screen x4 --scale 0", "--screen x9:two"}) {
        EXPECT_EQ(Preview(args, "bad.png"), 2) << args;
        EXPECT_FALSE(fs::exists(dir / "bad.png")) << args;
    }
    // Here the options are valid and the input file is absent, which must give the same exit code
    // and no output.
    EXPECT_EQ(Mkctl("preview \"" + (dir / "missing.trvs").string() + "\" --screen x4 -o \"" + (dir / "bad.png").string() + "\""), 2);
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

} // namespace
