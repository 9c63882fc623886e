/*
 * Keeps one folder per kind of file in a process-wide map, which RememberFolder fills, StartFolder
 * reads, and the load and save functions exchange with the settings store.
 */
#include "gui/FileFolders.h"

#include "platform/AppSettingsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

namespace mk::gui {
namespace {
QMap<QString, QString>& Folders() {
    static QMap<QString, QString> f;
    return f;
}
const char* const kSection = "Folders";
// Loading reads these keys alone, while saving writes whatever the map holds, so a new kind must
// be listed here to survive a restart.
const char* const kKinds[] = {"Settings", "Journals", "Tank", "Service", "Log", "JobSheet"};
} // namespace

QString StartFolder(const QString& kind) {
    const QString f = Folders().value(kind);
    // A folder deleted since last time falls through to the documents folder.
    if (!f.isEmpty() && QFileInfo(f).isDir()) return f;
    return platform::UserDocumentsFolder();
}

void RememberFolder(const QString& kind, const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    Folders()[kind] = QFileInfo(chosenPath).absolutePath();
}

void LoadFileFolders(IniStore& ini) {
    Folders().clear();
    for (const char* k : kKinds) {
        const std::string v = ini.ReadString(kSection, k, "");
        if (!v.empty()) Folders()[k] = QString::fromStdString(v);
    }
}

void SaveFileFolders(IniStore& ini) {
    for (auto it = Folders().cbegin(); it != Folders().cend(); ++it)
        ini.WriteString(kSection, it.key().toStdString(), it.value().toStdString());
}

} // namespace mk::gui
