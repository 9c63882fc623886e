// mkctl menu and mkctl params through the real program.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Result = mkctl_test::MkctlRun;
using mkctl_test::RunMkctl;

// Resumes the search one character past each hit, so overlapping matches would count too; the
// needles used here, a newline and a quoted key, cannot overlap themselves.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

} // namespace

TEST(MenuCli, NumbersOfADeviceWithoutSpeech) {
    // 0x0301: no speech output, taximeter, additional systems without CAN, no gas.
    Result r = RunMkctl("menu --device 0x0301 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    // The needles for items that must appear are whole JSON objects, so a changed number, group,
    // caption or even spacing fails the test.
    EXPECT_NE(r.out.find(R"({"number": 30, "name": "FlagSoundMenu", "group": 0, "caption": "Sound off"})"), std::string::npos);
    EXPECT_NE(r.out.find(R"({"number": 117, "name": "TaxStartFinishMenu", "group": 2, "caption": "Turn on/off taximeter"})"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"({"number": 144, "name": "ParkOffMenu", "group": 3, "caption": "Short shutdown"})"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"({"number": 161, "name": "BlocksClimatUAZMenu", "group": 0, "caption": " Climat cntr.UAZ"})"),
              std::string::npos);
    // Items that must be absent are searched by name alone, so they are caught whatever number,
    // group or caption they come with.
    EXPECT_EQ(r.out.find("SoundVolumeMenu"), std::string::npos);
    EXPECT_EQ(r.out.find("GasTankMenu"), std::string::npos);
    EXPECT_EQ(r.out.find("BlocksBoschESP9Menu"), std::string::npos);
    EXPECT_EQ(r.out.front(), '[');
    // The output must end in the array's bracket and exactly one newline: a second newline would
    // make the last two characters "\n\n".
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
}

TEST(MenuCli, TextListingInRussian) {
    // Model code 1, variant 0: CAN only, so no taximeter, additional-system, cargo or hybrid
    // items and no ignition-angle correction (protocol 29 is not in its list).
    Result r = RunMkctl("--lang ru menu --device 1");
    ASSERT_EQ(r.code, 0) << r.err;
    // One line per item, so an item added to or dropped from this device's menu changes the 136.
    EXPECT_EQ(Count(r.out, "\n"), 136u);
    EXPECT_NE(r.out.find(" 48  InitReset1ParamsMenu         1  \u0421\u0431\u0440\u043e\u0441 C\u0431\u0440\u043e\u04412\n"),
              std::string::npos);
    // Two spaces separate the group from the caption; the other two before "10" belong to the
    // caption, whose leading blanks must survive.
    EXPECT_NE(r.out.find("108  ViewTank10Menu               1    10     \u041c\u041c:\u0427\u0427 \u0414\u0414.\u041c\u041c\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find("CorrUOZMenu"), std::string::npos);
    // rfind from position 0 can match only at the very start, so the listing opens with item 1 and
    // has no heading line.
    EXPECT_EQ(r.out.rfind("  1  VirtLockMenu", 0), 0u);
}

TEST(ParamsCli, LowBeamFlagDevice) {
    // 0x0601: NoAirTemperCorr with LowBeamControl.
    Result r = RunMkctl("params --device 0x0601 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    // One fewer than the 64 of 0x0801 below: there id 34 is a separate TLightsFlag1, while here
    // TLightsFlag takes position 10 and id 11, which TTemperAir holds there.
    EXPECT_EQ(Count(r.out, "\"position\": "), 63u);
    EXPECT_NE(r.out.find(R"({"position": 10, "class": "TLightsFlag", "id": 11, "caption": "LowBmCntr")"), std::string::npos);
    EXPECT_EQ(r.out.find("TTemperAir"), std::string::npos);
    // The comma ends the number, so an id such as 340 would not match.
    EXPECT_EQ(r.out.find("\"id\": 34,"), std::string::npos);
    // Texts and limits as the previews see them, after PrepareData.
    EXPECT_NE(r.out.find(R"("class": "TMomentaryExpenseK", "id": 14,)"), std::string::npos);
    // Values are scaled by the decimals while the axis is in whole units: with decimals 1, max 800
    // reads "80.0" and axisMax is 80.
    EXPECT_NE(r.out.find(R"("minText": "0.0", "maxText": "80.0", "sample": 100, "min": 0, "max": 800, "axisMin": 0, "axisMax": 80, "width": 5, "decimals": 1, "bar": 1, "gaugeGroup": 1, "graph": 1, "gaugeCircle": true, "wideScale": true})"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"("class": "TUOZ", "id": 25,)"), std::string::npos);
    // The same scaling with a sign: -840 gives "-84.0", and the sample 100 gives " 10.0", padded
    // to the same five characters.
    EXPECT_NE(r.out.find(R"("sampleText": " 10.0", "minText": "-84.0", "maxText": "84.0", "sample": 100, "min": -840, "max": 840,)"),
              std::string::npos);
}

TEST(ParamsCli, ConditionalFlagAndMarineTexts) {
    Result lowBeam = RunMkctl("params --device 0x0801 --json");  // LowBeamControl alone
    ASSERT_EQ(lowBeam.code, 0) << lowBeam.err;
    EXPECT_EQ(Count(lowBeam.out, "\"position\": "), 64u);
    EXPECT_NE(lowBeam.out.find(R"({"position": 34, "class": "TLightsFlag1", "id": 34,)"), std::string::npos);
    EXPECT_NE(lowBeam.out.find(R"({"position": 10, "class": "TTemperAir", "id": 11,)"), std::string::npos);

    // The language option stands after the command here and before it in the menu test; both
    // places must work.
    Result marine = RunMkctl("params --device 0x8005 --lang ru --json");
    ASSERT_EQ(marine.code, 0) << marine.err;
    EXPECT_NE(marine.out.find("\"class\": \"TPrognoz\", \"id\": 9, \"caption\": \"\u0417\u0430\u043f\u0430\u0441 \u0445\u043e\u0434\u0430\""),
              std::string::npos);
    // Texts this parameter lacks must still be written, as empty strings, not left out.
    EXPECT_NE(marine.out.find("\"name7\": \"\u0417\u0430\u043f\u0430\u0441 \u0425\u0434,km\", \"gaugeName\": \"\", \"gaugeUnit\": \"\", \"graphCaption\": \"\""),
              std::string::npos);
}

TEST(MenuParamsCli, RefusesUnknownModelsAndBadArguments) {
    const char* cases[] = {
        "menu --device 0x1234",         // no such model code
        "params --device 0x0801 --variant 7",  // listed code, unlisted variant: no protocol list
        "menu",                          // no device
        "params --device 70000",        // code out of range
        "menu --device 1 --variant 256",
        "params --device 1 --colour",
        "menu --device",
    };
    for (const char* args : cases) {
        Result r = RunMkctl(args);
        EXPECT_EQ(r.code, 2) << args;  // bad arguments and unknown models: exit 2
        // A refused command leaves stdout empty and explains itself on stderr, so a reader of the
        // JSON never gets part of a listing.
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    Result unknown = RunMkctl("menu --device 0x1234");
    // The message must show the code in hexadecimal as it was typed; the decimal 4660 would fail.
    EXPECT_NE(unknown.err.find("0x1234"), std::string::npos) << unknown.err;
}
