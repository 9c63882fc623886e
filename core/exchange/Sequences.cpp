#include "exchange/Sequences.h"

#include "link/Requests.h"
#include "model/FieldTable.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/Lang.h"
#include "util/Round.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace mk {

namespace {

constexpr uint16_t kIdentifyTimeoutMs = 100;
constexpr uint16_t kWriteTimeoutMs = 2000;
constexpr int kMaxDirectoryEntries = 14;  // the 68-byte directory has room for no more
constexpr size_t kMaxNamedFields = 20;
constexpr std::array<int, 13> kModelBlocks{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};

struct Attempt {
    uint8_t address;
    uint32_t memorySize;
};
constexpr std::array<Attempt, 3> kIdentifyAttempts{{{0xFC, 8192}, {0xFD, 8192}, {0xFE, 32768}}};

constexpr BiText kTextBackupFailed{"Не удалось сохранить резервную копию настроек МК, в МК ничего не записано: ",
                                   "Cannot save the backup of the device's settings, nothing was written: "};
constexpr BiText kTextBadDirectory{"Каталог блоков в памяти МК повреждён, в МК ничего не записано.",
                                   "The block directory in the device's memory is damaged, nothing was written."};
constexpr BiText kTextVerifyFailed{"Проверка записи: МК хранит не те значения, что были записаны, в полях: ",
                                   "Check after writing: the device holds other values than were written in the fields: "};
constexpr BiText kTextMore{" и ещё ", " and more: "};

uint16_t U16(const std::vector<uint8_t>& image, size_t at) {
    return at + 1 < image.size() ? static_cast<uint16_t>(image[at] | (image[at + 1] << 8)) : 0;
}
uint32_t U32(const std::vector<uint8_t>& image, size_t at) {
    return at + 3 < image.size() ? static_cast<uint32_t>(U16(image, at) | (uint32_t(U16(image, at + 2)) << 16)) : 0;
}

// One directory entry as the write uses it: n data bytes at image offset A - 32.
struct Entry {
    uint16_t address;
    int length;  // n = BlockLength - 4
};

// The entries of the image's directory, or false when an entry lies outside the image.
bool DirectoryEntries(const std::vector<uint8_t>& image, std::vector<Entry>& out) {
    out.clear();
    if (image.size() < static_cast<size_t>(kDirectorySize)) return false;
    const uint32_t count = U32(image, 0);
    if (count > static_cast<uint32_t>(kMaxDirectoryEntries)) return false;
    for (uint32_t r = 1; r <= count; ++r) {
        const uint16_t a = U16(image, 4 * r);
        const int n = int(U16(image, 4 * r + 2)) - 4;
        if (n < 0 || a < 32 || size_t(a - 32) + size_t(n) > image.size()) return false;
        out.push_back({a, n});
    }
    return true;
}

// Writes a settings file beside its final name, then renames it into place.
void WriteBackup(const std::string& path, uint16_t deviceCode, const std::vector<uint8_t>& image) {
    const std::vector<uint8_t> bytes = EncodeSettingsFile(deviceCode, image);
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw MkError("cannot create " + temp);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw MkError("cannot write " + temp);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw MkError("cannot rename " + temp + ": " + ec.message());
    }
}

std::string SaveBackup(const std::string& folder, uint16_t deviceCode, const std::vector<uint8_t>& image) {
    if (folder.empty()) throw MkError("no backup folder");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw MkError(folder + ": " + ec.message());
    const std::string name = BackupFileName(deviceCode, static_cast<int64_t>(std::time(nullptr)));
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    std::filesystem::path path = base;
    for (int i = 2; std::filesystem::exists(path, ec); ++i)  // two writes within one second
        path = std::filesystem::path(folder) / (base.stem().string() + "-" + std::to_string(i) + ".trvs");
    WriteBackup(path.string(), deviceCode, image);
    return path.string();
}

// Reads back the pages that hold the blocks' data and lays them over a copy of `sent`.
std::vector<uint8_t> ReadBack(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const std::vector<uint8_t>& sent,
                              const std::vector<Entry>& entries) {
    const Geometry g = GeometryForAddress(id.busAddress);
    std::set<int> pages;
    for (const Entry& e : entries)
        for (int s = e.address - 32; s < e.address - 32 + e.length; ++s) pages.insert(g.MemoryAddress(s) / kPageSize);
    std::vector<uint8_t> image = sent;
    link.ReplyTimeout = kIdentifyTimeoutMs;
    int done = 0;
    uint8_t buf[kPageSize];
    for (int page : pages) {
        ReadPage(link, id.busAddress, static_cast<uint16_t>(page), buf);
        for (int j = 0; j < kPageSize; ++j) {
            const int offset = g.ImageOffset(page * kPageSize + j);
            if (offset >= 0 && size_t(offset) < image.size()) image[size_t(offset)] = buf[j];
        }
        ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(++done * 100.0 / double(pages.size()))));
    }
    return image;
}

} // namespace

