#pragma once
// Where the application settings file lives, shared by mkconfig and mkctl.
//
// MKCONFIG_INI, when set and not empty, names it (a second profile, a test run of its own).
// Otherwise "<exeName>.ini" beside the running executable only for a portable copy: a folder the user
// unpacked, proven writable by a trial write, and never a system folder (/usr, /opt, /bin ...,
// Program Files, the Windows folder), whoever runs the program, root included. Otherwise
// "<exeName>.ini" in the per-user configuration folder "<GenericConfigLocation>/<exeName>" (on
// Linux ~/.config/mkconfig/mkconfig.ini), which is mkconfig's AppConfigLocation when no
// organisation name is set. The result does not depend on the calling program's own names, so
// mkctl finds mkconfig's file. The per-user folder is created when it is chosen. Needs a
// QCoreApplication (for the executable's folder).
#include <QString>
#include <QStringList>

namespace mk::platform {

QString AppSettingsFilePath(const QString& exeName = QStringLiteral("mkconfig"));
// Takes `dir` instead of the executable's folder in the rule above: for a program that another
// program of the installation starts from its library folder.
void SetProgramFolder(const QString& dir);

// The folders of this platform that belong to the system and its installer.
QStringList SystemFolders();
// True when `dir` is one of `systemFolders` or lies inside one.
bool InSystemFolder(const QString& dir, const QStringList& systemFolders);
// The rule above with its inputs given.
QString ChooseAppSettingsFile(const QString& exeDir, const QString& userConfigDir, const QStringList& systemFolders,
                              const QString& exeName);

} // namespace mk::platform
