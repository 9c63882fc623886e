/*
 * Picks the vehicle history folder from the first source that names one. A folder from the
 * environment or the settings is returned as given, without checking that it exists.
 */
#include "platform/HistoryPath.h"

#include "history/History.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mk::platform {

QString HistoryFolderPath(IniStore& settings) {
    // Tests and scripted runs keep their history apart.
    const QString forced = qEnvironmentVariable("MK_HISTORY_FOLDER");
    if (!forced.isEmpty()) return forced;
    const std::string set = settings.ReadString("Common", "HistoryFolder", "");
    if (!set.empty()) return QString::fromStdString(set);
    // A documents location may be reported without existing, hence the directory check before it
    // is used.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QFileInfo(docs).isDir()) docs = QDir::homePath();
    return QString::fromStdString(HistoryFolderIn(QDir::toNativeSeparators(docs).toStdString()));
}

} // namespace mk::platform
