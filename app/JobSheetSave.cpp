/*
 * Asks for a path, writes a job sheet there as a PDF and then offers to print the same sheet.
 * SaveJobSheet takes the path from the caller's function, so ChooseJobSheetFile is just one
 * possible source of it. Printing is reached once the PDF has been written.
 */
#include "app/JobSheetSave.h"

#include "gui/FileFolders.h"
#include "gui/Messages.h"
#include "gui/Texts.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace mk::gui {

QString ChooseJobSheetFile(QWidget* owner, const QString& suggested) {
    const QString path = QFileDialog::getSaveFileName(owner, T("Лист работ", "Job sheet"),
                                                      QDir(StartFolder("JobSheet")).filePath(suggested),
                                                      T("Документы PDF (*.pdf)", "PDF documents (*.pdf)"));
    RememberFolder("JobSheet", path);
    return path;
}

void SaveJobSheet(QWidget* owner, const jobsheet::JobSheet& sheet, const std::function<QString()>& choose) {
    QString path = choose();
    if (path.isEmpty()) return;
    // A name typed without the extension gets it here: "sheet" becomes "sheet.pdf", while
    // "sheet.PDF" stays as it is.
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    std::string reason;
    if (!jobsheet::WriteJobSheetPdf(sheet, path.toStdString(), reason)) {
        ShowError(T("Не удалось записать файл %1: %2", "Cannot write the file %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
        return;
    }
    // The PDF is on disk by now, so answering No or cancelling the print dialog leaves it there.
    if (!AskYesNo(T("Лист работ сохранён в %1. Напечатать его?", "The job sheet is saved to %1. Print it?")
                      .arg(QDir::toNativeSeparators(path))))
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, owner);
    if (dlg.exec() != QDialog::Accepted) return;
    if (!jobsheet::PaintJobSheet(printer, sheet)) ShowError(T("Не удалось напечатать лист работ", "Cannot print the job sheet"));
}

} // namespace mk::gui
