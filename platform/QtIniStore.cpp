#include "platform/QtIniStore.h"

#include <QStringList>

namespace mk::platform {

namespace {
QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + u'/' + QString::fromStdString(key);
}
} // namespace

QtIniStore::QtIniStore(const QString& path) : settings_(path, QSettings::IniFormat) {}

std::string QtIniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    const QVariant v = settings_.value(KeyOf(section, key));
    if (!v.isValid()) return def;
    // An unquoted value with commas reads back as a list; give the text as it stands.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',').toStdString();
    return v.toString().toStdString();
}

void QtIniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    settings_.setValue(KeyOf(section, key), QString::fromStdString(value));
    settings_.sync();
}

bool QtIniStore::HasKey(const std::string& section, const std::string& key) {
    return settings_.contains(KeyOf(section, key));
}

} // namespace mk::platform
