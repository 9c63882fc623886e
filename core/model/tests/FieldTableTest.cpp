/*
 * Checks the field table that maps names to bytes of the model records, and the accessors that
 * read and write those bytes through a table row. The first tests walk the table itself for order,
 * byte coverage, unique names and parseable defaults. The next ones fill records with
 * ApplyDefaults and compare them with values written out by hand. The FieldTableAccess tests build
 * their own FieldDef rows and small buffers, so an accessor failure there does not depend on the
 * real layout. Records are indexed directly by block number, which is why the vectors have a slot
 * 0 and a slot 12 that stay empty.
 */
#include "model/FieldTable.h"

#include "util/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace mk {
namespace {

// Block numbers start at 1, and 12 is left out because its record size is 0, so it has no bytes
// for a row to own.
std::vector<int> ModelBlocks() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}; }

// Span from the first byte of a row to the last byte of its last element. The last element adds
// its width and not a whole stride: three 2-byte elements with stride 5 span 2 * 5 + 2 = 12 bytes.
// The count must be at least 1, since with 0 the unsigned subtraction wraps to a huge span.
size_t RowBytes(const FieldDef& f) {
    size_t w = static_cast<size_t>(EncWidth(f.enc));
    // A stride of 0 means the elements are packed, one width apart.
    size_t step = f.stride ? f.stride : w;
    return (f.count - 1u) * step + w;
}

// Passes an empty vector, so ApplyDefaults has to create the slots as well as size and fill them;
// callers then index the result up to block 14.
std::vector<std::vector<uint8_t>> Defaults() {
    std::vector<std::vector<uint8_t>> recs;
    ApplyDefaults(recs);
    return recs;
}

TEST(FieldTable, RowsAreOrderedAndInsideTheirRecords) {
    const auto& t = FieldTable();
    ASSERT_FALSE(t.empty());
    for (size_t i = 0; i < t.size(); ++i) {
        const auto& f = t[i];
        SCOPED_TRACE(std::string(f.name));
        EXPECT_GE(f.block, 1);
        EXPECT_LE(f.block, 14);
        EXPECT_NE(f.block, 12);
        EXPECT_GE(f.count, 1);
        // Equality is allowed: a row may end exactly on the last byte of its record.
        EXPECT_LE(f.offset + RowBytes(f), static_cast<size_t>(RecordSize(f.block)));
        if (i > 0) {
            const auto& p = t[i - 1];
            // The order is strict by block, then by offset, so two rows of a block cannot start at
            // the same byte. Rows that start apart but still overlap pass here and are caught by
            // the byte ownership test.
            EXPECT_TRUE(p.block < f.block || (p.block == f.block && p.offset < f.offset))
                << "after " << p.name;
        }
    }
}

TEST(FieldTable, EveryRecordByteBelongsToExactlyOneRow) {
    for (int k : ModelBlocks()) {
        SCOPED_TRACE("block " + std::to_string(k));
        // One slot per record byte, holding the name of the row that claimed it; an empty string
        // means still unclaimed.
        std::vector<std::string> owner(RecordSize(k));
        for (const auto& f : FieldTable()) {
            if (f.block != k) continue;
            size_t w = static_cast<size_t>(EncWidth(f.enc));
            size_t step = f.stride ? f.stride : w;
            // Claims the element bytes alone, not the gaps a stride leaves. A 2-byte element with
            // stride 5 claims bytes 0-1 and 5-6 of its row, so bytes 2-4 must be owned by other
            // rows. That is how interleaved arrays pass.
            for (size_t e = 0; e < f.count; ++e)
                for (size_t b = 0; b < w; ++b) {
                    size_t at = f.offset + e * step + b;
                    // Fatal, because the next statements index owner with this position.
                    ASSERT_LT(at, owner.size()) << f.name;
                    EXPECT_TRUE(owner[at].empty())
                        << "byte " << at << " in " << owner[at] << " and " << f.name;
                    owner[at] = f.name;
                }
        }
        // Finds holes in the layout. Carried rows count as owners too, so adding or resizing a
        // field means adjusting the carried row next to it until the record is covered again.
        for (size_t at = 0; at < owner.size(); ++at)
            EXPECT_FALSE(owner[at].empty()) << "byte " << at << " belongs to no row";
    }
}

