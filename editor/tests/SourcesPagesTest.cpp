// Pages "Источники" and "Поправки" driven through their widgets.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Sets a field in the image, where the editor's opening reads it from.
void Put(TMK& mk, const char* field, int64_t value) {
    // The value is set first, because StoreBlock then writes the block that holds the field. In
    // the other order the image would keep the old value. The result of FindField is used
    // directly, so the name must be one from the field table.
    mk.Set(field, value);
    mk.StoreBlock(FindField(field)->block);
}

// Clicks item `item` of a radio group, as the user would.
void ClickItem(TMK_SetParamsDlg& dlg, const char* group, int item) { Item(dlg, group, item)->click(); }

// Picks an item of a drop-down list as the user would (the change event).
void Pick(TMK_SetParamsDlg& dlg, const char* combo, int item) {
    // Qt sends activated only for a choice made by the user, and setCurrentIndex does not count as
    // one. The signal is therefore emitted by hand, after the index is set, so that a handler
    // reading the list sees the new item.
    auto* c = W<QComboBox>(dlg, combo);
    c->setCurrentIndex(item);
    emit c->activated(item);
}

// Picks another protocol and leaves the list.
void ChooseProtocol(TMK_SetParamsDlg& dlg, int index) {
    // Leaving the list is what applies the choice: protocolChangeResetsOptionsOnlyOnARealChange
    // shows that activated alone leaves the model's Protocol untouched. Pick would therefore not
    // do for this list.
    auto* proto = W<QComboBox>(dlg, "cbProtocol");
    proto->setCurrentIndex(index);
    Leave(proto);
}

// The texts of a list or a radio group, joined by "|".
QString Items(TMK_SetParamsDlg& dlg, const char* name) {
    // A list and a radio group are told apart by type: if no combo box has the name, it is taken
    // for a group box with buttons. An empty list gives an empty string, and n items give n - 1
    // bars, from which callers work out the last index.
    QStringList out;
    if (auto* c = dlg.findChild<QComboBox*>(name)) {
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    } else {
        // The button group serves only for the number of buttons. The texts are fetched by object
        // name, "_0" upwards, so the result follows the item numbers and not the order in which
        // the group returns its buttons.
        auto buttons = W<QGroupBox>(dlg, name)->findChild<QButtonGroup*>()->buttons();
        for (int i = 0; i < buttons.size(); ++i)
            out << W<QRadioButton>(dlg, (QString(name) + "_" + QString::number(i)).toUtf8().constData())->text();
    }
    return out.join('|');
}

// Hidden state of a control; a control with a caption label must agree with it.
bool Hidden(TMK_SetParamsDlg& dlg, const char* name) {
    // isHidden tells whether the widget itself was hidden, so a parent that is not on screen does
    // not affect the answer. The caption is looked up as "l" plus the control's name, as in
    // lseTimeCorr for seTimeCorr, and a control without such a label skips the check. A mismatch
    // ends the whole test program through qFatal, since this helper cannot fail a single test by
    // its return value.
    QWidget* w = W<QWidget>(dlg, name);
    if (auto* l = dlg.findChild<QLabel*>(QString("l") + name))
        if (l->isHidden() != w->isHidden()) qFatal("label of %s not in step", name);
    return w->isHidden();
}

// The position in the array is the slot number: 0 is the main option and 1 to 7 are the additional
// ones. ShownSlots and the slot column of optionSlotsOfTheProtocol rely on this order.
const char* const kOptionCombos[8] = {"cbProtTypeMain", "cbProtTypeAdd1", "cbProtTypeAdd2", "cbProtTypeAdd3",
                                      "cbProtTypeAdd4", "cbProtTypeAdd5", "cbProtTypeAdd6", "cbProtTypeAdd7"};

// Slots shown, as digits: "14" = main hidden, add 1 and add 4 shown.
QString ShownSlots(TMK_SetParamsDlg& dlg) {
    // Slots are visited in ascending order, so expected strings must have their digits sorted.
    // With eight slots one digit is enough for each, and no visible slot gives an empty string.
    QString s;
    for (int k = 0; k < 8; ++k)
        if (!Hidden(dlg, kOptionCombos[k])) s += QString::number(k);
    return s;
}

} // namespace

