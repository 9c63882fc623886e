// The compare window's check boxes: a keyboard user ticks rows and takes their values into the
// settings in memory; exactly those change, the unit's own data starts unticked, and Ctrl+Z
// puts the settings back.
#include "tests/support/Isolation.h"
#include "app/ChangesView.h"
#include "app/MainForm.h"
#include "gui/Messages.h"
#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"
#include "util/Lang.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <set>

using namespace mk;
using namespace mk::gui;

namespace {

// Stores each block of kModelBlocks into the model before the file is written, so that values
// changed through Set and SetF are in the saved image. This is why the model is taken by non-const
// reference.
void Save(const QString& path, TMK& m) {
    for (int k : kModelBlocks) m.StoreBlock(k);
    SaveSettingsFile(m, path.toStdString());
}

// The image has to be in place before the two load calls, which fill the model from it. Callers
// then work on the loaded values with Get, Set and Records, and hand the model to Save.
TMK Factory() {
    TMK m;
    m.Image = BuildFactoryImage();
    m.LoadBlocksAfterRead();
    m.LoadBlock(14);
    return m;
}

// A set drops order and repeats: comparing two results shows which fields differ, not how many
// rows each has or where they stand in the list.
std::set<QString> Fields(const std::vector<ChangeRow>& rows) {
    std::set<QString> s;
    for (const ChangeRow& r : rows) s.insert(QString::fromStdString(r.field));
    return s;
}

void Key(QWidget* w, int key) { QTest::keyClick(w, Qt::Key(key)); }

} // namespace

// The cases share two settings files written once in initTestCase, and each builds its own main
// window on a freshly written ini file. The compare window runs inside the click that opens it, so
// its checks are put in through the test hook and leave their findings in locals, which the case
// examines after the click returns.
class TakeValuesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Both paths are set in initTestCase and their files are only read afterwards. A case that
    // needs a different file saves an altered copy under another name, so the order of the cases
    // does not matter.
    QString mine_, reference_;

    QString P(const QString& name) const { return dir_.filePath(name); }

    static void Languages() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("ru") << false;
    }
    // Shows the window with mine_ loaded; the file dialog answers `next` from then on.
    void OpenMine(TMainForm& w, QString& next) {
        w.show();
        // The string is captured by reference: a case later assigns another path to send the
        // compare button to a different file. It must stay alive for as long as the chooser can be
        // called.
        w.SetFileChooser([&next](bool) { return next; });
        QTest::mouseClick(w.findChild<QPushButton*>("bLoadParams"), Qt::LeftButton);
    }
    // The main window's settings file for a run in that language.
    bool Settings(bool english) {
        // The language is set twice on purpose: the global serves code called directly by the
        // test, the ini entry serves the main window that reads its settings from this path.
        EnglishVersion = english;
        QFile ini(P("mkconfig.ini"));
        // Truncating drops whatever an earlier run left in the file, so each language starts from
        // the same two entries. A false result ends the calling case before it builds a window.
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        ini.write(QString("[Common]\nAuto=0\nEnglishVersion=%1\n").arg(english ? 1 : 0).toUtf8());
        return ini.flush();
    }

