/*
 * Edits four lists of menu item numbers, one grid per list, all stored in the model's single
 * HotMenus field. A right press or the menu key notes the list, row and screen point in the
 * dialog, and the context menu's actions read them back when they run. Inserting goes through a
 * second menu built afresh from a tree of item identifiers and narrowed to what the catalog holds.
 * Dragging by the number column ends in MoveRow instead. Changes go to the model first, and the
 * grids are filled again from it by FillGrids.
 */
#include "editor/PageHotMenu.h"

#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlTable.h"
#include "model/MK.h"
#include "model/Tidying.h"
#include "gui/Texts.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace mk::gui {
namespace {


// Turns a function into an event filter, so the page can watch its grids without a subclass for
// them. A result of true from the function stops the event there, false lets the widget handle it.
// The watched object is not passed on, so the function has to capture the grid or list it serves.
// The QObject parent owns the hook.
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QEvent*)> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override { return fn_(e); }

private:
    std::function<bool(QEvent*)> fn_;
};

// The position in this array is the list number. OpenInsertMenu picks its tree and Refresh hides
// grids 2 and 3 by the same numbers, so reordering the names means changing those too.
const char* const kGridNames[HotMenuPage::kLists] = {"sghmParams", "sghmAver", "sghmTax", "sghmPark"};

const BiText kHelp[2] = {
    {"Для того, чтобы добавить или удалить пункт меню или очистить всю таблицу, щелкните ПРАВОЙ кнопкой мыши в "
     "соответствующей строке таблицы.",
     "To add or remove a menu item or clear the entire table, RIGHT-click on the corresponding row of the table."},
    {"Для того, чтобы поменять местами пункты меню, нажмите ЛЕВУЮ кнопку мыши на левой колонке нужного пункта,  "
     "потяните и отпустите в нужной строке таблицы.",
     "To swap the menu items, click the LEFT mouse button on the left column of the desired item, pull and release "
     "in the desired row of the table."},
};

// One entry of an insert menu: a menu item by its identifier, or a group of entries.
struct Node {
    std::string id;  // item; empty for a group
    BiText group;
    // A vector of the type being defined is allowed here since C++17. AddEntries looks at the
    // children only when id is empty.
    std::vector<Node> kids;
};

Node Item(std::string id) { return Node{std::move(id), {}, {}}; }
Node Group(BiText caption, std::vector<Node> kids) { return Node{{}, caption, std::move(kids)}; }
std::vector<Node> Items(std::initializer_list<const char*> ids) {
    std::vector<Node> v;
    for (const char* id : ids) v.push_back(Item(id));
    return v;
}
// Name{first}..Name{last}Menu, e.g. WriteTrip1Menu ... WriteTrip20Menu.
std::vector<Node> Numbered(const char* stem, int first, int last) {
    // Both ends are included: Numbered("ViewTank", 0, 20) gives 21 entries, from ViewTank0Menu to
    // ViewTank20Menu.
    std::vector<Node> v;
    for (int k = first; k <= last; ++k) v.push_back(Item(stem + std::to_string(k) + "Menu"));
    return v;
}

