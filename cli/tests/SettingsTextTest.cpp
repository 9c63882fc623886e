// mkctl dump --text and mkctl apply through the real binary.
#include "tests/support/Isolation.h"
#include "catalog/ProtsTables.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using mkctl_test::ReadAll;
using mkctl_test::RunMkctl;

// Runs the mkctl binary on settings files built for each test and judges it by exit code, printed
// text and the bytes it writes. Factory makes a file; a test alters it through set or an edited
// Dump and hands the result to apply or merge. The outcome is read back with diff, whose exact
// lines show what changed and that nothing else did. Refusals are checked by exit code 2, a
// message naming the cause, and an output file that is absent or still holds its earlier bytes.
class SettingsText : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and a random number together keep the directory apart from those of other
        // test processes, so TearDown can delete it whole without touching theirs.
        std::random_device rd;
        dir_ = fs::path(::testing::TempDir()) / ("mkctl_text_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string P(const std::string& f) const { return (dir_ / f).string(); }

    // The factory file of a model; with `seed`, every block record filled with noise instead.
    std::string Factory(const std::string& name, uint16_t code, uint8_t variant, unsigned seed = 0) const {
        mk::TMK m;
        m.DeviceCode = code;
        m.Image = mk::BuildFactoryImage({8192, variant, code});
        m.ReadDirectory();
        if (seed) {
            // The standard fixes the output of mt19937, so a seed gives the same noise on every
            // platform. Seed 0 means factory values, so callers wanting noise count from 1.
            std::mt19937 rng(seed);
            for (int k : mk::kModelBlocks) {
                m.LoadBlock(k);
                // The bytes keep to no setting's range, so the round trip also has to carry values
                // no control would offer.
                for (auto& b : m.Record(k)) b = static_cast<uint8_t>(rng());
                m.StoreBlock(k);
            }
        }
        mk::SaveSettingsFile(m, P(name));
        return P(name);
    }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the line ends as given. The stream is a temporary, closed when the
        // statement ends, so the file is complete before mkctl opens it.
        std::ofstream(P(name), std::ios::binary) << text;
    }
    void ExpectOtherModelRefused(const std::vector<std::string>& args, const char* model);
    std::string Dump(const std::string& file, const char* lang = "en") const {
        const auto r = RunMkctl({"--lang", lang, "dump", "--text", file});
        // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed
        // dump the caller goes on with whatever was printed.
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }

    fs::path dir_;
};

TEST_F(SettingsText, RoundTripOverEveryModelAndOddFilesChangesNothing) {
    unsigned seed = 1;
    for (const mk::prots::ModelRow& row : mk::prots::ModelRows()) {
        const uint8_t variant = row.rule == mk::prots::VariantRule::Number ? row.variant : 0;
        for (bool odd : {false, true}) {
            SCOPED_TRACE(std::to_string(row.code) + "/" + std::to_string(variant) + (odd ? " odd" : ""));
            const std::string in = Factory("in.trvs", row.code, variant, odd ? seed++ : 0);
            // Read after seed++ above, so the language alternates. The first model's factory file
            // sees seed 1 and goes in Russian; its odd file takes 1, leaves 2 and goes in English.
            // The next model starts at 2, so its factory file is in English and its odd one,
            // leaving 3, in Russian.
            const char* lang = seed % 2 ? "ru" : "en";
            Write("in.txt", Dump(in, lang));
            const auto r = RunMkctl({"--lang", lang, "apply", in, P("in.txt"), "-o", P("out.trvs")});
            ASSERT_EQ(r.code, 0) << r.err;
            // Compared inside ASSERT_TRUE so that a mismatch does not print two whole binary
            // files.
            ASSERT_TRUE(ReadAll(P("out.trvs")) == ReadAll(in));
        }
    }
}

