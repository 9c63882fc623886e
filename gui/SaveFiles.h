#pragma once
// Saving what a window shows: a picture as PNG, text bytes, each through the core's atomic
// write helper, and the save dialog for one kind of file.
#include <QString>

#include <functional>
#include <string_view>

class QImage;
class QWidget;

namespace mk::gui {

// Writes the picture as PNG; false with the reason, the old file then untouched.
bool SavePng(const QString& path, const QImage& image, QString& reason);
bool SaveBytes(const QString& path, std::string_view bytes, QString& reason);

// The save dialog: starts in `folder` with `name` proposed; filter such as "Pictures (*.png)",
// suffix added when the user typed none. Returns the chosen path or an empty text for Cancel.
// Replacing an existing file is asked by the dialog.
QString AskSavePath(QWidget* parent, const QString& folder, const QString& name, const QString& filter,
                    const QString& suffix);

// Tests answer the viewers' save dialogs through a chooser: given the parent and the starting
// folder it returns the path, or an empty text for Cancel. Returns the previous chooser;
// nullptr brings the dialogs back.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
SaveFileChooser SetSaveChooser(SaveFileChooser chooser);
const SaveFileChooser& SaveChooser();

// The tests' chooser when one is set, otherwise AskSavePath; the folder of the path chosen is
// remembered for `kind` (FileFolders.h).
QString ChooseSavePath(QWidget* parent, const QString& kind, const QString& name, const QString& filter,
                       const QString& suffix);

} // namespace mk::gui