// The groups with conditional entries are put together first, because the order of the vectors is
// the order shown in the menu. An identifier the catalog lacks does no harm here, since AddEntries
// passes over it.
std::vector<Node> ParametersMenu() {
    std::vector<Node> resources = Items({"TankMethMenu"});
    // Pushed between the two fixed parts so that, when present, it stands right after
    // TankMethMenu.
    if (Has(Cap::NoAirTemperCorr)) resources.push_back(Item("LightsOnMenu"));
    for (const char* id : {"IntenseDayTimeMenu", "IntenseNightTimeMenu"}) resources.push_back(Item(id));

    std::vector<Node> voice = Items({"AlarmPermJournMenu", "SoundVolumeMenu", "FlagSoundMenu", "SayParamPeriodMenu",
                                     "apVelMenu", "AlarmVelSecNoSayMaxMenu", "apRevMenu", "apTankMenu"});
    // Left out only when both capabilities are present; either one alone keeps the entry.
    if (!(Has(Cap::NoAirTemperCorr) && Has(Cap::Marine))) voice.push_back(Item("apHoloMenu"));
    for (const char* id : {"apEconomMenu", "apGabarMenu", "apLightsMenu", "apTankFullMenu", "apInjTimeMenu",
                           "apErrorMenu", "apLiqTempHighMenu", "apLiqTempReadyMenu"})
        voice.push_back(Item(id));

    std::vector<Node> display = Items({"Intense0Menu", "Intense1Menu"});
    display.push_back(Group({"Стрелочные", "Arrow"}, Items({"DispShowArrowMethMenu"})));
    display.push_back(Group({"Графические", "Graphic"}, Items({"MeasParamsHistoryFlagMenu"})));

    return {
        Group({"Управление", "Control"},
              Items({"VirtLockMenu", "FullTankMenu", "ToTankMenu", "InTankMenu", "VentOnMenu", "PrognozMenu",
                     "InjTimeHHMenu", "ExpenseHHMenu", "CorrUOZMenu", "CandleDryMenu", "EBUInitMenu",
                     "EBUResetMenu"})),
        Group({"Источники", "Resources"}, std::move(resources)),
        Group({"Границы", "Limits"},
              Items({"LiqTemperLimitMenu", "RevolutionsLimitMenu", "VelocityLimitMenu", "TankLimitMenu",
                     "VentTempLimitMenu", "InjTimeLimitMenu", "LiqTemperReadyMenu", "Vel100Menu", "Vel100DownMenu",
                     "Exp100ArrowLimMenu"})),
        Group({"Время", "Time"}, Items({"WakeTimeMenu", "WakeActiveMenu"})),
        Group({"Дисплей", "Display"}, std::move(display)),
        Group({"Озвуч.сообщения", "Voice messages"}, std::move(voice)),
        Group({"TO", "TS"}, Items({"ErrorsMenu", "BlocksABS9Menu", "BlocksElPakNMenu", "BlocksElPakUAZMenu",
                                   "BlocksClimatUAZMenu", "BlocksABS9UMenu"})),
    };
}

std::vector<Node> AveragesMenu() {
    std::vector<Node> v = Items({"InitTripParamsMenu", "InitReset0ParamsMenu", "InitReset1ParamsMenu",
                                 "InitStopParamsMenu", "InitNoStopParamsMenu", "InitResetOnlyParamsMenu",
                                 "TripMinStopMenu", "TripJournMenu"});
    std::vector<Node> trips = Items({"ContinueTripMenu"});
    // Saving starts at 1 and viewing at 0, so this group can hold 20 entries and the one for
    // viewing 21.
    trips.push_back(Group({"Записать", "Save"}, Numbered("WriteTrip", 1, 20)));
    trips.push_back(Item("ViewTripMenu"));
    trips.push_back(Group({"Просмотреть", "View"}, Numbered("ViewTrip", 0, 20)));
    v.push_back(Group({"Журнал поездок", "Trip log"}, std::move(trips)));
    v.push_back(Item("TankJournMenu"));
    v.push_back(Group({"Журнал заправок", "Petrol log"}, Numbered("ViewTank", 0, 20)));
    return v;
}

// Seven fixed entries are followed by four for each tariff number 0 to 4, which makes 27 before
// the catalog is consulted.
std::vector<Node> TaximeterMenu() {
    std::vector<Node> v = Items({"TaxStartFinishMenu", "TaxTarifDNMenu", "TaxTarifNumMenu", "TaxClearAllSumMenu",
                                 "TaxFlagMinMenu", "TaxTarifStartMenu", "TaxTarifSumMinMenu"});
    for (int k = 0; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        for (const char* kind : {"TaxTimeTarif%Day", "TaxPathTarif%Day", "TaxTimeTarif%Night", "TaxPathTarif%Night"}) {
            std::string id = kind;
            // Swaps the one-character placeholder for the number: with k = 2, "TaxTimeTarif%Day"
            // becomes "TaxTimeTarif2Day" and then gets "Menu" appended. Each pattern must contain
            // a '%', because replace throws when find returns npos.
            id.replace(id.find('%'), 1, n);
            v.push_back(Item(id + "Menu"));
        }
    }
    return v;
}

std::vector<Node> ParkingMenu() {
    return {
        Group({"Парковка", "Parking"}, Items({"ParkOffMenu", "ParkUseMenu_0", "ParkSenseMenu_0", "ParkSpeedMenu_0",
                                              "ParkBeepTypeMenu", "ParkAlwaysOnMenu"})),
        Group({"Парковка вперед", "Front parling"},
              Items({"ParkUseMenu_1", "ParkForwConstOffMenu", "ParkSenseMenu_1", "ParkSpeedMenu_1"})),
    };
}

