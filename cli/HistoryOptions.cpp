/*
 * Parses the history options, settles which history folder applies, and formats times as local
 * text.
 */
#include "HistoryOptions.h"

#include "Command.h"

#include "platform/AppSettingsPath.h"
#include "platform/HistoryPath.h"
#include "platform/QtIniStore.h"
#include "util/LocalTime.h"

#include <ctime>

namespace mkctl {

// True means the option was recognised, not that it was valid, so callers must also check error.
// On success i rests on the value.
bool TakeHistoryOption(const std::vector<std::string>& args, size_t& i, HistoryOptions& o, std::string& error) {
    const std::string& a = args[i];
    if (a != "--label" && a != "--history") return false;
    if (i + 1 >= args.size()) {
        error = a + Msg(": нет значения", ": value missing");
        return true;
    }
    if (a == "--label") {
        // Even an empty label turns archiving on; --history alone does not.
        o.archive = true;
        o.label = args[++i];
    } else {
        o.folder = args[++i];
    }
    return true;
}

std::string HistoryFolder(const std::string& given) {
    // A given folder wins without opening the settings.
    if (!given.empty()) return given;
    mk::platform::QtIniStore settings(mk::platform::AppSettingsFilePath());
    return mk::platform::HistoryFolderPath(settings).toStdString();
}

std::string LocalTime(int64_t when) {
    const std::tm tm = mk::LocalTimeOf(when);
    // Four-digit years take 19 characters plus the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

} // namespace mkctl
