#include "app/FileHandoff.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace mk::gui {

FileReceiver::FileReceiver(const QString& name, QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a killed copy: this copy holds the single-instance lock, so it is stale.
    QLocalServer::removeServer(name);
    server_->listen(name);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine()) return;
                const QString path = QString::fromUtf8(s->readLine()).trimmed();
                s->disconnectFromServer();
                // Every path is passed on: the window says why one cannot be loaded, and an
                // empty one (a second start without a file) brings the window forward.
                emit FileReceived(path);
            });
        }
    });
}

bool FileReceiver::Listening() const { return server_->isListening(); }

bool HandOverFile(const QString& name, const QString& path) {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000)) return false;
    s.write((path.isEmpty() ? QByteArray() : QFileInfo(path).absoluteFilePath().toUtf8()) + '\n');
    const bool sent = s.waitForBytesWritten(2000);
    s.waitForDisconnected(2000);
    return sent;
}

} // namespace mk::gui
