// A control over some bits of a setting is marked changed when its own bits change, never
// when another control's bits of the same setting do (option bits, mask bits, bit fields).
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// The widget that shows a control's mark: its label where it has one.
QWidget* MarkOf(QWidget& dlg, std::string_view name) {
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (auto* label = dlg.findChild<QLabel*>("l" + n)) return label;
    return dlg.findChild<QWidget*>(n);
}

// Tab from control to control, as a keyboard user arrives, until `target` has the focus.
bool TabTo(QWidget* target) {
    for (int i = 0; i < 400 && QApplication::focusWidget() != target; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at) return false;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

} // namespace

class BitMarksTest : public QObject {
    Q_OBJECT
private slots:
    void init() { EnglishVersion = false; }

    void onlyTheControlOfTheChangedBitsIsMarked_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("option bit, check box") << "cbGasOil";
        QTest::newRow("option bit, radio group") << "rgGabarInvPol";
        QTest::newRow("low nibble") << "rgIntenseMeth";
        QTest::newRow("high nibble") << "rgColorMeth";
        QTest::newRow("one-bit field") << "rgDispShowArrowMeth_1";
        QTest::newRow("mask bit, written on leaving") << "cbKPPOilCntK";
    }

    void onlyTheControlOfTheChangedBitsIsMarked() {
        QFETCH(QString, control);
        const ControlRow* row = FindControl(control.toStdString());
        QVERIFY(row);
        auto mk = ModelWithEditorBlocks(1, 1);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            dlg.activateWindow();
            QApplication::setActiveWindow(&dlg);
            const std::string page(row->page);
            if (FindPage(page)->tabs == "pcDisp") {
                ShowPage(dlg, "tsDisp");
                dlg.pcDisp()->setCurrentWidget(dlg.Page(page.c_str()));
                QApplication::processEvents();
            } else {
                ShowPageSettled(dlg, page.c_str());
            }
            const auto before = dlg.Model().Get(row->field, row->element);
            auto* box = W<QWidget>(dlg, control);
            // Tab in, change it by the keyboard, Tab out.
            if (auto* check = qobject_cast<QCheckBox*>(box)) {
                QVERIFY2(TabTo(check), qPrintable(control));
                QTest::keyClick(check, Qt::Key_Space);
            } else {
                const int item = Checked(dlg, control);
                QVERIFY(item >= 0);
                QRadioButton* on = Item(dlg, control, item);
                QVERIFY2(TabTo(on), qPrintable(control));
                QTest::keyClick(on, item == 0 ? Qt::Key_Right : Qt::Key_Left);
                QVERIFY(Checked(dlg, control) != item);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(dlg.Model().Get(row->field, row->element) != before);
            int others = 0;
            for (const ControlRow* r : ControlsOfField(row->field, row->element)) {
                QWidget* mark = MarkOf(dlg, r->name);
                if (!mark || r->conv == Conv::None) continue;
                const bool self = r->name == row->name;
                others += !self;
                QVERIFY2(mark->font().bold() == self, r->name.data());
            }
            QVERIFY(others > 0);
        }, false);
    }
};

QTEST_MAIN(BitMarksTest)
#include "BitMarksTest.moc"
