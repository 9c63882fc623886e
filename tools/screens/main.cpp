// Saves a picture of every page of the settings editor, for looking at the layout:
//   mk_screens [--device CODE] [--variant V] [--protocol N] [--lang ru|en] [--out DIR] [--screen WxH]
// Run it under a real display (xvfb-run -a) for true fonts.
#include "app/MainForm.h"
#include "app/PortDialog.h"
#include "app/ProgressForm.h"
#include "editor/SetParamsDlg.h"
#include "model/SettingsFile.h"
#include "viewers/ViewJournals.h"
#include "viewers/ViewOsc.h"
#include <QLineEdit>
#include <QTabWidget>
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace mk;
using namespace mk::gui;

namespace {

void GrabTabs(QTabWidget* tabs, const QString& prefix, QDialog& dlg, const QString& out) {
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        // Layouts settle over a few passes of the event loop.
        for (int k = 0; k < 4; ++k) QApplication::processEvents();
        const QString name = prefix + page->objectName();
        dlg.grab().save(out + "/" + name + ".png");
        for (QTabWidget* inner : page->findChildren<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
            GrabTabs(inner, name + "-", dlg, out);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    uint16_t device = 1;
    uint32_t variant = 1;
    int protocol = -1;  // the factory's own when not given
    QString out = "screens";
    QSize screenSize;  // --screen WxH: the dialog as it opens on a screen of that size
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--device") device = static_cast<uint16_t>(args[++i].toUInt(nullptr, 0));
        else if (args[i] == "--variant") variant = args[++i].toUInt(nullptr, 0);
        else if (args[i] == "--protocol") protocol = args[++i].toInt();
        else if (args[i] == "--lang") EnglishVersion = args[++i] == "en";
        else if (args[i] == "--out") out = args[++i];
        else if (args[i] == "--screen") screenSize = QSize(args[i + 1].section('x', 0, 0).toInt(), args[i + 1].section('x', 1, 1).toInt()), ++i;
    }
    QDir().mkpath(out);
    if (args.contains("--main")) {
        // The main window in both languages, the port dialog and the progress window.
        QTemporaryDir tmp;
        for (bool english : {false, true}) {
            QFile ini(tmp.filePath("m.ini"));
            ini.open(QIODevice::WriteOnly);
            ini.write(english ? "[Common]\nEnglishVersion=1\nAuto=0\n" : "[Common]\nEnglishVersion=0\n");
            ini.close();
            TMainForm w(tmp.filePath("m.ini"));
            w.show();
            QApplication::processEvents();
            w.grab().save(out + (english ? "/main-en.png" : "/main-ru.png"));
            if (english) {
                TProgressForm p(&w);
                p.SetLabel("The settings are being read...");
                p.SetGauge(51);
                p.show();
                QApplication::processEvents();
                p.grab().save(out + "/progress.png");
                TZQ_RS232_SetNumDlg d;
                d.SetItems({"COM1 (/dev/ttyS0)", "COM2 (/tmp/mk-port)"}, 1);
                d.show();
                QApplication::processEvents();
                d.grab().save(out + "/portdialog.png");
            }
            w.close();
        }
        return 0;
    }
    if (int i = static_cast<int>(args.indexOf("--viewers")); i > 0 && i + 1 < args.size()) {
        // Both viewers on a settings file (e.g. one saved by mksim --save), every journal page.
        TMK vm;
        LoadSettingsFile(vm, args[i + 1].toStdString());
        const QString lang = EnglishVersion ? "en" : "ru";
        SetJournalsTestHook([&](TMK_ViewJournalsDlg& dlg) {
            dlg.resize(dlg.sizeHint().expandedTo(dlg.size()));
            if (auto* tabs = dlg.findChild<QTabWidget*>()) {
                for (int t = 0; t < tabs->count(); ++t) {
                    tabs->setCurrentIndex(t);
                    QApplication::processEvents();
                    dlg.grab().save(QString("%1/journals-%2-%3.png").arg(out, lang).arg(t));
                }
            }
            dlg.reject();
        });
        ViewJournals(vm, nullptr);
        SetOscTestHook([&](TMK_ViewOscDlg& dlg) {
            QApplication::processEvents();
            dlg.grab().save(QString("%1/osc-%2.png").arg(out, lang));
            dlg.reject();
        });
        try {
            ViewOscilloscope(vm, nullptr);
        } catch (const std::exception& e) {
            std::printf("oscilloscope: %s\n", e.what());
        }
        return 0;
    }
    TMK mk;
    FactoryOptions o;
    o.firmwareVariant = variant;
    mk.Image = BuildFactoryImage(o);
    mk.DeviceCode = device;
    mk.LoadBlocksAfterRead();
    if (protocol >= 0) {
        mk.Set("Protocol", protocol);
        mk.StoreBlock(11);
    }
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        // On a given screen the editor takes at most 95 % of the width and 92 % of the height.
        dlg.resize(screenSize.isValid()
                       ? dlg.FullSize().boundedTo(QSize(screenSize.width() * 95 / 100, screenSize.height() * 92 / 100))
                       : dlg.FullSize());
        GrabTabs(dlg.pcMain(), "", dlg, out);
        dlg.pcDisp()->setCurrentIndex(0);
        dlg.pcMain()->setCurrentIndex(dlg.pcMain()->indexOf(dlg.Page("tsDisp")));
        GrabTabs(dlg.pcDisp(), "tsDisp-", dlg, out);
        // A changed setting marked, and the search listing what it found.
        dlg.Model().Set("TankLimit", dlg.Model().Get("TankLimit") + 2);
        dlg.Bind().Load("seTankLimit");
        dlg.Bind().RefreshMarks();
        dlg.pcMain()->setCurrentIndex(dlg.pcMain()->indexOf(dlg.Page("tsLim")));
        if (auto* search = dlg.findChild<QLineEdit*>("eSearch"))
            search->setText(QString::fromUtf8(EnglishVersion ? "speed" : "скорост"));
        QApplication::processEvents();
        dlg.grab().save(QString("%1/marked-and-search.png").arg(out));
        QTimer::singleShot(0, &dlg, &QDialog::reject);
    });
    EditSettings(mk, nullptr);
    std::printf("pictures in %s\n", qPrintable(out));
    return 0;
}
