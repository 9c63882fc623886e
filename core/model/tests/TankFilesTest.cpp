/*
 * Checks the two partial files that carry part of a model's records: the tank file, 245 bytes
 * gathered from separate fields, and the maintenance file, the start of block 5. The Encode
 * functions build the bytes from a TMK, the Apply functions write them back and return how many
 * bytes they took, and the Check functions examine the bytes alone and name a value that no
 * control can show. Applying takes whole values only, so a short file fills a prefix of the layout
 * and leaves the rest of the model alone.
 */
#include "model/TankFiles.h"

#include "model/MK.h"

#include <gtest/gtest.h>

#include <random>

using namespace mk;

namespace {

// Fills the records of blocks 3, 4 and 5 with varied bytes.
void Scramble(TMK& mk, uint32_t seed) {
    // The standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
    // They go in raw, so fields also get values outside their controls' ranges, and encoding and
    // applying must carry those unchanged.
    std::mt19937 rng(seed);
    for (int k : {3, 4, 5})
        for (uint8_t& b : mk.Record(k)) b = static_cast<uint8_t>(rng());
}

// Reads a little-endian number starting from its highest byte: 34 12 becomes 0x12, then 0x12 * 256
// + 0x34 = 0x1234. An offset past the end throws through at().
int LE(const std::vector<uint8_t>& f, size_t at, int width) {
    int v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | f.at(at + static_cast<size_t>(i));
    return v;
}

// Together these fields fill the file exactly: 8 bytes for the two-point lines, 28 for the
// calibration arrays, 5 single bytes, 68 for TarirLit and 136 for TarirRes make 245.
const char* const kTankFields[] = {"Oil6L", "Lit6L", "Oil43L", "Lit43L", "OilCalibrResArr", "OilCalibrLitArr",
                                   "OilCalibrQuant", "TankReserved380", "TarirFlagFinish", "TarirLeng",
                                   "TarirAutoIncline", "TarirLit", "TarirRes"};

} // namespace

TEST(TankFileTest, FieldsLieAtTheirFileOffsets) {
    TMK mk;
    struct Case {
        const char* field;
        int element;
        int value;
        size_t offset;
        int width;
    };
    // First and last elements are both listed because together they fix the width of an array's
    // elements: TarirRes starts at 109, so element 67 lies at 109 + 67 * 2 = 243.
    const Case cases[] = {
        {"Oil6L", 0, 0x1234, 0, 2},          {"Lit6L", 0, 0x0A0B, 2, 2},
        {"Oil43L", 0, 0x0C0D, 4, 2},         {"Lit43L", 0, 0x0E0F, 6, 2},
        {"OilCalibrResArr", 0, 0x2122, 8, 2}, {"OilCalibrResArr", 6, 0x2324, 20, 2},
        {"OilCalibrLitArr", 0, 0x3132, 22, 2}, {"OilCalibrLitArr", 6, 0x3334, 34, 2},
        {"OilCalibrQuant", 0, 5, 36, 1},     {"TankReserved380", 0, 0x77, 37, 1},
        {"TarirFlagFinish", 0, 1, 38, 1},    {"TarirLeng", 0, 44, 39, 1},
        {"TarirAutoIncline", 0, 1, 40, 1},   {"TarirLit", 0, 0xA1, 41, 1},
        {"TarirLit", 67, 0xA2, 108, 1},      {"TarirRes", 0, 0x4142, 109, 2},
        {"TarirRes", 67, 0x4344, 243, 2},
    };
    // Every value is set before the single encode, so two fields that shared file bytes would
    // spoil each other's check.
    for (const Case& c : cases) mk.Set(c.field, c.value, c.element);
    const std::vector<uint8_t> file = EncodeTankFile(mk);
    ASSERT_EQ(file.size(), 245u);
    for (const Case& c : cases) EXPECT_EQ(LE(file, c.offset, c.width), c.value) << c.field << "[" << c.element << "]";
}

TEST(TankFileTest, RoundTripRestoresEveryTankFieldAndNothingElse) {
    TMK from;
    Scramble(from, 1);
    TMK to;
    // A different seed from the source, so that a field which was not copied keeps differing bytes
    // and shows up.
    Scramble(to, 2);
    const auto before = to.Records;
    EXPECT_EQ(ApplyTankFile(to, EncodeTankFile(from)), 245u);
    for (const char* name : kTankFields) {
        const FieldDef* f = FindField(name);
        for (int i = 0; i < f->count; ++i) EXPECT_EQ(to.Get(name, i), from.Get(name, i)) << name << "[" << i << "]";
    }
    // Not in the file: the slope the MK reports, the mode, the source, the full-tank volumes and
    // every carried byte.
    for (const char* name : {"TarirIncline", "TankMode", "TankMeth", "TankContFull", "GazContFull", "_b4_3",
                             "_b4_76", "_b4_280", "_b3_39"}) {
        const FieldDef* f = FindField(name);
        ASSERT_NE(f, nullptr) << name;
        for (int i = 0; i < f->count; ++i) EXPECT_EQ(to.Get(name, i), GetInt(before[f->block], *f, i)) << name;
    }
    EXPECT_EQ(to.Record(5), before[5]);
}

