/*
 * Builds factory images for both memory sizes and reads them back through TMK, checking the block
 * layout, the default contents, the settings file made from them and the numbering of hot menus.
 * Expected values come mostly from a freshly constructed TMK, so a change of the defaults there
 * moves both sides together. The last test walks the whole model table, because menu item numbers
 * depend on each model's capabilities.
 */
#include "model/FactoryImage.h"

#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "catalog/ProtsTables.h"

#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

using namespace mk;

TEST(FactoryImage, DirectoryOfFourteenBlocksClearOfTheOscilloscope) {
    for (int memory : {8192, 32768}) {
        SCOPED_TRACE(memory);
        TMK mk;
        // The variant has four different bytes, so a mix-up of byte order would show in
        // FirmwareVariant below.
        mk.Image = BuildFactoryImage({memory, 0x01020304});
        const Geometry g = GeometryForAddress(BusAddressForMemorySize(memory));
        ASSERT_EQ(mk.Image.size(), static_cast<size_t>(g.imageSize));
        // Dir must be filled from the new image before it is examined.
        mk.ReadDirectory();
        EXPECT_EQ(mk.Dir.BlockCount, 14u);
        EXPECT_EQ(mk.FirmwareVariant(), 0x01020304u);
        int end = kDirectorySize;  // image offset where the previous block ended
        for (int k = 1; k <= 14; ++k) {
            SCOPED_TRACE(k);
            // Block 12 has a factory size of its own instead of the record size.
            const int data = k == 12 ? kFactoryBlock12Size : RecordSize(k);
            EXPECT_EQ(mk.Dir.BlockLength[k], data + 4);
            // The directory holds memory addresses; the image begins 32 bytes into memory, so
            // address 100 would be offset 68.
            const int from = mk.Dir.BlockAddress[k] - 32;
            const int to = from + mk.Dir.BlockLength[k];
            EXPECT_GE(from, end);  // after the directory and the previous block
            end = to;
            // Clear of both oscilloscope records, and inside the first half, where image
            // offset and memory address differ by exactly 32.
            EXPECT_TRUE(to <= 3542 || from > 4061);
            // `to` is one past the block's last byte, so a block ending with to == 7606 does not
            // touch byte 7606.
            EXPECT_TRUE(to <= 7606 || from > 8125);
            EXPECT_LE(mk.Dir.BlockAddress[k] + mk.Dir.BlockLength[k], g.half());
            EXPECT_EQ(g.MemoryAddress(from), mk.Dir.BlockAddress[k]);
        }
        // The directory computed on its own must match the one read back from the image.
        const Directory d = FactoryDirectory(0x01020304);
        EXPECT_EQ(d.BlockAddress, mk.Dir.BlockAddress);
        EXPECT_EQ(d.BlockLength, mk.Dir.BlockLength);
    }
}

TEST(FactoryImage, BlocksHoldTheDefaultsAndNothingElseIsSet) {
    TMK fresh;
    // The hot menus are those of model 1 with variant 7's capabilities.
    const ModelSelection sel = SelectionOf(1, 7);
    // The constructor has already filled the hot menus; they are filled again so that the
    // comparison of records below expects variant 7's numbers.
    fresh.FillDefaultHotMenus(MakeMenuItems(sel.caps, sel.protocolNumbers, EnglishVersion), sel.caps);
    TMK mk;
    mk.Image = BuildFactoryImage({32768, 7});
    // The constructor leaves the defaults in the records, so a block that was never loaded would
    // pass the comparison. The filler makes such a block, or a part of it, stand out.
    for (int k = 1; k <= 14; ++k) std::fill(mk.Record(k).begin(), mk.Record(k).end(), 0xEE);
    for (int k = 1; k <= 14; ++k) mk.LoadBlock(k);
    EXPECT_EQ(mk.Records, fresh.Records);

    // Bytes outside the directory and the blocks' data are zero.
    std::vector<bool> used(mk.Image.size(), false);
    std::fill_n(used.begin(), kDirectorySize, true);
    for (int k = 1; k <= 14; ++k)
        if (k != 12)
            for (int i = 0; i < mk.Dir.BlockLength[k] - 4; ++i) used[mk.Dir.BlockAddress[k] - 32u + i] = true;
    // The last four bytes of each block and all of block 12 were not marked as used, so they have
    // to be zero as well.
    for (size_t i = 0; i < mk.Image.size(); ++i)
        if (!used[i]) {
            ASSERT_EQ(mk.Image[i], 0) << i;
        }
}

