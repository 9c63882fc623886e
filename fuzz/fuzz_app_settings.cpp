// Arbitrary bytes as the application settings file. Writing one key, as the program does when
// it closes, must give that key its value and leave every other key of the file reading as it
// did, whatever the file held: broken sections, quotes, line ends, bytes that are not UTF-8.
// Every other line keeps its bytes, its line end included: the write replaces one line,
// inserts one, or appends.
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
#include <vector>

namespace {

// Keys the program reads and writes, some in another case, and one it does not know.
constexpr std::array<std::pair<const char*, const char*>, 12> kKeys{{
    {"Common", "Auto"},       {"Common", "EnglishVersion"}, {"common", "auto"},     {"Common", "Devices"},
    {"MainWindow", "Left"},   {"MainWindow", "Top"},        {"MainWindow", "State"}, {"MainWindow", "Width"},
    {"RS232", "Port"},        {"RS232Base", "Port"},        {"rs232", "PORT"},       {"Other", "Unknown"},
}};
constexpr std::array<const char*, 4> kValues{{"1", "-12", "COM3;/dev/ttyACM0", "путь/к файлу"}};

struct Line {
    std::string text, end;  // end: "\n", "\r\n", or empty for a last line without one
};

// The file's lines, each with its own line end, without a leading byte-order mark.
std::vector<Line> Lines(const std::string& bytes) {
    std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        const bool crlf = nl > start && text[nl - 1] == '\r';
        lines.push_back({text.substr(start, nl - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// `after` is `before` with one line replaced, one line inserted, or lines appended. A last
// line without a line end may get one when a line comes after it.
bool OneChange(const std::vector<Line>& before, const std::vector<Line>& after) {
    auto kept = [&](size_t a, size_t b) {
        const Line &x = before[a], &y = after[b];
        return x.text == y.text && (x.end == y.end || (x.end.empty() && a + 1 == before.size()));
    };
    size_t p = 0;
    while (p < before.size() && p < after.size() && kept(p, p)) ++p;
    if (p == before.size()) return after.size() <= before.size() + 3;
    auto same = [&](size_t a, size_t b) {
        if (before.size() - a != after.size() - b) return false;
        for (; a < before.size(); ++a, ++b)
            if (!kept(a, b)) return false;
        return true;
    };
    return same(p + 1, p + 1) || same(p, p + 1);
}

const std::string& FilePath() {
    // In memory where the system has it: every save syncs the file and its folder.
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/mk-fuzz-ini-" + std::to_string(getpid()) + ".ini";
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
    const std::string original(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!OneChange(Lines(original), Lines(ReadAll(path)))) std::abort();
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
