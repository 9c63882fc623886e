#include "platform/QtIniStore.h"

#include "util/Error.h"

#include <QFile>
#include <QSaveFile>

namespace mk::platform {

namespace {

// "[name]" gives name; anything else an empty string.
QString SectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.front() == u'[' && t.back() == u']') return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool IsComment(const QString& t) { return t.startsWith(u';') || t.startsWith(u'#'); }

// Key of an entry line, empty when the line is no entry.
QString KeyOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || IsComment(t) || t.front() == u'[') return {};
    const qsizetype eq = t.indexOf(u'=');
    return eq <= 0 ? QString() : t.left(eq).trimmed();
}

QString ValueOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    QString v = line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') v = v.mid(1, v.size() - 2);
    return v;
}

QString Clean(const std::string& s) {
    QString q = QString::fromStdString(s);
    q.replace(u'\r', u' ').replace(u'\n', u' ');
    return q;
}

} // namespace

QtIniStore::QtIniStore(const QString& path) : path_(path) { Load(); }

void QtIniStore::Load() {
    lines_.clear();
#ifdef Q_OS_WIN
    eol_ = QStringLiteral("\r\n");
#else
    eol_ = QStringLiteral("\n");
#endif
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (text.contains(QStringLiteral("\r\n")))
        eol_ = QStringLiteral("\r\n");
    else if (text.contains(u'\n'))
        eol_ = QStringLiteral("\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(u'\n');
    if (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();  // the final line end
}

void QtIniStore::Save() {
    QSaveFile f(path_);
    f.setDirectWriteFallback(true);  // a writable file in a folder that is not
    QString text;
    for (const QString& l : lines_) text += l + eol_;
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw MkError(("Cannot write file " + path_ + ". " + f.errorString()).toStdString());
}

int QtIniStore::Find(const QString& section, const QString& key, int* sectionEnd) const {
    if (sectionEnd) *sectionEnd = -1;
    bool inside = false;
    for (int i = 0; i < lines_.size(); ++i) {
        const QString s = SectionOf(lines_[i]);
        if (!s.isEmpty()) {
            if (inside) return -1;  // only the first section of that name counts
            inside = s.compare(section, Qt::CaseInsensitive) == 0;
            if (inside && sectionEnd) *sectionEnd = i + 1;
            continue;
        }
        if (!inside) continue;
        const QString k = KeyOf(lines_[i]);
        if (k.isEmpty()) continue;
        if (sectionEnd) *sectionEnd = i + 1;
        if (k.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::string QtIniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    const int i = Find(QString::fromStdString(section), QString::fromStdString(key));
    return i < 0 ? def : ValueOf(lines_[i]).toStdString();
}

bool QtIniStore::HasKey(const std::string& section, const std::string& key) {
    return Find(QString::fromStdString(section), QString::fromStdString(key)) >= 0;
}

void QtIniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Load();  // keep what another program wrote meanwhile
    const QString s = Clean(section), k = Clean(key);
    const QString line = k + u'=' + Clean(value);
    int end = -1;
    const int i = Find(s, k, &end);
    if (i >= 0) {
        lines_[i] = line;
    } else if (end >= 0) {
        lines_.insert(end, line);
    } else {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QString();
        lines_ << u'[' + s + u']' << line;
    }
    Save();
}

} // namespace mk::platform
