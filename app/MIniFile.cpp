/*
 * Opens the settings file, creating it when it is missing, and keeps a window's state, position
 * and size in a section of it. LoadPlacement passes the stored position through OnScreen before it
 * moves the window.
 */
#include "app/MIniFile.h"

#include "platform/QtIniStore.h"
#include "util/Error.h"
#include "util/FileIo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace mk::gui {

namespace {

// A position saved on another screen set-up (or typed into the file) may lie off every screen
// there is now: the window is brought onto the available area of the screen nearest to it.
QPoint OnScreen(QPoint at, QSize size) {
    // A point on no screen falls to the primary screen. With an area 1920 wide starting at 0, an
    // 810 wide window may start at 1110 at most, so a saved 1500 becomes 1110. For a window larger
    // than the area the inner max keeps the upper bound from dropping below the lower one, which
    // std::clamp requires.
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return at;
    const QRect area = screen->availableGeometry();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace

TMIniFile::TMIniFile(const QString& path) {
    if (!QFile::exists(path)) {
        std::string reason;
        if (!WriteFileAtomically(path.toStdString(), " \r\n", reason))
            throw MkError(("Cannot create file " + QDir::toNativeSeparators(path) + ". ").toStdString() + reason);
    }
    store_ = std::make_unique<platform::QtIniStore>(path);
}

TMIniFile::~TMIniFile() = default;

void TMIniFile::LoadPlacement(const std::string& section, QWidget& w, bool sizeable) {
    int current = w.isMaximized() ? 2 : w.isMinimized() ? 1 : 0;
    int state = store_->ReadInteger(section, "State", current);
    if (state == 2) {
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
        return;
    }
    if (state == 1) w.setWindowState(w.windowState() | Qt::WindowMinimized);
    int left = store_->ReadInteger(section, "Left", w.x());
    int top = store_->ReadInteger(section, "Top", w.y());
    if (sizeable) {
        int width = store_->ReadInteger(section, "Width", w.width());
        int height = store_->ReadInteger(section, "Height", w.height());
        w.resize(width < 0 ? 100 : width, height < 0 ? 100 : height);
    }
    // The size is read after any resize above, since the limits in OnScreen depend on it.
    const QPoint at = OnScreen(QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top), w.size());
    w.move(at);
}

void TMIniFile::SavePlacement(const std::string& section, const QWidget& w) {
    int state = w.isMaximized() ? 2 : w.isMinimized() ? 1 : 0;
    // For a maximised or minimised window the size kept is the one it returns to; the current
    // geometry stands in when Qt knows no such size.
    QRect g = w.isMaximized() || w.isMinimized() ? w.normalGeometry() : w.geometry();
    if (!g.isValid()) g = w.geometry();
    store_->WriteInteger(section, "State", state);
    store_->WriteInteger(section, "Left", w.x());
    store_->WriteInteger(section, "Top", w.y());
    store_->WriteInteger(section, "Width", g.width());
    store_->WriteInteger(section, "Height", g.height());
}

} // namespace mk::gui
