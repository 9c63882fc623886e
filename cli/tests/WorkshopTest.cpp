// A workshop's day: many MKs of one model written one after the other and at the same moment.
#include "tests/support/Isolation.h"
#include "exchange/Backups.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

class Workshop : public LinkIntegrationTest {
protected:
    // An MK of model 1 with its own overall distance, as the one thing that tells the cars apart.
    std::string Car(int n, int velocityLimit = 40) {
        mk::TMK m;
        m.DeviceCode = 1;
        m.Image = mk::BuildFactoryImage({8192, 1});
        m.LoadBlocksAfterRead();
        m.Set("AllSumPath", 100000 + n);
        m.StoreBlock(1);
        m.Set("VelocityLimit", velocityLimit);
        m.StoreBlock(6);
        const std::string path = P("car" + std::to_string(n) + "-" + std::to_string(velocityLimit) + ".trvs");
        mk::SaveSettingsFile(m, path);
        return path;
    }
};

// Twenty-five MKs of one model written at once with the settings as installed: every car's
// memory before the write is still in a backup of its own.
TEST_F(Workshop, EveryCarsBackupStaysWhenManyCarsOfOneModelAreWritten) {
    mkctl = P("mkctl");  // beside a settings file of its own, holding no KeepBackups
    fs::copy_file(MKCTL_PATH, mkctl);
    // The commands that need Qt come from the program beside mkctl, where there is one.
    const fs::path helper = fs::path(MKCTL_PATH).parent_path() / "mkctl-qt";
    if (fs::exists(helper)) fs::copy_file(helper, P("mkctl-qt"));
    constexpr int kCars = 25;
    const std::string job = Car(-1);  // the settings the workshop writes into every car
    std::vector<std::unique_ptr<Sim>> sims;
    std::vector<pid_t> writes;
    for (int n = 0; n < kCars; ++n) {
        const fs::path own = dir / ("mk" + std::to_string(n));
        fs::create_directories(own);
        sims.push_back(std::make_unique<Sim>(own, std::vector<std::string>{"--image", Car(n), "--quiet"}));
        ASSERT_FALSE(sims.back()->Path().empty());
    }
    for (int n = 0; n < kCars; ++n) {
        const fs::path own = dir / ("mk" + std::to_string(n));
        const int out = open((own / "mkctl.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        writes.push_back(Spawn({mkctl, "--lang", "en", "write", "--port", sims[n]->Path(), job, "--backups",
                                P("backups"), "--no-verify", "--wait", "10"},
                               out, own / "mkctl.err"));
        close(out);
    }
    for (int n = 0; n < kCars; ++n)
        EXPECT_EQ(WaitExit(writes[n]), kOk) << Slurp(dir / ("mk" + std::to_string(n)) / "mkctl.err");
    for (auto& s : sims) s->Stop();

    std::map<int64_t, int> backupsOfCar;
    for (const mk::BackupEntry& e : mk::ListBackups(P("backups"))) {
        mk::TMK m;
        mk::LoadSettingsFile(m, e.path);
        ++backupsOfCar[m.Get("AllSumPath") - 100000];
    }
    for (int n = 0; n < kCars; ++n) EXPECT_EQ(backupsOfCar[n], 1) << "car " << n;
    EXPECT_EQ(backupsOfCar.size(), static_cast<size_t>(kCars));
}

