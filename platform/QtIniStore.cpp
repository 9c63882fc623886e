#include "platform/QtIniStore.h"

#include "util/Error.h"
#include "util/FileIo.h"

#include <QFile>

namespace mk::platform {

namespace {

// Lines are kept as the file's own bytes: only the line a write changes is made anew, so bytes
// that are not UTF-8 (a device path, a key of another program) survive a save unchanged.

// "[name]" gives name; anything else an empty array.
QByteArray SectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool IsComment(const QByteArray& t) { return t.startsWith(';') || t.startsWith('#'); }

// Key of an entry line, empty when the line is no entry.
QByteArray KeyOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || IsComment(t) || t.front() == '[') return {};
    const qsizetype eq = t.indexOf('=');
    return eq <= 0 ? QByteArray() : t.left(eq).trimmed();
}

QByteArray ValueOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    QByteArray v = line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.mid(1, v.size() - 2);
    return v;
}

QByteArray Clean(const std::string& s) {
    QByteArray q = QByteArray::fromStdString(s);
    q.replace('\r', ' ').replace('\n', ' ');
    return q;
}

// Section and key names are ASCII in practice; other bytes must match exactly.
bool SameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

QtIniStore::QtIniStore(const QString& path) : path_(path) { Load(); }

void QtIniStore::Load() {
    lines_.clear();
    bom_ = false;
#ifdef Q_OS_WIN
    eol_ = "\r\n";
#else
    eol_ = "\n";
#endif
    std::string raw, reason;
    switch (ReadRegularFile(QFile::encodeName(path_).toStdString(), kMaxFileSize, raw, reason)) {
    case ReadStatus::Missing: return;  // created by the first write
    case ReadStatus::Failed: throw MkError(("Cannot read file " + path_).toStdString() + ". " + reason);
    case ReadStatus::Ok: break;
    }
    QByteArray text = QByteArray::fromStdString(raw);
    if (text.startsWith(kBom)) {
        bom_ = true;
        text.remove(0, kBom.size());
    }
    if (text.contains("\r\n"))
        eol_ = "\r\n";
    else if (text.contains('\n'))
        eol_ = "\n";
    text.replace("\r\n", "\n");
    lines_ = text.split('\n');
    if (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();  // the final line end
}

void QtIniStore::Save() {
    QByteArray text = bom_ ? kBom : QByteArray();
    for (const QByteArray& l : lines_) text += l + eol_;
    std::string reason;
    if (!WriteFileAtomically(QFile::encodeName(path_).toStdString(), text.toStdString(), reason))
        throw MkError(("Cannot write file " + path_).toStdString() + ". " + reason);
}

int QtIniStore::Find(const QByteArray& section, const QByteArray& key, int* sectionEnd) const {
    if (sectionEnd) *sectionEnd = -1;
    bool inside = false;
    for (int i = 0; i < lines_.size(); ++i) {
        const QByteArray s = SectionOf(lines_[i]);
        if (!s.isEmpty()) {
            if (inside) return -1;  // only the first section of that name counts
            inside = SameName(s, section);
            if (inside && sectionEnd) *sectionEnd = i + 1;
            continue;
        }
        if (!inside) continue;
        const QByteArray k = KeyOf(lines_[i]);
        if (k.isEmpty()) continue;
        if (sectionEnd) *sectionEnd = i + 1;
        if (SameName(k, key)) return i;
    }
    return -1;
}

std::string QtIniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    const int i = Find(QByteArray::fromStdString(section), QByteArray::fromStdString(key));
    return i < 0 ? def : ValueOf(lines_[i]).toStdString();
}

bool QtIniStore::HasKey(const std::string& section, const std::string& key) {
    return Find(QByteArray::fromStdString(section), QByteArray::fromStdString(key)) >= 0;
}

void QtIniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Load();  // keep what another program wrote meanwhile
    const QByteArray s = Clean(section), k = Clean(key);
    const QByteArray line = k + '=' + Clean(value);
    int end = -1;
    const int i = Find(s, k, &end);
    if (i >= 0) {
        lines_[i] = line;
    } else if (end >= 0) {
        lines_.insert(end, line);
    } else {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QByteArray();
        lines_ << '[' + s + ']' << line;
    }
    Save();
}

} // namespace mk::platform