TEST_F(SettingsText, LinesAreControlsInShownUnitsWithCaptionComments) {
    const std::string in = Factory("a.trvs", 0x0101, 0);
    const std::string en = Dump(in, "en"), ru = Dump(in, "ru");
    // The value is in the unit of the page, a percentage off the stored factor: VelocityCorr 1
    // reads as 0.0.
    EXPECT_NE(en.find("# Speeed, %, -99.0..999.9 %\nseVelocityCorr = 0.0\n"), std::string::npos) << en;
    EXPECT_NE(ru.find("\nseVelocityCorr = 0.0\n"), std::string::npos);
    EXPECT_NE(en.find("\ncbProtocolSelectMeth = Auto\n"), std::string::npos);
    // The grids and tables their pages build are given by field.
    EXPECT_NE(en.find("\nHotMenus = "), std::string::npos);
    EXPECT_NE(en.find("\nColorSchemes = "), std::string::npos);
    EXPECT_EQ(en.find("\nVelocityCorr = "), std::string::npos);  // given once, by its control
}

TEST_F(SettingsText, EditedLinesChangeExactlyThoseSettings) {
    const std::string in = Factory("a.trvs", 0x0101, 0);
    std::string text = Dump(in);
    auto edit = [&](const std::string& from, const std::string& to) {
        // The newlines on both sides let only a whole line match. The replacement starts at + 1
        // and covers from alone, leaving both newlines in place. A failed ASSERT_NE returns from
        // the lambda, not from the test.
        const size_t at = text.find("\n" + from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at + 1, from.size(), to);
    };
    // edit changes text in place, so the dump is put aside for a second round. The first round
    // gives the spelling dump itself uses, the second the file that is applied.
    const std::string original = text;
    edit("seVelocityCorr = 0.0", "seVelocityCorr = 2.5");
    edit("cbProtocolSelectMeth = Auto", "cbProtocolSelectMeth = AutoOBD");
    const std::string expected = text;
    // Typed as a user may type them: a decimal comma, an item by its number from 1.
    text = original;
    edit("seVelocityCorr = 0.0", "seVelocityCorr = 2,5");
    edit("cbProtocolSelectMeth = Auto", "cbProtocolSelectMeth = 2");
    Write("edit.txt", text);
    const auto r = RunMkctl({"apply", in, P("edit.txt"), "-o", P("b.trvs")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = RunMkctl({"diff", in, P("b.trvs")});
    EXPECT_EQ(d.code, 1);
    // Shown units become stored ones: 2.5 % gives 1 + 2.5 / 100 = 1.025. Item number 2, counted
    // from 1, is stored as index 1, next to Auto at index 0.
    EXPECT_TRUE(std::regex_search(d.out, std::regex("^VelocityCorr: 1 -> 1.025\nProtocolSelectMeth: 0 -> 1\n$"))) << d.out;
    // The edited text is what the new file dumps.
    EXPECT_TRUE(Dump(P("b.trvs")) == expected);
}

TEST_F(SettingsText, DiffsOfTextsAndOfFilesApply) {
    const std::string a = Factory("a.trvs", 0x0101, 0);
    ASSERT_EQ(RunMkctl({"set", a, "VelocityCorr=1.05", "HotMenus[3]=7", "-o", P("b.trvs")}).code, 0);
    Write("a.txt", Dump(a));
    Write("b.txt", Dump(P("b.trvs")));
    const std::string unified = P("u.diff"), plain = P("d.txt");
    std::vector<std::string> patches{plain};
#ifndef _WIN32  // Windows has no diff program to make the unified one
    // The exit status is left aside because diff returns 1 whenever the two texts differ, as they
    // do here.
    std::system(("diff -U 8 " + mkctl_test::Quote(P("a.txt")) + " " + mkctl_test::Quote(P("b.txt")) + " >" +
                 mkctl_test::Quote(unified))
                    .c_str());
    patches.insert(patches.begin(), unified);
#endif
    // The second form is mkctl's own diff, with lines such as HotMenus[3]: 15 -> 7, which name
    // fields and stored values where a dumped text mostly names controls.
    Write("d.txt", RunMkctl({"diff", a, P("b.trvs")}).out);
    for (const std::string& patch : patches) {
        SCOPED_TRACE(ReadAll(patch));
        const auto r = RunMkctl({"apply", a, patch, "-o", P("c.trvs")});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(ReadAll(P("c.trvs")) == ReadAll(P("b.trvs")));
    }
}

TEST_F(SettingsText, RefusedLinesAreNamedAndNothingIsWritten) {
    const std::string in = Factory("a.trvs", 0x0101, 0);
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"seNoSuchControl = 1", "line 2: no setting named 'seNoSuchControl'"},
        {"seVelocityCorr = 1000", "line 2: seVelocityCorr: outside -99.0..999.9"},
        {"seVelocityCorr = fast", "line 2: seVelocityCorr: not a value of"},
        {"cbProtocolSelectMeth = Nowhere", "line 2: cbProtocolSelectMeth: not a value of"},
        {"HotMenus[99] = 1", "line 2: HotMenus: element 99 is outside"},
        {"HotMenus[0] = -1", "line 2: HotMenus: -1 is outside the range"},
        {"just words", "line 2: expected Name = value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Write("keep.trvs", "kept");
        Write("t.txt", std::string("seVelocityCorr = 3\n") + c.line + "\n");
        const auto r = RunMkctl({"apply", in, P("t.txt"), "-o", P("keep.trvs")});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_TRUE(ReadAll(P("keep.trvs")) == "kept");
    }
    // t.txt still holds the last case, so only the language differs.
    const auto ru = RunMkctl({"--lang", "ru", "apply", in, P("t.txt"), "-o", P("keep.trvs")});
    EXPECT_NE(ru.err.find("строка 2"), std::string::npos) << ru.err;
}

// A control the editor does not show is refused with the reason: the model has no place for it,
// or only the file's other settings hide it (the battery compensation needs tank type 1).
TEST_F(SettingsText, AHiddenControlIsRefusedWithWhyItIsHidden) {
    const std::string in = Factory("a.trvs", 0x0E01, 0);
    const struct {
        const char* line;
        const char* en;
        const char* ru;
    } cases[] = {
        {"cbCorrTankByAcc = on", "line 1: cbCorrTankByAcc: not shown with these settings",
         "строка 1: cbCorrTankByAcc: не показывается при этих настройках"},
        {"rgForsCoef = 2", "line 1: rgForsCoef: not shown with these settings",
         "строка 1: rgForsCoef: не показывается при этих настройках"},
        {"cbGasOil = on", "line 1: cbGasOil: not shown for this model", "строка 1: cbGasOil: не показывается для этой модели"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Write("t.txt", std::string(c.line) + "\n");
        for (const bool english : {true, false}) {
            const auto r = RunMkctl({"--lang", english ? "en" : "ru", "apply", in, P("t.txt"), "-o", P("out.trvs")});
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find(english ? c.en : c.ru), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(P("out.trvs")));
        }
    }
}

} // namespace

