#include "SimMemory.h"

#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Error.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace mksim {

namespace {

constexpr int kPage = 32;
// The oscilloscope records lie at fixed image offsets, outside every block.
constexpr size_t kOscHead[2] = {3542, 7606};
constexpr size_t kOscSamples = 512;

void Put(std::vector<uint8_t>& rec, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) rec.at(at + size_t(i)) = uint8_t(value >> (8 * i));
}

// Block offset of a byte inside a record of a field that holds an array of records.
size_t RecordOffset(const char* field, int recordSize, int index, int within) {
    const mk::FieldDef* f = mk::FindField(field);
    if (!f) throw mk::MkError(std::string("field table has no ") + field);
    return size_t(f->offset) + size_t(recordSize) * size_t(index) + size_t(within);
}

// A journal record of block 7: minutes, day, month, seconds, metres, petrol ml, gas ml.
void JournalRecord(std::vector<uint8_t>& rec, const char* field, int index, int minutes, int day, int month,
                   uint32_t seconds, uint32_t metres, uint32_t petrol, uint32_t gas) {
    size_t at = RecordOffset(field, 20, index, 0);
    Put(rec, at, uint64_t(minutes), 2);
    Put(rec, at + 2, uint64_t(day), 1);
    Put(rec, at + 3, uint64_t(month), 1);
    Put(rec, at + 4, seconds, 4);
    Put(rec, at + 8, metres, 4);
    Put(rec, at + 12, petrol, 4);
    Put(rec, at + 16, gas, 4);
}

void SetPid(std::vector<uint8_t>& rec, int pid) {
    const mk::FieldDef* f = mk::FindField("PidSet");
    if (!f) throw mk::MkError("field table has no PidSet");
    rec.at(f->offset + size_t((pid - 1) / 8)) |= uint8_t(0x80 >> ((pid - 1) % 8));
}

// Error record of block 13: the fault, its date and a freeze frame of a few engine values.
void ErrorRecord(std::vector<uint8_t>& rec, int index, int minutes, int day, int month, uint32_t code,
                 std::initializer_list<std::pair<int, int>> frame) {
    size_t at = RecordOffset("ErrorJournal", 92, index, 0);
    Put(rec, at, uint64_t(minutes), 2);
    Put(rec, at + 2, uint64_t(day), 1);
    Put(rec, at + 3, uint64_t(month), 1);
    Put(rec, at + 4, code, 4);
    Put(rec, at + 8, code, 4);  // the fault that caused the snapshot
    for (auto [offset, value] : frame) Put(rec, at + size_t(offset), uint64_t(uint16_t(int16_t(value))), 2);
}

// Sample journals and totals, as an MK that has been driven for a while would hold them.
void AddSampleData(mk::TMK& m) {
    m.LoadBlocksAfterRead();
    m.Set("AllSumTime", 1234L * 3600 + 56 * 60);
    m.Set("AllSumPath", 98765432);
    m.Set("AllSumPetrol", 8123456);
    m.Set("AllSumGas", 456789);
    m.Set("TripSumTime", 2 * 3600 + 15 * 60);
    m.Set("TripSumPath", 143200);
    m.Set("TripSumPetrol", 11800);
    m.Set("TankSumTime", 9 * 3600);
    m.Set("TankSumPath", 512300);
    m.Set("TankSumPetrol", 41200);
    m.Set("AllPathStart", 15000);

    auto& b7 = m.Record(7);
    JournalRecord(b7, "TripJournal", 0, 8 * 60 + 12, 3, 6, 2 * 3600 + 15 * 60, 143200, 11800, 0);
    JournalRecord(b7, "TripJournal", 1, 18 * 60 + 40, 2, 6, 45 * 60, 38100, 3050, 0);
    JournalRecord(b7, "TripJournal", 2, 7 * 60 + 5, 1, 6, 3 * 3600, 250400, 19900, 1200);
    JournalRecord(b7, "TankJournal", 0, 17 * 60 + 30, 2, 6, 9 * 3600, 512300, 41200, 0);
    JournalRecord(b7, "TankJournal", 1, 9 * 60 + 50, 21, 5, 11 * 3600, 604000, 48800, 3100);

    auto& b13 = m.Record(13);
    for (int pid : {3, 4, 5, 12, 13}) SetPid(b13, pid);
    // Freeze-frame offsets within the error record: load 14, coolant 16, speed 30, rpm 32.
    ErrorRecord(b13, 0, 9 * 60 + 41, 4, 6, 0x0171, {{12, 0x0200}, {14, 63}, {16, 91}, {30, 57}, {32, 2150}});
    ErrorRecord(b13, 1, 21 * 60 + 3, 28, 5, 0x0300, {{12, 0x0100}, {14, 22}, {16, 37}, {30, 0}, {32, 810}});
    m.StoreBlock(1);
    m.StoreBlock(7);
    m.StoreBlock(13);
}