private slots:
    void initTestCase() {
        // Boxes are logged and answered with false instead of being shown, so none can wait for a
        // user and stall the run.
        SetMessageHandler([](MessageKind, const QString& text) {
            qWarning("message box: %s", qPrintable(text));
            return false;
        });
        TMK m = Factory();
        mine_ = P("mine.trvs");
        Save(mine_, m);
        // The reference vehicle: settings of several pages, and its own counters, calibration
        // and journal.
        m.Set("VelocityLimit", 91);
        // Flipping the bit guarantees a difference whatever the factory value is. The sound volume
        // below follows the same idea: a factory 5 becomes 4, and anything else becomes 5.
        m.Set("OptionBits", m.Get("OptionBits") ^ (1 << 5));
        m.Set("SoundVolume", m.Get("SoundVolume") == 5 ? 4 : 5);
        m.SetF("VelocityCorr", 1.05);
        m.Set("InfoPanel", 5, 3);
        m.Set("EngOilCntK", 9);
        m.Set("AllPathStart", 123456);
        // The last argument is the element index, so this edit is listed as "TarirLit[1]" in the
        // compare window.
        m.Set("TarirLit", 20, 1);
        ClearTripJournal(m.Records);
        reference_ = P("reference.trvs");
        Save(reference_, m);
    }
    void cleanupTestCase() { SetMessageHandler(nullptr); }
    // Runs after each data row. The hooks capture locals of the test function by reference, so one
    // left installed would point at variables that no longer exist.
    void cleanup() { SetChangesViewTestHook(nullptr); }

    void threeTickedRowsAreTakenAndNothingElse_data() {
        Languages();
    }
    // Compares mine_ with the reference, ticks three rows by keyboard and takes them. The image is
    // then compared with both its earlier state and the reference, and finally the take is undone.
    void threeTickedRowsAreTakenAndNothingElse() {
        QFETCH(bool, english);
        QVERIFY(Settings(english));
        TMainForm w(P("mkconfig.ini"));
        QString next = mine_;
        OpenMine(w, next);
        const std::vector<uint8_t> before = w.Model().Image;

        // The choice mixes a plain setting, a single bit out of a larger value, and a service
        // counter that starts unticked, so a tick by the user must also work against the default.
        const std::set<QString> take{"VelocityLimit", "OptionBits bit 5", "EngOilCntK"};
        QMap<QString, int> initial;  // field -> check state as the window opened
        QMap<QString, QString> notes;
        // -1 is no check state, so the comparison further down fails if the AllPathStart row was
        // never found.
        int correctionGroup = -1;
        // The checks inside the hook cannot fail if it never runs; this flag exposes that case.
        bool seen = false;
        SetChangesViewTestHook([&](TChangesView& v) {
            // The zero timer fires once the compare window's event loop is running, after the hook
            // has returned. With the window as its context, the call is dropped if the window is
            // destroyed first.
            QTimer::singleShot(0, &v, [&] {
                seen = true;
                // Qt reports a focus widget only for the active window, and the key presses below
                // are sent to that widget.
                QApplication::setActiveWindow(&v);
                auto* list = v.findChild<QTreeWidget*>("tvChanges");
                auto* bTake = v.findChild<QPushButton*>("bTake");
                QVERIFY(list && bTake);
                // Pages are the top-level items and the changes are their children. Column 1 holds
                // the field name; column 4 holds the note, whose full text is in the tooltip.
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* g = list->topLevelItem(i);
                    for (int j = 0; j < g->childCount(); ++j) {
                        QTreeWidgetItem* r = g->child(j);
                        initial[r->text(1)] = r->checkState(0);
                        if (!r->text(4).isEmpty()) notes[r->text(1)] = r->toolTip(4);
                        if (r->text(1) == "AllPathStart") correctionGroup = g->checkState(0);
                    }
                }
                if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                    v.grab().save(QDir(shots).filePath(QString("compare-take-%1.png").arg(english ? "en" : "ru")));

                // A keyboard user arrives by Tab, unticks every page with Space, then ticks three rows.
                for (int i = 0; i < 8 && QApplication::focusWidget() != list; ++i) Key(QApplication::focusWidget(), Qt::Key_Tab);
                // Tab is pressed at most eight times, so a list that cannot be reached fails here
                // instead of looping forever.
                QCOMPARE(QApplication::focusWidget(), list);
                // Visits the rows from the top until Down no longer moves the current item. With
                // three rows the callback sees 1, 2 and 3; the next Down stays on 3 and ends the
                // loop. Rows under a collapsed page would be skipped, and the callback must not
                // move the current item itself.
                auto walk = [&](const std::function<void(QTreeWidgetItem*)>& at) {
                    Key(list, Qt::Key_Home);
                    QTreeWidgetItem* last = nullptr;
                    while (list->currentItem() && list->currentItem() != last) {
                        last = list->currentItem();
                        at(last);
                        Key(list, Qt::Key_Down);
                    }
                };
                walk([&](QTreeWidgetItem* item) {
                    if (item->parent() || !(item->flags() & Qt::ItemIsUserCheckable)) return;
                    // A ticked page needs one Space, while a partly ticked one may become fully
                    // ticked first and need a second. The loop stops as soon as the page is clear.
                    for (int n = 0; n < 2 && item->checkState(0) != Qt::Unchecked; ++n) Key(list, Qt::Key_Space);
                });
                QVERIFY(!bTake->isEnabled());  // nothing ticked
                walk([&](QTreeWidgetItem* item) {
                    // Also proves that clearing a page cleared its rows. A page is visited before
                    // its children, so it is still unticked here even if a row ticked later makes
                    // it partly ticked.
                    QCOMPARE(item->checkState(0), Qt::Unchecked);
                    if (take.count(item->text(1))) Key(list, Qt::Key_Space);
                });
                QVERIFY(bTake->isEnabled());
                for (int i = 0; i < 8 && QApplication::focusWidget() != bTake; ++i) Key(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), bTake);
                Key(bTake, Qt::Key_Space);
            });
        });
        next = reference_;
        QTest::mouseClick(w.findChild<QPushButton*>("bCompareFile"), Qt::LeftButton);
        QVERIFY(seen);

        // As the window opened: the unit's own data unticked and marked, the rest ticked, the
        // page holding both partly ticked.
        const std::set<QString> own{"EngOilCntK", "AllPathStart", "TarirLit[1]", "TripJournal"};
        for (auto it = initial.begin(); it != initial.end(); ++it) {
            QCOMPARE(std::make_pair(it.key(), it.value()), std::make_pair(it.key(), int(own.count(it.key()) ? Qt::Unchecked : Qt::Checked)));
            // A note must be present on exactly the rows that start unticked.
            QCOMPARE(notes.contains(it.key()), bool(own.count(it.key())));
        }
        QVERIFY2(notes.value("EngOilCntK").contains(english ? "service counters" : QString::fromUtf8("счётчики и даты ТО")),
                 qPrintable(notes.value("EngOilCntK")));
        QCOMPARE(correctionGroup, int(Qt::PartiallyChecked));

        // Exactly the three ticked rows now hold the reference's values; the rest is as it was.
        TMK ref;
        LoadSettingsFile(ref, reference_.toStdString());
        // Two comparisons are needed. This one, against the image before the take, shows that
        // nothing beyond the three fields moved. The next, against the reference, shows that the
        // taken values really match it: VelocityLimit must have gone from the differences while
        // SoundVolume is still among them.
        const auto changed = ListChanges(before, w.Model().Image, ModelTexts(w.Model().DeviceCode, w.Model().Image));
        QCOMPARE(Fields(changed), take);
        const auto left = ListChanges(ref.Image, w.Model().Image, ModelTexts(w.Model().DeviceCode, w.Model().Image));
        std::set<QString> expectLeft;
        for (const auto& [field, state] : initial.toStdMap())
            if (!take.count(field)) expectLeft.insert(field);
        QCOMPARE(Fields(left), expectLeft);
        QVERIFY(w.SettingsChanged());
        QVERIFY2(w.findChild<QLabel*>("lConfirm")->text().contains(english ? "Values taken: 3" : QString::fromUtf8("Взято значений: 3")),
                 qPrintable(w.findChild<QLabel*>("lConfirm")->text()));

        // Ctrl+Z on the main window puts the settings back as they were before the take.
        auto* undo = w.findChild<QPushButton*>("bUndoTake");
        QVERIFY(undo->isEnabled());
        if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
            w.grab().save(QDir(shots).filePath(QString("main-after-take-%1.png").arg(english ? "en" : "ru")));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The shortcut needs an active window; the key goes to the window itself when no widget
        // has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Model().Image, before);
        // Undo brings back the unchanged state along with the bytes, because the settings again
        // equal those loaded from mine_.
        QVERIFY(!w.SettingsChanged());
        QVERIFY(!undo->isEnabled());
        w.close();
    }

    // Neither side of a comparison comes after the other: a journal row says what each holds.
    // The reference's trip log is cleared, the program's holds the factory's one trip.
    void journalRowsSayWhatEachSideHolds_data() { Languages(); }
    void journalRowsSayWhatEachSideHolds() {
        QFETCH(bool, english);
        QVERIFY(Settings(english));
        TMainForm w(P("mkconfig.ini"));
        QString next = mine_;
        OpenMine(w, next);
        QStringList trip, headers;
        bool seen = false;
        // Kept apart from the timer's lambda because a failed check returns only from the function
        // it stands in. The timer's code can then still close the window and let the click return.
        std::function<void(TChangesView&)> look = [&](TChangesView& v) {
            QApplication::setActiveWindow(&v);
            auto* list = v.findChild<QTreeWidget*>("tvChanges");
            QVERIFY(list);
            for (int c = 2; c <= 3; ++c) headers << list->headerItem()->text(c);
            for (int i = 0; i < 8 && QApplication::focusWidget() != list; ++i) Key(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list);
            // Down through the rows to the trip log, as a reader of the list goes.
            Key(list, Qt::Key_Home);
            // The limit of 64 steps ends the search if the trip log is missing; the texts
            // collected below then belong to another row and fail the comparison.
            for (int i = 0; i < 64 && list->currentItem() && list->currentItem()->text(1) != "TripJournal"; ++i)
                Key(list, Qt::Key_Down);
            QVERIFY(list->currentItem());
            trip << list->currentItem()->text(0) << list->currentItem()->text(2) << list->currentItem()->text(3);
            Key(list, Qt::Key_Escape);
        };
        SetChangesViewTestHook([&](TChangesView& v) {
            QTimer::singleShot(0, &v, [&] {
                seen = true;
                look(v);
                if (v.isVisible()) v.reject();  // a failed check above leaves the window open
            });
        });
        next = reference_;
        QTest::mouseClick(w.findChild<QPushButton*>("bCompareFile"), Qt::LeftButton);
        QVERIFY(seen);
        if (english) {
            QCOMPARE(headers, QStringList({"In the file", "In the program"}));
            // The file's side comes first: the reference's cleared log gives "empty", and the
            // loaded mine_ with its one trip gives "1 record".
            QCOMPARE(trip, QStringList({"Trip log", "empty", "1 record"}));
        } else {
            QCOMPARE(headers, QStringList({QString::fromUtf8("В файле"), QString::fromUtf8("В программе")}));
            QCOMPARE(trip, QStringList({QString::fromUtf8("Журнал поездок"), QString::fromUtf8("пуст"), QString::fromUtf8("записей: 1")}));
        }
        w.close();
    }

    // A file of the same model code but another firmware variant is compared, not taken: its
    // protocol index and catalog-bound values mean other things here. A ticked row and the
    // keyboard change nothing; the window says why, naming both models.
    void anotherModelsFileIsComparedButNotTaken_data() {
        Languages();
    }
    void anotherModelsFileIsComparedButNotTaken() {
        QFETCH(bool, english);
        QVERIFY(Settings(english));
        TMK other;
        LoadSettingsFile(other, reference_.toStdString());
        // Only the variant in the image's directory changes, so the device code still matches. The
        // edit is made in the image itself, which is why the file is written directly, without
        // storing the blocks first.
        Directory d = ReadDirectoryOf(other.Image);
        d.FirmwareVariant = 2;
        WriteDirectoryOf(other.Image, d);
        const QString otherPath = P("other-variant.trvs");
        SaveSettingsFile(other, otherPath.toStdString());

        TMainForm w(P("mkconfig.ini"));
        QString next = mine_;
        OpenMine(w, next);
        const std::vector<uint8_t> before = w.Model().Image;
        QString summary, tip;
        // Starts as true so that a look that stops early, before reading the button, fails the
        // check for a disabled button.
        bool seen = false, enabled = true;
        // Declared before the hook that captures it and filled in afterwards. It must be assigned
        // before the compare button is clicked, since calling an empty std::function throws.
        std::function<void(TChangesView&)> look;
        SetChangesViewTestHook([&](TChangesView& v) {
            QTimer::singleShot(0, &v, [&] {
                seen = true;
                look(v);
                if (v.isVisible()) v.reject();  // a failed check above leaves the window open
            });
        });
        look = [&](TChangesView& v) {
            QApplication::setActiveWindow(&v);
            auto* list = v.findChild<QTreeWidget*>("tvChanges");
            auto* bTake = v.findChild<QPushButton*>("bTake");
            QVERIFY(list && bTake);
            summary = v.findChild<QLabel*>("lSummary")->text();
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                v.grab().save(QDir(shots).filePath(QString("compare-other-model-%1.png").arg(english ? "en" : "ru")));
            for (int i = 0; i < 8 && QApplication::focusWidget() != list; ++i) Key(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list);
            // Home lands on the first page and Down on the row below it, where Space would toggle
            // a check box.
            Key(list, Qt::Key_Home);
            Key(list, Qt::Key_Down);
            Key(list, Qt::Key_Space);
            enabled = bTake->isEnabled();
            tip = bTake->toolTip();
            // Tab goes round the window without reaching the disabled button; Escape closes.
            for (int i = 0; i < 8; ++i) {
                Key(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(QApplication::focusWidget() != bTake);
            }
            Key(QApplication::focusWidget(), Qt::Key_Escape);
        };
        next = otherPath;
        QTest::mouseClick(w.findChild<QPushButton*>("bCompareFile"), Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(!enabled);
        // Both names carry the same device code and differ in the variant, 0 against 2, so the
        // texts must show the variant for the user to tell the models apart.
        const QString mine = "KT-21 (DeviceCode 0x0001, FirmwareVariant 0)", theirs = "KT-21_E (DeviceCode 0x0001, FirmwareVariant 2)";
        for (const QString& said : {mine, theirs}) {
            QVERIFY2(summary.contains(said), qPrintable(summary));
            QVERIFY2(tip.contains(said), qPrintable(tip));
        }
        QVERIFY2(tip.startsWith(english ? "Settings of another MK model are not taken" : QString::fromUtf8("Настройки другой модели МК не берутся")),
                 qPrintable(tip));
        QCOMPARE(w.Model().Image, before);
        QVERIFY(!w.SettingsChanged());
        w.close();
    }

    // Two history entries are only compared: no check boxes, nothing to take.
    void aComparisonOfHistoryEntriesTakesNothing() {
        TMK ref;
        LoadSettingsFile(ref, reference_.toStdString());
        const std::vector<uint8_t> mine = Factory().Image;
        const auto rows = ListChanges(ref.Image, mine, ModelTexts(1, mine));
        // The loop below reads the first row of the first page, which exists only if there are
        // differences.
        QVERIFY(!rows.empty());
        // The same rows go into both modes, so the button, the fifth column for notes and the
        // check boxes can depend on the mode alone.
        for (const auto mode : {TChangesView::Mode::Compare, TChangesView::Mode::Take}) {
            TChangesView v(nullptr, rows, mode, {"t", "a", "b", {}, {}, {}});
            const bool take = mode == TChangesView::Mode::Take;
            QCOMPARE(v.findChild<QPushButton*>("bTake") != nullptr, take);
            auto* list = v.findChild<QTreeWidget*>("tvChanges");
            QCOMPARE(list->columnCount(), take ? 5 : 4);
            // An item with no data for the check state role is drawn without a box, which differs
            // from an unticked one.
            QCOMPARE(list->topLevelItem(0)->child(0)->data(0, Qt::CheckStateRole).isValid(), take);
        }
    }
};

// Creates the QApplication the widgets need and runs the private slots. The include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TakeValuesTest)
#include "TakeValuesTest.moc"
