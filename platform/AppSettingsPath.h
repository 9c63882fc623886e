#pragma once
// Where the application settings file lives, shared by mkconfig and mkctl. MKCONFIG_INI,
// when set and not empty, names it (a second profile, a test run of its own); otherwise
// "<exeName>.ini" in the folder of the running executable when that folder is writable (or
// the file there already exists and is writable), which keeps a portable installation
// self-contained; otherwise "<exeName>.ini" in the per-user configuration folder
// "<GenericConfigLocation>/<exeName>" (on Linux ~/.config/mkconfig/mkconfig.ini), which is
// mkconfig's AppConfigLocation when no organisation name is set. The result does not depend
// on the calling program's own names, so mkctl finds mkconfig's file. The per-user folder is
// created when it is chosen. Needs a QCoreApplication (for the executable's folder).
#include <QString>

namespace mk::platform {

QString AppSettingsFilePath(const QString& exeName = QStringLiteral("mkconfig"));

} // namespace mk::platform
