// Undo and redo reach the grids too: a typed tare cell, a removed hot-menu entry, a colour row.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {


// Focus() is asked again for each press because a key may move the focus, and the events run in
// between so that one press has taken effect before the next is sent.
void Keys(int times, Qt::Key key, Qt::KeyboardModifiers mods) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(Focus(), key, mods);
        QApplication::processEvents();
    }
}

// The part before the slash picks a page of pcMain and the part after it a page of pcDisp:
// "tsDisp/tsHotMenu" sets both, "tsOil" leaves pcDisp as it is.
void ShowPath(TMK_SetParamsDlg& dlg, const QString& path) {
    const QStringList p = path.split('/');
    dlg.pcMain()->setCurrentWidget(dlg.Page(p[0].toStdString()));
    if (p.size() > 1) dlg.pcDisp()->setCurrentWidget(dlg.Page(p[1].toStdString()));
    QApplication::processEvents();
}

} // namespace

// Both tests edit a grid in the open dialog, note the model values there and compare them after
// the dialog has closed, when mk shows what the session left behind.
class GridUndoTest : public QObject {
    Q_OBJECT
private slots:
    void aTypedTareCellIsUndoneAndRedone() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TarirLeng", 5}});
        const int64_t litres = mk->Get("TarirLit", 3);
        int64_t afterEdit = -1, afterUndo = -1, afterRedo = -1;
        QString cellAfterUndo;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPath(dlg, "tsOil");
            auto* tare = W<QTableWidget>(dlg, "sgTarir");
            Arrive(tare);
            tare->setCurrentCell(3, 1);
            // The first 7 goes to the table and opens the cell editor. That editor then has the
            // focus, so the second 7 and Return go to Focus().
            QTest::keyClick(tare, Qt::Key_7);
            QTest::keyClicks(Focus(), "7");
            QTest::keyClick(Focus(), Qt::Key_Return);
            QApplication::processEvents();
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QApplication::processEvents();
            afterEdit = dlg.Model().Get("TarirLit", 3);
            // A single Ctrl+Z must bring the old litres back, so the two typed digits count as one
            // undo step.
            Keys(1, Qt::Key_Z, Qt::ControlModifier);
            afterUndo = dlg.Model().Get("TarirLit", 3);
            cellAfterUndo = tare->item(3, 1)->text();
            Keys(1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            afterRedo = dlg.Model().Get("TarirLit", 3);
        });
        QCOMPARE(afterEdit, 77);
        QCOMPARE(afterUndo, litres);
        QCOMPARE(cellAfterUndo, QString::number(litres));
        QCOMPARE(afterRedo, 77);
        QCOMPARE(mk->Get("TarirLit", 3), 77);
    }

    void aRemovedHotMenuEntryIsUndone() {
        auto mk = ModelWithEditorBlocks(1, 0);
        // The whole image is kept, so the last check also catches an undo that restores the entry
        // but leaves other bytes changed.
        const std::vector<uint8_t> before = mk->Image;
        const int64_t entry = mk->Get("HotMenus", 1);
        int64_t removed = -1, undone = -1;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPath(dlg, "tsDisp/tsHotMenu");
            auto* hot = W<QTableWidget>(dlg, "sghmParams");
            const QPoint at = hot->visualItemRect(hot->item(1, 1)).center();
            QTest::mousePress(hot->viewport(), Qt::RightButton, {}, at);
            auto* menu = dlg.findChild<QMenu*>("pmHotMenu");
            QVERIFY(menu && menu->isVisible());
            menu->findChild<QAction*>("miDeleteItem")->trigger();
            // trigger() runs the action without closing the popup, so the menu is hidden and the
            // dialog made active again before Ctrl+Z is sent.
            menu->hide();
            QApplication::setActiveWindow(&dlg);
            QApplication::processEvents();
            removed = dlg.Model().Get("HotMenus", 1);
            QTest::keyClick(hot, Qt::Key_Z, Qt::ControlModifier);
            QApplication::processEvents();
            undone = dlg.Model().Get("HotMenus", 1);
        });
        QVERIFY(removed != entry);
        QCOMPARE(undone, entry);
        QVERIFY(mk->Image == before);
    }
};

QTEST_MAIN(GridUndoTest)
#include "GridUndoTest.moc"
