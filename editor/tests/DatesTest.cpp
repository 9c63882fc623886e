// Maintenance dates typed with the keyboard are stored as the edit shows them.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "util/Convert.h"

#include <QDateEdit>
#include <QLabel>
#include <QApplication>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

// The dates go in as key presses and not through setDate, so the tests cover how the edit copes
// with half-typed text and what leaving the field by Tab stores.
class DatesTest : public QObject {
    Q_OBJECT
private slots:
    // The edit shows two-digit years and pads day and month, so "5.3.25" comes back as "05.03.25"
    // and the year 2030 as "30".
    void typedDatesAreStoredAsShown_data() {
        QTest::addColumn<QString>("keys");     // typed after the whole text is selected
        QTest::addColumn<QString>("shown");
        QTest::addRow("dd.mm.yy") << "15.03.25" << "15.03.25";
        QTest::addRow("d.m.yy") << "5.3.25" << "05.03.25";
        QTest::addRow("digits only") << "150325" << "15.03.25";
        QTest::addRow("four-digit year") << "1.12.2030" << "01.12.30";
    }
    void typedDatesAreStoredAsShown() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        auto mk = ModelWithEditorBlocks(1, 0);
        // A starting date that differs from the dates typed, so a lost edit cannot look like a
        // success.
        Store(*mk, {{"TODate", DateToDayNumber(9, 1, 12)}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsTO");
            auto* de = W<QDateEdit>(dlg, "deTO");
            // The click near the left edge gives the edit focus as a mouse user would. Ctrl+A then
            // selects the whole text, so the typed keys replace it.
            QTest::mouseClick(de->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, 4));
            QTest::keyClick(de, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(de, keys);
            QTest::keyClick(de, Qt::Key_Tab);
            QCOMPARE(de->text(), shown);
        });
        // The stored day number is turned back into a date and formatted like the edit, which
        // compares the model with the screen. An empty optional would mean the number is no date,
        // so it is checked before use.
        const std::optional<ShortDate> d = DayNumberToDate(static_cast<uint16_t>(mk->Get("TODate")));
        QVERIFY(d);
        QCOMPARE(QString::asprintf("%02d.%02d.%02d", d->day, d->month, d->year), shown);
    }

    // A keyboard user arrives by Tab and types the date over what Tab selected.
    void aDateTypedAfterTabIsTakenWhole_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");  // "09.01.12": the text is no date, the stored date stays
        QTest::addRow("dd.mm.yy") << "15.03.25" << "15.03.25";
        QTest::addRow("d.m.yy") << "5.3.25" << "05.03.25";
        QTest::addRow("dd.mm.yyyy") << "15.03.2025" << "15.03.25";
        QTest::addRow("digits only") << "150325" << "15.03.25";
        QTest::addRow("no date") << "99.99.99" << "09.01.12";
    }
    void aDateTypedAfterTabIsTakenWhole() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        // Parsed from the expected text, not from the keys. It is dereferenced for the rows that
        // hold a new date, so their shown text must be a valid one.
        const std::optional<ShortDate> typed = TextToShortDate(shown.toStdString());
        // Here 0 means that the text is refused. The marker is the starting date itself, so a row
        // that really types 09.01.12 would be taken for a refusal.
        const int stored = shown == "09.01.12" ? 0 : DateToDayNumber(typed->day, typed->month, typed->year);
        auto mk = ModelWithEditorBlocks(1, 0);
        const int before = DateToDayNumber(9, 1, 12);
        Store(*mk, {{"TODate", before}});
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsTO");
            auto* de = W<QDateEdit>(dlg, "deTO");
            // Focus starts on the control just before deTO in the tab order. Moving that control
            // or changing the order makes the hasFocus check below fail.
            W<QWidget>(dlg, "cbCandleCntK")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(de->hasFocus());
            // No Ctrl+A here: the keys have to replace what arriving by Tab selected, otherwise
            // parts of the old date would remain.
            QTest::keyClicks(QApplication::focusWidget(), keys);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!de->hasFocus());
            QCOMPARE(de->text(), shown);
        });
        QCOMPARE(int(mk->Get("TODate")), stored ? stored : before);
        // A text that is no date is refused with the conversion error, naming what was typed.
        QCOMPARE(boxes.errors.size(), stored ? 0 : 1);
        // The size check above has already ended the test if no error was recorded, so errors[0]
        // exists here.
        if (!stored) QVERIFY2(boxes.errors[0].contains(keys), qPrintable(boxes.errors[0]));
    }

    void onePartEditedInPlace() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"OSAGODate", DateToDayNumber(15, 3, 25)}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsTO");
            auto* de = W<QDateEdit>(dlg, "deOSAGO");
            QVERIFY(!W<QLabel>(dlg, "lOSAGO")->font().bold());
            QTest::mouseClick(de->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, 4));
            // The month: the cursor behind it, its two digits rubbed out and typed anew.
            QTest::keyClick(de, Qt::Key_End);
            // In "15.03.25" the cursor goes from position 8 to 5, right behind the month. The two
            // Backspaces leave "15..25", which is no date, and the edit has to put up with that
            // until "11" is typed.
            for (int i = 0; i < 3; ++i) QTest::keyClick(de, Qt::Key_Left);
            QTest::keyClick(de, Qt::Key_Backspace);
            QTest::keyClick(de, Qt::Key_Backspace);
            QTest::keyClicks(de, "11");
            QTest::keyClick(de, Qt::Key_Tab);
            QCOMPARE(de->text(), QString("15.11.25"));
            QVERIFY(!de->hasFocus());
            // Marked as changed, like the bound controls.
            QVERIFY(W<QLabel>(dlg, "lOSAGO")->font().bold());
            // The mark belongs to the edited date alone, although both labels are on the same
            // page.
            QVERIFY(!W<QLabel>(dlg, "lTO")->font().bold());
        });
        QCOMPARE(mk->Get("OSAGODate"), DateToDayNumber(15, 11, 25));
    }

    void aTextThatIsNoDateKeepsTheStoredDate() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TODate", DateToDayNumber(9, 1, 12)}});
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsTO");
            auto* de = W<QDateEdit>(dlg, "deTO");
            de->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(de, Qt::Key_A, Qt::ControlModifier);
            // All the characters fit the format but February has no day 31, so the keys must be
            // let through and the text refused on leaving the field.
            QTest::keyClicks(de, "31.02.25");
            QTest::keyClick(de, Qt::Key_Tab);
            QCOMPARE(de->text(), QString("09.01.12"));
        });
        QCOMPARE(mk->Get("TODate"), DateToDayNumber(9, 1, 12));
        // Comparing the whole list also checks that the refusal is reported once, not again when
        // the dialog closes.
        QCOMPARE(boxes.errors, QStringList{QString::fromUtf8("\"31.02.25\" - неверная дата")});
    }
};

QTEST_MAIN(DatesTest)
#include "DatesTest.moc"
