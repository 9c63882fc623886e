/*
 * Shows a live preview for each display screen and lets the user change a parameter by a right
 * click on its place. LayoutSlotAt maps a pixel to a place, FieldOf tells which model field holds
 * it, and the entry is the screen number times the places per screen plus the place. RightClick
 * notes the kind, screen and place, rebuilds the fitting menu and shows it; Choose later writes
 * the picked identifier to that entry. The same mapping, run backwards by PlaceRect, gives the
 * frames and dimming drawn over the previews.
 */
#include "editor/PageLayouts.h"

#include "catalog/MeasPars.h"
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlTable.h"
#include "model/MK.h"
#include "model/ParameterNames.h"
#include "gui/Texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace mk::gui {
namespace {


const BiText kHintDigits = {
    "Для изменения отображаемого параметра щелкните ПРАВОЙ кнопкой мыши в нужной части соответствующего "
    "дисплея.",
    "To change the displayed parameter, RIGHT-click on the appropriate part of the corresponding display."};
const BiText kHintGraphs = {
    "Для изменения отображаемого параметра щелкните ПРАВОЙ кнопкой мыши в ВЕРХНЕЙ или НИЖНЕЙ графической "
    "части  соответствующего дисплея.",
    "To change the displayed parameter, RIGHT-click on the appropriate part of the corresponding display."};
const BiText kHintArrows = {
    "Для изменения отображаемого параметра щелкните ПРАВОЙ кнопкой мыши в ПРАВОЙ или ЛЕВОЙ ПОЛОВИНЕ "
    "соответствующего дисплея.",
    "To change the displayed parameter, RIGHT-click on the appropriate part of the corresponding display."};

// The captions count displays from 1, while the screen lists passed to BuildPage count from 0.
const BiText kDisplays13 = {"Дисплеи 1 .. 3", "Displays 1..3"};
const BiText kDisplays46 = {"Дисплеи 4 .. 6", "Displays 4..6"};
const BiText kDisplays78 = {"Дисплеи 7, 8", "Displays 7, 8"};

// Where each kind keeps its entries: field and entries per screen.
struct LayoutField {
    const char* field;
    int perScreen;
};

// Entries per screen set the stride: place 3 of x4 screen 2 is entry 2 * 4 + 3 = 11 of
// DispParams4. The x7, x3 and x1 kinds share one field and stride, so place 0 of screen 0 is the
// same entry in all three, and a change made on one shows on the others.
LayoutField FieldOf(ScreenKind kind) {
    switch (kind) {
    case ScreenKind::X4: return {"DispParams4", 4};
    case ScreenKind::X9: return {"DispParams9", 9};
    case ScreenKind::X6: return {"DispParams6", 6};
    case ScreenKind::Graph: return {"DispParamsG", 2};
    case ScreenKind::Arrow: return {"DispParamsA", 2};
    default: return {"DispParams7", 7};  // x7, and the x3 and x1 screens
    }
}

// The x1 strip offers a fixed set of items.
constexpr int kX1Items[] = {7, 10, 8, 17, 55, 56, 86, 87, 88, 38};
// The same items in the same order with 91 added after 17; a change to one list normally belongs
// in the other as well.
constexpr int kX1ItemsTrim[] = {7, 10, 8, 17, 91, 55, 56, 86, 87, 88, 38};

// Qt takes a single '&' in a menu text as the mark of a shortcut letter, so "A&B" has to be passed
// as "A&&B" to appear unchanged.
QString MenuText(const std::string& caption) {
    // A caption is shown as it stands, '&' included.
    return QString::fromStdString(caption).replace('&', "&&");
}

// Texts of one parameter in the order the renaming gives them.

} // namespace

