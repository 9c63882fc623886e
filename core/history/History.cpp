/*
 * Archives memory images of devices as separate files and records them in a text index of one JSON
 * object per line, which is only ever appended to. Load replays that index in file order into
 * entries_: entry lines add, "label" lines rename and "removed" lines delete. The queries then
 * work on entries_ alone, and LoadImage goes back to disk for an image. Archive, Remove and
 * Relabel append their line before they change entries_, so a failed append throws and leaves
 * memory as it was. Load has to run first for the entries of earlier runs to be seen.
 */
#include "history/History.h"

#include "model/FieldTable.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mk {
namespace fs = std::filesystem;

namespace {

constexpr const char* kImagesFolder = "images";
// Serves twice: as the longest line ParseObject accepts, and as the room Load adds to its read
// limit.
constexpr size_t kMaxIndexLine = 64 * 1024;

// --- the few JSON forms of the index: one flat object of strings and integers ---

void PutString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", c);
                out += u;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Builds one index line by chained calls, with members in call order: Int("a", 1).Str("b",
// "x").Line() gives {"a":1,"b":"x"} and a newline. Keys are not checked for duplicates.
class Writer {
public:
    Writer() { out_ = "{"; }
    Writer& Str(const char* key, const std::string& v) {
        Key(key);
        PutString(out_, v);
        return *this;
    }
    Writer& Int(const char* key, int64_t v) {
        Key(key);
        out_ += std::to_string(v);
        return *this;
    }
    std::string Line() const { return out_ + "}\n"; }

private:
    void Key(const char* key) {
        // Only the opening brace is there before the first member, so a length above 1 means a
        // comma is due.
        if (out_.size() > 1) out_ += ',';
        PutString(out_, key);
        out_ += ':';
    }
    std::string out_;
};

// One member as read; isString tells which of text and number holds the value.
struct Value {
    bool isString = false;
    std::string text;
    int64_t number = 0;
};

// Encodes a code point in one to four bytes, the first carrying the top bits and each later one
// six more. 0x20AC takes the three-byte branch: 0xE0|2, 0x80|0x02, 0x80|0x2C, that is E2 82 AC.
// Surrogates are not checked here; String refuses or combines them before the call.
void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A recursive-descent parser over one line. i_ only moves forward, and a false from a helper ends
// the parse, so nothing needs to be rewound. It keeps a reference to the text, which must outlive
// the reader.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    // Members of a later version that are no string or integer (arrays, objects, true) are
    // skipped; anything malformed fails the line.
    bool Object(std::map<std::string, Value>& out) {
        Space();
        if (!Eat('{')) return false;
        Space();
        if (Eat('}')) return End();
        for (;;) {
            std::string key;
            Space();
            if (!String(key)) return false;
            Space();
            if (!Eat(':')) return false;
            Space();
            Value v;
            if (Peek() == '"') {
                v.isString = true;
                if (!String(v.text)) return false;
                // A key that comes twice keeps its last string or integer value.
                out[key] = std::move(v);
            } else if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                if (!Number(v.number)) return false;
                out[key] = v;
            } else if (!Skip(0)) {
                return false;
            }
            Space();
            if (Eat(',')) continue;
            if (Eat('}')) return End();
            return false;
        }
    }

private:
    // Gives '\0' at the end of the text, which matches no token, so callers can test the next
    // character without a bounds check of their own.
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Accepting '\r' lets an index with CRLF line ends be read, since Load cuts at '\n' and leaves
    // the '\r' on the line.
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // Only blanks may follow the closing brace. Two objects run together on one line therefore
    // fail as a whole instead of yielding the first.
    bool End() {
        Space();
        return i_ == s_.size();
    }
    // Reads exactly four hex digits, shifting in four bits for each: "00e9" gives 0xE9. The length
    // is checked first because the loop indexes s_ directly.
    bool Hex4(uint32_t& v) {
        if (i_ + 4 > s_.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Appends the decoded text to out without clearing it, so a caller that wants the exact value
    // passes an empty string. Raw control bytes, unknown escapes and a missing closing quote all
    // fail.
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    uint32_t lo = 0;
                    if (!Eat('\\') || !Eat('u') || !Hex4(lo) || lo < 0xDC00 || lo >= 0xE000) return false;
                    // Joins a surrogate pair, with ten bits from each half: D83D and DE00 give
                    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half without its low half,
                    // or a low half alone, fails the line because it has no valid UTF-8 form.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return false;
                }
                PutUtf8(out, cp);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool Number(int64_t& v) {
        const size_t from = i_;
        Eat('-');
        while (Peek() >= '0' && Peek() <= '9') ++i_;
        if (Peek() == '.' || Peek() == 'e' || Peek() == 'E') return false;
        const std::string digits = s_.substr(from, i_ - from);
        if (digits.empty() || digits == "-" || digits.size() > 19) return false;
        v = std::stoll(digits);
        return true;
    }
    // A value of a later version: skipped with its nesting.
    bool Skip(int depth) {
        // Each nested array or object recurses once, so this bounds the stack a line can use.
        // Object starts at depth 0.
        if (depth > 16) return false;
        Space();
        std::string ignored;
        int64_t n = 0;
        const char c = Peek();
        if (c == '"') return String(ignored);
        if (c == '-' || (c >= '0' && c <= '9')) {
            // The value is thrown away, so any run of number characters will do; its form is not
            // checked.
            while (Peek() == '-' || Peek() == '+' || Peek() == '.' || Peek() == 'e' || Peek() == 'E' ||
                   (Peek() >= '0' && Peek() <= '9'))
                ++i_;
            return true;
        }
        for (const char* word : {"true", "false", "null"}) {
            const std::string w(word);
            if (s_.compare(i_, w.size(), w) == 0) {
                i_ += w.size();
                return true;
            }
        }
        // At the end of the text c is '\0', which is neither bracket, so a missing value fails on
        // the next line.
        const char open = c, close = c == '[' ? ']' : '}';
        if (open != '[' && open != '{') return false;
        ++i_;
        Space();
        if (Eat(close)) return true;
        for (;;) {
            Space();
            if (open == '{') {
                if (!String(ignored)) return false;
                Space();
                if (!Eat(':')) return false;
            }
            if (!Skip(depth + 1)) return false;
            Space();
            if (Eat(',')) continue;
            return Eat(close);
        }
        (void)n;
    }

    const std::string& s_;
    size_t i_ = 0;
};

// A missing member and one of the wrong type both read as empty, so callers that require a member
// test for an empty string.
std::string Str(const std::map<std::string, Value>& m, const char* key) {
    const auto it = m.find(key);
    return it != m.end() && it->second.isString ? it->second.text : std::string();
}
// Keeps "absent" apart from zero. Comparing the result with a plain number is also false when the
// member is missing, which the version checks rely on.
std::optional<int64_t> Int(const std::map<std::string, Value>& m, const char* key) {
    const auto it = m.find(key);
    if (it == m.end() || it->second.isString) return std::nullopt;
    return it->second.number;
}

// Compares against HistoryKindName, so reading and writing share one set of names. A new kind has
// to join this list as well as that switch, or its lines will not parse. k is left alone on
// failure.
bool KindOfName(const std::string& s, HistoryKind& k) {
    for (HistoryKind c : {HistoryKind::Read, HistoryKind::Backup, HistoryKind::Write})
        if (s == HistoryKindName(c)) {
            k = c;
            return true;
        }
    return false;
}

// UTC makes the stamp independent of the local time zone and of clock changes in summer and
// winter. With four-digit years the width is fixed, so file names sort by time.
std::string UtcStamp(int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
#if defined(_WIN32)
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

std::string SystemReason(int err) { return std::generic_category().message(err); }

} // namespace

// These words are stored in the index and in image file names. Changing one would make
// ParseHistoryLine refuse the entries already written with it.
const char* HistoryKindName(HistoryKind k) {
    switch (k) {
    case HistoryKind::Read: return "read";
    case HistoryKind::Backup: return "backup";
    case HistoryKind::Write: return "write";
    }
    return "read";
}

// Collects what identifies an image, stopping early where the image gives no more. Marks not
// reached keep their defaults, and the two path values stay empty, which ProposeLabel takes as
// "cannot compare".
ImageMarks MarksOfImage(uint16_t deviceCode, const std::vector<uint8_t>& image) {
    ImageMarks m;
    m.deviceCode = deviceCode;
    Geometry g{};
    if (GeometryForImageSize(image.size(), g)) m.memorySize = static_cast<uint32_t>(g.memorySize);
    // The directory is read next, so a shorter image has to stop here.
    if (image.size() < static_cast<size_t>(kDirectorySize)) return m;
    m.variant = ReadDirectoryOf(image).FirmwareVariant & 0xFF;
    const BlockSpan b = LocateBlock(image, 1);
    if (!b.located) return m;
    const std::span<const uint8_t> rec(image.data() + b.offset, b.length);
    for (auto [name, out] : {std::pair{"AllPathStart", &m.allPathStart}, std::pair{"AllSumPath", &m.allSumPath}}) {
        const FieldDef* f = FindField(name);
        // The field must lie wholly inside the block: one at offset 10 that is 4 wide needs a
        // block of at least 14 bytes. Otherwise its mark stays unset.
        if (f && static_cast<size_t>(f->offset + EncWidth(f->enc)) <= rec.size()) *out = GetInt(rec, *f);
    }
    return m;
}

// Writes the optional members only when they are set, and ParseHistoryLine restores the same "not
// set" values for absent ones: no value for the two paths, -1 for changes, empty text for the
// rest. A member added here needs its counterpart there.
std::string HistoryLine(const HistoryEntry& e) {
    Writer w;
    w.Int("v", kHistoryVersion).Str("type", "entry").Str("id", e.id).Str("kind", HistoryKindName(e.kind));
    w.Str("label", e.label).Int("time", e.time).Str("port", e.port).Int("deviceCode", e.deviceCode);
    w.Int("variant", e.variant).Int("memorySize", e.memorySize);
    if (e.allPathStart) w.Int("allPathStart", *e.allPathStart);
    if (e.allSumPath) w.Int("allSumPath", *e.allSumPath);
    w.Str("file", e.file);
    if (!e.before.empty()) w.Str("before", e.before);
    if (e.changes >= 0) w.Int("changes", e.changes);
    if (!e.verify.empty()) w.Str("verify", e.verify);
    if (!e.backupFile.empty()) w.Str("backupFile", e.backupFile);
    return w.Line();
}

namespace {
bool ParseObject(const std::string& line, std::map<std::string, Value>& m) {
    if (line.size() > kMaxIndexLine) return false;
    return Reader(line).Object(m);
}
} // namespace

// Accepts only an "entry" line of this version with an id, a file and a known kind; other members
// fall back to defaults. It fills a local entry first, so e is untouched when it returns false.
bool ParseHistoryLine(const std::string& line, HistoryEntry& e) {
    std::map<std::string, Value> m;
    if (!ParseObject(line, m) || Int(m, "v") != kHistoryVersion || Str(m, "type") != "entry") return false;
    HistoryEntry r;
    r.id = Str(m, "id");
    r.file = Str(m, "file");
    if (r.id.empty() || r.file.empty() || !KindOfName(Str(m, "kind"), r.kind)) return false;
    r.label = Str(m, "label");
    r.time = Int(m, "time").value_or(0);
    r.port = Str(m, "port");
    r.deviceCode = static_cast<uint16_t>(Int(m, "deviceCode").value_or(0));
    r.variant = static_cast<uint32_t>(Int(m, "variant").value_or(0));
    r.memorySize = static_cast<uint32_t>(Int(m, "memorySize").value_or(0));
    r.allPathStart = Int(m, "allPathStart");
    r.allSumPath = Int(m, "allSumPath");
    r.before = Str(m, "before");
    r.changes = static_cast<int>(Int(m, "changes").value_or(-1));
    r.verify = Str(m, "verify");
    r.backupFile = Str(m, "backupFile");
    e = std::move(r);
    return true;
}

std::string HistoryFolderIn(const std::string& documents) {
    return Utf8OfPath(PathFromUtf8(documents) / PathFromUtf8("MK history"));
}

History::History(std::string folder) : folder_(std::move(folder)) {}

// Rebuilds entries_ from the index. A missing index is an empty history and succeeds; an index
// that cannot be read fails with a reason and leaves the list empty. A damaged line is counted in
// skipped_ and does not stop the rest.
bool History::Load(std::string& reason) {
    entries_.clear();
    skipped_ = 0;
    std::string bytes;
    const std::string index = Utf8OfPath(PathFromUtf8(folder_) / kHistoryIndexName);
    // The reader's limit is the size of its buffer: the file's size, with room for lines that
    // other programs append meanwhile.
    std::error_code sizeError;
    const uintmax_t size = fs::file_size(PathFromUtf8(index), sizeError);
    if (sizeError && !fs::exists(PathFromUtf8(index))) return true;
    // An index of 1,000 bytes may be read up to 66,536. The size is capped at 1 GiB before the
    // cast, and when it is unknown only the 64 KiB of room remains.
    const size_t limit = sizeError ? kMaxIndexLine : static_cast<size_t>(std::min<uintmax_t>(size, uintmax_t{1} << 30)) + kMaxIndexLine;
    const ReadStatus st = ReadRegularFile(index, limit, bytes, reason);
    if (st == ReadStatus::Missing) return true;
    if (st != ReadStatus::Ok) {
        reason = ShownPath(index) + ": " + reason;
        return false;
    }
    // Maps an id to its position in entries_. The positions must hold until the loop ends, so
    // nothing is erased or sorted before then.
    std::map<std::string, size_t> at;
    std::set<std::string> removed;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(from, end - from);
        from = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        HistoryEntry e;
        if (ParseHistoryLine(line, e)) {
            // Ids in removed count too, so an entry line that comes after its own removal does not
            // bring the entry back.
            if (at.count(e.id) || removed.count(e.id)) continue;  // an id is archived once
            at[e.id] = entries_.size();
            entries_.push_back(std::move(e));
            continue;
        }
        std::map<std::string, Value> m;
        if (!ParseObject(line, m)) {
            ++skipped_;
            continue;
        }
        if (Int(m, "v") != kHistoryVersion) continue;  // a later version's line
        const std::string type = Str(m, "type"), id = Str(m, "id");
        const auto it = at.find(id);
        if (type == "removed") {
            removed.insert(id);
            // Clearing the id only marks the entry; erasing it here would shift the positions kept
            // in at. The marked ones go after the loop.
            if (it != at.end()) entries_[it->second].id.clear();
        } else if (type == "label" && it != at.end()) {
            entries_[it->second].label = Str(m, "label");
        }
    }
    std::erase_if(entries_, [](const HistoryEntry& e) { return e.id.empty(); });
    // Oldest first; EntriesOf, ReadsOf and ProposeLabel depend on this order. Entries of the same
    // second keep their order in the index.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.time < b.time; });
    return true;
}

