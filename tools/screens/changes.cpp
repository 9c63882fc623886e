// Saves pictures of the change list as the review before a write and as the compare view, for
// looking at them:  mk_change_screens [--lang ru|en] [--out DIR]
// Run it under a real display of the screen size wanted (xvfb-run -a -s "-screen 0 1024x768x24").
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "gui/Messages.h"
#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/Tidying.h"
#include "review/Changes.h"
#include "util/Lang.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace mk;
using namespace mk::gui;

namespace {


// exec() does not return until the dialog closes, so the picture is taken from inside its event
// loop: the zero timer is queued first and fires once exec() runs. reject() then ends that loop;
// without it the program would wait for a user.
void Grab(TChangesView& v, const QString& path) {
    QTimer::singleShot(0, &v, [&v, path] {
        for (int k = 0; k < 4; ++k) QApplication::processEvents();
        v.grab().save(path);
        v.reject();
    });
    v.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString out = "screens";
    // Stops one short of the end so that args[i + 1] exists. A --lang value other than en selects
    // the Russian texts.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--lang") EnglishVersion = args[i + 1] == "en";
        if (args[i] == "--out") out = args[i + 1];
    }
    // Saving a picture does not create folders, so the output folder has to exist first.
    QDir().mkpath(out);

    // An MK whose directory lists 12 blocks, and settings changed on several pages.
    TMK m;
    m.Image = BuildFactoryImage();
    m.LoadBlocksAfterRead();
    m.LoadBlock(14);
    // Copied before the edits, this is the MK's side of the comparison; m.Image becomes the edited
    // side.
    std::vector<uint8_t> device = m.Image;
    device[0] = 12;
    m.Set("VelocityLimit", 60);
    // XOR flips bits 5 and 7 whatever they held, so both are sure to differ from the factory
    // value: 0 would become 32 + 128 = 160.
    m.Set("OptionBits", m.Get("OptionBits") ^ (1 << 5) ^ (1 << 7));
    m.Set("TODate", m.Get("TODate") + 40);
    m.SetText("GRMStrapCntKName", "Ремень ГРМ и ролики");
    m.Set("ParkMinLeng0", 9);
    m.Set("InfoPanel", 5, 2);
    m.Set("TareWeight", 250);
    m.Set("Protocol", 2);
    m.Set("HotMenus", 5, 2);
    m.Set("DispParams4", 20, 1);
    m.Set("DispParamsG", 0, 3);
    // The value comes before the index. Colour 3 takes two bytes, at 56 + 2 * 3 = 62 and at 63, so
    // both are set.
    m.Set("ColorSchemes", 0xF8, 56 + 7);  // night palette colour 3: red
    m.Set("ColorSchemes", 0x00, 56 + 6);
    ClearTripJournal(m.Records);
    ClearTotals(m.Records, TotalsGroup::Trip);
    // Set() changes the records, while ListChanges() is given images. Until the blocks are stored
    // the edits are not in m.Image and would be missing from the list.
    for (int k : kModelBlocks) m.StoreBlock(k);
    const auto rows = ListChanges(device, m.Image, ModelTexts(m.DeviceCode, m.Image));

    // The screen size goes into the file names, so runs on different screens can share one folder.
    const QString size = QString("%1x%2").arg(app.primaryScreen()->size().width()).arg(app.primaryScreen()->size().height());
    const QString lang = EnglishVersion ? "en" : "ru";
    {
        TChangesView v(nullptr, rows, TChangesView::Mode::Review,
                       {QString::fromStdString(ReviewTitle()), EnglishVersion ? "On the MK now" : "В МК сейчас",
                        EnglishVersion ? "To be written" : "Будет записано", {}, {}});
        Grab(v, out + "/review-" + lang + "-" + size + ".png");
    }
    {
        TChangesView v(nullptr, rows, TChangesView::Mode::Compare,
                       {EnglishVersion ? "Comparison with the MK" : "Сравнение с МК", EnglishVersion ? "On the MK" : "В МК",
                        EnglishVersion ? "In the program" : "В программе",
                        EnglishVersion ? "Not on the MK: the MK keeps no block for these settings"
                                       : "Нет в МК: МК не хранит блока для этих настроек",
                        {}});
        Grab(v, out + "/compare-" + lang + "-" + size + ".png");
    }
    {
        // The editor's tidying beside an edit, and a file without block 14 and with block 6 cut.
        TMK f;
        f.Image = BuildFactoryImage();
        f.LoadBlocksAfterRead();
        f.LoadBlock(14);
        // These two values go into the snapshot below as well, so a difference in them later comes
        // from TidyRecords() and not from an edit.
        f.Set("TarirLeng", 200);
        f.Set("HotMenus", 0, 0);
        for (int k : kModelBlocks) f.StoreBlock(k);
        const std::vector<uint8_t> mk = f.Image;
        TidyRecords(f.Records);
        f.Set("VelocityLimit", 60);
        for (int k : kModelBlocks) f.StoreBlock(k);
        // The directory is cut only after the last StoreBlock(), so the blocks are stored under
        // the full one. A count of 13 drops block 14, and block 6 keeps 4 + 60 = 64 bytes.
        Directory d = ReadDirectoryOf(f.Image);
        d.BlockCount = 13;
        d.BlockLength[6] = 4 + 60;
        WriteDirectoryOf(f.Image, d);
        TChangesView v(nullptr, ListChanges(mk, f.Image, ModelTexts(f.DeviceCode, f.Image)), TChangesView::Mode::Review,
                       {QString::fromStdString(ReviewTitle()), EnglishVersion ? "On the MK now" : "В МК сейчас",
                        EnglishVersion ? "To be written" : "Будет записано", {}, {}});
        Grab(v, out + "/review-tidied-" + lang + "-" + size + ".png");
    }
    {
        TChangesView v(nullptr, {}, TChangesView::Mode::Review,
                       {QString::fromStdString(ReviewTitle()), "", "", {}, {}});
        Grab(v, out + "/review-nothing-" + lang + "-" + size + ".png");
    }
    {
        // The main window with its compare buttons (boxes at start are not shown).
        SetMessageHandler([](MessageKind, const QString&) { return false; });
        QTemporaryDir dir;
        QFile ini(dir.filePath("mkconfig.ini"));
        if (ini.open(QIODevice::WriteOnly)) ini.write(EnglishVersion ? "[Common]\nEnglishVersion=1\n" : "[Common]\nEnglishVersion=0\n");
        // Closed before the window gets the path, so that the text is in the file and not in a
        // buffer.
        ini.close();
        TMainForm w(ini.fileName());
        w.show();
        // The window is shown without an event loop of its own, so events are run by hand before
        // the grab.
        for (int k = 0; k < 4; ++k) QApplication::processEvents();
        w.grab().save(out + "/main-" + lang + "-" + size + ".png");
        w.close();
        SetMessageHandler(nullptr);
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
