/*
 * Runs the whole read and write sequences, and the search for the device, against a simulated MK
 * on a fake clock. A Rig joins the simulated MK, the link, a recording user interface and a model;
 * WriteRig adds an MK whose memory differs from the model, so a result shows which side it came
 * from. Tests steer the MK through two hooks: answer decides whether a request gets a reply, and
 * onCommit alters memory once a block is stored. They then check the frames sent, the MK's memory,
 * the model, the messages and the backup folder. In the frames, command 1 identifies, 5 asks for a
 * page, and 12, 4 and 7 start, fill and end a block.
 */
#include "tests/support/FakeMk.h"

#include "exchange/Sequences.h"
#include "link/ZQ_BI.h"
#include "model/FactoryImage.h"
#include "model/SettingsFile.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace mk::test {
namespace {

std::vector<uint8_t> Factory(int memorySize, uint32_t variant) {
    FactoryOptions o;
    o.memorySize = memorySize;
    o.firmwareVariant = variant;
    return BuildFactoryImage(o);
}

// Members are built in the order they are declared, so clock and names must stay above mk, and mk
// above link, which is constructed from all three.
struct Rig {
    FakeClock clock{1000};
    FakeNames names{{{1, "/dev/fake"}}};
    FakeMk mk;
    TZQ_RS link;
    RecordingUi ui;
    TMK model;
    std::filesystem::path backups;

