/*
 * Checks TMK and its helpers: the memory geometry, the block directory at the start of an image,
 * the copying of blocks between image and records, field access by name, and colour packing. Most
 * tests build an image by hand, write directory entries into it and then call LoadBlock or
 * StoreBlock, which pick up the entries from the image without a separate ReadDirectory call.
 * Directory entries hold memory addresses, while the image leaves out the first 32 bytes of each
 * memory half, so expected offsets are 32 or 64 lower. Records and images are filled with marker
 * bytes, so that bytes which should stay untouched can be told from copied ones.
 */
#include "model/MK.h"

#include "util/Error.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace mk;

namespace {

// Stores the low byte first; the caller must make sure that both at and at + 1 lie inside the
// image.
void PutU16(std::vector<uint8_t>& img, size_t at, uint16_t v) {
    img[at] = static_cast<uint8_t>(v);
    img[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>& img, size_t at, uint32_t v) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) img[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An 8128-byte image whose bytes are their own offsets (mod 251), so every copied byte shows
// where it came from; the directory has all 14 entries in use, zero until a test sets them.
std::vector<uint8_t> PatternImage(size_t size = kImageSize8K) {
    std::vector<uint8_t> img(size);
    // 251 is a prime just below 256, so offsets that differ by 32, 64 or 4096 get different
    // values, and a copy shifted by an unread page or a half shows up.
    for (size_t i = 0; i < size; ++i) img[i] = static_cast<uint8_t>(i % 251);
    // Needs an image of at least kDirectorySize bytes, since the fill does not check the end.
    std::fill_n(img.begin(), kDirectorySize, 0);
    PutU32(img, 0, 14);
    return img;
}

// Entry k takes four bytes at 4 * k, address first and length second. Bytes 0 to 3 hold the block
// count, so entry 1 starts at 4 and entry 14 ends at 59. The address is a memory address, and the
// length is 4 more than the data bytes of the block.
void SetEntry(std::vector<uint8_t>& img, int k, uint16_t address, uint16_t length) {
    PutU16(img, 4 * k, address);
    PutU16(img, 4 * k + 2, length);
}

// The byte PatternImage puts at this offset. It holds from the end of the directory on, because
// the directory itself is zeroed.
uint8_t Pattern(size_t offset) { return static_cast<uint8_t>(offset % 251); }

} // namespace

TEST(Geometry, AddressesAndSizes) {
    struct Case { uint8_t addr; int memory; int image; };
    // The image is 64 bytes smaller than the memory, 32 for each half: 8192 - 64 = 8128 and 32768
    // - 64 = 32704.
    for (Case c : {Case{0xFC, 8192, 8128}, Case{0xFD, 8192, 8128}, Case{0xFE, 32768, 32704}}) {
        Geometry g = GeometryForAddress(c.addr);
        EXPECT_EQ(g.memorySize, c.memory);
        EXPECT_EQ(g.imageSize, c.image);
        Geometry bySize{};
        ASSERT_TRUE(GeometryForImageSize(static_cast<size_t>(c.image), bySize));
        EXPECT_EQ(bySize.memorySize, c.memory);
    }
    // The neighbours on both sides of 0xFC to 0xFE must be refused.
    EXPECT_THROW(GeometryForAddress(0xFB), MkError);
    EXPECT_THROW(GeometryForAddress(0xFF), MkError);
    Geometry g{};
    // An unknown image size is reported by the return value, whereas an unknown address throws.
    EXPECT_FALSE(GeometryForImageSize(8130, g));
    EXPECT_FALSE(GeometryForImageSize(0, g));
}

TEST(Geometry, ImageOffsetsSkipTheFirstPageOfEachHalf) {
    struct Case { uint8_t addr; int offset; int memory; };
    // The pairs sit on both sides of the middle. An 8 KB memory has halves of 4096 bytes, and its
    // first half gives 4096 - 32 = 4064 image bytes. Offset 4063 is therefore address 4095, and
    // the next offset skips 32 more bytes to 4128.
    for (Case c : {Case{0xFC, 0, 32}, Case{0xFC, 4063, 4095}, Case{0xFC, 4064, 4128},
                   Case{0xFC, 8127, 8191}, Case{0xFE, 16351, 16383}, Case{0xFE, 16352, 16416},
                   Case{0xFE, 32703, 32767}}) {
        Geometry g = GeometryForAddress(c.addr);
        EXPECT_EQ(g.MemoryAddress(c.offset), c.memory) << c.offset;
        EXPECT_EQ(g.ImageOffset(c.memory), c.offset) << c.memory;
    }
}

TEST(MK, ConstructionGivesEmptyImageAndDefaultRecords) {
    TMK mk;
    EXPECT_TRUE(mk.Image.empty());
    EXPECT_EQ(mk.DeviceCode, 1);
    EXPECT_EQ(mk.FirmwareVariant(), 0u);
    ASSERT_EQ(mk.Records.size(), 15u);
    EXPECT_TRUE(mk.Records[0].empty());
    EXPECT_TRUE(mk.Records[12].empty());
    // Rebuilds by hand what the constructor should leave: zeroed records of the table's sizes with
    // the defaults applied.
    std::vector<std::vector<uint8_t>> defaults(15);
    for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(mk.Records[k].size(), static_cast<size_t>(RecordSize(k))) << k;
        defaults[k].assign(static_cast<size_t>(RecordSize(k)), 0);
    }
    ApplyDefaults(defaults);
    // Block 10 also takes the colour schemes and hot menus of the catalog steps.
    for (int k = 1; k <= 14; ++k) {
        if (k != 10) {
            EXPECT_EQ(mk.Records[k], defaults[k]) << k;
        }
    }
    EXPECT_EQ(mk.Get("Protocol"), 0);
}

