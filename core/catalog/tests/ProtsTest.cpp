// Device model catalog and ECU protocol catalog.
#include "catalog/Prots.h"
#include "catalog/ProtsTables.h"
#include "util/Error.h"
#include "util/Lang.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace mk;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Checks the device model and protocol catalog through the state a BuildCatalog call leaves
// behind: project name, capabilities, protocol list and current entry. Many tests build a model,
// read the global catalog through the small helpers and compare it with a table of expected
// values; others call BuildProtocolList, ParseNumbers or the TProtBase constructor directly. The
// catalog is shared and replaced by each build, so a test must build before it reads and must not
// use a descriptor reference after the next build. The fixture switches its tests to English texts
// and puts the previous language back afterwards.
class ProtsCatalog : public ::testing::Test {
protected:
    // Descriptor texts are fixed in the language in force at build time, so the switch has to be
    // set before the test body builds anything. Tests that change EnglishVersion themselves rely
    // on TearDown to undo it.
    void SetUp() override { saved_ = EnglishVersion; EnglishVersion = true; }
    void TearDown() override { EnglishVersion = saved_; }
    bool saved_ = false;
};

// Widens the uint8_t numbers to int, so that they compare with plain int lists and a failure
// prints them as numbers, not as characters.
std::vector<int> Numbers() {
    std::vector<int> out;
    for (const auto& p : ProtocolList()) out.push_back(p->Number);
    return out;
}

// The reference points into the catalog's own descriptor and dies with the next BuildCatalog. A
// number that is not in the list throws, which fails the test with a message instead of
// dereferencing nothing.
const TProtBase& Find(int number) {
    for (const auto& p : ProtocolList())
        if (p->Number == number) return *p;
    throw std::runtime_error("protocol " + std::to_string(number) + " not in the list");
}

// Params is a fixed array of 101 bytes, so the copy stops at ParamCount; the rest is unused and
// would spoil an exact comparison.
std::vector<int> ParamsOf(const TProtBase& p) { return {p.Params.begin(), p.Params.begin() + p.ParamCount}; }
std::vector<int> BlocksOf(const TProtBase& p) { return {p.Blocks.begin(), p.Blocks.begin() + p.BlockListCount}; }

// Relies on kCapNames being indexed by capability bit, so the names come out in bit order whatever
// order a model row lists them in.
std::vector<std::string> CapNames() {
    std::vector<std::string> out;
    for (size_t i = 0; i < kCapNames.size(); ++i)
        if (Capabilities().test(i)) out.emplace_back(kCapNames[i]);
    return out;
}

// Expected parameter lists start with the identifiers 1..16 and go on with the given tail:
// WithBase({17, 55, 56}) has 19 entries, and WithBase({}) has just the 16.
std::vector<int> WithBase(std::initializer_list<int> tail) {
    std::vector<int> v;
    for (int i = 1; i <= 16; ++i) v.push_back(i);
    v.insert(v.end(), tail);
    return v;
}

// Lies outside the 0..255 range of a real variant, so it cannot be mistaken for one. This is why
// ListCase keeps its variant as int and not as uint8_t.
constexpr int kAny = -1;

// Pins a model's list by its length and its two end numbers. The order in between is compared in
// full for a few models in ListsKeepTheDocumentedOrder.
struct ListCase {
    uint16_t code;
    int variant;  // kAny: every variant value
    const char* projectName;
    size_t count;
    int first, last;
};

