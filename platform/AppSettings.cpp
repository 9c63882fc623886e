/*
 * Loads the typed settings from an ini store, with the values of a freshly built object as the
 * fallback for each key. Reading by path settles which file to use, opens it and passes it on to
 * the reading by store. That one records the path, from which the backup folders are later
 * derived.
 */
#include "platform/AppSettings.h"

#include "exchange/Backups.h"
#include "platform/AppSettingsPath.h"
#include "platform/PortTable.h"
#include "platform/QtIniStore.h"

#include <QDir>
#include <QFileInfo>

namespace mk::platform {

AppSettings::AppSettings() : keepBackups(kDefaultKeepBackups) {}

AppSettings AppSettings::Read(IniStore& ini, const QString& path) {
    AppSettings s;
    s.path = path;
    s.autoSearch = ini.ReadBool("Common", "Auto", s.autoSearch);
    s.englishVersion = ini.ReadBool("Common", "EnglishVersion", s.englishVersion);
    s.verifyWrite = ini.ReadBool("Common", "VerifyWrite", s.verifyWrite);
    s.reviewWrite = ini.ReadBool("Common", "ReviewWrite", s.reviewWrite);
    s.keepBackups = ini.ReadInteger("Common", "KeepBackups", s.keepBackups);
    s.port = ini.ReadInteger("RS232", "Port", s.port);
    s.devices = PortTable::DevicesFromSettings(ini);
    return s;
}

AppSettings AppSettings::Read(const QString& path) {
    const QString file = path.isEmpty() ? AppSettingsFilePath() : path;
    QtIniStore ini(file);
    return Read(ini, file);
}

QString AppSettings::BackupFolder() const { return BackupFolderFor(path); }

std::vector<std::string> Utf8Paths(const QStringList& paths) {
    std::vector<std::string> out;
    for (const QString& p : paths) out.push_back(p.toStdString());
    return out;
}

QStringList AppSettings::BackupFolders() const {
    // The current folder is listed even when it does not exist yet. The one beside the file must
    // exist and differ from it, so no folder is listed twice.
    QStringList folders{BackupFolder()};
    const QString beside = QDir(QFileInfo(path).absolutePath()).filePath("backups");
    if (QDir::cleanPath(beside).compare(QDir::cleanPath(folders[0]), Qt::CaseInsensitive) != 0 && QFileInfo(beside).isDir())
        folders << beside;
    return folders;
}

} // namespace mk::platform