// The rectangle a place covers on its screen (empty for none), found once per kind from the
// places the right button maps to.
static QRect PlaceRect(ScreenKind kind, int place) {
    // The rectangles depend on kind and place only, never on the model, so they stay valid for the
    // whole run. Places without any area are stored too, which spares scanning the screen for them
    // at each repaint.
    static std::map<std::pair<int, int>, QRect> known;
    const auto key = std::pair{static_cast<int>(kind), place};
    if (auto it = known.find(key); it != known.end()) return it->second;
    QRect r;
    // Every second pixel is tested and stands for a block of 2 by 2, so an edge at an odd
    // coordinate may be off by one pixel. Uniting the blocks gives the bounding rectangle, which
    // fits because the places are rectangular.
    for (int y = 0; y < kScreenHeight; y += 2)
        for (int x = 0; x < kScreenWidth; x += 2)
            if (LayoutSlotAt(kind, x, y) == place) r = r.united(QRect(x, y, 2, 2));
    return known[key] = r;
}

// Returns the place under a pixel, or -1 where there is nothing to choose. PlaceRect relies on it
// as well, so changed borders move the click areas and the frames together.
int LayoutSlotAt(ScreenKind kind, int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
    // Integer division leaves narrow strips at the right (x9, x6: x >= 318) and at the bottom
    // (x7, x3: y >= 238) past the last column or row; they belong to the last one.
    switch (kind) {
    // Only the strip from y = 137 down can be clicked, in cells 80 pixels wide: x = 250 gives
    // place 3.
    case ScreenKind::X1: return y >= 137 ? std::min(x / 80, 3) : -1;
    // Places run left to right and then down: x = 200, y = 130 gives 1 + 2 * 1 = 3.
    case ScreenKind::X4: return x / 160 + 2 * (y / 120);
    // For x = 319, y = 100 the column 319 / 106 = 3 is held at 2 and the row is 1, which gives
    // place 5.
    case ScreenKind::X9: return std::min(x / 106, 2) + 3 * std::min(y / 80, 2);
    case ScreenKind::X7: return std::min(y / 34, 6);
    case ScreenKind::X3: {
        // Rows 0 to 4 form one large place 0, down to y = 169. Row 5 (y 170 to 203) is place 1 and
        // everything below is place 2.
        const int row = y / 34;
        return row > 4 ? std::min(row - 4, 2) : 0;
    }
    case ScreenKind::X6: {
        // Starts from the nine cells of the x9 layout. Cells 0, 1, 3 and 4 merge into the large
        // place 0, and the five cells along the right and bottom edges become places 1 to 5.
        const int cell = std::min(x / 106, 2) + 3 * std::min(y / 80, 2);
        switch (cell) {
        case 2: return 1;
        case 5: return 2;
        case 6: return 3;
        case 7: return 4;
        case 8: return 5;
        default: return 0;
        }
    }
    case ScreenKind::Graph:
        // The area under the two graphs belongs to neither of them; y = 180 still counts as the
        // lower one.
        if (y > 180) return -1;
        return y >= 90 ? 1 : 0;
    // The right-hand 200 pixels are place 1 and the rest is place 0, so the border is not in the
    // middle unless the screen is 400 wide.
    case ScreenKind::Arrow: return x < kScreenWidth - 200 ? 0 : 1;
    default: return -1;
    }
}