bool IdentifyDevice(TZQ_RS& link, SequenceUi& ui, DeviceId& id) {
    for (size_t i = 0;; i = (i + 1) % kIdentifyAttempts.size()) {
        id.busAddress = kIdentifyAttempts[i].address;
        id.memorySize = kIdentifyAttempts[i].memorySize;
        link.ReplyTimeout = kIdentifyTimeoutMs;
        try {
            id.deviceCode = Identify(link, id.busAddress);
            return true;
        } catch (const MkError&) {
        }
        ui.ProcessEvents();
        if (ui.Cancelled()) return false;
    }
}

void ReadMemory(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, std::vector<uint8_t>& image) {
    const int perHalf = static_cast<int>(id.memorySize / 64);
    const int total = static_cast<int>(id.memorySize / 32) - 2;
    image.clear();
    image.reserve(size_t(total) * kPageSize);
    uint8_t buf[kPageSize];
    for (int half = 0; half < 2; ++half) {
        for (int k = 1; k < perHalf; ++k) {
            const int page = half * perHalf + k;
            ReadPage(link, id.busAddress, static_cast<uint16_t>(page), buf);
            image.insert(image.end(), buf, buf + kPageSize);
            ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(page * 100.0 / total)));
        }
    }
}

namespace {

void StartProgress(SequenceUi& ui) {
    ui.OpenProgress();
    ui.ShowCancel(true);
    ui.SetLabel(kTextNotConnected.str());
    ui.ShowGauge(false);
}

void StartStage(SequenceUi& ui, const BiText& label) {
    ui.SetLabel(label.str());
    ui.SetGauge(0);
    ui.ShowGauge(true);
    ui.ProcessEvents();
}

} // namespace

SequenceOutcome ReadSettings(TZQ_RS& link, TMK& model, SequenceUi& ui, const FindDeviceFn& findDevice) {
    SequenceOutcome out;
    if (findDevice && !findDevice()) {
        out.result = SequenceResult::NotFound;
        return out;
    }
    link.OpenPort();
    link.SetBaudRate(115200);
    StartProgress(ui);
    try {
        if (!IdentifyDevice(link, ui, out.device)) {
            out.result = SequenceResult::Cancelled;
        } else {
            StartStage(ui, kTextReading);
            ui.ShowCancel(false);
            // Read into a buffer of its own: a read that breaks off leaves the model's image,
            // DeviceCode and records as they were.
            std::vector<uint8_t> image;
            ReadMemory(link, ui, out.device, image);
            model.DeviceCode = out.device.deviceCode;
            model.Image = std::move(image);
            model.LoadBlocksAfterRead();
            out.result = SequenceResult::Done;
        }
    } catch (const std::exception& e) {
        out.result = SequenceResult::Failed;
        out.cause = FailureCause::Link;
        out.message = e.what();
    }
    ui.CloseProgress();
    link.ClosePort();
    if (out.result == SequenceResult::Failed) ui.ShowError(out.message);
    return out;
}

