#include "platform/AppSettingsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mk::platform {

QString AppSettingsFilePath(const QString& exeName) {
    const QString given = qEnvironmentVariable("MKCONFIG_INI");
    if (!given.isEmpty()) return QFileInfo(given).absoluteFilePath();
    const QString fileName = exeName + QStringLiteral(".ini");
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        const QFileInfo dir(exeDir);
        const QFileInfo file(QDir(exeDir).filePath(fileName));
        if ((dir.isDir() && dir.isWritable()) || (file.exists() && file.isWritable()))
            return file.absoluteFilePath();
    }
    const QString userDir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                .filePath(exeName);
    QDir().mkpath(userDir);
    return QDir(userDir).filePath(fileName);
}

} // namespace mk::platform