// Adds the entries the catalog of the current model holds; a group left empty is not shown.
// Returns the number of items added.
int AddEntries(QMenu* menu, const std::vector<Node>& nodes, const std::function<void(int)>& chosen) {
    // Counts the direct entries of this menu, a kept submenu being one whatever its size. The
    // recursive call only needs to know whether the result is zero.
    int added = 0;
    for (const Node& n : nodes) {
        if (!n.id.empty()) {
            const TMKMenuItem* item = FindMenuItem(n.id);
            if (!item) continue;
            QAction* a = menu->addAction(QString::fromUtf8(item->Caption));
            a->setData(item->Number);
            // The number and the callback are copied into the lambda, because it runs when the
            // user picks an item, long after this loop and the caller's temporary function object
            // are gone. The menu is the connection's context, so deleting the menu drops the
            // connection.
            const int number = item->Number;
            QObject::connect(a, &QAction::triggered, menu, [chosen, number] { chosen(number); });
            ++added;
        } else {
            // Created as a child of the parent menu, which therefore owns it; addMenu alone would
            // not take ownership. It is filled before it is attached, so an empty group can be
            // deleted without ever showing up.
            auto* sub = new QMenu(Q(n.group), menu);
            if (AddEntries(sub, n.kids, chosen) == 0) {
                delete sub;
                continue;
            }
            menu->addMenu(sub);
            ++added;
        }
    }
    return added;
}

} // namespace

void HotMenuPage::Build() {
    QWidget* page = dlg_.PageContent("tsHotMenu");
    // The cast is unchecked: the page content must already have a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* grids = new QGridLayout;
    grids->setHorizontalSpacing(10);
    for (int l = 0; l < kLists; ++l) {
        auto* label = new QLabel(page);
        label->setObjectName(QString("l") + kGridNames[l]);
        auto* g = new QTableWidget(kEntries, 2, page);
        g->setTabKeyNavigation(false);  // Tab moves on to the next control; arrows move in the grid
        g->setObjectName(kGridNames[l]);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setColumnWidth(0, 28);
        g->horizontalHeader()->setStretchLastSection(true);
        g->verticalHeader()->setDefaultSectionSize(22);
        // The height holds every row at 22 pixels plus the frame, for example 220 plus the frame
        // for ten rows. With both scroll bars off, a change of the row height has to be made here
        // as well or the last rows are cut off.
        g->setFixedHeight(kEntries * 22 + 2 * g->frameWidth());
        g->setMinimumWidth(230);
        g->setMaximumWidth(280);
        for (int r = 0; r < kEntries; ++r) {
            auto* num = new QTableWidgetItem(QString::number(r));
            num->setTextAlignment(Qt::AlignCenter);
            num->setBackground(g->palette().button());
            // Both cells of every row get an item now, because FillGrid and the callback given to
            // AddGrid use item() without a null check.
            g->setItem(r, 0, num);
            g->setItem(r, 1, new QTableWidgetItem);
        }
        // Mouse events of a table arrive at its viewport, so the mouse hook sits there, while the
        // hook for the menu key is on the table itself, which has the keyboard focus.
        g->viewport()->installEventFilter(new EventHook(Life(), [this, l](QEvent* e) { return GridEvent(l, e); }));
        // The menu key opens the row's menu as the right button does.
        g->installEventFilter(new EventHook(Life(), [this, l, g](QEvent* e) {
            if (e->type() != QEvent::ContextMenu || g->currentRow() < 0) return false;
            const int row = g->currentRow();
            dlg_.PopupDisplay = l;
            dlg_.PopupSlot = row;
            // A key press has no useful mouse position, so the menu opens at the middle of the
            // row's caption cell.
            dlg_.PopupPoint = g->viewport()->mapToGlobal(g->visualItemRect(g->item(row, 1)).center());
            OpenContextMenu();
            return true;
        }));
        dlg_.AddGrid(g, "tsHotMenu", HotMenuCaption(l), [this, l, g] {
            std::vector<TMK_SetParamsDlg::GridCell> cells;
            for (int r = 0; r < kEntries; ++r)
                cells.push_back({r, 1, "HotMenus", {l * kEntries + r}, QString::number(r), QString::number(r),
                                 g->item(r, 1)->text()});
            return cells;
        }, true);
        label->setBuddy(g);
        grids_[static_cast<size_t>(l)] = g;
        labels_[static_cast<size_t>(l)] = label;
        grids->addWidget(label, 0, l);
        grids->addWidget(g, 1, l);
    }
    // The column after the last grid takes the spare width, which keeps the grids together on the
    // left.
    grids->setColumnStretch(kLists, 1);
    lay->addLayout(grids);
    help_ = new QLabel(page);
    help_->setObjectName("Label59");
    help_->setWordWrap(true);
    lay->addWidget(help_);
    lay->addStretch(1);

    // The actions start without text and get it from Relabel, which finds them by object name.
    // Those names must match on both sides, as Relabel uses the result of findChild unchecked.
    context_ = new QMenu(page);
    context_->setObjectName("pmHotMenu");
    QAction* ins = context_->addAction(QString());
    ins->setObjectName("miInsertItem");
    QObject::connect(ins, &QAction::triggered, context_, [this] { OpenInsertMenu(); });
    QAction* del = context_->addAction(QString());
    del->setObjectName("miDeleteItem");
    // List and row are read when the action fires, so this one menu serves all the grids.
    QObject::connect(del, &QAction::triggered, context_, [this] { DeleteItem(dlg_.PopupDisplay, dlg_.PopupSlot); });
    QAction* clr = context_->addAction(QString());
    clr->setObjectName("miClearList");
    QObject::connect(clr, &QAction::triggered, context_, [this] { ClearList(dlg_.PopupDisplay); });
    // Has to come last, since it writes to the labels, the help text and the context menu made
    // above.
    Relabel();
}