TEST(FieldTable, NamesAreUniqueAndFound) {
    std::set<std::string_view> seen;
    for (const auto& f : FieldTable()) {
        EXPECT_TRUE(seen.insert(f.name).second) << f.name;
        // Compares addresses, not contents: the lookup must return the table's own row, and
        // FieldTable() must hand out the same storage on each call.
        EXPECT_EQ(FindField(f.name), &f) << f.name;
        if (f.kind == FieldKind::Carried) {
            // The name of a carried row is built from its position, so block 8, offset 0 gives
            // "_b8_0". Moving such a row means renaming it.
            EXPECT_EQ(f.name, "_b" + std::to_string(f.block) + "_" + std::to_string(f.offset));
            EXPECT_EQ(f.enc, Enc::Bytes) << f.name;
            // A carried row may leave its default out or spell out zeros, but it may not bring in
            // any other value.
            EXPECT_TRUE(DefaultNumbers(f).empty() ||
                        DefaultNumbers(f) == std::vector<double>(DefaultNumbers(f).size(), 0.0))
                << f.name;
        } else {
            // The leading underscore is reserved for carried rows, which keeps the two groups of
            // names apart.
            EXPECT_NE(f.name.front(), '_') << f.name;
        }
    }
    EXPECT_EQ(FindField("velocitylimit"), nullptr);
    EXPECT_EQ(FindField(""), nullptr);
}

TEST(FieldTable, DefaultsParseAndFitTheirEncoding) {
    for (const auto& f : FieldTable()) {
        SCOPED_TRACE(std::string(f.name));
        // The default of a text row is the text itself, not a list of numbers, so it is not parsed
        // here.
        if (f.enc == Enc::Text) continue;
        std::vector<double> v;
        ASSERT_NO_THROW(v = DefaultNumbers(f));
        for (double x : v) {
            // Fractions are valid for F32, and the integer limits below do not apply to it.
            if (f.enc == Enc::F32) continue;
            // A number equals its floor just when it has no fraction; this holds for negative
            // numbers as well, since -1.5 has the floor -2.
            EXPECT_EQ(x, std::floor(x));
            EXPECT_GE(x, static_cast<double>(EncMin(f.enc)));
            EXPECT_LE(x, static_cast<double>(EncMax(f.enc)));
        }
    }
}

// A few rows per block, taken from the layout tables: position, encoding, and default of
// the first elements after ApplyDefaults.
struct Spot {
    const char* name;
    // The offset is in bytes from the start of the block's record.
    int block, offset;
    Enc enc;
    // Counts elements; for Text, Bytes and Bits rows an element is one byte, so a text count
    // includes the room for the terminator.
    int count;
    FieldKind kind;
    std::vector<int64_t> values;  // first elements after ApplyDefaults
};

