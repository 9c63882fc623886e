#include "model/FieldTable.h"

#include "util/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace mk {
namespace {

std::vector<int> ModelBlocks() { return {1, 7, 13}; }

size_t RowBytes(const FieldDef& f) {
    size_t w = static_cast<size_t>(EncWidth(f.enc));
    size_t step = f.stride ? f.stride : w;
    return (f.count - 1u) * step + w;
}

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
        EXPECT_LE(f.offset + RowBytes(f), static_cast<size_t>(RecordSize(f.block)));
        if (i > 0) {
            const auto& p = t[i - 1];
            EXPECT_TRUE(p.block < f.block || (p.block == f.block && p.offset < f.offset))
                << "after " << p.name;
        }
    }
}

TEST(FieldTable, EveryRecordByteBelongsToExactlyOneRow) {
    for (int k : ModelBlocks()) {
        SCOPED_TRACE("block " + std::to_string(k));
        std::vector<std::string> owner(RecordSize(k));
        for (const auto& f : FieldTable()) {
            if (f.block != k) continue;
            size_t w = static_cast<size_t>(EncWidth(f.enc));
            size_t step = f.stride ? f.stride : w;
            for (size_t e = 0; e < f.count; ++e)
                for (size_t b = 0; b < w; ++b) {
                    size_t at = f.offset + e * step + b;
                    ASSERT_LT(at, owner.size()) << f.name;
                    EXPECT_TRUE(owner[at].empty())
                        << "byte " << at << " in " << owner[at] << " and " << f.name;
                    owner[at] = f.name;
                }
        }
        for (size_t at = 0; at < owner.size(); ++at)
            EXPECT_FALSE(owner[at].empty()) << "byte " << at << " belongs to no row";
    }
}

TEST(FieldTable, NamesAreUniqueAndFound) {
    std::set<std::string_view> seen;
    for (const auto& f : FieldTable()) {
        EXPECT_TRUE(seen.insert(f.name).second) << f.name;
        EXPECT_EQ(FindField(f.name), &f) << f.name;
        if (f.kind == FieldKind::Carried) {
            EXPECT_EQ(f.name, "_b" + std::to_string(f.block) + "_" + std::to_string(f.offset));
            EXPECT_EQ(f.enc, Enc::Bytes) << f.name;
            EXPECT_TRUE(DefaultNumbers(f).empty() ||
                        DefaultNumbers(f) == std::vector<double>(DefaultNumbers(f).size(), 0.0))
                << f.name;
        } else {
            EXPECT_NE(f.name.front(), '_') << f.name;
        }
    }
    EXPECT_EQ(FindField("velocitylimit"), nullptr);
    EXPECT_EQ(FindField(""), nullptr);
}

