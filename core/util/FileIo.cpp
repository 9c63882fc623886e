#include "util/FileIo.h"

#include "util/Lang.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mk {
namespace fs = std::filesystem;

namespace {

std::string SystemReason(int err) { return std::generic_category().message(err); }

std::string KindText(fs::file_type t) {
    switch (t) {
    case fs::file_type::directory: return Tr("это папка, а не файл", "it is a folder, not a file");
    case fs::file_type::fifo: return Tr("это канал (FIFO), а не обычный файл", "it is a FIFO, not a regular file");
    case fs::file_type::character:
    case fs::file_type::block: return Tr("это устройство, а не обычный файл", "it is a device, not a regular file");
    case fs::file_type::socket: return Tr("это сокет, а не обычный файл", "it is a socket, not a regular file");
    default: return Tr("это не обычный файл", "it is not a regular file");
    }
}

// Looks at the path (following symbolic links) without opening it.
ReadStatus CheckRegular(const std::string& path, std::string& reason) {
    std::error_code ec;
    const fs::file_status st = fs::status(PathFromUtf8(path), ec);
    if (ec) {
        reason = ec.message();
        return ec == std::errc::no_such_file_or_directory ? ReadStatus::Missing : ReadStatus::Failed;
    }
    // Absence may show as an error code or as this file type, and both lead to Missing.
    if (st.type() == fs::file_type::not_found) {
        reason = SystemReason(ENOENT);
        return ReadStatus::Missing;
    }
    if (st.type() != fs::file_type::regular) {
        reason = KindText(st.type());
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

// A name beside the target that no other file has yet (created exclusively by the caller).
fs::path TempBeside(const fs::path& target, std::mt19937& gen) {
    // The name is made of a dot, the target's name, eight hexadecimal digits and ".tmp", as in
    // ".a.bin.0012ab34.tmp". It stays in the target's folder because a rename replaces a file in
    // one step only within one file system.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    fs::path name(".");
    name += target.filename();
    name += suffix;
    return target.parent_path() / name;
}

// The file a path finally names: a link is followed, so the link itself stays.
fs::path FinalTarget(const std::string& path) {
    fs::path p = PathFromUtf8(path);
    std::error_code ec;
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

#ifndef _WIN32
std::atomic<bool> gUnnamed{true};

// ".NAME.xxxxxxxx.tmp" with eight lower-case hex digits: the names TempBeside gives.
bool IsTempName(const char* n) {
    const std::size_t len = std::strlen(n);
    if (len < 15 || n[0] != '.' || std::strcmp(n + len - 4, ".tmp") != 0 || n[len - 13] != '.') return false;
    for (std::size_t i = len - 12; i < len - 4; ++i)
        if (!((n[i] >= '0' && n[i] <= '9') || (n[i] >= 'a' && n[i] <= 'f'))) return false;
    return true;
}

// Temporaries of saves that were killed before their rename. A save holds a lock on its
// temporary until the rename, so one that can be locked belongs to no running save.
void RemoveStrayTemporaries(const fs::path& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        if (!IsTempName(e->d_name)) continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the file just locked, not one that took its name meanwhile.
            struct stat now {};
            if (::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
                now.st_dev == st.st_dev)
                (void)::unlinkat(dfd, e->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(d);
}

// An unnamed file in the folder, locked; -1 where the file system has none.
int OpenUnnamed(const fs::path& folder) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    (void)::flock(fd, LOCK_EX);
    return fd;
#else
    (void)folder;
    return -1;
#endif
}

// Gives the unnamed file the name `temp`; false with errno when it cannot be named.
bool NameUnnamed(int fd, const fs::path& temp) {
#if defined(O_TMPFILE) && defined(AT_EMPTY_PATH)
    if (::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return true;
    // Without the right to link by descriptor, through the process's own view of it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
#else
    (void)fd;
    (void)temp;
    errno = EOPNOTSUPP;
    return false;
#endif
}

// A new, locked file of a temporary name beside the target; -1 with errno.
int OpenNamed(const fs::path& target, std::mt19937& gen, fs::path& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = TempBeside(target, gen);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        (void)::flock(fd, LOCK_EX);
        // A stray-temporary sweep may have taken the name between the open and the lock.
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}
#endif

} // namespace

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8OfPath(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string ShownPath(std::string_view utf8) { return Utf8OfPath(PathFromUtf8(utf8).make_preferred()); }

// `bytes` is assigned only on success. A file longer than `limit` also gives Ok with its first
// `limit` bytes, so a caller that must notice the excess has to ask for one byte more than it
// accepts.
ReadStatus ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason) {
    const ReadStatus pre = CheckRegular(path, reason);
    if (pre != ReadStatus::Ok) return pre;
    std::string out;
#ifdef _WIN32
    std::FILE* f = ::_wfopen(PathFromUtf8(path).c_str(), L"rb");
    if (!f) {
        reason = SystemReason(errno);
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    out.resize(limit);
    const std::size_t got = std::fread(out.data(), 1, limit, f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        reason = Tr("ошибка чтения", "read error");
        return ReadStatus::Failed;
    }
    out.resize(got);
#else
    // Non-blocking, so that a file swapped for a FIFO since the check cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        reason = SystemReason(err);
        return err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st {};
    // Examines the opened descriptor, not the name, so the answer holds for the file that is
    // actually read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = Tr("это не обычный файл", "it is not a regular file");
        return ReadStatus::Failed;
    }
    out.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, out.data() + got, limit - got);
        // A signal arriving before any data was read is no failure, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            reason = Tr("ошибка чтения: ", "read error: ") + SystemReason(err);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The buffer was sized to the limit up front; now it shrinks to what arrived before the end of
    // the file.
    out.resize(got);
#endif
    bytes = std::move(out);
    return ReadStatus::Ok;
}

namespace {

// Puts the complete temporary in place of a target that must not exist yet. A hard link is
// created or refused in one step, so of two programs taking one name exactly one gets it.
bool PlaceNew(const fs::path& temp, const fs::path& target, std::string& reason, bool& existed) {
    std::error_code ec;
    fs::create_hard_link(temp, target, ec);
    if (ec && ec != std::errc::file_exists) {
        // A file system without hard links: the name is reserved by an exclusive create and
        // the complete file renamed over the reservation.
        ec.clear();
#ifdef _WIN32
        const int fd = ::_wopen(target.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) ::_close(fd);
#else
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) ::close(fd);
#endif
        if (fd < 0) ec = std::error_code(errno, std::generic_category());
        else fs::rename(temp, target, ec);
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    if (!ec) return true;
    existed = ec == std::errc::file_exists;
    reason = existed ? Tr("файл уже существует", "the file already exists")
                     : Tr("не удаётся создать файл: ", "cannot create the file: ") + ec.message();
    return false;
}

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& reason, bool* existed,
                     bool allowUnnamed) {
#ifdef _WIN32
    (void)allowUnnamed;
#endif
    if (existed) *existed = false;
    const fs::path target = FinalTarget(path);
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old) && !fs::is_regular_file(old)) {
        reason = KindText(old.type());
        return false;
    }
    std::random_device rd;
    std::mt19937 gen(rd());
    fs::path temp;
#ifdef _WIN32
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        temp = TempBeside(target, gen);
        // Created exclusively: an existing file is never reused.
        const int fd = ::_wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0 && !(f = ::_fdopen(fd, "wb"))) ::_close(fd);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (!f) {
        reason = Tr("не удаётся создать файл в этой папке: ", "cannot create a file in this folder: ") +
                 SystemReason(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              _commit(_fileno(f)) == 0;
    const int werr = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        fs::remove(temp, ec);
        reason = Tr("ошибка записи: ", "write error: ") + SystemReason(werr);
        return false;
    }
#else
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    RemoveStrayTemporaries(folder);
    // The new contents go to an unnamed file, which a kill cannot leave behind; it gets a name
    // only once it is whole on disk, just before the rename. Without unnamed files, a named
    // temporary, locked so that the next save's sweep knows it from a killed save's.
    int fd = allowUnnamed ? OpenUnnamed(folder) : -1;
    const bool unnamed = fd >= 0;
    if (!unnamed) fd = OpenNamed(target, gen, temp);
    if (fd < 0) {
        reason = Tr("не удаётся создать файл в этой папке: ", "cannot create a file in this folder: ") +
                 SystemReason(errno);
        return false;
    }
    auto fail = [&](const std::string& what, int e) {
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        reason = what + SystemReason(e);
        return false;
    };
    // The new file keeps the old one's permissions.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(Tr("ошибка записи: ", "write error: "), n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(Tr("ошибка записи: ", "write error: "), errno);
    if (unnamed) {
        bool named = false;
        for (int attempt = 0; attempt < 16 && !named; ++attempt) {
            temp = TempBeside(target, gen);
            named = NameUnnamed(fd, temp);
            if (!named && errno != EEXIST) break;
        }
        if (!named) {
            const int e = errno;
            temp.clear();  // nothing of this name is ours
            // The file system makes unnamed files but cannot name them: the named way.
            ::close(fd);
            if (e == ENOENT || e == EPERM || e == EACCES || e == EXDEV || e == EOPNOTSUPP)
                return WriteAtomically(path, bytes, reason, existed, false);
            reason = Tr("не удаётся создать файл в этой папке: ", "cannot create a file in this folder: ") +
                     SystemReason(e);
            return false;
        }
    }
#endif
    // On POSIX the lock on the temporary stays until it is in place; the data reached the
    // disk with the fsync, so the close has nothing left to report.
    if (existed) {
        if (!PlaceNew(temp, target, reason, *existed)) {
#ifndef _WIN32
            ::close(fd);
#endif
            return false;
        }
        ec.clear();
    } else {
        ec.clear();
#ifdef _WIN32
        // The system's own reason: the C library's rename turns "another program holds the
        // file" into a bare input/output error. Write-through: the new name is on disk on return.
        if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD err = GetLastError();
            std::error_code ignored;
            fs::remove(temp, ignored);
            reason = Tr("не удаётся заменить файл: ", "cannot replace the file: ") + WindowsErrorText(err);
            return false;
        }
#else
        fs::rename(temp, target, ec);
#endif
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
#ifndef _WIN32
        ::close(fd);
#endif
        reason = Tr("не удаётся заменить файл: ", "cannot replace the file: ") + ec.message();
        return false;
    }
#ifndef _WIN32
    ::close(fd);
#endif
#ifndef _WIN32
    // The rename itself reaches the disk only with the folder.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
#endif
    return true;
}

} // namespace

#ifndef _WIN32
void UseUnnamedTemporaries(bool use) { gUnnamed = use; }
static bool Unnamed() { return gUnnamed; }
#else
void UseUnnamedTemporaries(bool) {}
static bool Unnamed() { return false; }
#endif

#ifdef _WIN32
std::string WindowsErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ')) w.pop_back();
    if (w.empty()) return "error " + std::to_string(code);
    return Utf8OfPath(fs::path(w));
}
#endif

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& reason) {
    return WriteAtomically(path, bytes, reason, nullptr, Unnamed());
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes, std::string& reason, bool& existed) {
    return WriteAtomically(path, bytes, reason, &existed, Unnamed());
}

} // namespace mk
