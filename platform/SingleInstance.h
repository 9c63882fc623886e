#pragma once
// One running copy of the program: a lock file in the temporary folder. A stale lock left by
// a killed process is taken over.
#include <QLockFile>
#include <QString>

#include <memory>

namespace mk::gui {

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    bool Acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace mk::gui