void LayoutsPages::Build() {
    static const char* kMenuNames[6] = {"pmParams", "pmGraph1", "pmGraph2", "pmArrow1", "pmArrow2", "pmParams1"};
    for (int i = 0; i < 6; ++i) {
        // The menus start empty and belong to the dialog; RebuildMenu supplies their items.
        menus_[i] = new QMenu(&dlg_);
        menus_[i]->setObjectName(kMenuNames[i]);
    }
    BuildPage("tsParams1", ScreenKind::X1, "pbDig", nullptr, {{{}, {0}}}, nullptr, false);
    BuildPage("tsParams4", ScreenKind::X4, "pbDigit4_", "pcParams4", {{kDisplays13, {0, 1, 2}}, {kDisplays46, {3, 4, 5}}},
              &kHintDigits);
    BuildPage("tsParams9", ScreenKind::X9, "pbDigit9_", nullptr, {{{}, {0, 1, 2}}}, &kHintDigits);
    BuildPage("tsParams7", ScreenKind::X7, "pbDigit7_", "pcParams7",
              {{{"Дисплеи 1, 2", "Displays 1, 2"}, {0, 1}}, {{"Дисплеи 3, 4", "Displays 3, 4"}, {2, 3}}}, &kHintDigits);
    BuildPage("tsParams3", ScreenKind::X3, "pbDigit3_", nullptr, {{{}, {0, 1, 2}}}, &kHintDigits);
    BuildPage("tsParamsG", ScreenKind::Graph, "pbGraph_", "pcParamsG",
              {{kDisplays13, {0, 1, 2}}, {kDisplays46, {3, 4, 5}}, {kDisplays78, {6, 7}}}, &kHintGraphs);
    BuildPage("tsParamsA", ScreenKind::Arrow, "pbArrow_", "pcParamsA",
              {{kDisplays13, {0, 1, 2}}, {kDisplays46, {3, 4, 5}}, {kDisplays78, {6, 7}}}, &kHintArrows);
    BuildPage("tsParams6", ScreenKind::X6, "pbDigit6_", nullptr, {{{}, {0, 1}}}, &kHintDigits);
}

// Builds one page, with a tab for each group of screens if tabsName is given. Without tabs only
// the first group is used and its caption is ignored. The hint label stays empty until Relabel
// writes the text kept in hints_.
void LayoutsPages::BuildPage(const char* pageName, ScreenKind kind, const char* boxPrefix, const char* tabsName,
                             const std::vector<std::pair<BiText, std::vector<int>>>& groups, const BiText* hint,
                             bool labelled) {
    QWidget* page = dlg_.PageContent(pageName);
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    if (tabsName) {
        auto* tabs = new QTabWidget(page);
        tabs->setObjectName(tabsName);
        int n = 0;
        for (const auto& [caption, screens] : groups) {
            auto* sheet = new QWidget;
            sheet->setObjectName(QString("%1_%2").arg(pageName).arg(++n));
            auto* sl = new QVBoxLayout(sheet);
            sl->addWidget(PreviewRow(sheet, pageName, kind, boxPrefix, screens, labelled));
            sl->addStretch(1);
            tabs->addTab(sheet, Q(caption));
            subPages_.push_back({tabs, sheet, caption});
        }
        lay->addWidget(tabs);
    } else {
        lay->addWidget(PreviewRow(page, pageName, kind, boxPrefix, groups.front().second, labelled));
    }
    if (hint) {
        auto* l = new QLabel(page);
        l->setObjectName(QString("lHint_") + pageName);
        l->setWordWrap(true);
        lay->addWidget(l);
        hints_.push_back({l, *hint});
    }
    lay->addStretch(1);
}

