#pragma once
// Makes writes fail halfway for real: while a FileSizeLimit lives, no file of this process can
// grow past `bytes` (the system refuses the rest of a write with EFBIG; SIGXFSZ is ignored so
// the process goes on). Files written by the code under test then end where a full disk
// would end them. The limit is lifted again when the object goes. Windows has no such limit:
// there kAvailable is false; SaveRefusal below makes a save fail there too.
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/resource.h>
#else
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "util/FileIo.h"
#endif

namespace mk::fault {

#ifndef _WIN32
class FileSizeLimit {
public:
    static constexpr bool kAvailable = true;
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool active_ = false;
};
#else
class FileSizeLimit {
public:
    static constexpr bool kAvailable = false;
    explicit FileSizeLimit(unsigned long long) {}
    bool Active() const { return false; }
};
#endif

// A save over an existing file that the system refuses for real, on every system, so that a
// test can show the old file whole, no temporary left behind and the reason told:
// - POSIX: the file size limit above stops the write halfway, as a full disk would;
// - Windows: the target is held open, shared for reading only, as another program (an
//   editor, a virus scanner) may hold it, so the complete new file cannot take its place.
class SaveRefusal {
public:
    SaveRefusal(const std::filesystem::path& target, unsigned long long limitBytes)
#ifndef _WIN32
        : limit_(static_cast<rlim_t>(limitBytes)) {
        (void)target;
    }
    bool Active() const { return limit_.Active(); }
    static bool Explains(const std::string& reason) { return reason.find("File too large") != std::string::npos; }
#else
    {
        (void)limitBytes;
        // Others may read it, as with a document open in an editor; nobody may replace it.
        handle_ = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~SaveRefusal() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool Active() const { return handle_ != INVALID_HANDLE_VALUE; }
    // The system's own words for a file another program holds.
    static bool Explains(const std::string& reason) {
        for (int code : {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED})
            if (reason.find(mk::WindowsErrorText(code)) != std::string::npos) return true;
        return false;
    }
#endif
    SaveRefusal(const SaveRefusal&) = delete;
    SaveRefusal& operator=(const SaveRefusal&) = delete;

private:
#ifndef _WIN32
    FileSizeLimit limit_;
#else
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

// The names in a folder (to see that no temporary file was left behind).
inline std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

} // namespace mk::fault