// The pointer leads into entries_, so Load, Archive, Remove and Prune can invalidate it. An
// unknown id gives null.
const HistoryEntry* History::Find(const std::string& id) const {
    for (const HistoryEntry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

// Groups entries by label, latest visit first. Unlabelled entries belong to no vehicle, so Prune,
// which goes by this list, never touches them. Vehicles with the same last visit stay in label
// order, as the map delivered them.
std::vector<HistoryVehicle> History::Vehicles() const {
    std::map<std::string, HistoryVehicle> by;
    for (const HistoryEntry& e : entries_) {
        if (e.label.empty()) continue;
        HistoryVehicle& v = by[e.label];
        v.label = e.label;
        v.lastVisit = std::max(v.lastVisit, e.time);
        ++v.entries;
    }
    std::vector<HistoryVehicle> list;
    for (auto& [label, v] : by) list.push_back(v);
    std::stable_sort(list.begin(), list.end(),
                     [](const HistoryVehicle& a, const HistoryVehicle& b) { return a.lastVisit > b.lastVisit; });
    return list;
}

// Walks entries_ backwards to give the newest first, as Prune needs. The result holds copies, so
// entries may be removed while a caller goes through it.
std::vector<HistoryEntry> History::EntriesOf(const std::string& label) const {
    std::vector<HistoryEntry> list;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->label == label) list.push_back(*it);
    return list;
}

// Unlike EntriesOf this gives the oldest first, and it leaves out writes whatever withBackups
// says.
std::vector<HistoryEntry> History::ReadsOf(const std::string& label, bool withBackups) const {
    std::vector<HistoryEntry> list;
    for (const HistoryEntry& e : entries_)
        if (e.label == label && (e.kind == HistoryKind::Read || (withBackups && e.kind == HistoryKind::Backup)))
            list.push_back(e);
    return list;
}

std::string History::ImagePath(const HistoryEntry& e) const {
    return Utf8OfPath(PathFromUtf8(folder_) / PathFromUtf8(e.file));
}

bool History::LoadImage(const HistoryEntry& e, uint16_t& deviceCode, std::vector<uint8_t>& image,
                        std::string& reason) const {
    // The index names files inside the history only.
    const fs::path rel = PathFromUtf8(e.file);
    // The root name is tested as well because a Windows path such as "C:x" is not absolute, yet
    // would replace the history folder when joined to it. ".." is compared with whole path parts:
    // "images/../x" is refused, "images/a..b" is not.
    if (rel.is_absolute() || rel.has_root_name() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; })) {
        reason = e.file + ": not a file of the history";
        return false;
    }
    std::string bytes;
    const std::string path = ImagePath(e);
    if (ReadRegularFile(path, kImageSize32K + 3, bytes, reason) != ReadStatus::Ok) {
        reason = ShownPath(path) + ": " + reason;
        return false;
    }
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!DecodeSettingsFile(data, deviceCode, image, reason)) {
        reason = ShownPath(path) + ": " + reason;
        return false;
    }
    return true;
}

