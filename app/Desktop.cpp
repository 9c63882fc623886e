#include "app/Desktop.h"

#include "app/FileHandoff.h"
#include "app/MainForm.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>

namespace mk::gui {

int RunDesktop(QApplication& app, const DesktopOptions& options) {
    // The file given on the command line, resolved against the folder the program was started
    // from before anything else runs.
    QString file;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith('-')) {
            file = QFileInfo(args[i]).absoluteFilePath();
            break;
        }
    const QString key = options.instanceKey.isEmpty() ? InstanceKey("mkconfig") : options.instanceKey;
    // A second copy ends at once; its file goes to the running copy, which comes forward
    // (also when no file was given).
    SingleInstance guard(key);
    if (!guard.Acquired()) {
        if (!HandOverFile(key, file) && !file.isEmpty())
            std::fprintf(stderr, "mkconfig: the running copy did not take %s\n", qPrintable(file));
        return 0;
    }
    TMainForm w(options.iniPath);
    FileReceiver receiver(key);
    QObject::connect(&receiver, &FileReceiver::FileReceived, &w, &TMainForm::OpenFile);
    // A kill or a hang-up keeps the edits and the application settings, then the program ends
    // normally, which removes the lock and the socket.
    platform::TerminationSignals terminations;
    bool ending = false;
    QObject::connect(&terminations, &platform::TerminationSignals::Received, &w, [&] {
        if (ending) return;
        ending = true;
        w.SaveForSessionEnd();
        app.exit(0);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &w, [&](QSessionManager& manager) {
        if (!w.CommitData(manager.allowsInteraction())) manager.cancel();
    });
    if (!file.isEmpty()) w.SetStartFile(file);
    w.show();
    // A signal during the start (a box of the start open) ended only that box's loop.
    if (ending) return 0;
    if (options.started) QTimer::singleShot(0, &w, [&] { options.started(w); });
    return app.exec();
}

} // namespace mk::gui
