/*
 * Produces the bytes a simulated MK serves and turns them back into a settings file. BuildMemory
 * works on an image, either decoded from a file or built by the factory code and filled with
 * samples, and converts it to whole memory as its last step; SaveMemory makes the reverse
 * conversion. Sample journals reach the image through a TMK that holds it for a moment, while the
 * oscilloscope capture is stored straight into it. Both entry points turn a std::exception into
 * false plus a text in error.
 */
#include "SimMemory.h"

#include "journals/JournalRecords.h"
#include "journals/Journals.h"
#include "journals/Oscilloscope.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/FileIo.h"

#include <algorithm>
#include <cmath>

namespace mksim {

namespace {

// A journal record: time of day, date, travel time (s), distance (m), petrol and gas (ml).
struct SampleTrip {
    // Time of day is in minutes since midnight: 8 * 60 + 12 = 492 stands for 08:12.
    int minutes, day, month;
    uint32_t seconds, metres, petrol, gas;
};

// Trips and tanks share one field layout, so area alone selects the journal. The samples below put
// the newest record at index 0.
void PutJournalRecord(mk::BlockRecords& r, const mk::JournalArea& area, int index, const SampleTrip& t) {
    namespace jr = mk::journal_record;
    mk::Write(r, area.Field(index, jr::TimeOfDay), t.minutes);
    mk::Write(r, area.Field(index, jr::Day), t.day);
    mk::Write(r, area.Field(index, jr::Month), t.month);
    mk::Write(r, area.Field(index, jr::TravelTime), t.seconds);
    mk::Write(r, area.Field(index, jr::Distance), t.metres);
    mk::Write(r, area.Field(index, jr::Petrol), t.petrol);
    mk::Write(r, area.Field(index, jr::Gas), t.gas);
}

// One freeze-frame parameter: its pid and the values of its fields in display order.
struct SampleValue {
    int pid;
    // Needs one entry for each field FreezeFrameFields returns: pid 3 takes two, such as {2, 0},
    // the other sample pids one.
    std::vector<int> values;
};

// An error record: the fault, its date and a freeze frame of a few engine values.
void PutErrorRecord(mk::BlockRecords& r, int index, int minutes, int day, int month, uint32_t code,
                    const std::vector<SampleValue>& frame) {
    namespace er = mk::error_record;
    const mk::JournalArea area = mk::ErrorArea();
    mk::Write(r, area.Field(index, er::TimeOfDay), minutes);
    mk::Write(r, area.Field(index, er::Day), day);
    mk::Write(r, area.Field(index, er::Month), month);
    mk::Write(r, area.Field(index, er::FaultCode), code);
    mk::Write(r, area.Field(index, er::SnapshotCode), code);  // the fault that caused the snapshot
    for (const SampleValue& v : frame) {
        const std::vector<mk::SubField> fields = mk::FreezeFrameFields(v.pid);
        // The counts are compared before the first write of this pid, since a shorter list would
        // be read past its end.
        if (fields.size() != v.values.size()) throw mk::MkError("freeze frame has no pid " + std::to_string(v.pid));
        for (size_t i = 0; i < fields.size(); ++i) mk::Write(r, area.Field(index, fields[i]), v.values[i]);
    }
}

// Sample journals and totals, as an MK that has been driven for a while would hold them.
void AddSampleData(mk::TMK& m) {
    m.LoadBlocksAfterRead();
    m.Set("AllSumTime", 1234L * 3600 + 56 * 60);
    m.Set("AllSumPath", 98765432);
    m.Set("AllSumPetrol", 8123456);
    m.Set("AllSumGas", 456789);
    // The trip and tank sums repeat record 0 of their journals below: 2 h 15 min is 8100 s, over
    // 143200 m with 11800 ml.
    m.Set("TripSumTime", 2 * 3600 + 15 * 60);
    m.Set("TripSumPath", 143200);
    m.Set("TripSumPetrol", 11800);
    m.Set("TankSumTime", 9 * 3600);
    m.Set("TankSumPath", 512300);
    m.Set("TankSumPetrol", 41200);
    m.Set("AllPathStart", 15000);

    mk::BlockRecords& r = m.Records;
    PutJournalRecord(r, mk::TripArea(), 0, {8 * 60 + 12, 3, 6, 2 * 3600 + 15 * 60, 143200, 11800, 0});
    PutJournalRecord(r, mk::TripArea(), 1, {18 * 60 + 40, 2, 6, 45 * 60, 38100, 3050, 0});
    PutJournalRecord(r, mk::TripArea(), 2, {7 * 60 + 5, 1, 6, 3 * 3600, 250400, 19900, 1200});
    PutJournalRecord(r, mk::TankArea(), 0, {17 * 60 + 30, 2, 6, 9 * 3600, 512300, 41200, 0});
    PutJournalRecord(r, mk::TankArea(), 1, {9 * 60 + 50, 21, 5, 11 * 3600, 604000, 48800, 3100});

    // Fuel system 1 and 2, load, coolant, rpm and speed.
    for (int pid : {3, 4, 5, 12, 13}) mk::SetPidPresent(r, pid);
    PutErrorRecord(r, 0, 9 * 60 + 41, 4, 6, 0x0171, {{3, {2, 0}}, {4, {63}}, {5, {91}}, {13, {57}}, {12, {2150}}});
    PutErrorRecord(r, 1, 21 * 60 + 3, 28, 5, 0x0300, {{3, {1, 0}}, {4, {22}}, {5, {37}}, {13, {0}}, {12, {810}}});
    // Storing comes after every edit, because BuildMemory takes only m.Image back and drops m with
    // its Records.
    m.StoreBlock(1);
    m.StoreBlock(7);
    m.StoreBlock(13);
}

// A capture of a decaying sine across both records.
void AddOscilloscope(std::vector<uint8_t>& image) {
    mk::Oscilloscope osc;
    osc.SetTimeBase(4);
    osc.SetVoltScale(1);
    osc.SetReading(1234);
    for (size_t i = 0; i < osc.Samples.size(); ++i) {
        const double t = double(i);
        // The swing never exceeds 100 around 128, so the result stays within 28 to 228 and fits a
        // byte. One period is 64 samples: sample 0 gives 128, sample 16 gives 128 + 97.7, rounded
        // to 226.
        osc.Samples[i] = uint8_t(std::lround(128 + 100 * std::exp(-t / 700.0) * std::sin(t * 2 * M_PI / 64.0)));
    }
    osc.Store(image);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    std::string bytes;
    // One byte past the largest settings file, so that a longer one is still seen as longer.
    if (mk::ReadRegularFile(path, 2 + 32704 + 1, bytes, reason) != mk::ReadStatus::Ok) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// On failure error is set and out keeps its old contents, since it is assigned only after
// everything else has succeeded.
bool BuildMemory(const MemorySpec& spec, Memory& out, std::string& error) {
    try {
        std::vector<uint8_t> image;
        uint16_t code = 1;
        if (!spec.imageFile.empty()) {
            std::vector<uint8_t> bytes;
            std::string reason;
            if (!ReadFile(spec.imageFile, bytes, reason)) {
                error = "cannot read " + spec.imageFile + ": " + reason;
                return false;
            }
            if (!mk::DecodeSettingsFile(bytes, code, image, reason)) {
                error = spec.imageFile + ": " + reason;
                return false;
            }
            mk::Geometry g{};
            // g is looked at only once the image size is known to be valid. A requested size of 0
            // accepts either geometry; 8192 with a 32 KB image is refused.
            if (!mk::GeometryForImageSize(image.size(), g) || (spec.memorySize && spec.memorySize != g.memorySize)) {
                error = spec.imageFile + " does not hold a memory of that size";
                return false;
            }
            if (spec.variant >= 0) {
                // Reading the directory first and writing it back whole keeps its other entries
                // while the variant changes.
                mk::Directory d = mk::ReadDirectoryOf(image);
                d.FirmwareVariant = uint32_t(spec.variant);
                mk::WriteDirectoryOf(image, d);
            }
        } else {
            const int size = spec.memorySize ? spec.memorySize : 8192;
            mk::FactoryOptions fo;
            fo.memorySize = size;
            fo.firmwareVariant = uint32_t(spec.variant >= 0 ? spec.variant : 1);
            fo.deviceCode = uint16_t(spec.deviceCode >= 0 ? spec.deviceCode : 1);
            image = mk::BuildFactoryImage(fo);
            mk::TMK m;
            // The image is moved into the TMK and back again, so it is empty in between; the
            // capture can be added only after its return.
            m.Image = std::move(image);
            AddSampleData(m);
            image = std::move(m.Image);
            AddOscilloscope(image);
        }
        // An explicit code wins over the one decoded from the file; without it the file's code, or
        // 1 for factory memory, stands.
        if (spec.deviceCode >= 0) code = uint16_t(spec.deviceCode);
        out.bytes = mk::MemoryOfImage(image);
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
        m.Image = mk::ImageOfMemory(memory);
        mk::SaveSettingsFile(m, path);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace mksim
