#include "model/FactoryImage.h"

#include "model/SettingsFile.h"
#include "util/Error.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(FactoryImage, DirectoryOfFourteenBlocksClearOfTheOscilloscope) {
    for (int memory : {8192, 32768}) {
        SCOPED_TRACE(memory);
        TMK mk;
        mk.Image = BuildFactoryImage({memory, 0x01020304});
        const Geometry g = GeometryForAddress(BusAddressForMemorySize(memory));
        ASSERT_EQ(mk.Image.size(), static_cast<size_t>(g.imageSize));
        mk.ReadDirectory();
        EXPECT_EQ(mk.Dir.BlockCount, 14u);
        EXPECT_EQ(mk.FirmwareVariant(), 0x01020304u);
        int end = kDirectorySize;  // image offset where the previous block ended
        for (int k = 1; k <= 14; ++k) {
            SCOPED_TRACE(k);
            const int data = k == 12 ? kFactoryBlock12Size : RecordSize(k);
            EXPECT_EQ(mk.Dir.BlockLength[k], data + 4);
            const int from = mk.Dir.BlockAddress[k] - 32;
            const int to = from + mk.Dir.BlockLength[k];
            EXPECT_GE(from, end);  // after the directory and the previous block
            end = to;
            // Clear of both oscilloscope records, and inside the first half, where image
            // offset and memory address differ by exactly 32.
            EXPECT_TRUE(to <= 3542 || from > 4061);
            EXPECT_TRUE(to <= 7606 || from > 8125);
            EXPECT_LE(mk.Dir.BlockAddress[k] + mk.Dir.BlockLength[k], g.half());
            EXPECT_EQ(g.MemoryAddress(from), mk.Dir.BlockAddress[k]);
        }
        const Directory d = FactoryDirectory(0x01020304);
        EXPECT_EQ(d.BlockAddress, mk.Dir.BlockAddress);
        EXPECT_EQ(d.BlockLength, mk.Dir.BlockLength);
    }
}

TEST(FactoryImage, BlocksHoldTheDefaultsAndNothingElseIsSet) {
    const TMK fresh;
    TMK mk;
    mk.Image = BuildFactoryImage({32768, 7});
    for (int k = 1; k <= 14; ++k) std::fill(mk.Record(k).begin(), mk.Record(k).end(), 0xEE);
    for (int k = 1; k <= 14; ++k) mk.LoadBlock(k);
    EXPECT_EQ(mk.Records, fresh.Records);

    // Bytes outside the directory and the blocks' data are zero.
    std::vector<bool> used(mk.Image.size(), false);
    std::fill_n(used.begin(), kDirectorySize, true);
    for (int k = 1; k <= 14; ++k)
        if (k != 12)
            for (int i = 0; i < mk.Dir.BlockLength[k] - 4; ++i) used[mk.Dir.BlockAddress[k] - 32u + i] = true;
    for (size_t i = 0; i < mk.Image.size(); ++i)
        if (!used[i]) {
            ASSERT_EQ(mk.Image[i], 0) << i;
        }
}

TEST(FactoryImage, MakesAValidSettingsFile) {
    for (int memory : {8192, 32768}) {
        const auto file = EncodeSettingsFile(0x0005, BuildFactoryImage({memory, 0}));
        uint16_t code = 0;
        std::vector<uint8_t> image;
        std::string reason;
        EXPECT_TRUE(DecodeSettingsFile(file, code, image, reason)) << reason;
        EXPECT_EQ(file.size(), memory == 8192 ? 8130u : 32706u);
    }
}

TEST(FactoryImage, BusAddresses) {
    EXPECT_EQ(BusAddressForMemorySize(8192), 0xFC);
    EXPECT_EQ(BusAddressForMemorySize(8192, true), 0xFD);
    EXPECT_EQ(BusAddressForMemorySize(32768), 0xFE);
    EXPECT_THROW(BusAddressForMemorySize(16384), MkError);
    EXPECT_THROW(BuildFactoryImage({4096, 0}), MkError);
}