// One row per model of the per-model protocol lists.
const ListCase kListCases[] = {
    {0x0001, 0, "KT-21", 69, 11, 255},
    {0x0003, 0, "KT-21B", 69, 11, 255},
    {0x0001, 1, "KT-21_R", 27, 11, 255},
    {0x0003, 1, "KT-21B_R", 27, 11, 255},
    {0x0101, 1, "KT-23_R", 27, 11, 255},
    {0x0103, 1, "KT-23B_R", 27, 11, 255},
    {0x0001, 2, "KT-21_E", 29, 15, 128},
    {0x0003, 2, "KT-21B_E", 29, 15, 128},
    {0x0101, 2, "KT-23_E", 29, 15, 128},
    {0x0103, 2, "KT-23B_E", 29, 15, 128},
    {0x0001, 3, "KT-21_A", 18, 12, 152},
    {0x0003, 3, "KT-21B_A", 18, 12, 152},
    {0x0101, 3, "KT-23_A", 18, 12, 152},
    {0x0103, 3, "KT-23B_A", 18, 12, 152},
    {0x0001, 4, "KT-21_RV", 12, 11, 172},
    {0x0003, 4, "KT-21B_RV", 12, 11, 172},
    {0x0101, 4, "KT-23_RV", 12, 11, 172},
    {0x0103, 4, "KT-23B_RV", 12, 11, 172},
    {0x0511, 4, "KV-61PWMB_RV", 12, 11, 172},
    {0x0001, 5, "KT-21_RG", 11, 18, 50},
    {0x0003, 5, "KT-21B_RG", 11, 18, 50},
    {0x0801, 5, "KX-47B_RG", 11, 18, 50},
    {0x0901, 5, "KS-47B_RG", 11, 18, 50},
    {0x0001, 7, "KT-21_O", 8, 1, 255},
    {0x0003, 7, "KT-21B_O", 8, 1, 255},
    {0x0101, 7, "KT-24_O", 8, 1, 255},
    {0x0103, 7, "KT-24B_O", 8, 1, 255},
    {0x0101, 0, "KT-23", 72, 11, 255},
    {0x0101, 5, "KT-23_RG", 11, 18, 50},
    {0x0103, 5, "KT-23B_RG", 11, 18, 50},
    {0x0A01, 5, "KX-49B_RG", 11, 18, 50},
    {0x0B01, 5, "KS-49B_RG", 11, 18, 50},
    {0x0103, 0, "KT-23B", 70, 11, 255},
    {0x0104, kAny, "KT-23Bi", 76, 11, 255},
    {0x0105, 6, "KT-23B_H", 17, 12, 1},
    {0x8003, kAny, "", 17, 12, 1},
    {0x0201, kAny, "KS-31A", 5, 41, 102},
    {0x0202, kAny, "KS-31B", 5, 41, 102},
    {0x0301, kAny, "KS-33A", 5, 41, 102},
    {0x0302, kAny, "KS-33B", 5, 41, 102},
    {0x0601, kAny, "KX-45B", 5, 41, 102},
    {0x0701, kAny, "KS-45B", 5, 41, 102},
    {0x0401, kAny, "KX-41B", 27, 29, 255},
    {0x0501, kAny, "KV-61B", 34, 11, 255},
    {0x0511, 0, "KV-61PWMB", 37, 11, 255},
    {0x0511, 1, "KV-61PWMB_R", 27, 11, 255},
    {0x0511, 2, "KV-61PWMB_E", 9, 12, 132},
    {0x0511, 5, "KV-61PWMB_RG", 11, 18, 50},
    {0x0511, 7, "KV-61PWMB_O", 6, 1, 255},
    {0x0512, 6, "KV-61PWMB_H", 18, 12, 162},
    {0x0681, kAny, "KX-45BCAN", 6, 7, 102},
    {0x0781, kAny, "KS-45BCAN", 6, 7, 102},
    {0x0801, 0, "KX-47B", 20, 18, 105},
    {0x0901, 0, "KS-47B", 20, 18, 105},
    {0x0801, 1, "KX-47B_R", 18, 13, 105},
    {0x0901, 1, "KS-47B_R", 18, 13, 105},
    {0x0801, 2, "KX-47B_E", 2, 12, 51},
    {0x0901, 2, "KS-47B_E", 2, 12, 51},
    {0x0801, 4, "KX-47B_RV", 5, 17, 61},
    {0x0901, 4, "KS-47B_RV", 5, 17, 61},
    {0x0801, 6, "KX-47B_O", 4, 1, 105},
    {0x0901, 6, "KS-47B_O", 4, 1, 105},
    {0x0A01, 6, "KX-49B_O", 4, 1, 105},
    {0x0B01, 6, "KS-49B_O", 4, 1, 105},
    {0x0A01, 0, "KX-49B", 28, 11, 172},
    {0x0B01, 0, "KS-49B", 28, 11, 172},
    {0x0A01, 1, "KX-49B_R", 20, 11, 172},
    {0x0B01, 1, "KS-49B_R", 20, 11, 172},
    {0x0A01, 2, "KX-49B_E", 8, 12, 132},
    {0x0B01, 2, "KS-49B_E", 8, 12, 132},
    {0x0A01, 4, "KX-49B_RV", 9, 11, 172},
    {0x0B01, 4, "KS-49B_RV", 9, 11, 172},
    {0x0A01, 10, "KX-49B_W", 30, 11, 255},
    {0x0C01, 0, "KX-49B_WS", 3, 63, 221},
    {0x0D01, kAny, "KX-51", 7, 14, 255},
    {0x0E01, kAny, "KX-55W", 14, 14, 255},
    {0x0F01, kAny, "KX-52", 12, 14, 255},
    {0x1001, kAny, "KX-55M", 13, 14, 255},
    {0x8001, kAny, "", 84, 11, 255},
    {0x8002, kAny, "", 84, 11, 255},
    {0x8004, kAny, "", 84, 11, 255},
    {0x8005, kAny, "", 27, 1, 255},
    {0x8006, kAny, "", 27, 1, 255},
};

TEST_F(ProtsCatalog, EveryModelGetsItsNameAndProtocolList) {
    for (const ListCase& c : kListCases) {
        // A row that accepts every variant is tried with a sample of values, both ends of the byte
        // range included, and must give the same result for each.
        std::vector<int> variants = c.variant == kAny ? std::vector<int>{0, 1, 6, 7, 10, 255}
                                                      : std::vector<int>{c.variant};
        for (int v : variants) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.code << " variant " << std::dec << v);
            // Index 0 is inside the list of each of these models, so the build must not throw
            // here.
            BuildCatalog(c.code, 0, static_cast<uint8_t>(v));
            EXPECT_EQ(ProjectName(), c.projectName);
            // Has to stop the test on a mismatch: front() and back() below are undefined on an
            // empty vector.
            ASSERT_EQ(ProtocolList().size(), c.count);
            EXPECT_EQ(ProtocolList().front()->Number, c.first);
            EXPECT_EQ(ProtocolList().back()->Number, c.last);
            ASSERT_NE(CurrentProtocol(), nullptr);
            // Compares addresses, not contents: the current protocol must be the list's own entry
            // and not a copy of it.
            EXPECT_EQ(CurrentProtocol(), ProtocolList().front().get());
        }
    }
}

TEST_F(ProtsCatalog, ListsKeepTheDocumentedOrder) {
    // The whole sequence matters because the position in the list is the Protocol setting. The
    // order is not numeric: 16 stands between 11 and 12, and 48 comes before 41. Moving one entry
    // would make stored settings select another protocol.
    struct Full { uint16_t code; uint8_t variant; std::vector<int> numbers; };
    const Full cases[] = {
        {0x0001, 0, {11, 16, 12, 15, 13, 1, 14, 21, 22, 36, 37, 38, 48, 41, 42, 43, 44, 45, 46, 47, 49, 50, 61, 62, 63, 64, 65, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 81, 96, 101, 103, 104, 105, 111, 113, 116, 117, 118, 121, 122, 123, 124, 125, 126, 127, 128, 131, 132, 141, 142, 151, 152, 171, 172, 255}},
        {0x0104, 3, {11, 16, 12, 15, 13, 1, 14, 21, 22, 27, 29, 31, 32, 33, 36, 37, 38, 48, 41, 42, 43, 44, 45, 46, 47, 49, 50, 61, 62, 63, 64, 65, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 81, 96, 101, 103, 104, 105, 111, 113, 112, 116, 117, 118, 121, 122, 123, 124, 125, 126, 127, 128, 131, 132, 139, 141, 142, 151, 152, 171, 172, 255}},
        {0x0105, 6, {12, 230, 234, 231, 232, 235, 236, 237, 233, 238, 244, 240, 243, 239, 241, 242, 1}},
        {0x0801, 0, {18, 12, 13, 1, 14, 29, 48, 41, 42, 43, 44, 45, 46, 47, 49, 50, 61, 103, 104, 105}},
        {0x0E01, 0, {14, 19, 51, 220, 222, 223, 224, 225, 228, 226, 9, 254, 227, 255}},
        {0x8002, 0, {11, 16, 18, 180, 181, 12, 15, 5, 6, 13, 1, 17, 14, 19, 21, 22, 27, 29, 31, 32, 33, 36, 37, 38, 48, 51, 41, 42, 43, 44, 45, 46, 47, 49, 50, 61, 62, 63, 64, 65, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 81, 96, 101, 103, 104, 105, 111, 113, 112, 116, 117, 118, 121, 122, 123, 124, 125, 126, 127, 128, 131, 132, 139, 141, 142, 151, 152, 171, 172, 255}},
    };
    for (const Full& c : cases) {
        SCOPED_TRACE(c.code);
        BuildCatalog(c.code, 0, c.variant);
        EXPECT_THAT(Numbers(), ElementsAreArray(c.numbers));
    }
}