// The tests share one pattern: ModelFor builds a model, starting values go into its image, and
// RunEditor opens the dialog and runs the lambda on it. Inside the lambda the edited state is read
// through dlg.Model(); the caller's model is checked after RunEditor returns. A failed QCOMPARE or
// QVERIFY in the lambda leaves only the lambda, not the test function, so checks placed after
// RunEditor can still run.
class SourcesPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row. EnglishVersion is
    // shared by the whole program, so a test that needs English must set it in its own body, after
    // this reset.
    void init() { EnglishVersion = false; }
    // Runs after a failed test too, so a language set by one row does not reach the next.
    void cleanup() { EnglishVersion = false; }

    // The model holds factors while the spin boxes show the deviation from 1 in percent: 1.0
    // appears as 0 and 1.05 as 5. Going back, -99 becomes 1 - 0.99 = 0.01. AccCorr is different:
    // it is a whole number of tenths, so 0.7 is stored as 7 and -0.7 as -7.
    void correctionFactorsShowPercentAndStoreFactors() {
        auto mk = ModelFor(1, 1);
        mk->SetF("VelocityCorr", 1.0);
        mk->SetF("ExpenseCorr", 1.05f);
        // One call follows both SetF calls. It names the block of VelocityCorr, so ExpenseCorr
        // reaches the image through it only while the two fields share that block.
        mk->StoreBlock(FindField("VelocityCorr")->block);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QDoubleSpinBox>(dlg, "seVelocityCorr")->value(), 0.0);
            QCOMPARE(W<QDoubleSpinBox>(dlg, "seExpenseCorr")->value(), 5.0);
            EnterSpin(dlg, "seGazExpenseCorr", -99.0);
            EnterSpin(dlg, "seAccCorr", 0.7);
            QCOMPARE(dlg.Model().Get("AccCorr"), 7);
            EnterSpin(dlg, "seAccCorr", -0.7);
            QCOMPARE(dlg.Model().Get("AccCorr"), -7);
        });
        // QCOMPARE needs the same type on both sides, and with floats it compares with a
        // tolerance, which a value computed from a percentage needs.
        QCOMPARE(static_cast<float>(mk->GetF("GazExpenseCorr")), 0.01f);
        QCOMPARE(mk->Get("AccCorr"), -7);
    }

    // The item number is not the stored value: item 1 stores 2 and item 2 stores 4. A stored 3,
    // which matches none of the three values, is shown as item 2.
    void tachometerItemsMapTo124() {
        auto mk = ModelFor(1, 1);
        Put(*mk, "ForsCoef", 3);
        Put(*mk, "RevolutionsMeth", 1);  // the injector settings are shown
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Checked(dlg, "rgForsCoef"), 2);
            ClickItem(dlg, "rgForsCoef", 1);
            QCOMPARE(dlg.Model().Get("ForsCoef"), 2);
            ClickItem(dlg, "rgForsCoef", 2);
            QCOMPARE(dlg.Model().Get("ForsCoef"), 4);
        });
    }

    // The columns code and variant pick the model, and items is the expected list in the form that
    // Items returns. The automatic choice comes first and the manual one last in every row, while
    // the entries between them depend on the model.
    void protocolDeterminationList_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("items");
        QTest::newRow("obd vag opel") << 0x0001 << 0 << false << QString::fromUtf8("Авт.|АвтOBD|АвтVAG|АвтOpl|Руч.");
        QTest::newRow("obd vag opel en") << 0x0001 << 0 << true << QString("Auto|AutoOBD|AutoVAG|AutoOpl|Man.");
        QTest::newRow("103 only") << 0x0001 << 1 << false << QString::fromUtf8("Авт.|АвтOBD|Руч.");
        QTest::newRow("vag opel") << 0x0001 << 2 << false << QString::fromUtf8("Авт.|АвтVAG|АвтOpl|Руч.");
        QTest::newRow("102 only") << 0x0201 << 0 << false << QString::fromUtf8("Авт.|АвтOBD|Руч.");
        QTest::newRow("none") << 0x0E01 << 0 << false << QString::fromUtf8("Авт.|Руч.");
    }
    void protocolDeterminationList() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(bool, english);
        QFETCH(QString, items);
        // Must precede RunEditor, so that the dialog is built in the row's language.
        EnglishVersion = english;
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        // Starts from the automatic choice, so the protocol list has to be hidden when the dialog
        // opens.
        Put(*mk, "ProtocolSelectMeth", 0);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Items(dlg, "cbProtocolSelectMeth"), items);
            // The protocol list is there only with the manual choice, the last item.
            QVERIFY(Hidden(dlg, "cbProtocol"));
            // The number of bars equals the index of the last item. "Авт.|АвтOBD|Руч." has two
            // bars, so the manual choice is 2 there, while the five-item list gives 4. The model
            // stores this position, so the number that means manual differs between models.
            const int last = static_cast<int>(items.count('|'));
            Pick(dlg, "cbProtocolSelectMeth", last);
            QCOMPARE(dlg.Model().Get("ProtocolSelectMeth"), last);
            QVERIFY(!Hidden(dlg, "cbProtocol"));
            Pick(dlg, "cbProtocolSelectMeth", 0);
            QVERIFY(Hidden(dlg, "cbProtocol"));
        });
    }

    // The protocol column is an index in the protocol list, not a protocol number. The shown
    // column names the visible slots, and slot, caption, count and first describe one of them in
    // detail.
    void optionSlotsOfTheProtocol_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("gabar");  // side-lights input type
        QTest::addColumn<bool>("uacc");   // battery-voltage source
        QTest::newRow("M74CAN") << 0x0001 << 1 << 0 << "14" << 4 << QString::fromUtf8("Темп. масла АКПП") << 4
                                << QString::fromUtf8("Нет") << true << false;
        QTest::newRow("CAN, 51 AT items") << 0x0001 << 1 << 3 << "1234" << 4 << QString::fromUtf8("Темп. масла АКПП")
                                          << 51 << QString::fromUtf8("Нет") << false << false;
        QTest::newRow("Sonata, main slot") << 0x0001 << 0 << 23 << "0" << 0 << QString::fromUtf8("Тип") << 2 << "1"
                                           << false << false;
        QTest::newRow("NMEA2000") << 0x0E01 << 0 << 1 << "1" << 1 << QString::fromUtf8("Двигатель") << 6
                                  << QString::fromUtf8("Все") << false << true;
        // No slot is visible here, so slot 0 stands in for the detailed checks: a hidden slot is
        // expected to have an empty caption and an empty list.
        QTest::newRow("Uni.") << 0x0E01 << 0 << 13 << "" << 0 << "" << 0 << "" << false << false;
    }
    void optionSlotsOfTheProtocol() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(int, protocol);
        QFETCH(QString, shown);
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(bool, gabar);
        QFETCH(bool, uacc);
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        Put(*mk, "Protocol", protocol);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(ShownSlots(dlg), shown);
            // The heading above the options follows the slots: it is visible exactly when at least
            // one slot is.
            QCOMPARE(!W<QLabel>(dlg, "lProtOptions")->isHidden(), !shown.isEmpty());
            auto* c = W<QComboBox>(dlg, kOptionCombos[slot]);
            // Slot 0 has a label name of its own; the others are built from the number, so slot 4
            // gives lProtTypeAdd4. The temporary string behind qPrintable lives until the end of
            // the statement, long enough for the lookup.
            QCOMPARE(W<QLabel>(dlg, slot == 0 ? "lProtTypeMain" : qPrintable(QString("lProtTypeAdd%1").arg(slot)))->text(),
                     caption);
            QCOMPARE(c->count(), count);
            if (count > 0) QCOMPARE(c->itemText(0), first);
            QCOMPARE(!Hidden(dlg, "rgGabarType"), gabar);
            QCOMPARE(!Hidden(dlg, "rgUaccMeth"), uacc);
        });
    }

    // A stored value with no matching item must survive opening and accepting the dialog. The list
    // then shows no selection, and that -1 must not be written back over the 9.
    void storedOptionBeyondTheListIsKept() {
        auto mk = ModelFor(0x0E01, 0);
        Put(*mk, "Protocol", 1);  // NMEA2000: option 1 has 6 items
        Put(*mk, "ProtTypeAdd1", 9);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QComboBox>(dlg, "cbProtTypeAdd1")->currentIndex(), -1);
            Leave(W<QComboBox>(dlg, "cbProtocol"));  // same entry: the options are filled again
            QCOMPARE(W<QComboBox>(dlg, "cbProtTypeAdd1")->currentIndex(), -1);
        });
        QCOMPARE(mk->Get("ProtTypeAdd1"), 9);
        // The second opening works on the model that the first one left. A real choice within the
        // six items does replace the odd value.
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) { Pick(dlg, "cbProtTypeAdd1", 4); });
        QCOMPARE(mk->Get("ProtTypeAdd1"), 4);
    }

    // Applying a different protocol clears the option values, because an option number has a
    // meaning only within its protocol's lists. Leaving the list on the entry it had before must
    // not clear them.
    void protocolChangeResetsOptionsOnlyOnARealChange() {
        auto mk = ModelFor(1, 1);
        // Both options start at a value other than 0, otherwise the reset to 0 checked below could
        // not be seen.
        for (const char* f : {"ProtTypeMain", "ProtTypeAdd3"}) Put(*mk, f, 2);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* proto = W<QComboBox>(dlg, "cbProtocol");
            QVERIFY(proto->count() > 1);
            // A change alone does nothing; leaving on the same entry changes nothing.
            proto->setCurrentIndex(1);
            emit proto->activated(1);
            QCOMPARE(dlg.Model().Get("Protocol"), 0);
            // Returns to the starting entry before the list is left, so the leave handler finds
            // the same protocol as the model has.
            proto->setCurrentIndex(0);
            Leave(proto);
            QCOMPARE(dlg.Model().Get("ProtTypeMain"), 2);
            QCOMPARE(dlg.Model().Get("Protocol"), 0);
            ChooseProtocol(dlg, 1);
            QCOMPARE(dlg.Model().Get("Protocol"), 1);
            // ProtocolMirror has to move together with Protocol; checking one alone would miss a
            // change that updates only half of the pair.
            QCOMPARE(dlg.Model().Get("ProtocolMirror"), 1);
            QCOMPARE(dlg.Model().Get("ProtTypeMain"), 0);
            QCOMPARE(dlg.Model().Get("ProtTypeAdd3"), 0);
            // Compares pointers, so the current protocol must be the very object in the list and
            // not an equal copy.
            QCOMPARE(CurrentProtocol(), ProtocolList()[1].get());
        });
    }

    // Goes through three protocols in one open dialog, so leftovers of the previous protocol would
    // show up in the lists, the captions or the visibility of controls.
    void protocolChangeRefillsTheProtocolLists() {
        auto mk = ModelFor(0x0E01, 0);
        Put(*mk, "Protocol", 1);  // NMEA2000: option 1, one ECU fuel-level sensor, trim source
        Put(*mk, "ProtTypeAdd1", 3);
        // With this source the injector settings are visible, so the changes seen later in
        // rgForsCoef come from the protocol and not from the source.
        Put(*mk, "RevolutionsMeth", 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(ShownSlots(dlg), QString("1"));
            QCOMPARE(W<QComboBox>(dlg, "cbProtTypeAdd1")->currentIndex(), 3);
            QCOMPARE(Items(dlg, "cbTankMeth"), QString::fromUtf8("Расчетный|ДУТ|ДУТ ЭБУ"));
            QVERIFY(!Hidden(dlg, "sgTrimMeth"));
            QVERIFY(W<QRadioButton>(dlg, "rgVelocityMeth_0")->isEnabled());

            ChooseProtocol(dlg, 0);  // J1939: option 2 with three items
            QCOMPARE(ShownSlots(dlg), QString("2"));
            QCOMPARE(Items(dlg, "cbProtTypeAdd2"), QString("1|2|3"));
            QCOMPARE(W<QLabel>(dlg, "lProtTypeAdd2")->text(), QString::fromUtf8("Расчет расхода"));
            QCOMPARE(W<QComboBox>(dlg, "cbProtTypeAdd2")->currentIndex(), 0);
            // The slot of the previous protocol is emptied as well as hidden, and its stored 3
            // goes back to 0 in the model.
            QCOMPARE(W<QComboBox>(dlg, "cbProtTypeAdd1")->count(), 0);
            QCOMPARE(dlg.Model().Get("ProtTypeAdd1"), 0);
            QVERIFY(Hidden(dlg, "sgTrimMeth"));

            ChooseProtocol(dlg, 11);  // Carb.: pulses per revolution instead of the tachometer
            // This protocol has no options, so the expected string is empty. The tank list also
            // loses its third entry, the ECU sensor that the first protocol offered.
            QCOMPARE(ShownSlots(dlg), QString());
            QCOMPARE(Items(dlg, "cbTankMeth"), QString::fromUtf8("Расчетный|ДУТ"));
            QVERIFY(!Hidden(dlg, "seForsCoefCarb"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
            QVERIFY(!Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(!W<QRadioButton>(dlg, "rgVelocityMeth_0")->isEnabled());
        });
    }

    // The column firstEnabled tells whether item 0, the ECU, can be chosen. Where it cannot, the
    // item stays in the list disabled, so the numbers of the items after it do not shift: GPS is 1
    // with Evinrude just as with protocol 0.
    void speedSources_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("firstEnabled");
        QTest::newRow("ECU, sensor") << 0x8002 << 0 << false << QString::fromUtf8("ЭБУ|Датч.") << true;
        QTest::newRow("GPS") << 0x0E01 << 0 << false << QString::fromUtf8("ЭБУ|GPS|Датч.") << true;
        QTest::newRow("GPS en") << 0x0E01 << 0 << true << QString("ECU|GPS|Sens.") << true;
        QTest::newRow("Evinrude") << 0x0E01 << 7 << false << QString::fromUtf8("ЭБУ|GPS|Датч.") << false;
        QTest::newRow("Carb.") << 0x0E01 << 11 << false << QString::fromUtf8("ЭБУ|GPS|Датч.") << false;
        QTest::newRow("Uni.") << 0x0E01 << 13 << false << QString::fromUtf8("ЭБУ|GPS|Датч.") << false;
        QTest::newRow("NMEA, no sensor") << 0x0F01 << 0 << false << QString("ЭБУ|NMEA") << true;
        QTest::newRow("ECU only") << 0x0D01 << 0 << false << QString::fromUtf8("ЭБУ") << true;
    }
    void speedSources() {
        QFETCH(int, code);
        QFETCH(int, protocol);
        QFETCH(bool, english);
        QFETCH(QString, items);
        QFETCH(bool, firstEnabled);
        EnglishVersion = english;
        auto mk = ModelFor(static_cast<uint16_t>(code), 0);
        Put(*mk, "Protocol", protocol);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Items(dlg, "rgVelocityMeth"), items);
            QCOMPARE(W<QRadioButton>(dlg, "rgVelocityMeth_0")->isEnabled(), firstEnabled);
            // One column per item: all on the first row.
            auto* grid = qobject_cast<QGridLayout*>(W<QGroupBox>(dlg, "rgVelocityMeth")->layout());
            // The cast gives null for any other kind of layout, and this check stops the lambda
            // before the pointer is used.
            QVERIFY(grid);
            // One more than the number of bars: "ЭБУ|GPS|Датч." gives 3, and a single item without
            // a bar gives 1.
            const int n = static_cast<int>(items.count('|')) + 1;
            for (int i = 0; i < n; ++i) {
                int row, col, rows, cols;
                grid->getItemPosition(grid->indexOf(W<QRadioButton>(dlg, qPrintable(QString("rgVelocityMeth_%1").arg(i)))),
                                      &row, &col, &rows, &cols);
                QCOMPARE(row, 0);
                QCOMPARE(col, i);
            }
        });
    }

    // The model offers three sources, and item 2 is allowed only while option bit 0, the virtual
    // lock, is set. The rule has to hold at loading, on a click on the source and on a later
    // change of the lock.
    void lastSpeedSourceNeedsTheVirtualLock() {
        auto mk = ModelFor(0x0E01, 0);  // GPS and the sensor; the last source needs the virtual lock
        // Clears bit 0, so the stored source 2 is already not permitted when the dialog opens.
        Put(*mk, "OptionBits", 0);
        Put(*mk, "VelocityMeth", 2);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Already at loading.
            QCOMPARE(Checked(dlg, "rgVelocityMeth"), 0);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 0);
            ClickItem(dlg, "rgVelocityMeth", 1);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 1);
            // The refused click falls back to item 0, not to item 1 that was selected before it.
            // Both the button and the model must show this, or the screen would differ from what
            // is saved.
            ClickItem(dlg, "rgVelocityMeth", 2);
            QCOMPARE(Checked(dlg, "rgVelocityMeth"), 0);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 0);
            // The lock type is kept as option bit 0: item 1 sets it, and the lock level settings
            // appear with it. After that the same click on item 2 is accepted.
            ClickItem(dlg, "rgLockType", 1);
            QVERIFY(dlg.GetOptionBit(0));
            QVERIFY(!Hidden(dlg, "rgLockTypeLevel"));
            ClickItem(dlg, "rgVelocityMeth", 2);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 2);
            // Back to the physical lock: the last source cannot stay.
            ClickItem(dlg, "rgLockType", 0);
            QVERIFY(Hidden(dlg, "rgLockTypeLevel"));
            QCOMPARE(Checked(dlg, "rgVelocityMeth"), 0);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 0);
        });
    }

    // On this model the choice of lock type is hidden, yet the level group is there with a fourth
    // button. That button is item 3 and stores 4, so the item number cannot be used as the stored
    // value.
    void startLockAddsTheFourthLevel() {
        auto mk = ModelFor(0x0D01, 0);
        // The value 1 sets bit 0, the virtual lock, which could not be switched on in the dialog
        // because rgLockType is hidden.
        Put(*mk, "OptionBits", 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(W<QGroupBox>(dlg, "rgLockType")->isHidden());
            QCOMPARE(W<QRadioButton>(dlg, "rgLockTypeLevel_3")->text(), QString::fromUtf8("Стрт"));
            ClickItem(dlg, "rgLockTypeLevel", 3);
            QCOMPARE(dlg.Model().Get("LockTypeLevel"), 4);
        });
    }

    // Which controls each model's capabilities hide.
    void capabilityRules_data() {
        // The hidden column lists control names separated by spaces. A control from the list in
        // capabilityRules that is not named here is expected to be visible, so a row checks both
        // directions.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("hidden");
        // These five controls are hidden together in every row for a model without gas, and each
        // such row adds its own names after them.
        const QString gas = "seGazContFull cbGasOil seGazExpenseCorr rgGasCalcExp rgGasMeth";
        QTest::newRow("KT-21_R") << 0x0001 << 1 << "cbUseTank2 cbLightsOn";
        QTest::newRow("KS-31A: no gas") << 0x0201 << 0 << gas + " cbUseTank2 cbLightsOn";
        QTest::newRow("KS-45B: no air correction, low beam")
            << 0x0701 << 0 << gas + " cbUseTank2 seAirTemperCorr rgAirTemperMeth";
        QTest::newRow("KX-47B: tank 2, low beam") << 0x0801 << 0 << "";
        QTest::newRow("KX-51: no sources, start lock")
            << 0x0D01 << 0
            << gas + " rgRevolutionsMeth rgExpenseMeth cbUseTank2 cbLightsOn seAirTemperCorr rgAirTemperMeth rgLockType";
        QTest::newRow("KX-55W: marine, no speed correction")
            << 0x0E01 << 0 << gas + " cbUseTank2 cbLightsOn rgAirTemperMeth seVelocityCorr";
        QTest::newRow("tank 2") << 0x8002 << 0 << "cbLightsOn";
    }
    void capabilityRules() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(QString, hidden);
        // Without SkipEmptyParts an empty string would give a list with one empty name. With it,
        // the row "KX-47B" gives an empty list, which means that nothing may be hidden.
        const QStringList expected = hidden.split(' ', Qt::SkipEmptyParts);
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // A name is checked only if it stands in this list. A new control in the data rows
            // must be added here too, otherwise its row would pass without looking at it. The name
            // is also the failure message, since the row alone would not tell which control was
            // wrong.
            for (const char* n : {"seGazContFull", "cbGasOil", "seGazExpenseCorr", "rgGasCalcExp", "rgGasMeth",
                                  "rgRevolutionsMeth", "rgExpenseMeth", "cbUseTank2", "cbLightsOn", "seAirTemperCorr",
                                  "rgAirTemperMeth", "seVelocityCorr", "rgLockType"})
                QVERIFY2(Hidden(dlg, n) == expected.contains(n), n);
            // The gas source only ever comes from the model.
            QVERIFY(!W<QGroupBox>(dlg, "rgGasMeth")->isEnabled());
        });
    }

    // The injector settings are visible while at least one of three sources is 1: engine speed,
    // fuel consumption or gas.
    void injectorSettingsFollowTheSources() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
            QVERIFY(W<QGroupBox>(dlg, "gbInjector")->isHidden());
            ClickItem(dlg, "rgRevolutionsMeth", 1);
            QVERIFY(!Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(!Hidden(dlg, "rgForsCoef"));
            // The second source is switched on before the first is switched off, so the next check
            // sees the settings kept visible by fuel consumption alone. They disappear once both
            // are back at 0.
            ClickItem(dlg, "rgExpenseMeth", 1);
            ClickItem(dlg, "rgRevolutionsMeth", 0);
            QVERIFY(!Hidden(dlg, "rgForsCoef"));
            ClickItem(dlg, "rgExpenseMeth", 0);
            QVERIFY(Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
        });
        // The disabled gas source counts too.
        Put(*mk, "GasMeth", 1);
        // The gas source is disabled in the dialog and cannot be clicked, so it is stored in the
        // image and the editor is opened again.
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(!Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(!Hidden(dlg, "rgForsCoef"));
        });
    }

    // The carburettor protocol counts engine speed in pulses per revolution: its own
    // coefficient in place of the injector's tachometer, whatever the order of the rules.
    void carburettorProtocolHasItsOwnCoefficient() {
        // Two conditions meet here: the sources decide whether the injector settings are visible,
        // and the protocol decides which of the two coefficients is used. rgForsCoef needs both an
        // active source and a protocol other than this one.
        auto mk = ModelFor(0x0E01, 0);
        Put(*mk, "Protocol", 11);  // 254
        Put(*mk, "RevolutionsMeth", 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(!Hidden(dlg, "seForsCoefCarb"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
            QVERIFY(!Hidden(dlg, "rgForsPosFlag"));
            // Switching away and back checks that the protocol exchanges the coefficients both
            // ways, not only when the dialog opens with it.
            ChooseProtocol(dlg, 0);
            QVERIFY(Hidden(dlg, "seForsCoefCarb"));
            QVERIFY(!Hidden(dlg, "rgForsCoef"));
            ChooseProtocol(dlg, 11);
            QVERIFY(!Hidden(dlg, "seForsCoefCarb"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
            // With the speed source off, rgForsPosFlag goes as well; until now it stayed visible
            // because it does not depend on the protocol.
            ClickItem(dlg, "rgRevolutionsMeth", 0);
            QVERIFY(Hidden(dlg, "rgForsPosFlag"));
            QVERIFY(Hidden(dlg, "rgForsCoef"));
        });
    }

    // The check box works in reverse to its bit: unchecked sets option bit 15, checked clears it.
    // A model with the bit at 0 therefore has the compensation on.
    void batteryCompensationFollowsTheTankSource() {
        auto mk = ModelFor(1, 1);
        Put(*mk, "TankMeth", 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* cb = W<QCheckBox>(dlg, "cbCorrTankByAcc");
            QVERIFY(!cb->isHidden());
            // The starting state comes from the model's stored bits, so the box is first brought
            // to unchecked. The click after that then has a known direction.
            if (cb->isChecked()) cb->click();
            QVERIFY(dlg.GetOptionBit(15));
            cb->click();
            QVERIFY(!dlg.GetOptionBit(15));
            // Item 0 is the calculated fuel level, which uses no sensor, and the check box
            // disappears with it.
            Pick(dlg, "cbTankMeth", 0);
            QCOMPARE(dlg.Model().Get("TankMeth"), 0);
            QVERIFY(cb->isHidden());
        });
    }

    // Side-lights type and polarity are separate option bits: item 1 of rgGabarType sets bit 5 and
    // item 1 of rgGabarInvPol sets bit 10. All bits start at 0, so each click can be seen on its
    // own.
    void sideLightsAndStoredValues() {
        auto mk = ModelFor(1, 1);  // M74CAN has the side-lights input type
        Put(*mk, "OptionBits", 0);
        Put(*mk, "AirTemperMeth", 5);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The stored 5 is displayed as item 1. This is a matter of display and must not alter
            // the model, which the check after the dialog confirms.
            QCOMPARE(Checked(dlg, "rgAirTemperMeth"), 1);
            QVERIFY(!Hidden(dlg, "rgGabarInvPol"));
            // The polarity stays reachable whatever the side-lights source.
            ClickItem(dlg, "rgGabarType", 1);
            QVERIFY(dlg.GetOptionBit(5));
            QVERIFY(!Hidden(dlg, "rgGabarInvPol"));
            ClickItem(dlg, "rgGabarInvPol", 1);
            QVERIFY(dlg.GetOptionBit(10));
            ClickItem(dlg, "rgGabarType", 0);
            QVERIFY(!Hidden(dlg, "rgGabarInvPol"));
        });
        QCOMPARE(mk->Get("AirTemperMeth"), 5);  // not clicked: kept as stored
    }

    // Bit 5 is set by the type control, which some protocols hide. The bit must then stay as it
    // was, and the polarity must still be reachable and write its own bit.
    void sideLightPolarityShownWithBit5SetAndNoSideLightType() {
        auto mk = ModelFor(1, 1);
        Put(*mk, "OptionBits", 1 << 5);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // A protocol without the side-lights type: the type is hidden, the polarity is not.
            for (int i = 0; i < static_cast<int>(ProtocolList().size()); ++i) {
                // Takes the first protocol without the type control. If there were none, the
                // starting protocol would stay and the check that rgGabarType is hidden would
                // fail, so the test cannot pass by accident.
                if (ProtocolList()[static_cast<size_t>(i)]->SideLightsType) continue;
                ChooseProtocol(dlg, i);
                break;
            }
            QVERIFY(Hidden(dlg, "rgGabarType"));
            QVERIFY(!Hidden(dlg, "rgGabarInvPol"));
            ClickItem(dlg, "rgGabarInvPol", 1);
            QVERIFY(dlg.GetOptionBit(10));
            QVERIFY(dlg.GetOptionBit(5));
        });
        // The mask leaves just the two bits, 32 + 1024 = 1056, so other option bits cannot affect
        // the result.
        QCOMPARE(mk->Get("OptionBits") & ((1 << 5) | (1 << 10)), (1 << 5) | (1 << 10));
    }

    // The last argument of RunEditor is false, which closes the dialog with Cancel. Edits of
    // several kinds are made first: a spin box, a radio group, a check box and the protocol.
    void cancelKeepsEverything() {
        auto mk = ModelFor(1, 1);
        // A copy taken before the dialog opens. It serves as the reference both for the edits
        // inside the lambda and for the final comparison.
        const auto records = mk->Records;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                EnterSpin(dlg, "seVelocityCorr", 12.3);
                ClickItem(dlg, "rgPrognozMeth", 2);
                W<QCheckBox>(dlg, "cbGasOil")->click();
                ChooseProtocol(dlg, 2);
                // Each edit took effect before Cancel.
                const FieldDef* corr = FindField("VelocityCorr");
                // The old value is decoded from the saved copy, not read from the model. Without
                // these checks the test would also pass if the edits had never reached the
                // dialog's model.
                QVERIFY(dlg.Model().GetF("VelocityCorr") != GetFloat(records[corr->block], *corr));
                for (const char* name : {"PrognozMeth", "Protocol"}) {
                    const FieldDef* f = FindField(name);
                    QVERIFY2(dlg.Model().Get(name) != GetInt(records[f->block], *f), name);
                }
                // Covers the whole record set, including cbGasOil, which has no check of its own
                // above.
                QVERIFY(dlg.Model().Records != records);
            },
            false);
        QCOMPARE(mk->Records, records);
    }

    // The texts are compared letter for letter with what the editor shows, so a change of wording
    // there has to be repeated here.
    void englishTexts() {
        // Set here because init has just switched the language back, and before RunEditor because
        // the dialog takes its texts when it is built.
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QCheckBox>(dlg, "cbLightsOn")->text(), QString("Low beam conrtrol on"));
            QCOMPARE(W<QGroupBox>(dlg, "rgPrognozMeth")->title(), QString("Mileage progn."));
            QCOMPARE(Items(dlg, "rgPrognozMeth"), QString("Aver.|10 km|Man."));
            QCOMPARE(Items(dlg, "cbTankMode"), QString("Calibr.2|Calibr.7|Tare|Not calibr."));
            QCOMPARE(Items(dlg, "cbTankMeth"), QString("Calculated|FLS|ECU FLS|ECU FLS2"));
            QCOMPARE(Items(dlg, "rgGabarInvPol"), QString("Straight(1)|Inverse(0)"));
            QCOMPARE(W<QLabel>(dlg, "lseTimeCorr")->text(), QString("Tume (sec. per day)"));
            QCOMPARE(W<QLabel>(dlg, "lProtOptions")->text(), QString("Additional protocol settings"));
            QCOMPARE(W<QLabel>(dlg, "lProtTypeAdd1")->text(), QString("Fan control channel"));
        });
    }
};

// Creates the QApplication that widgets need and runs the slots of the class. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SourcesPagesTest)
#include "SourcesPagesTest.moc"
