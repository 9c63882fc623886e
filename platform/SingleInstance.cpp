/*
 * Builds a key from program, user and login session, and holds a system-wide lock under it for as
 * long as the object lives. The key is cut down to plain characters first, so it can serve as a
 * mutex name and as a file name. The constructor tries once without waiting and leaves the outcome
 * in acquired_.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QRegularExpression>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace mk::gui {
namespace {
// Replaces each other character by one underscore, so the display ":0" ends the key as "_0".
QString Tidy(QString s) { return s.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_"); }
} // namespace

QString InstanceKey(const QString& program) {
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
    // The login session; without one (a bare X server, a test) the display stands for it.
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty()) session = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (session.isEmpty()) session = qEnvironmentVariable("DISPLAY");
#else
    const QString user = qEnvironmentVariable("USERDOMAIN") + "_" + qEnvironmentVariable("USERNAME");
    const QString session = qEnvironmentVariable("SESSIONNAME");
#endif
    return Tidy(program + "-" + user + "-" + (session.isEmpty() ? QStringLiteral("none") : session));
}

#ifdef Q_OS_WIN
SingleInstance::SingleInstance(const QString& key) {
    const std::wstring name = (QStringLiteral("Local\\") + key).toStdWString();
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    // An existing mutex also yields a valid handle, so only the error code, read before another
    // call changes it, tells a second copy.
    acquired_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}
#else
SingleInstance::SingleInstance(const QString& key)
    : lock_(std::make_unique<QLockFile>(QDir::temp().filePath(key + ".lock"))) {
    lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale
    acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
#endif

} // namespace mk::gui
