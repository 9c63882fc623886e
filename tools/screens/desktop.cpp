// Pictures of the main window as people live with it: a file loaded in both languages, the
// recent files, the backups window and a question box (for looking, not run by the tests).
// mk_desktop_screens OUTDIR
#include "app/BackupsForm.h"
#include "app/MainForm.h"
#include "gui/Messages.h"
#include "gui/QtTranslations.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace mk;
using namespace mk::gui;

namespace {
// Pending show, layout and paint events are handled first, so the widget is grabbed in its settled
// state. Windows, boxes and menus all pass through here.
void Save(QWidget& w, const QString& path) {
    QApplication::processEvents();
    w.grab().save(path);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("mkconfig");
    // The folder must already exist when it is named on the command line, as nothing here creates
    // it.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir;
    TMK mk;
    mk.Image = BuildFactoryImage({});
    QStringList files;
    for (const char* name : {"golf-2019.trvs", "lada-vesta.trvs", "KT-21_R до ремонта.trvs"}) {
        files << dir.filePath(name);
        SaveSettingsFile(mk, files.last().toStdString());
    }
    QDir().mkpath(dir.filePath("backups"));
    // The backups are copies of one settings file and differ in name only, which is enough to fill
    // the list.
    for (const char* name : {"0001_20261218-093012.trvs", "0001_20261219-174455.trvs", "0001_20261220-101500.trvs"})
        QFile::copy(files[0], dir.filePath("backups/") + name);
    const QString ini = dir.filePath("mkconfig.ini");
    SetMessageHandler([](MessageKind, const QString&) { return false; });  // the start's port box
    TMainForm w(ini);
    w.SetStartFile(files[1]);
    w.show();
    SetMessageHandler(nullptr);
    // The file chooser is replaced by one that returns f at once, so the click loads the file
    // without a dialog. With the start file, all three have been opened when the recent menu is
    // shown, files[0] last.
    for (const QString& f : {files[2], files[0]}) {
        w.SetFileChooser([f](bool) { return f; });
        w.findChild<QPushButton*>("bLoadParams")->click();
    }
    w.MarkChangedForTest();
    w.Relabel();
    Save(w, out + "/main_ru.png");
    // The question box as the close shows it: Enter is Yes.
    {
        QMessageBox box(QMessageBox::Question, app.applicationName(),
                        QString::fromUtf8("Возможно, настройки были изменены, но не сохранены на диске. Сохранить?"),
                        QMessageBox::Yes | QMessageBox::No, &w);
        box.setDefaultButton(QMessageBox::Yes);
        // show() returns at once, where exec() would wait for an answer and the picture could not
        // be taken.
        box.show();
        Save(box, out + "/question_ru.png");
    }
    auto* menu = w.findChild<QMenu*>("mRecent");
    menu->popup(w.mapToGlobal(w.findChild<QPushButton*>("bRecent")->geometry().bottomLeft()));
    Save(*menu, out + "/recent_ru.png");
    menu->hide();
    // The click switches the language as a user would; the pictures up to the second click are the
    // English ones.
    w.findChild<QCheckBox*>("cbEnglishVersion")->click();
    Save(w, out + "/main_en.png");
    {
        TBackupsForm b(dir.filePath("backups"), &w);
        b.show();
        Save(b, out + "/backups_en.png");
    }
    w.findChild<QCheckBox*>("cbEnglishVersion")->click();
    {
        TBackupsForm b(dir.filePath("backups"), &w);
        b.show();
        Save(b, out + "/backups_ru.png");
    }
    // The window was marked as changed, so the handler is set again before close() to answer a
    // question about saving.
    SetMessageHandler([](MessageKind, const QString&) { return false; });
    w.close();
    return 0;
}