TEST_F(ProtsCatalog, EveryMasterRowServesSomeDeviceAndNumbersAreUnique) {
    std::set<int> seen;
    for (const auto& m : prots::ModelRows()) {
        // A row with this rule stands for the variants that have no row of their own, so its
        // variant field names no particular one to build. The unlisted variants tried in
        // VariantRules have empty lists, for which a build at index 0 throws.
        if (m.rule == prots::VariantRule::Other) continue;
        BuildCatalog(m.code, 0, m.variant);
        auto n = Numbers();
        // A set drops repeated values, so equal sizes mean that no number occurs twice in this
        // model's list.
        EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), n.size()) << m.projectName;
        seen.insert(n.begin(), n.end());
    }
    // Collected as a set because number 14 has two master rows, one for each form; 114 is
    // therefore the count of distinct numbers, not of rows.
    std::set<int> master;
    for (const auto& r : prots::ProtRows()) master.insert(r.number);
    EXPECT_EQ(master.size(), 114u);
    // Equality works in both directions: a master number that no model offers would be missing
    // from seen, and a listed number without a master row would be extra.
    EXPECT_EQ(seen, master);
}

// ---- model table and variant rules ----

TEST_F(ProtsCatalog, StateAfterTheSettingsModelIsCreated) {
    BuildCatalog(0x0001, 0, 0);
    EXPECT_EQ(ProjectName(), "KT-21");
    // ElementsAre demands the exact list, so this also shows that no other capability is set for
    // the model.
    EXPECT_THAT(CapNames(), ElementsAre("CanBus"));
    EXPECT_TRUE(Has(Cap::CanBus));
    EXPECT_FALSE(Has(Cap::Oscilloscope));
    ASSERT_NE(CurrentProtocol(), nullptr);
    EXPECT_EQ(CurrentProtocol()->Name, "M74CAN");
    EXPECT_EQ(CurrentProtocol()->Number, 11);
}

TEST_F(ProtsCatalog, VariantRules) {
    struct Case {
        uint16_t code;
        uint8_t variant;
        const char* name;
        std::vector<std::string> caps;
        size_t protocols;
    };
    // What remains of the capabilities of code 0x0801 when the variant has no row. The same five
    // are part of the 0x0801 variant 6 case, which adds CanBus, AdditionalSystems and Taximeter.
    const std::vector<std::string> kx47Common = {"NoVoice", "LowBeamControl", "NoVelocitySensor", "Tank2",
                                                  "Oscilloscope"};
    const Case cases[] = {
        {0x0101, 7, "KT-24_O", {"CanBus", "AdditionalSystems", "Taximeter", "Oscilloscope"}, 8},
        {0x0103, 7, "KT-24B_O", {"CanBus", "AdditionalSystems", "Taximeter", "Oscilloscope"}, 8},
        {0x0801, 6, "KX-47B_O",
         {"CanBus", "NoVoice", "LowBeamControl", "NoVelocitySensor", "Tank2", "AdditionalSystems", "Taximeter",
          "Oscilloscope"}, 4},
        // An unlisted variant of a code with a common part: that part only, no name, no list.
        {0x0801, 7, "", kx47Common, 0},
        {0x0801, 3, "", kx47Common, 0},
        {0x0901, 200, "", {"LowBeamControl", "NoVelocitySensor", "Tank2", "Oscilloscope"}, 0},
        {0x0A01, 3, "", {"NoVoice", "NoVelocitySensor", "Taximeter", "Oscilloscope"}, 0},
        {0x0B01, 7, "", {"NoVelocitySensor", "Taximeter", "Oscilloscope"}, 0},
        {0x0C01, 1, "", {"NoVoice", "NoVelocitySensor"}, 0},
        // The "_W" row is the whole capability set of that variant.
        {0x0A01, 10, "KX-49B_W", {"CanBus", "NoVoice", "NoVelocitySensor", "UniversalInput", "NoParktronic", "NoGas"},
         30},
        {0x0C01, 0, "KX-49B_WS",
         {"NoVoice", "NoVelocitySensor", "NoParktronic", "NoGas", "AdditionalSystems", "NoKmServiceCounters",
          "VariatorTemp"}, 3},
        // Codes without a common part set nothing for an unlisted variant.
        {0x0001, 6, "", {}, 0},
        {0x0105, 0, "", {}, 0},
        {0x0511, 3, "", {}, 0},
        {0x0512, 7, "", {}, 0},
        {0x0103, 255, "", {}, 0},
        // Unknown codes.
        {0x0000, 0, "", {}, 0},
        {0x0002, 0, "", {}, 0},
        {0x8007, 0, "", {}, 0},
        {0x1234, 1, "", {}, 0},
        {0x0104, 0, "KT-23Bi", {"CanBus", "Taximeter", "Oscilloscope"}, 76},
        {0x0104, 9, "KT-23Bi", {"CanBus", "Taximeter", "Oscilloscope"}, 76},
        {0x0104, 255, "KT-23Bi", {"CanBus", "Taximeter", "Oscilloscope"}, 76},
        {0x0105, 6, "KT-23B_H", {"CanBus", "AdditionalSystems", "Taximeter", "Oscilloscope", "Hybrid"}, 17},
        {0x0D01, 42, "KX-51",
         {"CanBus", "DisplaysX3", "NoVoice", "NoAirTemperCorr", "NoVelocitySensor", "NoRevExpenseMeth", "NoParktronic",
          "NoGas", "NoStopVelocity", "NoLightsAlarms", "NoGabarInput", "AdditionalSystems", "NoKmServiceCounters",
          "Accelerometer", "NoFuelLevelSensor", "StartLock"}, 7},
        {0x8002, 0, "",
         {"CanBus", "NoDisplaysX7", "Tank2", "J1939Extended", "Battery24V", "AdditionalSystems", "CargoWeight",
          "Taximeter", "Oscilloscope", "AuxPanel"}, 84},
        {0x8005, 3, "",
         {"CanBus", "DisplaysX1", "NoVoice", "NoParktronic", "NoGas", "NoLightsAlarms", "GpsVelocity",
          "NoKmServiceCounters", "Accelerometer", "Trim", "Marine", "HourlyExpense", "AuxPanel", "NmeaConverter",
          "Cutter"}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code << " variant " << std::dec << int(c.variant));
        // Zero protocols marks a case where the build must throw, since index 0 is already outside
        // an empty list. The name and capability checks after the branch still apply, because a
        // failed build has selected the model by then.
        if (c.protocols == 0) {
            EXPECT_THROW(BuildCatalog(c.code, 0, c.variant), MkError);
            EXPECT_EQ(CurrentProtocol(), nullptr);
        } else {
            BuildCatalog(c.code, 0, c.variant);
        }
        EXPECT_EQ(ProjectName(), c.name);
        // Both sides are sorted copies, so the table can list capabilities in any order; only the
        // set of names is compared.
        std::vector<std::string> want = c.caps, got = CapNames();
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(ProtocolList().size(), c.protocols);
    }
}