// Finds the vehicle an image most likely belongs to. Device code, variant and allPathStart must
// equal those of its last record, and allSumPath must not have gone down. Among several matches
// the highest recorded allSumPath wins: with records at 1000 and 1500, an image at 1600 gets the
// second label and one at 1200 the first.
std::optional<std::string> History::ProposeLabel(uint16_t deviceCode, const std::vector<uint8_t>& image) const {
    const ImageMarks now = MarksOfImage(deviceCode, image);
    if (!now.allPathStart || !now.allSumPath) return std::nullopt;
    // Each vehicle's last recorded memory of the MK.
    std::map<std::string, const HistoryEntry*> last;
    // entries_ runs in time order, so each assignment replaces an older record. Writes are left
    // out, as are entries without both path values, which makes the dereferences below valid.
    for (const HistoryEntry& e : entries_)
        if (!e.label.empty() && e.kind != HistoryKind::Write && e.allSumPath && e.allPathStart) last[e.label] = &e;
    const HistoryEntry* best = nullptr;
    for (const auto& [label, e] : last) {
        if (e->deviceCode != now.deviceCode || e->variant != now.variant || *e->allPathStart != *now.allPathStart ||
            *now.allSumPath < *e->allSumPath)
            continue;
        if (!best || *e->allSumPath > *best->allSumPath ||
            (*e->allSumPath == *best->allSumPath && e->time > best->time))
            best = e;
    }
    if (!best) return std::nullopt;
    return best->label;
}

