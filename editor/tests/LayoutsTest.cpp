// The display layout pages driven through their previews: right clicks at given points, the
// menus they open, the choices they store, and the parameter texts renamed at opening.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "catalog/MeasPars.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Each menu item carries its parameter identifier as the action's data. Identifiers come back in
// menu order, so comparing the result with an expected vector checks order as well as content. An
// action without data would count as 0, which is also the identifier of the "Absent" item.
std::vector<int> Ids(const QMenu* m) {
    std::vector<int> ids;
    for (QAction* a : m->actions()) ids.push_back(a->data().toInt());
    return ids;
}

// Returns the first item with this identifier, or null when the menu does not offer it. The tests
// here call trigger() on the result directly, so the identifier they pass has to be in the menu
// that was opened.
QAction* ActionFor(const QMenu* m, int id) {
    for (QAction* a : m->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

// Collects every checked item instead of stopping at the first. Comparing with a one-element
// vector therefore proves both that the stored parameter is marked and that no second item is
// marked with it.
std::vector<int> CheckedIds(const QMenu* m) {
    std::vector<int> ids;
    for (QAction* a : m->actions())
        if (a->isChecked()) ids.push_back(a->data().toInt());
    return ids;
}

// The current protocol's parameters that have an object, filtered.
std::vector<int> ProtocolIds(const TMK& mk, const std::function<bool(const TMeasParBase&)>& keep) {
    // Keeps the order of the protocol's own list, because the tests compare this result with Ids()
    // element by element.
    std::vector<int> ids;
    // The protocol comes from the global selection and not from `mk`; `mk` supplies only the
    // parameter objects. The result therefore changes with SelectProtocol() even when the same
    // model is passed.
    const TProtBase* p = CurrentProtocol();
    for (int i = 0; i < p->ParamCount; ++i)
        if (const TMeasParBase* par = mk.FindParameter(p->Params[static_cast<size_t>(i)]); par && keep(*par))
            ids.push_back(par->Id);
    return ids;
}

// Joins seven texts in a fixed order, and the expected strings for identifier 55 in the renaming
// table use the same order. Adding or moving a field here means changing those strings too.
std::string Texts(const TMeasParBase* p) {
    return p->Caption + "|" + p->LongCaption + "|" + p->Name4 + "|" + p->Name9 + "|" + p->Name7 + "|" + p->GaugeName +
           "|" + p->GraphCaption;
}

} // namespace

// Each test builds a model, hands it to RunEditor and does its work in the callback while the
// dialog exists. A failed QVERIFY or QCOMPARE in the callback returns from the callback only, so
// statements after RunEditor still run.
class LayoutsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The language flag is
    // global and a failed check can leave a test before its own reset, so the next one must not
    // depend on that reset.
    void init() { EnglishVersion = false; }

    void rightClickSelectsSlotAndMenu_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("menu");  // empty: no menu opens
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("slot");
        struct Row {
            int code;
            const char* box;
            int x, y;
            const char* menu;
            int display, slot;
        };
        // The points sit on both sides of the cell borders. In the x4 layout the cells are 160 by
        // 120, so (159,119) is slot 0 and (160,120) is column 1, row 1, slot 3. In x7 the strips
        // are 34 rows high: row 239 gives 239 / 34 = 7, which is held at the last slot, 6. The
        // expected display is the number in the box name less one.
        const Row rows[] = {
            {1, "pbDigit4_2", 159, 119, "pmParams", 1, 0},
            {1, "pbDigit4_2", 160, 120, "pmParams", 1, 3},
            {1, "pbDigit4_6", 10, 200, "pmParams", 5, 2},
            {1, "pbDigit9_3", 105, 79, "pmParams", 2, 0},
            {1, "pbDigit9_3", 106, 80, "pmParams", 2, 4},
            {1, "pbDigit9_1", 319, 239, "pmParams", 0, 8},  // strips past the grid: last cell
            {1, "pbDigit7_4", 5, 33, "pmParams", 3, 0},
            {1, "pbDigit7_4", 5, 34, "pmParams", 3, 1},
            {1, "pbDigit7_2", 5, 239, "pmParams", 1, 6},
            {1, "pbDigit6_1", 0, 0, "pmParams", 0, 0},
            {1, "pbDigit6_1", 211, 159, "pmParams", 0, 0},  // the upper left two-by-two square
            {1, "pbDigit6_1", 212, 0, "pmParams", 0, 1},
            {1, "pbDigit6_2", 319, 100, "pmParams", 1, 2},
            {1, "pbDigit6_2", 0, 160, "pmParams", 1, 3},
            {1, "pbDigit6_2", 106, 239, "pmParams", 1, 4},
            {1, "pbDigit6_2", 319, 239, "pmParams", 1, 5},
            {1, "pbGraph_8", 0, 89, "pmGraph1", 7, 0},
            {1, "pbGraph_8", 0, 90, "pmGraph2", 7, 1},
            {1, "pbGraph_4", 300, 180, "pmGraph2", 3, 1},
            {1, "pbGraph_4", 300, 181, "", 0, 0},
            {1, "pbArrow_3", 119, 239, "pmArrow1", 2, 0},
            {1, "pbArrow_3", 120, 0, "pmArrow2", 2, 1},
            {0x0D01, "pbDigit3_2", 0, 169, "pmParams", 1, 0},  // the first five rows of 34
            {0x0D01, "pbDigit3_2", 0, 170, "pmParams", 1, 1},
            {0x0D01, "pbDigit3_3", 0, 204, "pmParams", 2, 2},
            {0x0D01, "pbDigit3_3", 0, 239, "pmParams", 2, 2},
            {0x0E01, "pbDig1", 300, 136, "", 0, 0},  // the upper 137 rows do not act
            {0x0E01, "pbDig1", 79, 137, "pmParams1", 0, 0},
            {0x0E01, "pbDig1", 80, 239, "pmParams1", 0, 1},
            {0x0E01, "pbDig1", 319, 200, "pmParams1", 0, 3},
        };
        // The tag is made of the box and the point, so a failure names the exact click. Two rows
        // with the same box and point would get the same tag.
        for (const Row& r : rows)
            QTest::addRow("%s-%d-%d", r.box, r.x, r.y) << r.code << QString(r.box) << r.x << r.y << QString(r.menu)
                                                    << r.display << r.slot;
    }
    void rightClickSelectsSlotAndMenu() {
        QFETCH(int, code);
        QFETCH(QString, box);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, menu);
        QFETCH(int, display);
        QFETCH(int, slot);
        auto mk = ModelFor(static_cast<uint16_t>(code), 0);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Both values start at -1, which no slot uses. A click that opens no menu must leave
            // the slot at -1, and a click that opens one must have set both values itself.
            dlg.PopupDisplay = dlg.PopupSlot = -1;
            QMenu* m = RightClick(dlg, box.toUtf8().constData(), x, y);
            if (menu.isEmpty()) {
                QVERIFY(!m);
                QCOMPARE(dlg.PopupSlot, -1);
                // Leaves only the callback; the dialog is then closed by RunEditor in the usual
                // way.
                return;
            }
            QVERIFY(m);
            QCOMPARE(m->objectName(), menu);
            QCOMPARE(dlg.PopupDisplay, display);
            QCOMPARE(dlg.PopupSlot, slot);
            QVERIFY(!m->actions().isEmpty());
        });
    }

    // The same point is used for both calls. The second call shows that a menu does belong there,
    // so the null result of the first is due to the keyboard reason alone.
    void onlyTheMouseOpensAMenu() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(!RightClick(dlg, "pbDigit4_1", 10, 10, QContextMenuEvent::Keyboard));
            QVERIFY(RightClick(dlg, "pbDigit4_1", 10, 10));
        });
    }

    void menusListTheProtocolsParameters() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            const TMK& m = dlg.Model();
            const auto all = ProtocolIds(m, [](const TMeasParBase&) { return true; });
            // The expected lists are built from the parameter objects, with Graph == 1 for the
            // graph menus and GaugeGroup 1 or 2 for the left or right dial. They follow the
            // catalog, so a new parameter needs no change here.
            const auto graphs = ProtocolIds(m, [](const TMeasParBase& p) { return p.Graph == 1; });
            const auto left = ProtocolIds(m, [](const TMeasParBase& p) { return p.GaugeGroup == 1; });
            const auto right = ProtocolIds(m, [](const TMeasParBase& p) { return p.GaugeGroup == 2; });
            // The lists really differ on this protocol, so the filters are seen at work.
            QVERIFY(graphs.size() < all.size() && !graphs.empty() && !left.empty() && !right.empty());
            QCOMPARE(Ids(RightClick(dlg, "pbDigit9_2", 10, 10)), all);
            QCOMPARE(Ids(RightClick(dlg, "pbGraph_1", 10, 10)), graphs);
            // The lower graph may be switched off, so its menu has the identifier 0 in front of
            // the graph parameters. The upper graph's menu, checked just before, has no such item.
            std::vector<int> lower{0};
            lower.insert(lower.end(), graphs.begin(), graphs.end());
            // Row 100 lies in the lower graph, which begins at row 90; row 10, used above, lies in
            // the upper one.
            QMenu* g2 = RightClick(dlg, "pbGraph_1", 10, 100);
            QCOMPARE(Ids(g2), lower);
            QCOMPARE(g2->actions().front()->text(), QString::fromUtf8("Отсутствует"));
            QCOMPARE(Ids(RightClick(dlg, "pbArrow_1", 10, 10)), left);
            QCOMPARE(Ids(RightClick(dlg, "pbArrow_1", 200, 10)), right);
            // Items carry the parameters' captions.
            QMenu* p = RightClick(dlg, "pbDigit4_1", 10, 10);
            QCOMPARE(p->actions().at(0)->text().toStdString(), m.FindParameter(all[0])->Caption);
        });
    }

    void protocolChangeRebuildsTheMenus() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* proto = W<QComboBox>(dlg, "cbProtocol");
            // The menu is fetched once and read after the protocol change without another right
            // click. The test therefore requires the change itself to refill this same object, not
            // the next opening.
            auto* menu = W<QMenu>(dlg, "pmParams");
            const auto before = ProtocolIds(dlg.Model(), [](const TMeasParBase&) { return true; });
            // A protocol with another parameter list.
            int other = -1;
            // Looks for the first protocol whose parameter list differs from the opening one. With
            // an equal list the final comparison would pass even if the menu had never been
            // rebuilt.
            for (int i = 1; i < proto->count() && other < 0; ++i) {
                SelectProtocol(i);
                if (ProtocolIds(dlg.Model(), [](const TMeasParBase&) { return true; }) != before) other = i;
            }
            // The search leaves the last protocol it tried selected. Selecting index 0 again makes
            // the following change come from the combo box and not from the search.
            SelectProtocol(0);
            QVERIFY(other > 0);
            proto->setCurrentIndex(other);
            Leave(proto);
            QCOMPARE(dlg.Model().Get("Protocol"), other);
            // The expected list is computed again here, after the change, because ProtocolIds
            // reads the protocol that is selected at the moment of the call.
            QCOMPARE(Ids(menu), ProtocolIds(dlg.Model(), [](const TMeasParBase&) { return true; }));
        });
    }

    void choiceStoresTheIdentifierAndRedraws() {
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            const auto all = ProtocolIds(m, [](const TMeasParBase&) { return true; });
            // x4 screen 3, slot 3 (bottom right).
            auto* box = W<PreviewBox>(dlg, "pbDigit4_3");
            // `old` is the second parameter of the list and `pick`, below, is the first. The
            // choice is then a real change, and both the check mark and the picture have to follow
            // it.
            const int old = all[1];
            // Entries lie screen after screen: the index is the screen counted from 0, times the
            // slots per screen, plus the slot. Screen 3, slot 3 of the x4 layout is 2 * 4 + 3 =
            // 11.
            m.Set("DispParams4", old, 2 * 4 + 3);
            QMenu* menu = RightClick(dlg, "pbDigit4_3", 300, 200);
            QCOMPARE(CheckedIds(menu), std::vector<int>{old});
            const int pick = all.front();
            // The picture is taken before the choice, so that the comparison below can show that
            // the preview draws the new parameter.
            const QImage before = box->Render();
            ActionFor(menu, pick)->trigger();
            QCOMPARE(m.Get("DispParams4", 2 * 4 + 3), pick);
            // The menu is opened anew because the marks are expected to show the stored value at
            // the time of opening.
            QCOMPARE(CheckedIds(RightClick(dlg, "pbDigit4_3", 300, 200)), std::vector<int>{pick});
            QVERIFY(box->Render() != before);
            // Neighbouring entries are untouched.
            QCOMPARE(m.Get("DispParams4", 2 * 4 + 2), mk->Get("DispParams4", 2 * 4 + 2));

            // "Absent" for the lower graph of screen 2 stores 0.
            QVERIFY(m.Get("DispParamsG", 1 * 2 + 1) != 0);
            ActionFor(RightClick(dlg, "pbGraph_2", 5, 150), 0)->trigger();
            QCOMPARE(m.Get("DispParamsG", 1 * 2 + 1), 0);
            QCOMPARE(CheckedIds(RightClick(dlg, "pbGraph_2", 5, 150)), std::vector<int>{0});

            // The right dial of arrow screen 8.
            const auto right = ProtocolIds(m, [](const TMeasParBase& p) { return p.GaugeGroup == 2; });
            // Column 250 lies in the right half, which begins at 120. Screen 8 has index 7, so the
            // right dial is entry 7 * 2 + 1 = 15.
            ActionFor(RightClick(dlg, "pbArrow_8", 250, 5), right.back())->trigger();
            QCOMPARE(m.Get("DispParamsA", 7 * 2 + 1), right.back());
            // x7 screen 4, slot 6; x6 screen 2, slot 5; x9 screen 3, slot 8.
            ActionFor(RightClick(dlg, "pbDigit7_4", 5, 210), pick)->trigger();
            // Row 210 gives 210 / 34 = 6, the last strip, and with screen index 3 the entry is 3 *
            // 7 + 6 = 27.
            QCOMPARE(m.Get("DispParams7", 3 * 7 + 6), pick);
            ActionFor(RightClick(dlg, "pbDigit6_2", 300, 200), pick)->trigger();
            QCOMPARE(m.Get("DispParams6", 1 * 6 + 5), pick);
            ActionFor(RightClick(dlg, "pbDigit9_3", 300, 200), pick)->trigger();
            // Column 300 and row 200 give column 2 and row 2 of the x9 grid, so the slot is 2 * 3
            // + 2 = 8 and the entry 2 * 9 + 8 = 26.
            QCOMPARE(m.Get("DispParams9", 2 * 9 + 8), pick);
        });
        // Inside the callback the choices are in the dialog's own model. This reads the caller's
        // model after the dialog has been accepted, where entry 3 is the lower graph of screen 2.
        QCOMPARE(mk->Get("DispParamsG", 3), 0);
    }

    void unknownEntryStaysAndShowsNoCheck() {
        auto mk = ModelFor(1, 1);
        mk->Set("DispParams9", 200, 4);
        // The editor loads its records from the image, so a value that was only set in the records
        // would be lost at opening. It has to be stored in its block first.
        mk->StoreBlock(10);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The point (150,100) is in column 1, row 1 of the x9 grid, which is slot 4, the entry
            // that was set to 200.
            QMenu* menu = RightClick(dlg, "pbDigit9_1", 150, 100);
            QCOMPARE(dlg.PopupSlot, 4);
            QVERIFY(CheckedIds(menu).empty());
        });
        // Opening the menu and accepting the dialog must not replace an entry that the menu cannot
        // show.
        QCOMPARE(mk->Get("DispParams9", 4), 200);
    }

    // The two lists differ only in identifier 91, which the second model does not offer. The order
    // is part of the check, because the identifiers are joined into one string.
    void x1StripOffersTheFixedList_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("ids");
        QTest::newRow("trim") << 0x0E01 << "7 10 8 17 91 55 56 86 87 88 38";
        QTest::newRow("no trim") << 0x0F01 << "7 10 8 17 55 56 86 87 88 38";
    }
    void x1StripOffersTheFixedList() {
        QFETCH(int, code);
        QFETCH(QString, ids);
        auto mk = ModelFor(static_cast<uint16_t>(code), 0);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The strips are 80 wide and begin at row 137, so column 170 gives 170 / 80 = 2. Slot
            // 2 is also entry 2 of DispParams7, since this layout has one screen here.
            QMenu* menu = RightClick(dlg, "pbDig1", 170, 200);
            QStringList got;
            for (int id : Ids(menu)) got << QString::number(id);
            QCOMPARE(got.join(' '), ids);
            QCOMPARE(CheckedIds(menu), std::vector<int>{static_cast<int>(dlg.Model().Get("DispParams7", 2))});
            ActionFor(menu, 38)->trigger();
            QCOMPARE(dlg.Model().Get("DispParams7", 2), 38);
        });
        QCOMPARE(mk->Get("DispParams7", 2), 38);
    }

    void cancelKeepsTheLayouts() {
        auto mk = ModelFor(1, 1);
        // This is a copy, not a reference; it still holds the old content when the model is
        // compared after the dialog has closed.
        const auto records = mk->Records;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                ActionFor(RightClick(dlg, "pbGraph_1", 5, 150), 0)->trigger();
                QMenu* m = RightClick(dlg, "pbDigit4_1", 5, 5);
                m->actions().back()->trigger();
                // Shows that the two choices really changed the dialog's model. Without this the
                // comparison after cancelling could pass because nothing had been edited.
                QVERIFY(dlg.Model().Records != records);
            },
            false);
        // The last argument of RunEditor was false, which ends the dialog without accepting it, so
        // the caller's records must equal the copy.
        QCOMPARE(mk->Records, records);
    }

    // The expected strings hold the texts in the order Caption, LongCaption, Name4, Name9, Name7,
    // GaugeName, GraphCaption. Identifier 11 is checked on the first six, identifier 9 on the
    // first five and identifier 55 on seven.
    void renamingFollowsModelAndLanguage_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("airWater");
        QTest::addColumn<QString>("t11");
        QTest::addColumn<QString>("t9");
        QTest::addColumn<QString>("t55");
        const char* dif = "Дифферент|Дифферент,гр.|Дифф.|Дифферент|Дифф.,гр|Дифферент|Дифферент,гр";
        const char* prognoz = "Прогноз проб|Прогноз пробега,км|Прогн.Пр|Прогн.проб.|Прогн.Пр,км";
        QTest::newRow("plain ru") << 1 << 1 << false << 0 << "Tвоздуха|Tвозд|Tвозд|Tвозд|Tвозд|Tвозд" << prognoz << dif;
        QTest::newRow("plain en") << 1 << 1 << true << 0 << "T air|T air|T air|T air|T air|T air"
                                  << "Mileage progn|Mileage progn,km|MilePrgn|Mile.Progn.|MilePrgn,km"
                                  << "Pitch|Pitch,deg|Pitch|Pitch|Pitch,deg|Pitch|Pitch,deg";
        QTest::newRow("variator") << 0x0C01 << 0 << false << 0 << "Твариат|Твариат|Твар|Твариат|Твариат|Твар"
                                  << prognoz << dif;
        QTest::newRow("universal water") << 0x0A01 << 10 << false << 1 << "Твоз/вод/дв|Tводы|Tводы|Tводы|Tводы|Tводы"
                                         << prognoz << dif;
        QTest::newRow("marine ru") << 0x0E01 << 0 << false << 2 << "Твоз/вод/дв|T дв.|T дв.|T дв.|T дв.|T дв."
                                   << "Запас хода|Запас хода,км|Запас Хд|Запас Хд|Запас Хд,km"
                                   << "Тангаж|Тангаж,гр|Тангаж|Тангаж|Тангаж|Тангаж|Тангаж,гр";
        // The value 7 is neither 1, which gives the water texts in the rows above, nor 2, which
        // gives the engine texts, and here the air texts are expected. The caption stays the
        // combined one.
        QTest::newRow("marine en") << 0x0E01 << 0 << true << 7 << "Tair/wat/eng|T air|T air|T air|T air|T air"
                                   << "Power res.|Power res,km|PowerRes|PowerRes|PowerRes,km"
                                   << "Pitch|Pitch,deg|Pitch|Pitch|Pitch|Pitch|Pitch,deg";
    }
    void renamingFollowsModelAndLanguage() {
        QFETCH(int, code);
        QFETCH(int, variant);
        QFETCH(bool, english);
        QFETCH(int, airWater);
        QFETCH(QString, t11);
        QFETCH(QString, t9);
        QFETCH(QString, t55);
        EnglishVersion = english;
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        mk->Set("AirWaterShow", airWater);
        mk->StoreBlock(5);
        // The callback is empty on purpose: opening the dialog is enough to rename the parameters,
        // and nothing is edited.
        RunEditor(*mk, [](TMK_SetParamsDlg&) {});
        auto six = [](const TMeasParBase* p) {
            return QString::fromStdString(p->Caption + "|" + p->LongCaption + "|" + p->Name4 + "|" + p->Name9 + "|" +
                                          p->Name7 + "|" + p->GaugeName);
        };
        auto five = [](const TMeasParBase* p) {
            return QString::fromStdString(p->Caption + "|" + p->LongCaption + "|" + p->Name4 + "|" + p->Name9 + "|" +
                                          p->Name7);
        };
        // The texts stay in the objects after the dialog has closed.
        QCOMPARE(six(mk->FindParameter(11)), t11);
        QCOMPARE(five(mk->FindParameter(9)), t9);
        QCOMPARE(QString::fromStdString(Texts(mk->FindParameter(55))), t55);
        EnglishVersion = false;
    }

    void temperatureCaptionChoiceRenamesAgain() {
        auto mk = ModelFor(0x0A01, 10);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(QString::fromStdString(dlg.Model().FindParameter(11)->Name4), QString::fromUtf8("Tвозд"));
            // The click alone must rename the parameter, without accepting the dialog. Name4 goes
            // from the air text to the engine text, while the combined caption stays as it is.
            W<QRadioButton>(dlg, "rgAirWaterShow_2")->click();
            QCOMPARE(QString::fromStdString(dlg.Model().FindParameter(11)->Name4), QString::fromUtf8("T дв."));
            QCOMPARE(QString::fromStdString(dlg.Model().FindParameter(11)->Caption), QString::fromUtf8("Твоз/вод/дв"));
        });
    }

    void lowBeamFlagKeepsItsTexts() {
        // Where identifier 11 is the low-beam control flag it is no temperature.
        auto mk = ModelFor(0x0601, 0);
        RunEditor(*mk, [](TMK_SetParamsDlg&) {});
        // A newly built list supplies the texts as they are before any dialog has touched them, so
        // no literal strings are needed here.
        TMeasParList fresh;
        fresh.BuildParameterList();
        // Makes sure that identifier 11 really is the flag on this model; otherwise equal texts
        // would prove nothing about the exception.
        QCOMPARE(mk->FindParameter(11)->ClassName, std::string("TLightsFlag"));
        QCOMPARE(Texts(mk->FindParameter(11)), Texts(fresh.FindParameter(11)));
    }

    void innerPagesStartAtTheFirstEveryTime() {
        auto mk = ModelFor(1, 1);
        const char* controls[] = {"pcParams4", "pcParams7", "pcParamsG", "pcParamsA", "pcColorDisp", "pcColorDig"};
        // The first round leaves every control on its last page. Only the second round can show
        // that a new dialog goes back to page 0 and does not keep the old position.
        for (int round = 0; round < 2; ++round)
            RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
                for (const char* c : controls) {
                    auto* t = W<QTabWidget>(dlg, c);
                    QCOMPARE(t->currentIndex(), 0);
                    t->setCurrentIndex(t->count() - 1);
                }
            });
    }

    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* tabs = W<QTabWidget>(dlg, "pcParamsA");
            QCOMPARE(tabs->tabText(2), QString("Displays 7, 8"));
            QCOMPARE(W<QLabel>(dlg, "lpbDigit4_5")->text(), QString("Display 5"));
            QCOMPARE(W<QLabel>(dlg, "lHint_tsParamsG")->text(),
                     QString("To change the displayed parameter, RIGHT-click on the appropriate part of the "
                             "corresponding display."));
            QCOMPARE(RightClick(dlg, "pbGraph_3", 5, 120)->actions().front()->text(), QString("Absent"));
        });
        // The same model is opened again with the flag cleared. The texts must come from the
        // language at opening, and nothing of the English run may remain in the model.
        EnglishVersion = false;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QLabel>(dlg, "lHint_tsParamsA")->text(),
                     QString::fromUtf8("Для изменения отображаемого параметра щелкните ПРАВОЙ кнопкой мыши в ПРАВОЙ "
                                       "или ЛЕВОЙ ПОЛОВИНЕ соответствующего дисплея."));
            QCOMPARE(W<QTabWidget>(dlg, "pcParams4")->tabText(1), QString::fromUtf8("Дисплеи 4 .. 6"));
        });
    }
};

QTEST_MAIN(LayoutsTest)
#include "LayoutsTest.moc"
