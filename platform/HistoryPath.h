#pragma once
// Where the vehicle history lives: the folder in the environment variable MK_HISTORY_FOLDER
// when set, else [Common] HistoryFolder of the application settings file
// when set (a test or a shared workshop folder), otherwise "MK history" in the user's
// documents folder (the home folder when there is none).
#include "util/IniStore.h"

#include <QString>

namespace mk::platform {

QString HistoryFolderPath(IniStore& settings);

} // namespace mk::platform
