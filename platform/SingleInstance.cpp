#include "platform/SingleInstance.h"

#include <QDir>
#include <QtGlobal>

namespace mk::gui {

SingleInstance::SingleInstance(const QString& name)
    : lock_(std::make_unique<QLockFile>(QDir::temp().filePath(name + "-" + qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")) + ".lock"))) {
    lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale
    acquired_ = lock_->tryLock(0);
}

} // namespace mk::gui
