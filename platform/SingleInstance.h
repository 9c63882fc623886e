#pragma once
// One running copy of the program per user and session. On Windows a named mutex of the
// session, which the system releases with its owner, so that no lock outlives a crash or is
// mistaken for that of a process that got the same id later. Elsewhere a lock file in the
// temporary folder; a stale lock left by a killed process is taken over.
#include <QLockFile>
#include <QString>

#include <memory>

namespace mk::gui {

// "<program>-<user id>-<session>": the name of the lock and of the hand-over socket. Another
// user, or the same user in another graphical session, runs a copy of their own; an unset
// USER does not make every such process share one lock.
QString InstanceKey(const QString& program);

class SingleInstance {
public:
    explicit SingleInstance(const QString& key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool Acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    void* mutex_ = nullptr;  // HANDLE on Windows
    bool acquired_ = false;
};

} // namespace mk::gui
