#pragma once
// Keeps a test program off the machine it runs on: it (and every mkconfig or mkctl it starts)
// sees no serial port of the machine, keeps its application settings in a folder of this
// process alone (its home, temporary and configuration folders too), and reads the same
// time zone and locale everywhere. Included by the test
// sources; the settings take effect before main(). A test that wants ports or a settings file
// of its own sets MKCONFIG_PORTS or MKCONFIG_INI itself.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace mk::isolation {

inline long Pid() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

// This process's folder for what the programs under test would write beside themselves or
// in the user's folders (settings file, backups, history).
inline const std::filesystem::path& IsolatedFolder() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::filesystem::path* folder = [] {
        std::random_device rd;
        auto* f = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("mk-test-" + std::to_string(Pid()) + "-" + std::to_string(rd())));
        for (const char* sub : {"config", "home", "tmp", "runtime"}) std::filesystem::create_directories(*f / sub);
        std::filesystem::permissions(*f / "runtime", std::filesystem::perms::owner_all);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(IsolatedFolder(), ec);
        });
        return f;
    }();
    return *folder;
}

inline bool Isolate() {
    // A test program started by another (a child of its own test) keeps what the parent gave.
    if (std::getenv("MK_TEST_ISOLATED")) return true;
    SetEnv("MK_TEST_ISOLATED", "1");
    const std::filesystem::path& f = IsolatedFolder();
    SetEnv("MKCONFIG_PORTS", "");  // a machine without serial ports, unless a test gives some
    SetEnv("MKCONFIG_INI", (f / "mkconfig.ini").string());
    SetEnv("XDG_CONFIG_HOME", (f / "config").string());
    SetEnv("HOME", (f / "home").string());  // documents, backups and history of the user
    SetEnv("TMPDIR", (f / "tmp").string());  // single-instance locks and sockets
    SetEnv("XDG_RUNTIME_DIR", (f / "runtime").string());
    SetEnv("TZ", "UTC");
    SetEnv("LC_ALL", "C.UTF-8");  // decimal points as the tests type them
    return true;
}

inline const bool kIsolated = Isolate();

} // namespace mk::isolation