TEST(MK, ReadDirectoryDecodesEveryEntry) {
    TMK mk;
    mk.Image = PatternImage();
    PutU32(mk.Image, 0, 14);
    // Address and length differ for each entry, so a mixed-up index or swapped pair fails; entry 3
    // gets 301 and 7.
    for (int k = 1; k <= 14; ++k) SetEntry(mk.Image, k, static_cast<uint16_t>(100 * k + 1), static_cast<uint16_t>(k + 4));
    // The firmware variant follows entry 14, at 4 * 15 = 60, and ends the 64-byte directory.
    PutU32(mk.Image, 60, 0x12345678);
    mk.ReadDirectory();
    EXPECT_EQ(mk.Dir.BlockCount, 14u);
    for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(mk.Dir.BlockAddress[k], 100 * k + 1);
        EXPECT_EQ(mk.Dir.BlockLength[k], k + 4);
    }
    EXPECT_EQ(mk.FirmwareVariant(), 0x12345678u);

    // Without an image every entry is empty.
    mk.Image.clear();
    // Reading again must clear what the previous read left in Dir, not keep the old entries.
    mk.ReadDirectory();
    EXPECT_EQ(mk.Dir.BlockCount, 0u);
    EXPECT_EQ(mk.Dir.BlockLength[3], 0);
    EXPECT_EQ(mk.FirmwareVariant(), 0u);
}

TEST(MK, MemoryOfImageLeavesTheNeverReadPagesOutAndBack) {
    for (size_t size : {size_t(kImageSize8K), size_t(kImageSize32K)}) {
        std::vector<uint8_t> image(size);
        // Values run from 1 to 251, so a zero in the memory can come from the left-out pages
        // alone.
        for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i % 251 + 1);  // no zero
        const std::vector<uint8_t> memory = MemoryOfImage(image);
        Geometry g{};
        ASSERT_TRUE(GeometryForImageSize(size, g));
        ASSERT_EQ(memory.size(), static_cast<size_t>(g.memorySize));
        for (int i = 0; i < g.imageSize; ++i) ASSERT_EQ(memory[size_t(g.MemoryAddress(i))], image[size_t(i)]) << i;
        // The left-out pages have no bytes in the image, so the conversion has to fill them with
        // zero.
        for (size_t page : {size_t(0), size_t(g.half())})
            for (size_t i = page; i < page + 32; ++i) ASSERT_EQ(memory[i], 0) << i;
        EXPECT_EQ(ImageOfMemory(memory), image);
    }
    EXPECT_THROW(MemoryOfImage(std::vector<uint8_t>(8000)), MkError);
    // 8128 is a valid image size but not a memory size, so passing an image where a memory is
    // expected is refused.
    EXPECT_THROW(ImageOfMemory(std::vector<uint8_t>(8128)), MkError);
}

