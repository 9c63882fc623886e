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

// True where the user's own files (backups, the dialogs' first folder) go into a folder named
// for the program in the user's documents folder: Windows, whose per-user settings folder
// (%LOCALAPPDATA%) is hidden from its users.
#ifdef Q_OS_WIN
inline constexpr bool kFilesInDocuments = true;
#else
inline constexpr bool kFilesInDocuments = false;
#endif

// Where the writes keep the MK's memory as it was: "backups" beside the settings file; with
// `inDocuments`, for the per-user file (in "<userConfigDir>/<exeName>"), "<documentsDir>/<exeName>/backups"
// instead. A portable copy and a file named by MKCONFIG_INI keep them beside the file.
QString ChooseBackupFolder(const QString& settingsFile, const QString& userConfigDir, const QString& documentsDir,
                           const QString& exeName, bool inDocuments);
// The user's documents folder (the home folder when there is none); with `inDocuments` its
// subfolder "<exeName>", made when missing (the documents folder itself when that fails).
QString ChooseDocumentsFolder(const QString& documentsDir, const QString& homeDir, const QString& exeName, bool inDocuments);
// The two rules above for this platform and user.
QString BackupFolderFor(const QString& settingsFile);
QString UserDocumentsFolder();

} // namespace mk::platform
