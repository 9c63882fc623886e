#include "exchange/Sequences.h"

#include "exchange/Backups.h"

#include "link/Requests.h"
#include "model/FieldTable.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"
#include "util/LocalTime.h"
#include "util/Round.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

namespace mk {

namespace {

// Short, because identification runs through addresses that may not answer. ReadMemory sets no
// time-out of its own and works with this one; ReadBack sets it again after the writes.
constexpr uint16_t kIdentifyTimeoutMs = 100;
constexpr uint16_t kWriteTimeoutMs = 2000;
constexpr size_t kMaxNamedFields = 20;

struct Attempt {
    uint8_t address;
    uint32_t memorySize;
};
// The address that answers also fixes the memory size, from which ReadMemory works out the page
// numbers.
constexpr std::array<Attempt, 3> kIdentifyAttempts{{{0xFC, 8192}, {0xFD, 8192}, {0xFE, 32768}}};

constexpr BiText kTextBackupFailed{"Не удалось сохранить резервную копию настроек МК, в МК ничего не записано: ",
                                   "Cannot save the backup of the device's settings, nothing was written: "};
constexpr BiText kTextBadDirectory{"Каталог блоков в памяти МК повреждён, в МК ничего не записано: ",
                                   "The block directory in the device's memory is damaged, nothing was written: "};
constexpr BiText kTextBadFileDirectory{"Каталог блоков в настройках повреждён, в МК ничего не записано: ",
                                       "The block directory of the settings is damaged, nothing was written: "};
constexpr BiText kTextNotWritten{"Не записаны настройки, для которых в МК нет места: ",
                                 "Not written, the device keeps no place for these settings: "};
constexpr BiText kTextNoBlock{"этот МК не хранит блок ", "this MK keeps no block "};
constexpr BiText kTextShortBlock{" этого МК короче (", " of this MK is shorter ("};
constexpr BiText kTextBlocksMissing{"В настройках нет блоков, МК хранит их как прежде: ",
                                    "The settings hold no such blocks, the device keeps them as they were: "};
constexpr BiText kTextBlockCut{" в настройках короче (", " of the settings is shorter ("};
constexpr BiText kTextCheckUnfinished{"Все блоки записаны в МК, но проверку записи не удалось закончить: ",
                                      "Every block was written to the device, but the check after writing could not finish: "};
constexpr BiText kTextBrokenOff{"Запись прервана пользователем.", "Broken off by the user."};
constexpr BiText kTextBackupIs{"Память МК до записи сохранена в файле ",
                               "The device's memory as it was before the write is saved in "};
constexpr BiText kTextHowBack{"Чтобы вернуть МК как было, загрузите этот файл и запишите его в МК.",
                              "To put the device back as it was, load that file and write it to the device."};
constexpr BiText kTextVerifyFailed{"Проверка записи: МК хранит не те значения, что были записаны, в полях: ",
                                   "Check after writing: the device holds other values than were written in the fields: "};
constexpr BiText kTextMore{" и ещё ", " and more: "};

// Thrown when the user breaks off where Cancel is hidden (the memory being read or written).
struct BrokenOff : MkError {
    BrokenOff() : MkError(kTextBrokenOff.str()) {}
};

// Called between requests, so a page or block under way is finished before the run stops. The
// exception ends the run through the handlers of ReadSettings and WriteSettings, which report
// Cancelled for it and not Failed.
void CheckBrokenOff(SequenceUi& ui) {
    if (ui.BrokenOff()) throw BrokenOff();
}

class AbandonScope {
public:
    AbandonScope(TZQ_RS& link, SequenceUi& ui) : link_(link) {
        link_.Abandon = [&ui] { return ui.BrokenOff(); };
    }
    ~AbandonScope() { link_.Abandon = nullptr; }
    AbandonScope(const AbandonScope&) = delete;
    AbandonScope& operator=(const AbandonScope&) = delete;

private:
    TZQ_RS& link_;
};

std::string SaveBackup(const std::string& folder, uint16_t deviceCode, const std::vector<uint8_t>& image) {
    return SaveBackupFile(folder, deviceCode, image, static_cast<int64_t>(std::time(nullptr)));
}

} // namespace

// Goes round the addresses until one answers or the user cancels; the number of tries has no
// limit. The address and size in id are those of the latest try, so they mean something only after
// a return of true.
bool IdentifyDevice(TZQ_RS& link, SequenceUi& ui, DeviceId& id) {
    // The address that answered last time first, then the others in their order: on the
    // same MK this spares the time-outs of the addresses before its own.
    std::array<Attempt, 3> order = kIdentifyAttempts;
    const auto last = std::find_if(order.begin(), order.end(),
                                   [&](const Attempt& a) { return a.address == link.LastAddress; });
    // The rotation keeps the order of the rest: after 0xFE the tries run 0xFE, 0xFC, 0xFD. A
    // LastAddress that is not in the table leaves the order as it is.
    if (last != order.end()) std::rotate(order.begin(), last, last + 1);
    for (size_t i = 0;; i = (i + 1) % order.size()) {
        id.busAddress = order[i].address;
        id.memorySize = order[i].memorySize;
        link.ReplyTimeout = kIdentifyTimeoutMs;
        try {
            id.deviceCode = Identify(link, id.busAddress);
            link.LastAddress = id.busAddress;
            return true;
        } catch (const MkError&) {
        }
        // A failed try is expected at an address where nothing answers, so its error is dropped.
        // Events are processed after each one, so that a press of Cancel is seen by the check that
        // follows.
        ui.ProcessEvents();
        if (ui.Cancelled()) return false;
    }
}

namespace {

constexpr int kReadsToAgree = 4;  // reads of one page before its answers are called unstable

constexpr BiText kTextUnmatched{"МК присылает ответы, которых не ждали; проверьте адаптер и кабель.",
                                 "The device sends answers nobody asked for; check the adapter and cable."};
constexpr BiText kTextUnstable{"МК отвечает на чтение страницы по-разному, страница ",
                               "The device answers differently each time for page "};

using Page = std::array<uint8_t, kPageSize>;

// Reads the page again until two answers in a row agree, and takes them. The answer taken
// before does not count: were the line one answer behind, the first read again would repeat
// it; the second then brings the page's own.
void Recheck(TZQ_RS& link, SequenceUi& ui, uint8_t address, int page, Page& data) {
    Page before;
    for (int i = 0; i < kReadsToAgree; ++i) {
        CheckBrokenOff(ui);
        Page again;
        ReadPage(link, address, static_cast<uint16_t>(page), again.data());
        if (i > 0 && again == before) {
            data = again;
            return;
        }
        before = again;
    }
    throw MkError(kTextUnstable.str() + std::to_string(page));
}

// A request whose answer is known shows the line in step: an answer still on its way (one
// repeated, the real one behind a displaced answer, the rest of a stalled frame) is waiting
// before it or is taken in its place, and the MK's identification answer, shorter than any
// page's, cannot pass for one. A doubt during it (a failed attempt, bytes waiting before it)
// may have dropped such an answer unseen, so the line is not shown in step then. A failure
// of every attempt is the link's and is raised.
bool AnswersInStep(TZQ_RS& link, const DeviceId& id) {
    const uint32_t doubts = link.Doubts();
    const uint16_t code = Identify(link, id.busAddress);
    return link.Doubts() == doubts && code == id.deviceCode && link.ReplyBuffer[0] < 6 + kPageSize;
}

// At the end of a read it costs one short exchange where listening for a reply window costs
// the whole window. A failure says nothing either way there.
bool EndsInStep(TZQ_RS& link, const DeviceId& id) {
    try {
        return AnswersInStep(link, id);
    } catch (const LinkAbandoned&) {
        throw;
    } catch (const MkError&) {
        return false;
    }
}

// Rechecks the page between two answers known to be the MK's own. Answers that are not the
// page's, were they to agree, came from requests before the last known answer: the line was
// behind during the page's reads and is still behind after them unless something dropped them
// (the quiet wait after a failed attempt) or took their place unseen (requests the MK never
// got, whose places queued answers take). Either shows at the known answer after the page,
// and the page is read again on a drained line.
void ConfirmPage(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, int page, Page& data) {
    for (int i = 0; i < kReadsToAgree; ++i) {
        Recheck(link, ui, id.busAddress, page, data);
        if (AnswersInStep(link, id)) return;
        link.HeardAfterwards();
    }
    throw MkError(kTextUnmatched.str());
}

// A line falls behind unseen only by taking a repeated answer for the next request's, and a
// repeat is byte for byte an answer already taken: the one just before, or, came it late, one
// of the two or three before that. Pages alike (blank memory) cost one short exchange each.
constexpr size_t kRepeatWindow = 4;

// The last few page answers taken, whole frames.
class RecentAnswers {
public:
    // True when the answer just taken is like one of them; it joins them either way.
    bool Repeats(const TZQ_RS& link) {
        const auto* frame = link.ReplyBuffer.data();
        std::vector<uint8_t> taken(frame, frame + frame[0]);
        const bool seen = std::find(recent_.begin(), recent_.end(), taken) != recent_.end();
        if (recent_.size() == kRepeatWindow) recent_.erase(recent_.begin());
        recent_.push_back(std::move(taken));
        return seen;
    }

private:
    std::vector<std::vector<uint8_t>> recent_;
};

// A page answer like one taken just before may be that answer repeated and taken for this
// request's, the line one behind from now on with nothing waiting to show it. The page is
// taken when the answer known to be the MK's comes in step right after it; else the line is
// drained and the page read again.
void TakeRepeated(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, int page, Page& data, RecentAnswers& recent) {
    for (int i = 0;; ++i) {
        if (AnswersInStep(link, id)) return;
        if (i + 1 == kReadsToAgree) throw MkError(kTextUnmatched.str());
        link.HeardAfterwards();
        CheckBrokenOff(ui);
        ReadPage(link, id.busAddress, static_cast<uint16_t>(page), data.data());
        recent.Repeats(link);
    }
}

} // namespace

void ReadPagesChecked(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const std::vector<int>& pages,
                      const std::function<void(size_t, const uint8_t*)>& store) {
    const uint8_t address = id.busAddress;
    std::vector<Page> taken(pages.size());
    // Pages before this one were read again after a drained line and agreed.
    size_t trusted = 0;
    // Replies name no page: once one answer is displaced, every answer after it may be one
    // behind, and nothing shows it until the line falls quiet. So when the link doubts a
    // reply, every page since the last confirmed one is read again on a drained line.
    // The pass that confirms must itself stay in step: each page is confirmed between two
    // answers known to be the MK's, and an answer out of place during the pass, or heard after
    // it, and it is made again.
    auto confirm = [&](size_t end) {
        for (int round = 0;; ++round) {
            if (round == kReadsToAgree) throw MkError(kTextUnmatched.str());
            link.HeardAfterwards();
            const uint32_t displaced = link.Displacements();
            for (size_t j = trusted; j < end; ++j) {
                ConfirmPage(link, ui, id, pages[j], taken[j]);
                store(j, taken[j].data());
            }
            if (link.Displacements() == displaced && !link.HeardAfterwards()) break;
        }
        trusted = end;
    };
    RecentAnswers recent;
    for (size_t i = 0; i < pages.size(); ++i) {
        CheckBrokenOff(ui);
        const uint32_t doubts = link.Doubts();
        ReadPage(link, address, static_cast<uint16_t>(pages[i]), taken[i].data());
        if (recent.Repeats(link) && link.Doubts() == doubts) TakeRepeated(link, ui, id, pages[i], taken[i], recent);
        store(i, taken[i].data());
        if (link.Doubts() != doubts) confirm(i + 1);
    }
    if (pages.empty() || EndsInStep(link, id)) return;
    // Some answer was not matched to its request: the pages are checked again as after any
    // doubt, on a line listened to until nothing shows up out of place.
    if (trusted == pages.size()) trusted = 0;  // the pages confirmed last may be the ones displaced
    confirm(pages.size());
}

void ReadMemory(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, std::vector<uint8_t>& image) {
    const int perHalf = static_cast<int>(id.memorySize / 64);
    const int total = static_cast<int>(id.memorySize / 32) - 2;
    std::vector<int> pages;
    for (int half = 0; half < 2; ++half)
        for (int k = 1; k < perHalf; ++k) pages.push_back(half * perHalf + k);
    image.assign(size_t(total) * kPageSize, 0);
    ReadPagesChecked(link, ui, id, pages, [&](size_t i, const uint8_t* data) {
        std::copy_n(data, kPageSize, image.begin() + long(i * kPageSize));
        ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(pages[i] * 100.0 / total)));
    });
}