TEST_F(ProtsCatalog, IdenticalCodesBuildIdenticalCatalogs) {
    // The first two pairs agree in capabilities and in protocol numbers. The last pair shares its
    // capabilities only, as its lists have 13 and 14 entries, and is left out of the list
    // comparison below.
    const std::pair<uint16_t, uint16_t> pairs[] = {{0x8005, 0x8006}, {0x0001, 0x0003}, {0x1001, 0x0E01}};
    for (auto [a, b] : pairs) {
        BuildCatalog(a, 0, 0);
        // A copy is needed: Capabilities() returns a reference to the global state, which the
        // second build overwrites. Holding the reference would compare the second model with
        // itself.
        CapSet caps = Capabilities();
        auto numbers = Numbers();
        BuildCatalog(b, 0, 0);
        EXPECT_EQ(Capabilities(), caps) << std::hex << a;
        if (a != 0x1001) {
            EXPECT_EQ(Numbers(), numbers) << std::hex << a;
        }
    }
}

TEST_F(ProtsCatalog, RebuildLeavesNothingOfThePreviousModel) {
    // Starts from a model that differs clearly from the next one, with Marine set and protocol 220
    // in its list, so that anything left over from it would show in the checks below.
    BuildCatalog(0x0F01, 3, 0);
    ASSERT_TRUE(Has(Cap::Marine));
    BuildCatalog(0x0001, 0, 0);
    EXPECT_THAT(CapNames(), ElementsAre("CanBus"));
    EXPECT_EQ(ProtocolList().size(), 69u);
    EXPECT_FALSE(ProtocolListHas(220));
    // A failed build still replaces the model but leaves no current protocol.
    EXPECT_THROW(BuildCatalog(0x0F01, 12, 0), MkError);
    // Index 12 is just past the 12 entries of this list. The name and the list are those of the
    // model asked for, not those of the build before it.
    EXPECT_EQ(ProjectName(), "KX-52");
    EXPECT_EQ(ProtocolList().size(), 12u);
    EXPECT_EQ(CurrentProtocol(), nullptr);
}

// ---- list error ----

