// mkconfig: the desktop program.
#include "app/Desktop.h"
#include "gui/Messages.h"
#include "util/Version.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {

// The application's general error box for what the sequences do not catch.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            mk::gui::ShowError(QString::fromUtf8(e.what()));
        } catch (...) {
            mk::gui::ShowError("Unknown error");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Answered before the window system is needed: they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mkconfig %s (%s)\n", mk::kVersion, mk::kCaptionVersion);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: mkconfig [FILE.trvs]\n"
                        "       mkconfig --version | --help\n"
                        "Reads, edits and writes the settings of an MK trip computer; FILE.trvs is\n"
                        "opened at start (by the running copy when there is one).\n");
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        }
    }
    Application app(argc, argv);
    // No display name: Qt would append it to every window title.
    app.setApplicationName("mkconfig");
    return mk::gui::RunDesktop(app);
}
