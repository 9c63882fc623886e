#include "HistoryOptions.h"

#include "Command.h"

#include "platform/AppSettingsPath.h"
#include "platform/HistoryPath.h"
#include "platform/QtIniStore.h"

#include <ctime>

namespace mkctl {

bool TakeHistoryOption(const std::vector<std::string>& args, size_t& i, HistoryOptions& o, std::string& error) {
    const std::string& a = args[i];
    if (a != "--label" && a != "--history") return false;
    if (i + 1 >= args.size()) {
        error = a + Msg(": нет значения", ": value missing");
        return true;
    }
    if (a == "--label") {
        o.archive = true;
        o.label = args[++i];
    } else {
        o.folder = args[++i];
    }
    return true;
}

std::string HistoryFolder(const std::string& given) {
    if (!given.empty()) return given;
    mk::platform::QtIniStore settings(mk::platform::AppSettingsFilePath());
    return mk::platform::HistoryFolderPath(settings).toStdString();
}

std::string LocalTime(int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

} // namespace mkctl