namespace {

void StartProgress(SequenceUi& ui) {
    ui.OpenProgress();
    ui.ShowCancel(true);
    ui.SetLabel(kTextSearching.str());
    ui.ShowGauge(false);
}

void StartStage(SequenceUi& ui, const BiText& label) {
    ui.SetLabel(label.str());
    // Set back to 0 before the gauge is shown, so that the end value of the stage before does not
    // appear under the new label.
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
    // A break-off reaches the link's waits and retries too: a dead MK does not hold it up.
    AbandonScope abandon(link, ui);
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
        const bool brokenOff = dynamic_cast<const BrokenOff*>(&e) || dynamic_cast<const LinkAbandoned*>(&e);
        out.result = brokenOff ? SequenceResult::Cancelled : SequenceResult::Failed;
        out.cause = FailureCause::Link;
        out.message = brokenOff ? kTextBrokenOff.str() : e.what();
    }
    ui.CloseProgress();
    link.ClosePort();
    if (!out.message.empty()) ui.ShowError(out.message);
    return out;
}

namespace {

// Bytes of the record of model block k that an image with this directory and geometry holds.
size_t RecordBytes(const BlockSpan& s, int k, size_t imageSize) {
    // The offset is tested first because the sizes are unsigned: with an offset past the end,
    // imageSize - s.offset would wrap to a huge number. With a block length of 120, a record of
    // 100 and 60 bytes left in the image, the result is 60.
    if (!s.located || s.offset >= imageSize) return 0;
    return std::min({s.length, static_cast<size_t>(RecordSize(k)), imageSize - s.offset});
}

// One past the last byte of a field inside its record.
size_t FieldEnd(const FieldDef& f) {
    // The stride is the distance between the starts of two elements, so the last one adds only its
    // width. Three elements of width 2 at offset 10 end at 10 + 2 * 2 + 2 = 16 without a stride,
    // and at 10 + 2 * 8 + 2 = 28 with a stride of 8.
    const size_t w = static_cast<size_t>(EncWidth(f.enc));
    return f.offset + (f.count - 1u) * (f.stride ? f.stride : w) + w;
}

// The file's blocks laid over the MK's fresh memory, and the account of what goes where.
struct WritePlan {
    std::vector<uint8_t> image;  // what is sent: the fresh memory with the file's blocks over it
    std::vector<bool> fromFile;  // by image offset: the byte sent is the file's
    std::vector<int> missing;    // model blocks the file holds nothing of: the MK keeps its own
    std::vector<std::pair<int, size_t>> cut;  // blocks shorter in the file: the MK keeps the rest
    // Settings of the file and where the MK keeps them (mkAt valid when kept).
    struct Setting {
        const FieldDef* field;
        size_t fileAt, mkAt;
        bool kept;
    };
    std::vector<Setting> settings;
    // Settings the MK has no place for, by block: the MK keeps no such block, or a shorter one.
    struct Lost {
        int block;
        size_t mkBytes;  // 0: no such block
        std::vector<std::string> names;
    };
    std::vector<Lost> lost;
    std::vector<std::string> lostNames;  // all of them, in field order
};

WritePlan PlanWrite(const std::vector<uint8_t>& file, const std::vector<uint8_t>& fresh, const Geometry& g) {
    WritePlan plan;
    plan.image = fresh;
    plan.fromFile.assign(fresh.size(), false);
    const Directory fileDir = ReadDirectoryOf(file), mkDir = ReadDirectoryOf(fresh);
    const Geometry fileGeometry = GeometryOfImage(file.size());
    size_t fileBytes[kMaxBlocks + 1] = {}, mkBytes[kMaxBlocks + 1] = {};
    BlockSpan fileSpan[kMaxBlocks + 1], mkSpan[kMaxBlocks + 1];
    for (int k : kModelBlocks) {
        fileSpan[k] = LocateBlock(fileDir, fileGeometry, k);
        mkSpan[k] = LocateBlock(mkDir, g, k);
        fileBytes[k] = RecordBytes(fileSpan[k], k, file.size());
        mkBytes[k] = RecordBytes(mkSpan[k], k, fresh.size());
        const size_t n = std::min(fileBytes[k], mkBytes[k]);
        std::copy_n(file.begin() + long(fileSpan[k].offset), n, plan.image.begin() + long(mkSpan[k].offset));
        std::fill_n(plan.fromFile.begin() + long(mkSpan[k].offset), n, true);
        if (mkBytes[k] == 0) continue;
        if (fileBytes[k] == 0) plan.missing.push_back(k);
        else if (fileBytes[k] < mkBytes[k]) plan.cut.push_back({k, fileBytes[k]});
    }
    for (const FieldDef& f : FieldTable()) {
        const int k = f.block;
        if (f.kind != FieldKind::Setting || k < 1 || k > kMaxBlocks || FieldEnd(f) > fileBytes[k]) continue;
        const bool kept = FieldEnd(f) <= mkBytes[k];
        plan.settings.push_back({&f, fileSpan[k].offset + f.offset, mkSpan[k].offset + f.offset, kept});
        if (kept) continue;
        if (plan.lost.empty() || plan.lost.back().block != k) plan.lost.push_back({k, mkBytes[k], {}});
        plan.lost.back().names.emplace_back(f.name);
        plan.lostNames.emplace_back(f.name);
    }
    return plan;
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    // Long lists are cut so that the message box stays readable: 23 names come out as the first 20
    // and a remainder of 3.
    for (size_t i = 0; i < names.size() && i < kMaxNamedFields; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > kMaxNamedFields) out += kTextMore.str() + std::to_string(names.size() - kMaxNamedFields);
    return out;
}

std::string Numbers(const std::vector<int>& blocks) {
    std::string out;
    for (size_t i = 0; i < blocks.size(); ++i) out += (i ? ", " : "") + std::to_string(blocks[i]);
    return out;
}

// "this MK keeps no block 7: PricePath, ...; block 10 of this MK ends after 200 bytes: ..."
std::string LostText(const WritePlan& plan) {
    std::string out;
    for (const WritePlan::Lost& l : plan.lost) {
        if (!out.empty()) out += "; ";
        if (l.mkBytes == 0) out += kTextNoBlock.str() + std::to_string(l.block);
        else out += Tr("блок ", "block ") + std::to_string(l.block) + kTextShortBlock.str() + std::to_string(l.mkBytes) + Tr(" байт)", " bytes)");
        out += ": " + Names(l.names);
    }
    return out;
}

// What the MK kept as it was because the file does not hold it.
std::string KeptText(const WritePlan& plan) {
    // Each sentence starts with its own line break, so the result can be appended to any message
    // and adds nothing when the file covers all the MK's blocks.
    std::string out;
    if (!plan.missing.empty()) out += "\n" + kTextBlocksMissing.str() + Numbers(plan.missing) + ".";
    for (const auto& [k, n] : plan.cut)
        out += "\n" + Tr("Блок ", "Block ") + std::to_string(k) + kTextBlockCut.str() + std::to_string(n) +
               Tr(" байт): остальное МК хранит как прежде.", " bytes): the device keeps the rest of it as it was.");
    return out;
}

// The MK's directory entries that the write sends: every entry in use that holds a block.
std::vector<int> EntriesToWrite(const Directory& dir) {
    // Entries are numbered from 1. They are the MK's, not the file's, so a block the file lacks is
    // sent as well, with the bytes just read from the MK.
    std::vector<int> out;
    for (int r = 1; r <= int(dir.BlockCount) && r <= kMaxBlocks; ++r)
        if (dir.BlockLength[r] >= 4) out.push_back(r);
    return out;
}

// The pages holding bytes that the write sends back from the MK's own memory: the bytes of
// its entries that the file's blocks do not cover.
std::set<int> OwnPages(const WritePlan& plan, const Directory& mkDir, const Geometry& g) {
    std::set<int> pages;
    for (int r : EntriesToWrite(mkDir)) {
        const BlockSpan s = LocateBlock(mkDir, g, r);
        if (!s.located) continue;
        for (size_t o = s.offset; o < s.offset + s.length && o < plan.fromFile.size(); ++o)
            if (!plan.fromFile[o]) pages.insert(g.MemoryAddress(int(o)) / kPageSize);
    }
    return pages;
}

// The memory pages that hold the data of the given entries.
std::set<int> PagesOf(const Directory& dir, const std::vector<int>& entries) {
    std::set<int> pages;
    for (int r : entries) {
        const int a = dir.BlockAddress[r];
        for (int m = a; m < a + dir.BlockLength[r] - 4; ++m) pages.insert(m / kPageSize);
    }
    return pages;
}

// Reads the given pages into their places in `image` (other bytes are left alone).
void ReadPagesInto(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const std::set<int>& pages,
                   std::vector<uint8_t>& image) {
    const Geometry g = GeometryForAddress(id.busAddress);
    link.ReplyTimeout = kIdentifyTimeoutMs;
    const std::vector<int> list(pages.begin(), pages.end());
    size_t done = 0;
    ReadPagesChecked(link, ui, id, list, [&](size_t i, const uint8_t* data) {
        for (int j = 0; j < kPageSize; ++j) {
            const int offset = g.ImageOffset(list[i] * kPageSize + j);
            if (offset >= 0 && size_t(offset) < image.size()) image[size_t(offset)] = data[j];
        }
        done = std::max(done, i + 1);
        ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(double(done) * 100.0 / double(list.size()))));
    });
}

