#pragma once
// One running copy of the program per user and session: a lock file in the temporary folder.
// A stale lock left by a killed process is taken over.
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
    bool Acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace mk::gui
