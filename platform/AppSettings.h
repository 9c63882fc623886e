#pragma once
// The application settings file as both programs read it: every key a program acts on,
// typed, with its default in this one place. The window's own keys (placement, recent
// files, dialog folders) stay with the window.
#include "util/IniStore.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace mk::platform {

struct AppSettings {
    QString path;                 // the file these values came from
    bool autoSearch = true;       // [Common] Auto: find the MK's adapter by its USB entry
    bool englishVersion = false;  // [Common] EnglishVersion
    bool verifyWrite = true;      // [Common] VerifyWrite: read back what was written
    bool reviewWrite = true;      // [Common] ReviewWrite: list the changes before a write
    int keepBackups;              // [Common] KeepBackups: newest kept per model, 0 all
    int port = 0;                 // [RS232] Port: number of the port table, 0 none
    QStringList devices;          // [RS232] Devices: paths after the system's ports

    AppSettings();
    // From `ini`, which is the file at `path`.
    static AppSettings Read(IniStore& ini, const QString& path);
    // From the file at `path` (the program's own file when empty); a missing file gives the
    // defaults, a file that cannot be read raises MkError.
    static AppSettings Read(const QString& path = {});

    // Where the writes keep the MK's memory as it was: "backups" beside the file; on Windows,
    // for the per-user file, "mkconfig\backups" in the user's documents (see BackupFolderFor).
    QString BackupFolder() const;
    // Where backups are listed: BackupFolder() first, then "backups" beside the file when that
    // is another folder and exists (backups made before they went to the documents).
    QStringList BackupFolders() const;
};

// The paths as the core takes them (UTF-8).
std::vector<std::string> Utf8Paths(const QStringList& paths);

} // namespace mk::platform