TEST(TankFileTest, ShortFileFillsOnlyWholeValues) {
    TMK from;
    Scramble(from, 3);
    const std::vector<uint8_t> full = EncodeTankFile(from);
    struct Case {
        size_t size;
        size_t taken;
    };
    // 3 bytes: Oil6L only; 110: everything before the first sensor value of the table.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{37, 37}, Case{110, 109}, Case{244, 243}}) {
        TMK to;
        Scramble(to, 4);
        const std::vector<uint8_t> before = EncodeTankFile(to);
        EXPECT_EQ(ApplyTankFile(to, std::span(full).first(c.size)), c.taken) << c.size;
        const std::vector<uint8_t> after = EncodeTankFile(to);
        // Encoding the model again makes its fields visible in file order: bytes below the taken
        // count must come from the file, and the others must be as before.
        for (size_t i = 0; i < 245; ++i) EXPECT_EQ(after[i], i < c.taken ? full[i] : before[i]) << c.size << " @" << i;
    }
}

TEST(TankFileTest, BytesBeyondTheLayoutAreIgnored) {
    TMK from;
    Scramble(from, 5);
    std::vector<uint8_t> file = EncodeTankFile(from);
    file.resize(400, 0xEE);
    TMK to;
    const auto block5 = to.Record(5);
    EXPECT_EQ(ApplyTankFile(to, file), 245u);
    EXPECT_EQ(EncodeTankFile(to), EncodeTankFile(from));
    EXPECT_EQ(to.Record(5), block5);
}

TEST(MaintenanceFileTest, FileIsTheFirst125BytesOfBlock5) {
    TMK from;
    Scramble(from, 6);
    const std::vector<uint8_t> file = EncodeMaintenanceFile(from);
    ASSERT_EQ(file.size(), 125u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), from.Record(5).begin()));
    TMK to;
    Scramble(to, 7);
    const auto before = to.Records;
    EXPECT_EQ(ApplyMaintenanceFile(to, file), 125u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), to.Record(5).begin()));
    // The block's tail and the other blocks stay.
    EXPECT_TRUE(std::equal(to.Record(5).begin() + 125, to.Record(5).end(), before[5].begin() + 125));
    EXPECT_EQ(to.Record(3), before[3]);
    EXPECT_EQ(to.Record(4), before[4]);
}

TEST(MaintenanceFileTest, ShortFileKeepsACutName) {
    TMK from;
    Scramble(from, 8);
    const std::vector<uint8_t> file = EncodeMaintenanceFile(from);
    struct Case {
        size_t size;
        size_t taken;
    };
    // A name (16 bytes at 68) is one value; a date (4 bytes at 8) too.
    for (Case c : {Case{10, 8}, Case{75, 68}, Case{84, 84}, Case{124, 124}}) {
        TMK to;
        Scramble(to, 9);
        const auto before = to.Record(5);
        EXPECT_EQ(ApplyMaintenanceFile(to, std::span(file).first(c.size)), c.taken) << c.size;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(to.Record(5)[i], i < c.taken ? file[i] : before[i]) << c.size << " @" << i;
    }
}

// A file value no control can show is named before anything is applied; a file of the model's
// own values passes.
TEST(TankFileTest, ValuesOutsideTheControlsAreNamed) {
    TMK mk;
    EXPECT_EQ(CheckTankFile(EncodeTankFile(mk), true), "");
    EXPECT_EQ(CheckMaintenanceFile(EncodeMaintenanceFile(mk), true), "");
    struct Case {
        const char* field;
        int value;
        bool tank;
        const char* named;  // the control and what it takes
    } cases[] = {
        {"OilCalibrQuant", 64, true, "\"Points qnt\", which takes 0..7"},
        {"Lit6L", 30000, true, "\"2 points line, point 1: litres\", which takes 0..2040 l"},
        {"TarirLeng", 200, true, "0..68"},
        {"KPPOilCntK", 150, false, "0..99"},
    };
    for (const Case& c : cases) {
        TMK m;
        // Set stores the value without checking it against the control, which is how an
        // out-of-range number gets into the file. The other fields keep their defaults, which
        // passed the check above, so the message can only concern this one.
        m.Set(c.field, c.value);
        const std::vector<uint8_t> file = c.tank ? EncodeTankFile(m) : EncodeMaintenanceFile(m);
        const std::string bad = c.tank ? CheckTankFile(file, true) : CheckMaintenanceFile(file, true);
        EXPECT_NE(bad.find(c.named), std::string::npos) << c.field << ": " << bad;
        EXPECT_NE(bad.find(std::to_string(c.value)), std::string::npos) << bad;
    }
    // A random file: refused, and the model stays as it was.
    std::mt19937 rng(7);
    // The noise has the full length of a tank file, so it is the values that have to be refused.
    std::vector<uint8_t> noise(kTankFileSize);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    EXPECT_NE(CheckTankFile(noise, false), "");
}
