// Pages "Допсистемы", "Унив.вход/Трим", "Системы", "Конв. в NMEA" and "Служ.информ.", driven
// through their widgets.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "util/Lang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

// The tests pair these device codes with a variant number when they call ModelWithEditorBlocks:
// kCanDevice goes with 1, kHybridDevice with 6, kUniInputDevice with 10 and the other three with
// 0. Changing a code without its partner changes which rows and pages a test sees.
constexpr uint16_t kCanDevice = 0x0001;      // variant 1: CAN, additional systems
constexpr uint16_t kNoCanDevice = 0x0201;    // additional systems without CAN
constexpr uint16_t kJ1939Device = 0x8002;    // CAN with the extended J1939
constexpr uint16_t kHybridDevice = 0x0105;   // variant 6: protocol 0 plain, protocol 1 hybrid
constexpr uint16_t kUniInputDevice = 0x0A01; // variant 10: universal input
constexpr uint16_t kBoatDevice = 0x8005;     // trim, systems, NMEA output, accelerometer
constexpr int kMikas = 5;                    // a protocol of kCanDevice without default systems
constexpr int kM74Can = 0;                   // and one with them

// Leaves the additional-systems page and enters it again.
void EnterBlocks(TMK_SetParamsDlg& dlg) {
    // Another page has to come up in between: with tsBlocks already current, showing it again
    // would enter nothing.
    ShowPageSettled(dlg, "tsCorr");
    ShowPageSettled(dlg, "tsBlocks");
}