TEST(MK, WriteDirectoryIsReadBackAndTouchesNothingElse) {
    Directory d;
    d.BlockCount = 13;
    for (int k = 1; k <= 14; ++k) {
        // Both bytes of each number change with k, so swapped bytes or entries do not read back
        // equal; the largest value, 3615 for k = 14, still fits 16 bits.
        d.BlockAddress[k] = static_cast<uint16_t>(0x0102 * k + 3);
        d.BlockLength[k] = static_cast<uint16_t>(0x0201 * k + 5);
    }
    d.FirmwareVariant = 0x89ABCDEF;
    std::vector<uint8_t> image = PatternImage();
    const std::vector<uint8_t> before = image;
    WriteDirectoryOf(image, d);
    const Directory back = ReadDirectoryOf(image);
    EXPECT_EQ(back.BlockCount, d.BlockCount);
    EXPECT_EQ(back.BlockAddress, d.BlockAddress);
    EXPECT_EQ(back.BlockLength, d.BlockLength);
    EXPECT_EQ(back.FirmwareVariant, d.FirmwareVariant);
    ASSERT_EQ(image.size(), before.size());
    // The directory takes the first 64 bytes; the pattern after them must be unchanged.
    for (size_t i = 64; i < image.size(); ++i) ASSERT_EQ(image[i], before[i]) << i;

    // One byte too short for a directory: the call must throw before it writes anything.
    std::vector<uint8_t> shortImage(kDirectorySize - 1, 0x77);
    EXPECT_THROW(WriteDirectoryOf(shortImage, d), MkError);
    EXPECT_EQ(shortImage, std::vector<uint8_t>(kDirectorySize - 1, 0x77));
}

