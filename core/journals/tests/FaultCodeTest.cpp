#include "journals/FaultCode.h"

#include "catalog/Prots.h"
#include "model/MK.h"

#include <gtest/gtest.h>

using namespace mk;

namespace {

struct CodeCase {
    int kind;
    uint32_t v;
    int main;  // ProtTypeMain
    int add2;  // ProtTypeAdd2
    const char* text;
};

uint32_t Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return b0 | (b1 << 8) | (b2 << 16) | (static_cast<uint32_t>(b3) << 24);
}

const CodeCase kCases[] = {
    // kind 0: area letter and 14 bits in hex
    {0, 0x0171, 0, 0, "P0171"},
    {0, 0x4171, 0, 0, "C0171"},
    {0, 0x8ABC, 0, 0, "B0ABC"},
    {0, 0xC123, 0, 0, "U0123"},
    {0, 0x10005, 0, 0, "0005"},  // area 4 and above: no letter
    // kind 1 and 2
    {1, 0x0171, 0, 0, "0171"},
    {1, 0xC171, 0, 0, "0171"},
    {2, 0x0171, 0, 0, "369"},
    {2, 0xFFFFFFFF, 0, 0, "4294967295"},
    // kind 3: the whole value, then the letter of the highest flag bit
    {3, 0x8005, 0, 0, "32773п"},
    {3, 0xE005, 0, 0, "57349п"},
    {3, 0x6005, 0, 0, "24581н"},
    {3, 0x2005, 0, 0, "8197м"},
    {3, 0x1FFF, 0, 0, "8191"},
    // kind 4: four hex digits (more when needed), "Sub" outside 0x100..0xFFF
    {4, 0x00A5, 0, 0, "00A5Sub"},
    {4, 0x0123, 0, 0, "0123"},
    {4, 0x0FFF, 0, 0, "0FFF"},
    {4, 0x1000, 0, 0, "1000Sub"},
    {4, 0x12345, 0, 0, "12345Sub"},
    // kind 5: J1939 SPN, FMI and occurrence count
    {5, Bytes(0xBE, 0x04, 0x03, 0x7F), 0, 0, "SPN = 1214  FMI = 3  Q = ----"},
    {5, Bytes(0xBE, 0x04, 0x03, 0x05), 0, 0, "SPN = 1214  FMI = 3  Q = 5"},
    {5, Bytes(0xBE, 0x04, 0xE3, 0x7E), 0, 0, "SPN = 459966  FMI = 3  Q = 126"},
    // kind 7: ProtTypeAdd2 = 1 gives kind 0, anything else kind 1
    {7, 0xC123, 0, 1, "U0123"},
    {7, 0xC123, 0, 0, "0123"},
    {7, 0xC123, 0, 2, "0123"},
    // kind 8: below 0x4000 decimal with ProtTypeMain = 1, else nothing; above, converted
    {8, 0x0171, 1, 0, "369"},
    {8, 0x0171, 0, 0, ""},
    {8, 0x4005, 0, 0, "P0005"},
    {8, 0x4800 + 305, 1, 0, "P0305"},
    {8, 0x4400 + 1023, 0, 0, "P0023"},
    {8, 0x4FFF, 0, 0, "P0023"},
    {8, 0x5000, 0, 0, "P0000"},
    // kind 9: ProtTypeAdd2 = 0 gives decimal, else kind 0
    {9, 0x0171, 0, 0, "369"},
    {9, 0x0171, 0, 1, "P0171"},
    {9, 0x0171, 0, 3, "P0171"},
    // kind 10: second byte, then the remainder by 7 (not the low three bits)
    {10, 0x1234, 0, 0, "18-5"},
    {10, 0x000F, 0, 0, "0-1"},
    // no fault codes
    {6, 0x0171, 0, 0, ""},
    {1000, 0x0171, 0, 0, ""},
    {11, 0x0171, 0, 0, ""},
    {-1, 0x0171, 0, 0, ""},
};

} // namespace

TEST(FaultCode, EveryKind) {
    for (const CodeCase& c : kCases) {
        FaultFormat f{c.kind, c.main, c.add2};
        EXPECT_EQ(FaultCodeText(c.v, f), c.text) << "kind " << c.kind << " v 0x" << std::hex << c.v;
    }
}

TEST(FaultCode, Kind8ConversionPerQuarter) {
    // Each quarter restarts at 0 and keeps the last three decimal digits of the offset.
    EXPECT_EQ(ConvertKind8Code(0x4000), 0x000u);
    EXPECT_EQ(ConvertKind8Code(0x4000 + 999), 0x999u);
    EXPECT_EQ(ConvertKind8Code(0x4400 + 57), 0x057u);
    EXPECT_EQ(ConvertKind8Code(0x4C00 + 1000), 0x000u);
    EXPECT_EQ(ConvertKind8Code(0x5000), 0u);
    EXPECT_EQ(ConvertKind8Code(0xFFFFFFFF), 0u);
}

TEST(FaultCode, FormatComesFromTheImagesOwnProtocol) {
    TMK mk;  // KT-21, variant 0: list position 6 is J1939, 10 Aveo, 27 VAG 1
    struct Case { uint16_t code; uint32_t variant; int protocol; int kind; };
    const Case cases[] = {
        {0x0001, 0, 0, 1},    // M74CAN
        {0x0001, 0, 6, 5},    // J1939
        {0x0001, 0, 10, 7},   // Aveo
        {0x0001, 0x100, 27, 8},  // only the low byte of the variant counts
        {0x0001, 0, 68, 1000},   // Uni.
        {0x0001, 0, 69, 0},   // outside the list: kind 0
        {0x0001, 0, 300, 0},  // no list is that long
        {0x0801, 7, 0, 0},    // a model with an empty list
    };
    for (const Case& c : cases) {
        // A build for something else first: the result must not depend on it.
        BuildCatalog(0x0001, 27, 0);
        mk.DeviceCode = c.code;
        mk.Dir.FirmwareVariant = c.variant;
        mk.Set("Protocol", c.protocol);
        mk.Set("ProtTypeMain", 1);
        mk.Set("ProtTypeAdd2", 2);
        FaultFormat f = FaultFormatOf(mk);
        EXPECT_EQ(f.kind, c.kind) << c.code << " " << c.protocol;
        EXPECT_EQ(f.protTypeMain, 1);
        EXPECT_EQ(f.protTypeAdd2, 2);
    }
}