// Reads back the pages that hold the data of the given entries into an image of their own.
std::vector<uint8_t> ReadBack(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const Directory& dir,
                              const std::vector<int>& entries) {
    std::vector<uint8_t> image(size_t(GeometryForAddress(id.busAddress).imageSize), 0);
    ReadPagesInto(link, ui, id, PagesOf(dir, entries), image);
    return image;
}

// The pages among `pages` on which the two images differ.
std::set<int> PagesDiffering(const std::set<int>& pages, const Geometry& g, const std::vector<uint8_t>& a,
                             const std::vector<uint8_t>& b) {
    std::set<int> out;
    for (int page : pages)
        for (int j = 0; j < kPageSize; ++j) {
            const int o = g.ImageOffset(page * kPageSize + j);
            if (o >= 0 && size_t(o) < a.size() && size_t(o) < b.size() && a[size_t(o)] != b[size_t(o)]) {
                out.insert(page);
                break;
            }
        }
    return out;
}

// What goes back to the MK from its own memory is read a second time: both reads must agree,
// or the write would put back a page that was misread (and the backup would hold it too). A
// page read differently is read a third time; that answer must match the second.
void AgreeOwnPages(TZQ_RS& link, SequenceUi& ui, const DeviceId& id, const std::vector<uint8_t>& file,
                   const Geometry& g, std::vector<uint8_t>& fresh, WritePlan& plan) {
    const std::set<int> own = OwnPages(plan, ReadDirectoryOf(fresh), g);
    std::vector<uint8_t> second = fresh;
    ReadPagesInto(link, ui, id, own, second);
    const std::set<int> differ = PagesDiffering(own, g, fresh, second);
    if (differ.empty()) return;
    std::vector<uint8_t> third = second;
    ReadPagesInto(link, ui, id, differ, third);
    if (!PagesDiffering(differ, g, second, third).empty())
        throw MkError(kTextUnstable.str() + std::to_string(*PagesDiffering(differ, g, second, third).begin()));
    fresh = second;
    plan = PlanWrite(file, fresh, g);
}

