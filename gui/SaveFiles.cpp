/*
 * Writes bytes or a PNG to disk and finds out where to save them. SavePng encodes in memory and
 * hands the result to SaveBytes. ChooseSavePath joins the remembered folders with either the
 * installed chooser or the Qt dialog.
 */
#include "gui/SaveFiles.h"

#include "gui/FileFolders.h"
#include "util/FileIo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>

#include <string>

namespace mk::gui {

bool SaveBytes(const QString& path, std::string_view bytes, QString& reason) {
    std::string why;
    // The reason is set on failure only; on success the caller's text stays as it was.
    if (WriteFileAtomically(path.toStdString(), bytes, why)) return true;
    reason = QString::fromStdString(why);
    return false;
}

bool SavePng(const QString& path, const QImage& image, QString& reason) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding finishes before the target path is used, so a null or unencodable picture leaves
    // the old file alone.
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        reason = QStringLiteral("PNG");
        return false;
    }
    return SaveBytes(path, std::string_view(png.constData(), size_t(png.size())), reason);
}

QString AskSavePath(QWidget* parent, const QString& folder, const QString& name, const QString& filter,
                    const QString& suffix) {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDirectory(folder);
    if (!name.isEmpty()) dlg.selectFile(QDir(folder).filePath(name));
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix(suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

namespace {
SaveFileChooser& Chooser() {
    static SaveFileChooser c;
    return c;
}
} // namespace

SaveFileChooser SetSaveChooser(SaveFileChooser chooser) {
    SaveFileChooser old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

const SaveFileChooser& SaveChooser() { return Chooser(); }

QString ChooseSavePath(QWidget* parent, const QString& kind, const QString& name, const QString& filter,
                       const QString& suffix) {
    const QString folder = StartFolder(kind);
    // The chooser gets no name, filter or suffix, so it must return a complete path.
    const QString path = Chooser() ? Chooser()(parent, folder) : AskSavePath(parent, folder, name, filter, suffix);
    // Cancel gives an empty path, which RememberFolder ignores, so the earlier folder stays.
    RememberFolder(kind, path);
    return path;
}

} // namespace mk::gui
