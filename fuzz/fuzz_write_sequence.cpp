// The write sequence against a scripted MK whose memory is whatever the bytes make of a factory
// memory: any directory, any firmware variant, any block contents, and an MK that may stop
// answering at any request. Whatever the MK holds, the write never sends a block outside the
// memory, over a page that is never read or over another block; a run that does not end in
// "recorded" puts the model back as it was.
//
// Byte 0: bit 0 32 KB memory; bit 1 another model answers; bit 2 the check after writing;
// bit 3 the memory's image is the input itself rather than edits. Byte 1: the MK falls silent
// after that many requests times 8 (0: never). The rest: edits of the fresh memory, three bytes
// each (image offset, little-endian, then the new byte), or the image itself, repeated.
#include "tests/support/FakeMk.h"

#include "exchange/Sequences.h"
#include "model/FactoryImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <unistd.h>

using namespace mk;
using namespace mk::test;

namespace {

const std::filesystem::path& BackupFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mk-fuzz-write-" + std::to_string(getpid()));
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const std::vector<uint8_t> factory8 = BuildFactoryImage({8192, 0});
    static const std::vector<uint8_t> factory32 = BuildFactoryImage({32768, 0});
    const bool big = data[0] & 1;
    const std::vector<uint8_t>& factory = big ? factory32 : factory8;
    const int memorySize = big ? 32768 : 8192;
    const int half = memorySize / 2;

    std::vector<uint8_t> fresh = factory;
    const uint8_t* body = data + 2;
    const size_t n = size - 2;
    if (data[0] & 8) {
        if (n > 0)
            for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = body[i % n];
    } else {
        for (size_t i = 0; i + 3 <= n; i += 3) fresh[size_t(body[i] | (body[i + 1] << 8)) % fresh.size()] = body[i + 2];
    }

    FakeClock clock;
    FakeNames names{{{1, "/dev/fake"}}};
    FakeMk fake(clock, BusAddressForMemorySize(memorySize), data[0] & 2 ? 2 : 1, MemoryOfImage(fresh));
    const std::vector<uint8_t> memoryBefore = fake.memory;
    const size_t silentAfter = size_t(data[1]) * 8;
    // Every block begun lies inside the memory and clear of the two never-read pages (checked
    // as it is begun, before the fake MK would store it).
    fake.answer = [&](const SentFrame& f) {
        if (f.command == 12) {
            const int a = f.Word(0), len = f.Word(1);
            if (a < 32 || a + len > memorySize || (a < half + 32 && a + len > half)) std::abort();
        }
        return !silentAfter || fake.sent.size() <= silentAfter;
    };
    std::vector<std::pair<int, int>> committed;
    fake.onCommit = [&](std::vector<uint8_t>&, uint16_t a, uint16_t len) { committed.emplace_back(a, len); };
    TZQ_RS link(fake, names, clock);
    RecordingUi ui;
    ui.cancelAfterEvents = 100000;  // an MK that never answers is given up, as a user would

    static TMK model;  // construction builds the catalogs once
    model.DeviceCode = 1;
    model.Image = factory;
    model.LoadBlocksAfterRead();
    model.LoadBlock(14);
    const auto image = model.Image;
    const auto records = model.Records;

    WriteOptions options;
    options.backupFolder = BackupFolder().string();
    options.verify = data[0] & 4;
    const SequenceOutcome out = WriteSettings(link, model, ui, nullptr, options);
    if (!out.backupPath.empty()) std::filesystem::remove(out.backupPath);

    const bool written = out.result == SequenceResult::Done || out.result == SequenceResult::Partial;
    if (!written && out.cause != FailureCause::Verify && (model.Image != image || model.Records != records))
        std::abort();
    if (out.result == SequenceResult::Refused || out.cause == FailureCause::Directory)
        for (const SentFrame& f : fake.sent)
            if (f.command == 12 || f.command == 4 || f.command == 7) std::abort();

    // No two blocks committed overlap; nothing outside them changes.
    std::vector<bool> inBlock(size_t(memorySize), false);
    for (const auto& [a, len] : committed) {
        for (int i = a; i < a + len; ++i) {
            if (inBlock[size_t(i)]) std::abort();
            inBlock[size_t(i)] = true;
        }
    }
    for (size_t i = 0; i < memoryBefore.size(); ++i)
        if (!inBlock[i] && fake.memory[i] != memoryBefore[i]) std::abort();
    // "Recorded" with nothing sent is a lie; a partial write names what it did not write.
    if (out.result == SequenceResult::Done && fake.Count(12) == 0) std::abort();
    if (out.result == SequenceResult::Partial && out.message.empty()) std::abort();
    return 0;
}
