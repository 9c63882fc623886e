/*
 * Decides where the settings file, the backups and the dialogs' first folder go. The Choose
 * functions hold the rules and take the folders as arguments, so they can be run with made-up
 * ones; the functions below them supply this user's real folders. The choice of settings file
 * comes first, since the backup folder depends on where that file lies. Choosing has side effects:
 * it may create a probe file or the per-user folder.
 */
#include "platform/AppSettingsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace mk::platform {
namespace {

// Resolves symbolic links, so a linked folder is compared by its real place. canonicalFilePath is
// empty for a path that does not exist, hence the fallback to the absolute path.
QString Canonical(const QString& dir) {
    const QString c = QFileInfo(dir).canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? QFileInfo(dir).absoluteFilePath() : c);
}

// A folder's write permission bits say little (root passes them, Windows checks only the
// read-only attribute): only a file written there proves it.
bool TrialWrite(const QString& dir) {
    // The X's are replaced by a unique ending, so no existing file is touched, and the destructor
    // removes the probe.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".mkconfig-probe-XXXXXX")));
    return probe.open();
}

} // namespace

QStringList SystemFolders() {
#ifdef Q_OS_WIN
    QStringList out;
    // In a 32-bit process ProgramFiles names the x86 folder, and ProgramW6432 still gives the
    // 64-bit one.
    for (const char* var : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot", "ProgramData"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty()) out << v;
    }
    return out;
#else
    return {"/usr", "/opt", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc", "/var", "/snap",
            "/nix", "/Applications", "/System", "/Library"};
#endif
}

bool InSystemFolder(const QString& dir, const QStringList& systemFolders) {
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString d = Canonical(dir);
    for (const QString& s : systemFolders) {
        const QString root = Canonical(s);
        // The added slash keeps the match to whole folder names: "/opt/mk" lies in "/opt",
        // "/optional" does not. A root that already ends in a slash must not get a second one.
        if (d.compare(root, cs) == 0 || d.startsWith(root.endsWith('/') ? root : root + '/', cs)) return true;
    }
    return false;
}

QString ChooseAppSettingsFile(const QString& exeDir, const QString& userConfigDir, const QStringList& systemFolders,
                              const QString& exeName) {
    const QString fileName = exeName + QStringLiteral(".ini");
    // The trial write comes last, so no probe file is made in a system folder. The empty test
    // comes first because QDir takes an empty path as the current folder.
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isDir() && !InSystemFolder(exeDir, systemFolders) && TrialWrite(exeDir))
        return QFileInfo(QDir(exeDir).filePath(fileName)).absoluteFilePath();
    const QString userDir = QDir(userConfigDir).filePath(exeName);
    QDir().mkpath(userDir);
    return QDir(userDir).filePath(fileName);
}

QString ChooseBackupFolder(const QString& settingsFile, const QString& userConfigDir, const QString& documentsDir,
                           const QString& exeName, bool inDocuments) {
    const QString beside = QDir(QFileInfo(settingsFile).absolutePath()).filePath(QStringLiteral("backups"));
    if (!inDocuments || documentsDir.isEmpty()) return beside;
    const QString userDir = QDir(userConfigDir).filePath(exeName);
    // With userConfigDir "/cfg" and exeName "mkconfig", "/cfg/mkconfig/mkconfig.ini" passes on to
    // the documents folder, while "/tools/mkconfig.ini" gives "/tools/backups".
    if (QDir::cleanPath(QFileInfo(settingsFile).absolutePath()).compare(QDir::cleanPath(userDir), Qt::CaseInsensitive) != 0)
        return beside;
    return QDir(QDir(documentsDir).filePath(exeName)).filePath(QStringLiteral("backups"));
}

QString ChooseDocumentsFolder(const QString& documentsDir, const QString& homeDir, const QString& exeName, bool inDocuments) {
    if (documentsDir.isEmpty() || !QFileInfo(documentsDir).isDir()) return homeDir;
    if (!inDocuments) return documentsDir;
    const QString own = QDir(documentsDir).filePath(exeName);
    return QDir().mkpath(own) ? own : documentsDir;
}

QString BackupFolderFor(const QString& settingsFile) {
    return ChooseBackupFolder(settingsFile, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                              QStringLiteral("mkconfig"), kFilesInDocuments);
}

QString UserDocumentsFolder() {
    return ChooseDocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath(),
                                 QStringLiteral("mkconfig"), kFilesInDocuments);
}

namespace {
// Holds the folder given to SetProgramFolder; empty means none was given. It affects just the
// lookups made after it is set.
QString& ProgramFolder() {
    static QString dir;
    return dir;
}
} // namespace

void SetProgramFolder(const QString& dir) { ProgramFolder() = dir; }

QString AppSettingsFilePath(const QString& exeName) {
    const QString given = qEnvironmentVariable("MKCONFIG_INI");
    // A relative name is resolved against the current folder. Neither the system folder rule nor
    // the trial write applies to a file named this way.
    if (!given.isEmpty()) return QFileInfo(given).absoluteFilePath();
    return ChooseAppSettingsFile(ProgramFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder(),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                 SystemFolders(), exeName);
}

} // namespace mk::platform