// A visit: the MK read and written under its label, then found again by the label proposal,
// listed, and the write's change shown.
TEST_F(Workshop, AVisitIsKeptUnderTheVehiclesLabelAndItsChangeShown) {
    const std::string history = P("history"), backups = P("backups");
    const std::string job = Car(0, 120);
    {
        Sim sim(dir, {"--image", Car(0), "--quiet"});
        const Outcome r = Mkctl({"read", "--port", sim.Path(), "-o", P("read.trvs"), "--label", "AB 123",
                                 "--history", history, "--wait", "5"});
        ASSERT_EQ(r.code, kOk) << r.err;
        EXPECT_TRUE(Has(r.out, "history: ")) << r.out;
        const Outcome w = Mkctl({"write", "--port", sim.Path(), job, "--label", "AB 123", "--history", history,
                                 "--backups", backups, "--wait", "5", "--report", P("sheet.pdf")});
        ASSERT_EQ(w.code, kOk) << w.err;
        EXPECT_TRUE(Has(w.out, "job sheet: " + P("sheet.pdf"))) << w.out;
        EXPECT_EQ(Slurp(P("sheet.pdf")).substr(0, 5), "%PDF-");
        EXPECT_TRUE(Has(w.out, "_backup")) << w.out;
        EXPECT_TRUE(Has(w.out, "_write")) << w.out;
    }
    const Outcome list = Mkctl({"history", "--history", history, "--backups", backups});
    EXPECT_EQ(list.code, kOk) << list.err;
    EXPECT_TRUE(Has(list.out, "AB 123\t")) << list.out;
    EXPECT_TRUE(Has(list.out, "\t3\n")) << list.out;
    EXPECT_FALSE(Has(list.out, "(unlabelled)")) << "the write's backup is the vehicle's: " << list.out;

    const Outcome entries = Mkctl({"history", "--history", history, "--label", "AB 123"});
    EXPECT_EQ(entries.code, kOk) << entries.err;
    EXPECT_TRUE(Has(entries.out, "\twrite\t")) << entries.out;
    EXPECT_TRUE(Has(entries.out, "1 changes, check: ok")) << entries.out;

    // 2 the backup, 1 the write: the speed limit the workshop set.
    const Outcome diff = Mkctl({"history", "--history", history, "--label", "AB 123", "--diff", "2", "1"});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_TRUE(Has(diff.out, "(VelocityLimit)")) << diff.out;
    EXPECT_EQ(std::count(diff.out.begin(), diff.out.end(), '\n'), 3) << diff.out;  // title, page, row

    struct Case {
        int car;
        int code;
        const char* out;
    };
    for (const Case c : {Case{1, kOk, "AB 123\n"}, Case{-1, 1, ""}}) {  // further on; the odometer back
        const Outcome p = Mkctl({"history", "--history", history, "--propose", Car(c.car)});
        EXPECT_EQ(p.code, c.code) << c.car << p.err;
        EXPECT_EQ(p.out, c.out) << c.car;
    }
    const auto backupsMade = mk::ListBackups(backups);
    ASSERT_EQ(backupsMade.size(), 1u);
    const Outcome report = Mkctl({"report", backupsMade[0].path, job, "-o", P("report.pdf"), "--label", "AB 123"});
    EXPECT_EQ(report.code, kOk) << report.err;
    EXPECT_EQ(Slurp(P("report.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(Mkctl({"report", job, "-o", P("one.pdf")}).code, 2);
    const Outcome bad = Mkctl({"history", "--history", history, "--label", "AB 123", "--diff", "9", "1"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(Has(bad.err, "no entry 9")) << bad.err;
}

// A write never goes from one model (or firmware variant) to another, so a job sheet of two is
// no write's: refused, both models named, nothing written. (Its list would name the MK's old
// values through the other model's catalog: another protocol than the MK had.)
TEST_F(Workshop, TheJobSheetOfTwoModelsIsRefused) {
    const std::string before = Car(0);  // KT-21_R: DeviceCode 1, FirmwareVariant 1
    const struct {
        uint16_t code;
        uint32_t variant;
        const char* model;
    } cases[] = {
        {0x0101, 1, "KT-23_R (DeviceCode 0x0101, FirmwareVariant 1)"},
        {1, 2, "KT-21_E (DeviceCode 0x0001, FirmwareVariant 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        mk::TMK m;
        m.DeviceCode = c.code;
        m.Image = mk::BuildFactoryImage({8192, c.variant, c.code});
        mk::SaveSettingsFile(m, P("after.trvs"));
        const Outcome r = Mkctl({"report", before, P("after.trvs"), "-o", P("sheet.pdf")});
        EXPECT_EQ(r.code, 2);
        for (const char* said : {"KT-21_R (DeviceCode 0x0001, FirmwareVariant 1)", c.model, "nothing written"})
            EXPECT_TRUE(Has(r.err, said)) << r.err;
        EXPECT_FALSE(fs::exists(P("sheet.pdf")));
    }
}

// A write that breaks off after its backup: the job sheet says so instead of a check's result.
TEST_F(Workshop, TheJobSheetOfAWriteThatBrokeOffSaysItDidNotFinish) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
    Sim sim(dir, {"--image", Car(0), "--fault", "checksum:7", "--quiet"});
    const Outcome w = Mkctl({"write", "--port", sim.Path(), Car(0, 120), "--backups", P("backups"), "--wait", "5",
                             "--report", P("sheet.pdf")});
    ASSERT_EQ(w.code, kLinkFailure) << w.err;
    ASSERT_TRUE(Has(w.out, "job sheet: ")) << w.out << w.err;
    ASSERT_EQ(std::system(("pdftotext -layout '" + P("sheet.pdf") + "' '" + P("sheet.txt") + "'").c_str()), 0);
    const std::string text = Slurp(P("sheet.txt"));
    EXPECT_TRUE(Has(text, "the write did not")) << text;  // pdftotext keeps the fi ligature
    EXPECT_FALSE(Has(text, "every setting of the file")) << text;
}

} // namespace
