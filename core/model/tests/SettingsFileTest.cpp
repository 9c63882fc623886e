/*
 * Pins down the settings file format and how loading and saving behave when they fail. A file is
 * the two-byte device code followed by the image scrambled with a repeating 4096-byte key;
 * EncodeSettingsFile and DecodeSettingsFile work on bytes in memory, while SaveSettingsFile and
 * LoadSettingsFile work between a TMK and a path. The tests hold both directions to all or
 * nothing: a refused load leaves the model as it was, and a failed save leaves the old file and no
 * temporary one.
 */
#include "model/SettingsFile.h"

#include "model/MK.h"
#include "util/Error.h"
#include "util/Lang.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace mk;
namespace fs = std::filesystem;

namespace {

// An image with a directory: block 2 at image offset 500, 28 data bytes; other bytes vary.
std::vector<uint8_t> SampleImage(size_t size, uint8_t seed) {
    // The directory is zeroed first and its entries written afterwards, so the varied filler never
    // reads as block addresses. Entries take four bytes, which puts block 2 at byte 8; its address
    // is little-endian, 0x14 + 0x02 * 256 = 532. Different seeds give images that differ in their
    // filler and in the firmware variant.
    std::vector<uint8_t> img(size);
    for (size_t i = 0; i < size; ++i) img[i] = static_cast<uint8_t>(i * 31 + seed);
    std::fill_n(img.begin(), kDirectorySize, 0);
    img[0] = 14;
    img[8] = 0x14;  // block 2 address 532
    img[9] = 0x02;
    img[10] = 32;   // block 2 length 32
    img[60] = seed;  // firmware variant
    return img;
}

// Gives each test its own folder on disk and puts the global language switch back afterwards,
// since many of these tests flip it to check messages in both languages.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two random numbers go into the folder name, so that test processes running at the same
        // time are very unlikely to share a folder and upset the entry counts.
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mk-settings-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        savedLang = EnglishVersion;
    }
    void TearDown() override {
        EnglishVersion = savedLang;
        // With an error_code, remove_all reports a failed clean-up there instead of throwing out
        // of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static std::vector<uint8_t> ReadAll(const std::string& path) {
        // Stream buffer iterators take every byte, whitespace included. A file that cannot be
        // opened gives an empty vector, so a comparison with known contents then fails.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
        // Writes the bytes as they are, without the encoder, so that tests can make files which
        // SaveSettingsFile would refuse to produce.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Entries of a folder, to see that no temporary file is left behind.
    size_t EntriesIn(const fs::path& folder) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path dir;
    bool savedLang = false;
};

} // namespace

// The key is part of the file format: these values must never change.
TEST(FileKey, IsTheFixedTable) {
    const uint8_t* k = FileKey();
    EXPECT_EQ(k[0], 0x4A);
    EXPECT_EQ(k[1], 0x74);
    EXPECT_EQ(k[1000], 0x7B);
    EXPECT_EQ(k[4095], 0x99);
    // The four bytes above give a quick hint of what changed, while the hash notices a change
    // anywhere in the table. It relies on uint32_t multiplication wrapping modulo 2^32.
    uint32_t h = 2166136261u;  // FNV-1a over all 4096 bytes
    for (int i = 0; i < kFileKeySize; ++i) {
        h ^= k[i];
        h *= 16777619u;
    }
    EXPECT_EQ(h, 0xCE1B29F5u);
}

TEST(SettingsFileCodec, LayoutAndScramble) {
    for (size_t size : {size_t(kImageSize8K), size_t(kImageSize32K)}) {
        const std::vector<uint8_t> zero(size, 0);
        // The device code is stored low byte first and is not scrambled: 0xA1B2 appears as B2 A1.
        const auto file = EncodeSettingsFile(0xA1B2, zero);
        ASSERT_EQ(file.size(), size + 2);
        EXPECT_EQ(file[0], 0xB2);
        EXPECT_EQ(file[1], 0xA1);
        // A zero image shows the key itself, repeating every 4096 bytes.
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(file[2 + i], FileKey()[i % kFileKeySize]) << i;

        uint16_t code = 0;
        std::vector<uint8_t> image;
        std::string reason;
        const auto sample = SampleImage(size, 7);
        ASSERT_TRUE(DecodeSettingsFile(EncodeSettingsFile(0x0102, sample), code, image, reason));
        EXPECT_EQ(code, 0x0102);
        EXPECT_EQ(image, sample);
    }
}

