// The list of changes before a write, the dry run and diff --captions, against the simulated MK.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"
#include "SimProcess.h"

#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace {

using mkctl_test::Quote;
using mkctl_test::RunMkctl;

// Prepares two settings files that differ by known edits: `device`, which the simulator loads as
// the MK's memory, and `mine`, which the user writes to it. Tests that need a block missing alter
// one of the two before starting the simulator.
class ReviewCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mk-review-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        device = P("device.trvs");
        mine = P("mine.trvs");
        // The MK holds a factory image with some trips; the user's file changes three settings
        // and clears the trip journal.
        mk::TMK m;
        m.Image = mk::BuildFactoryImage();
        // The fields are loaded from the image before anything is saved, because Save stores them
        // back over the image's blocks. Saving `device` before the edits makes those edits the
        // whole difference between the two files.
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
        Save(device, m);
        m.Set("VelocityLimit", 97);
        m.Set("InfoPanel", 9, 1);
        m.SetText("GRMStrapCntKName", "Ремень ГРМ");
        m.Set("LinkGaps", 1234);  // the MK's own count: never listed
        mk::ClearTripJournal(m.Records);
        Save(mine, m);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Set and SetText change the model, so its blocks are stored into the image before the file is
    // written. Tests that edit the image's directory directly call SaveSettingsFile instead.
    void Save(const std::string& path, mk::TMK& m) {
        for (int k : mk::kModelBlocks) m.StoreBlock(k);
        mk::SaveSettingsFile(m, path);
    }
    // Returns the complete image, so comparing two of them detects a change to any byte, not just
    // to the listed settings.
    std::vector<uint8_t> Image(const std::string& path) {
        mk::TMK m;
        mk::LoadSettingsFile(m, path);
        return m.Image;
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    std::string device, mine;  // the MK's memory and the user's file, inside `dir`
};

// The lines of the list after its title line.
std::string ListAfterTitle(const std::string& err, const std::string& title) {
    // Skips the title with its colon and newline, hence the + 2, and takes lines up to the next
    // one that starts with "mkctl: " or the end of the text. A missing title gives an empty
    // string, which fails the comparison with a list that has rows.
    const size_t at = err.find(title + ":\n");
    if (at == std::string::npos) return "";
    std::string rest = err.substr(at + title.size() + 2);
    std::istringstream in(rest);
    std::string line, out;
    while (std::getline(in, line) && line.rfind("mkctl: ", 0) != 0) out += line + "\n";
    return out;
}

TEST_F(ReviewCli, DryRunPrintsWhatDiffersAndWritesNothing) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        const std::string saved = P(std::string("saved-") + lang + ".trvs");
        // The simulator starts from `device` and leaves its final memory in `saved`. That file is
        // read only after Stop has returned, and each language has its own.
        Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
        const auto r = RunMkctl({"--lang", lang, "write", "--port", sim.Path(), "--dry-run", "--backups", P("backups"), mine});
        EXPECT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(sim.Stop(), 0);
        EXPECT_EQ(Image(saved), Image(device));
        // A backup directory is named on the command line, yet a dry run must not even create it.
        EXPECT_FALSE(fs::exists(P("backups")));

        // The same list as diff --captions gives for the MK's memory and the file.
        const auto diff = RunMkctl({"--lang", lang, "diff", "--captions", saved, mine});
        // diff exits with 1 when the files differ. Its list goes to standard output, while write
        // prints the same list among its messages on standard error.
        EXPECT_EQ(diff.code, 1) << diff.err;
        const std::string title = std::string(lang) == "en" ? "Changes to be written to the MK" : "Изменения для записи в МК";
        EXPECT_EQ(ListAfterTitle(r.err, title), diff.out) << r.err;
        for (const char* part : {"VelocityLimit", "InfoPanel[1]", "GRMStrapCntKName"})
            EXPECT_NE(diff.out.find(part), std::string::npos) << diff.out;
        EXPECT_EQ(diff.out.find("LinkGaps"), std::string::npos) << diff.out;
        EXPECT_EQ(diff.out.find("_b"), std::string::npos) << diff.out;
        EXPECT_NE(diff.out.find(std::string(lang) == "en" ? "Trip log: cleared" : "Журнал поездок: очищен"),
                  std::string::npos) << diff.out;
    }
}