// The MK changes these itself while it runs: the totals of block 1 grow with every trip and
// the Device fields are the MK's own. What it holds there after a write says nothing of it.
bool ChangedByTheMk(const FieldDef& f) {
    return f.kind == FieldKind::Device || (f.kind == FieldKind::Journal && f.block == 1);
}

// The field table's row of every byte of block k, by block offset (null: no row).
std::vector<const FieldDef*> RowsOfBlock(int k, size_t length) {
    std::vector<const FieldDef*> rows(length, nullptr);
    for (const FieldDef& f : FieldTable()) {
        if (f.block != k) continue;
        const bool whole = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits;
        const size_t width = whole ? f.count : size_t(EncWidth(f.enc));
        const size_t step = f.stride ? f.stride : width;
        for (size_t i = 0; i < (whole ? 1u : size_t(f.count)); ++i)
            for (size_t b = 0; b < width; ++b)
                if (f.offset + i * step + b < length) rows[f.offset + i * step + b] = &f;
    }
    return rows;
}

// Every byte the write sent that the MK does not hold, outside what it changes itself, named
// by its field (or by block and offset where no field names it), in block order.
std::vector<std::string> BytesNotKept(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& back,
                                      const Directory& dir, const Geometry& g, const std::vector<int>& entries,
                                      std::set<int>* pages = nullptr) {
    std::vector<std::string> names;
    for (int r : entries) {
        const BlockSpan s = LocateBlock(dir, g, r);
        if (!s.located) continue;
        const std::vector<const FieldDef*> rows = RowsOfBlock(r, s.length);
        const FieldDef* lastRow = nullptr;
        size_t lastLoose = SIZE_MAX;
        for (size_t j = 0; j < s.length; ++j) {
            const size_t o = s.offset + j;
            if (o >= sent.size() || (o < back.size() && sent[o] == back[o])) continue;
            if (rows[j] && ChangedByTheMk(*rows[j])) continue;
            if (pages) pages->insert(g.MemoryAddress(int(o)) / kPageSize);
            if (rows[j]) {
                if (rows[j] != lastRow) names.emplace_back(rows[j]->name);
                lastRow = rows[j];
            } else {
                if (lastLoose == SIZE_MAX || j != lastLoose + 1)
                    names.push_back(Tr("блок ", "block ") + std::to_string(r) + Tr(", байт ", ", byte ") + std::to_string(j));
                lastLoose = j;
            }
        }
    }
    return names;
}