const std::vector<Spot>& Spots() {
    using enum Enc;
    constexpr auto S = FieldKind::Setting, J = FieldKind::Journal, D = FieldKind::Device,
                   C = FieldKind::Carried;
    // Values are what GetInt returns, so text rows list raw Windows-1251 bytes (0xD2 is the first
    // letter of "Трим") and byte rows list single bytes. The TankJournal bytes 110, 2 are the low
    // and high byte of 110 + 2 * 256 = 622, the number the journal sample test reads at offset
    // 436.
    static const std::vector<Spot> spots = {
        {"AllSumTime", 1, 0, U32, 1, J, {0}},
        {"TankSumPetrol", 1, 68, U32, 1, J, {0}},
        {"AllPathStart", 1, 100, I32, 1, S, {0}},
        {"ResetPeriod1", 1, 105, I8, 1, S, {-1}},
        {"GasOnlySumGas", 1, 128, U32, 1, J, {0}},
        {"ResetPeriodOnly", 1, 134, I8, 1, S, {-1}},
        {"TankSumGas", 1, 156, U32, 1, J, {0}},
        {"AllTimeStart", 1, 160, I32, 1, S, {0}},
        {"ParkUse0", 2, 0, U8, 1, S, {0}},
        {"ParkBeepType", 2, 14, U8, 1, S, {0}},
        {"ParkType", 2, 18, U8, 1, S, {0}},
        {"ParkProbesQntReal1", 2, 22, U8, 1, S, {0}},
        {"Oil6L", 3, 0, I16, 1, S, {1000}},
        {"Lit43L", 3, 6, I16, 1, S, {43}},
        {"OilCalibrResArr", 3, 8, I16, 7, S, {0, 100, 200, 300, 400, 500, 600}},
        {"OilCalibrLitArr", 3, 22, I16, 7, S, {0, 6, 12, 18, 24, 30, 36}},
        {"OilCalibrQuant", 3, 36, U8, 1, S, {7}},
        {"LinkGaps", 3, 46, U16, 1, D, {0}},
        {"GazContFull", 3, 56, I16, 1, S, {50}},
        {"TarirFlagFinish", 4, 1, U8, 1, S, {1}},
        {"TarirLeng", 4, 2, U8, 1, S, {15}},
        {"TarirIncline", 4, 7, U8, 1, D, {0}},
        {"TarirLit", 4, 8, U8, 68, S, {16, 19, 22}},
        {"TarirRes", 4, 144, I16, 68, S, {0, 50, 100}},
        {"KPPOilCntK", 5, 1, U8, 1, S, {45}},
        {"UseUniMeas", 5, 7, U8, 1, S, {1}},
        {"OSAGODate", 5, 12, U32, 1, S, {4392}},
        {"BlocksMask", 5, 20, Bits, 32, S, {0}},
        {"UniMeasADC1", 5, 54, I16, 1, S, {1023}},
        {"UniMeasStr", 5, 60, Text, 7, S, {0xD2}},
        {"CandleCntKName", 5, 100, Text, 16, S, {0xC7}},
        {"TOFlags", 5, 116, U16, 1, S, {511}},
        {"AccCalibr", 5, 124, U8, 1, D, {0}},
        {"UaccHighLimit", 6, 10, I16, 1, S, {155}},
        {"ForsPosFlag", 6, 20, U8, 1, S, {1}},
        {"InjTimeLimit", 6, 22, U8, 1, S, {9}},
        {"Vel100Down", 6, 30, I16, 1, S, {100}},
        {"LiqTemperReady", 6, 41, U8, 1, S, {70}},
        {"VAGSFilterLimit", 6, 47, U8, 1, S, {25}},
        {"CVTFDeteriorLim", 6, 56, I16, 1, S, {30}},
        {"InvTemperLimit", 6, 59, I8, 1, S, {120}},
        {"RetarderOilTemperLimit", 6, 60, I16, 1, S, {165}},
        {"CutterWorkMode", 6, 70, U8, 1, S, {0}},
        {"PricePath", 7, 4, I16, 1, S, {30}},
        {"TripMinStop", 7, 10, I16, 1, S, {0}},
        {"TripJournal", 7, 16, Bytes, 420, J, {0, 0}},
        {"TankJournal", 7, 436, Bytes, 420, J, {110, 2, 5, 1}},
        {"_b8_0", 8, 0, Bytes, 80, C, {0}},
        {"AlarmParams", 9, 0, U8, 32, S, {0}},
        {"AlarmVelSecNoSayMax", 9, 35, I8, 1, S, {0}},
        {"DispVar9", 10, 10, U8, 1, S, {0}},
        {"DispParams4", 10, 12, U8, 24, S, {4, 14, 8, 9, 13}},
        {"DispParams7", 10, 36, U8, 28, S, {1, 2, 8, 9, 14, 5, 12, 13}},
        {"DispParamsG", 10, 64, U8, 16, S, {13, 10, 12, 14}},
        {"DispParamsA", 10, 80, U8, 16, S, {13, 10, 14, 12}},
        {"DispParams9", 10, 96, U8, 27, S, {14, 5, 12, 1, 2, 6, 10, 8, 9, 11}},
        {"DispSpeed", 10, 123, U8, 1, S, {0}},
        {"HotMenus", 10, 124, U16, 40, S, {0}},
        {"ColorSchemes", 10, 248, Bytes, 112, S, {0}},
        {"ActiveColorScheme", 10, 360, U8, 1, S, {1}},
        {"IntenseNightTime", 10, 378, I16, 1, S, {0}},
        {"ShowDisp_S", 10, 390, U16, 1, S, {511}},
        {"ShowDisp_1", 10, 392, U32, 2, S, {4294967295LL, 0}},
        {"DispParams6", 10, 400, U8, 12, S, {12, 17, 13, 10, 8, 9, 13}},
        {"ShowDisp_6", 10, 412, U16, 1, S, {1}},
        {"Control1Name", 10, 423, U8, 1, S, {0}},
        {"Protocol", 11, 4, U16, 1, S, {0}},
        {"EcuAddress", 11, 9, U8, 1, D, {0}},
        {"ProtTypeAdd3", 11, 15, U8, 1, S, {0}},
        {"StartThrottle", 11, 18, I16, 1, D, {0}},
        {"Pids", 11, 20, U16BE, 16, D, {0}},
        {"ProtTypeAdd4", 11, 52, U8, 1, S, {0}},
        {"PidSet", 13, 4, Bytes, 12, J, {0}},
        {"ErrorJournal", 13, 16, Bytes, 644, J, {0}},
        {"InfoPanel", 14, 4, U8, 4, S, {0}},
        {"AccMaxTemper", 14, 8, U8, 1, D, {0}},
        {"NMEAConvMask", 14, 10, U16, 1, S, {0}},
    };
    return spots;
}

