// mkctl catalog through the real binary.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using CliRun = mkctl_test::MkctlRun;

// stdout (followed by stderr with merge) of one mkctl run.
CliRun Mkctl(const std::string& args, bool merge = false) {
    CliRun r = mkctl_test::RunMkctl(args);
    if (merge) r.out += r.err;
    return r;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The part counted below cannot overlap itself, so there it gives the number of
// protocol entries.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
    // The failure message names the missing part but not the text searched; a caller that wants
    // the text adds it with <<.
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing: " << part;
}

// The fragments are compared as exact text, so key order, spacing and number format are part of
// what is tested, not just the values.
TEST(CatalogCli, JsonOfTheFirstModel) {
    // No --lang is given, so the English captions expected below also test the default language.
    CliRun r = Mkctl("catalog --device 0x0001 --json");
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(Contains(r.out, "{\"deviceCode\": 1, \"variant\": 0, \"projectName\": \"KT-21\","));
    EXPECT_TRUE(Contains(r.out, "\"capabilities\": [\"CanBus\"],"));
    EXPECT_TRUE(Contains(
        r.out,
        "{\"index\": 0, \"number\": 11, \"name\": \"M74CAN\", \"params\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
        "13, 14, 15, 16, 17, 18, 25, 20, 33, 22, 23, 24, 36, 37, 19], \"blocks\": [8, 10, 11, 15, 25, 27, 77, 28, "
        "29, 30, 36, 37, 55, 56, 57, 58, 59, 60, 76, 83, 90], \"faultCodeFormat\": 1, \"flags\": [\"ATOilTemp\", "
        "\"FanTemp\", \"SideLightsType\"], \"ecuFuelLevelSensors\": 2, \"options\": [{\"slot\": 1, \"caption\": "
        "\"Fan control channel\", \"items\": [\"1\", \"2\", \"1+2\"]}, {\"slot\": 4, \"caption\": \"AT oil "
        "temper.\", \"items\": [\"No\", \"Jatco\", \"ZF 2180\", \"Niss5\"]}]}"));
    // 69 entries numbered from 0 end at index 68, which the next check looks for.
    EXPECT_EQ(Count(r.out, "{\"index\": "), 69u);
    EXPECT_TRUE(Contains(r.out, "{\"index\": 68, \"number\": 255, \"name\": \"Uni.\""));
    EXPECT_TRUE(Contains(r.out, "\"number\": 255, \"name\": \"Uni.\", \"params\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                                "11, 12, 13, 14, 15, 16], \"blocks\": [], \"faultCodeFormat\": 1000, \"flags\": "
                                "[\"noCoolantTemp\", \"noFaultsAlarm\"], \"ecuFuelLevelSensors\": 0, \"options\": []}"));
    EXPECT_EQ(r.out.back(), '\n');
    // The five characters are a newline, a space, the two closing brackets and the final newline.
    // They show that the listing was closed properly and not cut short.
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "\n ]}\n");
}

// The code goes in as hexadecimal and comes out as decimal: 0x0E01 is 14 * 256 + 1 = 3585.
TEST(CatalogCli, MarineModelInRussian) {
    CliRun r = Mkctl("--lang ru catalog --device 0x0E01 --variant 3 --json");
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(Contains(r.out, "\"deviceCode\": 3585, \"variant\": 3, \"projectName\": \"KX-55W\","));
    // Starts in the middle of the list but includes its closing bracket, so a capability added at
    // the end would fail here.
    EXPECT_TRUE(Contains(r.out, "\"Trim\", \"Marine\", \"HourlyExpense\", \"NoVelocityCorr\", \"NmeaConverter\"]"));
    EXPECT_EQ(Count(r.out, "{\"index\": "), 14u);
    EXPECT_TRUE(Contains(r.out, "{\"index\": 3, \"number\": 220, \"name\": \"Marlin\""));
    EXPECT_TRUE(Contains(r.out, "{\"index\": 11, \"number\": 254, \"name\": \"Карб.\""));
    EXPECT_TRUE(Contains(r.out, "\"params\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 27, "
                                "24, 37, 94, 91, 55, 56]"));
    EXPECT_TRUE(Contains(r.out, "{\"slot\": 1, \"caption\": \"Двигатель\", \"items\": [\"Все\", \"0\", \"1\""));
    // Not tied to an index: any protocol with exactly these three flags in this order satisfies
    // it.
    EXPECT_TRUE(Contains(r.out, "\"flags\": [\"noCoolantTemp\", \"EngineOilTemp\", \"BatteryMeth\"]"));
}

TEST(CatalogCli, TextListing) {
    CliRun r = Mkctl("--lang en catalog --device 0x0C01");
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(Contains(r.out, "Device 0x0C01, variant 0: KX-49B_WS\n"));
    // The spaces pin the columns: the index is right-aligned to three characters and the number to
    // five, followed by two spaces. The newline makes sure that nothing follows the name.
    EXPECT_TRUE(Contains(r.out, "  0   63  Bosch\n"));
    EXPECT_TRUE(Contains(r.out, "  2  221  Delphi1\n"));
    EXPECT_TRUE(Contains(r.out, "Option 1: Fan control channel: 1 | 2 | 1+2\n"));
}

TEST(CatalogCli, UnknownDevicesAndFailedBuildsAreErrors) {
    struct Case { const char* args; const char* message; };
    // The cases fail at different stages: a model not in the catalog, a model whose protocol list
    // cannot be built, and bad arguments. The range cases lie just past the limit: 0x10000 is one
    // more than 16 bits hold, 256 one more than 8 bits.
    const Case cases[] = {
        {"catalog --device 0x1234", "device 0x1234 variant 0 is not in the model catalog (List index out of bounds (0))"},
        {"catalog --device 0x0801 --variant 7 --json",
         "device 0x0801 variant 7: no protocol list (List index out of bounds (0))"},
        {"catalog --device 0x0001 --variant 6", "is not in the model catalog"},
        {"catalog --variant 1", "--device CODE is required"},
        {"catalog --device 0x10000", "out of range"},
        {"catalog --device 1 --variant 256", "out of range"},
        {"catalog --device 1 --bogus", "unknown argument"},
    };
    for (const Case& c : cases) {
        // The streams are merged so that one string serves both checks: the message must be in it
        // and the JSON must not.
        CliRun r = Mkctl(std::string("--lang en ") + c.args, true);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_TRUE(Contains(r.out, c.message)) << c.args << "\n" << r.out;
        // A build that fails must not leave the start of a listing behind, which a script could
        // take for a result.
        EXPECT_EQ(r.out.find("\"protocols\""), std::string::npos) << c.args;
    }
}

} // namespace
