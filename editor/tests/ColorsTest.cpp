// The colour-scheme page driven through its grids, spin edits, choices and previews.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "util/Convert.h"
#include "util/Lang.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// The colour page in view, as the user sees it.
constexpr Opening kColourPage{.displayPage = "tsColor", .settle = true};

// A mouse click on a grid row, as the user selects it.
void ClickRow(TMK_SetParamsDlg& dlg, const char* grid, int row) {
    // Clicks the middle of the cell in column 0. visualItemRect gives viewport coordinates, so the
    // click has to go to the viewport and not to the table. The row must already be scrolled into
    // view, because nothing here scrolls to it.
    auto* t = W<QTableWidget>(dlg, grid);
    const QRect r = t->visualItemRect(t->item(row, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

// The scheme bytes of the model: scheme s, byte k.
int Byte(const TMK& mk, int s, int k) { return static_cast<int>(mk.Get("ColorSchemes", s * 56 + k)); }
// A palette colour takes two bytes, low byte first: colour n of scheme s lies at s * 56 + 2 * n.
// Colour 5 of scheme 1 is thus bytes 66 and 67. The element bytes come after the palette, from
// byte 32 on, so n runs from 0 to 15.
uint16_t Word(const TMK& mk, int s, int n) {
    return static_cast<uint16_t>(Byte(mk, s, 2 * n) | (Byte(mk, s, 2 * n + 1) << 8));
}
// A copy of the 56 bytes of one scheme. The tests take it before an edit and compare it
// afterwards, which also catches a write that lands on a neighbouring byte.
std::vector<int> Scheme(const TMK& mk, int s) {
    std::vector<int> v;
    for (int k = 0; k < 56; ++k) v.push_back(Byte(mk, s, k));
    return v;
}
// The counterpart of Word, with the same byte order. Set takes the value before the index. It
// changes the model directly, behind the controls, so an open dialog needs RefreshPreviews before
// its grids are compared with the new value.
void SetWord(TMK& mk, int s, int n, uint16_t w) {
    mk.Set("ColorSchemes", w & 0xFF, s * 56 + 2 * n);
    mk.Set("ColorSchemes", w >> 8, s * 56 + 2 * n + 1);
}

// ColorWordToRgb packs red into the lowest byte and blue into the third, the reverse of QRgb, so
// the channels are taken apart one by one.
QColor Rgb(uint16_t word) {
    const uint32_t c = ColorWordToRgb(word);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The colour painted in column 1 of a grid row.
QColor CellColor(TMK_SetParamsDlg& dlg, const char* grid, int row) {
    // The viewport is what gets grabbed, so the item rectangle fits the image without an offset.
    // The rectangle's coordinates serve as pixel positions, which holds at a device pixel ratio of
    // 1, and the row has to be in view.
    auto* t = W<QTableWidget>(dlg, grid);
    const QImage img = t->viewport()->grab().toImage();
    return img.pixelColor(t->visualItemRect(t->item(row, 1)).center());
}

// Here x and y are counted from the top left corner of the preview widget. The grab paints the
// widget anew, so the pixel reflects the model at the moment of the call.
QColor PreviewPixel(TMK_SetParamsDlg& dlg, const char* box, int x, int y) {
    return W<PreviewBox>(dlg, box)->grab().toImage().pixelColor(x, y);
}

// Stands for three separate edits of the palette row selected last. The model can pass through
// mixed colours on the way, so compare it after the third setValue.
void SetRgb(TMK_SetParamsDlg& dlg, int r, int g, int b) {
    W<QSpinBox>(dlg, "seR")->setValue(r);
    W<QSpinBox>(dlg, "seG")->setValue(g);
    W<QSpinBox>(dlg, "seB")->setValue(b);
}

} // namespace

// Most tests follow one path: prepare a model, let RunEditor open the dialog on it, work the
// controls inside the lambda and compare dlg.Model(), then compare the caller's model once the
// dialog has closed. A failing QCOMPARE in the lambda returns from the lambda alone, so the checks
// after RunEditor still run.
class ColorsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. A test that sets the global language and ends early
    // cannot pass it on to the next one.
    void init() { EnglishVersion = false; }
    // Takes away the handler that cancelKeepsTheSchemes installs, so that later tests do not have
    // their messages answered by it.
    void cleanup() { SetMessageHandler(nullptr); }

    // The spin edits give each channel 5 bits, while green has 6 bits in the word, bits 5 to 10.
    // Green 1 is stored as 3 (0x0060) and green 31 as 63, but green 0 stays 0, as the red row
    // shows with 0xF800.
    void rgbEditsStoreTheWordIntoTheEditedScheme_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("word");
        QTest::newRow("red") << 31 << 0 << 0 << 0xF800;
        QTest::newRow("lowest green") << 0 << 1 << 0 << 0x0060;
        QTest::newRow("white") << 31 << 31 << 31 << 0xFFFF;
        QTest::newRow("blue") << 0 << 0 << 7 << 0x0007;
    }
    void rgbEditsStoreTheWordIntoTheEditedScheme() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, word);
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            const auto night = Scheme(m, 1);
            ClickRow(dlg, "sgPalette", 5);
            QCOMPARE(W<QLabel>(dlg, "lColorTab")->text(), QString::fromUtf8("Цвет #5"));
            // Starting from black makes the result independent of the colour that row 5 had. A
            // QSpinBox set to the value it already holds emits no valueChanged, so without this
            // step a matching old colour could pass with nothing written.
            SetRgb(dlg, 0, 0, 0);
            SetRgb(dlg, r, g, b);
            QCOMPARE(int(Word(m, 0, 5)), word);
            QCOMPARE(Scheme(m, 1), night);
            QCOMPARE(CellColor(dlg, "sgPalette", 5), Rgb(static_cast<uint16_t>(word)));
        });
        // The same word must also be in the caller's model after the dialog has closed, not just
        // in the model the dialog works on.
        QCOMPARE(int(Word(*mk, 0, 5)), word);
    }

    void paletteRowShowsItsColour() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // Pure green with all six bits set: painted as 255 and shown as 31 in seG.
            SetWord(m, 0, 2, 0x07E0);
            SetWord(m, 0, 3, 0x0020);  // the lowest green bit alone
            dlg.RefreshPreviews();
            QCOMPARE(CellColor(dlg, "sgPalette", 2), QColor(0, 255, 0));
            // One step of the 6-bit green is 255 / 63, about 4, hence the painted value 4.
            QCOMPARE(CellColor(dlg, "sgPalette", 3), QColor(0, 4, 0));
            ClickRow(dlg, "sgPalette", 2);
            QCOMPARE(W<QSpinBox>(dlg, "seR")->value(), 0);
            QCOMPARE(W<QSpinBox>(dlg, "seG")->value(), 31);
            QCOMPARE(W<QSpinBox>(dlg, "seB")->value(), 0);
            // Selecting a row shows its colour and writes nothing, even where the spin edits
            // cannot give the word back.
            ClickRow(dlg, "sgPalette", 3);
            // The spin edits write green 0 as 0x0000 and green 1 as 0x0060, so 0x0020 lies between
            // two values they can produce. If filling them on a click counted as an edit, the word
            // would change here.
            QCOMPARE(Word(m, 0, 3), uint16_t(0x0020));
            // The element grids show the colour of their palette index.
            m.Set("ColorSchemes", 2, 33);  // digital "Фон 1" uses colour 2
            dlg.RefreshPreviews();
            QCOMPARE(CellColor(dlg, "sgDigit", 1), QColor(0, 255, 0));
        });
    }

    void loadingShowsRowZeroAndWritesNothing() {
        auto mk = ModelFor(1, 1);
        // A word the spin edits cannot rebuild: loading it must leave it alone.
        SetWord(*mk, 0, 0, 0x0821);
        // Byte 45 is the first of the bytes behind sgArrow. The 9 is compared again below as a
        // plain number, so that check does not depend on reading the model the same way twice.
        mk->Set("ColorSchemes", 9, 45);
        mk->StoreBlock(10);
        // Taken after the changes above, so the comparisons at the end measure what opening and
        // closing the dialog does, and not the preparation.
        const auto day = Scheme(*mk, 0), night = Scheme(*mk, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QLabel>(dlg, "lColorTab")->text(), QString::fromUtf8("Цвет #0"));
            int r, g, b;
            // The word has 1 in each of its three fields. Green 1 of 63 has no exact counterpart
            // in the spin edit, so the expected values come from SplitColor and are not written
            // out.
            SplitColor(0x0821, r, g, b);
            QCOMPARE(W<QSpinBox>(dlg, "seR")->value(), r);
            QCOMPARE(W<QSpinBox>(dlg, "seG")->value(), g);
            QCOMPARE(W<QSpinBox>(dlg, "seB")->value(), b);
            const TMK& m = dlg.Model();
            // The k values are the bytes behind row 0 of the four element grids. They hold palette
            // indexes, and the label beside each spin edit names the selected row.
            for (auto [spin, label, k, caption] :
                 {std::tuple{"seDigit", "lDigit", 32, "Цвет 1"}, std::tuple{"seMenu", "lMenu", 37, "Цвет активного пункта"},
                  std::tuple{"seGraph", "lGraph", 40, "Оси / Временные метки"},
                  std::tuple{"seArrow", "lArrow", 45, "Фон под шкалами"}}) {
                QCOMPARE(W<QSpinBox>(dlg, spin)->value(), Byte(m, 0, k));
                QCOMPARE(W<QLabel>(dlg, label)->text(), QString::fromUtf8(caption));
            }
            QCOMPARE(W<QSpinBox>(dlg, "seArrow")->value(), 9);
        });
        QCOMPARE(Scheme(*mk, 0), day);
        QCOMPARE(Scheme(*mk, 1), night);
    }

    // The offset is the group's first byte plus the row: 32 for sgDigit, 37 for sgMenu, 40 for
    // sgGraph, 45 for sgArrow. The frame is 32 + 4 = 36 and the hot number 37 + 2 = 39. The bottom
    // panel breaks the pattern: row 5 of sgDigit is byte 55, behind the sgArrow bytes.
    void elementEditsWriteTheRowsByte_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frame") << "sgDigit" << "seDigit" << "lDigit" << 0 << 4 << 36 << "Рамка";
        QTest::newRow("bottom panel") << "sgDigit" << "seDigit" << "lDigit" << 0 << 5 << 55 << "Нижн.панель";
        QTest::newRow("hot number") << "sgMenu" << "seMenu" << "lMenu" << 1 << 2 << 39 << "Цвет номера горячего пункта";
        QTest::newRow("axes") << "sgGraph" << "seGraph" << "lGraph" << 2 << 0 << 40 << "Оси / Временные метки";
        QTest::newRow("high expense")
            << "sgArrow" << "seArrow" << "lArrow" << 3 << 9 << 54 << "Шкала при большом расходе";
    }
    void elementEditsWriteTheRowsByte() {
        QFETCH(QString, grid);
        QFETCH(QString, spin);
        QFETCH(QString, label);
        QFETCH(int, tab);
        QFETCH(int, row);
        QFETCH(int, offset);
        QFETCH(QString, caption);
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // The grid has to be on the visible tab, and the events handled, before its row
            // rectangles can be used for a click.
            W<QTabWidget>(dlg, "pcColorDisp")->setCurrentIndex(tab);
            QApplication::processEvents();
            auto before = Scheme(m, 0);
            const auto night = Scheme(m, 1);
            ClickRow(dlg, grid.toUtf8().constData(), row);
            QCOMPARE(W<QLabel>(dlg, label.toUtf8().constData())->text(), caption);
            auto* s = W<QSpinBox>(dlg, spin.toUtf8().constData());
            QCOMPARE(s->value(), before[static_cast<size_t>(offset)]);
            QCOMPARE(Scheme(m, 0), before);  // selecting is no edit
            // Palette indexes end at 15. Falling back to 14 when the byte is already 15 guarantees
            // that the edit changes something.
            const int v = before[static_cast<size_t>(offset)] == 15 ? 14 : 15;
            s->setValue(v);
            // The expected scheme is the old one with this single byte replaced, so a write to a
            // wrong offset fails as well.
            before[static_cast<size_t>(offset)] = v;
            QCOMPARE(Scheme(m, 0), before);
            QCOMPARE(Scheme(m, 1), night);
        });
    }

    void previewsDrawWithTheEditedScheme() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // The preview is read from the screen, so its tab is brought to the front and laid out
            // first.
            W<QTabWidget>(dlg, "pcColorDig")->setCurrentIndex(1);  // x4, x9
            QApplication::processEvents();
            // The x4 frame line at x 159 takes the "Рамка" colour.
            ClickRow(dlg, "sgDigit", 4);
            W<QSpinBox>(dlg, "seDigit")->setValue(15);
            QCOMPARE(Byte(m, 0, 36), 15);
            // Two steps of lookup are checked: byte 36 names palette colour 15, and word 15 gives
            // the colour to draw.
            QCOMPARE(PreviewPixel(dlg, "pbDigit4", 159, 30), Rgb(Word(m, 0, 15)));
            ClickRow(dlg, "sgPalette", 15);
            SetRgb(dlg, 3, 20, 9);
            // Now the palette entry changes while the index stays, and the preview must follow
            // with no RefreshPreviews call from the test.
            QCOMPARE(PreviewPixel(dlg, "pbDigit4", 159, 30), Rgb(MakeColor(3, 20, 9)));

            // The night scheme: previews and grids switch, the spin edits keep their values
            // until a row is clicked, and an edit then goes into the night scheme.
            const auto day = Scheme(m, 0);
            // Gives the night frame colour 4, where the day frame has 15, so the two schemes draw
            // the pixel from different palette entries.
            m.Set("ColorSchemes", 4, 56 + 36);
            W<QRadioButton>(dlg, "rgCurrColorSchemeNum_1")->click();
            QCOMPARE(dlg.EditedScheme, 1);
            QCOMPARE(PreviewPixel(dlg, "pbDigit4", 159, 30), Rgb(Word(m, 1, 4)));
            QCOMPARE(CellColor(dlg, "sgPalette", 6), Rgb(Word(m, 1, 6)));
            QCOMPARE(W<QSpinBox>(dlg, "seR")->value(), 3);
            W<QSpinBox>(dlg, "seB")->setValue(10);
            // Palette row 15 is still selected, and red 3 and green 20 are left over from the day
            // scheme. Changing blue alone therefore writes all three values to night colour 15.
            QCOMPARE(Word(m, 1, 15), MakeColor(3, 20, 10));
            QCOMPARE(Scheme(m, 0), day);
            // The layout pages draw with the edited scheme too.
            dlg.pcDisp()->setCurrentWidget(dlg.Page("tsParams4"));
            QApplication::processEvents();
            QCOMPARE(PreviewPixel(dlg, "pbDigit4_1", 159, 30), Rgb(Word(m, 1, 4)));
        });
    }

    void screenTypesSwitchThePictures() {
        auto mk = ModelFor(1, 1);
        // With 5 stored, neither button is checked on opening, since no earlier selection exists
        // that could remain.
        mk->Set("DispVar9", 5);  // no item of the choice
        mk->StoreBlock(10);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            QVERIFY(W<QRadioButton>(dlg, "sgDispVar4_0")->isChecked());
            QVERIFY(!W<QRadioButton>(dlg, "sgDispVar9_0")->isChecked());
            QVERIFY(!W<QRadioButton>(dlg, "sgDispVar9_1")->isChecked());
            auto* x4 = W<PreviewBox>(dlg, "pbDigit4");
            // Render returns the picture itself, so it can be kept and compared as a whole after
            // the choice changes.
            const QImage plain = x4->Render();
            W<QRadioButton>(dlg, "sgDispVar4_1")->click();
            QCOMPARE(m.Get("DispVar4"), 1);
            // Cell 1 (top right) takes the second colours: its value part is "Фон 2".
            QCOMPARE(x4->Render().pixelColor(318, 2), Rgb(Word(m, 0, Byte(m, 0, 35))));
            QVERIFY(x4->Render() != plain);
            W<QRadioButton>(dlg, "sgDispVar9_1")->click();
            QCOMPARE(m.Get("DispVar9"), 1);
            // Loading a value that is neither item leaves the choice as it was.
            m.Set("DispVar9", 2);
            // Unlike on opening, a button is already checked here and stays so. The stored 2 must
            // survive too: loading does not write the checked item back over it.
            dlg.LoadControls();
            QVERIFY(W<QRadioButton>(dlg, "sgDispVar9_1")->isChecked());
            QCOMPARE(m.Get("DispVar9"), 2);
        });
        QCOMPARE(mk->Get("DispVar4"), 1);
    }

    // The questions are compared character by character, so the blank at the end of the English
    // one belongs to the expected text.
    void resetAsksFirst_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("question");
        QTest::newRow("ru") << false << QString::fromUtf8("Привести все настройки цветовых схем в исходное состояние?");
        QTest::newRow("en") << true << QString("Initialize all the color scheme settings to their original state? ");
    }
    void resetAsksFirst() {
        QFETCH(bool, english);
        QFETCH(QString, question);
        EnglishVersion = english;
        auto mk = ModelFor(1, 1);
        MessageBoxes boxes;
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // Both schemes are altered, one in its palette and one in an element byte, so a reset
            // that restores just one scheme fails. Night and row 7 are then selected to make the
            // return to day and row 0 visible.
            SetWord(m, 0, 0, 0x1234);
            m.Set("ColorSchemes", 3, 56 + 40);
            W<QRadioButton>(dlg, "rgCurrColorSchemeNum_1")->click();
            ClickRow(dlg, "sgPalette", 7);
            const auto day = Scheme(m, 0), night = Scheme(m, 1);
            auto* reset = W<QPushButton>(dlg, "bPaletteInit");
            reset->click();
            QCOMPARE(boxes.questions, QStringList{question});
            // The boxes object answers no until told otherwise, so after this first click the
            // schemes and the selected scheme must be as before.
            QCOMPARE(Scheme(m, 0), day);
            QCOMPARE(Scheme(m, 1), night);
            QCOMPARE(dlg.EditedScheme, 1);

            boxes.answer = true;
            reset->click();
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k < 56; ++k)
                    QCOMPARE(Byte(m, s, k), int(m.ColorSchemeDefaults[size_t(s)][size_t(k)]));
            QCOMPARE(dlg.EditedScheme, 0);
            QVERIFY(W<QRadioButton>(dlg, "rgCurrColorSchemeNum_0")->isChecked());
            QCOMPARE(W<QTableWidget>(dlg, "sgPalette")->currentRow(), 0);
            QCOMPARE(W<QLabel>(dlg, "lColorTab")->text(), QString::fromUtf8(english ? "Color #0" : "Цвет #0"));
            int r, g, b;
            // Row 0 held 0x1234 before the reset, so these values show that the spin edits were
            // reloaded along with the model.
            SplitColor(Word(m, 0, 0), r, g, b);
            QCOMPARE(W<QSpinBox>(dlg, "seR")->value(), r);
            QCOMPARE(W<QSpinBox>(dlg, "seG")->value(), g);
            QCOMPARE(W<QSpinBox>(dlg, "seB")->value(), b);
            QCOMPARE(W<QSpinBox>(dlg, "seGraph")->value(), Byte(m, 0, 40));
        });
        EnglishVersion = false;
    }

    void cancelKeepsTheSchemes() {
        auto mk = ModelFor(1, 1);
        // A copy, not a reference, so it keeps the state from before the dialog.
        const auto records = mk->Records;
        RunEditor(
            *mk,
            kColourPage,
            [&](TMK_SetParamsDlg& dlg) {
                ClickRow(dlg, "sgPalette", 1);
                SetRgb(dlg, 1, 2, 3);
                ClickRow(dlg, "sgDigit", 2);
                W<QSpinBox>(dlg, "seDigit")->setValue(13);
                W<QRadioButton>(dlg, "sgDispVar9_1")->click();
                W<QRadioButton>(dlg, "rgCurrColorSchemeNum_1")->click();
                ClickRow(dlg, "sgPalette", 9);
                SetRgb(dlg, 30, 2, 1);
                // From here on any message is answered with true, so closing with changes pending
                // is not held up by a question.
                SetMessageHandler([](MessageKind, const QString&) { return true; });
                // Proves that the edits reached the dialog's model. Otherwise the comparison after
                // the dialog would pass even if the controls did nothing.
                QVERIFY(dlg.Model().Records != records);
            },
            false);
        QCOMPARE(mk->Records, records);
    }

    void refreshOnThisPageShowsTheManualScheme() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // Written past the controls. The check that the button is still unchecked needs a
            // model that was loaded with a value other than 0.
            m.Set("ActiveColorScheme", 0);
            m.Set("ExpPBLim", 42);
            // Another display sub-page does not reselect them.
            dlg.pcDisp()->setCurrentWidget(dlg.Page("tsParams9"));
            dlg.RefreshPreviews();
            QVERIFY(!W<QRadioButton>(dlg, "rgActiveColorScheme_0")->isChecked());
            dlg.pcDisp()->setCurrentWidget(dlg.Page("tsColor"));
            dlg.RefreshPreviews();
            QVERIFY(W<QRadioButton>(dlg, "rgActiveColorScheme_0")->isChecked());
            QCOMPARE(W<QSpinBox>(dlg, "seExpPBLim")->value(), 42);
        });
    }

    void englishTexts() {
        // Set before RunEditor, because the texts are expected in English from the moment the
        // dialog is up.
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, kColourPage, [&](TMK_SetParamsDlg& dlg) {
            auto* t = W<QTableWidget>(dlg, "sgPalette");
            QCOMPARE(t->item(15, 0)->text(), QString("Color #15"));
            QCOMPARE(W<QTableWidget>(dlg, "sgArrow")->item(8, 0)->text(), QString("Titles backround"));
            QCOMPARE(W<QTabWidget>(dlg, "pcColorDisp")->tabText(3), QString("Arrow display"));
            QCOMPARE(W<QTabWidget>(dlg, "pcColorDig")->tabText(0), QString("x1,  x7"));
            QCOMPARE(W<QPushButton>(dlg, "bPaletteInit")->text(), QString("Initialize all"));
            QCOMPARE(W<QRadioButton>(dlg, "rgCurrColorSchemeNum_1")->text(), QString("Night"));
        });
        EnglishVersion = false;
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here for the test to link.
QTEST_MAIN(ColorsTest)
#include "ColorsTest.moc"