TEST(FieldTable, SpotChecksOfTheLayout) {
    auto recs = Defaults();
    for (const auto& s : Spots()) {
        SCOPED_TRACE(s.name);
        const FieldDef* f = FindField(s.name);
        // Fatal, because the checks below dereference the row.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->block, s.block);
        EXPECT_EQ(f->offset, s.offset);
        EXPECT_EQ(f->enc, s.enc);
        EXPECT_EQ(f->count, s.count);
        EXPECT_EQ(f->kind, s.kind);
        // A spot may list fewer values than the row has elements; the rest are not compared.
        for (size_t i = 0; i < s.values.size(); ++i)
            EXPECT_EQ(GetInt(recs[s.block], *f, static_cast<int>(i)), s.values[i]) << "element " << i;
    }
}

// Journal record: int16, uint8, uint8, then four int32.
std::vector<int64_t> JournalRecord(const std::vector<uint8_t>& rec, int at) {
    // Reads n bytes with the lowest first by going from the highest down. For the bytes 0x6E, 0x02
    // it forms 0x02, then 0x026E = 622. At most four bytes fit the result.
    auto le = [&](int o, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | rec[at + o + i];
        return v;
    };
    // The casts to signed types come before the widening to int64, so a stored 0xFFFF would read
    // as -1 and not 65535. One record takes 2 + 1 + 1 + 4 * 4 = 20 bytes.
    return {static_cast<int16_t>(le(0, 2)), rec[at + 2], rec[at + 3], static_cast<int32_t>(le(4, 4)),
            static_cast<int32_t>(le(8, 4)), static_cast<int32_t>(le(12, 4)), static_cast<int32_t>(le(16, 4))};
}

// Both journals hold 420 / 20 = 21 records. The first one starts at 16 and has its sample in the
// second record, at 36; the other starts at 436 and has its sample in the first. The zero records
// around each sample show that it did not land one place off.
TEST(FieldTable, DefaultJournalSamples) {
    auto recs = Defaults();
    const auto& b7 = recs[7];
    EXPECT_EQ(JournalRecord(b7, 16), std::vector<int64_t>(7, 0));
    EXPECT_EQ(JournalRecord(b7, 36), (std::vector<int64_t>{497, 15, 11, 123456, 10123, 1234, 12}));
    EXPECT_EQ(JournalRecord(b7, 56), std::vector<int64_t>(7, 0));
    EXPECT_EQ(JournalRecord(b7, 436), (std::vector<int64_t>{622, 5, 1, 123456, 100456, 5678, 56}));
    EXPECT_EQ(JournalRecord(b7, 456), std::vector<int64_t>(7, 0));
}

