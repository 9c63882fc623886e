/*
 * Edits the colour schemes stored in the model's ColorSchemes array: sixteen two-byte palette
 * words, and element bytes whose low four bits pick one of those words. Selecting a table row
 * copies its stored value into the spin boxes; changing a spin box writes the bytes back through
 * SetSchemeByte and asks the dialog to refresh the previews. Cells and previews hold no colours of
 * their own but read the model while painting, so a repaint is enough to show an edit. The
 * dialog's EditedScheme decides which scheme all these reads and writes reach. Two flags,
 * SuppressColorEvents and settingElement_, keep values set by code from being written back as
 * edits. Build creates the widgets that the other methods use, so it has to run first.
 */
#include "editor/PageColors.h"

#include "gui/Messages.h"
#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlTable.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"
#include "util/Convert.h"
#include "gui/Texts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

namespace mk::gui {
namespace {


// Used both as the row height and to compute the fixed height of a grid. The two must agree,
// because the grids have no scroll bars to reach a row that is cut off.
constexpr int kRowHeight = 18;

// The converted value carries red in its lowest byte, then green, then blue, the reverse of the
// usual 0xRRGGBB: 0x0000FF becomes pure red here.
QColor ScreenColor(uint16_t word) {
    const uint32_t c = ColorWordToRgb(word);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Column 1 of a colour grid is filled with the colour of its row; every cell's text stands
// 2 pixels from the cell's left and top edges.
class ColorCellDelegate : public QStyledItemDelegate {
public:
    // The function is called with the row number at each paint, so the delegate never holds an
    // outdated colour. It must accept any row of the table it is installed on.
    ColorCellDelegate(QObject* parent, std::function<uint16_t(int row)> color)
        : QStyledItemDelegate(parent), color_(std::move(color)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QRect r = option.rect;
        p->save();
        if (index.column() == 1) {
            p->fillRect(r, ScreenColor(color_(index.row())));
            if (selected) {
                // The colour stays visible; the selection is a frame around it.
                p->setPen(QPen(option.palette.highlight().color(), 2));
                // The pen is 2 pixels wide and centred on the line, so the rectangle is pulled in
                // by 1 pixel to keep the frame inside the cell.
                p->drawRect(r.adjusted(1, 1, -1, -1));
            }
        } else {
            // The item's own font and text colour: a changed row is bold, a dimmed one grey.
            QStyleOptionViewItem item(option);
            // Fills the copy with the font and colours stored in the item's data roles; the option
            // passed in carries just the view's defaults.
            initStyleOption(&item, index);
            p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
            p->setPen(selected ? option.palette.highlightedText().color() : item.palette.text().color());
            p->setFont(item.font);
            p->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        }
        // The view paints its cells with one painter, so the pen and font set here must not carry
        // over to the next cell.
        p->restore();
    }

private:
    std::function<uint16_t(int)> color_;
};

// Scheme bytes and captions of the element rows of a sheet, in the order of its table.
std::vector<int> SheetOffsets(int sheet) {
    std::vector<int> v;
    for (const ColourElement& e : ColourSheets()[size_t(sheet)].elements) v.push_back(e.offset);
    return v;
}
// Walks the same elements in the same order as SheetOffsets, so entry r of both lists describes
// table row r.
std::vector<BiText> SheetRows(int sheet) {
    std::vector<BiText> v;
    for (const ColourElement& e : ColourSheets()[size_t(sheet)].elements) v.push_back(e.caption);
    return v;
}

const BiText kEditColor = {"Редактировать цвет", "Edit color"};
const BiText kElementHint = {"Для выбора цвета для редактирования выберите нужную строку таблицы",
                             "To select a color to edit, select the desired table row"};

// Sets a flag for the life of the guard and restores it after.
struct FlagGuard {
    bool& flag;
    // The earlier value is put back rather than false, so guards can nest. While LoadColourEditors
    // holds settingElement_, ElementRowClick may set and release its own guard on it and the flag
    // still stays true.
    bool saved;
    explicit FlagGuard(bool& f) : flag(f), saved(f) { flag = true; }
    ~FlagGuard() { flag = saved; }
};

// N must be at least the number of ids, since the index is not checked. Places left over stay 0,
// and each id must fit in a byte.
template <size_t N> std::array<uint8_t, N> Ids(std::initializer_list<int> ids) {
    std::array<uint8_t, N> a{};
    size_t i = 0;
    for (int id : ids) a[i++] = static_cast<uint8_t>(id);
    return a;
}

} // namespace

// k counts from the start of the edited scheme. With scheme 1 being edited, byte 5 is read at
// index kColorSchemeSize + 5 of the array.
int ColorsPage::SchemeByte(int k) const {
    return static_cast<int>(dlg_.Model().Get("ColorSchemes", dlg_.EditedScheme * TMK::kColorSchemeSize + k));
}

void ColorsPage::SetSchemeByte(int k, int v) {
    dlg_.Model().Set("ColorSchemes", v, dlg_.EditedScheme * TMK::kColorSchemeSize + k);
}

// Palette words stand at the start of the scheme, low byte first, so word n takes bytes 2n and 2n
// + 1. Row 3 reads bytes 6 and 7; if they hold 0x34 and 0x12, the word is 0x1234. ColorChanged
// writes in the same order.
uint16_t ColorsPage::PaletteWord(int n) const {
    return static_cast<uint16_t>(SchemeByte(2 * n) | (SchemeByte(2 * n + 1) << 8));
}

QString ColorsPage::PaletteCaption(int row) const {
    return QString::fromStdString(PaletteRowCaption(row, EnglishVersion));
}

QTableWidget* ColorsPage::MakeGrid(const char* name, int rows, QWidget* parent) {
    auto* t = new QTableWidget(rows, 2, parent);
    t->setTabKeyNavigation(false);  // Tab moves on to the next control; arrows move in the grid
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setFocusPolicy(Qt::StrongFocus);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->setColumnWidth(1, 56);
    // QTableWidget creates no items by itself, and item() returns null for an empty cell.
    // FillGridCaptions uses the items of column 0 without a check, so they have to exist from the
    // start.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) t->setItem(r, c, new QTableWidgetItem);
    // Sixteen rows give 16 * 18 = 288 pixels plus the frame at the top and bottom.
    t->setFixedHeight(rows * kRowHeight + 2 * t->frameWidth());
    return t;
}

// The parent may be null when the sheet does not exist yet; BuildElementPage then gives the box
// its parent. The box is also entered in previews_, which is how Refresh finds it.
PreviewBox* ColorsPage::MakePreview(const char* name, QWidget* parent, std::function<void(PreviewRenderer&)> draw) {
    auto* box = new PreviewBox(name, 0, parent);
    TMK_SetParamsDlg* dlg = &dlg_;
    box->SetPainter([dlg, draw = std::move(draw)](PreviewRenderer& r) {
        // Binding happens at each paint, not once at creation, so the preview follows a change of
        // EditedScheme without being rebuilt.
        r.Bind(dlg->Model(), dlg->EditedScheme);
        draw(r);
    });
    previews_.push_back(box);
    return box;
}

void ColorsPage::Build() {
    QWidget* page = dlg_.PageContent("tsColor");
    // The cast is unchecked: the page's layout must be a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    cols->setSpacing(10);
    lay->addLayout(cols);
    lay->addStretch(1);

    // Left: the palette and its editor, the scheme choice, the reset.
    auto* left = new QVBoxLayout;
    auto* paletteBox = new QGroupBox(page);
    paletteBox->setObjectName("GroupBox1");
    // The title is not set here. Widgets entered in titled_ get their text and hint from Relabel,
    // which can be run again for another language.
    titled_.push_back({paletteBox, {"Палитра цветов", "Color palette"}, {}});
    auto* pl = new QVBoxLayout(paletteBox);
    palette_ = MakeGrid("sgPalette", 16, paletteBox);
    palette_->setItemDelegate(new ColorCellDelegate(palette_, [this](int row) { return PaletteWord(row); }));
    QObject::connect(palette_, &QTableWidget::currentCellChanged, palette_, [this] { PaletteRowClick(); });
    // currentCellChanged covers the keyboard and a click on another cell, but it is silent when
    // the current cell is clicked again; cellClicked covers that case. A click on a new cell runs
    // the handler twice with the same result.
    QObject::connect(palette_, &QTableWidget::cellClicked, palette_, [this] { PaletteRowClick(); });
    pl->addWidget(palette_);
    auto* edit = new QGroupBox(paletteBox);
    edit->setObjectName("gbColorTab");
    titled_.push_back({edit, kEditColor, {"Выберите нужную строку таблицы", "Select the desired table row"}});
    auto* eg = new QGridLayout(edit);
    paletteLabel_ = new QLabel(edit);
    paletteLabel_->setObjectName("lColorTab");
    eg->addWidget(paletteLabel_, 0, 0, 1, 2);
    // The order red, green, blue is shared by rgb_, rgbLabels_, the texts in Relabel and the
    // arguments of SplitColor and MakeColor. Changing it in one place would mix up the components.
    static const char* kRgb[3] = {"seR", "seG", "seB"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(edit);
        l->setObjectName(QString("l") + kRgb[i]);
        rgbLabels_.push_back(l);
        rgb_[i] = new QSpinBox(edit);
        rgb_[i]->setObjectName(kRgb[i]);
        rgb_[i]->setRange(0, 31);
        rgb_[i]->setAlignment(Qt::AlignRight);
        l->setBuddy(rgb_[i]);
        eg->addWidget(l, i + 1, 0);
        eg->addWidget(rgb_[i], i + 1, 1);
        // valueChanged also fires when code calls setValue, so code that merely shows a colour
        // must hold SuppressColorEvents while it does so.
        QObject::connect(rgb_[i], &QSpinBox::valueChanged, rgb_[i], [this] { ColorChanged(); });
    }
    eg->setColumnStretch(0, 1);
    pl->addWidget(edit);
    left->addWidget(paletteBox);

    Bound& scheme = dlg_.Bind().Add("rgCurrColorSchemeNum", page, {.onWrite = [this](int i) {
                                             // Set before the refresh, because the previews and
                                             // colour cells look up EditedScheme when they paint.
                                             dlg_.EditedScheme = i;
                                             dlg_.RefreshPreviews();
                                         }});
    left->addWidget(scheme.widget);
    reset_ = new QPushButton(page);
    reset_->setObjectName("bPaletteInit");
    QObject::connect(reset_, &QPushButton::clicked, reset_, [this] { Reset(); });
    left->addWidget(reset_);
    left->addStretch(1);
    cols->addLayout(left);

    // Right: the element tables with their previews.
    pcColorDisp_ = new QTabWidget(page);
    pcColorDisp_->setObjectName("pcColorDisp");

    // Digital screens: two previews on each of three inner pages, and the screen types.
    auto* types = new QWidget;
    auto* tl = new QVBoxLayout(types);
    tl->setContentsMargins(0, 0, 0, 0);
    auto refresh = [this] { dlg_.RefreshPreviews(); };
    for (auto [name, ru, en, field] : {std::tuple{"sgDispVar4", "Тип х4", "x4 type", "DispVar4"},
                                       std::tuple{"sgDispVar9", "Тип х9", "x9 type", "DispVar9"}}) {
        Bound& b = dlg_.Bind().Add(name, types, {.after = refresh});
        tl->addWidget(b.widget);
    }
    pcColorDig_ = new QTabWidget;
    pcColorDig_->setObjectName("pcColorDig");
    // One inner tab with two previews side by side, a on the left and b on the right, each with
    // the function that draws it.
    struct DigSheet {
        const char* sheet;
        const char* caption;
        const char* a;
        std::function<void(PreviewRenderer&)> drawA;
        const char* b;
        std::function<void(PreviewRenderer&)> drawB;
    };
    const DigSheet digSheets[] = {
        {"tsColorDig17", "x1,  x7", "pbDigit1",
         [](PreviewRenderer& r) {
             // Models with x1 screens show one; the others a single value.
             if (Has(r.Caps, Cap::DisplaysX1)) r.DrawX1(Ids<4>({55, 56, 10, 7}));
             else r.DrawSingle(12);
         },
         "pbDigit7", [](PreviewRenderer& r) { r.DrawX7(Ids<7>({12, 13, 16, 17, 11, 10, 7})); }},
        {"tsColorDig49", "x4, x9", "pbDigit4", [](PreviewRenderer& r) { r.DrawX4(Ids<4>({12, 13, 16, 17})); },
         "pbDigit9", [](PreviewRenderer& r) { r.DrawX9(Ids<9>({12, 13, 16, 17, 1, 4, 11, 10, 7})); }},
        {"tsColorDig63", "x6, x3", "pbDigit6", [](PreviewRenderer& r) { r.DrawX6(Ids<6>({12, 13, 16, 17, 11, 10})); },
         "pbDigit3", [](PreviewRenderer& r) { r.DrawX3(Ids<3>({12, 13, 16})); }},
    };
    std::vector<PreviewBox*> digPreviews;
    for (const DigSheet& d : digSheets) {
        auto* sheet = new QWidget;
        sheet->setObjectName(d.sheet);
        auto* sl = new QHBoxLayout(sheet);
        sl->setSpacing(6);
        // The draw function is passed by value, so the preview keeps its own copy and does not
        // depend on this local table after Build returns.
        sl->addWidget(MakePreview(d.a, sheet, d.drawA));
        sl->addWidget(MakePreview(d.b, sheet, d.drawB));
        // These captions are the same in both languages, so the inner sheets are not entered in
        // titled_.
        pcColorDig_->addTab(sheet, QString::fromUtf8(d.caption));
    }
    pcColorDig_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    BuildElementPage(pcColorDisp_, "tsColorDigit", ColourSheets()[0].caption, grids_[0], "sgDigit", "gbDig",
                     "lDigit", "seDigit", SheetOffsets(0), SheetRows(0), {}, types);
    // The sheet just built must be tab 0. Its layout holds the table column at 0 and a stretch at
    // 1; inserting at 1 puts the preview tabs between them.
    static_cast<QHBoxLayout*>(pcColorDisp_->widget(0)->layout())->insertWidget(1, pcColorDig_, 0, Qt::AlignTop);

    BuildElementPage(pcColorDisp_, "tsColorMenu", ColourSheets()[1].caption, grids_[1], "sgMenu", "gbMenu", "lMenu",
                     "seMenu", SheetOffsets(1), SheetRows(1), {MakePreview("pbMenu", nullptr, [](PreviewRenderer& r) { r.DrawMenu(); })});
    BuildElementPage(pcColorDisp_, "tsColorGraph", ColourSheets()[2].caption, grids_[2], "sgGraph", "gbGraph", "lGraph",
                     "seGraph", SheetOffsets(2), SheetRows(2),
                     {MakePreview("pbGraph", nullptr, [](PreviewRenderer& r) { r.DrawGraphs(14, 13); })});
    BuildElementPage(pcColorDisp_, "tsColorArrow", ColourSheets()[3].caption, grids_[3], "sgArrow",
                     "gbArrow", "lArrow", "seArrow", SheetOffsets(3), SheetRows(3),
                     {MakePreview("pbArrow", nullptr, [](PreviewRenderer& r) { r.DrawArrows(13, 12); }),
                      MakePreview("pbArrowM", nullptr, [](PreviewRenderer& r) { r.DrawArrows(14, 12); })});
    cols->addWidget(pcColorDisp_, 0, Qt::AlignTop);
    cols->addStretch(1);
    // Once every sheet is there: changing the visible sheet redraws what it shows.
    for (QTabWidget* t : {pcColorDisp_, pcColorDig_})
        QObject::connect(t, &QTabWidget::currentChanged, t, [this] { dlg_.RefreshPreviews(); });

    // The rows of the scheme being edited, for the marks, the filter and the search.
    auto base = [this] { return dlg_.EditedScheme * TMK::kColorSchemeSize; };
    // A palette row stands for two bytes of the array. With scheme 1 being edited, row 3 covers
    // kColorSchemeSize + 6 and kColorSchemeSize + 7.
    dlg_.AddGrid(palette_, "tsColor", {"Палитра цветов", "Color palette"}, [this, base] {
        std::vector<TMK_SetParamsDlg::GridCell> cells;
        for (int n = 0; n < 16; ++n)
            cells.push_back({n, 0, "ColorSchemes", {base() + 2 * n, base() + 2 * n + 1},
                             QString::fromStdString(PaletteRowCaption(n, false)),
                             QString::fromStdString(PaletteRowCaption(n, true)), {}});
        return cells;
    });
    for (ElementGrid& g : grids_) {
        // The position in grids_ doubles as the sheet number, which holds because the calls above
        // fill grids_[0] to grids_[3] from ColourSheets() entries 0 to 3. Both must keep the same
        // order.
        const size_t sheet = static_cast<size_t>(&g - grids_);
        dlg_.AddGrid(g.table, "tsColor", ColourSheets()[sheet].caption, [this, base, &g] {
            std::vector<TMK_SetParamsDlg::GridCell> cells;
            for (size_t r = 0; r < g.offsets.size(); ++r)
                cells.push_back({static_cast<int>(r), 0, "ColorSchemes", {base() + g.offsets[r]},
                                 QString::fromUtf8(std::string(g.captions[r].ru)), QString::fromUtf8(std::string(g.captions[r].get(true))),
                                 QString::fromStdString(PaletteRowCaption(SchemeByte(g.offsets[r]) & 0x0F,
                                                                          EnglishVersion))});
            return cells;
        });
    }
}

// Fills g and builds its sheet: the table with its editor below, extra under that, and the
// previews to the right. Offsets and captions must have the same length, since the table gets its
// row count from the offsets while FillGridCaptions runs over the captions. The signal handlers
// and the delegate keep a pointer to g, so it has to stay at its address as long as the widgets
// live.
void ColorsPage::BuildElementPage(QTabWidget* tabs, const char* sheetName, BiText caption, ElementGrid& g,
                                  const char* grid, const char* box, const char* label, const char* spin,
                                  std::vector<int> offsets, std::vector<BiText> captions,
                                  const std::vector<PreviewBox*>& previews, QWidget* extra) {
    auto* sheet = new QWidget;
    sheet->setObjectName(sheetName);
    titled_.push_back({sheet, caption, {}});
    auto* sl = new QHBoxLayout(sheet);
    sl->setSpacing(10);
    auto* col = new QVBoxLayout;
    g.offsets = std::move(offsets);
    g.captions = std::move(captions);
    g.table = MakeGrid(grid, static_cast<int>(g.offsets.size()), sheet);
    ElementGrid* gp = &g;
    g.table->setItemDelegate(new ColorCellDelegate(g.table, [this, gp](int row) {
        // The low four bits choose the palette row: a stored 19 (0x13) is drawn in the colour of
        // row 3.
        return PaletteWord(SchemeByte(gp->offsets[static_cast<size_t>(row)]) & 0x0F);
    }));
    QObject::connect(g.table, &QTableWidget::currentCellChanged, g.table, [this, gp] { ElementRowClick(*gp); });
    QObject::connect(g.table, &QTableWidget::cellClicked, g.table, [this, gp] { ElementRowClick(*gp); });
    col->addWidget(g.table);
    auto* gb = new QGroupBox(sheet);
    gb->setObjectName(box);
    titled_.push_back({gb, kEditColor, kElementHint});
    auto* gl = new QHBoxLayout(gb);
    g.label = new QLabel(gb);
    g.label->setObjectName(label);
    g.spin = new QSpinBox(gb);
    g.spin->setObjectName(spin);
    g.spin->setRange(0, 15);
    g.spin->setAlignment(Qt::AlignRight);
    gl->addWidget(g.label, 1);
    gl->addWidget(g.spin);
    QObject::connect(g.spin, &QSpinBox::valueChanged, g.spin, [this, gp](int v) { ElementChanged(*gp, v); });
    col->addWidget(gb);
    if (extra) {
        extra->setParent(sheet);
        col->addWidget(extra);
    }
    col->addStretch(1);
    sl->addLayout(col);
    for (PreviewBox* p : previews) {
        p->setParent(sheet);
        sl->addWidget(p, 0, Qt::AlignTop);
    }
    sl->addStretch(1);
    tabs->addTab(sheet, Q(caption));
}

// Group boxes take the text as their title, and sheets of pcColorDisp_ take it as their tab
// caption. An entry with an empty hint leaves the widget's tooltip alone.
void ColorsPage::Relabel() {
    for (const Titled& t : titled_) {
        if (auto* gb = qobject_cast<QGroupBox*>(t.widget)) gb->setTitle(Q(t.text));
        else if (pcColorDisp_->indexOf(t.widget) >= 0) pcColorDisp_->setTabText(pcColorDisp_->indexOf(t.widget), Q(t.text));
        if (!t.hint.ru.empty()) t.widget->setToolTip(Q(t.hint));
    }
    static const BiText kRgbTexts[3] = {{"Красный", "Red"}, {"Зеленый", "Green"}, {"Синий", "Blue"}};
    for (int i = 0; i < 3; ++i) rgbLabels_[static_cast<size_t>(i)]->setText(Q(kRgbTexts[i]));
    reset_->setText(Q({"Все в исх.состояние", "Initialize all"}));
}

void ColorsPage::FillGridCaptions() {
    for (int r = 0; r < 16; ++r) palette_->item(r, 0)->setText(PaletteCaption(r));
    palette_->resizeColumnToContents(0);
    // The extra 8 pixels leave room for the delegate's 2-pixel text offset and a margin on the
    // right. The fixed width below is built from these columns, so it must be computed after them.
    palette_->setColumnWidth(0, palette_->columnWidth(0) + 8);
    palette_->setFixedWidth(palette_->columnWidth(0) + palette_->columnWidth(1) + 2 * palette_->frameWidth());
    for (ElementGrid& g : grids_) {
        for (size_t r = 0; r < g.captions.size(); ++r) g.table->item(static_cast<int>(r), 0)->setText(Q(g.captions[r]));
    }
    // The element tables share one width, so that the previews beside them line up.
    int w = 0;
    // The widest caption is found first and applied in a second pass. If the columns need 90, 120,
    // 100 and 110 pixels, w becomes 128 and all four tables get it.
    for (ElementGrid& g : grids_) {
        g.table->resizeColumnToContents(0);
        w = std::max(w, g.table->columnWidth(0) + 8);
    }
    for (ElementGrid& g : grids_) {
        g.table->setColumnWidth(0, w);
        g.table->setFixedWidth(w + g.table->columnWidth(1) + 2 * g.table->frameWidth());
    }
}

void ColorsPage::Load(LoadGroup g) {
    if (g == LoadGroup::ColourEditors) LoadColourEditors();
}

// Returns the editors to row 0 and shows its stored values without writing to the model. The
// values are set explicitly and not left to the row handlers: PaletteRowClick returns at once
// while SuppressColorEvents is set, and setCurrentCell sends no signal if row 0 was already
// current.
void ColorsPage::LoadColourEditors() {
    FlagGuard mute(dlg_.SuppressColorEvents);
    {
        FlagGuard quiet(settingElement_);
        palette_->setCurrentCell(0, 0);
        for (ElementGrid& eg : grids_) eg.table->setCurrentCell(0, 0);
    }
    paletteLabel_->setText(PaletteCaption(0));
    int rgb[3];
    SplitColor(PaletteWord(0), rgb[0], rgb[1], rgb[2]);
    for (int i = 0; i < 3; ++i) rgb_[i]->setValue(rgb[i]);
    {
        // ElementChanged checks settingElement_ and not SuppressColorEvents, so the guard at the
        // top does not cover these spin boxes.
        FlagGuard quiet(settingElement_);
        for (ElementGrid& eg : grids_) {
            eg.label->setText(Q(eg.captions[0]));
            eg.spin->setValue(SchemeByte(eg.offsets[0]));
        }
    }
    Binder& b = dlg_.Bind();
    // A stored type that is neither item leaves the choice as it was.
    for (auto [name, field] : {std::pair{"sgDispVar4", "DispVar4"}, std::pair{"sgDispVar9", "DispVar9"}}) {
        const int64_t v = dlg_.Model().Get(field);
        if (v == 0 || v == 1) b.SetIndex(name, static_cast<int>(v));
    }
    b.SetIndex("rgCurrColorSchemeNum", dlg_.EditedScheme);
}

void ColorsPage::PaletteRowClick() {
    if (dlg_.SuppressColorEvents) return;
    const int row = palette_->currentRow();
    // currentRow is -1 when no cell is current; there is then nothing to show.
    if (row < 0) return;
    paletteLabel_->setText(PaletteCaption(row));
    int rgb[3];
    SplitColor(PaletteWord(row), rgb[0], rgb[1], rgb[2]);
    // The three boxes change one after another. Going from (31, 0, 0) to (0, 0, 31), they read (0,
    // 0, 0) after the first step, and without the guard ColorChanged would store that black in the
    // newly selected row.
    FlagGuard mute(dlg_.SuppressColorEvents);
    for (int i = 0; i < 3; ++i) rgb_[i]->setValue(rgb[i]);
}

// Rebuilds the whole word from all three boxes whichever one changed, and stores it in the current
// palette row. Elements that refer to this row change colour with it, as they hold its number and
// not the colour.
void ColorsPage::ColorChanged() {
    if (dlg_.SuppressColorEvents) return;
    const int row = palette_->currentRow();
    if (row < 0) return;
    const uint16_t word = MakeColor(rgb_[0]->value(), rgb_[1]->value(), rgb_[2]->value());
    // Low byte first, as PaletteWord reads it: 0x7C1F in row 2 puts 0x1F in byte 4 and 0x7C in
    // byte 5.
    SetSchemeByte(2 * row, word & 0xFF);
    SetSchemeByte(2 * row + 1, word >> 8);
    dlg_.RefreshPreviews();
}

// Runs even while SuppressColorEvents is set; it touches nothing but the label and spin box of its
// own sheet.
void ColorsPage::ElementRowClick(ElementGrid& g) {
    const int row = g.table->currentRow();
    if (row < 0) return;
    g.label->setText(Q(g.captions[static_cast<size_t>(row)]));
    // Showing the stored index is not an edit (a stored value beyond 15 shows clamped and
    // stays as it is until the user changes it).
    FlagGuard quiet(settingElement_);
    g.spin->setValue(SchemeByte(g.offsets[static_cast<size_t>(row)]));
}

void ColorsPage::ElementChanged(ElementGrid& g, int value) {
    if (settingElement_) return;
    const int row = g.table->currentRow();
    if (row < 0) return;
    // Replaces the whole byte, including upper bits that the display masks off: a stored 0x13
    // becomes 4 when the user picks 4.
    SetSchemeByte(g.offsets[static_cast<size_t>(row)], value);
    dlg_.RefreshPreviews();
}

// Does nothing unless the colour page is the current one, which spares the repaints while another
// page is open.
void ColorsPage::Refresh() {
    if (dlg_.pcDisp()->currentWidget() != dlg_.Page("tsColor")) return;
    // A table draws its cells on the viewport, so that is the widget to update. The delegates then
    // fetch the colours from the model again.
    palette_->viewport()->update();
    for (ElementGrid& g : grids_) g.table->viewport()->update();
    for (PreviewBox* p : previews_)
        if (p->isVisible()) p->update();
    // The manual-mode scheme and the consumption limit of the page "Разное" follow the model;
    // a page that does not have them is no error.
    try {
        dlg_.Bind().Load("rgActiveColorScheme");
        dlg_.Bind().Load("seExpPBLim");
    } catch (...) {
    }
}

void ColorsPage::Reset() {
    if (!AskYesNo(Q({"Привести все настройки цветовых схем в исходное состояние?",
                     "Initialize all the color scheme settings to their original state? "})))
        return;
    TMK& mk = dlg_.Model();
    // Both schemes are reset, not just the edited one. Byte k of scheme 1 goes to kColorSchemeSize
    // + k, the layout SchemeByte reads.
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < TMK::kColorSchemeSize; ++k)
            mk.Set("ColorSchemes", mk.ColorSchemeDefaults[static_cast<size_t>(s)][static_cast<size_t>(k)],
                   s * TMK::kColorSchemeSize + k);
    // The defaults are already in the model and EditedScheme is 0 before the refresh and reload,
    // so whatever reads through it then sees the restored first scheme.
    dlg_.EditedScheme = 0;
    dlg_.Bind().SetIndex("rgCurrColorSchemeNum", 0);
    dlg_.RefreshPreviews();
    dlg_.LoadControls();
}

} // namespace mk::gui
