#pragma once
// The folder each kind of file dialog starts in: the last one used for that kind, kept in the
// application settings file (section "Folders"), at first the user's documents folder (on
// Windows its subfolder "mkconfig", see UserDocumentsFolder).
#include "util/IniStore.h"

#include <QString>

namespace mk::gui {

// Kinds: "Settings" (*.trvs), "Journals" (text exports), "Tank" (*.trvo), "Service" (*.trvt),
// "Log" (exchange logs), "JobSheet" (PDF job sheets).
QString StartFolder(const QString& kind);
// Remembers the folder of `chosenPath` for `kind` (kept in memory until SaveFileFolders).
void RememberFolder(const QString& kind, const QString& chosenPath);

// Read at start and written at the end by the main window.
void LoadFileFolders(IniStore& ini);
void SaveFileFolders(IniStore& ini);

} // namespace mk::gui