void HotMenuPage::Relabel() {
    for (int l = 0; l < kLists; ++l) labels_[static_cast<size_t>(l)]->setText(Q(HotMenuCaption(l)));
    help_->setText(Q(kHelp[0]) + "\n\n" + Q(kHelp[1]));
    context_->findChild<QAction*>("miInsertItem")->setText(Q({"Вставить пункт", "Insert item"}));
    context_->findChild<QAction*>("miDeleteItem")->setText(Q({"Удалить пункт", "Delete item"}));
    context_->findChild<QAction*>("miClearList")->setText(Q({"Очистить список", "Clear all"}));
}

// The lists lie one after another in HotMenus: with ten entries a list, row 3 of list 2 is entry
// 23. Neither this nor SetEntry checks its range, so the callers must.
int HotMenuPage::Entry(int list, int row) const {
    return static_cast<int>(dlg_.Model().Get("HotMenus", list * kEntries + row));
}

void HotMenuPage::SetEntry(int list, int row, int number) {
    dlg_.Model().Set("HotMenus", number, list * kEntries + row);
}

void HotMenuPage::Compact(int list) { CompactHotMenu(dlg_.Model().Records, list); }

void HotMenuPage::FillGrid(int list) {
    QTableWidget* g = Grid(list);
    for (int r = 0; r < kEntries; ++r) {
        g->item(r, 0)->setText(QString::number(r));
        // Zero marks an empty entry and is not looked up. A number the catalog does not know also
        // shows as a blank cell, but stays in the model.
        const TMKMenuItem* item = nullptr;
        if (int n = Entry(list, r); n != 0) item = FindMenuItemByNumber(n);
        g->item(r, 1)->setText(item ? QString::fromUtf8(item->Caption) : QString());
    }
}

void HotMenuPage::FillGrids() {
    for (int l = 0; l < kLists; ++l) {
        Compact(l);
        FillGrid(l);
    }
}

void HotMenuPage::Refresh() {
    if (!help_) return;  // pages built later may refresh while this one is not built yet
    // The grids are filled only while this page is the current tab; the visibility below is
    // updated in any case.
    if (dlg_.pcDisp()->currentWidget() == dlg_.Page("tsHotMenu")) FillGrids();
    const bool tax = Has(Cap::Taximeter);
    // Hiding a list leaves its entries in the model untouched.
    grids_[2]->setVisible(tax);
    labels_[2]->setVisible(tax);
    const bool park = !Has(Cap::NoParktronic);
    grids_[3]->setVisible(park);
    labels_[3]->setVisible(park);
}

// The list menu's actions note their edit themselves: the menu is a window of its own, so its
// clicks are not the editor's, and the focus coming back to the editor after it closes (which
// notes edits too) may come later, as on Windows.
void HotMenuPage::InsertItem(int list, int row, int number) {
    if (row < 0 || row >= kEntries) return;
    // Runs from the bottom up so that each entry is read before it is overwritten. Inserting X at
    // row 1 of A, B, C gives A, X, B, C, and whatever stood in the last row drops out.
    for (int r = kEntries - 1; r > row; --r) SetEntry(list, r, Entry(list, r - 1));
    SetEntry(list, row, number);
    dlg_.RefreshPreviews();
    dlg_.NoteEdit();
}