QWidget* LayoutsPages::PreviewRow(QWidget* parent, const char* pageName, ScreenKind kind, const char* boxPrefix,
                                  const std::vector<int>& screens, bool labelled) {
    auto* row = new QWidget(parent);
    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(4);
    int col = 0;
    for (int screen : screens) {
        QLabel* label = nullptr;
        if (labelled) {
            label = new QLabel(row);
            label->setObjectName(QString("l%1%2").arg(boxPrefix).arg(screen + 1));
            g->addWidget(label, 0, col);
        }
        auto* box = new PreviewBox(QString("%1%2").arg(boxPrefix).arg(screen + 1), screen, row);
        // The drawing callbacks capture the dialog rather than the page, and read the model and
        // the edited scheme at each call, so a repaint shows the current values.
        TMK_SetParamsDlg* dlg = &dlg_;
        box->SetPainter([dlg, kind, screen](PreviewRenderer& r) {
            r.Bind(dlg->Model(), dlg->EditedScheme);
            r.DrawScreen(dlg->Model(), kind, screen);
        });
        // A changed place is framed, as a changed cell of a table is bold.
        box->SetOverlay([dlg, kind, screen](QPainter& p) {
            const LayoutField f = FieldOf(kind);
            p.setPen(QPen(QColor(255, 200, 0), 2, Qt::DashLine));
            // Under a filter the places that do not differ are dimmed.
            for (int place = 0; place < f.perScreen; ++place) {
                const std::vector<int> e = {screen * f.perScreen + place};
                const QRect r = PlaceRect(kind, place);
                // The x3 and x1 kinds have seven entries per screen but only three and four
                // places, so the remaining entries have no rectangle to mark.
                if (r.isEmpty()) continue;
                if (dlg->CellDimmed(std::string(f.field), e)) p.fillRect(r, QColor(128, 128, 128, 160));
                if (dlg->CellChanged(std::string(f.field), e)) p.drawRect(r.adjusted(1, 1, -1, -1));
            }
        });
        // Each place by the screen and place captions and the parameter it shows, for the search.
        dlg->AddPlaces(box, pageName, [dlg, kind, screen] {
            const LayoutField f = FieldOf(kind);
            // This is the model's type, not the local struct of the same name, hence the
            // qualification. It supplies the place captions; if the field is not found, the loop
            // below adds nothing.
            const mk::LayoutField* l = mk::FindLayoutField(f.field);
            std::vector<TMK_SetParamsDlg::GridCell> places;
            for (int place = 0; place < f.perScreen && l; ++place) {
                const int e = screen * f.perScreen + place;
                const TMeasParBase* p = dlg->Model().FindParameter(static_cast<int>(dlg->Model().Get(f.field, e)));
                auto caption = [&](bool en) {
                    return QString::fromStdString(ScreenCaption(screen + 1, en) + ", " + PlaceCaption(*l, place, en));
                };
                places.push_back({place, 0, std::string(f.field), {e}, caption(false), caption(true),
                                  p ? QString::fromStdString(p->Caption) : QString()});
            }
            return places;
        });
        g->addWidget(box, 1, col);
        previews_.push_back({box, kind, label});
        // The handler keeps an index, because previews_ goes on growing and a reference to an
        // element could be left dangling when the vector reallocates.
        const size_t index = previews_.size() - 1;
        QObject::connect(box, &PreviewBox::rightClicked, box,
                         [this, index](QPoint pos, QPoint global) { RightClick(previews_[index], pos, global); });
        ++col;
    }
    g->setColumnStretch(col, 1);
    return row;
}

void LayoutsPages::Relabel() {
    for (const SubPage& s : subPages_) s.tabs->setTabText(s.tabs->indexOf(s.page), Q(s.caption));
    for (const Hint& h : hints_) h.label->setText(Q(h.text));
    for (const Preview& p : previews_)
        if (p.label)
            p.label->setText(QString::fromStdString(ScreenCaption(p.box->Tag() + 1, EnglishVersion)));
}

void LayoutsPages::RightClick(const Preview& p, QPoint pos, QPoint global) {
    const int slot = LayoutSlotAt(p.kind, pos.x(), pos.y());
    // A click outside every place opens no menu and leaves the noted screen and place as they
    // were.
    if (slot < 0) return;
    dlg_.PopupDisplay = p.box->Tag();
    dlg_.PopupSlot = slot;
    dlg_.PopupPoint = global;
    // Choose runs only after the menu has been shown, so the kind is kept here beside the screen
    // and place held by the dialog.
    popupKind_ = p.kind;
    MenuList list = MenuList::Params;
    if (p.kind == ScreenKind::X1) list = MenuList::X1;
    else if (p.kind == ScreenKind::Graph) list = slot == 0 ? MenuList::Graph1 : MenuList::Graph2;
    else if (p.kind == ScreenKind::Arrow) list = slot == 0 ? MenuList::Arrow1 : MenuList::Arrow2;
    // Rebuilding clears the menu first, which also removes the entry actions of an earlier click.
    RebuildMenu(list);
    QMenu* menu = Menu(list);
    const LayoutField f = FieldOf(p.kind);
    const int current = static_cast<int>(dlg_.Model().Get(f.field, dlg_.PopupDisplay * f.perScreen + slot));
    // The check marks are set before AddPartActions is called. An action without data reads as 0,
    // the identifier of the "Absent" item, and would otherwise take part in the comparison.
    for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() == current);
    dlg_.AddPartActions(*menu, std::string(f.field), {dlg_.PopupDisplay * f.perScreen + slot});
    ShowPopupMenu(*menu, global);
}

