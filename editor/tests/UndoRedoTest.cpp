// Undo and redo of the user's edits in the settings editor, with the keys a user presses.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// One edit as a keyboard user makes it: Tab from the control before it, the keys, Tab away.
struct Edit {
    const char* page;
    const char* control;
    double value;  // a spin edit's new value; -1: the space bar (a check box)
};

// The first test counts on these five entries: five presses undo them and 3 + 2 redo them, so
// adding or removing one means changing those numbers too.
const Edit kEdits[] = {
    {"tsCorr", "seVelocityCorr", 5},
    {"tsLim", "seVelocityLimit", 90},
    {"tsAver", "sePriceTime", 12},
    {"tsTO", "seAirFiltCntK", 20},
    {"tsVoice", "cbSoundKeys", -1},
};

// Walks the focus chain backwards from w to the nearest control that is visible, enabled and takes
// Tab, focuses it and presses Tab once. Coming round to w again ends the walk.
void ArriveByTab(TMK_SetParamsDlg& dlg, QWidget* w) {
    QWidget* prev = w->previousInFocusChain();
    while (prev != w && (!prev->isVisible() || !prev->isEnabled() || !(prev->focusPolicy() & Qt::TabFocus)))
        prev = prev->previousInFocusChain();
    prev->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    // Focus on a child of the control also counts as arrival.
    if (f != w && !w->isAncestorOf(f)) qFatal("Tab did not reach %s", qPrintable(w->objectName()));
    (void)dlg;
}

void MakeEdits(TMK_SetParamsDlg& dlg) {
    for (const Edit& e : kEdits) {
        ShowPageSettled(dlg, e.page);
        auto* w = W<QWidget>(dlg, e.control);
        ArriveByTab(dlg, w);
        if (e.value >= 0) {
            KeySpin(qobject_cast<QAbstractSpinBox*>(w), e.value);  // typed, or the arrows where typing is not taken
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        QApplication::processEvents();
    }
}

// The focus widget is looked up anew for each press, so a step that moves the focus does not send
// the next key to the old widget.
void Keys(int times, Qt::Key key, Qt::KeyboardModifiers mods) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QApplication::processEvents();
    }
}

// The image an editor run leaves after OK.
std::vector<uint8_t> ImageAfter(const std::function<void(TMK_SetParamsDlg&)>& body) {
    auto mk = ModelWithEditorBlocks(1, 0);
    RunEditorAsShown(*mk, body);
    return mk->Image;
}

} // namespace

// Checks undo and redo two ways: by the step counters while the dialog is open, and by whole
// images compared after OK.
class UndoRedoTest : public QObject {
    Q_OBJECT
private slots:
    void undoAllGivesTheImageBackAndRedoTheEdits() {
        // The baseline also goes through opening and OK, so the comparison shows the effect of the
        // edits alone.
        const std::vector<uint8_t> untouched = ImageAfter([](TMK_SetParamsDlg&) {});
        const std::vector<uint8_t> edited = ImageAfter(MakeEdits);
        // If the edits changed nothing, the undo comparison below would prove nothing.
        QVERIFY(edited != untouched);

        // These starting values fail the checks below if the body never runs.
        int steps = -1, left = -1;
        bool checked = true;
        const std::vector<uint8_t> undone = ImageAfter([&](TMK_SetParamsDlg& dlg) {
            MakeEdits(dlg);
            steps = dlg.UndoSteps();
            Keys(5, Qt::Key_Z, Qt::ControlModifier);
            left = dlg.UndoSteps();
            Keys(1, Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
            checked = W<QCheckBox>(dlg, "cbSoundKeys")->isChecked();
        });
        QCOMPARE(steps, 5);
        QCOMPARE(left, 0);
        QVERIFY(!checked);  // the box shows the undone value (factory: off)
        QVERIFY(undone == untouched);

        const std::vector<uint8_t> redone = ImageAfter([&](TMK_SetParamsDlg& dlg) {
            MakeEdits(dlg);
            Keys(5, Qt::Key_Z, Qt::ControlModifier);
            // Both redo shortcuts are covered: three steps by Ctrl+Shift+Z and two by Ctrl+Y make
            // up the five undone.
            Keys(3, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            Keys(2, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(dlg.RedoSteps(), 0);
        });
        QVERIFY(redone == edited);
    }

    // A value typed and not yet written is the step Ctrl+Z takes back first.
    void undoInAnEditBoxTakesBackItsValue() {
        auto mk = ModelWithEditorBlocks(1, 0);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsCorr");
            auto* w = W<QAbstractSpinBox>(dlg, "seVelocityCorr");
            const QString shown = w->text();
            ArriveByTab(dlg, w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "7");
            // No Tab comes first, so the 7 is still being typed. The counters must then read 0 and
            // 1: the pending value counts as a step, already taken back and ready to redo.
            Keys(1, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(w->text(), shown);
            QCOMPARE(dlg.UndoSteps(), 0);
            QCOMPARE(dlg.RedoSteps(), 1);
        });
        QVERIFY(mk->Image == ImageAfter([](TMK_SetParamsDlg&) {}));
    }

    void theButtonsSayWhatTheyDoInBothLanguages() {
        for (bool english : {false, true}) {
            // Set before the dialog opens, so the captions are checked in the language it started
            // with.
            EnglishVersion = english;
            auto mk = ModelWithEditorBlocks(1, 0);
            RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
                auto* undo = W<QPushButton>(dlg, "UndoBtn");
                QCOMPARE(undo->text(), QString::fromUtf8(english ? "Undo" : "Отменить правку"));
                QCOMPARE(W<QPushButton>(dlg, "RedoBtn")->text(), QString::fromUtf8(english ? "Redo" : "Повторить правку"));
                QVERIFY(!undo->isEnabled());
                ShowPageSettled(dlg, "tsVoice");
                ArriveByTab(dlg, W<QWidget>(dlg, "cbSoundKeys"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QApplication::processEvents();
                QVERIFY(undo->isEnabled());
                QTest::mouseClick(undo, Qt::LeftButton);
                QVERIFY(!undo->isEnabled());
                QVERIFY(W<QPushButton>(dlg, "RedoBtn")->isEnabled());
            });
        }
        // The flag is global and outlives this test, so it is put back for whatever runs next.
        EnglishVersion = false;
    }
};

// Supplies main and runs the private slots. The moc include must follow the class, because a
// Q_OBJECT class defined in a .cpp needs its generated code there.
QTEST_MAIN(UndoRedoTest)
#include "UndoRedoTest.moc"