// Decoding refuses a file only for its length, so this shows that both image sizes give a loadable
// file: 2 + 8128 = 8130 and 2 + 32704 = 32706 bytes.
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
    // An unsupported size throws; it is not rounded to a supported one.
    EXPECT_THROW(BusAddressForMemorySize(16384), MkError);
    EXPECT_THROW(BuildFactoryImage({4096, 0}), MkError);
}

// The factory image of model X names the same hot-menu items as the constructor's image of
// model 1, each by its number in X's own menu catalog (0 where X has no such item); lists 2
// and 3 follow X's capabilities.
TEST(FactoryImage, HotMenusAreNumberedByTheModelsOwnMenu) {
    // Reads slot i as the model would after loading block 10. Slots count through the lists in
    // tens, so 20 opens list 2 and 30 opens list 3.
    auto hot = [](const std::vector<uint8_t>& image, int i) {
        TMK m;
        m.Image = image;
        m.LoadBlock(10);
        return static_cast<int>(m.Get("HotMenus", i));
    };
    // An empty name stands for an empty slot or a number missing from the catalog.
    auto nameOf = [](const MenuItemList& items, int number) {
        for (const auto& it : items)
            if (it->Number == number) return it->Name;
        return std::string();
    };
    // The reverse lookup; 0 is also the value of an empty slot, so a missing item compares equal
    // to one.
    auto numberOf = [](const MenuItemList& items, const std::string& name) {
        for (const auto& it : items)
            if (it->Name == name) return static_cast<int>(it->Number);
        return 0;
    };
    const ModelSelection one = SelectionOf(1, 0);
    const MenuItemList oneItems = MakeMenuItems(one.caps, one.protocolNumbers, false);
    TMK constructed;
    std::vector<std::string> names(40);  // by slot, from model 1's catalog
    for (int i = 0; i < 40; ++i) names[size_t(i)] = nameOf(oneItems, static_cast<int>(constructed.Get("HotMenus", i)));
    bool sawNoVoice = false, sawTaximeter = false;
    for (const prots::ModelRow& row : prots::ModelRows()) {
        SCOPED_TRACE(row.code);
        // Rows with another rule are tried with variant 0. The image and the expected catalog must
        // use the same variant.
        const uint8_t variant = row.rule == prots::VariantRule::Number ? row.variant : 0;
        const std::vector<uint8_t> image = BuildFactoryImage({8192, variant, row.code});
        const ModelSelection sel = SelectionOf(row.code, variant);
        const MenuItemList items = MakeMenuItems(sel.caps, sel.protocolNumbers, false);
        // Only lists 0 and 1 are compared by name; slots that are empty in model 1 are skipped.
        for (int i = 0; i < 20; ++i)
            if (!names[size_t(i)].empty()) EXPECT_EQ(hot(image, i), numberOf(items, names[size_t(i)])) << i;
        if (Has(sel.caps, Cap::NoVoice)) {
            sawNoVoice = true;
            EXPECT_EQ(hot(image, 2), 30);  // FlagSoundMenu moves down by the two speech items
        }
        if (Has(sel.caps, Cap::Taximeter)) {
            sawTaximeter = true;
            EXPECT_EQ(hot(image, 20), numberOf(items, "TaxStartFinishMenu"));
            // numberOf gives 0 for an unknown name, so the equality above could hold with the item
            // missing; this rules that out.
            EXPECT_NE(hot(image, 20), 0);
        } else {
            EXPECT_EQ(hot(image, 20), 0);
        }
        EXPECT_EQ(hot(image, 30), Has(sel.caps, Cap::NoParktronic) ? 0 : numberOf(items, "ParkOffMenu"));
    }
    // Without a model of each kind in the table, the branches above would pass without having run.
    EXPECT_TRUE(sawNoVoice);
    EXPECT_TRUE(sawTaximeter);
}