// Fills one menu from scratch. The x1 list comes from the fixed arrays above, the others from the
// current protocol, narrowed for graphs and arrows by the properties of each parameter.
void LayoutsPages::RebuildMenu(MenuList list) {
    QMenu* menu = Menu(list);
    menu->clear();
    TMK& mk = dlg_.Model();
    auto add = [this, menu](int id, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setCheckable(true);
        a->setData(id);
        QObject::connect(a, &QAction::triggered, menu, [this, id] { Choose(id); });
    };
    if (list == MenuList::X1) {
        const bool trim = Has(Cap::Trim);
        const int* ids = trim ? kX1ItemsTrim : kX1Items;
        const size_t n = trim ? std::size(kX1ItemsTrim) : std::size(kX1Items);
        for (size_t i = 0; i < n; ++i)
            if (TMeasParBase* p = mk.FindParameter(ids[i])) add(ids[i], MenuText(p->Caption));
        return;
    }
    // Only the lower graph can be left out, with 0 as the stored value. The item is added before
    // the protocol is looked up, so it is offered even when there is none.
    if (list == MenuList::Graph2) add(0, QString::fromUtf8(EnglishVersion ? "Absent" : "Отсутствует"));
    const TProtBase* prot = CurrentProtocol();
    if (!prot) return;
    // Keeps the index inside the Params array whatever count the protocol states; a negative count
    // becomes an empty list.
    const int count = std::clamp(prot->ParamCount, 0, kProtParamCapacity);
    for (int i = 0; i < count; ++i) {
        const int id = prot->Params[static_cast<size_t>(i)];
        TMeasParBase* p = mk.FindParameter(id);
        if (!p) continue;  // an identifier without a parameter object has nothing to show
        bool offered = true;
        switch (list) {
        // Both graph places accept the same parameters, while each arrow place takes only its own
        // gauge group. The plain list leaves offered at true.
        case MenuList::Graph1:
        case MenuList::Graph2: offered = p->Graph == 1; break;
        case MenuList::Arrow1: offered = p->GaugeGroup == 1; break;
        case MenuList::Arrow2: offered = p->GaugeGroup == 2; break;
        default: break;
        }
        if (offered) add(id, MenuText(p->Caption));
    }
}

// Uses what the last RightClick noted: slot 5 of x9 screen 1 is entry 1 * 9 + 5 = 14 of
// DispParams9.
void LayoutsPages::Choose(int id) {
    const LayoutField f = FieldOf(popupKind_);
    dlg_.Model().Set(f.field, id, dlg_.PopupDisplay * f.perScreen + dlg_.PopupSlot);
    dlg_.RefreshPreviews();
}

// The menus are built from the protocol's parameter list, so a new protocol makes their items out
// of date; the x1 list is redone with them.
void LayoutsPages::ProtocolChanged() {
    for (MenuList l : {MenuList::Params, MenuList::Graph1, MenuList::Graph2, MenuList::Arrow1, MenuList::Arrow2,
                       MenuList::X1})
        RebuildMenu(l);
}

void LayoutsPages::Refresh() {
    // Only what is on the screen is drawn again; a page that becomes visible paints itself.
    for (const Preview& p : previews_)
        if (p.box->isVisible()) p.box->update();
}

void LayoutsPages::RenameParameters() { mk::RenameParameters(dlg_.Model(), EnglishVersion); }

} // namespace mk::gui
