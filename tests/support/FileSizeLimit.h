#pragma once
// Makes writes fail halfway for real: while a FileSizeLimit lives, no file of this process can
// grow past `bytes` (the system refuses the rest of a write with EFBIG; SIGXFSZ is ignored so
// the process goes on). Files written by the code under test then end where a full disk
// would end them. The limit is lifted again when the object goes. Windows has no such limit:
// there kAvailable is false and the tests that need it are skipped.
#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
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

// The names in a folder (to see that no temporary file was left behind).
inline std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

} // namespace mk::fault