TEST(SettingsFileCodec, RefusesOtherLengthsWithoutTouchingOutputs) {
    for (size_t n : {0, 1, 2, 8129, 8131, 32705, 32707}) {
        std::vector<uint8_t> bytes(n, 0x55);
        // The outputs start with recognisable values, so that even a partial write before the
        // refusal would show. The lengths 8129 and 8131 lie one byte either side of the valid
        // 8130.
        uint16_t code = 0x7777;
        std::vector<uint8_t> image{1, 2, 3};
        std::string reason;
        EnglishVersion = true;
        EXPECT_FALSE(DecodeSettingsFile(bytes, code, image, reason)) << n;
        EXPECT_NE(reason.find(std::to_string(n) + " bytes"), std::string::npos) << reason;
        EnglishVersion = false;
        EXPECT_FALSE(DecodeSettingsFile(bytes, code, image, reason));
        EXPECT_NE(reason.find("байт"), std::string::npos) << reason;
        EXPECT_EQ(code, 0x7777);
        EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(SettingsFileTest, SaveLoadSaveIsByteIdentical) {
    for (size_t size : {size_t(kImageSize8K), size_t(kImageSize32K)}) {
        TMK a;
        a.DeviceCode = 0x0123;
        // The image is set directly and its blocks are never loaded into Records, yet b.Image must
        // equal it: saving writes the image as it stands and does not rebuild it from the records.
        a.Image = SampleImage(size, 3);
        const std::string first = Path("a.trvs"), second = Path("b.trvs");
        SaveSettingsFile(a, first);
        ASSERT_EQ(fs::file_size(first), size + 2);

        TMK b;
        LoadSettingsFile(b, first);
        EXPECT_EQ(b.DeviceCode, 0x0123);
        EXPECT_EQ(b.Image, a.Image);
        EXPECT_EQ(b.FirmwareVariant(), 3u);
        // The blocks were loaded: block 2 comes from image offset 500.
        EXPECT_TRUE(std::equal(b.Record(2).begin(), b.Record(2).end(), a.Image.begin() + 500));
        // Both paths are reused for the second image size, so the folder still holds two entries
        // after that pass.
        SaveSettingsFile(b, second);
        EXPECT_EQ(ReadAll(first), ReadAll(second));
        EXPECT_EQ(EntriesIn(dir), 2u);  // no temporary file left behind
    }
}

TEST_F(SettingsFileTest, SmallFileAfterLargeImageReplacesItWhole) {
    TMK src;
    src.DeviceCode = 0x0042;
    src.Image = SampleImage(kImageSize8K, 9);
    SaveSettingsFile(src, Path("small.trvs"));

    TMK mk;
    // Starting from the larger image shows that loading also shrinks it and keeps no tail of the
    // old one.
    mk.Image = SampleImage(kImageSize32K, 1);
    LoadSettingsFile(mk, Path("small.trvs"));
    EXPECT_EQ(mk.Image.size(), size_t(kImageSize8K));
    EXPECT_EQ(mk.Image, src.Image);
    EXPECT_EQ(mk.DeviceCode, 0x0042);
}

TEST_F(SettingsFileTest, RefusedFilesChangeNothing) {
    TMK mk;
    mk.DeviceCode = 0x0321;
    mk.Image = SampleImage(kImageSize8K, 5);
    mk.LoadBlocksAfterRead();
    // Record 3 is altered after loading, as an unsaved edit would be. A refused load that reloaded
    // the blocks or reset them to defaults would lose the 0xAB bytes and fail the comparison.
    mk.Record(3).assign(mk.Record(3).size(), 0xAB);
    const auto image = mk.Image;
    const auto records = mk.Records;
    const auto dirBefore = mk.Dir.FirmwareVariant;

    std::vector<std::string> paths;
    // A length of 2 has room for the device code but no image, and 40000 is longer than both valid
    // sizes.
    for (size_t n : {0, 2, 8129, 8131, 32705, 40000}) {
        const std::string p = Path("len" + std::to_string(n) + ".trvs");
        WriteAll(p, std::vector<uint8_t>(n, 0x11));
        paths.push_back(p);
    }
    paths.push_back(Path("missing.trvs"));
    paths.push_back(dir.string());  // a folder
    for (bool english : {true, false}) {
        EnglishVersion = english;
        for (const std::string& p : paths) {
            SCOPED_TRACE(p);
            try {
                LoadSettingsFile(mk, p);
                // Not fatal, so the checks of the model below still run for this path and the
                // remaining paths are tried too.
                ADD_FAILURE() << "loaded";
            } catch (const MkError& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find("\"" + p + "\""), std::string::npos) << msg;
                EXPECT_NE(msg.find(english ? "Cannot load" : "Не удалось считать"), std::string::npos) << msg;
            }
            EXPECT_EQ(mk.DeviceCode, 0x0321);
            EXPECT_EQ(mk.Image, image);
            EXPECT_EQ(mk.Records, records);
            EXPECT_EQ(mk.Dir.FirmwareVariant, dirBefore);
        }
    }
    EnglishVersion = true;
    try {
        LoadSettingsFile(mk, Path("len40000.trvs"));
        ADD_FAILURE() << "loaded";
    } catch (const MkError& e) {
        EXPECT_NE(std::string(e.what()).find("40000 bytes"), std::string::npos) << e.what();
    }
}

// The system refuses the save (halfway, as a full disk would; on Windows: the file is held).
TEST_F(SettingsFileTest, SaveThatFailsKeepsTheOldFileAndLeavesNoTemporary) {
    TMK old;
    old.DeviceCode = 3;
    old.Image = SampleImage(kImageSize32K, 9);
    const std::string target = Path("keep.trvs");
    SaveSettingsFile(old, target);
    const std::vector<uint8_t> before = ReadAll(target);
    TMK mk;
    // The new image is the smaller one, yet its 8130-byte file still exceeds the 4096 passed to
    // the refusal, so a write limited to that size stops partway.
    mk.Image = SampleImage(kImageSize8K, 2);
    EnglishVersion = true;
    {
        fault::SaveRefusal refusal(target, 4096);
        // Without an active refusal the save would simply succeed, and the test would say nothing
        // about failures.
        ASSERT_TRUE(refusal.Active());
        try {
            SaveSettingsFile(mk, target);
            ADD_FAILURE() << "saved although the system refused";
        } catch (const MkError& e) {
            EXPECT_TRUE(fault::SaveRefusal::Explains(e.what())) << e.what();
        }
    }
    EXPECT_EQ(ReadAll(target), before);
    EXPECT_EQ(fault::FolderNames(dir), std::set<std::string>{"keep.trvs"});
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFile) {
    TMK mk;
    mk.Image = SampleImage(kImageSize8K, 2);
    const std::string target = Path("keep.trvs");
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    WriteAll(target, old);

    // An image that could never be loaded again is refused.
    TMK wrong;
    wrong.Image.assign(100, 0);
    EXPECT_THROW(SaveSettingsFile(wrong, target), MkError);
    TMK empty;
    EXPECT_THROW(SaveSettingsFile(empty, target), MkError);
    EXPECT_EQ(ReadAll(target), old);

    // The target is a folder, or its folder does not exist.
    fs::create_directory(dir / "sub");
    // A file inside the folder makes it possible to see that a save aimed at the folder neither
    // replaces nor empties it.
    WriteAll((dir / "sub" / "inner").string(), old);
    EnglishVersion = true;
    // The third path uses the existing file keep.trvs as if it were a folder, so there the parent
    // exists but cannot hold a file.
    for (const std::string& p : {Path("sub"), Path("nowhere/x.trvs"), Path("keep.trvs/x.trvs")}) {
        try {
            SaveSettingsFile(mk, p);
            ADD_FAILURE() << "saved " << p;
        } catch (const MkError& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot save the settings file \"" + p + "\""),
                      std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadAll((dir / "sub" / "inner").string()), old);
    EXPECT_EQ(EntriesIn(dir / "sub"), 1u);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(EntriesIn(dir), 2u);  // keep.trvs and sub: no temporary file left behind

    // A good save replaces the old contents.
    SaveSettingsFile(mk, target);
    EXPECT_EQ(ReadAll(target).size(), size_t(8130));
}
