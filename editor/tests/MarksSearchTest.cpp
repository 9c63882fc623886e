// Changed settings are marked and can be put back; tooltips name field, range and factory
// default; the search in the frame finds a control by a caption in either language or by its
// field name and goes there.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Cyrillic literals are read as UTF-8 bytes, so this source must stay saved in that encoding or
// the exact text comparisons below fail.
QString U(const char* s) { return QString::fromUtf8(s); }

// Bold type is the mark for a changed setting, so the tests read the mark from the widget's
// effective font.
bool Bold(QWidget* w) { return w->font().bold(); }

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the slot of the same name without that ending. The two names must therefore be changed
// together.
class MarksSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so each starts in Russian even if an earlier one
    // stopped after switching the language.
    void init() { EnglishVersion = false; }

    void aChangedSettingIsMarkedAndRestored() {
        auto mk = ModelWithEditorBlocks(1, 0);
        // The starting value 11 is what "previous" means here: the restore action has to bring
        // back 11, the value stored before the dialog ran, after 21 has been entered.
        Store(*mk, {{"TankLimit", 11}, {"SoundKeys", 0}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsLim");
            auto* label = W<QLabel>(dlg, "lseTankLimit");
            QVERIFY(!Bold(label));
            auto* spin = W<QSpinBox>(dlg, "seTankLimit");
            EnterSpin(dlg, "seTankLimit", 21);
            QCOMPARE(dlg.Model().Get("TankLimit"), 21);
            QVERIFY(Bold(label));
            QMenu* menu = ContextMenu(spin);
            QVERIFY(menu);
            auto* restore = menu->findChild<QAction*>("aRestorePrevious");
            QVERIFY(restore);
            QCOMPARE(restore->text(), QString::fromUtf8("Вернуть прежнее значение"));
            restore->trigger();
            QCOMPARE(dlg.Model().Get("TankLimit"), 11);
            QCOMPARE(spin->value(), 11);
            QVERIFY(!Bold(label));
            // A check box marks its own text; changing it back is no change.
            ShowPageSettled(dlg, "tsVoice");
            auto* keys = W<QCheckBox>(dlg, "cbSoundKeys");
            QTest::mouseClick(keys, Qt::LeftButton);
            QVERIFY(Bold(keys));
            QTest::mouseClick(keys, Qt::LeftButton);
            QVERIFY(!Bold(keys));
        });
        // A failed check inside the callback returns only from the lambda, so this line still
        // runs. It confirms that the caller's model ends at 11 too.
        QCOMPARE(mk->Get("TankLimit"), 11);
    }

    void aRestoredOptionBitLeavesTheOtherBits() {
        auto mk = ModelWithEditorBlocks(1, 1);
        Store(*mk, {{"OptionBits", 0}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The flag is switched when the dialog already exists, so the menu opened below has to
            // take its language from the flag's later state.
            EnglishVersion = true;
            ShowPageSettled(dlg, "tsMeth");
            QTest::mouseClick(Item(dlg, "rgGabarInvPol", 1), Qt::LeftButton);
            ClickBox(W<QCheckBox>(dlg, "cbGasOil"));
            // Both settings share one number, starting from 0: the radio group sets bit 10 (1024)
            // and the check box bit 8 (256), giving 1280.
            QCOMPARE(dlg.Model().Get("OptionBits"), (1 << 10) | (1 << 8));
            // Qt widgets inherit their parent's font, so a bold group box would normally turn its
            // radio buttons bold as well. The pair of checks here pins down that only the title
            // changes.
            QVERIFY(Bold(W<QGroupBox>(dlg, "rgGabarInvPol")));
            QVERIFY(!Bold(Item(dlg, "rgGabarInvPol", 0)));  // the title, not the items
            QMenu* menu = ContextMenu(W<QGroupBox>(dlg, "rgGabarInvPol"));
            QVERIFY(menu);
            QCOMPARE(menu->findChild<QAction*>("aRestorePrevious")->text(), QString("Restore the previous value"));
            menu->findChild<QAction*>("aRestorePrevious")->trigger();
            // Restoring the group clears bit 10 alone, so 1280 becomes 256. Writing back the whole
            // previous number would give 0 and lose the check box's change.
            QCOMPARE(dlg.Model().Get("OptionBits"), 1 << 8);
            QCOMPARE(Checked(dlg, "rgGabarInvPol"), 0);
            QVERIFY(Bold(W<QCheckBox>(dlg, "cbGasOil")));
        });
        EnglishVersion = false;
    }

    void tooltipsNameFieldRangeAndFactoryDefault() {
        auto mk = ModelWithEditorBlocks(1, 0);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            const QString tip = W<QSpinBox>(dlg, "seVelocityLimit")->toolTip();
            const FieldDef* f = FindField("VelocityLimit");
            const double def = DefaultNumbers(*f)[0];
            QVERIFY2(tip.contains("VelocityLimit"), qPrintable(tip));
            QVERIFY2(tip.contains(QString::fromUtf8("40..200 км/час")), qPrintable(tip));
            // The stored default is half the speed shown, hence the factor 2: a stored 45 would
            // read as 90 km/h. The range checked above is already in displayed units.
            QVERIFY2(tip.contains(QString::fromUtf8("Заводское значение: %1 км/час").arg(def * 2)), qPrintable(tip));
            const QString bit = W<QGroupBox>(dlg, "rgGabarType")->toolTip();
            QVERIFY2(bit.contains(QString::fromUtf8("OptionBits, бит 5")), qPrintable(bit));
        }, false);
    }

    // The language stays Russian for all rows, so the English row shows that a caption can be
    // typed in one language and listed in the other. Values must follow the column order.
    void searchFindsByEitherLanguageAndFieldName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addRow("Russian") << U("граница трев") << U("Парковка › Задний: граница тревога") << "tsPark"
                                 << "seParkMinLeng0";
        // The expected text is matched whole, so the double space inside this caption, like the
        // trailing space in the next row, must be kept.
        QTest::addRow("English") << "jam speed" << U("Границы › Скорость  пробки, км/час") << "tsLim"
                                 << "seStopVelocityLimit";
        QTest::addRow("field name") << "ExpPBLim" << U("Разное › Мновенный расход Предел, л/час ") << "tsDivers"
                                    << "seExpPBLim";
        QTest::addRow("radio group") << U("Полярность входа") << U("Источники › Полярность входа Габариты")
                                     << "tsMeth" << "rgGabarInvPol";
    }
    void searchFindsByEitherLanguageAndFieldName() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, page);
        QFETCH(QString, control);
        auto mk = ModelWithEditorBlocks(1, 1);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* search = W<QLineEdit>(dlg, "eSearch");
            search->setFocus(Qt::MouseFocusReason);
            Type(search, typed);
            QVERIFY(search->isClearButtonEnabled());  // made with the first text
            auto* list = W<QListWidget>(dlg, "lbSearch");
            QVERIFY(list->isVisible());
            QList<QListWidgetItem*> items = list->findItems(shown, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            // Mouse events of a list widget go to its viewport, and visualItemRect gives
            // coordinates in that viewport.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
            QWidget* w = W<QWidget>(dlg, control);
            QWidget* p = dlg.Page(page.toStdString());
            // A tab page's direct parent is the stacked widget inside QTabWidget, so the tab
            // widget itself is two parents up.
            auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget());
            QCOMPARE(tabs->currentWidget(), p);
            // A page in the inner tab widget is visible only if the outer one shows the page that
            // holds it, so both levels are checked.
            if (tabs == dlg.pcDisp()) QCOMPARE(dlg.pcMain()->currentWidget(), dlg.Page("tsDisp"));
            QWidget* f = QApplication::focusWidget();
            // Focus may land on a child, such as a radio button within its group box. With no
            // focus at all, isAncestorOf gets null and returns false, and the message reads
            // "none".
            QVERIFY2(f == w || w->isAncestorOf(f), qPrintable(f ? f->objectName() : QString("none")));
            QVERIFY(!list->isVisible());
        }, false);
    }

    // Texts the model and its protocol give a control are found as the page shows them, in
    // either language, and the table's own caption of such a control is not.
    void searchFindsTheModelsCaptions_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("notFound");  // the table's caption, not offered for the model
        QTest::addRow("hourly expense, en") << 0x0E01 << 0 << 0 << "Expense 100" << U("Границы › Расх 100/час")
                                            << "tsLim" << "seVel100" << "Zero to km";
        // Lower-case input is expected to find the capitalised caption, so this row also covers
        // matching without regard to case.
        QTest::addRow("hourly expense, ru") << 0x8005 << 0 << 0 << U("расх 100/") << U("Границы › Расх 100/час")
                                            << "tsLim" << "seVel100" << U("Разгон до");
        QTest::addRow("service counter") << 0x0D01 << 0 << 0 << "TS th.km" << U("ТО › ТО тыс.км") << "tsTO"
                                         << "seAirFiltCntK" << "Air filt.repl";
        QTest::addRow("x1 screen") << 0x0E01 << 0 << 0 << U("Время/Поез") << U("Разное › Показывать x1: Время/Поез.")
                                   << "tsDivers" << "cbShowDisp_1_0" << "#1";
        QTest::addRow("hybrid") << 0x0105 << 6 << 1 << "T el.motor" << U("Границы › Т эл.двиг., С") << "tsLim"
                                << "seRetarderOilTemperLimit" << U("масла ретардера");
    }
    void searchFindsTheModelsCaptions() {
        QFETCH(int, device);
        QFETCH(int, variant);
        QFETCH(int, protocol);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, notFound);
        auto mk = ModelWithEditorBlocks(uint16_t(device), uint8_t(variant));
        // The protocol is stored before the dialog runs, because the captions expected depend on
        // it as well as on the device and variant.
        Store(*mk, {{"Protocol", protocol}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* search = W<QLineEdit>(dlg, "eSearch");
            auto* list = W<QListWidget>(dlg, "lbSearch");
            search->setFocus(Qt::MouseFocusReason);
            Type(search, notFound);
            // Other controls may match the table's caption; only the tested one must be absent.
            // Each item carries its control's name in UserRole, and an empty list passes.
            for (int i = 0; i < list->count(); ++i)
                QVERIFY2(list->item(i)->data(Qt::UserRole).toString() != control, qPrintable(list->item(i)->text()));
            // Empties the field so that the second query isn't appended to the first.
            search->clear();
            Type(search, typed);
            QList<QListWidgetItem*> items = list->findItems(shown, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
            QCOMPARE(QString::fromStdString(dlg.CurrentPage()), page);
            QWidget* w = W<QWidget>(dlg, control);
            QWidget* f = QApplication::focusWidget();
            QVERIFY2(f == w || w->isAncestorOf(f), qPrintable(f ? f->objectName() : QString("none")));
        }, false);
    }

    void searchOffersNoControlTheModelHides() {
        auto mk = ModelWithEditorBlocks(1, 0);  // no cargo weight on this model
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            // isHidden is used because a control on a tab that isn't current is also not visible,
            // while isHidden is true only for one hidden itself.
            QVERIFY(W<QWidget>(dlg, "seTareWeight")->isHidden());
            auto* search = W<QLineEdit>(dlg, "eSearch");
            search->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(search, "TareWeight");
            // The typed text is the exact field name, so an empty list means the hidden control
            // was left out, not that the query was misspelt.
            QCOMPARE(W<QListWidget>(dlg, "lbSearch")->count(), 0);
            // Enter in the search field does not close the dialog.
            QTest::keyClick(search, Qt::Key_Return);
            QVERIFY(dlg.isVisible());
        }, false);
    }
};

// Generates main with the application object and runs the class. The moc output is included after
// it because a Q_OBJECT class defined in a .cpp file needs that.
QTEST_MAIN(MarksSearchTest)
#include "MarksSearchTest.moc"