namespace {

TEST_F(SettingsText, MergeTakesExactlyTheNamedPagesAndFields) {
    const std::string base = Factory("base.trvs", 0x0101, 0);
    ASSERT_EQ(RunMkctl({"set", base, "VelocityLimit=90", "-o", P("from.trvs")}).code, 0);
    // from.trvs is both input and output here. SoundVolume is the counter-check: it is set in
    // FROM, but no name given to --only covers it, so it must not reach out.trvs.
    ASSERT_EQ(RunMkctl({"set", P("from.trvs"), "SoundVolume=5", "HotMenus[3]=7", "TarirLit[1]=20", "-o", P("from.trvs")}).code, 0);
    const auto r = RunMkctl({"merge", base, P("from.trvs"), "--only", "tsLim", "HotMenus", "TarirLit", "-o", P("out.trvs")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = RunMkctl({"diff", base, P("out.trvs")});
    // tsLim is a page and brings VelocityLimit; HotMenus and TarirLit are fields taken by name.
    // The lines come in diff's own order, not in that of --only.
    EXPECT_EQ(d.out, "TarirLit[1]: 19 -> 20\nVelocityLimit: 40 -> 90\nHotMenus[3]: 15 -> 7\n");  // SoundVolume stays
    const auto bad = RunMkctl({"merge", base, P("from.trvs"), "--only", "tsNoSuchPage", "-o", P("bad.trvs")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("no page or field named 'tsNoSuchPage'"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(P("bad.trvs")));
}

// A page leaves the unit's own data (here service counters, tank calibration, initial mileage)
// as BASE holds it and says so; naming the field takes it.
TEST_F(SettingsText, MergeOfAPageKeepsTheUnitsOwnDataUnlessNamed) {
    const std::string base = Factory("base.trvs", 0x0101, 0);
    ASSERT_EQ(RunMkctl({"set", base, "EngOilCntK=9", "TOFlags=255", "AllPathStart=5000", "VelocityCorr=1.05", "Oil6L=900", "-o", P("from.trvs")}).code, 0);
    const auto pages = RunMkctl({"merge", base, P("from.trvs"), "--only", "tsTO", "tsCorr", "tsOil", "-o", P("out.trvs")});
    ASSERT_EQ(pages.code, 0) << pages.err;
    // Five settings were set in FROM and three pages named, yet two cross. The other three are
    // held back with a notice on stderr, while the exit code stays 0.
    EXPECT_EQ(RunMkctl({"diff", base, P("out.trvs")}).out,
              "TOFlags: 511 -> 255\nVelocityCorr: 1 -> 1.05\n");
    for (const char* kept : {"EngOilCntK: kept from BASE (this vehicle's service counters)",
                             "AllPathStart: kept from BASE (this vehicle's initial readings)",
                             "Oil6L: kept from BASE (this vehicle's tank calibration)"})
        EXPECT_NE(pages.err.find(kept), std::string::npos) << pages.err;
    // Naming the field beside its page lifts the hold on that field. VelocityCorr does not cross
    // this time because tsCorr is not named.
    const auto named = RunMkctl({"merge", base, P("from.trvs"), "--only", "tsTO", "EngOilCntK", "-o", P("out.trvs")});
    ASSERT_EQ(named.code, 0) << named.err;
    EXPECT_EQ(RunMkctl({"diff", base, P("out.trvs")}).out, "EngOilCntK: 15 -> 9\nTOFlags: 511 -> 255\n");
    EXPECT_EQ(named.err.find("EngOilCntK"), std::string::npos) << named.err;
}

// Models other than the bases' KT-23 (DeviceCode 0x0101, FirmwareVariant 0).
const struct OtherModelCase {
    const char* what;
    uint16_t code;
    uint8_t variant;
    const char* model;
} kOtherModels[] = {
    {"another DeviceCode", 0x0103, 0, "KT-23B (DeviceCode 0x0103, FirmwareVariant 0)"},
    {"another model family", 0x0001, 0, "KT-21 (DeviceCode 0x0001, FirmwareVariant 0)"},
    {"another firmware variant", 0x0101, 1, "KT-23_R (DeviceCode 0x0101, FirmwareVariant 1)"},
};

// `args` (OUT.trvs being out.trvs) run in both languages: refused, both models named, OUT kept.
void SettingsText::ExpectOtherModelRefused(const std::vector<std::string>& args, const char* model) {
    Write("out.trvs", "kept");
    for (const char* lang : {"en", "ru"}) {
        std::vector<std::string> line{"--lang", lang};
        line.insert(line.end(), args.begin(), args.end());
        const auto r = RunMkctl(line);
        EXPECT_EQ(r.code, 2) << r.err;
        const bool en = std::string(lang) == "en";
        // The second text is fixed, so args must name a file of DeviceCode 0x0101, FirmwareVariant
        // 0 as the one to be changed.
        for (const std::string said : {std::string(model), std::string("KT-23 (DeviceCode 0x0101, FirmwareVariant 0)"),
                                       std::string(en ? "nothing written" : "ничего не записано"),
                                       std::string(en ? "another MK model" : "другой модели МК")})
            EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_TRUE(ReadAll(P("out.trvs")) == "kept");
    }
}

// A text names the model it was dumped from; another model's text is refused, both models
// named, since its protocol index (a field line) would name another protocol on this one.
TEST_F(SettingsText, ApplyRefusesTheTextOfAnotherModel) {
    const std::string base = Factory("base.trvs", 0x0101, 0);
    for (const auto& c : kOtherModels) {
        SCOPED_TRACE(c.what);
        const std::string from = Factory("from.trvs", c.code, c.variant);
        ASSERT_EQ(RunMkctl({"set", from, "Protocol=8", "-o", from}).code, 0);
        Write("from.txt", Dump(from));
        ExpectOtherModelRefused({"apply", base, P("from.txt"), "-o", P("out.trvs")}, c.model);
    }
#ifndef _WIN32  // Windows has no diff program to make the unified one
    // A unified diff whose context reaches the model lines carries them unchanged: they count too.
    const std::string from = Factory("from.trvs", 0x0103, 0);
    std::string text = Dump(from);
    const std::string was = "\nseVelocityCorr = 0.0\n";
    ASSERT_NE(text.find(was), std::string::npos);
    Write("a.txt", text);
    Write("b.txt", text.replace(text.find(was), was.size(), "\nseVelocityCorr = 2.5\n"));
    std::system(("diff -U 8 " + mkctl_test::Quote(P("a.txt")) + " " + mkctl_test::Quote(P("b.txt")) + " >" + mkctl_test::Quote(P("u.diff"))).c_str());
    // Guards the premise: the leading space marks an unchanged context line, and 8 lines of
    // context have to reach DeviceCode. Without it the refusal below would have no model to rest
    // on.
    ASSERT_NE(ReadAll(P("u.diff")).find(" DeviceCode = 0x0103\n"), std::string::npos) << ReadAll(P("u.diff"));
    // from.trvs is 0x0103 with variant 0, the first row of kOtherModels; putting another row first
    // would make this expect the wrong model name.
    ExpectOtherModelRefused({"apply", base, P("u.diff"), "-o", P("out.trvs")}, kOtherModels[0].model);
    // The same diff applies to a file of its own model, so the refusal above comes from the model
    // and not from the form of the patch.
    const auto own = RunMkctl({"apply", from, P("u.diff"), "-o", P("own.trvs")});
    ASSERT_EQ(own.code, 0) << own.err;
    EXPECT_EQ(RunMkctl({"diff", from, P("own.trvs")}).out, "VelocityCorr: 1 -> 1.025\n");
#endif
}

// Another model's protocol index names another protocol (and its other bytes mean other things
// too): FROM's settings, as its own model shows them, would not be what OUT holds. Refused,
// naming both models; OUT is not written.
TEST_F(SettingsText, MergeRefusesTheSettingsOfAnotherModel) {
    const std::string base = Factory("base.trvs", 0x0101, 0);
    for (const auto& c : kOtherModels) {
        SCOPED_TRACE(c.what);
        const std::string from = Factory("from.trvs", c.code, c.variant);
        ASSERT_EQ(RunMkctl({"set", from, "Protocol=4", "VelocityLimit=90", "-o", from}).code, 0);
        ExpectOtherModelRefused({"merge", base, from, "--only", "tsMeth", "tsLim", "-o", P("out.trvs")}, c.model);
    }
    // The same model takes as before.
    const std::string same = Factory("same.trvs", 0x0101, 0);
    // The counterpart to the refusals: with equal models the protocol index crosses with its page.
    ASSERT_EQ(RunMkctl({"set", same, "Protocol=4", "-o", same}).code, 0);
    const auto ok = RunMkctl({"merge", base, same, "--only", "tsMeth", "-o", P("out.trvs")});
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(RunMkctl({"diff", base, P("out.trvs")}).out, "Protocol: 0 -> 4\n");
}

} // namespace