TEST_F(ProtsCatalog, ListErrorCarriesTheIndex) {
    struct Case { uint16_t code; uint8_t variant; uint8_t index; const char* text; };
    // Covers an empty list from an unlisted variant, one from an unknown code, and indexes past
    // the end of filled lists. With 69 entries the valid indexes are 0..68, so 69 is the first to
    // fail; with 3 entries it is 3.
    const Case cases[] = {
        {0x0801, 7, 0, "List index out of bounds (0)"},
        {0x0801, 7, 5, "List index out of bounds (5)"},
        {0x4242, 0, 0, "List index out of bounds (0)"},
        {0x0001, 0, 69, "List index out of bounds (69)"},
        {0x0001, 0, 255, "List index out of bounds (255)"},
        {0x0C01, 0, 3, "List index out of bounds (3)"},
    };
    for (const Case& c : cases) {
        try {
            BuildCatalog(c.code, c.index, c.variant);
            // Reached only when the build did not throw. It records a failure without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for index " << int(c.index);
        } catch (const MkError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(CurrentProtocol(), nullptr);
    }
    // The counterpart of the failing cases: the last valid index, 68 of 69 entries and 2 of 3,
    // must select the last protocol of the list.
    BuildCatalog(0x0001, 68, 0);
    EXPECT_EQ(CurrentProtocol()->Number, 255);
    BuildCatalog(0x0C01, 2, 0);
    EXPECT_EQ(CurrentProtocol()->Number, 221);
}

TEST_F(ProtsCatalog, SelectProtocol) {
    BuildCatalog(0x0D01, 0, 0);
    SelectProtocol(4);
    EXPECT_EQ(CurrentProtocol()->Number, 220);
    EXPECT_EQ(CurrentProtocol(), ProtocolList()[4].get());
    // The list has 7 entries, so 7 is the first index past the end. The negative index must be
    // refused too and must appear with its sign in the message. Unlike a failed BuildCatalog, a
    // failed SelectProtocol keeps the earlier selection.
    for (int bad : {7, -1, 1000}) {
        try {
            SelectProtocol(bad);
            ADD_FAILURE() << bad;
        } catch (const MkError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_EQ(CurrentProtocol()->Number, 220);  // unchanged
    }
    SelectProtocol(6);
    EXPECT_EQ(CurrentProtocol()->Number, 255);
}

// ---- descriptors ----

TEST_F(ProtsCatalog, CapabilityAdditionsToParamsInTheirOrder) {
    // Each expected list is the base identifiers, then the row's own, then the capability
    // additions. For number 14 on 0x0E01 the row gives 17, 19, 27, 24, 37; Marine then adds 94,
    // Trim 91 and Accelerometer 55 and 56, in that order. A zero in a row is skipped, so a row of
    // a single zero leaves only the base and the additions.
    struct Case { uint16_t code; uint8_t variant; int number; std::vector<int> params; };
    const Case cases[] = {
        // Marine, Trim, Accelerometer
        {0x0E01, 0, 14, WithBase({17, 19, 27, 24, 37, 94, 91, 55, 56})},
        // LowBeamControl without NoAirTemperCorr
        {0x0801, 0, 18, WithBase({17, 18, 25, 20, 33, 22, 23, 24, 19, 37, 36, 34})},
        // LowBeamControl with NoAirTemperCorr adds nothing
        {0x0601, 0, 41, WithBase({17, 18, 25, 20, 22, 21})},
        // UniversalInput
        {0x0A01, 10, 27, WithBase({17, 20, 28, 19, 25, 21, 29, 31, 30, 40})},
        // Marine and Accelerometer, no Trim
        {0x0F01, 0, 222, WithBase({19, 25, 20, 22, 21, 24, 35, 86, 87, 41, 94, 55, 56})},
        // Accelerometer only
        {0x0D01, 0, 20, WithBase({17, 55, 56})},
        // Rows of a single zero byte
        {0x0001, 0, 96, WithBase({})},
        {0x0001, 0, 255, WithBase({})},
        {0x0E01, 0, 254, WithBase({94, 91, 55, 56})},
        {0x8005, 0, 255, WithBase({94, 91, 55, 56})},
        {0x0001, 0, 11, WithBase({17, 18, 25, 20, 33, 22, 23, 24, 36, 37, 19})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BuildCatalog(c.code, 0, c.variant);
        // Vector equality checks the order as well as the contents, so additions made in another
        // sequence would fail.
        EXPECT_EQ(ParamsOf(Find(c.number)), c.params);
    }
}

TEST_F(ProtsCatalog, NamesInTheLanguageOfTheBuild) {
    // Rows with equal en and ru texts are names that do not change with the language, some of them
    // with Cyrillic letters even in English.
    struct Case { uint16_t code; int number; const char* en; const char* ru; };
    const Case cases[] = {
        {0x8001, 27, "TOBD1", "TOBD1"},
        {0x8001, 50, "EDC16 \u0417\u041C\u0417", "EDC16 \u0417\u041C\u0417"},  // Cyrillic letters in both
        {0x8001, 21, "Crysler", "\u041A\u0440\u0430\u0439\u0441\u043B\u0435\u0440"},
        {0x8001, 18, "UAZ 17971E5", "\u0423\u0410\u0417 17971E5"},  // Latin E
        {0x8001, 61, "Bosch M7.0", "\u0411\u043E\u0448 M7.0"},       // Latin M
        {0x8001, 45, "Bosch M7.9.7", "\u0411\u043E\u0448 M7.9.7"},
        {0x8001, 43, "\u041C\u0438\u043A\u0430\u0441 11", "\u041C\u0438\u043A\u0430\u0441 11"},
        {0x8001, 46, "Mikas 11E3", "\u041C\u0438\u043A\u0430\u0441 11E3"},
        {0x8001, 131, "SsYong \u0431\u0435\u043D", "SsYong \u0431\u0435\u043D"},
        {0x8005, 254, "Carb.", "\u041A\u0430\u0440\u0431."},
        {0x8001, 255, "Uni.", "\u0423\u043D\u0438\u0432\u0435\u0440\u0441."},
        {0x8001, 41, "Jan", "\u042F\u043D\u0432\u0430\u0440\u044C"},
        {0x8001, 51, "10/11Corvet", "10/11\u041A\u043E\u0440\u0432\u0435\u0442"},
        {0x8001, 29, "Mikas", "\u041C\u0438\u043A\u0430\u0441"},
        {0x8001, 180, "UAZ AECS D", "\u0423\u0410\u0417 AECS D"},
    };
    for (bool english : {true, false}) {
        EnglishVersion = english;
        BuildCatalog(0x8001, 0, 0);
        EnglishVersion = !english;  // a later switch does not relabel the built entries
        for (const Case& c : cases) {
            // The catalog holds one model at a time, and Find throws for a number outside it, so
            // the rows of the other code wait for the second build.
            if (c.code != 0x8001) continue;
            EXPECT_EQ(Find(c.number).Name, english ? c.en : c.ru) << c.number;
        }
        EnglishVersion = english;
        BuildCatalog(0x8005, 0, 0);
        EnglishVersion = !english;
        for (const Case& c : cases) {
            if (c.code != 0x8005) continue;
            EXPECT_EQ(Find(c.number).Name, english ? c.en : c.ru) << c.number;
        }
    }
}

TEST_F(ProtsCatalog, NamingRules) {
    // Some names depend on the device as well as on the number: 63 is "Bosch" on 0x0D01 and 0x0C01
    // but "Tiggo" on 0x0501 and 0x8001, and 220 is "Delphi" or "Marlin" in the same way. None of
    // these names changes with the language, so both passes expect the same text.
    struct Case { uint16_t code; uint8_t variant; int number; const char* name; };
    const Case cases[] = {
        {0x0D01, 0, 63, "Bosch"},  {0x0D01, 0, 220, "Delphi"}, {0x0C01, 0, 63, "Bosch"},
        {0x0C01, 0, 220, "Delphi"}, {0x0501, 0, 63, "Tiggo"},  {0x8001, 0, 63, "Tiggo"},
        {0x0E01, 0, 220, "Marlin"}, {0x8005, 0, 220, "Marlin"}, {0x0F01, 0, 220, "Marlin"},
        {0x0001, 0, 101, "Mitsu3"},
    };
    for (bool english : {true, false}) {
        EnglishVersion = english;
        for (const Case& c : cases) {
            BuildCatalog(c.code, 0, c.variant);
            EXPECT_EQ(Find(c.number).Name, c.name) << std::hex << c.code << std::dec << " " << c.number;
        }
    }
    BuildCatalog(0x0201, 0, 0);
    // A name chosen by device must not bring the protocol itself into a list that does not offer
    // it.
    EXPECT_FALSE(ProtocolListHas(63));
}

TEST_F(ProtsCatalog, J1939TakesItsExtendedFormOnlyWithTheCapability) {
    BuildCatalog(0x8001, 0, 0);
    // Valid only until the build for 0x8002 below, so the checks on the plain form have to come
    // before it.
    const TProtBase& plain = Find(14);
    EXPECT_EQ(ParamsOf(plain), WithBase({17, 19, 27, 24, 37}));
    EXPECT_EQ(BlocksOf(plain), (std::vector<int>{22, 23}));
    EXPECT_THAT(ProtFlagNames(plain), ElementsAre("BatteryMeth"));

    BuildCatalog(0x8002, 0, 0);
    const TProtBase& ext = Find(14);
    // The extended list begins with the five identifiers of the plain form and continues with six
    // more; in the block list, by contrast, the extra entry 93 comes first.
    EXPECT_EQ(ParamsOf(ext), WithBase({17, 19, 27, 24, 37, 35, 38, 41, 42, 36, 43}));
    EXPECT_EQ(BlocksOf(ext), (std::vector<int>{93, 22, 23}));
    EXPECT_THAT(ProtFlagNames(ext), ElementsAre("ATOilTemp", "EngineOilTemp", "BatteryMeth"));
    EXPECT_EQ(ext.FaultCodeFormat, 5);
    EXPECT_EQ(ext.EcuFuelLevelSensors, 1);
    EXPECT_EQ(ext.OptionCaption[2], "Expense calculation");
    // The master table holds two rows for number 14. If both were taken, the number would appear
    // twice and the position of each later protocol would shift by one.
    EXPECT_EQ(std::count_if(ProtocolList().begin(), ProtocolList().end(),
                            [](const auto& p) { return p->Number == 14; }),
              1);
}

TEST_F(ProtsCatalog, ConsultBlocksNeedCanBus) {
    // Calling BuildProtocolList directly lets the test choose the available numbers and the
    // capabilities independently, without needing a model row that has just this combination.
    std::bitset<256> available;
    available.set(141).set(142).set(36);
    CapSet caps;
    auto without = prots::BuildProtocolList(caps, available);
    ASSERT_EQ(without.size(), 3u);
    // 36 was set last but comes first: the result follows the master table, and the bitset only
    // says which rows take part.
    EXPECT_EQ(without[0]->Number, 36);
    EXPECT_EQ(without[0]->BlockListCount, 1);  // not every block list depends on CAN
    EXPECT_EQ(without[1]->BlockListCount, 0);
    EXPECT_EQ(without[2]->BlockListCount, 0);
    // Changes just one capability between the two builds, so any difference in the block lists is
    // due to CanBus. Each returned list owns its descriptors, and the first stays usable beside
    // the second.
    SetCap(caps, Cap::CanBus);
    auto with = prots::BuildProtocolList(caps, available);
    EXPECT_EQ(BlocksOf(*with[1]), (std::vector<int>{45}));
    EXPECT_EQ(BlocksOf(*with[2]), (std::vector<int>{45}));
}

TEST_F(ProtsCatalog, Rows171And172FollowRow11) {
    CapSet caps;
    std::bitset<256> only171;
    // The bits for 171 and 172 are set but 11 is not. Their own bits have no effect, so protocol 1
    // is the only entry left.
    only171.set(171).set(172).set(1);
    auto a = prots::BuildProtocolList(caps, only171);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->Number, 1);
    std::bitset<256> only11;
    // Only two numbers are asked for, yet four entries come back: 11, then 171 and 172 brought in
    // by it, then 255.
    only11.set(11).set(255);
    auto b = prots::BuildProtocolList(caps, only11);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[1]->Number, 171);
    EXPECT_EQ(b[2]->Number, 172);
    EXPECT_EQ(b[2]->Name, "86L");
}

TEST_F(ProtsCatalog, FlagsFormatsAndFuelSensors) {
    // The flag names are compared in field order, not alphabetically: 232 gives ATOilTemp,
    // SideLightsType, BatteryMeth, HybridSystem, AirTempMeth. An empty list means that each flag
    // has its default.
    struct Case { int number; std::vector<std::string> flags; int format; int fls; };
    const Case cases[] = {
        {11, {"ATOilTemp", "FanTemp", "SideLightsType"}, 1, 2},
        {180, {"ATOilTemp"}, 1, 0},
        {16, {"ATOilTemp", "FanTemp", "SideLightsType"}, 1, 3},
        {181, {"ATOilTemp", "BatteryMeth"}, 1, 1},
        {1, {"ATOilTemp"}, 0, 3},
        {15, {"ATOilTemp", "EngineOilTemp", "SideLightsType"}, 0, 1},
        {27, {"noFaultsAlarm"}, 1000, 0},
        {29, {"FanTemp"}, 3, 0},
        {37, {}, 7, 1},
        {64, {}, 4, 1},
        {82, {}, 8, 0},
        {96, {"noCoolantTemp"}, 8, 0},
        {116, {}, 9, 0},
        {141, {}, 2, 1},
        {171, {"ATOilTemp", "FanTemp", "SideLightsType"}, 1, 1},
        {255, {"noCoolantTemp", "noFaultsAlarm"}, 1000, 0},
    };
    BuildCatalog(0x8001, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const TProtBase& p = Find(c.number);
        EXPECT_EQ(ProtFlagNames(p), c.flags);
        EXPECT_EQ(p.FaultCodeFormat, c.format);
        EXPECT_EQ(p.EcuFuelLevelSensors, c.fls);
    }
    const Case hybrid[] = {
        {230, {"ATOilTemp", "HybridSystem", "AddCooling"}, 0, 2},
        {231, {"ATOilTemp", "HybridSystem", "AddCooling"}, 0, 0},
        {232, {"ATOilTemp", "SideLightsType", "BatteryMeth", "HybridSystem", "AirTempMeth"}, 0, 2},
        {242, {"HybridSystem", "AddCooling"}, 0, 0},
    };
    BuildCatalog(0x8003, 0, 0);
    // For these rows the flags alone are compared; the format and sensor columns are there because
    // the struct is shared with the first table.
    for (const Case& c : hybrid) EXPECT_EQ(ProtFlagNames(Find(c.number)), c.flags) << c.number;
    const Case marine[] = {
        {19, {"EngineOilTemp", "BatteryMeth", "TrimMeth"}, 5, 1},
        {222, {"noCoolantTemp", "BatteryMeth"}, 2, 0},
        {223, {"noCoolantTemp", "BatteryMeth", "TrimMeth"}, 2, 0},
        {224, {"noCoolantTemp", "EngineOilTemp", "BatteryMeth"}, 10, 0},
        {225, {"BatteryMeth", "TrimMeth"}, 2, 0},
        {254, {"noCoolantTemp", "noFaultsAlarm"}, 1000, 0},
        {227, {}, 2, 0},
    };
    BuildCatalog(0x0E01, 0, 0);
    for (const Case& c : marine) {
        // Here the flags and the fault code format are compared, and the sensor column is not
        // read.
        const TProtBase& p = Find(c.number);
        EXPECT_EQ(ProtFlagNames(p), c.flags) << c.number;
        EXPECT_EQ(p.FaultCodeFormat, c.format) << c.number;
    }
}

TEST_F(ProtsCatalog, HasBlockLooksOnlyAtTheValidEntries) {
    BuildCatalog(0x0001, 0, 0);
    const TProtBase& p = Find(11);
    // With 21 valid entries the search must end at index 20, although the array goes on to index
    // 100.
    EXPECT_EQ(p.BlockListCount, 21);
    EXPECT_TRUE(p.HasBlock(8));
    EXPECT_TRUE(p.HasBlock(90));
    EXPECT_FALSE(p.HasBlock(91));
    EXPECT_FALSE(p.HasBlock(0));  // the unused tail of Blocks is zero
    const TProtBase& ce = Find(96);
    EXPECT_FALSE(ce.HasBlock(0));
    // A long list must arrive uncut: 74 entries, with the last one as expected. 170 also shows
    // that the values are kept as unsigned bytes.
    EXPECT_EQ(BlocksOf(Find(1)).size(), 74u);
    EXPECT_EQ(BlocksOf(Find(1)).back(), 170);
}

TEST_F(ProtsCatalog, OptionSets) {
    EnglishVersion = false;
    BuildCatalog(0x8001, 0, 0);
    const TProtBase& sonata = Find(62);
    EXPECT_EQ(sonata.OptionCaption[0], "\u0422\u0438\u043F");
    EXPECT_EQ(sonata.OptionCount[0], 2);
    // The set's two choices overwrite the start of the default texts "Auto", "1", "2", "3" and so
    // on. Indexes 0 and 1 become "1" and "2", while index 2 keeps its default "2". OptionCount,
    // not the text, therefore tells where the choices end.
    EXPECT_EQ(sonata.OptionItems[0][0], "1");
    EXPECT_EQ(sonata.OptionItems[0][1], "2");
    EXPECT_EQ(sonata.OptionItems[0][2], "2");  // the defaults stay beyond the count
    // An empty caption with a count of zero marks an option this protocol does not have. Its
    // OptionItems still hold default texts, so code must test the caption or the count first.
    EXPECT_EQ(sonata.OptionCaption[1], "");
    EXPECT_EQ(sonata.OptionCount[1], 0);

    const TProtBase& m74 = Find(11);
    EXPECT_EQ(m74.OptionCaption[1], "\u041A\u0430\u043D\u0430\u043B \u0432\u043A\u043B\u044E\u0447\u0435\u043D\u0438\u044F "
                                    "\u0432\u0435\u043D\u0442\u0438\u043B\u044F\u0442\u043E\u0440\u0430");
    // The vector has 61 places, so the comparison is cut to the four valid choices.
    EXPECT_THAT(std::vector<std::string>(m74.OptionItems[4].begin(), m74.OptionItems[4].begin() + m74.OptionCount[4]),
                ElementsAre("\u041D\u0435\u0442", "Jatco", "ZF 2180", "Niss5"));
    EXPECT_EQ(m74.OptionCaption[4], "\u0422\u0435\u043C\u043F. \u043C\u0430\u0441\u043B\u0430 \u0410\u041A\u041F\u041F");

    const TProtBase& can = Find(1);
    // Needs the larger capacity of option 4: 51 choices would not fit into the 21 places of the
    // other options. The last valid index is 50.
    EXPECT_EQ(can.OptionCount[4], 51);
    EXPECT_EQ(can.OptionItems[4][50], "Suz4");
    EXPECT_EQ(can.OptionItems[4][7], "HovH5,St");
    EXPECT_EQ(can.OptionItems[2][2], "\u041A\u0440\u0443\u0438\u0437");
    EXPECT_EQ(can.OptionCount[2], 6);
    EXPECT_EQ(can.OptionCount[3], 6);
    EXPECT_EQ(can.OptionCaption[3], "\u0422\u0438\u043F \u0434\u0440\u043E\u0441\u0441\u0435\u043B\u044F");

    const TProtBase& obd = Find(103);
    EXPECT_EQ(obd.OptionItems[0][0], "\u0410\u0432\u0442\u043E");
    EXPECT_EQ(obd.OptionCount[0], 6);
    EXPECT_EQ(obd.OptionItems[6][1], "\u0420\u0443\u0447.");
    // The two trailing blanks belong to the text and must survive the build.
    EXPECT_EQ(Find(132).OptionItems[0][4], "R27  ");
    EXPECT_EQ(Find(64).OptionItems[3][1], "O2 \u041F\u0435\u0440");  // Latin O
    EXPECT_EQ(Find(139).OptionItems[1][1], "\u0414\u0438\u0437\u0435\u043B\u044C");
    // A choice's text is not its index: the first choice here reads "2".
    EXPECT_EQ(Find(151).OptionItems[1][0], "2");

    // Texts do not follow a later language switch, so a second build is needed. It also ends the
    // life of sonata, m74, can and obd, which is why the checks below call Find again.
    EnglishVersion = true;
    BuildCatalog(0x8001, 0, 0);
    EXPECT_EQ(Find(62).OptionCaption[0], "Type");
    EXPECT_EQ(Find(11).OptionItems[4][0], "No");
    EXPECT_EQ(Find(64).OptionItems[3][1], "FrntO2");
    EXPECT_EQ(Find(27).OptionItems[1][2], "VAF");
    EXPECT_EQ(Find(1).OptionItems[1][0], "4");
    EXPECT_EQ(Find(27).OptionItems[2][0], "fr92");
    EXPECT_EQ(Find(27).OptionCaption[3], "ISreg var.");
    EXPECT_EQ(Find(103).OptionItems[2][1], "Cruis");
}

TEST_F(ProtsCatalog, DefaultOptionTexts) {
    for (bool english : {true, false}) {
        EnglishVersion = english;
        // Built outside the catalog to show what the constructor alone provides, before any option
        // set is applied.
        TProtBase p;
        for (int k = 0; k < kProtOptionSlots; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(p.OptionCaption[k], "");
            EXPECT_EQ(p.OptionCount[k], 0);
            ASSERT_EQ(p.OptionItems[k].size(), k == 4 ? 61u : 21u);
            std::vector<std::string> want;
            if (k == 0) want.push_back(english ? "Auto" : "\u0410\u0432\u0442\u043E");
            // Counts the numeric default texts. Option 0 has "Auto" and 1..9, option 4 has 1..13
            // and the others have 1..10. The resize then fills up with empty strings to 21 or 61,
            // so the comparison covers the unused places too.
            int n = k == 0 ? 9 : k == 4 ? 13 : 10;
            for (int i = 1; i <= n; ++i) want.push_back(std::to_string(i));
            want.resize(p.OptionItems[k].size());
            EXPECT_EQ(p.OptionItems[k], want);
        }
        EXPECT_TRUE(p.CoolantTemp);
        EXPECT_TRUE(p.FaultsAlarm);
        EXPECT_TRUE(ProtFlagNames(p).empty());
        // The base identifiers 1..16 are not part of a new descriptor; they are added when the
        // protocol list is built.
        EXPECT_EQ(p.ParamCount, 0);
    }
}

TEST_F(ProtsCatalog, ParamsHoldAtMost101Entries) {
    TProtBase p;
    // Fills indexes 0..100 exactly, so the next AddParam is the first one without a place.
    for (int i = 0; i < 101; ++i) p.AddParam(static_cast<uint8_t>(i));
    EXPECT_EQ(p.ParamCount, 101);
    EXPECT_THROW(p.AddParam(1), std::out_of_range);
    // The refused call must not have raised the count, or later reads would run past the array.
    EXPECT_EQ(p.ParamCount, 101);
}

TEST_F(ProtsCatalog, GroupTests) {
    struct Case { uint16_t code; uint8_t variant; bool obd, vagList, vag, opel, mikas, carb; };
    // The tests look at the whole list, not at the current protocol. The last row shows that
    // VagList and VagGroup are independent: that model offers 81 without 82. Either 102 or 103 is
    // enough for ObdGroup.
    const Case cases[] = {
        {0x0001, 0, true, true, true, true, false, false},
        {0x0001, 1, true, false, false, false, true, false},
        {0x0001, 2, false, true, true, true, false, false},
        {0x0201, 0, true, false, false, false, false, false},  // 102 only
        {0x0511, 2, false, false, false, false, false, false},
        {0x0E01, 0, false, false, false, false, false, true},
        {0x0A01, 2, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code << " " << int(c.variant));
        BuildCatalog(c.code, 0, c.variant);
        EXPECT_EQ(ObdGroup(), c.obd);
        EXPECT_EQ(VagList(), c.vagList);
        EXPECT_EQ(VagGroup(), c.vag);
        EXPECT_EQ(OpelGroup(), c.opel);
        EXPECT_EQ(MikasGroup(), c.mikas);
        EXPECT_EQ(CarburettorGroup(), c.carb);
    }
    EXPECT_THROW(BuildCatalog(0x0801, 0, 7), MkError);
    // The throwing build has left an empty list, so each group test must answer false and not
    // report the previous model.
    EXPECT_FALSE(ObdGroup() || VagList() || VagGroup() || OpelGroup() || MikasGroup() || CarburettorGroup());
}

TEST(ProtNumberLists, RejectMalformedText) {
    // Leading, repeated and trailing blanks are skipped, and 255 is the largest value a byte can
    // hold.
    EXPECT_EQ(prots::ParseNumbers(" 1 22  255 "), (std::vector<uint8_t>{1, 22, 255}));
    EXPECT_TRUE(prots::ParseNumbers("").empty());
    EXPECT_THROW(prots::ParseNumbers("1,2"), std::logic_error);
    // One above the byte range. Without the check it would wrap to 0, and a zero in a parameter
    // list is skipped, so the mistake would go unnoticed.
    EXPECT_THROW(prots::ParseNumbers("256"), std::logic_error);
}

} // namespace

