#pragma once
// SIGTERM and SIGHUP (a kill, a closed terminal, the end of a session without a session
// manager) turned into a Qt signal on the user-interface thread, so the program can keep the
// work before it ends. The handler only writes a byte to a socket pair; everything else
// happens in the event loop. Where the platform has no such signals it never fires.
#include <QObject>

class QSocketNotifier;

namespace mk::platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace mk::platform
