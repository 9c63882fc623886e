// Page "Горячие меню" driven through its grids and context menus.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "editor/PageHotMenu.h"
#include "render/InfoPanel.h"
#include "render/PreviewRenderer.h"
#include "util/Lang.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

using List = std::vector<int>;

// Writes all ten slots of a list, with 0 for those past the end of entries, so nothing of the
// former list remains. Lists lie one after another: {46} for list 1 puts 46 in slot 10 and 0 in
// slots 11 to 19. Entries after the tenth are ignored.
void SetList(TMK& mk, int list, const List& entries) {
    for (int r = 0; r < 10; ++r)
        mk.Set("HotMenus", r < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(r)] : 0, list * 10 + r);
    mk.StoreBlock(10);
}

// The result has ten elements, zeros included, so a shorter expected list must go through Padded
// before it is compared.
List GetList(TMK& mk, int list) {
    List v;
    for (int r = 0; r < 10; ++r) v.push_back(static_cast<int>(mk.Get("HotMenus", list * 10 + r)));
    return v;
}

List Padded(List v) {
    v.resize(10, 0);
    return v;
}

// The hot-menu page in view at every opening.
constexpr Opening kHotMenuPage{.displayPage = "tsHotMenu"};

// The position of a name is the list number used in the slot formula list * 10 + row, so the order
// here must match the order of the lists in the model.
const char* const kGrids[] = {"sghmParams", "sghmAver", "sghmTax", "sghmPark"};

QTableWidget* Grid(TMK_SetParamsDlg& dlg, int list) { return W<QTableWidget>(dlg, kGrids[list]); }

// The point is in viewport coordinates, so mouse events that use it must be sent to g->viewport()
// and not to the table. The cell must hold an item.
QPoint Cell(QTableWidget* g, int row, int col) { return g->visualItemRect(g->item(row, col)).center(); }

// Right click on a row: the context menu of that list and row.
QMenu* RightClickRow(TMK_SetParamsDlg& dlg, int list, int row) {
    QTableWidget* g = Grid(dlg, list);
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, Cell(g, row, 1));
    auto* menu = dlg.findChild<QMenu*>("pmHotMenu");
    // The menu is found by name and may exist while hidden, so a visible one is required. Callers
    // get null when the click opened nothing.
    return menu && menu->isVisible() ? menu : nullptr;
}

// A missing action ends the whole test program through qFatal, so callers need no check of their
// own. The menu itself must not be null.
void Choose(QMenu* menu, const char* action) {
    auto* a = menu->findChild<QAction*>(action);
    if (!a) qFatal("no action %s", action);
    a->trigger();
}

// Searches depth first and returns the first match in menu order. An action that opens a submenu
// is searched through, and its own data is not looked at. Do not search for 0: an action without
// data also gives 0 from toInt().
QAction* ByNumber(QMenu* m, int number) {
    for (QAction* a : m->actions()) {
        if (a->menu()) {
            if (QAction* r = ByNumber(a->menu(), number)) return r;
        } else if (a->data().toInt() == number) {
            return a;
        }
    }
    return nullptr;
}

// Looks at the direct actions of m, not deeper, so nested menus take one call per level. Of two
// submenus with the same title the first is returned.
QMenu* SubMenu(QMenu* m, const QString& title) {
    for (QAction* a : m->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

QStringList Texts(QMenu* m) {
    QStringList t;
    for (QAction* a : m->actions()) t << a->text();
    return t;
}

// Right click on the row, "Вставить пункт", then the item with this number.
void InsertByMenu(TMK_SetParamsDlg& dlg, int list, int row, int number) {
    QMenu* menu = RightClickRow(dlg, list, row);
    // A failed check here returns from this helper alone. The caller goes on, though the test is
    // already marked as failed.
    QVERIFY(menu);
    // The dialog keeps the list and row of the right click in these two fields. A wrong value here
    // shows that the click was misread, before an insertion lands in the wrong place.
    QCOMPARE(dlg.PopupDisplay, list);
    QCOMPARE(dlg.PopupSlot, row);
    Choose(menu, "miInsertItem");
    auto* insert = dlg.findChild<QMenu*>("pmHotMenuInsert");
    QVERIFY(insert && insert->isVisible());
    QAction* a = ByNumber(insert, number);
    QVERIFY(a);
    a->trigger();
}

// The single move goes to the row halfway, 4 for a drag from 7 to 2, so the release has to carry
// the entry the rest of the way. From 0 to 1 the halfway row is 0 itself, and the release does all
// the work.
void Drag(QTableWidget* g, int from, int to, int col = 0) {
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, Cell(g, from, col));
    QTest::mouseMove(g->viewport(), Cell(g, (from + to) / 2, col));
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, Cell(g, to, col));
}