    // The folder name comes from the seed and the test name, so a later run can meet it again;
    // what is left there is removed first. The folder is not created here, since several tests
    // check that a refused write never made it.
    Rig(uint8_t address, uint16_t code, const std::vector<uint8_t>& image)
        : mk(clock, address, code, MemoryOfImage(image)), link(mk, names, clock) {
        backups = std::filesystem::temp_directory_path() /
                  ("mk-exchange-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(backups);
    }
    ~Rig() { std::filesystem::remove_all(backups); }

    // The model as after reading `image` from an MK of `code`.
    void LoadModel(uint16_t code, const std::vector<uint8_t>& image) {
        model.DeviceCode = code;
        model.Image = image;
        model.LoadBlocksAfterRead();
        // Block 14 is loaded by a call of its own, so that a test can set its fields, such as
        // TareWeight, and store them.
        model.LoadBlock(14);
    }
    SequenceOutcome Read() { return ReadSettings(link, model, ui, nullptr); }
    SequenceOutcome Write(bool verify = true) {
        WriteOptions o;
        o.backupFolder = backups.string();
        o.verify = verify;
        return WriteSettings(link, model, ui, nullptr, o);
    }
    // Counts the frames that can change the MK: block starts, chunks and block ends. Zero means
    // that nothing was written, however many pages were read.
    int Writes() const { return mk.Count(12) + mk.Count(4) + mk.Count(7); }
};

TEST(Identify, TriesTheThreeAddressesInTurnAndTakesTheMemorySizeFromTheOneThatAnswers) {
    struct Case {
        uint8_t address;
        uint32_t memorySize;
        std::vector<uint8_t> expected;  // addresses of the identify requests, in order
    };
    // Each address gets three requests before the next one is tried, so an MK at 0xFE is found
    // with the seventh. That address stands for 32 KB of memory, the other two for 8 KB.
    const Case cases[] = {
        {0xFC, 8192, {0xFC}},
        {0xFD, 8192, {0xFC, 0xFC, 0xFC, 0xFD}},
        {0xFE, 32768, {0xFC, 0xFC, 0xFC, 0xFD, 0xFD, 0xFD, 0xFE}},
    };
    for (const auto& c : cases) {
        Rig rig(c.address, 0x0103, Factory(c.memorySize, 0));
        // IdentifyDevice is called on its own here, so the test has to open the port first.
        rig.link.OpenPort();
        DeviceId id;
        ASSERT_TRUE(IdentifyDevice(rig.link, rig.ui, id));
        std::vector<uint8_t> addresses;
        for (const auto& f : rig.mk.sent) addresses.push_back(f.address);
        EXPECT_EQ(addresses, c.expected);
        EXPECT_EQ(id.busAddress, c.address);
        EXPECT_EQ(id.memorySize, c.memorySize);
        EXPECT_EQ(id.deviceCode, 0x0103);
    }
}

// The address that answered last goes first, the others follow in their order; the one that
// answers is remembered.
TEST(Identify, TheAddressThatAnsweredLastIsTriedFirst) {
    struct Case {
        uint8_t last;      // LastAddress before
        uint8_t address;   // where the MK answers
        std::vector<uint8_t> expected;
    };
    // With 0xFE remembered and the MK at 0xFD, 0xFE gets its three tries, then 0xFC, then 0xFD
    // answers at once. The remembered 0x42 is none of the three addresses, so the usual order
    // applies.
    const Case cases[] = {
        {0xFE, 0xFE, {0xFE}},
        {0xFD, 0xFD, {0xFD}},
        {0xFD, 0xFC, {0xFD, 0xFD, 0xFD, 0xFC}},
        {0xFE, 0xFD, {0xFE, 0xFE, 0xFE, 0xFC, 0xFC, 0xFC, 0xFD}},
        {0x42, 0xFD, {0xFC, 0xFC, 0xFC, 0xFD}},
    };
    for (const auto& c : cases) {
        Rig rig(c.address, 0x0103, Factory(c.address == 0xFE ? 32768 : 8192, 0));
        rig.link.LastAddress = c.last;
        rig.link.OpenPort();
        DeviceId id;
        ASSERT_TRUE(IdentifyDevice(rig.link, rig.ui, id));
        std::vector<uint8_t> addresses;
        for (const auto& f : rig.mk.sent) addresses.push_back(f.address);
        EXPECT_EQ(addresses, c.expected) << int(c.last);
        EXPECT_EQ(id.busAddress, c.address);
        EXPECT_EQ(rig.link.LastAddress, c.address);
    }
}

TEST(Identify, CyclesUntilCancelledAndThenReadChangesNothing) {
    Rig rig(0xFC, 1, Factory(8192, 0));
    // No request is answered, so the search would go round for ever without the cancel.
    rig.mk.answer = [](const SentFrame&) { return false; };
    rig.ui.cancelAfterEvents = 5;  // the event rounds after failed attempts
    rig.model.DeviceCode = 7;
    // Three bytes are no real image; they show that a cancelled read leaves even such content
    // alone.
    rig.model.Image = {1, 2, 3};
    const auto out = rig.Read();
    EXPECT_EQ(out.result, SequenceResult::Cancelled);
    EXPECT_EQ(rig.mk.Count(1), 15);  // five failed attempts of three exchanges: FC FD FE FC FD
    // The fifth attempt is at 0xFD because the round starts again at 0xFC after 0xFE.
    EXPECT_EQ(rig.mk.sent.back().address, 0xFD);
    EXPECT_EQ(rig.model.DeviceCode, 7);
    EXPECT_EQ(rig.model.Image, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(rig.ui.errors.empty());
    EXPECT_FALSE(rig.ui.progressOpen);
    EXPECT_FALSE(rig.mk.IsOpen());
}

TEST(Read, SkipsTheFirstPageOfEachHalfAndTakesTheWholeImage) {
    for (int size : {8192, 32768}) {
        std::vector<uint8_t> image = Factory(size, 2);
        // The directory stays intact because the blocks are located through it. Behind it the term
        // 7i repeats every 256 bytes and i >> 8 shifts each repeat by one, so a page put in a
        // neighbour's place shows.
        for (size_t i = kDirectorySize; i < image.size(); ++i) image[i] = uint8_t(i * 7 + (i >> 8));
        Rig rig(size == 8192 ? 0xFC : 0xFE, 0x0101, image);
        const auto out = rig.Read();
        ASSERT_EQ(out.result, SequenceResult::Done) << size;
        std::vector<int> pages, expected;
        for (const auto& f : rig.mk.sent)
            if (f.command == 5) pages.push_back(f.Word(0));
        // 8 KB has 256 pages, of which 0 and 128 are left out, giving 254; 32 KB has 1024, without
        // 0 and 512, giving 1022. The comparison also checks the order and that no page is asked
        // for twice.
        for (int p = 1; p < size / 32; ++p)
            if (p != size / 64) expected.push_back(p);
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(rig.model.Image, image);
        EXPECT_EQ(rig.model.DeviceCode, 0x0101);
        EXPECT_EQ(rig.ui.labels.back(), kTextReading.str());
        // Gauge after each page: its number * 100 / total pages, rounded.
        if (size == 8192) {
            ASSERT_EQ(rig.ui.gauge.size(), 255u);  // the 0 before the first page, then 254
            EXPECT_EQ(rig.ui.gauge[1], 0);
            // Entry 0 is the starting value and page 128 is skipped, so entry 128 belongs to page
            // 129.
            EXPECT_EQ(rig.ui.gauge[128], 51);  // page 129
            EXPECT_EQ(rig.ui.gauge.back(), 100);
        }
    }
}

TEST(Read, ABrokenReadLeavesTheModelAsItWas) {
    Rig rig(0xFC, 0x0003, Factory(8192, 0));
    // The model gets another device code and firmware variant than the MK, so anything the failed
    // read let through would show.
    rig.LoadModel(1, Factory(8192, 1));
    // The value is set but not stored, so it exists in the records alone. Rebuilding the records
    // from the image after the failure would lose it, which is why both are compared.
    rig.model.Set("VelocityLimit", 77);
    const auto before = rig.model.Image;
    const auto records = rig.model.Records;
    // Page 60 never gets an answer; every other request does.
    rig.mk.answer = [](const SentFrame& f) { return !(f.command == 5 && f.Word(0) == 60); };
    const auto out = rig.Read();
    EXPECT_EQ(out.result, SequenceResult::Failed);
    ASSERT_EQ(rig.ui.errors.size(), 1u);
    EXPECT_EQ(rig.ui.errors[0], kErrNoLink);
    // Pages 1 to 59 take one request each, and page 60 three before the read gives up.
    EXPECT_EQ(rig.mk.Count(5), 59 + 3);
    EXPECT_EQ(rig.model.DeviceCode, 1);
    EXPECT_EQ(rig.model.Image, before);
    EXPECT_EQ(rig.model.Records, records);
    EXPECT_FALSE(rig.mk.IsOpen());
}

// The MK's memory differs from the model in settings and journals; the model's blocks win.
struct WriteRig : Rig {
    std::vector<uint8_t> deviceImage;
    // DeviceImage runs twice, once for the base, which is built before deviceImage exists, and
    // once for the copy the tests compare with; both calls give the same bytes. The model always
    // has variant 1, so another deviceVariant makes a firmware mismatch.
    explicit WriteRig(uint32_t deviceVariant = 1, uint8_t address = 0xFC)
        : Rig(address, 1, DeviceImage(deviceVariant, address)) {
        deviceImage = DeviceImage(deviceVariant, address);
        LoadModel(1, Factory(address == 0xFE ? 32768 : 8192, 1));
        model.Set("VelocityLimit", 66);
        model.Set("TareWeight", 321);
        model.Set("AllSumTime", 1111);
        // A write sends the image, so the three values must be stored from the records into their
        // blocks: AllSumTime in 1, VelocityLimit in 6, TareWeight in 14.
        for (int k : {1, 6, 14}) model.StoreBlock(k);
    }
    // Static because it is called while the base is being built, when no member of WriteRig exists
    // yet.
    static std::vector<uint8_t> DeviceImage(uint32_t variant, uint8_t address) {
        auto image = Factory(address == 0xFE ? 32768 : 8192, variant);
        TMK m;
        m.Image = image;
        m.LoadBlocksAfterRead();
        // Far from the model's 1111, so the total read back tells whose block 1 is in the MK.
        m.Set("AllSumTime", 999999);
        m.StoreBlock(1);
        image = m.Image;
        image[3542] = 0x5A;  // the oscilloscope record, outside every block
        return image;
    }
};

TEST(Write, LaysTheModelsBlocksOverTheFreshMemoryAndWritesEveryBlock) {
    WriteRig rig;
    const auto out = rig.Write();
    ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
    EXPECT_EQ(rig.ui.infos, (std::vector<std::string>{kTextRecorded.str()}));
    EXPECT_TRUE(rig.ui.errors.empty());
    // One start and one end for each of the 14 blocks, whether or not its content differs.
    EXPECT_EQ(rig.mk.Count(12), 14);
    EXPECT_EQ(rig.mk.Count(7), 14);
    TMK device;
    // The image is the memory without the first 32 bytes of each 4096-byte half: 4064 + 4064 =
    // 8128 bytes.
    device.Image = std::vector<uint8_t>(rig.mk.memory.begin() + 32, rig.mk.memory.begin() + 4096);
    device.Image.insert(device.Image.end(), rig.mk.memory.begin() + 4128, rig.mk.memory.end());
    device.LoadBlocksAfterRead();
    device.LoadBlock(14);
    EXPECT_EQ(device.Get("VelocityLimit"), 66);
    EXPECT_EQ(device.Get("TareWeight"), 321);
    EXPECT_EQ(device.Get("AllSumTime"), 1111);
    // This byte lies in no block, so the MK's own value must survive the write; the comparison of
    // images below shows that the model took it over too.
    EXPECT_EQ(device.Image[3542], 0x5A);
    EXPECT_EQ(rig.model.Image, device.Image);  // the image is what was written
}

TEST(Write, SendsTheImageNotRecordsThatWereNeverStored) {
    WriteRig rig;
    // Set changes the record and not the image. Without StoreBlock the image keeps 1111, and that
    // is what must reach the MK.
    rig.model.Set("AllSumTime", 0);   // a journal cleared in a viewer that was then cancelled
    rig.model.Records[14].assign(rig.model.Records[14].size(), 0);  // block 14 not loaded
    const auto out = rig.Write(false);
    ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
    TMK device;
    device.Image = std::vector<uint8_t>(rig.mk.memory.begin() + 32, rig.mk.memory.begin() + 4096);
    device.LoadBlocksAfterRead();
    device.LoadBlock(14);
    EXPECT_EQ(device.Get("AllSumTime"), 1111);
    EXPECT_EQ(device.Get("TareWeight"), 321);
}

TEST(Write, GaugeOfTheBlockStageFollowsTheDirectory) {
    WriteRig rig;
    ASSERT_EQ(rig.Write(false).result, SequenceResult::Done);
    // Verification is off, so the last fifteen gauge values belong to the blocks: the starting 0
    // and then n * 100 / 14 rounded, for example 4 blocks give 28.57, shown as 29.
    const std::vector<int> tail(rig.ui.gauge.end() - 15, rig.ui.gauge.end());
    EXPECT_EQ(tail, (std::vector<int>{0, 7, 14, 21, 29, 36, 43, 50, 57, 64, 71, 79, 86, 93, 100}));
}

TEST(Write, AnotherModelIsRefusedBeforeAnythingIsRead) {
    WriteRig rig;
    // The MK reports code 1, so identification alone is enough to refuse: no page is read and no
    // backup folder is made.
    rig.model.DeviceCode = 0x0101;
    rig.model.Set("AllSumTime", 0);  // records not stored stay as they were after a refusal
    const auto image = rig.model.Image;
    const auto records = rig.model.Records;
    const auto out = rig.Write();
    EXPECT_EQ(out.result, SequenceResult::Refused);
    EXPECT_EQ(rig.ui.errors, (std::vector<std::string>{kTextOtherDevice.str()}));
    EXPECT_EQ(rig.mk.Count(5), 0);
    EXPECT_EQ(rig.Writes(), 0);
    EXPECT_EQ(rig.model.Image, image);
    EXPECT_EQ(rig.model.Records, records);
    EXPECT_FALSE(std::filesystem::exists(rig.backups));
}

TEST(Write, AnotherFirmwareVariantIsRefusedAndTheImageIsPutBack) {
    // Variant 4 in the MK against 1 in the model, under the same device code. The difference is
    // found in the memory, so all 254 pages are read before the refusal, none of them twice.
    WriteRig rig(4);
    const auto image = rig.model.Image;
    const auto records = rig.model.Records;
    const auto memory = rig.mk.memory;
    const auto out = rig.Write();
    EXPECT_EQ(out.result, SequenceResult::Refused);
    EXPECT_EQ(rig.ui.errors, (std::vector<std::string>{kTextOtherFirmware.str()}));
    EXPECT_EQ(rig.mk.Count(5), 254);
    EXPECT_EQ(rig.Writes(), 0);
    EXPECT_EQ(rig.mk.memory, memory);
    EXPECT_EQ(rig.model.Image, image);
    EXPECT_EQ(rig.model.Records, records);
    EXPECT_TRUE(rig.ui.infos.empty());
}

TEST(Write, AnErrorWhileWritingPutsTheImageAndRecordsBack) {
    WriteRig rig;
    const auto image = rig.model.Image;
    const auto records = rig.model.Records;
    int chunks = 0;
    // Only chunks advance the counter, since && stops at the command test. The first 20 are
    // acknowledged, and from the 21st on no chunk is, while other commands still get answers.
    rig.mk.answer = [&](const SentFrame& f) { return !(f.command == 4 && ++chunks > 20); };
    const auto out = rig.Write();
    EXPECT_EQ(out.result, SequenceResult::Failed);
    EXPECT_EQ(out.cause, FailureCause::Link);
    ASSERT_EQ(rig.ui.errors.size(), 1u);
    // rfind with position 0 tests how the text begins; more may follow the link error.
    EXPECT_EQ(rig.ui.errors[0].rfind(kErrNoLink, 0), 0u) << rig.ui.errors[0];
    // The MK may hold part of the new settings by now, but the model must be as before the write,
    // so that it can be written again.
    EXPECT_EQ(rig.model.Image, image);
    EXPECT_EQ(rig.model.Records, records);
    EXPECT_TRUE(rig.ui.infos.empty());
    EXPECT_FALSE(rig.ui.progressOpen);
    EXPECT_FALSE(rig.mk.IsOpen());
}

TEST(Write, BacksUpTheFreshMemoryBeforeTheFirstBlock) {
    WriteRig rig;
    bool backupBeforeFirstBlock = false;
    rig.mk.answer = [&](const SentFrame& f) {
        // The count is already 1 when the first block start reaches this hook, so the folder is
        // looked at before that block has been acknowledged.
        if (f.command == 12 && rig.mk.Count(12) == 1)
            backupBeforeFirstBlock = std::filesystem::exists(rig.backups) && !std::filesystem::is_empty(rig.backups);
        return true;
    };
    const auto out = rig.Write();
    ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
    EXPECT_TRUE(backupBeforeFirstBlock);
    ASSERT_FALSE(out.backupPath.empty());
    EXPECT_EQ(std::filesystem::path(out.backupPath).parent_path(), rig.backups);
    EXPECT_EQ(std::filesystem::path(out.backupPath).filename().string().substr(0, 5), "0001_");
    std::ifstream in(out.backupPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint16_t code = 0;
    std::vector<uint8_t> image;
    std::string reason;
    ASSERT_TRUE(DecodeSettingsFile(bytes, code, image, reason)) << reason;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(image, rig.deviceImage);  // the MK's memory as it was, not the merged image
}

TEST(Write, NothingIsWrittenWhenTheBackupCannotBeSaved) {
    WriteRig rig;
    std::filesystem::create_directories(rig.backups);
    const auto blocker = rig.backups / "file";
    // A plain file stands where a parent folder is needed, so creating the backup folder fails on
    // any system and with any rights.
    std::ofstream(blocker) << "x";
    const auto image = rig.model.Image;
    WriteOptions o;
    o.backupFolder = (blocker / "backups").string();  // below a plain file: cannot be made
    // Called directly because Rig::Write would put in the usable folder.
    const auto out = WriteSettings(rig.link, rig.model, rig.ui, nullptr, o);
    EXPECT_EQ(out.result, SequenceResult::Failed);
    EXPECT_EQ(out.cause, FailureCause::Backup);
    EXPECT_EQ(rig.Writes(), 0);
    ASSERT_EQ(rig.ui.errors.size(), 1u);
    EXPECT_NE(rig.ui.errors[0].find(Tr("ничего не записано", "nothing was written")), std::string::npos) << rig.ui.errors[0];
    EXPECT_EQ(rig.model.Image, image);
}

// The backup is stopped halfway by the system (as by a full disk): no half backup and no
// temporary file is left, and nothing reaches the MK.
TEST(Write, ABackupThatFailsHalfwayLeavesNoFileAndWritesNothing) {
    WriteRig rig;
    std::filesystem::create_directories(rig.backups);
    // An older backup that must survive: the cleanup after the failure may remove nothing but its
    // own files.
    std::ofstream(rig.backups / "older.trvs") << "older backup";
    SequenceOutcome out;
    {
        // A new file has no old one to hold open: without a file size limit nothing stops it halfway.
        if (!fault::FileSizeLimit::kAvailable) GTEST_SKIP() << "no file size limit on this system";
        // 4096 bytes is less than the 8128-byte image, so saving starts and then breaks off. The
        // limit ends with this scope, before the checks below run.
        fault::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        out = rig.Write();
    }
    EXPECT_EQ(out.result, SequenceResult::Failed);
    EXPECT_EQ(out.cause, FailureCause::Backup);
    EXPECT_EQ(rig.Writes(), 0);
    ASSERT_EQ(rig.ui.errors.size(), 1u);
    EXPECT_NE(rig.ui.errors[0].find("File too large"), std::string::npos) << rig.ui.errors[0];
    EXPECT_EQ(fault::FolderNames(rig.backups), std::set<std::string>{"older.trvs"});
}

TEST(Write, VerificationNamesTheSettingsTheMkDidNotKeep) {
    WriteRig rig;
    // Block 6 comes back with its first byte unchanged, and the totals keep running.
    const uint16_t block6 = uint16_t(rig.deviceImage[24] | (rig.deviceImage[25] << 8));
    // The directory holds four bytes per block, the first two being its memory address with the
    // low byte first: block 1 at offset 4, block 6 at 24.
    const uint16_t block1 = uint16_t(rig.deviceImage[4] | (rig.deviceImage[5] << 8));
    rig.mk.onCommit = [&](std::vector<uint8_t>& memory, uint16_t address, uint16_t) {
        // The model sends 66 for VelocityLimit, and the MK then holds 40, so the read-back must
        // report that field.
        if (address == block6) memory[address] = 40;
        if (address == block1) memory[address] ^= 0x11;
    };
    const auto out = rig.Write();
    EXPECT_EQ(out.result, SequenceResult::Failed);
    EXPECT_EQ(out.cause, FailureCause::Verify);
    ASSERT_EQ(rig.ui.errors.size(), 1u);
    EXPECT_NE(rig.ui.errors[0].find("VelocityLimit"), std::string::npos) << rig.ui.errors[0];
    // Block 1 came back changed as well, but a running total may move on between write and check,
    // so it must not be named.
    EXPECT_EQ(rig.ui.errors[0].find("AllSumTime"), std::string::npos) << rig.ui.errors[0];
    EXPECT_TRUE(rig.ui.infos.empty());
}

// A byte of any element of an array setting that the MK does not keep fails the check and is
// named by its field; any element of an array the MK keeps itself (its PIDs) may change.
TEST(Write, TheCheckAfterWritingSeesEveryElementOfAnArray) {
    struct Case {
        const char* field;
        int element;
        int byte;  // of the element
        bool fails;
    };
    // The elements are mostly the first or last of their arrays and the bytes often the upper one,
    // so a check that stopped at the first element or the low byte would fail here. Pids is the
    // array that may change.
    const Case cases[] = {
        {"HotMenus", 0, 0, true},         {"HotMenus", 39, 1, true},      {"OilCalibrLitArr", 6, 0, true},
        {"TarirRes", 40, 1, true},        {"AlarmParams", 31, 0, true},   {"DispParams6", 11, 0, true},
        {"ShowDisp_1", 1, 3, true},       {"Pids", 0, 0, false},          {"Pids", 15, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << "[" << c.element << "] byte " << c.byte);
        const FieldDef* f = FindField(c.field);
        ASSERT_NE(f, nullptr);
        ASSERT_LT(c.element, f->count);
        WriteRig rig;
        const uint16_t block = uint16_t(rig.deviceImage[4 * f->block] | (rig.deviceImage[4 * f->block + 1] << 8));
        // A stride of 0 means that the elements lie side by side, each as wide as its encoding.
        const int step = f->stride ? f->stride : EncWidth(f->enc);
        // Memory address of the byte: with a step of 2, element 39 and byte 1 lie 39 * 2 + 1 = 79
        // bytes behind the start of the field.
        const size_t at = block + f->offset + size_t(c.element * step + c.byte);
        rig.mk.onCommit = [&](std::vector<uint8_t>& memory, uint16_t address, uint16_t) {
            // XOR with a value other than zero always changes the byte, whatever was written
            // there.
            if (address == block) memory[at] ^= 0x5A;
        };
        const auto out = rig.Write();
        if (!c.fails) {
            EXPECT_EQ(out.result, SequenceResult::Done) << out.message;
            continue;
        }
        EXPECT_EQ(out.result, SequenceResult::Failed);
        EXPECT_EQ(out.cause, FailureCause::Verify);
        ASSERT_EQ(rig.ui.errors.size(), 1u);
        // That field alone: the other settings were kept.
        EXPECT_TRUE(rig.ui.errors[0].ends_with(std::string(": ") + c.field)) << rig.ui.errors[0];
    }
}

TEST(Write, JournalChangesDoNotFailTheCheckAndTheCheckCanBeSwitchedOff) {
    for (bool verify : {true, false}) {
        WriteRig rig;
        const uint16_t block1 = uint16_t(rig.deviceImage[4] | (rig.deviceImage[5] << 8));
        rig.mk.onCommit = [&](std::vector<uint8_t>& memory, uint16_t address, uint16_t) {
            if (address == block1) memory[address] ^= 0x11;  // AllSumTime moved on
        };
        const auto out = rig.Write(verify);
        EXPECT_EQ(out.result, SequenceResult::Done) << out.message;
        // The fresh read is complete before the first block starts, so page requests from here on
        // belong to the check after writing.
        size_t firstBlock = 0;
        while (rig.mk.sent[firstBlock].command != 12) ++firstBlock;
        int pagesAfterWrite = 0;
        for (size_t i = firstBlock; i < rig.mk.sent.size(); ++i) pagesAfterWrite += rig.mk.sent[i].command == 5;
        if (verify) EXPECT_GT(pagesAfterWrite, 0);
        else EXPECT_EQ(pagesAfterWrite, 0);
    }
}

// Answers the review of a write and keeps what it was shown.
struct ReviewingUi : RecordingUi {
    bool answer = false;
    int asked = 0;
    // Stays -1 if the question never comes, which tells that apart from being asked with no
    // writes.
    int writesWhenAsked = -1;
    // Set by the test to count the write frames; called inside the question, so it gives the
    // number at that moment and not after the sequence.
    std::function<int()> writes;
    std::vector<uint8_t> onDevice, toWrite;
    bool ConfirmWrite(const std::vector<uint8_t>& device, const std::vector<uint8_t>& image) override {
        ++asked;
        onDevice = device;
        toWrite = image;
        writesWhenAsked = writes();
        return answer;
    }
};

TEST(Write, TheReviewSeesTheFreshMemoryAndTheImageBeforeAnythingIsWritten) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        WriteRig rig;
        ReviewingUi ui;
        ui.answer = answer;
        ui.writes = [&] { return rig.Writes(); };
        const auto image = rig.model.Image;
        const auto memory = rig.mk.memory;
        WriteOptions o;
        o.backupFolder = rig.backups.string();
        const auto out = WriteSettings(rig.link, rig.model, ui, nullptr, o);
        EXPECT_EQ(ui.asked, 1);
        EXPECT_EQ(ui.writesWhenAsked, 0);
        EXPECT_EQ(ui.onDevice, rig.deviceImage);
        // The review gets the model's image as it stood before the write.
        EXPECT_EQ(ui.toWrite, image);
        if (answer) {
            EXPECT_EQ(out.result, SequenceResult::Done) << out.message;
            EXPECT_GT(rig.Writes(), 0);
            continue;
        }
        // No: nothing written, no backup, no message, and the image as it was.
        EXPECT_EQ(out.result, SequenceResult::Cancelled);
        // A cancelled search for the MK also ends as Cancelled; declined marks that the user was
        // asked and said no.
        EXPECT_TRUE(out.declined);
        EXPECT_EQ(rig.Writes(), 0);
        EXPECT_EQ(rig.mk.memory, memory);
        EXPECT_FALSE(std::filesystem::exists(rig.backups));
        EXPECT_TRUE(ui.errors.empty());
        EXPECT_TRUE(ui.infos.empty());
        EXPECT_EQ(rig.model.Image, image);
        EXPECT_FALSE(ui.progressOpen);
    }
}

TEST(Write, CancelDuringIdentificationEndsSilently) {
    WriteRig rig;
    // Every command but identification would be answered, so the sequence can get no further than
    // the search.
    rig.mk.answer = [](const SentFrame& f) { return f.command != 1; };
    rig.ui.cancelAfterEvents = 2;
    const auto image = rig.model.Image;
    const auto out = rig.Write();
    EXPECT_EQ(out.result, SequenceResult::Cancelled);
    EXPECT_TRUE(rig.ui.errors.empty());
    EXPECT_TRUE(rig.ui.infos.empty());
    EXPECT_EQ(rig.Writes() + rig.mk.Count(5), 0);
    EXPECT_EQ(rig.model.Image, image);
}

TEST(Write, ThirtyTwoKilobyteMkIsReadWholeBeforeTheFirstBlock) {
    WriteRig rig(1, 0xFE);
    const auto out = rig.Write(false);
    ASSERT_EQ(out.result, SequenceResult::Done) << out.message;
    size_t firstBlock = 0;
    while (rig.mk.sent[firstBlock].command != 12) ++firstBlock;
    int pages = 0;
    std::set<uint16_t> distinct;
    for (size_t i = 0; i < firstBlock; ++i) {
        if (rig.mk.sent[i].command != 5) continue;
        ++pages;
        distinct.insert(rig.mk.sent[i].Word(0));
        // The whole memory in order first; then the pages the write sends back from it, again.
        if (pages <= 1022) {
            // Page 512 is skipped: the 511th request is for page 511 and the 512th for page 513.
            EXPECT_EQ(rig.mk.sent[i].Word(0), pages < 512 ? pages : pages + 1);
        }
    }
    // 1024 pages less the two skipped. The pages read again add nothing to the set, so a larger
    // number would mean a page outside the expected range.
    EXPECT_EQ(distinct.size(), 1022u);
    // With verification off, no page is read once the blocks have started.
    EXPECT_EQ(rig.mk.Count(5), pages);
    EXPECT_EQ(rig.mk.Count(12), 14);
    EXPECT_EQ(rig.model.Image.size(), size_t(kImageSize32K));
}

// The progress window's steps (closed before the port), the port at the end, and the reply time-out of every request.
TEST(Sequences, ProgressStepsAndReplyTimeouts) {
    const std::vector<std::string> reading = {
        "open", "show cancel", "label " + kTextSearching.str(), "hide gauge",
        "label " + kTextReading.str(), "gauge 0", "show gauge", "events", "hide cancel",
        "gauge 0"};  // after the first page
    struct Case {
        const char* name;
        bool write;
        std::vector<std::string> tail;  // after the read stage
    };
    const Case cases[] = {
        {"read", false, {"close, port open"}},
        {"write", true,
         {"label " + kTextWriting.str(), "gauge 0", "show gauge", "events", "close, port open",
          "info, port closed"}},
    };
    for (const auto& c : cases) {
        WriteRig rig;
        std::map<uint8_t, std::set<uint16_t>> timeouts;  // per command
        rig.mk.answer = [&](const SentFrame& f) {
            // Notes the time-out in force when each request arrives. The set keeps the different
            // values, so one request with a wrong time-out among hundreds still shows.
            timeouts[f.command].insert(rig.link.ReplyTimeout);
            return true;
        };
        // Lets the recorded steps say whether the port was open when the window closed and when
        // the final message appeared.
        rig.ui.portOpen = [&] { return rig.mk.IsOpen(); };
        const auto out = c.write ? rig.Write(false) : rig.Read();
        ASSERT_EQ(out.result, SequenceResult::Done) << c.name << ": " << out.message;
        std::vector<std::string> expected = reading;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rig.ui.steps, expected) << c.name;
        EXPECT_FALSE(rig.mk.IsOpen()) << c.name;
        std::map<uint8_t, std::set<uint16_t>> expectedTimeouts = {{1, {100}}, {5, {100}}};
        // A write still reads its pages with 100 and waits 2000 for block frames alone. Comparing
        // the whole map also shows that no other command was sent.
        if (c.write) expectedTimeouts.insert({{12, {2000}}, {4, {2000}}, {7, {2000}}});
        EXPECT_EQ(timeouts, expectedTimeouts) << c.name;
    }
}

TEST(Backup, FileNameCarriesTheDeviceCodeAndTheLocalTime) {
    // Time 0 falls on another date or hour depending on the local time zone, so the test checks
    // the code, the length and the ending, not the digits of the time. The code is padded to four
    // upper-case hexadecimal digits.
    const std::string name = BackupFileName(0x0A1B, 0);
    EXPECT_EQ(name.substr(0, 5), "0A1B_");
    EXPECT_EQ(name.size(), std::string("0A1B_19700101-000000.trvs").size());
    EXPECT_EQ(name.substr(name.size() - 5), ".trvs");
}

} // namespace
} // namespace mk::test