// Adds one finished line, newline included, and flushes it to disk before returning. Throws
// MkError on failure, which callers rely on to leave entries_ unchanged.
void History::Append(const std::string& line) {
    const fs::path index = PathFromUtf8(folder_) / kHistoryIndexName;
    const std::string name = Utf8OfPath(index);
#ifdef _WIN32
    const int fd = ::_wopen(index.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // Opened for reading too, because the last byte is read back below.
    const int fd = ::open(index.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
#endif
    if (fd < 0) throw MkError("cannot write " + ShownPath(name) + ": " + SystemReason(errno));
    std::string data = line;
#ifndef _WIN32
    // After a crash mid-line the next line starts on a line of its own.
    struct stat st {};
    char lastByte = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &lastByte, 1, st.st_size - 1) == 1 && lastByte != '\n')
        data.insert(data.begin(), '\n');
    // One write: appends of several programs never interleave.
    const ssize_t n = ::write(fd, data.data(), data.size());
    // Saved at once, since fsync and close may overwrite errno. It is used only when write itself
    // failed; a short write or a failed flush is reported as EIO.
    const int err = errno;
    const bool ok = n == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw MkError("cannot write " + ShownPath(name) + ": " + SystemReason(n < 0 ? err : EIO));
#else
    // After a crash mid-line the next line starts on a line of its own (every write goes to
    // the end: the file is opened for appending).
    char lastByte = '\n';
    const __int64 size = ::_lseeki64(fd, 0, SEEK_END);
    if (size > 0 && ::_lseeki64(fd, size - 1, SEEK_SET) == size - 1 && ::_read(fd, &lastByte, 1) == 1 && lastByte != '\n')
        data.insert(data.begin(), '\n');
    const int n = ::_write(fd, data.data(), static_cast<unsigned>(data.size()));
    const bool ok = n == static_cast<int>(data.size()) && _commit(fd) == 0;
    ::_close(fd);
    if (!ok) throw MkError("cannot write " + ShownPath(name) + ": " + SystemReason(errno));
#endif
}

