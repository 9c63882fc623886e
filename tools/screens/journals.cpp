// Pictures of the journals viewer's charts and of the oscilloscope viewer, for looking at them:
//   mk_journal_screens FILE.trvs [--lang ru|en] [--out DIR] [--only ID,ID...]
// Every chart of the file is grabbed with the dialog around it (one picture per chart id).
// Run it under a real display (xvfb-run -a).
#include "gui/Messages.h"
#include "journals/JournalCharts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"
#include "viewers/JournalChartsPage.h"
#include "viewers/ViewJournals.h"
#include "viewers/ViewOsc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

using namespace mk;
using namespace mk::gui;

// Each viewer gets its hook before it is opened, because the hook does the grabbing and then
// closes the dialog. The hooks capture locals of main() by reference, so they must not be called
// after it returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out = "screens", file;
    QStringList only;
    // An option takes its value with ++i, so the value is not read again as a file name. Of
    // several bare words the last one is the file.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) EnglishVersion = args[++i] == "en";
        else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
        else if (args[i] == "--only" && i + 1 < args.size()) only = args[++i].split(',');
        else file = args[i];
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: mk_journal_screens FILE.trvs [--lang ru|en] [--out DIR] [--only ID,...]\n");
        return 2;
    }
    QDir().mkpath(out);
    TMK m;
    LoadSettingsFile(m, QFile::encodeName(file).toStdString());
    const QString lang = EnglishVersion ? "en" : "ru";
    // Only the last suffix is dropped: "trip.v2.trvs" gives "trip.v2".
    const QString stem = QFileInfo(file).completeBaseName();
    SetJournalsTestHook([&](TMK_ViewJournalsDlg& dlg) {
        // The whole dialog is grabbed, so the charts tab has to be in front.
        dlg.pcMain()->setCurrentIndex(4);
        TJournalChartsPage* page = dlg.Charts();
        for (int i = 0; i < page->cbChart()->count(); ++i) {
            // Current() follows the selected row, so the chart is shown before its id is read;
            // charts that --only leaves out are drawn too, but not saved.
            page->ShowChart(i);
            const QString id = QString::fromStdString(page->Current()->id);
            if (!only.isEmpty() && !only.contains(id)) continue;
            for (int k = 0; k < 4; ++k) QApplication::processEvents();
            dlg.grab().save(out + "/" + stem + "-" + id + "-" + lang + ".png");
        }
        dlg.reject();
    });
    ViewJournals(m, nullptr);
    SetOscTestHook([&](TMK_ViewOscDlg& dlg) {
        for (int k = 0; k < 4; ++k) QApplication::processEvents();
        dlg.grab().save(out + "/" + stem + "-oscilloscope-" + lang + ".png");
        dlg.reject();
    });
    SetMessageHandler([](MessageKind, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    });
    // The journal pictures are already saved here, so an exception from the oscilloscope viewer is
    // only printed and the exit code stays 0.
    try {
        ViewOscilloscope(m, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