// Block 2 has a 28-byte record. Each case gives its directory entry and the image size.
TEST(MK, LoadBlockCopiesWhatTheBlockAndTheImageHold) {
    constexpr uint16_t kAddr = 1032;          // image offset 1000
    constexpr size_t kOff = 1000;
    const size_t rec = static_cast<size_t>(RecordSize(2));
    ASSERT_EQ(rec, 28u);
    // The copied count is the smallest of three limits: the length less 4, the record size, and
    // the bytes the image has from the block's start. A length of 14 gives 10 bytes, and an image
    // of 1005 bytes gives 5. A length below 4 must count as no data and not wrap to a large
    // number.
    struct Case { const char* what; uint16_t address; uint16_t length; size_t imageSize; size_t copied; };
    const Case cases[] = {
        {"empty block", kAddr, 4, kImageSize8K, 0},
        {"zero length", kAddr, 0, kImageSize8K, 0},
        {"short block", kAddr, 4 + 10, kImageSize8K, 10},
        {"exact block", kAddr, static_cast<uint16_t>(4 + rec), kImageSize8K, rec},
        {"long block", kAddr, static_cast<uint16_t>(4 + rec + 50), kImageSize8K, rec},
        {"image too short", kAddr, static_cast<uint16_t>(4 + rec), kOff + 5, 5},
        {"image ends before the block", kAddr, static_cast<uint16_t>(4 + rec), kOff, 0},
        {"address in the unread page", 16, static_cast<uint16_t>(4 + rec), kImageSize8K, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMK mk;
        mk.Image = PatternImage(kImageSize8K);
        SetEntry(mk.Image, 2, c.address, c.length);
        // Cut after the entry is written, so the directory stays whole. The cut sizes 1005 and
        // 1000 belong to no geometry, yet the address must still be mapped to offset 1000.
        mk.Image.resize(c.imageSize);
        // 0xEE is 238, a value the pattern does not take in the 28 bytes from offset 1000, so a
        // byte that was not copied is recognisable.
        mk.Record(2).assign(rec, 0xEE);
        mk.LoadBlock(2);
        // A short or missing block leaves the record at its full size.
        ASSERT_EQ(mk.Record(2).size(), rec);
        for (size_t i = 0; i < rec; ++i)
            EXPECT_EQ(mk.Record(2)[i], i < c.copied ? Pattern(kOff + i) : 0xEE) << i;
    }
}

TEST(MK, StoreBlockWritesNoMoreThanTheBlockAndTheRecord) {
    const size_t rec = static_cast<size_t>(RecordSize(2));
    constexpr size_t kOff = 2000;
    struct Case { const char* what; uint16_t length; size_t written; };
    const Case cases[] = {
        {"empty block", 4, 0},
        {"short block", 4 + 10, 10},
        {"long block", static_cast<uint16_t>(4 + rec + 50), rec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMK mk;
        mk.Image = PatternImage();
        // Offset 2000 lies in the first half, so the memory address is 32 higher.
        SetEntry(mk.Image, 2, kOff + 32, c.length);
        const std::vector<uint8_t> before = mk.Image;
        mk.Record(2).assign(rec, 0xEE);
        mk.StoreBlock(2);
        ASSERT_EQ(mk.Image.size(), before.size());
        for (size_t i = 0; i < mk.Image.size(); ++i) {
            // For the long block, the 50 bytes behind the record's data belong to the block but
            // have no source in the record, so they keep their old content.
            const bool inside = i >= kOff && i < kOff + c.written;
            EXPECT_EQ(mk.Image[i], inside ? 0xEE : before[i]) << i;
        }
    }
}

TEST(MK, StoreBlockGrowsAShortImage) {
    TMK mk;
    // The image ends right after the directory, so the block lies wholly beyond its end.
    mk.Image = PatternImage(kDirectorySize);
    const size_t rec = static_cast<size_t>(RecordSize(3));
    // Address 132 is image offset 100. The block has room for 164 bytes and the record has 64, so
    // the image must grow to 164 bytes and not to 264.
    SetEntry(mk.Image, 3, 132, static_cast<uint16_t>(4 + rec + 100));
    mk.Record(3).assign(rec, 0x5A);
    mk.StoreBlock(3);
    // Grown to the end of the record's bytes, not of the block; the gap is zero.
    ASSERT_EQ(mk.Image.size(), 100 + rec);
    for (size_t i = kDirectorySize; i < 100; ++i) EXPECT_EQ(mk.Image[i], 0) << i;
    for (size_t i = 100; i < 100 + rec; ++i) EXPECT_EQ(mk.Image[i], 0x5A) << i;
}

TEST(MK, StoreThenLoadRoundTripsEveryBlock) {
    TMK mk;
    mk.Image.assign(kImageSize8K, 0);
    PutU32(mk.Image, 0, 14);
    int at = 100;
    for (int k = 1; k <= 14; ++k) {
        // Block 12 has no record but still gets 16 bytes of room. With these lengths the blocks
        // end at offset 3300, below the 4064 bytes of the first half, so adding 32 is right for
        // every address.
        const int len = (k == 12 ? 16 : RecordSize(k)) + 4;
        SetEntry(mk.Image, k, static_cast<uint16_t>(at + 32), static_cast<uint16_t>(len));
        at += len;
        // The start value differs by block and the count wraps at 256, so the records of two
        // blocks are not alike.
        std::iota(mk.Record(k).begin(), mk.Record(k).end(), static_cast<uint8_t>(k * 7));
    }
    const auto records = mk.Records;
    // All blocks are stored before the first is loaded, so a block that overwrote a neighbour
    // would spoil the comparison.
    for (int k = 1; k <= 14; ++k) mk.StoreBlock(k);
    for (int k = 1; k <= 14; ++k) std::fill(mk.Record(k).begin(), mk.Record(k).end(), 0);
    for (int k = 1; k <= 14; ++k) mk.LoadBlock(k);
    EXPECT_EQ(mk.Records, records);
}

TEST(MK, LoadBlocksAfterReadSkipsBlock14) {
    TMK mk;
    mk.Image = PatternImage();
    int at = 100;
    for (int k = 1; k <= 14; ++k) {
        const int len = (k == 12 ? 16 : RecordSize(k)) + 4;
        SetEntry(mk.Image, k, static_cast<uint16_t>(at + 32), static_cast<uint16_t>(len));
        at += len;
        std::fill(mk.Record(k).begin(), mk.Record(k).end(), 0xEE);
    }
    mk.LoadBlocksAfterRead();
    for (int k = 1; k <= 14; ++k) {
        // Its record is empty, so there is no first byte to read.
        if (k == 12) continue;
        // Block 14 must still hold the marker although its entry is as good as the others; the
        // rest must start with the pattern byte at their own offset. Dir is usable here because
        // LoadBlocksAfterRead fills it.
        const uint8_t first = mk.Record(k)[0];
        if (k == 14)
            EXPECT_EQ(first, 0xEE);
        else
            EXPECT_EQ(first, Pattern(mk.Dir.BlockAddress[k] - 32u)) << k;
    }
    EXPECT_TRUE(mk.Record(12).empty());
    // Block numbers outside 1 to 14 throw, unlike an unused entry, which is passed over.
    EXPECT_THROW(mk.LoadBlock(0), MkError);
    EXPECT_THROW(mk.StoreBlock(15), MkError);
}

// The block's data sits where the memory geometry puts its address: A - 32 in the first half,
// A - 64 in the second; an entry not in use or over an unread page holds no block.
TEST(MK, BlocksAreLocatedByTheMemoryGeometry) {
    const size_t rec = static_cast<size_t>(RecordSize(2));
    // An offset of -1 marks an entry that gives no block. For example, address 4090 with 28 data
    // bytes would run over the unread page at 4096, and 8180 + 28 = 8208 passes the end at 8192.
    struct Case { const char* what; size_t imageSize; uint32_t count; uint16_t address; long offset; };
    const Case cases[] = {
        {"8 KB, first half", kImageSize8K, 14, 1032, 1000},
        {"8 KB, second half", kImageSize8K, 14, 5000, 4936},
        {"8 KB, first byte after the unread page", kImageSize8K, 14, 4128, 4064},
        {"32 KB, second half", kImageSize32K, 14, 20000, 19936},
        {"32 KB, first half above 8 KB", kImageSize32K, 14, 9000, 8968},
        {"entry not in use", kImageSize8K, 1, 1032, -1},
        {"in the unread page of the second half", kImageSize8K, 14, 4100, -1},
        {"data across the middle of the memory", kImageSize8K, 14, 4090, -1},
        {"past the memory", kImageSize8K, 14, 8180, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMK mk;
        mk.Image = PatternImage(c.imageSize);
        // With a count of 1, entry 2 is not in use even though its address and length are filled
        // in.
        PutU32(mk.Image, 0, c.count);
        SetEntry(mk.Image, 2, c.address, static_cast<uint16_t>(rec + 4));
        mk.Record(2).assign(rec, 0xEE);
        mk.LoadBlock(2);
        for (size_t i = 0; i < rec; ++i)
            ASSERT_EQ(mk.Record(2)[i], c.offset < 0 ? 0xEE : Pattern(size_t(c.offset) + i)) << i;
        const std::vector<uint8_t> before = mk.Image;
        mk.Record(2).assign(rec, 0x77);
        // Storing must refuse the same entries as loading, leaving the image as it was and raising
        // no error.
        mk.StoreBlock(2);
        for (size_t i = 0; i < mk.Image.size(); ++i) {
            const bool inside = c.offset >= 0 && i >= size_t(c.offset) && i < size_t(c.offset) + rec;
            ASSERT_EQ(mk.Image[i], inside ? 0x77 : before[i]) << i;
        }
    }
}

TEST(MK, DirectoryProblemsNameTheEntry) {
    const Geometry g8 = GeometryForAddress(0xFC);
    // A null `named` means that no problem is expected; otherwise it is a part of the message that
    // has to appear.
    struct Case { const char* what; uint32_t count; int k; uint16_t address, length; int other; const char* named; };
    // `other` > 0: entry 1 is put at address 200, length 100 first.
    const Case cases[] = {
        {"sound", 2, 2, 400, 104, 1, nullptr},
        {"sound in the second half", 2, 2, 4128, 104, 1, nullptr},
        {"empty entry", 2, 2, 0, 0, 1, nullptr},
        {"no entries", 0, 1, 200, 100, 0, "BlockCount 0"},
        {"too many entries", 15, 1, 200, 100, 0, "BlockCount 15"},
        {"past the memory", 2, 2, 8100, 100, 1, "entry 2 (address 0x1FA4, BlockLength 100)"},
        {"over page 0", 2, 2, 20, 40, 1, "entry 2 (address 0x0014, BlockLength 40)"},
        {"over the unread page of the second half", 2, 2, 4000, 200, 1, "entry 2 (address 0x0FA0"},
        {"over the directory", 2, 2, 90, 20, 1, "entry 2 (address 0x005A"},
        {"overlapping", 2, 2, 296, 20, 1, "entry 2 (address 0x0128, BlockLength 20): overlaps entry 1"},
    };
    // The expected texts are English, so the global language switch is set for the loop and put
    // back afterwards for the other tests.
    EnglishVersion = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Directory d;
        d.BlockCount = c.count;
        if (c.other) {
            d.BlockAddress[1] = 200;
            d.BlockLength[1] = 100;
        }
        d.BlockAddress[c.k] = c.address;
        d.BlockLength[c.k] = c.length;
        // The limits behind the cases: 8100 + 100 = 8200 passes 8192; address 20 lies in the first
        // 32 bytes; 4000 + 200 runs past 4096; address 90 is image offset 58, inside the 64-byte
        // directory; and 296 lies before 200 + 100 = 300, the end of entry 1.
        const std::string problem = DirectoryProblem(d, g8);
        if (!c.named) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    }
    EnglishVersion = false;
    // The same directory fits a 32 KB memory.
    Directory d;
    d.BlockCount = 1;
    d.BlockAddress[1] = 8100;
    d.BlockLength[1] = 100;
    EXPECT_NE(DirectoryProblem(d, g8), "");
    EXPECT_EQ(DirectoryProblem(d, GeometryForAddress(0xFE)), "");
}

TEST(MK, BlocksAfterAnEmptyImageKeepTheirRecords) {
    TMK mk;
    const auto records = mk.Records;
    // An empty image has an empty directory, so no block is found and the default records stay.
    mk.LoadBlocksAfterRead();
    EXPECT_EQ(mk.Records, records);
    // Without an entry StoreBlock has no place to write, so it must not grow the image as it does
    // for a short one.
    mk.StoreBlock(11);
    EXPECT_TRUE(mk.Image.empty());
}

TEST(MK, FieldsByName) {
    TMK mk;
    // Access by name through TMK throws for an unknown name, while FindField returns a null
    // pointer.
    EXPECT_THROW(mk.Get("NoSuchField"), MkError);
    EXPECT_THROW(mk.Set("NoSuchField", 1), MkError);
    EXPECT_THROW(mk.GetText("NoSuchField"), MkError);
    EXPECT_THROW(mk.GetText("Protocol"), MkError);  // not a text field

    // Protocol: block 11, offset 4, uint16.
    mk.Set("Protocol", 0x1234);
    EXPECT_EQ(mk.Record(11)[4], 0x34);
    EXPECT_EQ(mk.Record(11)[5], 0x12);
    EXPECT_EQ(mk.Get("Protocol"), 0x1234);
    EXPECT_DOUBLE_EQ(mk.GetF("Protocol"), 0x1234);
    mk.SetF("Protocol", 6.5);  // integers take the value rounded half to even
    // 6.5 lies exactly halfway; rounding half up would give 7.
    EXPECT_EQ(mk.Get("Protocol"), 6);
}

TEST(MK, TextFieldsByName) {
    TMK mk;
    const FieldDef* text = nullptr;
    // Takes the first text row with room for three letters and the terminator, so the test depends
    // on no particular field name.
    for (const FieldDef& f : FieldTable())
        if (f.enc == Enc::Text && f.count >= 4) { text = &f; break; }
    ASSERT_NE(text, nullptr);
    mk.SetText(text->name, "Бак");
    EXPECT_EQ(mk.GetText(text->name), "Бак");
    EXPECT_EQ(mk.Record(text->block)[text->offset], 0xC1);  // "Б" in Windows-1251
}

TEST(Color, MakeAndSplit) {
    // The 16 bits hold 5 for red, 6 for green and 5 for blue, while each input runs from 0 to 31.
    // Green is doubled and its lowest bit repeated: 1 becomes 3 (0x0060), 2 becomes 4 (0x0080) and
    // 31 becomes 63, which is why white is 0xFFFF.
    EXPECT_EQ(MakeColor(0, 1, 0), 0x0060);
    EXPECT_EQ(MakeColor(31, 31, 31), 0xFFFF);
    EXPECT_EQ(MakeColor(31, 0, 0), 0xF800);
    EXPECT_EQ(MakeColor(0, 0, 31), 0x001F);
    EXPECT_EQ(MakeColor(0, 2, 0), 0x0080);
    // Green is tried in full because it is the one that changes width; red and blue are sampled,
    // and their top value 31 is covered by the 0xFFFF check below.
    for (int r = 0; r < 32; r += 3)
        for (int g = 0; g < 32; ++g)
            for (int b = 0; b < 32; b += 5) {
                // Starts at -1, which no colour part can be, so an output that is not written
                // fails the check.
                int r2 = -1, g2 = -1, b2 = -1;
                SplitColor(MakeColor(r, g, b), r2, g2, b2);
                ASSERT_EQ(r2, r);
                ASSERT_EQ(g2, g);
                ASSERT_EQ(b2, b);
            }
    int r = 0, g = 0, b = 0;
    SplitColor(0xFFFF, r, g, b);
    EXPECT_EQ(r, 31);
    EXPECT_EQ(g, 31);
    EXPECT_EQ(b, 31);
}