// Ten entries without a gap, so an insertion has to push one out. 9 and 13 are absent, which lets
// the insertion tests find their new 13 without ambiguity.
const List kFull = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};

void ShowInfoPanelPage(TMK_SetParamsDlg& dlg) { dlg.pcDisp()->setCurrentWidget(dlg.Page("tsInfoPanel")); }

} // namespace

// Each test prepares a model, opens the editor on it and acts inside the callback through real
// mouse events and menu actions. Checks on dlg.Model() see the edits while the dialog is open;
// checks on mk after RunEditor see what was kept or, when the last argument is false, restored.
// The info panel tests first switch away from the hot-menu page on which the editor opens.
class HotMenuTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row. Most captions compared here are
    // Russian, and a test that returns early could otherwise leave the English setting behind for
    // the next one.
    void init() { EnglishVersion = false; }

    void listsAreCompactedWhenTheEditorOpens() {
        auto mk = ModelFor(1, 1);
        SetList(*mk, 0, {5, 0, 7});
        SetList(*mk, 1, {0, 0, 0, 46});
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            // Zeros between entries are dropped and the order is kept: {5, 0, 7} becomes 5, 7 and
            // eight zeros.
            QCOMPARE(GetList(dlg.Model(), 0), Padded({5, 7}));
            QCOMPARE(GetList(dlg.Model(), 1), Padded({46}));
            QTableWidget* g = Grid(dlg, 0);
            QCOMPARE(g->item(0, 1)->text(), QString::fromUtf8("Вентилятор Вкл/Откл"));
            QCOMPARE(g->item(1, 1)->text(), QString::fromUtf8("% на впрыск"));
            QCOMPARE(g->item(2, 1)->text(), QString());
            // Column 0 shows the row number on empty rows too.
            QCOMPARE(g->item(9, 0)->text(), QString("9"));
            QCOMPARE(Grid(dlg, 1)->item(0, 1)->text(), QString::fromUtf8("Сброс Поездка"));
        });
        // OK without an edit keeps the lists as they were stored; an edit stores them compacted.
        QCOMPARE(GetList(*mk, 0), Padded({5, 0, 7}));
        // Row 5 is below the two compacted entries, so 13 lands in row 2. List 1 is not touched,
        // yet the check below expects it compacted as well: one edit is enough to store both.
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) { InsertByMenu(dlg, 0, 5, 13); });
        QCOMPARE(GetList(*mk, 0), Padded({5, 7, 13}));
        QCOMPARE(GetList(*mk, 1), Padded({46}));
    }

    void insertShiftsTheFollowingEntriesDown_data() {
        QTest::addColumn<List>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<List>("after");
        // 13 takes row 3, the entries from 4 to 10 move down one row, and 11 in row 9 falls off
        // the end.
        QTest::addRow("row 3 of a full list drops entry 9") << kFull << 3 << List{1, 2, 3, 13, 4, 5, 6, 7, 8, 10};
        QTest::addRow("row 9 only replaces entry 9") << kFull << 9 << List{1, 2, 3, 4, 5, 6, 7, 8, 10, 13};
        QTest::addRow("row 0") << List{1, 2} << 0 << Padded({13, 1, 2});
        // The insertion joins the end of the list instead of leaving a gap: 13 goes to row 2
        // although row 5 was clicked.
        QTest::addRow("an empty row below the list") << List{1, 2} << 5 << Padded({1, 2, 13});
    }
    void insertShiftsTheFollowingEntriesDown() {
        QFETCH(List, before);
        QFETCH(int, row);
        QFETCH(List, after);
        auto mk = ModelFor(1, 1);
        SetList(*mk, 0, before);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            InsertByMenu(dlg, 0, row, 13);
            QCOMPARE(GetList(dlg.Model(), 0), after);
            QTableWidget* g = Grid(dlg, 0);
            // The caption is looked up where 13 really landed, which can differ from the clicked
            // row: 2 for a click on row 5 of {1, 2}.
            const int at = static_cast<int>(std::find(after.begin(), after.end(), 13) - after.begin());
            QCOMPARE(g->item(at, 1)->text(), QString::fromUtf8("Граница ТОЖ"));
        });
        QCOMPARE(GetList(*mk, 0), after);
    }

    // Two lists are filled because they share one array of slots. Clearing list 0 must leave slots
    // 10 to 19 alone, so list 1 is checked again afterwards.
    void deleteAndClear() {
        auto mk = ModelFor(1, 1);
        SetList(*mk, 1, {46, 47, 48});
        SetList(*mk, 0, kFull);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            QMenu* menu = RightClickRow(dlg, 1, 0);
            QVERIFY(menu);
            Choose(menu, "miDeleteItem");
            QCOMPARE(GetList(dlg.Model(), 1), Padded({47, 48}));
            QCOMPARE(Grid(dlg, 1)->item(0, 1)->text(), QString::fromUtf8("Сброс Сброс1"));
            QCOMPARE(Grid(dlg, 1)->item(2, 1)->text(), QString());
            // The clear is started from row 4 to show that the clicked row does not matter: the
            // rows above it are emptied too.
            menu = RightClickRow(dlg, 0, 4);
            QVERIFY(menu);
            Choose(menu, "miClearList");
            QCOMPARE(GetList(dlg.Model(), 0), Padded({}));
            QCOMPARE(GetList(dlg.Model(), 1), Padded({47, 48}));
            QCOMPARE(Grid(dlg, 0)->item(0, 1)->text(), QString());
        });
    }

    void dragMovesOneEntryByNeighbourExchanges_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<List>("after");
        // The entry 8 climbs from row 7 to row 2 and rows 2 to 6 each move down by one. A plain
        // swap of the two rows would give 1, 2, 8, 4, 5, 6, 7, 3, 10, 11 instead.
        QTest::addRow("7 to 2") << 7 << 2 << List{1, 2, 8, 3, 4, 5, 6, 7, 10, 11};
        QTest::addRow("1 to 8") << 1 << 8 << List{1, 3, 4, 5, 6, 7, 8, 10, 2, 11};
        QTest::addRow("next row") << 0 << 1 << List{2, 1, 3, 4, 5, 6, 7, 8, 10, 11};
    }
    void dragMovesOneEntryByNeighbourExchanges() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(List, after);
        auto mk = ModelFor(1, 1);
        SetList(*mk, 0, kFull);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            QTableWidget* g = Grid(dlg, 0);
            // Only column 0 drags.
            Drag(g, from, to, 1);
            // The same drag is first tried in column 1 and must leave the list as it was.
            // Otherwise the second drag would start from a changed list.
            QCOMPARE(GetList(dlg.Model(), 0), kFull);
            Drag(g, from, to);
            QCOMPARE(GetList(dlg.Model(), 0), after);
            // The row number stays with the row while the caption travels with the entry, so the
            // caption is looked up by the dragged entry's number and not by its row.
            QCOMPARE(g->item(to, 0)->text(), QString::number(to));
            QCOMPARE(g->item(to, 1)->text(),
                     QString::fromUtf8(FindMenuItemByNumber(kFull[static_cast<size_t>(from)])->Caption));
        });
    }

    void insertMenusComeFromTheCatalogOfTheModel() {
        // No voice: volume and auto-repeat are absent and the numbers after them move down.
        auto mk = ModelFor(0x0401, 0);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            QMenu* menu = RightClickRow(dlg, 0, 0);
            QVERIFY(menu);
            Choose(menu, "miInsertItem");
            auto* insert = dlg.findChild<QMenu*>("pmHotMenuInsert");
            QCOMPARE(Texts(insert), QStringList({"Управление", "Источники", "Границы", "Время", "Дисплей",
                                                 "Озвуч.сообщения", "TO"}));
            QMenu* voice = SubMenu(insert, QString::fromUtf8("Озвуч.сообщения"));
            QVERIFY(voice);
            const QStringList t = Texts(voice);
            QVERIFY(!t.contains(QString::fromUtf8("Громкость")));
            QVERIFY(!t.contains(QString::fromUtf8("Автоповтор")));
            QCOMPARE(t.mid(0, 3), QStringList({"Журнал предупр.", "Откл.звук", "Превыш.скорость"}));
            // An action carries the number that is stored in the list. The number belongs to the
            // model as well as to the item, so it is checked apart from the text.
            QCOMPARE(voice->actions()[1]->data().toInt(), 30);
            QMenu* display = SubMenu(insert, QString::fromUtf8("Дисплей"));
            QCOMPARE(Texts(display), QStringList({"Яркость/День", "Яркость/Ночь", "Стрелочные", "Графические"}));
            QCOMPARE(Texts(SubMenu(display, QString::fromUtf8("Графические"))), QStringList({"Обратный отсчет"}));

            // List 1 offers other items than list 0, so the insert menu is opened again and looked
            // up afresh.
            menu = RightClickRow(dlg, 1, 2);
            Choose(menu, "miInsertItem");
            insert = dlg.findChild<QMenu*>("pmHotMenuInsert");
            QMenu* trips = SubMenu(insert, QString::fromUtf8("Журнал поездок"));
            QVERIFY(trips);
            QCOMPARE(Texts(trips), QStringList({"Продолжить", "Записать", "Просмотреть", "Просмотреть"}));
            // "Записать" occurs once among these titles. SubMenu could not reach the second
            // "Просмотреть", as it stops at the first match.
            QMenu* save = SubMenu(trips, QString::fromUtf8("Записать"));
            QCOMPARE(save->actions().size(), 20);
            QCOMPARE(save->actions().back()->text(), QString::fromUtf8("  20     ММ:ЧЧ ДД.ММ"));
            QCOMPARE(Texts(insert).back(), QString::fromUtf8("Журнал заправок"));
            QCOMPARE(Texts(insert).size(), 10);
        });
    }

    void gridsOfTheTaximeterAndTheParkingSensorFollowTheModel_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("taximeter");
        QTest::addColumn<bool>("parking");
        QTest::addRow("plain") << 1 << 0 << false << true;
        // Differs from the row above in the variant alone, so the taximeter grid follows the
        // variant here, while the parking grid of the next row goes with another code.
        QTest::addRow("taximeter") << 1 << 1 << true << true;
        QTest::addRow("no parking sensor") << 0x0E01 << 0 << false << false;
    }
    void gridsOfTheTaximeterAndTheParkingSensorFollowTheModel() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(bool, taximeter);
        QFETCH(bool, parking);
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            // isHidden() tells whether the widget itself was hidden. isVisible() would also be
            // false when a parent is not shown and would prove nothing about the model.
            QCOMPARE(Grid(dlg, 2)->isHidden(), !taximeter);
            QCOMPARE(dlg.findChild<QLabel*>("lsghmTax")->isHidden(), !taximeter);
            QCOMPARE(Grid(dlg, 3)->isHidden(), !parking);
            QCOMPARE(dlg.findChild<QLabel*>("lsghmPark")->isHidden(), !parking);
            QVERIFY(!Grid(dlg, 0)->isHidden());
        });
    }

    void cancelRestoresTheLists() {
        auto mk = ModelFor(1, 1);
        SetList(*mk, 0, {5, 0, 7});
        // Taken with the gap of {5, 0, 7} in place, so Cancel has to undo the compaction done on
        // opening as well as the three edits.
        const auto records = mk->Records;
        const auto image = mk->Image;
        RunEditor(
            *mk,
            kHotMenuPage,
            [&](TMK_SetParamsDlg& dlg) {
                InsertByMenu(dlg, 0, 0, 13);
                Drag(Grid(dlg, 0), 0, 2);
                Choose(RightClickRow(dlg, 1, 0), "miClearList");
                QVERIFY(dlg.Model().Records != records);  // the edits took effect before Cancel
            },
            false);
        QCOMPARE(mk->Records, records);
        QCOMPARE(mk->Image, image);
    }


    void infoPanelMenuHoldsTheItemsOfTheModelInCodeOrder_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("extra");  // after the eleven fixed items
        // The extra items start at code 11, and their meaning depends on the model: 11 is
        // "ГазБенз" here and "Т двиг." on the marine model.
        QTest::addRow("gas") << 0x8001 << QStringList{"ГазБенз"};
        QTest::addRow("hybrid") << 0x8003
                                << QStringList{"ГазБенз", "Обороты", "Т ВВБ", "ТВВ ВВБ", "ВентВВБ", "Т ЭлДв"};
        QTest::addRow("marine") << 0x8005
                                << QStringList{"Т двиг.", "Т воды", "Т цил.", "Трим", "Крен", "Дифф."};
    }
    void infoPanelMenuHoldsTheItemsOfTheModelInCodeOrder() {
        QFETCH(int, code);
        QFETCH(QStringList, extra);
        auto mk = ModelFor(static_cast<uint16_t>(code), 0);
        // The four rows hold different codes, so the one checked item shows which row the menu was
        // opened for. The click at y = 130 falls in row 2, which holds 10, "Бак".
        const uint8_t stored[4] = {3, 0, 10, 4};
        for (int k = 0; k < 4; ++k) mk->Set("InfoPanel", stored[k], k);
        mk->StoreBlock(14);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            ShowInfoPanelPage(dlg);
            QMenu* menu = RightClick(dlg, "pbInfoPanel", 40, 130);
            QVERIFY(menu);
            QCOMPARE(dlg.PopupSlot, 2);
            QCOMPARE(dlg.PopupDisplay, 0);
            const QStringList fixed = {"CheckEn", "Предупр", "Обороты", "Скор.",  "СкорПКм", "ТОЖ",
                                       "Т возд.", "Т КПП",   "Перед.",  "НапрАКБ", "Бак"};
            QCOMPARE(Texts(menu), fixed + extra);
            for (QAction* a : menu->actions()) {
                QCOMPARE(a->isChecked(), a->data().toInt() == 10);
                // Code and position in the menu agree, which is what lets the tests below pick an
                // item with actions().at(code).
                QCOMPARE(a->data().toInt(), menu->actions().indexOf(a));
            }
        });
    }

    void rightClickRowsAndAChoiceStoresTheCode_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");
        QTest::addRow("top") << 0 << 0;
        // The box is 240 pixels high with four rows of 60, so 59 is the last line of row 0 and 60
        // the first of row 1.
        QTest::addRow("end of row 0") << 59 << 0;
        QTest::addRow("start of row 1") << 60 << 1;
        QTest::addRow("row 2") << 150 << 2;
        QTest::addRow("bottom") << 239 << 3;
    }
    void rightClickRowsAndAChoiceStoresTheCode() {
        QFETCH(int, y);
        QFETCH(int, row);
        auto mk = ModelFor(0x8005, 0);
        // Rows hold 2, 3, 4 and 5, so the checked item identifies the row: a click on row 2 must
        // show code 4 as checked.
        for (int k = 0; k < 4; ++k) mk->Set("InfoPanel", 2 + k, k);
        mk->StoreBlock(14);
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            ShowInfoPanelPage(dlg);
            auto* box = dlg.findChild<PreviewBox*>("pbInfoPanel");
            QCOMPARE(box->size(), QSize(80, 240));
            // Kept from before the choice, to prove later that the preview was redrawn and did not
            // merely match by chance.
            const QImage before = box->grab().toImage();
            QMenu* menu = RightClick(dlg, "pbInfoPanel", 20, y);
            QVERIFY(menu);
            QCOMPARE(dlg.PopupSlot, row);
            QAction* checked = nullptr;
            for (QAction* a : menu->actions())
                if (a->isChecked()) checked = a;
            QVERIFY(checked);
            QCOMPARE(checked->data().toInt(), 2 + row);
            // "Трим": code 14 on this model.
            QAction* trim = menu->actions().at(14);
            QCOMPARE(trim->text(), QString::fromUtf8("Трим"));
            trim->trigger();
            // The chosen row takes 14 and the others keep their codes: a click on row 1 gives 2,
            // 14, 4, 5.
            for (int k = 0; k < 4; ++k) QCOMPARE(dlg.Model().Get("InfoPanel", k), k == row ? 14 : 2 + k);
            // The preview shows the renderer's picture of the new rows.
            PreviewRenderer r;
            // A second renderer draws the edited model apart from the dialog, which gives the
            // picture the preview box is expected to show.
            r.Bind(dlg.Model(), 0);
            r.DrawInfoPanel();
            const std::vector<uint32_t> rgb = r.frame.ToRgb(80);
            // Both grabs are brought to one format, since QImage also compares formats and would
            // call equal pictures different.
            const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY(shown != before.convertToFormat(QImage::Format_RGB32));
            for (int py = 0; py < 240; ++py)
                for (int px = 0; px < 80; ++px) {
                    // Rows of 80 pixels follow each other without gaps, so pixel (3, 2) is element
                    // 163. Red is in the lowest byte here but not in QRgb, hence the comparison
                    // channel by channel.
                    const uint32_t c = rgb[static_cast<size_t>(py * 80 + px)];
                    const QRgb q = shown.pixel(px, py);
                    if (qRed(q) != int(c & 0xFF) || qGreen(q) != int((c >> 8) & 0xFF) ||
                        qBlue(q) != int((c >> 16) & 0xFF))
                        QFAIL(qPrintable(QString("pixel %1,%2 differs").arg(px).arg(py)));
                }
        });
        QCOMPARE(mk->Get("InfoPanel", row), 14);
    }

    void cancelRestoresTheInfoPanel() {
        auto mk = ModelFor(0x8001, 0);
        const auto records = mk->Records;
        RunEditor(
            *mk,
            kHotMenuPage,
            [&](TMK_SetParamsDlg& dlg) {
                ShowInfoPanelPage(dlg);
                // y = 70 lies in row 1, the row whose value is checked below.
                QMenu* menu = RightClick(dlg, "pbInfoPanel", 40, 70);
                QVERIFY(menu);
                // Item 11 is "ГазБенз", the last of the twelve items on this model. The row held 0
                // before, so a change that survived Cancel would show.
                menu->actions().at(11)->trigger();
                QCOMPARE(dlg.Model().Get("InfoPanel", 1), 11);
            },
            false);
        QCOMPARE(mk->Get("InfoPanel", 1), 0);
        QCOMPARE(mk->Records, records);
    }

    void englishTexts() {
        // Set before the editor opens, so that the dialog is built with English texts.
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        SetList(*mk, 0, {13});
        RunEditor(*mk, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(dlg.findChild<QLabel*>("lsghmParams")->text(), QString("Parameters"));
            QCOMPARE(dlg.findChild<QLabel*>("lsghmPark")->text(), QString("Parktronic"));
            QVERIFY(dlg.findChild<QLabel*>("Label59")->text().startsWith("To add or remove a menu item"));
            QCOMPARE(Grid(dlg, 0)->item(0, 1)->text(), QString("T cool.lim"));
            QMenu* menu = RightClickRow(dlg, 3, 0);
            QCOMPARE(Texts(menu), QStringList({"Insert item", "Delete item", "Clear all"}));
            Choose(menu, "miInsertItem");
            QCOMPARE(Texts(dlg.findChild<QMenu*>("pmHotMenuInsert")), QStringList({"Parking", "Front parling"}));
        });
        auto panel = ModelFor(0x8005, 0);
        RunEditor(*panel, kHotMenuPage, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(dlg.findChild<QLabel*>("lInfoPanelHint")->text().startsWith("To change the displayed parameter"));
            ShowInfoPanelPage(dlg);
            QMenu* menu = RightClick(dlg, "pbInfoPanel", 40, 10);
            QVERIFY(menu);
            // The first nine items are skipped, which leaves the last two fixed ones and the six
            // that belong to the marine model.
            QCOMPARE(Texts(menu).mid(9), QStringList({"Batt.V", "Tank", "Т eng.", "T water", "Т cyl.", "Trim", "Roll",
                                                      "Pitch"}));
        });
        EnglishVersion = false;
    }
};

QTEST_MAIN(HotMenuTest)
#include "HotMenuTest.moc"