// Writes the MK's own content back to it. The two commands use opposite codes for "no difference":
// 1 from the dry run, as there is nothing to write, and 0 from diff.
TEST_F(ReviewCli, NothingToWriteIsExitOneOfTheDryRun) {
    const std::string saved = P("saved.trvs");
    Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
    const auto r = RunMkctl({"--lang", "en", "write", "--port", sim.Path(), "--dry-run", "--backups", P("backups"), device});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("No setting differs from what the MK holds."), std::string::npos) << r.err;
    ASSERT_EQ(sim.Stop(), 0);
    EXPECT_EQ(Image(saved), Image(device));
    EXPECT_FALSE(fs::exists(P("backups")));
    EXPECT_EQ(RunMkctl({"diff", "--captions", device, device}).code, 0);
}

TEST_F(ReviewCli, SettingsOfBlocksTheMkLacksAreListedAsNotWritten) {
    // This MK's directory lists blocks 1..5 only: VelocityLimit (block 6) cannot reach it.
    mk::TMK m;
    mk::LoadSettingsFile(m, device);
    // The first byte of the image is the directory's block count. `mine` keeps its full directory,
    // so the user's file has settings for which this MK has no place.
    m.Image[0] = 5;
    mk::SaveSettingsFile(m, device);
    const std::string saved = P("saved.trvs");
    Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
    const auto r = RunMkctl({"--lang", "en", "write", "--port", sim.Path(), "--dry-run", "--backups", P("backups"), mine});
    // The exit code is still 0, because the changed GRMStrapCntKName in block 5 can be written.
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string list = ListAfterTitle(r.err, "Changes to be written to the MK");
    const size_t heading = list.find("Will not be written: the MK keeps no block for these settings\n");
    ASSERT_NE(heading, std::string::npos) << list;
    // Searching from the heading's position shows that the row stands below it. The block 5 row
    // must stand above it, among the changes that will be written.
    EXPECT_NE(list.find("(VelocityLimit)", heading), std::string::npos) << list;
    EXPECT_NE(list.find("(GRMStrapCntKName)"), std::string::npos) << list;  // block 5 is written
    EXPECT_LT(list.find("(GRMStrapCntKName)"), heading) << list;
    ASSERT_EQ(sim.Stop(), 0);
    EXPECT_EQ(Image(saved), Image(device));
}