// Stores the image, then its index line, and returns the entry with id and file filled in. The
// marks come from the image and replace whatever the caller put there; label, port, before and the
// like are kept. Throws MkError when the folder, the image or the line cannot be written.
HistoryEntry History::Archive(HistoryEntry e, const std::vector<uint8_t>& image) {
    // Fixed once here, so the file name and the index line carry the same second.
    if (e.time == 0) e.time = static_cast<int64_t>(std::time(nullptr));
    const ImageMarks m = MarksOfImage(e.deviceCode, image);
    e.variant = m.variant;
    e.memorySize = m.memorySize;
    e.allPathStart = m.allPathStart;
    e.allSumPath = m.allSumPath;
    std::error_code ec;
    const fs::path images = PathFromUtf8(folder_) / kImagesFolder;
    fs::create_directories(images, ec);
    if (ec) throw MkError(ShownPath(Utf8OfPath(images)) + ": " + ec.message());
    char code[8];
    std::snprintf(code, sizeof code, "%04X", e.deviceCode);
    const std::string stem = UtcStamp(e.time) + "_" + code + "_" + HistoryKindName(e.kind);
    const std::vector<uint8_t> bytes = EncodeSettingsFile(e.deviceCode, image);
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The first free name wins. For device code 0x2A and a read the stem ends in "_002A_read"; if
    // that is taken, "_002A_read-2" is tried next. Any failure other than a taken name throws at
    // once.
    for (int i = 1;; ++i) {
        if (i > 10000) throw MkError(ShownPath(Utf8OfPath(images)) + ": every name of this second is taken");
        const std::string id = stem + (i == 1 ? "" : "-" + std::to_string(i));
        const std::string file = std::string(kImagesFolder) + "/" + id + ".trvs";
        const std::string path = Utf8OfPath(images / PathFromUtf8(id + ".trvs"));
        std::string reason;
        bool taken = false;
        if (CreateFileAtomically(path, data, reason, taken)) {
            e.id = id;
            e.file = file;
            break;
        }
        if (!taken) throw MkError("cannot write " + ShownPath(path) + ": " + reason);
    }
    try {
        Append(HistoryLine(e));
    } catch (...) {
        fs::remove(PathFromUtf8(ImagePath(e)), ec);  // an image no line names is no entry
        throw;
    }
    entries_.push_back(e);
    return e;
}

