// The settings editor's frame on models of a few devices: pages by capability, OK and Cancel,
// the state at reopening, English captions.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "catalog/Prots.h"
#include "model/ControlTable.h"
#include "util/Lang.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// A page that is not in the tab widget gives false, the same as a hidden one, so a misspelt name
// passes wherever a hidden page is expected.
bool TabShown(QTabWidget* t, const char* name) {
    for (int i = 0; i < t->count(); ++i)
        if (t->widget(i)->objectName() == name) return t->isTabVisible(i);
    return false;
}

} // namespace

// Most tests here build a model, hand RunEditor a body that inspects or edits the shown dialog,
// and look at the model again once the editor has closed. A failed QVERIFY or QCOMPARE inside a
// body returns from that lambda only: the dialog is still closed and the lines after RunEditor
// still run. The language flag is a global shared by all the tests, so a test that needs English
// sets it before the dialog is built.
class EditorFrameTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so a test cut short with
    // English on cannot change the captions of the next one.
    void init() { EnglishVersion = false; }

    // The pages each model shows, written out from its capabilities: 0x8005 has DisplaysX1,
    // Trim, Cutter, NmeaConverter, AuxPanel and NoParktronic; 0x0D01 DisplaysX3,
    // AdditionalSystems and NoParktronic; 0x0A01 (variant 10) UniversalInput and NoParktronic;
    // 0x8002 AdditionalSystems, NoDisplaysX7 and AuxPanel; 0x0001 none of these.
    void pagesFollowCapabilities_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("shown");
        // Each row names only what it adds to this list. tsServiceInfo is in neither, so it is
        // expected hidden on every row.
        const QStringList always{"tsCorr", "tsColor", "tsParams4", "tsParams9", "tsParamsG", "tsParamsA", "tsParams6",
                                 "tsHotMenu", "tsDivers"};
        QTest::addRow("0001") << 1 << 0 << always + QStringList{"tsPark", "tsParams7"};
        QTest::addRow("8005") << 0x8005 << 0
                              << always + QStringList{"tsUniMeas", "tsCutter", "tsNMEAConv", "tsInfoPanel", "tsParams1"};
        QTest::addRow("0d01") << 0x0D01 << 0 << always + QStringList{"tsBlocks", "tsParams3"};
        QTest::addRow("0a01-10") << 0x0A01 << 10 << always + QStringList{"tsUniMeas", "tsParams7"};
        // tsPark is here because this model lacks NoParktronic, and tsParams7 is not because it
        // has NoDisplaysX7.
        QTest::addRow("8002") << 0x8002 << 0 << always + QStringList{"tsPark", "tsBlocks", "tsInfoPanel"};
    }
    void pagesFollowCapabilities() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(QStringList, shown);
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QTabWidget* main = dlg.pcMain();
            QTabWidget* disp = dlg.pcDisp();
            // Comparing the two booleans catches both a missing page and one that should be
            // hidden. The name passed as the message tells which page failed.
            for (const char* page : {"tsCorr", "tsPark", "tsBlocks", "tsUniMeas", "tsCutter", "tsNMEAConv", "tsServiceInfo"})
                QVERIFY2(TabShown(main, page) == shown.contains(page), page);
            for (const char* page : {"tsColor", "tsParams1", "tsParams4", "tsParams9", "tsParams7", "tsParams3", "tsParamsG",
                                     "tsParamsA", "tsParams6", "tsHotMenu", "tsInfoPanel", "tsDivers"})
                QVERIFY2(TabShown(disp, page) == shown.contains(page), page);
            QCOMPARE(main->currentIndex(), 0);
            QCOMPARE(disp->currentIndex(), 0);
            QCOMPARE(dlg.EditedScheme, 0);
        }, false);
    }

    void cancelRestoresRecordsAndOkStoresThem() {
        auto mk = ModelFor(1, 1);
        // Copies, not references: the editor works on this same model, so Cancel can only be
        // judged against values taken beforehand.
        const auto image = mk->Image;
        const auto records = mk->Records;
        bool ok = RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            const bool bit = dlg.GetOptionBit(6);
            dlg.SetOptionBit(6, !bit);
            dlg.Model().Set("VelocityLimit", 77);
            QCOMPARE(dlg.GetOptionBit(6), !bit);  // the edits took effect before Cancel
            QCOMPARE(dlg.Model().Get("VelocityLimit"), 77);
        }, false);
        QVERIFY(!ok);
        QCOMPARE(mk->Records, records);
        QCOMPARE(mk->Image, image);
        // The accept argument is left at its default, so this second opening ends with OK.
        ok = RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) { dlg.Model().Set("VelocityLimit", 77); });
        QVERIFY(ok);
        QCOMPARE(mk->Get("VelocityLimit"), 77);
        // Exactly the changed field's bytes differ in the image.
        const FieldDef* f = FindField("VelocityLimit");
        // Index of the field's first byte in the image, where block address 32 falls on index 0. A
        // block at address 100 with the field at offset 4, for example, gives 100 - 32 + 4 = 72.
        size_t at = mk->Dir.BlockAddress[f->block] - 32 + f->offset;
        // Opening also compacts the hot menus (the factory parameters list has a gap).
        const FieldDef* hm = FindField("HotMenus");
        const size_t hmAt = mk->Dir.BlockAddress[hm->block] - 32 + hm->offset;
        size_t differing = 0;
        for (size_t i = 0; i < image.size(); ++i)
            if (image[i] != mk->Image[i]) {
                // The hot menus are an array, so the bytes passed over are the element count times
                // the width of one element.
                if (i >= hmAt && i < hmAt + static_cast<size_t>(hm->count * EncWidth(hm->enc))) continue;
                ++differing;
                QVERIFY(i >= at && i < at + static_cast<size_t>(EncWidth(f->enc)));
            }
        // One byte is enough: in a two-byte field a change from 60 to 77 alters the low byte only.
        // Without this check the loop would also pass if OK had stored nothing.
        QVERIFY(differing >= 1);
    }

    void reopeningStartsOnFirstPagesAndDayScheme() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Moves both tab widgets and the scheme away from their starting values, so that the
            // zeros checked at the second opening cannot be left over from an untouched first one.
            dlg.pcMain()->setCurrentIndex(3);
            dlg.pcDisp()->setCurrentIndex(2);
            dlg.EditedScheme = 1;
        }, false);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(dlg.pcMain()->currentIndex(), 0);
            QCOMPARE(dlg.pcDisp()->currentIndex(), 0);
            QCOMPARE(dlg.EditedScheme, 0);
        }, false);
    }

    void englishCaptionsKeepTheRussianOnesWithoutEnglish() {
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Device settings"));
            QTabWidget* main = dlg.pcMain();
            // indexOf and tabText work for a page whose tab is hidden too, so a caption can be
            // checked whether or not this model shows the page.
            QCOMPARE(main->tabText(main->indexOf(dlg.Page("tsNMEAConv"))), QString::fromUtf8("Конв. в NMEA"));
            QCOMPARE(main->tabText(main->indexOf(dlg.Page("tsCorr"))), QString("Correction"));
            QTabWidget* disp = dlg.pcDisp();
            QCOMPARE(disp->tabText(disp->indexOf(dlg.Page("tsParams7"))), QString("Displays x 7"));
            QCOMPARE(disp->tabText(disp->indexOf(dlg.Page("tsParams6"))), QString("Displays x 6"));
            QCOMPARE(disp->tabText(disp->indexOf(dlg.Page("tsParamsA"))), QString("Arrow Dispalys"));
        }, false);
        EnglishVersion = false;
    }

    // The editor fits a 1024 x 768 screen in both languages, with room for the window frame:
    // nothing of it (the first column of a page, Cancel) lies outside the screen.
    void fitsASmallScreenInBothLanguages_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("english");
        // Four models in two languages make eight rows, named like "0001-ru" or "8002-en". The
        // first element spells out std::pair, and the other braces take their type from it.
        for (auto [code, variant] : {std::pair{1, 0}, {0x8002, 0}, {0x8005, 0}, {0x0105, 6}})
            for (bool english : {false, true})
                QTest::addRow("%04x-%s", code, english ? "en" : "ru") << code << variant << english;
    }
    void fitsASmallScreenInBothLanguages() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(bool, english);
        EnglishVersion = english;
        auto mk = ModelWithEditorBlocks(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        QSize least;
        // The larger of the layout's own minimum and any minimum set on the dialog, taken for
        // width and height separately. It is kept outside the body because the dialog is gone when
        // the check is made.
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) { least = dlg.minimumSizeHint().expandedTo(dlg.minimumSize()); });
        // Put back before the check below, which returns from the test when it fails.
        EnglishVersion = false;
        // Integer arithmetic rounds down: the limits are 972 (from 972.8) by 706 (from 706.56)
        // pixels.
        QVERIFY2(least.width() <= 1024 * 95 / 100 && least.height() <= 768 * 92 / 100,
                 qPrintable(QString("%1 x %2").arg(least.width()).arg(least.height())));
    }

    // Every tab of the English editor, sub-pages included, on the x7, x1 and x3 layouts: no
    // Russian left over and none cut short (a caption keeps the number its Russian one ends in).
    // The NMEA page is Russian in both languages.
    void englishTabCaptionsAreWholeAndEnglish_data() {
        QTest::addColumn<int>("code");
        QTest::addRow("x7 0001") << 1;
        QTest::addRow("x1 8005") << 0x8005;
        QTest::addRow("x3 0d01") << 0x0D01;
        QTest::addRow("8002") << 0x8002;
    }
    void englishTabCaptionsAreWholeAndEnglish() {
        QFETCH(int, code);
        EnglishVersion = true;
        auto mk = ModelFor(static_cast<uint16_t>(code), 0);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The search goes through all levels, so the tabs inside a page are found along with
            // the main ones. The check after it keeps the loops from passing on an empty list.
            const auto tabWidgets = dlg.findChildren<QTabWidget*>();
            QVERIFY(!tabWidgets.isEmpty());
            for (QTabWidget* tabs : tabWidgets)
                for (int i = 0; i < tabs->count(); ++i) {
                    const QString page = tabs->widget(i)->objectName();
                    if (page == "tsNMEAConv") continue;
                    const QString text = tabs->tabText(i);
                    const QString where = page + " \"" + text + "\"";
                    // This comes first because the digit check below reads text.back(), which
                    // needs a caption that is not empty.
                    QVERIFY2(!text.isEmpty() && text == text.trimmed(), qPrintable(where));
                    for (QChar c : text) QVERIFY2(c.script() != QChar::Script_Cyrillic, qPrintable(where));
                    // The Russian caption serves as the reference even while the editor is in
                    // English. Where it is empty or does not end in a digit, there is no number to
                    // compare.
                    const QString russian = QString::fromUtf8(PageCaption(page.toStdString(), false));
                    if (!russian.isEmpty() && russian.back().isDigit())
                        QVERIFY2(text.back() == russian.back(), qPrintable(where));
                }
        }, false);
        EnglishVersion = false;
    }

    void rangeErrorOpensNothing() {
        auto mk = ModelFor(1, 1);
        mk->Set("Protocol", 300);
        // The editor loads its records from the image, so the value has to be stored there; set in
        // the records alone it would not reach the range check.
        mk->StoreBlock(11);
        const auto records = mk->Records;
        const auto image = mk->Image;
        bool threw = false;
        try {
            // Called directly, as no body should ever run. No opening hook is set, so an editor
            // that did open would not be closed by the test.
            EditSettings(*mk, nullptr);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        // The value out of range is still there as it was, neither clamped nor replaced by a
        // default.
        QCOMPARE(mk->Get("Protocol"), 300);
        QCOMPARE(mk->Records, records);
        QCOMPARE(mk->Image, image);
    }

    void leavingWritesOnlyWhatTheUserEdited() {
        auto mk = ModelFor(1, 1);
        TMK_SetParamsDlg dlg(*mk);
        // The dialog is built here without EditSettings and is never run, so its controls have to
        // be filled by hand before they are driven.
        dlg.LoadControls();
        auto* spin = W<QDoubleSpinBox>(dlg, "seK100Manual");
        auto* text = W<QLineEdit>(dlg, "eUniMeasStr");
        // Passing through: what the model holds meanwhile stays.
        mk->Set("K100Manual", 321);
        mk->SetText("UniMeasStr", "abc");
        Leave(spin);
        Leave(text);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(mk->Get("K100Manual"), 321);
        QCOMPARE(QString::fromStdString(mk->GetText("UniMeasStr")), QString("abc"));
        // Typed and left: written once; leaving again without a change writes nothing.
        EnterSpin(dlg, "seK100Manual", 12.5);
        // The field counts tenths of what the spin edit shows, so 12.5 is held as 125.
        QCOMPARE(mk->Get("K100Manual"), 125);
        mk->Set("K100Manual", 321);
        Leave(spin);
        QCOMPARE(mk->Get("K100Manual"), 321);
        // Ctrl+A selects the old text, so the typed "x" replaces it instead of being added to it.
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(text, "x");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(mk->GetText("UniMeasStr")), QString("x"));
    }

    void findControlByNameSearchesContainersOnly() {
        auto mk = ModelFor(1, 1);
        TMK_SetParamsDlg dlg(*mk);
        // tsColor is a page of the inner display tabs, so the search has to go deeper than the
        // dialog's direct children. An unknown name gives nullptr.
        QVERIFY(TMK_SetParamsDlg::FindControlByName(&dlg, "tsColor") != nullptr);
        QVERIFY(TMK_SetParamsDlg::FindControlByName(&dlg, "noSuchControl") == nullptr);
    }
};

QTEST_MAIN(EditorFrameTest)
#include "EditorFrameTest.moc"