// What the MK holds after a write that broke off at entry `at` of `entries`, and the way back.
// Once a chunk of that block was sent, the MK may hold anything of it: one that stores chunks
// as they come holds part of it new, and an end request whose answer was lost may have been
// committed.
std::string HalfWrittenText(int block, size_t at, size_t total, bool begun, const std::string& backup,
                            const WriteOptions& options) {
    std::string out = "\n";
    const std::string n = std::to_string(block);
    if (at == 0)
        out += Tr("Запись прервана на первом блоке (", "The write broke off at the first block (") +
               Tr("блок ", "block ") + n +
               Tr("): остальные блоки МК хранит как прежде.", "): the device keeps the other blocks as they were.");
    else
        out += Tr("Запись прервана на блоке ", "The write broke off at block ") + n + " (" +
               std::to_string(at + 1) + Tr(" из ", " of ") + std::to_string(total) +
               (begun ? Tr("): МК хранит новые настройки в блоках до него и прежние после него.",
                           "): the device holds the new settings in the blocks before it and the old ones after it.")
                      : Tr("): МК хранит новые настройки в блоках до него и прежние в нём и после него.",
                           "): the device holds the new settings in the blocks before it and the old ones in it and after it."));
    if (begun)
        out += "\n" + Tr("Блок ", "Block ") + n +
               Tr(" может хранить новые настройки, прежние или их смесь.",
                  " may hold the new settings, the old ones or a mix of both.");
    out += "\n" + kTextBackupIs.str() + ShownPath(backup) + "\n" + (options.howBack ? options.howBack(backup) : kTextHowBack.str());
    return out;
}

} // namespace