TEST_F(ReviewCli, SettingsTheFileLacksAreListedUnderTheReasonTheirControlsGive) {
    // The user's file holds no block 14 and a block 6 cut after 60 bytes: the MK keeps those
    // settings, and the review says why with the words of the editor's disabled controls.
    mk::TMK m;
    mk::LoadSettingsFile(m, mine);
    // The directory is read, altered and written back into the image, leaving the block data
    // alone. A block's length counts four bytes beyond its settings, so 4 + 60 = 64 is reported as
    // 60 bytes in the expected text.
    mk::Directory d = mk::ReadDirectoryOf(m.Image);
    d.BlockCount = 13;
    d.BlockLength[6] = 4 + 60;
    mk::WriteDirectoryOf(m.Image, d);
    mk::SaveSettingsFile(m, mine);
    struct Case {
        const char* lang;
        const char* title;
        const char* noBlock;
        const char* shortBlock;
    } cases[] = {
        {"en", "Changes to be written to the MK", "Will not be written: this file holds no block 14\n",
         "Will not be written: block 6 of this file is too short for this setting (60 bytes)\n"},
        {"ru", "Изменения для записи в МК", "Не будет записано: в этом файле нет блока 14\n",
         "Не будет записано: блок 6 в этом файле короче этой настройки (60 байт)\n"},
    };
    const std::string saved = P("saved.trvs");
    // The simulator is started anew for each language and stopped before `saved` is read, so the
    // shared file name holds the result of the current run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
        const auto r = RunMkctl({"--lang", c.lang, "write", "--port", sim.Path(), "--dry-run", "--backups", P("backups"), mine});
        const std::string list = ListAfterTitle(r.err, c.title);
        // The order of the two headings is left open: each setting must come after its own
        // heading, and the block 5 row before whichever comes first.
        const size_t none = list.find(c.noBlock), cut = list.find(c.shortBlock);
        ASSERT_NE(none, std::string::npos) << list;
        ASSERT_NE(cut, std::string::npos) << list;
        EXPECT_NE(list.find("(TareWeight)", none), std::string::npos) << list;
        EXPECT_NE(list.find("(HybrVentSpeedStep)", cut), std::string::npos) << list;
        EXPECT_LT(list.find("(GRMStrapCntKName)"), std::min(none, cut)) << list;  // block 5 is written
        ASSERT_EQ(sim.Stop(), 0);
        EXPECT_EQ(Image(saved), Image(device));
    }
    // What the MK keeps changes nothing: the MK's own settings without block 14 still differ in
    // nothing (exit 1 of the dry run), the list saying what stays.
    mk::TMK same;
    // This file is made from `device`, not `mine`, so the absent block 14 is its only difference
    // from the MK.
    mk::LoadSettingsFile(same, device);
    mk::Directory sd = mk::ReadDirectoryOf(same.Image);
    sd.BlockCount = 13;
    mk::WriteDirectoryOf(same.Image, sd);
    const std::string lacking = P("lacking.trvs");
    mk::SaveSettingsFile(same, lacking);
    Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
    const auto r = RunMkctl({"--lang", "en", "write", "--port", sim.Path(), "--dry-run", "--backups", P("backups"), lacking});
    // Settings that cannot be written do not count as changes, so this run ends like one with
    // identical content.
    EXPECT_EQ(r.code, 1) << r.err;
    const std::string list = ListAfterTitle(r.err, "Changes to be written to the MK");
    // rfind from position 0 matches only at the very start, so the reason must open the list, with
    // the line saying that nothing differs somewhere after it.
    EXPECT_EQ(list.rfind("Will not be written: this file holds no block 14\n", 0), 0u) << list;
    EXPECT_NE(list.find("  No setting differs from what the MK holds.\n"), std::string::npos) << list;
    ASSERT_EQ(sim.Stop(), 0);
}

// The one test here that really writes. The positions of the two messages in standard error show
// that the user sees the list before recording begins.
TEST_F(ReviewCli, WritePrintsTheListBeforeItWrites) {
    const std::string saved = P("saved.trvs");
    Sim sim(dir, {"--image", device, "--save", saved, "--quiet"});
    const auto r = RunMkctl({"--lang", "en", "write", "--port", sim.Path(), "--backups", P("backups"), mine});
    EXPECT_EQ(r.code, 0) << r.err;
    const size_t list = r.err.find("Changes to be written to the MK:\n");
    const size_t writing = r.err.find("The settings are recorded...");
    ASSERT_NE(list, std::string::npos) << r.err;
    ASSERT_NE(writing, std::string::npos) << r.err;
    EXPECT_LT(list, writing);
    // `device` still describes the memory before the write, as the simulator puts its result in
    // `saved`; the diff therefore reproduces the list that was printed.
    EXPECT_EQ(ListAfterTitle(r.err, "Changes to be written to the MK"),
              RunMkctl({"--lang", "en", "diff", "--captions", device, mine}).out);
    ASSERT_EQ(sim.Stop(), 0);
    // Compares the memory after the write with the user's file: VelocityLimit is no longer listed,
    // so its new value of 97 has reached the MK.
    EXPECT_EQ(RunMkctl({"diff", "--captions", saved, mine}).out.find("VelocityLimit"), std::string::npos);
}

} // namespace