// A capture of a decaying sine across both records.
void AddOscilloscope(std::vector<uint8_t>& image) {
    const uint8_t head1[8] = {4, 0, 0, 0, 128, 0, 1, 0};
    const uint8_t head2[8] = {1, 0, 0, 0, 0xD2, 0x04, 4, 0};  // reading 1234
    for (int r = 0; r < 2; ++r) {
        size_t at = kOscHead[r];
        if (at + 8 + kOscSamples > image.size()) return;
        std::copy_n(r == 0 ? head1 : head2, 8, image.begin() + std::ptrdiff_t(at));
        for (size_t i = 0; i < kOscSamples; ++i) {
            double t = double(r * kOscSamples + i);
            double v = 128 + 100 * std::exp(-t / 700.0) * std::sin(t * 2 * M_PI / 64.0);
            image[at + 8 + i] = uint8_t(std::lround(v));
        }
    }
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::vector<uint8_t> ImageOfMemory(const std::vector<uint8_t>& memory) {
    const size_t half = memory.size() / 2;
    std::vector<uint8_t> image;
    image.reserve(memory.size() - 2 * kPage);
    image.insert(image.end(), memory.begin() + kPage, memory.begin() + std::ptrdiff_t(half));
    image.insert(image.end(), memory.begin() + std::ptrdiff_t(half + kPage), memory.end());
    return image;
}

std::vector<uint8_t> MemoryOfImage(const std::vector<uint8_t>& image) {
    const size_t memorySize = image.size() + 2 * kPage;
    const size_t half = memorySize / 2;
    std::vector<uint8_t> memory(memorySize, 0);
    std::copy(image.begin(), image.begin() + std::ptrdiff_t(half - kPage), memory.begin() + kPage);
    std::copy(image.begin() + std::ptrdiff_t(half - kPage), image.end(), memory.begin() + std::ptrdiff_t(half + kPage));
    return memory;
}

bool BuildMemory(const MemorySpec& spec, Memory& out, std::string& error) {
    try {
        std::vector<uint8_t> image;
        uint16_t code = 1;
        if (!spec.imageFile.empty()) {
            std::vector<uint8_t> bytes;
            if (!ReadFile(spec.imageFile, bytes)) {
                error = "cannot read " + spec.imageFile;
                return false;
            }
            std::string reason;
            if (!mk::DecodeSettingsFile(bytes, code, image, reason)) {
                error = spec.imageFile + ": " + reason;
                return false;
            }
            if (spec.memorySize && size_t(spec.memorySize) != image.size() + 2 * kPage) {
                error = spec.imageFile + " does not hold a memory of that size";
                return false;
            }
            if (spec.variant >= 0) Put(image, 60, uint64_t(spec.variant), 4);
        } else {
            const int size = spec.memorySize ? spec.memorySize : 8192;
            mk::FactoryOptions fo;
            fo.memorySize = size;
            fo.firmwareVariant = uint32_t(spec.variant >= 0 ? spec.variant : 1);
            image = mk::BuildFactoryImage(fo);
            mk::TMK m;
            m.Image = std::move(image);
            AddSampleData(m);
            image = std::move(m.Image);
            AddOscilloscope(image);
        }
        if (spec.deviceCode >= 0) code = uint16_t(spec.deviceCode);
        out.bytes = MemoryOfImage(image);
        out.deviceCode = code;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool SaveMemory(const std::string& path, uint16_t deviceCode, const std::vector<uint8_t>& memory, std::string& error) {
    try {
        mk::TMK m;
        m.DeviceCode = deviceCode;
        m.Image = ImageOfMemory(memory);
        mk::SaveSettingsFile(m, path);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace mksim
