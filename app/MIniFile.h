#pragma once
// The application settings file as the main window uses it: created when missing, plus the
// saving and restoring of a window's placement.
#include "util/IniStore.h"

#include <QString>

#include <memory>

class QWidget;

namespace mk::gui {

class TMIniFile {
public:
    // Creates the file with a single line holding one space when it does not exist.
    // Throws MkError when it cannot be created.
    explicit TMIniFile(const QString& path);
    ~TMIniFile();

    IniStore& Store() { return *store_; }

    // State first; a maximised window keeps its place. Negative positions become 0; the size
    // is restored only for a sizeable window (negative sizes become 100).
    void LoadPlacement(const std::string& section, QWidget& w, bool sizeable);
    void SavePlacement(const std::string& section, const QWidget& w);

private:
    std::unique_ptr<IniStore> store_;
};

} // namespace mk::gui
