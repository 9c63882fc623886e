#pragma once
// A settings file given to a second copy of the program ("mkconfig FILE" while one runs, a
// double click in the file manager) is handed to the running copy over a local socket that
// only the same user can reach, and opened there.
#include <QObject>
#include <QString>

class QLocalServer;

namespace mk::gui {

// The running copy's end. Listens while it exists.
class FileReceiver : public QObject {
    Q_OBJECT
public:
    explicit FileReceiver(const QString& name, QObject* parent = nullptr);
    bool Listening() const;

signals:
    void FileReceived(const QString& path);

private:
    QLocalServer* server_;
};

// The second copy's end: true when the running copy took `path` (empty: only come forward).
bool HandOverFile(const QString& name, const QString& path);

} // namespace mk::gui
