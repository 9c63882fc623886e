// Numbers typed into spin edits, as a keyboard user arrives by Tab: taken as typed, or refused
// with the range named and the stored value kept, never clamped or cut short.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

// Drives the settings editor by keyboard for one data row at a time and checks what the model
// holds afterwards. Each run reads the field before the editor opens, types the row's keys into
// its spin edit and leaves with Tab, then compares the field with either the new value or the old
// one. The collected error messages must agree with the outcome: exactly one for a refusal, none
// for an accepted number.
class TypedNumbersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs typedNumbers once per row added here. Column names and types must match its
    // QFETCH lines, and each row gives its values in column order.
    void typedNumbers_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("stored");  // NaN: refused, the stored value stays
        QTest::addColumn<QString>("range");  // named in the refusal
        const double refused = std::nan("");
        QTest::addRow("speed correction beyond its range")
            << 1 << "tsCorr" << "seVelocityCorr" << "VelocityCorr" << "1000" << refused << "-99.0..999.9 %";
        // The field holds a factor, not the percentage typed: 12.5 becomes 1 + 12.5 / 100 = 1.125.
        QTest::addRow("speed correction in range") << 1 << "tsCorr" << "seVelocityCorr" << "VelocityCorr" << "12.5"
                                                   << double(1.125f) << "";
        QTest::addRow("24 V low battery below its range")
            << 0x8002 << "tsLim" << "seUaccLowLimit" << "UaccLowLimit" << "8" << refused << "18.0..27.8 В";
        // Stored in tenths of a volt, so 23.5 is expected back as 235.
        QTest::addRow("24 V low battery in range")
            << 0x8002 << "tsLim" << "seUaccLowLimit" << "UaccLowLimit" << "23.5" << 235.0 << "";
        QTest::addRow("engine speed limit above its range (not cut to 99)")
            << 1 << "tsLim" << "seRevolutionsLimit" << "RevolutionsLimit" << "999" << refused << "25..80";
        QTest::addRow("engine speed limit in range")
            << 1 << "tsLim" << "seRevolutionsLimit" << "RevolutionsLimit" << "64" << 64.0 << "";
    }
    void typedNumbers() {
        QFETCH(int, device);
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(double, stored);
        QFETCH(QString, range);
        auto mk = ModelWithEditorBlocks(static_cast<uint16_t>(device), 0);
        const std::string f = field.toStdString();
        const double before = mk->GetF(f);
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, page.toLatin1().constData());
            auto* spin = W<QAbstractSpinBox>(dlg, control);
            TabInto(spin);
            QVERIFY(spin->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), keys);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!spin->hasFocus());
        });
        // NaN is unequal even to itself, so isnan picks out the refusal rows, not a comparison.
        if (std::isnan(stored)) {
            QCOMPARE(mk->GetF(f), before);
            QCOMPARE(boxes.errors.size(), 1);
            QVERIFY2(boxes.errors[0].contains(range), qPrintable(boxes.errors[0]));
        } else {
            QVERIFY(boxes.errors.isEmpty());
            QCOMPARE(mk->GetF(f), stored);
        }
    }
};

QTEST_MAIN(TypedNumbersTest)
#include "TypedNumbersTest.moc"