TEST(FieldTable, DefaultBytesOfANewModel) {
    auto recs = Defaults();
    // Copies raw bytes, so byte order is checked without help from the accessors; the range has to
    // lie inside the record.
    auto bytes = [&](int block, int at, int n) {
        return std::vector<uint8_t>(recs[block].begin() + at, recs[block].begin() + at + n);
    };
    EXPECT_EQ(bytes(6, 0, 6), (std::vector<uint8_t>{40, 80, 10, 0, 115, 0}));
    EXPECT_EQ(bytes(6, 36, 4), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));  // VelocityCorr 1.0
    EXPECT_EQ(bytes(14, 0, 4), (std::vector<uint8_t>{0x64, 0x00, 0xC8, 0x00}));
    // Byte 105 is ResetPeriod1, an I8 whose default -1 is stored as 0xFF.
    EXPECT_EQ(bytes(1, 104, 2), (std::vector<uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(GetText(recs[5], *FindField("UniMeasStr")), "Трим");
    EXPECT_EQ(GetText(recs[5], *FindField("ForsTOCntKName")), "ТО форсунок");
    EXPECT_EQ(GetText(recs[5], *FindField("GRMStrapCntKName")), "Замена рем.ГРМ");
    EXPECT_EQ(GetText(recs[5], *FindField("CandleCntKName")), "Замена свечей");
    EXPECT_EQ(GetFloat(recs[6], *FindField("GazExpenseCorr")), 1.0);
    const FieldDef& lit = *FindField("TarirLit");
    const FieldDef& res = *FindField("TarirRes");
    // The first 15 points carry values, matching the default of TarirLeng: TarirLit runs from 16
    // to 3 * 14 + 16 = 58 and TarirRes from 0 to 700. The other 53 elements must be zero.
    for (int i = 0; i < 68; ++i) {
        EXPECT_EQ(GetInt(recs[4], lit, i), i < 15 ? 3 * i + 16 : 0) << i;
        EXPECT_EQ(GetInt(recs[4], res, i), i < 15 ? 50 * i : 0) << i;
    }
    const FieldDef& d9 = *FindField("DispParams9");
    // Element 26 is the last of 27, so a default list that is too short would show up here as 0;
    // the DispParams4 check below does the same for its element 23.
    EXPECT_EQ(GetInt(recs[10], d9, 26), 25);
    const FieldDef& d4 = *FindField("DispParams4");
    EXPECT_EQ(GetInt(recs[10], d4, 23), 21);
}

TEST(FieldTable, ShowDispOneHoldsScreensAcrossTwoWords) {
    std::vector<uint8_t> rec(RecordSize(10), 0);
    const FieldDef& f = *FindField("ShowDisp_1");
    // Bit 40 lies in the second 32-bit word, at bit 40 - 32 = 8, hence the value 256 there and 0
    // in the first word.
    SetBit(rec, f, 40, true);
    EXPECT_EQ(GetInt(rec, f, 0), 0);
    EXPECT_EQ(GetInt(rec, f, 1), 256);
    EXPECT_TRUE(GetBit(rec, f, 40));
}

TEST(FieldTable, RecordSizes) {
    const int sizes[15] = {0, 168, 28, 64, 420, 136, 76, 860, 80, 40, 428, 60, 0, 664, 104};
    for (int k = 0; k < 15; ++k) EXPECT_EQ(RecordSize(k), sizes[k]) << k;
    // A block number outside the table gives size 0 and does not throw.
    EXPECT_EQ(RecordSize(15), 0);
    EXPECT_EQ(RecordSize(-1), 0);
}

TEST(FieldTable, ApplyDefaultsGrowsShortRecordsAndKeepsLongOnes) {
    std::vector<std::vector<uint8_t>> recs(15);
    // Too short and filled with a marker: the record must grow from 3 to 860 bytes, and the old
    // bytes must be overwritten by defaults too.
    recs[7].assign(3, 0xAA);
    // Longer than the 664 bytes of record 13, so the tail from 664 on has to survive.
    recs[13].assign(700, 0xAA);
    ApplyDefaults(recs);
    EXPECT_EQ(recs[7].size(), 860u);
    EXPECT_EQ(recs[7][0], 250);
    EXPECT_EQ(recs[13].size(), 700u);
    EXPECT_EQ(recs[13][0], 0);     // carried rows are zeroed as well
    EXPECT_EQ(recs[13][699], 0xAA);  // beyond the record: not a field
    EXPECT_TRUE(recs[12].empty());
}

// ---- accessors, with hand-made rows of every encoding ----

struct AccessorCase {
    Enc enc;
    std::vector<uint8_t> bytes;  // the stored element
    int64_t value;
};

// Runs each case in both directions: GetInt must decode the stored bytes, and SetInt must produce
// the same bytes again. Element 1 at offset 3 is used so that both the index and an unaligned
// start take part.
TEST(FieldTableAccess, IntegerEncodings) {
    const std::vector<AccessorCase> cases = {
        {Enc::I8, {0xFF}, -1},
        {Enc::I8, {0x80}, -128},
        {Enc::U8, {0xFF}, 255},
        {Enc::I16, {0x00, 0x80}, -32768},
        {Enc::I16, {0x34, 0x12}, 0x1234},
        {Enc::U16, {0xFE, 0xFF}, 65534},
        {Enc::U16BE, {0x12, 0x34}, 0x1234},
        {Enc::U16BE, {0xFF, 0x00}, 0xFF00},
        {Enc::I32, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
        {Enc::U32, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295LL},
        {Enc::U32, {0x40, 0xE2, 0x01, 0x00}, 123456},
        {Enc::Bytes, {0xC8}, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.enc));
        FieldDef f{"X", 1, 3, c.enc, 2, FieldKind::Setting, ""};
        std::vector<uint8_t> rec(16, 0x55);
        // Element 1 starts one width after the row's offset, so the number of bytes in a case must
        // equal the width of its encoding.
        std::memcpy(rec.data() + 3 + c.bytes.size(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(GetInt(rec, f, 1), c.value);
        // Filled with the same marker as rec, so comparing whole buffers also catches a write
        // before or after the element.
        std::vector<uint8_t> out(16, 0x55);
        SetInt(out, f, c.value, 1);
        EXPECT_EQ(out, rec);  // nothing outside the element changes
        EXPECT_GE(c.value, EncMin(c.enc));
        EXPECT_LE(c.value, EncMax(c.enc));
    }
}

TEST(FieldTableAccess, RangesOfTheEncodings) {
    EXPECT_EQ(EncMin(Enc::I8), -128);
    EXPECT_EQ(EncMax(Enc::I8), 127);
    EXPECT_EQ(EncMax(Enc::U8), 255);
    EXPECT_EQ(EncMin(Enc::I16), -32768);
    EXPECT_EQ(EncMax(Enc::U16BE), 65535);
    EXPECT_EQ(EncMin(Enc::I32), -2147483648LL);
    EXPECT_EQ(EncMax(Enc::U32), 4294967295LL);
    EXPECT_EQ(EncMin(Enc::U32), 0);
}

TEST(FieldTableAccess, StrideAndBounds) {
    FieldDef f{"X", 1, 2, Enc::U16, 3, FieldKind::Setting, "", 5};
    std::vector<uint8_t> rec(14, 0);
    // Element 2 starts at 2 + 2 * 5 = 12 and ends at 13, so the 14-byte buffer is just long
    // enough.
    SetInt(rec, f, 0x0102, 2);
    EXPECT_EQ(rec[12], 0x02);
    EXPECT_EQ(rec[13], 0x01);
    EXPECT_EQ(GetInt(rec, f, 2), 0x0102);
    // Index 3 equals the count and is the first one refused; a negative index is refused as well.
    EXPECT_THROW(GetInt(rec, f, 3), MkError);
    EXPECT_THROW(SetInt(rec, f, 1, -1), MkError);
    // One byte less, and the same element no longer fits. The limit is the length of the vector
    // passed in, not RecordSize of the row's block, which is 168 here.
    std::vector<uint8_t> shortRec(13, 0);
    EXPECT_THROW(GetInt(shortRec, f, 2), MkError);
}

TEST(FieldTableAccess, Float32) {
    FieldDef f{"X", 1, 1, Enc::F32, 1, FieldKind::Setting, "1.0"};
    std::vector<uint8_t> rec(6, 0);
    SetFloat(rec, f, 1.0);
    EXPECT_EQ(rec, (std::vector<uint8_t>{0, 0x00, 0x00, 0x80, 0x3F, 0}));
    // -2.5 has an exact single precision form and comes back equal; 1.1 below has none, so it must
    // be compared with the float value.
    SetFloat(rec, f, -2.5);
    EXPECT_EQ(GetFloat(rec, f), -2.5);
    SetFloat(rec, f, 1.1);
    EXPECT_EQ(GetFloat(rec, f), static_cast<double>(1.1f));  // single precision kept
}

TEST(FieldTableAccess, TextTruncatesAndTerminates) {
    FieldDef f{"X", 1, 1, Enc::Text, 7, FieldKind::Setting, ""};
    std::vector<uint8_t> rec(9, 0x55);
    SetText(rec, f, "Трим");
    // The letters take one byte each, the rest of the field is cleared to zero, and the marker
    // bytes on both sides stay.
    EXPECT_EQ(rec, (std::vector<uint8_t>{0x55, 0xD2, 0xF0, 0xE8, 0xEC, 0, 0, 0, 0x55}));
    EXPECT_EQ(GetText(rec, f), "Трим");
    SetText(rec, f, "Температура");  // 11 letters, room for 6
    EXPECT_EQ(rec[7], 0);
    EXPECT_EQ(GetText(rec, f), "Темпер");
    // A field filled to the end without a terminator still reads only its own bytes.
    std::memset(rec.data() + 1, 'A', 7);
    EXPECT_EQ(GetText(rec, f), "AAAAAAA");
    // cp1251 round trip of the letters outside the main Cyrillic range.
    SetText(rec, f, "ЁёЇ№«");
    // The letters А to я fill 0xC0 to 0xFF in Windows-1251, while Ё sits apart at 0xA8 and cannot
    // be found by adding a fixed distance.
    EXPECT_EQ(rec[1], 0xA8);
    EXPECT_EQ(GetText(rec, f), "ЁёЇ№«");
}

TEST(FieldTableAccess, Bits) {
    FieldDef f{"X", 1, 0, Enc::Bits, 4, FieldKind::Setting, ""};
    std::vector<uint8_t> rec(4, 0);
    SetBit(rec, f, 9, true);
    SetBit(rec, f, 31, true);
    // The count is in bytes, so 4 gives bits 0 to 31, numbered from the lowest bit of the first
    // byte. Bit 9 is bit 1 of byte 1 (0x02), and bit 31 is the top bit of byte 3 (0x80).
    EXPECT_EQ(rec, (std::vector<uint8_t>{0, 0x02, 0, 0x80}));
    EXPECT_TRUE(GetBit(rec, f, 9));
    EXPECT_FALSE(GetBit(rec, f, 8));
    SetBit(rec, f, 9, false);
    EXPECT_EQ(rec[1], 0);
    EXPECT_THROW(GetBit(rec, f, 32), MkError);
}

TEST(FieldTableAccess, MalformedDefaultsAreRejected) {
    FieldDef tooMany{"X", 1, 0, Enc::U8, 2, FieldKind::Setting, "1, 2, 3"};
    FieldDef garbage{"Y", 1, 0, Enc::U8, 2, FieldKind::Setting, "1, x"};
    EXPECT_THROW(DefaultNumbers(tooMany), MkError);
    EXPECT_THROW(DefaultNumbers(garbage), MkError);
    FieldDef ok{"Z", 1, 0, Enc::I16, 3, FieldKind::Setting, " -1,2 , 0x"};
    // Despite its name, the row is not acceptable yet: its text must be refused as a whole,
    // without returning the readable numbers in front.
    EXPECT_THROW(DefaultNumbers(ok), MkError);
    ok.defaults = "-1, 2";
    // Fewer numbers than elements is allowed, and the result is not padded: two values for a count
    // of 3.
    EXPECT_EQ(DefaultNumbers(ok), (std::vector<double>{-1, 2}));
}

} // namespace
} // namespace mk