// The "removed" line goes first: if it cannot be written, both image and entry stay. A failure to
// delete the image is ignored, since the index no longer counts it as an entry. An unknown id does
// nothing.
void History::Remove(const std::string& id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const HistoryEntry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    Append(Writer().Int("v", kHistoryVersion).Str("type", "removed").Str("id", id)
               .Int("time", static_cast<int64_t>(std::time(nullptr))).Line());
    std::error_code ec;
    fs::remove(PathFromUtf8(ImagePath(*it)), ec);
    entries_.erase(it);
}

// Appends a line that overrides the label when Load replays the index; the original entry line
// stays as written. An unknown id does nothing.
void History::Relabel(const std::string& id, const std::string& label) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const HistoryEntry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    Append(Writer().Int("v", kHistoryVersion).Str("type", "label").Str("id", id).Str("label", label)
               .Int("time", static_cast<int64_t>(std::time(nullptr))).Line());
    it->label = label;
}

// Keeps the newest entries of each vehicle, plus those they name in before, and returns the ids
// removed. A keep of zero or less removes nothing. If Remove throws midway, the removals already
// made stand.
std::vector<std::string> History::Prune(int keep) {
    std::vector<std::string> gone;
    if (keep <= 0) return gone;
    for (const HistoryVehicle& v : Vehicles()) {
        const std::vector<HistoryEntry> list = EntriesOf(v.label);  // newest first
        std::set<std::string> stays;
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(keep); ++i) stays.insert(list[i].id);
        // With keep = 2 and, newest first, W3 (before = B1), R2, B1, R0, the first two stay, B1 is
        // added because W3 names it, and only R0 goes. As the list runs from new to old, an older
        // entry added here has its own before followed in the same pass.
        for (const HistoryEntry& e : list)
            if (stays.count(e.id) && !e.before.empty()) stays.insert(e.before);
        for (const HistoryEntry& e : list)
            if (!stays.count(e.id)) {
                Remove(e.id);
                gone.push_back(e.id);
            }
    }
    return gone;
}

} // namespace mk
