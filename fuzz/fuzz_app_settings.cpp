// Arbitrary bytes as the application settings file. Writing one key, as the program does when
// it closes, must give that key its value and leave every other key of the file reading as it
// did, whatever the file held: broken sections, quotes, line ends, bytes that are not UTF-8.
//
// Byte 0 picks the key written and its value; the rest is the file.
#include "platform/QtIniStore.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Keys the program reads and writes, some in another case, and one it does not know.
constexpr std::array<std::pair<const char*, const char*>, 12> kKeys{{
    {"Common", "Auto"},       {"Common", "EnglishVersion"}, {"common", "auto"},     {"Common", "Devices"},
    {"MainWindow", "Left"},   {"MainWindow", "Top"},        {"MainWindow", "State"}, {"MainWindow", "Width"},
    {"RS232", "Port"},        {"RS232Base", "Port"},        {"rs232", "PORT"},       {"Other", "Unknown"},
}};
constexpr std::array<const char*, 4> kValues{{"1", "-12", "COM3;/dev/ttyACM0", "путь/к файлу"}};

const std::string& FilePath() {
    static const std::string path = "/tmp/mk-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& path = FilePath();
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    const auto& [section, key] = kKeys[data[0] % kKeys.size()];
    const char* value = kValues[(data[0] / kKeys.size()) % kValues.size()];

    const QString qpath = QString::fromStdString(path);
    mk::platform::QtIniStore before(qpath);
    std::array<std::pair<bool, std::string>, kKeys.size()> seen;
    for (size_t i = 0; i < kKeys.size(); ++i)
        seen[i] = {before.HasKey(kKeys[i].first, kKeys[i].second), before.ReadString(kKeys[i].first, kKeys[i].second, "")};

    before.WriteString(section, key, value);
    mk::platform::QtIniStore after(qpath);
    if (after.ReadString(section, key, "") != value) std::abort();
    const QString s = QString::fromUtf8(section), k = QString::fromUtf8(key);
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const bool same = s.compare(QString::fromUtf8(kKeys[i].first), Qt::CaseInsensitive) == 0 &&
                          k.compare(QString::fromUtf8(kKeys[i].second), Qt::CaseInsensitive) == 0;
        if (same) continue;
        if (after.HasKey(kKeys[i].first, kKeys[i].second) != seen[i].first) std::abort();
        if (after.ReadString(kKeys[i].first, kKeys[i].second, "") != seen[i].second) std::abort();
    }
    return 0;
}
