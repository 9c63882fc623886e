// The review before a write and the compare view, driven through the main window against the
// simulated MK; the lists are checked against mkctl diff.
#include "tests/support/Isolation.h"
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "gui/Messages.h"
#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "platform/PortTable.h"
#include "util/Lang.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <set>

using namespace mk;
using namespace mk::gui;
using mk::gui::testkit::Simulator;

namespace {


// Stores each block listed in kModelBlocks before saving, so that values changed through Set reach
// the file. Tests that edit the block directory in m.Image call SaveSettingsFile directly instead.
void SaveImage(const QString& path, TMK& m) {
    for (int k : kModelBlocks) m.StoreBlock(k);
    SaveSettingsFile(m, path.toStdString());
}

// Reads the file through a throwaway model and returns its raw image, so tests compare what the MK
// would hold and not the bytes of the file on disk.
std::vector<uint8_t> ImageOf(const QString& path) {
    TMK m;
    LoadSettingsFile(m, path.toStdString());
    return m.Image;
}

// Blocks until the tool exits or 30 seconds pass, then returns its standard output only; what it
// writes to standard error never reaches the callers that parse this text.
QString Mkctl(const QStringList& args) {
    QProcess p;
    p.start(MKCTL_PATH, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Names of the settings fields that plain `mkctl diff` reports between two files.
std::multiset<QString> DiffSettings(const QString& a, const QString& b) {
    // A multiset, so a field reported twice has to be shown twice for the comparison with
    // Shown::fields to hold.
    std::multiset<QString> names;
    for (const QString& line : Mkctl({"diff", a, b}).split('\n', Qt::SkipEmptyParts)) {
        // The name is the text before the first colon and keeps its index: a line starting
        // "InfoPanel[3]:" is recorded as "InfoPanel[3]", while only "InfoPanel" is looked up in
        // the field table.
        const QString name = line.section(':', 0, 0);
        const FieldDef* f = FindField(name.section('[', 0, 0).toStdString());
        // Lines that name no known field, or a field that is not a setting, are dropped here.
        if (f && f->kind == FieldKind::Setting) names.insert(name);
    }
    return names;
}

// What one opening of the view showed. Watch fills it while the view is open, so a test reads it
// only after the click that opened the view has returned.
struct Shown {
    // Stays false when the view never opened, which empty lists alone could not tell from a view
    // with nothing in it.
    bool seen = false;
    QStringList headings, buttons;
    std::multiset<QString> fields;  // the Field column of the setting rows (a bit row counts as its field)
    QStringList lines;              // "caption | before | after" of every row
};

// Runs `fn` once the view's modal loop runs (a press inside its show event would be lost).
void WhenShown(std::function<void(TChangesView&)> fn) {
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // first. fn is captured by value because WhenShown has returned long before the timer fires.
    SetChangesViewTestHook([fn](TChangesView& v) { QTimer::singleShot(0, &v, [&v, fn] { fn(v); }); });
}

// Records what the view shows, then presses `press` with the mouse.
void Watch(Shown& s, const char* press) {
    // s is held by reference, so the caller's Shown must outlive the click that opens the view.
    WhenShown([&s, press](TChangesView& v) {
        s.seen = true;
        auto* list = v.findChild<QTreeWidget*>("tvChanges");
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* g = list->topLevelItem(i);
            s.headings << g->text(0);
            for (int j = 0; j < g->childCount(); ++j) {
                QTreeWidgetItem* r = g->child(j);
                // Column 0 holds the caption, 1 the field, 2 the value before and 3 the value
                // after.
                s.lines << r->text(0) + " | " + r->text(2) + " | " + r->text(3);
                // Index and trailing words are cut for the lookup only. The insert below cuts just
                // at the space, so an indexed field keeps its index and matches the names
                // DiffSettings returns.
                const FieldDef* f = FindField(r->text(1).section('[', 0, 0).section(' ', 0, 0).toStdString());
                if (f && f->kind == FieldKind::Setting) s.fields.insert(r->text(1).section(' ', 0, 0));
            }
        }
        // Tests compare this list with an exact one, so a button added to the view, or a changed
        // order, makes them fail.
        for (QPushButton* b : v.findChildren<QPushButton*>()) s.buttons << b->objectName();
        QPushButton* b = v.findChild<QPushButton*>(press);
        QVERIFY2(b, press);
        // The press comes last because it ends the view, and the rows and buttons have to be read
        // while it is still open.
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

} // namespace

// Each test starts from the two files init() builds: the simulator is started on device_, and the
// main window loads mine_ through the file chooser.
class ReviewWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString device_, mine_;
    QStringList boxes_;  // every message box, answered No

    QString P(const QString& name) const { return dir_.filePath(name); }
    QString Ini() const { return P("mkconfig.ini"); }

    // The main window on the simulator's port, holding the user's file.
    void Open(TMainForm& w, Simulator& sim, const QString& common = "") {
        // The INI names the port by number, so the simulator's link is first put in a table of its
        // own and its number taken from there.
        platform::PortTable table({sim.link});
        table.Refresh();
        QFile f(Ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // common goes inside [Common], so it must be empty or whole lines ending in a newline:
        // "ReviewWrite=0\n" lands just above [RS232].
        f.write(QString("[Common]\nAuto=0\nEnglishVersion=1\n%1[RS232]\nDevices=%2\nPort=%3\n")
                    .arg(common, sim.link)
                    .arg(table.NumberOf(sim.link))
                    .toUtf8());
        // Closing flushes the text, so the whole INI is on disk before the window is shown.
        f.close();
        w.show();
        // Must be set before the click on bLoadParams, which asks for a file. The lambda reads
        // mine_ when it is called, so a test may point mine_ elsewhere before Open.
        w.SetFileChooser([this](bool) { return mine_; });
        QTest::mouseClick(w.findChild<QPushButton*>("bLoadParams"), Qt::LeftButton);
    }
    // A missing folder lists as empty, so this is false both when the folder was never created and
    // when it holds no files.
    bool BackupsMade() const { return !QDir(P("backups")).entryList(QDir::Files).isEmpty(); }

private slots:
    // Qt Test runs this before each test function and before each data row, so changes a test
    // makes to mine_ or to the files do not carry over.
    void init() {
        // The tests compare against English texts.
        EnglishVersion = true;
        boxes_.clear();
        SetMessageHandler([this](MessageKind, const QString& text) {
            boxes_ << text;
            return false;
        });
        // dir_ is shared by all tests, so backups left by an earlier one would make BackupsMade()
        // true.
        QDir(P("backups")).removeRecursively();
        // The MK holds a factory image; the user's file changes a few settings and clears the
        // trip journal.
        TMK m;
        m.Image = BuildFactoryImage();
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
        device_ = P("device.trvs");
        // Saved before the changes below; the same model is then altered and saved as mine_, so
        // the two files differ by those changes alone.
        SaveImage(device_, m);
        m.Set("VelocityLimit", 91);
        m.Set("InfoPanel", 5, 3);
        // Exclusive or with 1 << 5 (32) flips the bit whatever the factory image holds, so a
        // difference is certain.
        m.Set("OptionBits", m.Get("OptionBits") ^ (1 << 5));
        m.Set("LinkGaps", 4321);  // the MK's own value
        // This is what gives the review its "Journals and totals" group.
        ClearTripJournal(m.Records);
        mine_ = P("mine.trvs");
        SaveImage(mine_, m);
    }
    // Qt Test runs this after a failed test too. Both handlers capture objects belonging to the
    // test, so they must not stay installed once it is over.
    void cleanup() {
        SetChangesViewTestHook(nullptr);
        SetMessageHandler(nullptr);
    }

    void cancelInTheReviewWritesNothing() {
        Simulator sim(dir_.path(), {"--image", device_});
        Shown shown;
        {
            // The inner scope destroys the window before the simulator is stopped and its saved
            // image read.
            TMainForm w(Ini());
            Open(w, sim);
            const std::vector<uint8_t> image = w.Model().Image;
            Watch(shown, "bCancel");
            QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
            QCOMPARE(w.Model().Image, image);
            w.close();
        }
        QVERIFY(shown.seen);
        QCOMPARE(boxes_, QStringList());  // a declined write ends silently
        // The exact list also proves that the review has no bTake button, which the compare view
        // does have.
        QCOMPARE(shown.buttons, QStringList({"bWrite", "bCancel"}));
        QVERIFY(!shown.fields.empty());
        QCOMPARE(shown.fields, DiffSettings(device_, mine_));
        QVERIFY(shown.headings.contains("Journals and totals"));
        // The value before is empty, so joining "Trip log", "" and "cleared" with " | " leaves two
        // spaces between the bars.
        QVERIFY(shown.lines.contains("Trip log |  | cleared"));
        QVERIFY(!shown.lines.join("\n").contains("LinkGaps"));
        sim.Stop();
        // The image the simulator saved must equal the one it started from.
        QCOMPARE(ImageOf(sim.saved), ImageOf(device_));
        QVERIFY(!BackupsMade());
    }

    // F9 and then Enter (or any one key) on the review writes nothing: Cancel is the default,
    // Write has no mnemonic and does not take Enter even with the focus on it.
    void noSingleKeyInTheReviewWrites_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusOnWrite");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter on Write") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("W") << int(Qt::Key_W) << false;
    }
    void noSingleKeyInTheReviewWrites() {
        QFETCH(int, key);
        QFETCH(bool, focusOnWrite);
        QDir(P("backups")).removeRecursively();
        Simulator sim(dir_.path(), {"--image", device_});
        QString defaultButton;
        bool stillOpen = false;
        WhenShown([&](TChangesView& v) {
            // Makes the view the active window, so that focusWidget() below finds a widget inside
            // it.
            QApplication::setActiveWindow(&v);
            for (QPushButton* b : v.findChildren<QPushButton*>())
                if (b->isDefault()) defaultButton = b->objectName();
            if (focusOnWrite) {
                // Tabs on until bWrite has the focus, so bWrite must be reachable by Tab for this
                // loop to end.
                while (QApplication::focusWidget() != v.findChild<QPushButton*>("bWrite"))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::NoModifier);
            // Alt with the same key would trigger a mnemonic, which the plain press may not.
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::AltModifier);
            stillOpen = v.isVisible();
            // A key the view ignores leaves it open; rejecting it ends the modal loop, so that the
            // F9 click below can return.
            if (stillOpen) v.reject();
        });
        {
            TMainForm w(Ini());
            Open(w, sim);
            QApplication::setActiveWindow(&w);
            QTest::keyClick(&w, Qt::Key_F9);
            w.close();
        }
        // The string stays empty if the review never opened, so this also proves that F9 brought
        // it up.
        QCOMPARE(defaultButton, QString("bCancel"));
        QVERIFY(!BackupsMade());
        sim.Stop();
        QCOMPARE(ImageOf(sim.saved), ImageOf(device_));
    }

    void writeInTheReviewWritesAndTheSwitchSkipsIt() {
        for (bool review : {true, false}) {
            QDir(P("backups")).removeRecursively();
            Simulator sim(dir_.path(), {"--image", device_});
            Shown shown;
            {
                TMainForm w(Ini());
                Open(w, sim, review ? "" : "ReviewWrite=0\n");
                // Installed in both passes, so with ReviewWrite=0 an unset shown.seen means that
                // no review appeared.
                Watch(shown, "bWrite");
                QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
                w.close();
            }
            QCOMPARE(shown.seen, review);
            // boxes_ is not cleared between passes; the last box is the outcome of this write.
            QCOMPARE(boxes_.takeLast(), QString("The settings are recorded in the device"));
            sim.Stop();
            QVERIFY(BackupsMade());
            // Settings are compared and not whole images, since the file also differs in LinkGaps,
            // which is the MK's own value.
            QVERIFY(DiffSettings(sim.saved, mine_).empty());
        }
    }

    void nothingDiffersSaysSoAndWritesOnlyWhenWriteIsPressed() {
        // The window now loads the very file the simulator runs on, so nothing can differ.
        mine_ = device_;
        for (bool insist : {false, true}) {
            QDir(P("backups")).removeRecursively();
            Simulator sim(dir_.path(), {"--image", device_});
            bool seen = false;
            QString summary;
            WhenShown([&](TChangesView& v) {
                seen = true;
                summary = v.findChild<QLabel*>("lSummary")->text();
                QVERIFY(!v.findChild<QTreeWidget*>("tvChanges")->isVisible());
                if (insist) QTest::mouseClick(v.findChild<QPushButton*>("bWrite"), Qt::LeftButton);
                else QTest::keyClick(&v, Qt::Key_Return);  // the default button is Cancel
            });
            {
                TMainForm w(Ini());
                Open(w, sim);
                QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
                w.close();
            }
            QVERIFY(seen);
            QVERIFY2(summary.startsWith("No setting differs from what the MK holds."), qPrintable(summary));
            // A backup appears only in the pass that presses Write, so the write is still carried
            // out when nothing differs.
            QCOMPARE(BackupsMade(), insist);
        }
    }

    // A file that matches the MK but holds no block 14 changes nothing: the review says so and
    // lists what the MK keeps.
    void onlySettingsTheFileLacksIsNoDifference() {
        // Built from device_ and not from mine_, so that the settings the file does hold match the
        // MK.
        TMK m;
        LoadSettingsFile(m, device_.toStdString());
        Directory d = ReadDirectoryOf(m.Image);
        // With 13 blocks counted, the directory no longer reaches block 14.
        d.BlockCount = 13;
        WriteDirectoryOf(m.Image, d);
        SaveSettingsFile(m, mine_.toStdString());
        Simulator sim(dir_.path(), {"--image", device_});
        QString summary;
        bool listed = false;
        QStringList headings;
        WhenShown([&](TChangesView& v) {
            summary = v.findChild<QLabel*>("lSummary")->text();
            auto* list = v.findChild<QTreeWidget*>("tvChanges");
            listed = list->isVisible();
            for (int i = 0; i < list->topLevelItemCount(); ++i) headings << list->topLevelItem(i)->text(0);
            QTest::mouseClick(v.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
        });
        {
            TMainForm w(Ini());
            Open(w, sim);
            QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
            w.close();
        }
        QVERIFY2(summary.startsWith("No setting differs from what the MK holds."), qPrintable(summary));
        QVERIFY(listed);
        // Exactly one heading: no group of changed settings or journals may stand beside it.
        QCOMPARE(headings, QStringList{"Will not be written: this file holds no block 14"});
        sim.Stop();
        QCOMPARE(ImageOf(sim.saved), ImageOf(device_));
    }

    // A file without block 14 and with block 6 cut short: the review before a write and the
    // compare window list what the MK keeps under the reason the disabled controls give.
    void settingsTheFileLacksComeUnderTheirControlsReason() {
        TMK m;
        LoadSettingsFile(m, mine_.toStdString());
        Directory d = ReadDirectoryOf(m.Image);
        d.BlockCount = 13;
        // The length covers 4 bytes more than the message counts: 64 here is reported as "60
        // bytes".
        d.BlockLength[6] = 4 + 60;
        WriteDirectoryOf(m.Image, d);
        SaveSettingsFile(m, mine_.toStdString());
        Simulator sim(dir_.path(), {"--image", device_});
        Shown review, compare;
        {
            TMainForm w(Ini());
            Open(w, sim);
            Watch(review, "bCancel");
            QTest::mouseClick(w.findChild<QPushButton*>("bSetParams"), Qt::LeftButton);
            // Replaces the first hook, which is finished with by now because the click above
            // returns only once the review has closed.
            Watch(compare, "bClose");
            QTest::mouseClick(w.findChild<QPushButton*>("bCompareMK"), Qt::LeftButton);
            w.close();
        }
        const QString none = "this file holds no block 14", cut = "block 6 of this file is too short for this setting (60 bytes)";
        QVERIFY(review.seen && compare.seen);
        QVERIFY2(review.headings.contains("Will not be written: " + none), qPrintable(review.headings.join("\n")));
        QVERIFY2(review.headings.contains("Will not be written: " + cut), qPrintable(review.headings.join("\n")));
        QVERIFY2(compare.headings.contains("Not in the program: " + none), qPrintable(compare.headings.join("\n")));
        QVERIFY2(compare.headings.contains("Not in the program: " + cut), qPrintable(compare.headings.join("\n")));
        // A count of exactly 1 rules out a setting listed under both reasons as well as one left
        // out.
        QVERIFY(review.fields.count("TareWeight") == 1 && review.fields.count("HybrVentSpeedStep") == 1);
        sim.Stop();
        QCOMPARE(ImageOf(sim.saved), ImageOf(device_));
    }

    void compareWithTheMkAndWithAFileShowTheListReadOnly() {
        Simulator sim(dir_.path(), {"--image", device_});
        TMainForm w(Ini());
        Open(w, sim);
        const std::vector<uint8_t> image = w.Model().Image;
        Shown withMk, withFile;
        Watch(withMk, "bClose");
        QTest::mouseClick(w.findChild<QPushButton*>("bCompareMK"), Qt::LeftButton);
        // The chooser now returns device_, the image the simulator also holds, so both comparisons
        // must give the same rows; the window keeps mine_ loaded.
        w.SetFileChooser([this](bool) { return device_; });
        Watch(withFile, "bClose");
        QTest::mouseClick(w.findChild<QPushButton*>("bCompareFile"), Qt::LeftButton);
        w.close();
        // Opening and closing the compare view must leave the loaded settings untouched.
        QCOMPARE(w.Model().Image, image);
        for (Shown* s : {&withMk, &withFile}) {
            QVERIFY(s->seen);
            QCOMPARE(s->buttons, QStringList({"bTake", "bClose"}));
            QCOMPARE(s->fields, DiffSettings(device_, mine_));
        }
        QCOMPARE(withMk.lines, withFile.lines);
        // The same rows as mkctl prints them by caption.
        QStringList printed;
        // Rows are the lines indented by two spaces; the other lines are skipped.
        for (const QString& line : Mkctl({"--lang", "en", "diff", "--captions", device_, mine_}).split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("  ")) printed << line.trimmed();
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(printed.size(), withMk.lines.size());
        // Only captions are compared, row by row and in order: "Trip log |  | cleared" is cut to
        // "Trip log", and the printed line has to begin with that.
        for (int i = 0; i < printed.size(); ++i)
            QVERIFY2(printed[i].startsWith(withMk.lines[i].section(" | ", 0, 0)), qPrintable(printed[i] + " / " + withMk.lines[i]));
        sim.Stop();
        QCOMPARE(ImageOf(sim.saved), ImageOf(device_));
        QVERIFY(!BackupsMade());
    }
};

// Supplies main() with the application object that the widgets need. The .moc include has to
// follow the class, because a Q_OBJECT class defined in a source file gets its generated code that
// way.
QTEST_MAIN(ReviewWindowTest)
#include "ReviewWindowTest.moc"