SequenceOutcome WriteSettings(TZQ_RS& link, TMK& model, SequenceUi& ui, const FindDeviceFn& findDevice,
                              const WriteOptions& options) {
    SequenceOutcome out;
    if (findDevice && !findDevice()) {
        out.result = SequenceResult::NotFound;
        return out;
    }
    // Everything the run may change, to put back when it does not end with the write done.
    const std::vector<std::vector<uint8_t>> keptRecords = model.Records;
    const std::vector<uint8_t> keptImage = model.Image;
    const Directory keptDir = model.Dir;
    // The image is the master copy: the blocks to send are taken from it, not from records
    // that may hold a cancelled journal clearing or a block 14 never loaded from this image.
    for (int k : kModelBlocks) model.LoadBlock(k);
    const std::vector<std::vector<uint8_t>> sendRecords = model.Records;
    const uint32_t keptVariant = model.Dir.FirmwareVariant;

    link.OpenPort();
    link.SetBaudRate(115200);
    StartProgress(ui);
    try {
        if (!IdentifyDevice(link, ui, out.device)) {
            out.result = SequenceResult::Cancelled;
        } else if (out.device.deviceCode != model.DeviceCode) {
            out.result = SequenceResult::Refused;
            out.message = kTextOtherDevice.str();
        } else {
            StartStage(ui, kTextReading);
            ui.ShowCancel(false);
            std::vector<uint8_t> fresh;
            ReadMemory(link, ui, out.device, fresh);
            model.Image = fresh;
            model.Records = sendRecords;
            for (int k : kModelBlocks) model.StoreBlock(k);
            model.ReadDirectory();
            std::vector<Entry> entries;
            if (model.Dir.FirmwareVariant != keptVariant) {
                out.result = SequenceResult::Refused;
                out.message = kTextOtherFirmware.str();
            } else if (!DirectoryEntries(model.Image, entries)) {
                out.result = SequenceResult::Failed;
                out.cause = FailureCause::Directory;
                out.message = kTextBadDirectory.str();
            } else if (!ui.ConfirmWrite(fresh, keptImage)) {
                out.result = SequenceResult::Cancelled;
                out.declined = true;
            } else {
                try {
                    out.backupPath = SaveBackup(options.backupFolder, out.device.deviceCode, fresh);
                } catch (const std::exception& e) {
                    out.cause = FailureCause::Backup;
                    throw MkError(kTextBackupFailed.str() + e.what());
                }
                StartStage(ui, kTextWriting);
                for (size_t r = 0; r < entries.size(); ++r) {
                    const Entry& e = entries[r];
                    link.ReplyTimeout = kWriteTimeoutMs;
                    WriteBlock(link, out.device.busAddress, e.address, model.Image.data() + (e.address - 32),
                               static_cast<uint16_t>(e.length));
                    ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(double(r + 1) * 100.0 / double(entries.size()))));
                }
                out.result = SequenceResult::Done;
                if (options.verify) {
                    StartStage(ui, kTextVerifying);
                    const std::vector<uint8_t> back = ReadBack(link, ui, out.device, model.Image, entries);
                    const std::vector<std::string> differ = DifferingSettings(model.Image, back);
                    if (!differ.empty()) {
                        out.result = SequenceResult::Failed;
                        out.cause = FailureCause::Verify;
                        out.message = kTextVerifyFailed.str();
                        for (size_t i = 0; i < differ.size() && i < kMaxNamedFields; ++i)
                            out.message += (i ? ", " : "") + differ[i];
                        if (differ.size() > kMaxNamedFields)
                            out.message += kTextMore.str() + std::to_string(differ.size() - kMaxNamedFields);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        out.result = SequenceResult::Failed;
        if (out.cause == FailureCause::None) out.cause = FailureCause::Link;
        out.message = e.what();
    }
    if (out.result != SequenceResult::Done) {
        model.Image = keptImage;
        model.Records = keptRecords;
        model.Dir = keptDir;
    }
    ui.CloseProgress();
    link.ClosePort();
    if (out.result == SequenceResult::Done) ui.ShowInfo(kTextRecorded.str());
    else if (!out.message.empty()) ui.ShowError(out.message);
    return out;
}

std::string BackupFileName(uint16_t deviceCode, int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    char name[64];
    std::snprintf(name, sizeof name, "%04X_%s.trvs", deviceCode, stamp);
    return name;
}

std::vector<std::string> DifferingSettings(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& readBack) {
    std::vector<std::string> names;
    if (sent.size() < static_cast<size_t>(kDirectorySize)) return names;
    for (const FieldDef& f : FieldTable()) {
        if (f.kind != FieldKind::Setting || f.block < 1 || f.block > kMaxDirectoryEntries) continue;
        const int a = U16(sent, size_t(4 * f.block));
        const int n = std::min(int(U16(sent, size_t(4 * f.block + 2))) - 4, RecordSize(f.block));
        if (n <= 0 || a < 32) continue;
        const bool whole = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits;
        const int width = whole ? f.count : EncWidth(f.enc);
        const int elements = whole ? 1 : f.count;
        const int step = f.stride ? f.stride : width;
        bool differs = false;
        for (int i = 0; i < elements && !differs; ++i) {
            for (int b = 0; b < width && !differs; ++b) {
                const int o = f.offset + i * step + b;
                if (o >= n) break;
                const size_t at = size_t(a - 32 + o);
                if (at >= sent.size()) break;
                differs = at >= readBack.size() || sent[at] != readBack[at];
            }
        }
        if (differs) names.emplace_back(f.name);
    }
    return names;
}

} // namespace mk
