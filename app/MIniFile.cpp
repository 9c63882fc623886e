#include "app/MIniFile.h"

#include "platform/QtIniStore.h"
#include "util/Error.h"

#include <QFile>
#include <QWidget>

namespace mk::gui {

TMIniFile::TMIniFile(const QString& path) {
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(" \r\n") != 3)
            throw MkError(("Cannot create file " + path + ". " + f.errorString()).toStdString());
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
    w.move(left < 0 ? 0 : left, top < 0 ? 0 : top);
    if (sizeable) {
        int width = store_->ReadInteger(section, "Width", w.width());
        int height = store_->ReadInteger(section, "Height", w.height());
        w.resize(width < 0 ? 100 : width, height < 0 ? 100 : height);
    }
}

void TMIniFile::SavePlacement(const std::string& section, const QWidget& w) {
    int state = w.isMaximized() ? 2 : w.isMinimized() ? 1 : 0;
    QRect g = w.isMaximized() || w.isMinimized() ? w.normalGeometry() : w.geometry();
    if (!g.isValid()) g = w.geometry();
    store_->WriteInteger(section, "State", state);
    store_->WriteInteger(section, "Left", w.x());
    store_->WriteInteger(section, "Top", w.y());
    store_->WriteInteger(section, "Width", g.width());
    store_->WriteInteger(section, "Height", g.height());
}

} // namespace mk::gui
