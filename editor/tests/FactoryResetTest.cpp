// Settings back to the factory values of the model being edited: one control from its menu,
// the shown page by its button; both are ordinary edits (listed, undone with Ctrl+Z).
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

// Each test takes the expected values from an untouched model of the same code and variant, and
// stores the departures from them before the editor opens. Results are looked at twice: in the
// body, while the dialog lives, and in the model after OK has closed it.
class FactoryResetTest : public QObject {
    Q_OBJECT
private slots:
    void aControlTakesItsFactoryValueFromItsMenu() {
        const int64_t factory = ModelWithEditorBlocks(1, 0)->Get("TankLimit");
        auto mk = ModelWithEditorBlocks(1, 0);
        // Stored before the opening, the difference belongs to the starting state and is not an
        // edit. That is why the menu offers the factory value but no previous one yet.
        Store(*mk, {{"TankLimit", factory + 4}});
        // No count can be -1, so a body that never ran is noticed after the editor closes.
        int changed = -1;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            EnglishVersion = true;
            ShowPageSettled(dlg, "tsLim");
            auto* spin = W<QSpinBox>(dlg, "seTankLimit");
            QMenu* menu = ContextMenu(spin);
            QVERIFY(menu);
            QVERIFY(!menu->findChild<QAction*>("aRestorePrevious"));  // not edited yet
            auto* reset = menu->findChild<QAction*>("aResetFactory");
            QVERIFY(reset);
            QCOMPARE(reset->text(), QString("Reset to the factory value"));
            reset->trigger();
            QCOMPARE(dlg.Model().Get("TankLimit"), factory);
            QCOMPARE(spin->value(), int(factory));
            changed = dlg.ChangedSettings();
            // The menu is built anew at each right click, so its items follow the value the
            // control has now.
            QVERIFY(!ContextMenu(spin)->findChild<QAction*>("aResetFactory"));  // it is the factory value now
            QVERIFY(ContextMenu(spin)->findChild<QAction*>("aRestorePrevious"));
            EnglishVersion = false;
        });
        QCOMPARE(changed, 1);
        QCOMPARE(mk->Get("TankLimit"), factory);
    }

    void thePageButtonResetsThatPageOnlyAndIsOneUndoStep() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TankLimit", fresh->Get("TankLimit") + 4},
                    {"VelocityLimit", fresh->Get("VelocityLimit") + 10},
                    {"SoundVolume", (fresh->Get("SoundVolume") + 1) % 8}});
        const int64_t sound = mk->Get("SoundVolume");
        int undoSteps = -1;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsLim");
            QTest::mouseClick(W<QPushButton>(dlg, "FactoryPageBtn"), Qt::LeftButton);
            QApplication::processEvents();
            QCOMPARE(dlg.Model().Get("TankLimit"), fresh->Get("TankLimit"));
            QCOMPARE(dlg.Model().Get("VelocityLimit"), fresh->Get("VelocityLimit"));
            // This setting is not on the shown page, so its changed value has to survive the
            // button.
            QCOMPARE(dlg.Model().Get("SoundVolume"), sound);
            undoSteps = dlg.UndoSteps();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(dlg.Model().Get("TankLimit"), fresh->Get("TankLimit") + 4);
            // Redo brings the reset back before OK, so the checks after closing see the factory
            // values again, for both settings of the single step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        });
        QCOMPARE(undoSteps, 1);
        QCOMPARE(mk->Get("TankLimit"), fresh->Get("TankLimit"));
        QCOMPARE(mk->Get("VelocityLimit"), fresh->Get("VelocityLimit"));
        QCOMPARE(mk->Get("SoundVolume"), sound);
    }
};

QTEST_MAIN(FactoryResetTest)
#include "FactoryResetTest.moc"
