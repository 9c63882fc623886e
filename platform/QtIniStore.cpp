#include "platform/QtIniStore.h"

#include "util/Error.h"
#include "util/FileIo.h"
#include "util/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

std::string CannotRead(const QString& path) {
    return Tr("Не удаётся прочитать файл ", "Cannot read file ") + QDir::toNativeSeparators(path).toStdString() + ". ";
}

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
    // One byte past the limit shows a longer file, which is refused: read in part, it would be
    // saved cut at the next write.
    switch (ReadRegularFile(path_.toStdString(), kMaxFileSize + 1, raw, reason)) {
    case ReadStatus::Missing: return;  // created by the first write
    case ReadStatus::Failed: throw MkError(CannotRead(path_) + reason);
    case ReadStatus::Ok: break;
    }
    if (raw.size() > kMaxFileSize) {
        const qint64 size = QFileInfo(path_).size();
        throw MkError(CannotRead(path_) +
                      Tr("Файл слишком велик для файла настроек: ", "The file is too long for a settings file: ") +
                      std::to_string(size) + Tr(" байт, допустимо не более ", " bytes, at most ") +
                      std::to_string(kMaxFileSize) + Tr(".", " are allowed."));
    }
    QByteArray text = QByteArray::fromStdString(raw);
    if (text.startsWith(kBom)) {
        bom_ = true;
        text.remove(0, kBom.size());
    }
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype nl = text.indexOf('\n', start);
        if (nl < 0) {
            lines_.append({text.mid(start), {}});
            break;
        }
        const bool crlf = nl > start && text[nl - 1] == '\r';
        lines_.append({text.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    if (!lines_.isEmpty() && !lines_.front().end.isEmpty()) eol_ = lines_.front().end;
}

void QtIniStore::Save() {
    QByteArray text = bom_ ? kBom : QByteArray();
    for (const Line& l : lines_) text += l.text + l.end;
    std::string reason;
    if (!WriteFileAtomically(path_.toStdString(), text.toStdString(), reason))
        throw MkError(Tr("Не удаётся записать файл ", "Cannot write file ") + QDir::toNativeSeparators(path_).toStdString() + ". " + reason);
}

int QtIniStore::Find(const QByteArray& section, const QByteArray& key, int* sectionEnd) const {
    if (sectionEnd) *sectionEnd = -1;
    bool inside = false;
    for (int i = 0; i < lines_.size(); ++i) {
        const QByteArray s = SectionOf(lines_[i].text);
        if (!s.isEmpty()) {
            if (inside) return -1;  // only the first section of that name counts
            inside = SameName(s, section);
            if (inside && sectionEnd) *sectionEnd = i + 1;
            continue;
        }
        if (!inside) continue;
        const QByteArray k = KeyOf(lines_[i].text);
        if (k.isEmpty()) continue;
        if (sectionEnd) *sectionEnd = i + 1;
        if (SameName(k, key)) return i;
    }
    return -1;
}

std::string QtIniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    const int i = Find(QByteArray::fromStdString(section), QByteArray::fromStdString(key));
    return i < 0 ? def : ValueOf(lines_[i].text).toStdString();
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
        lines_[i].text = line;
        Save();
        return;
    }
    // When a line comes after the last one, that one may have no line end yet. After a lone
    // CR, LF alone would read back as a CR LF line end and take that CR from the line.
    if ((end < 0 || end == lines_.size()) && !lines_.isEmpty() && lines_.back().end.isEmpty())
        lines_.back().end = lines_.back().text.endsWith('\r') ? QByteArray("\r\n") : eol_;
    if (end >= 0) {
        lines_.insert(end, {line, eol_});
    } else {
        if (!lines_.isEmpty() && !lines_.back().text.trimmed().isEmpty()) lines_.append({{}, eol_});
        lines_.append({'[' + s + ']', eol_});
        lines_.append({line, eol_});
    }
    Save();
}

} // namespace mk::platform
