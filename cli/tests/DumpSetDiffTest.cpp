// mkctl dump, set and diff through the real binary, on settings files of both memory sizes.
#include "tests/support/Isolation.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include "MkctlRun.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = mkctl_test::MkctlRun;
using mkctl_test::ReadAll;

// Builds settings files, runs mkctl on them and checks its exit code, its text and the files it
// leaves behind. MakeModel lays out an image of the size given by the test parameter and MakeFile
// saves it into dir_. The second file of a comparison comes either from mkctl set or from a model
// changed by hand before saving. diff then answers with 0 for equal files, 1 for different ones
// and 2 for an error. Every test runs once per memory size, in a directory of its own that
// TearDown removes.
class MkctlFiles : public ::testing::TestWithParam<int> {
protected:
    // The name of a parameterised test ends in "/8K" or "/32K". The slash is replaced because it
    // would otherwise split the folder name into two path levels.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        for (char& c : name)
            if (c == '/') c = '_';
        // Unique per run: several builds of the tree may run their tests at once.
        std::random_device rd;
        dir_ = fs::path(::testing::TempDir()) / ("mkctl_fields_" + name + "_" + std::to_string(rd()));
        // A folder that does not exist is no error for remove_all, so this only matters when the
        // random number repeats and an old folder is still there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string P(const std::string& file) const { return (dir_ / file).string(); }

    Result Mkctl(const std::vector<std::string>& args) const { return mkctl_test::RunMkctl(args); }

