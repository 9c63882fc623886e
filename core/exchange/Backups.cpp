/*
 * Stores images as backup files and finds them again purely by file name; no index is kept, so the
 * name format written by SaveBackupFile and the one ParseName accepts must change together.
 * Listing parses each name into a BackupEntry and sorts newest first, and PruneBackups relies on
 * that order when it counts per device code. Listing and pruning report file system errors through
 * error codes and carry on, while saving throws MkError.
 */
#include "exchange/Backups.h"

#include "exchange/Sequences.h"
#include "model/SettingsFile.h"
#include "util/Error.h"
#include "util/FileIo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace mk {
namespace {

bool Digits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// "CCCC_YYYYMMDD-HHMMSS" then ".trvs" or "-n.trvs".
bool ParseName(const std::string& name, BackupEntry& e) {
    // 25 is the shortest valid name: 4 code digits, "_", 8 date digits, "-", 6 time digits and
    // ".trvs". Checking it first keeps the fixed indexes below in range.
    if (name.size() < 25 || name.compare(name.size() - 5, 5, ".trvs") != 0 || name[4] != '_' || name[13] != '-')
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    if (!Digits(name, 5, 8) || !Digits(name, 14, 6)) return false;
    const std::string rest = name.substr(20, name.size() - 25);
    if (!rest.empty()) {
        // At most five digits follow the dash, so stoi cannot overflow; a lone "-" is refused.
        if (rest[0] != '-' || rest.size() > 6 || !Digits(rest, 1, rest.size() - 1) || rest.size() < 2) return false;
        e.serial = std::stoi(rest.substr(1));
    }
    e.deviceCode = static_cast<uint16_t>(std::stoul(name.substr(0, 4), nullptr, 16));
    e.stamp = name.substr(5, 15);
    return true;
}

} // namespace

namespace {
void SortNewestFirst(std::vector<BackupEntry>& list) {
    std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) {
        // Stamps have a fixed width with the year first, so comparing them as text compares them
        // by time. Serials are compared as numbers, which puts -10 ahead of -9.
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (a.serial != b.serial) return a.serial > b.serial;
        return a.path > b.path;
    });
}
} // namespace

std::vector<BackupEntry> ListBackups(const std::string& folder) {
    std::vector<BackupEntry> list;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list instead of an exception.
    for (std::filesystem::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        BackupEntry e;
        if (!ParseName(Utf8OfPath(it->path().filename()), e)) continue;
        e.path = Utf8OfPath(it->path());
        list.push_back(std::move(e));
    }
    SortNewestFirst(list);
    return list;
}

std::vector<BackupEntry> ListBackups(const std::vector<std::string>& folders) {
    std::vector<BackupEntry> all;
    std::vector<std::filesystem::path> seen;
    for (const std::string& f : folders) {
        std::error_code ec;
        // Compares the folders on disk, so two spellings of one folder match. A missing folder
        // matches nothing, but it also lists nothing.
        const bool again = std::any_of(seen.begin(), seen.end(), [&](const std::filesystem::path& s) {
            return std::filesystem::equivalent(s, PathFromUtf8(f), ec);
        });
        if (again) continue;
        seen.push_back(PathFromUtf8(f));
        for (BackupEntry& e : ListBackups(f)) all.push_back(std::move(e));
    }
    SortNewestFirst(all);
    return all;
}

std::vector<std::string> PruneBackups(const std::string& folder, int keep, const std::string& protect) {
    std::vector<std::string> deleted;
    if (keep <= 0) return deleted;
    std::error_code ec;
    const auto isProtected = [&](const std::string& p) {
        return !protect.empty() && std::filesystem::equivalent(PathFromUtf8(p), PathFromUtf8(protect), ec);
    };
    std::map<uint16_t, int> seen;
    for (const BackupEntry& e : ListBackups(folder)) {
        // A protected backup still uses up a place in the count: with keep 2 and four backups of
        // one code, the third and fourth are candidates, and protecting the fourth deletes only
        // the third.
        if (++seen[e.deviceCode] <= keep || isProtected(e.path)) continue;
        if (std::filesystem::remove(PathFromUtf8(e.path), ec)) deleted.push_back(e.path);
    }
    return deleted;
}

std::string SaveBackupFile(const std::string& folder, uint16_t deviceCode, const std::vector<uint8_t>& image,
                           int64_t when) {
    if (folder.empty()) throw MkError("no backup folder");
    std::error_code ec;
    std::filesystem::create_directories(PathFromUtf8(folder), ec);
    if (ec) throw MkError(ShownPath(folder) + ": " + ec.message());
    // The full path: a failed write names it as the way back.
    const std::filesystem::path dir = std::filesystem::absolute(PathFromUtf8(folder), ec).lexically_normal();
    if (ec) throw MkError(ShownPath(folder) + ": " + ec.message());
    const std::vector<uint8_t> bytes = EncodeSettingsFile(deviceCode, image);
    // Only a view: bytes must outlive every attempt in the loop.
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The extension is taken off so that the serial can go before it.
    const std::string stem = Utf8OfPath(PathFromUtf8(BackupFileName(deviceCode, when)).stem());
    for (int i = 1; i < 10000; ++i) {
        const std::string name = stem + (i == 1 ? "" : "-" + std::to_string(i)) + ".trvs";
        const std::string path = Utf8OfPath(dir / PathFromUtf8(name));
        std::string reason;
        bool taken = false;
        if (CreateFileAtomically(path, data, reason, taken)) return path;
        // Only a taken name is worth another try; any other failure ends the save at once.
        if (!taken) throw MkError("cannot write " + ShownPath(path) + ": " + reason);
    }
    throw MkError("cannot write a backup in " + ShownPath(Utf8OfPath(dir)) + ": every name of this second is taken");
}

} // namespace mk