SequenceOutcome WriteSettings(TZQ_RS& link, TMK& model, SequenceUi& ui, const FindDeviceFn& findDevice,
                              const WriteOptions& options) {
    SequenceOutcome out;
    // The image is the master copy: the blocks to send are taken from it, not from records
    // that may hold a cancelled journal clearing or a block 14 never loaded from this image.
    const std::vector<uint8_t> file = model.Image;
    const std::string fileProblem = DirectoryProblem(ReadDirectoryOf(file), GeometryOfImage(file.size()));
    if (!fileProblem.empty()) {
        out.result = SequenceResult::Refused;
        out.cause = FailureCause::Directory;
        out.message = kTextBadFileDirectory.str() + fileProblem;
        ui.ShowError(out.message);
        return out;
    }
    if (findDevice && !findDevice()) {
        out.result = SequenceResult::NotFound;
        return out;
    }
    // Everything the run may change, to put back when it does not end with the write done.
    const std::vector<std::vector<uint8_t>> keptRecords = model.Records;
    const Directory keptDir = model.Dir;
    const uint32_t fileVariant = ReadDirectoryOf(file).FirmwareVariant;

    link.OpenPort();
    link.SetBaudRate(115200);
    StartProgress(ui);
    // A break-off reaches the link's waits and retries too: a dead MK does not hold it up.
    AbandonScope abandon(link, ui);
    std::vector<int> entries;
    size_t entry = 0;       // index into entries of the block being written
    bool writing = false;   // a block request has been sent
    bool begun = false;     // ... and a chunk of the block in progress
    bool checking = false;  // every block written, reading back
    WritePlan plan;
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
            // The MK's directory is checked before anything is laid over its memory; a damaged
            // one is read again before the MK is blamed for it.
            const Geometry g = GeometryForAddress(out.device.busAddress);
            std::string mkProblem = DirectoryProblem(ReadDirectoryOf(fresh), g);
            if (!mkProblem.empty()) {
                ReadPagesInto(link, ui, out.device, {1, 2, 3}, fresh);
                mkProblem = DirectoryProblem(ReadDirectoryOf(fresh), g);
            }
            const Directory mkDir = ReadDirectoryOf(fresh);
            if (!mkProblem.empty()) {
                out.result = SequenceResult::Refused;
                out.cause = FailureCause::Directory;
                out.message = kTextBadDirectory.str() + mkProblem;
            } else if (plan = PlanWrite(file, fresh, g); mkDir.FirmwareVariant != fileVariant) {
                model.Image = plan.image;
                out.result = SequenceResult::Refused;
                out.message = kTextOtherFirmware.str();
            } else if (AgreeOwnPages(link, ui, out.device, file, g, fresh, plan); !ui.ConfirmWrite(fresh, file)) {
                out.result = SequenceResult::Cancelled;
                out.declined = true;
            } else {
                model.Image = plan.image;
                try {
                    out.backupPath = SaveBackup(options.backupFolder, out.device.deviceCode, fresh);
                } catch (const std::exception& e) {
                    out.cause = FailureCause::Backup;
                    throw MkError(kTextBackupFailed.str() + e.what());
                }
                StartStage(ui, kTextWriting);
                entries = EntriesToWrite(mkDir);
                for (entry = 0; entry < entries.size(); ++entry) {
                    CheckBrokenOff(ui);
                    const int r = entries[entry];
                    const BlockSpan s = LocateBlock(mkDir, g, r);
                    link.ReplyTimeout = kWriteTimeoutMs;
                    writing = true;
                    begun = false;
                    const uint16_t at = mkDir.BlockAddress[r], n = static_cast<uint16_t>(s.length);
                    const uint8_t* data = model.Image.data() + s.offset;
                    BeginBlockWrite(link, out.device.busAddress, at, n);
                    begun = n > 0;  // from the first chunk on, the MK's block is no longer surely the old
                    for (int i = 0; i * kPageSize < n; ++i)
                        WriteChunk(link, out.device.busAddress, static_cast<uint16_t>(i), data + i * kPageSize,
                                   static_cast<uint16_t>(std::min(kPageSize, n - i * kPageSize)));
                    EndBlockWrite(link, out.device.busAddress, at, n);
                    ui.SetGauge(static_cast<int>(RoundHalfEvenToInt(double(r) * 100.0 / double(mkDir.BlockCount))));
                }
                writing = false;
                checking = true;
                std::vector<std::string> differ;
                if (options.verify) {
                    StartStage(ui, kTextVerifying);
                    std::vector<uint8_t> back = ReadBack(link, ui, out.device, mkDir, entries);
                    std::set<int> pages;
                    differ = BytesNotKept(model.Image, back, mkDir, g, entries, &pages);
                    // A misread is not the MK's fault: the pages that differ are read once more.
                    if (!differ.empty()) {
                        ReadPagesInto(link, ui, out.device, pages, back);
                        differ = BytesNotKept(model.Image, back, mkDir, g, entries);
                    }
                }
                checking = false;
                out.notWritten = plan.lostNames;
                if (!differ.empty()) {
                    out.result = SequenceResult::Failed;
                    out.cause = FailureCause::Verify;
                    out.message = kTextVerifyFailed.str() + Names(differ);
                    if (!plan.lost.empty()) out.message += "\n" + kTextNotWritten.str() + LostText(plan);
                } else if (!plan.lost.empty()) {
                    out.result = SequenceResult::Partial;
                    out.message = kTextNotWritten.str() + LostText(plan) + KeptText(plan);
                } else {
                    out.result = SequenceResult::Done;
                    out.message = kTextRecorded.str() + KeptText(plan);
                }
            }
        }
    } catch (const std::exception& e) {
        const bool brokenOff = dynamic_cast<const BrokenOff*>(&e) || dynamic_cast<const LinkAbandoned*>(&e);
        out.result = brokenOff ? SequenceResult::Cancelled : SequenceResult::Failed;
        if (out.cause == FailureCause::None) out.cause = checking ? FailureCause::Verify : FailureCause::Link;
        out.message = brokenOff ? kTextBrokenOff.str() : e.what();
        if (checking) {
            out.message = kTextCheckUnfinished.str() + out.message;
            out.notWritten = plan.lostNames;
            if (!plan.lost.empty()) out.message += "\n" + kTextNotWritten.str() + LostText(plan);
        } else if (writing) {
            out.message += HalfWrittenText(entries[entry], entry, entries.size(), begun, out.backupPath, options);
        }
    }
    const bool written = out.result == SequenceResult::Done || out.result == SequenceResult::Partial;
    if (!written) {
        model.Image = file;
        model.Records = keptRecords;
        model.Dir = keptDir;
    } else {
        for (int k : kModelBlocks) model.LoadBlock(k);
    }
    ui.CloseProgress();
    link.ClosePort();
    if (out.result == SequenceResult::Done) ui.ShowInfo(out.message);
    else if (out.result == SequenceResult::Partial) ui.ShowWarning(out.message);
    else if (!out.message.empty()) ui.ShowError(out.message);
    return out;
}

std::string BackupFileName(uint16_t deviceCode, int64_t when) {
    const std::tm tm = LocalTimeOf(when);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    char name[64];
    std::snprintf(name, sizeof name, "%04X_%s.trvs", deviceCode, stamp);
    return name;
}

} // namespace mk
