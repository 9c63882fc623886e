#pragma once
// What the tests of mkctl against the simulated MK share: a scratch folder per test, mkctl
// started and finished as a child process, settings files loaded and saved, and an MK whose
// memory differs from the file to write in every block.
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include "SimProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

struct SettingsFile {
    uint16_t code = 0;
    std::vector<uint8_t> image;
};

class LinkIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mk-link-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }

    std::string mkctl = MKCTL_PATH;  // a test may run a copy beside its own settings file

    pid_t StartMkctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {mkctl, "--lang", "en"});
        int out = open((dir / "mkctl.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = Spawn(args, out, dir / "mkctl.err");
        close(out);
        return pid;
    }
    Outcome Finish(pid_t pid) const {
        Outcome r;
        r.code = WaitExit(pid);
        r.out = Slurp(dir / "mkctl.out");
        r.err = Slurp(dir / "mkctl.err");
        return r;
    }
    Outcome Mkctl(std::vector<std::string> args) const { return Finish(StartMkctl(std::move(args))); }

    static SettingsFile Load(const std::string& path) {
        SettingsFile f;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        EXPECT_TRUE(mk::DecodeSettingsFile(bytes, f.code, f.image, reason)) << path << ": " << reason;
        return f;
    }
    static void Save(const std::string& path, uint16_t code, const std::vector<uint8_t>& image) {
        mk::TMK m;
        m.DeviceCode = code;
        m.Image = image;
        mk::SaveSettingsFile(m, path);
    }

    fs::path dir;
};

constexpr int kOk = 0, kRefused = 3, kLinkFailure = 4, kCancelled = 5;

// An MK whose memory differs from the file to write in every byte of every block's record.
class WriteFaults : public LinkIntegrationTest {
protected:
    void SetUp() override {
        LinkIntegrationTest::SetUp();
        device = mk::BuildFactoryImage({8192, 1});
        deviceFile = P("device.trvs");
        Save(deviceFile, 1, device);
        mk::TMK m;
        mk::LoadSettingsFile(m, deviceFile);
        for (int k : mk::kModelBlocks) {
            m.LoadBlock(k);
            for (auto& b : m.Records[k]) b = static_cast<uint8_t>(b ^ 0x5A);
            m.StoreBlock(k);
        }
        file = P("file.trvs");
        mk::SaveSettingsFile(m, file);
        wanted = m.Image;
    }
    // Writes the file to an MK with `fault`; returns mkctl's outcome and the MK's memory after.
    Outcome Write(const char* fault, std::vector<uint8_t>& after) {
        const std::string saved = P("saved.trvs");
        Sim sim(dir, {"--image", deviceFile, "--fault", fault, "--save", saved, "--quiet"});
        const Outcome r = Mkctl({"write", "--port", sim.Path(), file, "--backups", P("backups"), "--wait", "5"});
        sim.Stop();
        after = Load(saved).image;
        return r;
    }
    std::vector<uint8_t> device, wanted;
    std::string deviceFile, file;
};

} // namespace
