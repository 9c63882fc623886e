#pragma once
// The application settings file as an IniStore: the plain "ini" form (sections in square
// brackets, key=value lines), read and written in place. Sections and keys match without
// regard to case; a value is the text after the first "=", blanks trimmed, one pair of
// enclosing double quotes removed. ";" inside a value is part of it (the "Devices" list
// uses it); lines that are not entries are kept as they stand. Every write re-reads the
// file, changes or adds one line and saves the file at once, atomically; a failed save
// raises mk::MkError with the reason. Booleans are written as 1 and 0 (IniStore::WriteBool).
// Texts are UTF-8, but every line a write does not change keeps its bytes as they were (any
// bytes), its own line end (LF or CR LF) included; a changed line keeps its line end, a new
// line takes the file's first one (CR LF for a new file on Windows), and a leading byte-order
// mark stays. A settings file that is not a regular file (a FIFO, a device) is refused.
//
// QSettings is not used: it takes ";" in a value for the start of a comment, and rewrites
// the whole file in its own layout, which would lose such a value for good.
#include "util/IniStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mk::platform {

class QtIniStore : public mk::IniStore {
public:
    explicit QtIniStore(const QString& path);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& section, const std::string& key) override;


private:
    void Load();
    void Save();
    // Index of the key's line, -1 when absent; `sectionEnd` gets the index after the
    // section's last entry (-1 when the section is absent).
    int Find(const QByteArray& section, const QByteArray& key, int* sectionEnd = nullptr) const;

    // Far more than any settings file of this program; a longer file is refused.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    QString path_;
    struct Line {
        QByteArray text;  // without its line end
        QByteArray end;   // "\n", "\r\n", or empty for a last line that has none
    };
    QList<Line> lines_;
    QByteArray eol_;  // for new lines
    bool bom_ = false;
};

} // namespace mk::platform