// Only writes zero and moves nothing itself; FillGrids runs Compact before it reads the list
// again.
void HotMenuPage::DeleteItem(int list, int row) {
    if (row < 0 || row >= kEntries) return;
    SetEntry(list, row, 0);
    dlg_.RefreshPreviews();
    dlg_.NoteEdit();
}

void HotMenuPage::ClearList(int list) {
    for (int r = 0; r < kEntries; ++r) SetEntry(list, r, 0);
    dlg_.RefreshPreviews();
    dlg_.NoteEdit();
}

void HotMenuPage::MoveRow(int list, int from, int to) {
    if (from < 0 || from >= kEntries || to < 0 || to >= kEntries || from == to) return;
    // Successive exchanges of neighbours carry the entry from `from` to `to`.
    const int step = to > from ? 1 : -1;
    // Moving row 1 to row 3 in A, B, C, D goes through A, C, B, D and ends as A, C, D, B. The step
    // is negative for a move upwards, and from == to was turned away above.
    for (int r = from; r != to; r += step) {
        const int a = Entry(list, r), b = Entry(list, r + step);
        SetEntry(list, r, b);
        SetEntry(list, r + step, a);
    }
    dlg_.RefreshPreviews();
    Grid(list)->selectRow(to);
}

// Handles the right press and the dragging of rows by the number column. It returns true for what
// it has dealt with, so the table does not apply its own selection to the same event.
bool HotMenuPage::GridEvent(int list, QEvent* e) {
    const auto type = e->type();
    // This test has to precede the cast below, as only these event types are known here to be
    // QMouseEvent.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QTableWidget* g = Grid(list);
    const QPoint pos = me->position().toPoint();
    const int row = g->rowAt(pos.y());
    const int col = g->columnAt(pos.x());
    if (type == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
        // Below the last row there is no entry to act on, so the press is swallowed and no menu
        // opens.
        if (row < 0) return true;
        g->selectRow(row);
        dlg_.PopupDisplay = list;
        dlg_.PopupSlot = row;
        dlg_.PopupPoint = g->viewport()->mapToGlobal(pos);
        OpenContextMenu();
        return true;
    }
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && col == 0 && row >= 0) {
        dragList_ = list;
        dragFrom_ = row;
        g->selectRow(row);
        g->viewport()->setCursor(Qt::SizeVerCursor);
        return true;
    }
    // dragList_ is -1 when nothing is being dragged, so ordinary clicks and moves go on to the
    // table.
    if (dragList_ != list) return false;
    if (type == QEvent::MouseMove) {
        // The selection shows where the row would land; outside the rows it stays on the last one
        // reached.
        if (row >= 0) g->selectRow(row);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        // The start row is saved before the drag state is reset, and the reset happens on every
        // left release, even one outside the rows that moves nothing.
        const int from = dragFrom_;
        dragList_ = dragFrom_ = -1;
        g->viewport()->unsetCursor();
        if (row >= 0 && row != from) MoveRow(list, from, row);
        return true;
    }
    return false;
}

void HotMenuPage::OpenContextMenu() {
    // The entry's restore and factory value beside the list's own actions.
    dlg_.AddPartActions(*context_, "HotMenus", {dlg_.PopupDisplay * kEntries + dlg_.PopupSlot});
    // popup returns at once, unlike exec, so the actions run later and depend on the list and row
    // noted in the dialog by the caller.
    context_->popup(dlg_.PopupPoint);
}

void HotMenuPage::OpenInsertMenu() {
    const int list = dlg_.PopupDisplay;
    // The previous insert menu lives until the next one is asked for, so it still exists while its
    // own action is running. On the first call the pointer is null and delete does nothing.
    delete insert_;
    insert_ = new QMenu(dlg_.Page("tsHotMenu"));
    insert_->setObjectName("pmHotMenuInsert");
    std::vector<Node> nodes;
    switch (list) {
    case 0: nodes = ParametersMenu(); break;
    case 1: nodes = AveragesMenu(); break;
    case 2: nodes = TaximeterMenu(); break;
    default: nodes = ParkingMenu(); break;
    }
    QMenu* menu = insert_;
    AddEntries(insert_, nodes, [this, list, menu](int number) {
        menu->close();
        // The list was fixed when the menu was built, whereas the row is taken from the dialog at
        // the moment of the choice.
        InsertItem(list, dlg_.PopupSlot, number);
    });
    context_->close();
    insert_->popup(dlg_.PopupPoint);
}

} // namespace mk::gui