    // A file laid out like a factory image: the 14 blocks one after another behind the
    // directory, block 14 `block14Data` bytes long, block 12 holding a few bytes of its own.
    mk::TMK MakeModel(int imageSize, int block14Data = 104) const {
        mk::TMK m;
        m.Image.assign(static_cast<size_t>(imageSize), 0);
        // Directory numbers are 16 bits wide with the low byte first: 0x0064 is stored as 64 00.
        // `at` is an index into Image, not a memory address.
        auto put16 = [&](int at, int v) {
            m.Image[at] = static_cast<uint8_t>(v);
            m.Image[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        m.Image[0] = 14;
        // Directory addresses count from memory, 32 higher than the index in Image. With a 68-byte
        // directory, block 1 gets address 100, which is Image index 68.
        int address = 32 + mk::kDirectorySize;
        for (int k = 1; k <= 14; ++k) {
            // Block 12 gets 16 bytes of its own here and is skipped by the StoreBlock loop below.
            // A block14Data smaller than the full record gives a file whose last block ends early.
            int data = k == 12 ? 16 : k == 14 ? block14Data : mk::RecordSize(k);
            // Entry k takes four bytes from 4 * k: the address, then the length. The length counts
            // 4 bytes more than the data, and the next block's address moves on by the same sum.
            // Entry 14 ends at byte 59, just before the firmware variant.
            put16(4 * k, address);
            put16(4 * k + 2, data + 4);
            if (k == 12)
                for (int i = 0; i < data; ++i) m.Image[address - 32 + i] = static_cast<uint8_t>(0xA0 + i);
            address += data + 4;
        }
        m.Image[60] = 0x07;  // firmware variant
        // Copies the default records of the fresh TMK into the image. It has to follow the
        // directory loop, because the blocks are placed through their entries. The defaults are
        // what the tests expect as old values, such as VelocityLimit 40.
        for (int k = 1; k <= 14; ++k)
            if (k != 12) m.StoreBlock(k);
        return m;
    }

    std::string MakeFile(const std::string& file, int block14Data = 104) const {
        mk::TMK m = MakeModel(GetParam(), block14Data);
        mk::SaveSettingsFile(m, P(file));
        return P(file);
    }

    fs::path dir_;
};

// The newline at the end of the output adds no empty last element, and empty text gives an empty
// vector, so the size is the number of lines printed.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_P(MkctlFiles, DumpListsEveryNamedFieldInTableOrder) {
    std::string f = MakeFile("a.trvs");
    Result r = Mkctl({"dump", f});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    std::vector<std::string> names;
    for (const auto& row : mk::FieldTable())
        if (row.kind != mk::FieldKind::Carried) names.emplace_back(row.name);
    // Must stop the test on a mismatch, since the loop below indexes lines by the position of the
    // name.
    ASSERT_EQ(lines.size(), names.size());
    // Comparing the name together with " = " keeps a longer name that merely starts the same way
    // from passing.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, names[i].size() + 3), names[i] + " = ") << lines[i];
    for (const char* want : {"VelocityLimit = 40", "TimeCorr = 0", "VelocityCorr = 1",
                             "UniMeasStr = \"Трим\"", "ShowDisp_1 = 4294967295, 0", "TareWeight = 100",
                             "OilCalibrResArr = 0, 100, 200, 300, 400, 500, 600"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
}

TEST_P(MkctlFiles, JsonDumpIsKeyedByNameWithEscapedTexts) {
    std::string f = MakeFile("a.trvs");
    // The value is a"b\c. The arguments go in as a list, so the quote and the backslash need no
    // shell escaping, and the dump has to escape both for JSON.
    ASSERT_EQ(Mkctl({"set", f, "UniMeasStr=a\"b\\c", "-o", P("b.trvs")}).code, 0);
    Result r = Mkctl({"dump", P("b.trvs"), "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
    for (const char* want : {"\n  \"AllSumTime\": 0,", "\"UniMeasStr\": \"a\\\"b\\\\c\",",
                             "\"ForsTOCntKName\": \"ТО форсунок\",", "\"VelocityCorr\": 1,",
                             "\"ShowDisp_1\": [4294967295, 0],", "\"ResetPeriod1\": -1,"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want;
    EXPECT_EQ(r.out.find("_b"), std::string::npos);  // carried rows are not fields
}

TEST_P(MkctlFiles, SetChangesExactlyTheNamedFields) {
    std::string a = MakeFile("a.trvs");
    std::string b = P("b.trvs");
    // Covers the accepted spellings: hexadecimal (0x64 is 100), one element by index, a whole
    // array with a space after a comma, Cyrillic text, a negative number and a fraction.
    Result s = Mkctl({"set", a, "VelocityLimit=0x64", "DispParams4[3]=77", "OilCalibrResArr=1, 2,3,4,5,6,-7",
                   "ForsTOCntKName=Фильтр", "TimeCorr=-5", "VelocityCorr=1.05", "-o", b});
    ASSERT_EQ(s.code, 0) << s.err;

    Result d = Mkctl({"diff", a, b});
    EXPECT_EQ(d.code, 1) << d.err;
    // The order is not that of the arguments: OilCalibrResArr comes first although it was named
    // third. An array is reported element by element, under the index that changed.
    EXPECT_EQ(Lines(d.out), (std::vector<std::string>{
                                "OilCalibrResArr[0]: 0 -> 1", "OilCalibrResArr[1]: 100 -> 2",
                                "OilCalibrResArr[2]: 200 -> 3", "OilCalibrResArr[3]: 300 -> 4",
                                "OilCalibrResArr[4]: 400 -> 5", "OilCalibrResArr[5]: 500 -> 6",
                                "OilCalibrResArr[6]: 600 -> -7",
                                "ForsTOCntKName: \"ТО форсунок\" -> \"Фильтр\"",
                                "VelocityLimit: 40 -> 100", "TimeCorr: 0 -> -5", "VelocityCorr: 1 -> 1.05",
                                "DispParams4[3]: 9 -> 77"}));

    // The values reached the image, not only the records.
    mk::TMK m;
    mk::LoadSettingsFile(m, b);
    // TimeCorr is one signed byte, so -5 is stored as 256 - 5 = 251, or 0xFB.
    EXPECT_EQ(m.Record(6)[3], 0xFB);
    // DispParams4 starts at byte 12 of block 10 with one byte per element, which puts element 3 at
    // byte 15.
    EXPECT_EQ(m.Record(10)[12 + 3], 77);
    EXPECT_EQ(m.GetText("ForsTOCntKName"), "Фильтр");
    EXPECT_EQ(m.DeviceCode, 1);
    EXPECT_EQ(m.Image.size(), static_cast<size_t>(GetParam()));

    // Setting the old values back gives the original dump and the original bytes.
    std::string c = P("c.trvs");
    Result back = Mkctl({"set", b, "VelocityLimit=40", "DispParams4[3]=9", "OilCalibrResArr=0,100,200,300,400,500,600",
                      "ForsTOCntKName=ТО форсунок", "TimeCorr=0", "VelocityCorr=1", "-o", c});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(Mkctl({"dump", c}).out, Mkctl({"dump", a}).out);
    Result same = Mkctl({"diff", a, c});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
    // Stricter than the empty diff above: the round trip must restore the whole file byte for
    // byte.
    EXPECT_EQ(ReadAll(c), ReadAll(a));
}

TEST_P(MkctlFiles, RefusedAssignmentsWriteNothing) {
    std::string a = MakeFile("a.trvs", 8);  // block 14 holds only TareWeight..InfoPanel
    struct Case {
        std::string arg, mention;
    };
    // Numbers are tried just outside their range, such as 256 for 0..255 and index 24 for 0..23.
    // 1e39 is above the largest float, about 3.4e38, and "Триммер" has 7 letters where 6 fit. The
    // last three byte strings are an overlong zero, the surrogate U+D800 and U+110000, one past
    // the end of Unicode; UTF-8 allows none of them.
    const std::vector<Case> cases = {
        {"VelocityLimit=256", "0..255"},
        {"TimeCorr=-129", "-128..127"},
        {"TODate=-1", "0..4294967295"},
        {"Pids[0]=65536", "0..65535"},
        {"DispParams4[24]=1", "0..23"},
        {"OilCalibrResArr=1,2,3", "7"},
        {"VelocityLimit=4x", "VelocityLimit"},
        {"VelocityLimit=+5", "VelocityLimit"},
        {"VelocityLimit=--5", "VelocityLimit"},
        {"VelocityLimit=0x 5", "VelocityLimit"},
        {"Pids[+1]=5", "Pids"},
        {"VelocityCorr=inf", "VelocityCorr"},
        {"VelocityCorr=1e39", "VelocityCorr"},
        {"UniMeasStr=Триммер", "6"},
        {"UniMeasStr=✓", "Windows-1251"},
        {"UniMeasStr[0]=1", "UniMeasStr"},
        {"VelocityLimit[0]=1", "VelocityLimit"},
        {"NoSuchField=1", "NoSuchField"},
        {"_b6_24=1", "_b6_24"},
        {"NMEAConvMask=1", "NMEAConvMask"},
        {"UniMeasStr=a\xC0\x80", "UniMeasStr: the text is not valid UTF-8"},
        {"UniMeasStr=\xED\xA0\x80", "UniMeasStr: the text is not valid UTF-8"},
        {"UniMeasStr=\xF4\x90\x80\x80", "UniMeasStr: the text is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
#ifdef _WIN32
        // A Windows command line is UTF-16: bytes that are no UTF-8 cannot reach the program.
        if (c.mention.find("not valid UTF-8") != std::string::npos) continue;
#endif
        // TankLimit=12 comes before the bad argument and is not refused itself. That no output
        // file appears shows that one refused assignment stops the whole command, including those
        // before it.
        Result r = Mkctl({"set", a, "TankLimit=12", c.arg, "-o", P("out.trvs")});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(P("out.trvs")));
    }
    // Within the short block a field is still settable.
    Result ok = Mkctl({"set", a, "TareWeight=-3", "InfoPanel=1,2,3,4", "-o", P("out.trvs")});
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(Lines(Mkctl({"diff", a, P("out.trvs")}).out),
              (std::vector<std::string>{"TareWeight: 100 -> -3", "InfoPanel[0]: 0 -> 1", "InfoPanel[1]: 0 -> 2",
                                        "InfoPanel[2]: 0 -> 3", "InfoPanel[3]: 0 -> 4"}));
}

// A block whose directory entry reaches past the image is not taken as a block at all: a field
// in it is refused by name, and the image never grows past the MK's memory.
TEST_P(MkctlFiles, AFieldInABlockReachingPastTheImageIsRefusedByName) {
    mk::TMK m = MakeModel(GetParam());
    const int last = GetParam() - 2;  // block 14 begins two bytes before the end
    m.Image[4 * 14] = static_cast<uint8_t>((last + 64) & 0xFF);
    m.Image[4 * 14 + 1] = static_cast<uint8_t>((last + 64) >> 8);
    mk::SaveSettingsFile(m, P("a.trvs"));
    Result r = Mkctl({"set", P("a.trvs"), "TareWeight=5", "-o", P("out.trvs")});
    EXPECT_EQ(r.code, 2);
    // The entry still gives a length, yet the message counts 0 bytes: the block is dropped as a
    // whole rather than cut at the end of the image.
    EXPECT_NE(r.err.find("TareWeight: block 14 of this file holds only 0 bytes"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(P("out.trvs")));
}

TEST_P(MkctlFiles, DiffCountsCarriedAndOtherBytes) {
    std::string a = MakeFile("a.trvs");
    mk::TMK m = MakeModel(GetParam());
    // XOR changes the byte whatever it held before, so the number of differing bytes is known
    // without knowing the defaults.
    m.Record(6)[24] ^= 1;              // carried bytes of block 6
    m.Record(6)[25] ^= 1;
    // Record() edits the record only. Without this call the two carried bytes would not reach the
    // image that is saved.
    m.StoreBlock(6);
    // Entry 12 begins at 4 * 12 = 48. Subtracting 32 turns its memory address into an index in
    // Image.
    const int block12 = (m.Image[48] | (m.Image[49] << 8)) - 32;
    m.Image[block12 + 3] ^= 0xFF;      // block 12
    m.Image[m.Image.size() - 1] ^= 1;  // free memory at the very end
    m.Image[64] ^= 1;                  // directory, uninterpreted bytes
    mk::SaveSettingsFile(m, P("b.trvs"));
    Result d = Mkctl({"diff", a, P("b.trvs")});
    EXPECT_EQ(d.code, 1);
    // Bytes without a field name are only counted. The two from block 6 make the first line; block
    // 12, the free memory and the directory give one each, making 3.
    EXPECT_EQ(Lines(d.out), (std::vector<std::string>{"carried bytes differing: 2", "other image bytes differing: 3"}));
}

TEST_P(MkctlFiles, DiffReportsDeviceCodeAndErrors) {
    std::string a = MakeFile("a.trvs");
    mk::TMK m = MakeModel(GetParam());
    // The device code is kept outside Image, so the diff has this one line and no count of image
    // bytes.
    m.DeviceCode = 9;
    mk::SaveSettingsFile(m, P("b.trvs"));
    Result d = Mkctl({"diff", a, P("b.trvs")});
    EXPECT_EQ(d.code, 1);
    EXPECT_EQ(d.out, "DeviceCode: 1 -> 9\n");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // mkctl opens the file.
    std::ofstream(P("broken.trvs")) << "short";
    EXPECT_EQ(Mkctl({"diff", a, P("broken.trvs")}).code, 2);
    EXPECT_EQ(Mkctl({"diff", a}).code, 2);
    EXPECT_EQ(Mkctl({"dump", P("missing.trvs")}).code, 2);
}

// Another firmware variant is another model too (other capabilities, another protocol list):
// the diff says so in both forms, as it says another DeviceCode.
TEST_P(MkctlFiles, DiffSaysAnotherFirmwareVariant) {
    std::string a = MakeFile("a.trvs");
    mk::TMK m = MakeModel(GetParam());
    mk::Directory d = mk::ReadDirectoryOf(m.Image);
    const uint32_t was = d.FirmwareVariant;
    // MakeModel set the variant to 7, so it becomes 9. That changes a single byte, which is why
    // the plain diff below counts exactly 1.
    d.FirmwareVariant = was + 2;
    mk::WriteDirectoryOf(m.Image, d);
    mk::SaveSettingsFile(m, P("b.trvs"));
    const std::string said = "FirmwareVariant: " + std::to_string(was) + " -> " + std::to_string(was + 2) + "\n";
    const Result plain = Mkctl({"diff", a, P("b.trvs")});
    EXPECT_EQ(plain.code, 1);
    // The variant is reported by name and its byte is counted among the other image bytes as well.
    // With --captions the count is left out.
    EXPECT_EQ(plain.out, said + "other image bytes differing: 1\n");
    const Result captions = Mkctl({"diff", "--captions", a, P("b.trvs")});
    EXPECT_EQ(captions.code, 1);
    EXPECT_EQ(captions.out, said);
}

TEST_P(MkctlFiles, WorksOnTheFactoryFileOfMkctlNew) {
    std::string a = P("new.trvs");
    Result n = Mkctl({"new", "--memory", GetParam() == mk::kImageSize8K ? "8" : "32", "-o", a});
    ASSERT_EQ(n.code, 0) << n.err;
    Result d = Mkctl({"dump", a});
    ASSERT_EQ(d.code, 0) << d.err;
    // The newline in front ties the match to the start of a line, so a longer name with the same
    // ending cannot satisfy it.
    EXPECT_NE(d.out.find("\nVelocityLimit = 40\n"), std::string::npos);
    ASSERT_EQ(Mkctl({"set", a, "TimeCorr=-5", "TareWeight=7", "-o", P("b.trvs")}).code, 0);
    Result diff = Mkctl({"diff", a, P("b.trvs")});
    EXPECT_EQ(diff.code, 1);
    EXPECT_EQ(diff.out, "TimeCorr: 0 -> -5\nTareWeight: 100 -> 7\n");
}

// A block the file's directory does not locate (block 6, BlockLength 0) and fields beyond the
// end of a shorter block (block 14, 2 bytes) are not in the file: dump, JSON, diff and info say so.
TEST_P(MkctlFiles, FieldsTheFileDoesNotHoldAreSaidToBeMissing) {
    const std::string full = MakeFile("full.trvs");
    mk::TMK m = MakeModel(GetParam(), 2);
    // Clears both bytes of the length in entry 6, and the next line does so for entry 7. Their
    // addresses stay, so a length of 0 alone makes a block missing. Block 7 is the one the trips
    // journal below needs.
    m.Image[4 * 6 + 2] = m.Image[4 * 6 + 3] = 0;
    m.Image[4 * 7 + 2] = m.Image[4 * 7 + 3] = 0;
    mk::SaveSettingsFile(m, P("lacking.trvs"));
    Result r = Mkctl({"--lang", "en", "dump", P("lacking.trvs")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\nVelocityLimit = (not in this file)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nTareWeight = 100\n"), std::string::npos) << r.out;  // bytes 0..1 of block 14
    EXPECT_NE(r.out.find("\nCargoDens = (not in this file)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nParkType = 0\n"), std::string::npos) << r.out;
    r = Mkctl({"--lang", "en", "dump", P("lacking.trvs"), "--json"});
    // The missing value is a bare null, not the quoted phrase of the text dump, so a reader of the
    // JSON cannot take it for a text field.
    EXPECT_NE(r.out.find("\"VelocityLimit\": null"), std::string::npos) << r.out;
    r = Mkctl({"--lang", "en", "diff", full, P("lacking.trvs")});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("VelocityLimit: 40 -> (not in this file)\n"), std::string::npos) << r.out;
    // The two bytes of the short block 14 hold TareWeight, equal in both files, so the diff must
    // not mention it.
    EXPECT_EQ(r.out.find("TareWeight"), std::string::npos) << r.out;
    r = Mkctl({"--lang", "en", "info", P("lacking.trvs")});
    EXPECT_NE(r.out.find(", length 0 (not in this file)\n"), std::string::npos) << r.out;
    r = Mkctl({"--lang", "en", "journals", P("lacking.trvs"), "--what", "trips"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "(not in this file)\r\n");
    r = Mkctl({"--lang", "en", "journals", P("lacking.trvs"), "--what", "totals"});
    EXPECT_NE(r.out.find("\t"), std::string::npos) << r.out;  // block 1 is there: its grids
    // No screen drawn from defaults when the file holds no block 10.
    m.Image[4 * 10 + 2] = m.Image[4 * 10 + 3] = 0;
    mk::SaveSettingsFile(m, P("no10.trvs"));
    r = Mkctl({"--lang", "en", "preview", P("no10.trvs"), "--screen", "x1", "-o", P("x1.png")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("block 10 (not in this file)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(P("x1.png")));
}

// Entries beyond BlockCount hold no block of the file, entry 12 among them.
TEST_P(MkctlFiles, InfoMarksEveryEntryBeyondTheBlockCount) {
    mk::TMK m = MakeModel(GetParam(), 2);
    // Only the count changes; entries 6 to 14 keep their addresses and lengths. info must
    // therefore go by the count and not by whether an entry looks filled.
    m.Image[0] = 5;
    mk::SaveSettingsFile(m, P("five.trvs"));
    const Result r = Mkctl({"--lang", "en", "info", P("five.trvs")});
    ASSERT_EQ(r.code, 0) << r.err;
    for (int k = 1; k <= 14; ++k) {
        // The colon keeps "Block 1: " from matching the line of block 10 or later.
        const size_t at = r.out.find("Block " + std::to_string(k) + ": ");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        // Checks both directions: blocks 1 to 5 must not carry the mark, and 6 to 14 must.
        EXPECT_EQ(line.find("(not in this file)") != std::string::npos, k > 5) << line;
    }
}

// The generator's text becomes the end of each test name, the part whose slash SetUp replaces.
INSTANTIATE_TEST_SUITE_P(Sizes, MkctlFiles, ::testing::Values(mk::kImageSize8K, mk::kImageSize32K),
                         [](const auto& p) { return p.param == mk::kImageSize8K ? "8K" : "32K"; });

} // namespace
