#pragma once
// The desktop program around its main window: the command line, the single-instance guard and
// the hand-over to a running copy, the end of the session. main() is this and the
// application's general error box.
#include <QString>

#include <functional>

class QApplication;

namespace mk::gui {

class TMainForm;

struct DesktopOptions {
    QString instanceKey;                         // empty: InstanceKey("mkconfig")
    QString iniPath;                             // empty: the standard location
    std::function<void(TMainForm&)> started;     // tests: called once the window is shown
};

// mkconfig [FILE.trvs]. Returns the program's exit code.
int RunDesktop(QApplication& app, const DesktopOptions& options = {});

} // namespace mk::gui