// Reads one grid column from top to bottom, so a list index is also a row number. A cell without
// an item yields a null QString, which compares equal to an empty text; the heading row is not
// part of the list.
QStringList Column(TMK_SetParamsDlg& dlg, const char* grid, int col = 0) {
    auto* g = W<QTableWidget>(dlg, grid);
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

// Finds the first row whose column 0 holds exactly this text, or -1 when there is none.
// DoubleClick then finds no item at row -1 and fails its first check.
int RowOf(TMK_SetParamsDlg& dlg, const char* grid, const QString& name) {
    return static_cast<int>(Column(dlg, grid).indexOf(name));
}

// The events a window system delivers for a double click: press, release, double click, release.
void MouseDoubleClick(QWidget* w, QPoint pos) {
    // A mouse event carries both the widget position and the screen position, so the latter is
    // derived from the former.
    const QPointF global = w->mapToGlobal(QPointF(pos));
    // The second value of each pair is the button state after the event: Left while the button is
    // down, NoButton once it is up. The button that caused the event is Left in all four.
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
                                 std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent e(type, QPointF(pos), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Works on column 0, whatever column the caller checks afterwards. A failed QVERIFY ends only this
// helper; the calling test runs on with the failure recorded.
void DoubleClick(TMK_SetParamsDlg& dlg, const char* grid, int row) {
    auto* g = W<QTableWidget>(dlg, grid);
    QTableWidgetItem* it = g->item(row, 0);
    QVERIFY(it);
    // The list can be longer than the grid is high. A row scrolled out of view would have its
    // rectangle outside the viewport, and the click would hit nothing.
    g->scrollToItem(it);
    const QRect r = g->visualItemRect(it);
    QVERIFY(g->viewport()->rect().contains(r.center()));
    // Item views take mouse input on their viewport, and visualItemRect gives viewport
    // coordinates, so both the receiver and the point belong to it.
    MouseDoubleClick(g->viewport(), r.center());
}

// Empties the selection of systems: 32 bytes, one bit for each of 256 codes. The bytes share one
// block, so a single StoreBlock after the loop is enough.
void ClearBlocksMask(TMK& mk) {
    for (int i = 0; i < 32; ++i) mk.Set("BlocksMask", 0, i);
    mk.StoreBlock(FindField("BlocksMask")->block);
}

// A system code is a bit number counted through the mask bytes, lowest bit first: code 10 is byte
// 1, bit 2 (0x04), and code 78 is byte 9, bit 6.
bool Bit(TMK& mk, int code) { return ((mk.Get("BlocksMask", code / 8) >> (code % 8)) & 1) != 0; }

QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace

// Each test prepares a model, hands it to RunEditor and works on the dialog inside the lambda.
// There dlg.Model() is the model being edited; mk receives the edits only when the dialog is
// accepted, so checks on mk come after RunEditor. A last argument of false ends the dialog without
// accepting, for tests that only look or that test Cancel.
class SystemsPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. A failed check returns from
    // its test at once, possibly with EnglishVersion still true, so the language is set here and
    // not left to the tests' own last lines.
    void init() { EnglishVersion = false; }

    void knownSystemsFollowCanAndJ1939_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        // QTest accepts a value only if its type is exactly that of the column, hence the int{}
        // around the uint16_t device codes. The counts build on each other: 29 rows without CAN,
        // 140 with it, and one more for J1939, which goes to the top of the list.
        QTest::newRow("no CAN") << int{kNoCanDevice} << 0 << 29 << U("Иммо АПС-4");
        QTest::newRow("CAN") << int{kCanDevice} << 1 << 140 << U("Иммо АПС-4");
        QTest::newRow("CAN and J1939") << int{kJ1939Device} << 0 << 141 << U("Доп.устройства");
    }
    void knownSystemsFollowCanAndJ1939() {
        QFETCH(int, device);
        QFETCH(int, variant);
        QFETCH(int, rows);
        QFETCH(QString, first);
        // The columns are int to match QFETCH, so the values are narrowed back to the types the
        // model takes.
        auto mk = ModelWithEditorBlocks(static_cast<uint16_t>(device), static_cast<uint8_t>(variant));
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.PageShown("tsBlocks"));
            ShowPageSettled(dlg, "tsBlocks");
            const QStringList names = Column(dlg, "sgAllBlocks");
            QCOMPARE(names.size(), rows);
            QCOMPARE(names.front(), first);
            // The extra J1939 row must occur once in the list of 141 and not at all in the other
            // two.
            QCOMPARE(names.count(U("Доп.устройства")), rows == 141 ? 1 : 0);
            QCOMPARE(names.back(), rows == 29 ? U("Duster ЭМУР 1") : U("Mot-Gen Inv H8.1"));
            QCOMPARE(W<QTableWidget>(dlg, "sgAllBlocks")->horizontalHeaderItem(1)->text(), U("Выбр."));
        }, false);
    }

    // Checks that the known list is rebuilt from the current protocol each time the page is
    // entered, and that a selected system survives in the mask while the protocol does not list
    // it.
    void hybridSystemsFollowTheProtocolChosenMeanwhile() {
        auto mk = ModelWithEditorBlocks(kHybridDevice, 6);
        ClearBlocksMask(*mk);
        // A Store entry is field, value, index. The second entry therefore zeroes byte 78 / 8 = 9,
        // where code 78 is checked later.
        Store(*mk, {{"Protocol", 0, 0}, {"BlocksMask", 0, 78 / 8}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsBlocks");
            QCOMPARE(Column(dlg, "sgAllBlocks").size(), 140);
            // A hybrid protocol on the protocol page, then the page again.
            ShowPageSettled(dlg, "tsMeth");
            // The pointer stays good for the second change below, because the dialog and its
            // widgets live through the whole lambda.
            auto* proto = W<QComboBox>(dlg, "cbProtocol");
            proto->setCurrentIndex(1);
            Leave(proto);
            ShowPageSettled(dlg, "tsBlocks");
            QStringList names = Column(dlg, "sgAllBlocks");
            // 164 is the plain 140 plus 24 hybrid systems. They sit together behind "Bosch
            // ESP9.1", from esp + 1 to esp + 24, so the plain list goes on at esp + 25.
            QCOMPARE(names.size(), 164);
            const int esp = static_cast<int>(names.indexOf(U("Bosch ESP9.1")));
            QCOMPARE(names.at(esp + 1), U("HV ECU Estima20"));
            QCOMPARE(names.at(esp + 24), U("MotGen Prius51"));
            QCOMPARE(names.at(esp + 25), U("Веста Эра-Глонас"));
            // The row is located by name and the result is checked by code: a grid position is not
            // a system code.
            DoubleClick(dlg, "sgAllBlocks", esp + 1);
            QVERIFY(Bit(dlg.Model(), 78));
            QVERIFY(Column(dlg, "sgUsedBlocks").contains(U("HV ECU Estima20")));
            // Back to the plain protocol: the entry leaves the grids, its bit stays.
            ShowPageSettled(dlg, "tsMeth");
            proto->setCurrentIndex(0);
            Leave(proto);
            ShowPageSettled(dlg, "tsBlocks");
            QCOMPARE(Column(dlg, "sgAllBlocks").size(), 140);
            QVERIFY(!Column(dlg, "sgUsedBlocks").contains(U("HV ECU Estima20")));
            // If leaving the hybrid protocol cleared the bit, a user who only looked at another
            // protocol would lose the selection.
            QVERIFY(Bit(dlg.Model(), 78));
        });
        // Accepting the dialog also carries the bit over, although the protocol now chosen has no
        // row for it.
        QVERIFY(Bit(*mk, 78));
    }

    // Follows codes 8, 10 and 12 through the two grids; all three are bits of mask byte 1 (0x01,
    // 0x04 and 0x10).
    void doubleClicksMoveSystemsBetweenTheGrids() {
        auto mk = ModelWithEditorBlocks(kCanDevice, 1);
        ClearBlocksMask(*mk);
        Store(*mk, {{"BlocksMask", 0x04, 1}});  // code 10, "Иммо АПС-6"
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsBlocks");
            QCOMPARE(Column(dlg, "sgUsedBlocks"), QStringList{U("Иммо АПС-6")});
            // Both rows are looked up once. They stay valid after the clicks because selecting
            // marks a row of the left grid and does not move or remove it.
            const int row10 = RowOf(dlg, "sgAllBlocks", U("Иммо АПС-6"));
            const int row12 = RowOf(dlg, "sgAllBlocks", U("Отопитель/Климат"));
            QCOMPARE(Column(dlg, "sgAllBlocks", 1).at(row10), QString("V"));
            // Selecting adds in the order of the left grid.
            DoubleClick(dlg, "sgAllBlocks", RowOf(dlg, "sgAllBlocks", U("Иммо АПС-4")));
            DoubleClick(dlg, "sgAllBlocks", row12);
            // Code 8 was added after code 10 but stands before it: the right grid is in list
            // order, not in click order.
            QCOMPARE(Column(dlg, "sgUsedBlocks"), (QStringList{U("Иммо АПС-4"), U("Иммо АПС-6"), U("Отопитель/Климат")}));
            QCOMPARE(Column(dlg, "sgAllBlocks", 1).at(row12), QString("V"));
            // A selected row of the left grid is deselected and leaves the right grid.
            DoubleClick(dlg, "sgAllBlocks", row10);
            QVERIFY(!Bit(dlg.Model(), 10));
            QCOMPARE(Column(dlg, "sgAllBlocks", 1).at(row10), QString());
            QCOMPARE(Column(dlg, "sgUsedBlocks"), (QStringList{U("Иммо АПС-4"), U("Отопитель/Климат")}));
            // The right grid only deselects.
            DoubleClick(dlg, "sgUsedBlocks", 1);
            QVERIFY(!Bit(dlg.Model(), 12));
            QCOMPARE(Column(dlg, "sgUsedBlocks"), QStringList{U("Иммо АПС-4")});
            // The heading row is no system.
            const QStringList before = Column(dlg, "sgUsedBlocks");
            auto* header = W<QTableWidget>(dlg, "sgAllBlocks")->horizontalHeader();
            // The middle of the first heading is used, clear of the section borders, where a
            // double click would act on the column width.
            MouseDoubleClick(header->viewport(), QPoint(header->sectionSize(0) / 2, header->height() / 2));
            QCOMPARE(Column(dlg, "sgUsedBlocks"), before);
        });
        // Of the three bits only 0x01 is left; 0x04 and 0x10 were removed by the clicks above.
        QCOMPARE(mk->Get("BlocksMask", 1), 0x01);  // code 8 only
    }

    // Byte 0 of the mask holds the page's choices and not systems: bit 0 is the choice of
    // rgBlocksShow and bit 7 that of rgBlocksShowList. The systems used here start at code 8.
    void showRuleSelectsAllOrTheProtocolsSystems() {
        auto mk = ModelWithEditorBlocks(kCanDevice, 1);
        ClearBlocksMask(*mk);
        // Code 9 is no known system: no rule touches it. Bits 1..6 of byte 0 are not kept.
        Store(*mk, {{"Protocol", kMikas, 0}, {"BlocksMask", 0x80 | 0x7E, 0}, {"BlocksMask", 0x02 | 0x04, 1}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // Away from the page a click does nothing at all.
            Item(dlg, "rgBlocksShow", 0)->click();
            // 0x80 | 0x7E is still there and code 8 was not selected, so the click ran neither the
            // rule nor the cleaning of byte 0.
            QCOMPARE(m.Get("BlocksMask", 0), 0xFE);
            QVERIFY(!Bit(m, 8));
            ShowPageSettled(dlg, "tsBlocks");
            Item(dlg, "rgBlocksShow", 0)->click();
            // From 0xFE, bits 1 to 6 are dropped, bit 0 is clear for choice 0 and bit 7 stays:
            // 0x80.
            QCOMPARE(m.Get("BlocksMask", 0), 0x80);
            QCOMPARE(Column(dlg, "sgUsedBlocks").size(), 140);
            Item(dlg, "rgBlocksShow", 1)->click();  // this protocol has no systems
            // Choice 1 sets bit 0, and bit 7 still holds the other group's choice: 0x80 becomes
            // 0x81.
            QCOMPARE(m.Get("BlocksMask", 0), 0x81);
            QCOMPARE(Column(dlg, "sgUsedBlocks").size(), 0);
            // The byte began as 0x06, codes 9 and 10. Code 10 is in the list, so the rule cleared
            // it; code 9 is not, so its bit was left as it was.
            QCOMPARE(m.Get("BlocksMask", 1), 0x02);  // code 9 stays
            for (int byte = 2; byte < 32; ++byte) QCOMPARE(m.Get("BlocksMask", byte), 0);
            Item(dlg, "rgBlocksShowList", 0)->click();
            // Choice 0 of the list group clears bit 7 and leaves bit 0 of the other group: 0x81
            // becomes 0x01.
            QCOMPARE(m.Get("BlocksMask", 0), 0x01);
        });
        QCOMPARE(mk->Get("BlocksMask", 0), 0x01);
    }

    // The mask is not cleared beforehand. Whatever selection the model starts with has to give way
    // to the protocol's 21 systems, since the whole right grid is compared.
    void protocolRuleTakesTheProtocolsList() {
        auto mk = ModelWithEditorBlocks(kCanDevice, 1);
        Store(*mk, {{"Protocol", kM74Can, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsBlocks");
            Item(dlg, "rgBlocksShow", 1)->click();
            // The protocol's systems in the order of the known list.
            QCOMPARE(Column(dlg, "sgUsedBlocks"),
                     (QStringList{U("Иммо АПС-4"), U("Иммо АПС-6"), U("Иммо АПС-6.1Люкс"), U("ЭМУР Mando"),
                                  U("Таката (подушки)"), U("Bosch ESP9"), U("Bosch ABS/ESP9"), U("АКПП Jatco AY-K3"),
                                  U("Электропакет Гранта"), U("Клим.уст. Visteon"), U("АКПП AMT ZF 2180"),
                                  U("Веста ABS9"), U("Веста под.Takata"), U("Веста приб.панель"), U("Веста ЭМУР"),
                                  U("Веста ЭП BCM"), U("Веста ЭП EMM"), U("Климат.Valeo"), U("Bosch ESP9.1"),
                                  U("Веста Эра-Глонас"), U("АКПП Niss5")}));
        });
    }

    // The protocol used here has no systems, which makes the difference visible: if entering the
    // page applied stored choice 1, code 8 would disappear from the right grid.
    void enteringShowsTheStoredChoicesWithoutApplyingThem() {
        auto mk = ModelWithEditorBlocks(kCanDevice, 1);
        ClearBlocksMask(*mk);
        Store(*mk, {{"Protocol", kMikas, 0}, {"BlocksMask", 0x81, 0}, {"BlocksMask", 0x01, 1}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsBlocks");
            // 0x81 has bits 0 and 7 set, so both groups show their choice 1.
            QCOMPARE(Checked(dlg, "rgBlocksShow"), 1);
            QCOMPARE(Checked(dlg, "rgBlocksShowList"), 1);
            QCOMPARE(Column(dlg, "sgUsedBlocks"), QStringList{U("Иммо АПС-4")});
            // The second entry must behave like the first and not run the rule on groups that are
            // by now filled.
            EnterBlocks(dlg);
            QCOMPARE(Column(dlg, "sgUsedBlocks"), QStringList{U("Иммо АПС-4")});
        }, false);
    }

    // The check compares the value being left with the other stored limit, so the order of edits
    // matters: Max goes to 512 first, and only then is 512 wrong for Min.
    void equalAdcValuesAreRefused() {
        auto mk = ModelWithEditorBlocks(kUniInputDevice, 10);
        Store(*mk, {{"UniMeasADC0", 0, 0}, {"UniMeasADC1", 1023, 0}});
        // Gathers the error texts shown by the editor, so a test can count them as well as read
        // them.
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.PageShown("tsUniMeas"));
            auto* adc0 = W<QSpinBox>(dlg, "seUniMeasADC0");
            auto* adc1 = W<QSpinBox>(dlg, "seUniMeasADC1");
            KeySpin(adc1, 512);
            Leave(adc1);
            QCOMPARE(dlg.Model().Get("UniMeasADC1"), 512);
            QVERIFY(boxes.errors.isEmpty());
            KeySpin(adc0, 512);
            Leave(adc0);
            QCOMPARE(boxes.errors, QStringList{U("Значения АЦП Мин и Макс должны различаться.")});
            // A refusal puts the old value back into the control as well as keeping it in the
            // model; otherwise the page would show a value that is not stored.
            QCOMPARE(adc0->value(), 0);
            QCOMPARE(dlg.Model().Get("UniMeasADC0"), 0);
            // A difference of one is enough: 511 against 512 is stored, and the error count stays
            // at 1.
            KeySpin(adc0, 511);
            Leave(adc0);
            QCOMPARE(dlg.Model().Get("UniMeasADC0"), 511);
            QCOMPARE(boxes.errors.size(), 1);
        });
        QCOMPARE(mk->Get("UniMeasADC0"), 511);
        QCOMPARE(mk->Get("UniMeasADC1"), 512);
    }

    // Here the pair is equal from the start, a state the page itself refuses to create. It must
    // not trouble a user who changes nothing, and it must be possible to correct it.
    void equalStoredAdcValuesAreReportedOncePerLeaving() {
        auto mk = ModelWithEditorBlocks(kUniInputDevice, 10);
        Store(*mk, {{"UniMeasADC0", 512, 0}, {"UniMeasADC1", 512, 0}});
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* adc0 = W<QSpinBox>(dlg, "seUniMeasADC0");
            // Passing through neither writes nor complains.
            Leave(adc0);
            QCOMPARE(boxes.errors.size(), 0);
            // The equal value typed again is refused, once per leaving.
            KeySpin(adc0, 512);
            Leave(adc0);
            QCOMPARE(boxes.errors.size(), 1);
            // Pending events are run so that the next leaving counts as a new one and may report
            // again.
            QApplication::processEvents();
            KeySpin(adc0, 512);
            Leave(adc0);
            QCOMPARE(boxes.errors.size(), 2);
            // The refused value equals the stored one, so restoring it leaves 512 in place.
            QCOMPARE(dlg.Model().Get("UniMeasADC0"), 512);
            QApplication::processEvents();
            KeySpin(adc0, 100);
            Leave(adc0);
            QCOMPARE(boxes.errors.size(), 2);
            QCOMPARE(dlg.Model().Get("UniMeasADC0"), 100);
        });
    }

    void uniInputNameHoldsSixSingleByteCharacters() {
        auto mk = ModelWithEditorBlocks(kUniInputDevice, 10);
        const FieldDef* f = FindField("UniMeasStr");
        // Takes the raw bytes of the field from the record. GetText would end at the zero byte and
        // so could not show that it is there.
        auto bytes = [&](TMK& m) {
            const auto& r = m.Record(f->block);
            return std::vector<uint8_t>(r.begin() + f->offset, r.begin() + f->offset + f->count);
        };
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* e = W<QLineEdit>(dlg, "eUniMeasStr");
            QVERIFY(!e->isHidden());
            QCOMPARE(e->text(), U("Трим"));
            e->clear();
            // Of the typed text, the Chinese character has no single-byte code and is skipped, and
            // "xyz" comes after the sixth character and is not taken. What remains is "Датч№2".
            Type(e, U("Дат中ч№2xyz"));
            QCOMPARE(e->text(), U("Датч№2"));
            Leave(e);
        });
        // One Windows-1251 byte for each character and a closing zero: six characters fill a field
        // of seven bytes.
        QCOMPARE(bytes(*mk), (std::vector<uint8_t>{0xC4, 0xE0, 0xF2, 0xF7, 0xB9, '2', 0}));
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* e = W<QLineEdit>(dlg, "eUniMeasStr");
            QCOMPARE(e->text(), U("Датч№2"));
            // The text is selected and deleted by keys, so the line edit sees a user's edit and
            // not a programmed one.
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Backspace);
            Leave(e);
        });
        // An emptied name is stored as a leading zero byte; the old text does not stay.
        QCOMPARE(bytes(*mk)[0], uint8_t{0});
    }

    // The page serves both the trim and the universal input, so a device with only the trim gets
    // the page without the input's own controls. isHidden is asked, not isVisible, because a
    // widget on a tab that is not in front is never visible.
    void trimOnlyDeviceHidesTheInputSettings() {
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.PageShown("tsUniMeas"));
            QVERIFY(W<QCheckBox>(dlg, "cbUseUniMeas")->isHidden());
            QVERIFY(W<QLineEdit>(dlg, "eUniMeasStr")->isHidden());
            QVERIFY(!W<QGroupBox>(dlg, "GroupBox10")->isHidden());
        }, false);
    }

    // A radio group writes its choice when the focus goes from it to something outside it, not on
    // the click. The test therefore moves the focus by hand, and the order of setFocus and click
    // matters.
    void systemsGroupsWriteWhenLeft() {
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        Store(*mk, {{"Temper0Name", 0, 0}, {"Control1Name", 0, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.PageShown("tsCutter"));
            ShowPageSettled(dlg, "tsCutter");
            // Focus changes reach widgets only in the active window; without this, focusWidget()
            // and the leave handling would not follow the setFocus calls.
            QApplication::setActiveWindow(&dlg);
            QCOMPARE(Item(dlg, "rgTemper0Name", 4)->text(), U("МашинОтд"));
            QCOMPARE(W<QGroupBox>(dlg, "rgTemper0Name")->title(), U("Tемпер 1 название"));
            // A click chooses; moving the focus within the group is not leaving it.
            QRadioButton* first = Item(dlg, "rgTemper0Name", 4);
            // A programmed click() does not move the focus as a real one does, so the focus is set
            // separately, and first.
            first->setFocus(Qt::MouseFocusReason);
            first->click();
            Item(dlg, "rgTemper0Name", 5)->setFocus(Qt::TabFocusReason);
            first->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), first);
            QCOMPARE(dlg.Model().Get("Temper0Name"), 0);
            // Going on to the next group leaves this one.
            QRadioButton* relay = Item(dlg, "rgControl1Name", 8);
            // This focus change takes the focus out of the first group, so 4 is written. The relay
            // choice clicked next stays unwritten until its own group is left.
            relay->setFocus(Qt::MouseFocusReason);
            relay->click();
            QCOMPARE(dlg.Model().Get("Temper0Name"), 4);
            QCOMPARE(dlg.Model().Get("Control1Name"), 0);
            // The OK button leaves the last group too.
            QMetaObject::invokeMethod(W<QPushButton>(dlg, "OKBtn"), "click", Qt::QueuedConnection);
        });
        QCOMPARE(mk->Get("Temper0Name"), 4);
        QCOMPARE(mk->Get("Control1Name"), 8);
    }

    // The mask starts with its four high bits set. None of the boxes clicked here owns them, so
    // they show whether a click rewrites the whole word.
    void nmeaBoxesSetTheirBitsOnly() {
        EnglishVersion = true;  // the page stays Russian
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        Store(*mk, {{"NMEAConvMask", 0xF000, 0}, {"NMEAConvAd", 0, 0}});
        // The starting state of bit 13 comes from the prepared model, so the test remembers it and
        // later expects the opposite.
        const bool wasOn = (mk->Get("OptionBits") >> 13) & 1;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.PageShown("tsNMEAConv"));
            QCOMPARE(dlg.pcMain()->tabText(dlg.pcMain()->indexOf(dlg.Page("tsNMEAConv"))), U("Конв. в NMEA"));
            QCOMPARE(W<QCheckBox>(dlg, "cbcpnTrim")->text(), U("Трим"));
            W<QCheckBox>(dlg, "cbcpnVelocity")->click();
            W<QCheckBox>(dlg, "cbcpnTrim")->click();
            // Velocity is bit 2 (0x0004) and Trim bit 11 (0x0800), so 0xF000 becomes 0xF804.
            QCOMPARE(dlg.Model().Get("NMEAConvMask"), 0xF804);
            W<QCheckBox>(dlg, "cbcpnVelocity")->click();
            W<QCheckBox>(dlg, "cbcpnQErrors")->click();
            // The second click on Velocity takes 0x0004 away and QErrors adds bit 0: 0xF804,
            // 0xF800, 0xF801.
            QCOMPARE(dlg.Model().Get("NMEAConvMask"), 0xF801);
            // One click inverts bit 13 of OptionBits, whichever state it had.
            W<QCheckBox>(dlg, "cbNMEAConv")->click();
            Item(dlg, "rgNMEAConvAd", 2)->click();
        });
        EnglishVersion = false;
        QCOMPARE(mk->Get("NMEAConvMask"), 0xF801);
        QCOMPARE(mk->Get("NMEAConvAd"), 2);
        QCOMPARE(((mk->Get("OptionBits") >> 13) & 1) != 0, !wasOn);
    }

    // The grid is filled although its page is not shown, so it can be read without opening the
    // page. Row numbers are the test's contract here: a row inserted in the table moves the
    // indexes below it.
    void serviceInformationIsFilledAndHidden() {
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        Store(*mk, {{"EcuAddress", 0x0A, 0}, {"PidsConsult", 0xBEEF, 0}, {"StartThrottle", -5, 0},
                    {"OptionBits", (1 << 1) | (1 << 9), 0}, {"AccMaxTemper", 61, 0}, {"AccCalibr", 0xA5, 0},
                    {"ProtTypeAdd3", 7, 0}});
        // The PIDs words are big-endian in the record.
        const FieldDef* pids = FindField("Pids");
        auto& rec = mk->Record(pids->block);
        // The first two bytes form the first word, 0x12 then 0xAB for "12AB". The bytes are
        // written by hand because Set would hide their order.
        for (int i = 0; i < 32; ++i) rec[pids->offset + i] = static_cast<uint8_t>(i == 0 ? 0x12 : i == 1 ? 0xAB : 0);
        // The bytes went straight into the record, so the block has to be stored explicitly.
        mk->StoreBlock(pids->block);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(!dlg.PageShown("tsServiceInfo"));
            const QStringList caps = Column(dlg, "sgServiceInfo", 0);
            const QStringList vals = Column(dlg, "sgServiceInfo", 1);
            QCOMPARE(vals.size(), 23);
            QCOMPARE(caps.at(0), U("Проект"));
            QCOMPARE(caps.at(22), U("Калибровка акселерометра"));
            QCOMPARE(vals.at(5), QString("7"));
            QCOMPARE(vals.at(11), QString("0A"));
            QCOMPARE(vals.at(12), QString("-5"));
            // 32 bytes make 16 words of four hex digits, with a space after each, the last one
            // included.
            QCOMPARE(vals.at(13), QString("12AB ") + QString("0000 ").repeated(15));
            QCOMPARE(vals.at(14), QString("BEEF"));
            // OptionBits has only bits 1 and 9 set: rows 16 and 20 say yes, and row 17, whose bit
            // is clear, says no.
            QCOMPARE(vals.at(16), U("Да"));
            QCOMPARE(vals.at(17), U("Нет"));
            QCOMPARE(vals.at(20), U("Да"));
            QCOMPARE(vals.at(21), QString("61"));
            // Calibration is shown in binary with eight digits: 0xA5 is 10100101.
            QCOMPARE(vals.at(22), QString("10100101"));
        }, false);
        // Without the accelerometer its rows stay empty; the project and protocol are named.
        auto plain = ModelWithEditorBlocks(kCanDevice, 1);
        // The temperature is stored here as well, so the empty rows come from the device and not
        // from a missing value.
        Store(*plain, {{"Protocol", kM74Can, 0}, {"AccMaxTemper", 61, 0}});
        RunEditor(*plain, [&](TMK_SetParamsDlg& dlg) {
            const QStringList vals = Column(dlg, "sgServiceInfo", 1);
            QCOMPARE(vals.at(0), QString("KT-21_R"));
            QCOMPARE(vals.at(1), QString("M74CAN"));
            QCOMPARE(vals.at(21), QString());
            QCOMPARE(vals.at(22), QString());
        }, false);
    }

    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        Store(*mk, {{"OptionBits", 1 << 1, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The blanks are part of the compared text, so realigning the caption means changing
            // this line too.
            QCOMPARE(W<QLabel>(dlg, "Label80")->text(), QString("  #           Data             ADC"));
            QCOMPARE(W<QGroupBox>(dlg, "GroupBox10")->title(), QString("Calibration"));
            // The systems and NMEA pages keep their Russian texts.
            QCOMPARE(W<QGroupBox>(dlg, "rgCutterWorkMode")->title(), U("Реж.работы"));
            QCOMPARE(W<QGroupBox>(dlg, "GroupBox2")->title(), U("Выдавать"));
            QCOMPARE(W<QCheckBox>(dlg, "cbNMEAConv")->text(), U("Использовать"));
            const QStringList caps = Column(dlg, "sgServiceInfo", 0);
            QCOMPARE(caps.at(10), QString("Virtual expense"));
            QCOMPARE(caps.at(13), QString("PIDs"));
            QCOMPARE(Column(dlg, "sgServiceInfo", 1).at(17), QString("No"));
        }, false);
        auto blocks = ModelWithEditorBlocks(kCanDevice, 1);
        RunEditor(*blocks, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QLabel>(dlg, "Label64")->text(), QString("All available"));
            QCOMPARE(W<QTableWidget>(dlg, "sgAllBlocks")->horizontalHeaderItem(1)->text(), QString("Sel."));
            // One line break means that the English hint keeps two lines.
            QCOMPARE(W<QLabel>(dlg, "StaticText1")->text().count('\n'), 1);
            QCOMPARE(Item(dlg, "rgBlocksShowList", 1)->text(), QString("By types"));
        }, false);
        EnglishVersion = false;
    }

    // Compares whole record sets, so a write to a field outside the three edited ones would fail
    // the test too.
    void okStoresExactlyTheChangedFields() {
        auto mk = ModelWithEditorBlocks(kBoatDevice, 0);
        Store(*mk, {{"CutterWorkMode", 0, 0}, {"NMEAConvMask", 0, 0}, {"UniMeasDat1", 90, 0}});
        Records expected;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The copy is taken inside the dialog, before the first edit; anything opening the
            // dialog does to the records is therefore in the expected set.
            expected = dlg.Model().Records;
            Item(dlg, "rgCutterWorkMode", 2)->click();
            Leave(Item(dlg, "rgCutterWorkMode", 2));
            W<QCheckBox>(dlg, "cbcpnOil")->click();
            auto* dat1 = W<QSpinBox>(dlg, "seUniMeasDat1");
            KeySpin(dat1, 2500);
            Leave(dat1);
        });
        // The same three changes are made in the copy. The boxed choice gives 2, the oil box bit
        // 10 of a mask that was 0, and the spin box its number.
        SetField(expected, "CutterWorkMode", 2);
        SetField(expected, "NMEAConvMask", 1 << 10);
        SetField(expected, "UniMeasDat1", 2500);
        QCOMPARE(mk->Records, expected);
        // Loading the blocks again overwrites the records, so equality afterwards shows that the
        // stored image holds the edits too. Block 14 is loaded by a call of its own.
        mk->LoadBlocksAfterRead();
        mk->LoadBlock(14);
        QCOMPARE(mk->Records, expected);
    }

    // The edits go through a group that writes at once and through both grids, so there is
    // something for Cancel to drop. Records and image are compared apart, since either could
    // change alone.
    void cancelKeepsEverything() {
        auto mk = ModelWithEditorBlocks(kCanDevice, 1);
        ClearBlocksMask(*mk);
        const Records before = mk->Records;
        const std::vector<uint8_t> image = mk->Image;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                ShowPageSettled(dlg, "tsBlocks");
                Item(dlg, "rgBlocksShow", 0)->click();
                Item(dlg, "rgBlocksShowList", 1)->click();
                // The first click filled the right grid with the whole list, so row 3 exists; the
                // double click takes that system out again.
                DoubleClick(dlg, "sgUsedBlocks", 3);
                QVERIFY(dlg.Model().Records != before);  // the edits took effect before Cancel
            },
            false);
        QCOMPARE(mk->Records, before);
        QCOMPARE(mk->Image, image);
    }
};

// The include of the .moc file after this line is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(SystemsPagesTest)
#include "SystemsPagesTest.moc"
