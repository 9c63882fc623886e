#pragma once
// The application settings file as an IniStore, over QSettings in ini format. Every write
// goes to the file at once; booleans are written as 1 and 0 (IniStore::WriteBool).
#include "util/IniStore.h"

#include <QSettings>
#include <QString>

namespace mk::platform {

class QtIniStore : public mk::IniStore {
public:
    explicit QtIniStore(const QString& path);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& section, const std::string& key) override;

    QString FilePath() const { return settings_.fileName(); }
    // NoError, or why the file could not be read or written.
    QSettings::Status Status() const { return settings_.status(); }

private:
    QSettings settings_;
};

} // namespace mk::platform
