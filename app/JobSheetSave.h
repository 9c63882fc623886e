#pragma once
// "Job sheet...": the sheet saved as a PDF where the user chooses, then printed if wanted.
#include "jobsheet/JobSheet.h"

#include <QString>

#include <functional>

class QWidget;

namespace mk::gui {

// `choose` gives the PDF's path ("" cancels); tests pass their own.
void SaveJobSheet(QWidget* owner, const jobsheet::JobSheet& sheet, const std::function<QString()>& choose);

// The file dialog for a PDF, starting in the folder last used for job sheets.
QString ChooseJobSheetFile(QWidget* owner, const QString& suggested);

} // namespace mk::gui