TEST(FieldTable, DefaultsParseAndFitTheirEncoding) {
    for (const auto& f : FieldTable()) {
        SCOPED_TRACE(std::string(f.name));
        if (f.enc == Enc::Text) continue;
        std::vector<double> v;
        ASSERT_NO_THROW(v = DefaultNumbers(f));
        for (double x : v) {
            if (f.enc == Enc::F32) continue;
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
    int block, offset;
    Enc enc;
    int count;
    FieldKind kind;
    std::vector<int64_t> values;  // first elements after ApplyDefaults
};

const std::vector<Spot>& Spots() {
    using enum Enc;
    constexpr auto S = FieldKind::Setting, J = FieldKind::Journal;
    static const std::vector<Spot> spots = {
        {"AllSumTime", 1, 0, U32, 1, J, {0}},
        {"TankSumPetrol", 1, 68, U32, 1, J, {0}},
        {"AllPathStart", 1, 100, I32, 1, S, {0}},
        {"ResetPeriod1", 1, 105, I8, 1, S, {-1}},
        {"GasOnlySumGas", 1, 128, U32, 1, J, {0}},
        {"ResetPeriodOnly", 1, 134, I8, 1, S, {-1}},
        {"TankSumGas", 1, 156, U32, 1, J, {0}},
        {"AllTimeStart", 1, 160, I32, 1, S, {0}},
        {"PriceExpense", 7, 0, I16, 1, S, {250}},
        {"PricePath", 7, 4, I16, 1, S, {30}},
        {"TripMinStop", 7, 10, I16, 1, S, {0}},
        {"TripJournal", 7, 16, Bytes, 420, J, {0, 0}},
        {"TankJournal", 7, 436, Bytes, 420, J, {110, 2, 5, 1}},
        {"PidSet", 13, 4, Bytes, 12, J, {0}},
        {"ErrorJournal", 13, 16, Bytes, 644, J, {0}},
    };
    return spots;
}

TEST(FieldTable, SpotChecksOfTheLayout) {
    auto recs = Defaults();
    for (const auto& s : Spots()) {
        SCOPED_TRACE(s.name);
        const FieldDef* f = FindField(s.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->block, s.block);
        EXPECT_EQ(f->offset, s.offset);
        EXPECT_EQ(f->enc, s.enc);
        EXPECT_EQ(f->count, s.count);
        EXPECT_EQ(f->kind, s.kind);
        for (size_t i = 0; i < s.values.size(); ++i)
            EXPECT_EQ(GetInt(recs[s.block], *f, static_cast<int>(i)), s.values[i]) << "element " << i;
    }
}

// Journal record: int16, uint8, uint8, then four int32.
std::vector<int64_t> JournalRecord(const std::vector<uint8_t>& rec, int at) {
    auto le = [&](int o, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | rec[at + o + i];
        return v;
    };
    return {static_cast<int16_t>(le(0, 2)), rec[at + 2], rec[at + 3], static_cast<int32_t>(le(4, 4)),
            static_cast<int32_t>(le(8, 4)), static_cast<int32_t>(le(12, 4)), static_cast<int32_t>(le(16, 4))};
}

TEST(FieldTable, DefaultJournalSamples) {
    auto recs = Defaults();
    const auto& b7 = recs[7];
    EXPECT_EQ(JournalRecord(b7, 16), std::vector<int64_t>(7, 0));
    EXPECT_EQ(JournalRecord(b7, 36), (std::vector<int64_t>{497, 15, 11, 123456, 10123, 1234, 12}));
    EXPECT_EQ(JournalRecord(b7, 56), std::vector<int64_t>(7, 0));
    EXPECT_EQ(JournalRecord(b7, 436), (std::vector<int64_t>{622, 5, 1, 123456, 100456, 5678, 56}));
    EXPECT_EQ(JournalRecord(b7, 456), std::vector<int64_t>(7, 0));
}

TEST(FieldTable, RecordSizes) {
    const int sizes[15] = {0, 168, 28, 64, 420, 136, 76, 860, 80, 40, 428, 60, 0, 664, 104};
    for (int k = 0; k < 15; ++k) EXPECT_EQ(RecordSize(k), sizes[k]) << k;
    EXPECT_EQ(RecordSize(15), 0);
    EXPECT_EQ(RecordSize(-1), 0);
}

TEST(FieldTable, ApplyDefaultsGrowsShortRecordsAndKeepsLongOnes) {
    std::vector<std::vector<uint8_t>> recs(15);
    recs[7].assign(3, 0xAA);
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
        std::memcpy(rec.data() + 3 + c.bytes.size(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(GetInt(rec, f, 1), c.value);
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
    SetInt(rec, f, 0x0102, 2);
    EXPECT_EQ(rec[12], 0x02);
    EXPECT_EQ(rec[13], 0x01);
    EXPECT_EQ(GetInt(rec, f, 2), 0x0102);
    EXPECT_THROW(GetInt(rec, f, 3), MkError);
    EXPECT_THROW(SetInt(rec, f, 1, -1), MkError);
    std::vector<uint8_t> shortRec(13, 0);
    EXPECT_THROW(GetInt(shortRec, f, 2), MkError);
}

TEST(FieldTableAccess, Float32) {
    FieldDef f{"X", 1, 1, Enc::F32, 1, FieldKind::Setting, "1.0"};
    std::vector<uint8_t> rec(6, 0);
    SetFloat(rec, f, 1.0);
    EXPECT_EQ(rec, (std::vector<uint8_t>{0, 0x00, 0x00, 0x80, 0x3F, 0}));
    SetFloat(rec, f, -2.5);
    EXPECT_EQ(GetFloat(rec, f), -2.5);
    SetFloat(rec, f, 1.1);
    EXPECT_EQ(GetFloat(rec, f), static_cast<double>(1.1f));  // single precision kept
}

TEST(FieldTableAccess, TextTruncatesAndTerminates) {
    FieldDef f{"X", 1, 1, Enc::Text, 7, FieldKind::Setting, ""};
    std::vector<uint8_t> rec(9, 0x55);
    SetText(rec, f, "Трим");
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
    EXPECT_EQ(rec[1], 0xA8);
    EXPECT_EQ(GetText(rec, f), "ЁёЇ№«");
}

TEST(FieldTableAccess, Bits) {
    FieldDef f{"X", 1, 0, Enc::Bits, 4, FieldKind::Setting, ""};
    std::vector<uint8_t> rec(4, 0);
    SetBit(rec, f, 9, true);
    SetBit(rec, f, 31, true);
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
    EXPECT_THROW(DefaultNumbers(ok), MkError);
    ok.defaults = "-1, 2";
    EXPECT_EQ(DefaultNumbers(ok), (std::vector<double>{-1, 2}));
}

} // namespace
} // namespace mk
