// A workshop's day: many MKs of one model written one after the other and at the same moment.
#include "exchange/Backups.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class Workshop : public LinkIntegrationTest {
protected:
    // An MK of model 1 with its own overall distance, as the one thing that tells the cars apart.
    std::string Car(int n) {
        mk::TMK m;
        m.DeviceCode = 1;
        m.Image = mk::BuildFactoryImage({8192, 1});
        m.LoadBlocksAfterRead();
        m.Set("AllSumPath", 100000 + n);
        m.StoreBlock(1);
        const std::string path = P("car" + std::to_string(n) + ".trvs");
        mk::SaveSettingsFile(m, path);
        return path;
    }
};

// Twenty-five MKs of one model written at once with the settings as installed: every car's
// memory before the write is still in a backup of its own.
TEST_F(Workshop, EveryCarsBackupStaysWhenManyCarsOfOneModelAreWritten) {
    mkctl = P("mkctl");  // beside a settings file of its own, holding no KeepBackups
    fs::copy_file(MKCTL_PATH, mkctl);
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

} // namespace