TEST(ProtsNames, ProjectNameOfEveryRowWithoutTouchingTheCatalog) {
    // A known starting state that the queries below must leave alone. This test runs without the
    // fixture, which is possible because project names are plain texts with no second language.
    BuildCatalog(0x0001, 0, 1);
    const TProtBase* current = CurrentProtocol();
    // Besides its own variant, each code is tried with 0 and 9, so that variants without a row of
    // their own are compared as well.
    for (const prots::ModelRow& r : prots::ModelRows())
        for (uint8_t variant : {r.variant, uint8_t(0), uint8_t(9)}) {
            const std::string name = ProjectNameOf(r.code, variant);
            // Has to be checked before the build below, which would hide any change made by
            // ProjectNameOf.
            EXPECT_EQ(ProjectName(), "KT-21_R");
            EXPECT_EQ(CurrentProtocol(), current);
            try {
                BuildCatalog(r.code, 0, variant);
            } catch (const std::exception&) {
                // No protocol at index 0: the name is still selected.
            }
            // The query must agree with a real build also where that build threw, as the model is
            // selected before the protocol index is checked.
            EXPECT_EQ(name, ProjectName()) << std::hex << r.code << " v" << int(variant);
            BuildCatalog(0x0001, 0, 1);
            // The rebuild replaced the descriptors, so the old address can no longer be used for
            // the comparison in the next round.
            current = CurrentProtocol();
        }
    EXPECT_EQ(ProjectNameOf(0x7777, 0), "");
}
