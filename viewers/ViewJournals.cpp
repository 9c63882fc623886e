/*
 * Shows the trip, refuelling, totals and error records of a model in a modal dialog, where the
 * user can clear them and save them as text, CSV or pictures. ViewJournals loads the blocks, keeps
 * copies of their records and runs the dialog; on the first show the dialog turns the records into
 * text grids and charts. Clearing changes the model's records at once and redraws from them, but
 * the blocks are stored only after OK, and otherwise the copies are put back. The helpers at the
 * top build, fill and measure the tables, and leave each table's layout in its dynamic properties
 * for later calls. The history source for the long-term charts is held in function statics, set
 * for one opening or as a fallback.
 */
#include "viewers/ViewJournals.h"

#include "gui/FileFolders.h"
#include "gui/Texts.h"
#include "gui/Messages.h"
#include "journals/JournalCsv.h"
#include "journals/Journals.h"
#include "viewers/JournalChartsPage.h"
#include "model/MK.h"
#include "util/Lang.h"
#include "gui/TestHook.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <exception>
#include <vector>

namespace mk::gui {
namespace {

// The fallback source. It is returned by reference so that SetJournalsHistorySource can assign to
// it, and it keeps its value from one opening to the next.
JournalHistorySource& HistorySource() {
    static JournalHistorySource s;
    return s;
}

// The source of the opening under way; the tests' one when it was given none.
JournalHistorySource& OpeningSource() {
    // Held apart from HistorySource so that one opening cannot overwrite the fallback. An empty
    // function counts as false, which is how FillCharts sees that this opening brought no source.
    static JournalHistorySource s;
    return s;
}

// Returns an empty string when the user cancels, which bTripClick takes as nothing to save.
QString DefaultChooser(QWidget* parent, const QString& folder) {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDirectory(folder);
    dlg.setNameFilter(T("Текстовые файлы (*.txt)", "Text files (*.txt)"));
    // A name typed without a suffix gets this one: "trips" comes back as "trips.txt".
    dlg.setDefaultSuffix("txt");
    // The export overwrites without asking, as the journals' own save always did.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

// The journal functions give UTF-8 std::string texts; Qt's widgets take QString.
QString U(const std::string& s) { return QString::fromStdString(s); }

// The cells of a string grid: fixed rows and columns look like buttons and cannot be
// selected; data cells of the journal grids are right-aligned 2 pixels from the edge.
constexpr int kFixedRole = Qt::UserRole + 1;

// Paints fixed and right-aligned cells by hand and leaves ordinary left-aligned data cells to Qt.
// Whether a cell is fixed is read from the item's kFixedRole, which SetCell sets; the alignment
// holds for the whole grid.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(bool rightAligned, QObject* parent) : QStyledItemDelegate(parent), right_(rightAligned) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool fixed = index.data(kFixedRole).toBool();
        if (!fixed && !right_) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QRect r = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool selected = !fixed && (option.state & QStyle::State_Selected);
        // Fixed cells are disabled items (never current), yet drawn in the normal colours.
        const QPalette::ColorGroup cg = fixed ? QPalette::Active : option.palette.currentColorGroup();
        const QPalette& pal = option.palette;
        p->save();
        // drawText at a point does not stop at the cell's border, so without the clip a long text
        // would run into the neighbouring cells.
        p->setClipRect(r);
        p->fillRect(r, pal.brush(cg, fixed ? QPalette::Button : selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(pal.color(cg, fixed ? QPalette::ButtonText : selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        const QFontMetrics fm(option.font);
        // right() is the last pixel inside the cell, hence the + 1. In a cell from 0, 140 wide,
        // with a text of 60 pixels: 139 + 1 - 60 - 2 = 78, so the text ends at 138, two pixels
        // before the edge.
        const int x = fixed ? r.left() + 2 : r.right() + 1 - fm.horizontalAdvance(text) - 2;
        // The point given to drawText is on the text's baseline, so the ascent is added to bring
        // the top of the letters 2 pixels under the cell's top.
        p->drawText(QPoint(x, r.top() + 2 + fm.ascent()), text);
        p->restore();
    }

private:
    bool right_;
};

// What MakeGrid needs to build one table; the number of widths is the number of columns. The name
// and the widths are only borrowed: a copied shape refers to the same width list, so it must not
// be used after the shape it was copied from is gone.
struct GridShape {
    const char* name;
    std::initializer_list<int> widths;
    int rows;
    int rowHeight;
    int fixedRows;
    int fixedCols;
    bool vscroll;
    bool rightAligned;
};

// Creates an empty table without visible headers; its items appear only when SetCell first writes
// them. The parent owns the table, and the table owns its delegate.
QTableWidget* MakeGrid(QWidget* parent, const GridShape& s) {
    auto* g = new QTableWidget(s.rows, static_cast<int>(s.widths.size()), parent);
    g->setObjectName(s.name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setDefaultSectionSize(s.rowHeight);
    // FitColumns may narrow a column to 8 pixels, so the header's own minimum has to lie below
    // that.
    g->horizontalHeader()->setMinimumSectionSize(1);
    int c = 0;
    QVariantList widths;
    for (int w : s.widths) {
        g->setColumnWidth(c++, w);
        widths << w;
    }
    // FitColumns changes the real widths, so the layout's widths are kept here and each fitting
    // starts from them again instead of from the last result.
    g->setProperty("baseWidths", widths);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(s.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->setWordWrap(false);
    g->setTextElideMode(Qt::ElideNone);
    g->setItemDelegate(new CellDelegate(s.rightAligned, g));
    // SetCell reads these two when it creates an item, so they must be set before the first cell
    // is written.
    g->setProperty("fixedRows", s.fixedRows);
    g->setProperty("fixedCols", s.fixedCols);
    return g;
}

// Writes one cell; fixed cells are neither selectable nor enabled, so the current cell of
// the grid is always a data cell, as in a grid with fixed rows.
void SetCell(QTableWidget* g, int row, int col, const QString& text) {
    QTableWidgetItem* it = g->item(row, col);
    // Flags and role are given once, when the item is created; later calls change only the text. A
    // cell never written has no item, which is why the other helpers test for null.
    if (!it) {
        it = new QTableWidgetItem;
        const bool fixed = row < g->property("fixedRows").toInt() || col < g->property("fixedCols").toInt();
        if (fixed) {
            it->setFlags(Qt::NoItemFlags);
            it->setData(kFixedRole, true);
        } else {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        // The table takes ownership of the item here.
        g->setItem(row, col, it);
    }
    it->setText(text);
}

// Empties the texts but keeps the items, and so their flags and fixed role.
void ClearCells(QTableWidget* g) {
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            if (QTableWidgetItem* it = g->item(r, c)) it->setText(QString());
}

// Rows 0.. of the grid from the texts; the row count becomes the number of rows written.
void FitColumns(QTableWidget* g);

void WriteRows(QTableWidget* g, const mk::Grid& rows) {
    // The row count only grows here: 5 rows written into a grid of 22 leave it at 22, and the
    // cells beyond them keep their text. FillTotals and FillFreezeFrame therefore clear first and
    // set the final count themselves.
    if (g->rowCount() < static_cast<int>(rows.size())) g->setRowCount(static_cast<int>(rows.size()));
    // Texts beyond the grid's last column are dropped; the columns are set once by MakeGrid.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size() && static_cast<int>(c) < g->columnCount(); ++c)
            SetCell(g, static_cast<int>(r), static_cast<int>(c), U(rows[r][c]));
    FitColumns(g);
}

// The column widths of the layout, widened where a text of the grid would be clipped in the
// font of this platform; the width comes from columns with room to spare, the roomiest first,
// so the grid keeps its size. Only when no room is left a horizontal scroll bar appears.
void FitColumns(QTableWidget* g) {
    const QVariantList base = g->property("baseWidths").toList();
    const int n = g->columnCount();
    const QFontMetrics fm(g->font());
    // For each column, need is the widest text plus 6 pixels of margin, and w is the width it will
    // get. An empty column needs 0.
    std::vector<int> need(static_cast<size_t>(n), 0), w(static_cast<size_t>(n), 0);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (const QTableWidgetItem* it = g->item(r, c); it && !it->text().isEmpty())
                need[size_t(c)] = std::max(need[size_t(c)], fm.horizontalAdvance(it->text()) + 6);
        // Starts from the layout's width or the needed one, whichever is larger; 64 stands in for
        // a column without a layout width.
        w[size_t(c)] = std::max(c < base.size() ? base[c].toInt() : 64, need[size_t(c)]);
    }
    int avail = g->width() - 2 * g->frameWidth();
    // Room for the vertical bar is set aside even while it is hidden, so its appearing does not
    // cover the last column.
    if (g->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) avail -= g->verticalScrollBar()->sizeHint().width();
    int excess = -avail;
    for (int x : w) excess += x;
    // Each round narrows the column with the most spare width. With widths 380 and 200, needs 100
    // and 200, and 533 pixels available, the excess is 47; the first column has 280 to spare,
    // gives 47 and ends at 333. Every round either removes the excess or uses up one column's
    // room, so the loop ends.
    while (excess > 0) {
        size_t roomiest = 0;
        int room = 0;
        // No column goes below its text or below 8 pixels, so an empty one stays visible. With
        // equal room the leftmost column is taken, as the comparison is strict.
        for (size_t c = 0; c < w.size(); ++c)
            if (w[c] - std::max(need[c], 8) > room) {
                room = w[c] - std::max(need[c], 8);
                roomiest = c;
            }
        if (room <= 0) break;
        const int take = std::min(room, excess);
        w[roomiest] -= take;
        excess -= take;
    }
    for (int c = 0; c < n; ++c) g->setColumnWidth(c, w[size_t(c)]);
    // Set anew at each fitting, so the bar goes away again once shorter texts fit.
    g->setHorizontalScrollBarPolicy(excess > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// The grid as shown: every row, every column, UTF-8.
mk::Grid GridOf(const QTableWidget* g) {
    mk::Grid out;
    for (int r = 0; r < g->rowCount(); ++r) {
        mk::GridRow row;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem* it = g->item(r, c);
            // A cell without an item gives an empty string, so every row has the same number of
            // columns.
            row.push_back(it ? it->text().toStdString() : std::string());
        }
        out.push_back(std::move(row));
    }
    return out;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // In a dialog an auto-default button takes over the Enter key while it has the focus; with
    // this off, Enter stays with OK.
    b->setAutoDefault(false);
    return b;
}

// The top left corner of a totals grid on its page. The label stands 14 pixels above it, so a grid
// at y 22 has its label at y 8.
struct TotalsPlace {
    TotalsGroup group;
    int x, y;
};
// In the order the page fills them.
constexpr TotalsPlace kTotalsPlaces[kTotalsGroupCount] = {
    {TotalsGroup::All, 8, 22},       {TotalsGroup::Trip, 8, 174},    {TotalsGroup::Reset, 8, 326},
    {TotalsGroup::Stop, 344, 22},    {TotalsGroup::NoStop, 344, 174}, {TotalsGroup::Tank, 344, 326},
    {TotalsGroup::OilOnly, 680, 22}, {TotalsGroup::GasOnly, 680, 174},
};

// Used for the first placing and again on each resize. The columns of 380 and 144 make 524, which
// leaves 28 pixels for the frame and the scroll bar.
constexpr int kStopCadrWidth = 552;

} // namespace

// Only builds the controls. The records are first read for display in showEvent, and the language
// stays as it was at construction.
TMK_ViewJournalsDlg::TMK_ViewJournalsDlg(TMK& mk, QWidget* parent)
    : QDialog(parent), mk_(mk), english_(EnglishVersion) {
    setObjectName("MK_ViewJournalsDlg");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Kind 0 when the image's protocol cannot be built; every opening shows the same texts.
    faultFormat_ = FaultFormatOf(mk_);
    BuildControls();
}

// Searches the whole tree of children, so the grids inside the tab pages are found too; an unknown
// name gives null.
QTableWidget* TMK_ViewJournalsDlg::Grid(const QString& name) const { return findChild<QTableWidget*>(name); }
QPushButton* TMK_ViewJournalsDlg::Button(const QString& name) const { return findChild<QPushButton*>(name); }

void TMK_ViewJournalsDlg::BuildControls() {
    setFixedSize(1016, 523);
    {
        // The layout is made for an 11-pixel interface font.
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
    }
    setWindowTitle(QString::fromUtf8("Просмотр журналов"));

    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName("pcMain");
    pcMain_->setGeometry(0, 0, 1016, 489);
    QFont bold = pcMain_->font();
    bold.setBold(true);
    pcMain_->setFont(bold);

    // The order of these calls sets the page numbers 0 to 4, on which the English titles in
    // FormShow and the switch in bCsvClick rely. Moving a page means changing both.
    auto addPage = [&](const char* name, const char* ru) {
        auto* page = new QWidget;
        page->setObjectName(name);
        pcMain_->addTab(page, QString::fromUtf8(ru));
        return page;
    };
    // The nine columns add up to 993 of the grid's 1008 pixels, and 22 rows of 18 make 396 of its
    // 425, so the layout does without a vertical bar.
    const GridShape journalShape{"", {50, 140, 96, 84, 131, 156, 145, 113, 78}, 22, 18, 1, 1, false, true};

    QWidget* tsTrip = addPage("tsTrip", "Журнал поездок");
    GridShape s = journalShape;
    s.name = "sgTrip";
    sgTrip_ = MakeGrid(tsTrip, s);
    sgTrip_->setGeometry(0, 0, 1008, 425);
    bTripReset_ = MakeButton(tsTrip, "bTripReset", {624, 432, 177, 25});
    bTrip_ = MakeButton(tsTrip, "bTrip", {824, 432, 177, 25});

    QWidget* tsTank = addPage("tsTank", "Журнал заправок");
    s.name = "sgTank";
    sgTank_ = MakeGrid(tsTank, s);
    sgTank_->setGeometry(0, 0, 1008, 425);
    bTankReset_ = MakeButton(tsTank, "bTankReset", {624, 432, 177, 25});
    bTank_ = MakeButton(tsTank, "bTank", {824, 432, 177, 25});

    QWidget* tsAver = addPage("tsAver", "Средние");
    for (const TotalsPlace& t : kTotalsPlaces) {
        // The arrays are indexed by the value of the group, not by its place in the list, so that
        // eventFilter can turn an index back into a group.
        const int i = static_cast<int>(t.group);
        const std::string name = TotalsGridName(t.group);
        QTableWidget* g = MakeGrid(tsAver, GridShape{name.c_str(), {147, 116}, 6, 20, 0, 0, true, false});
        g->setGeometry(t.x, t.y, 273, 131);
        // Mouse events over the cells go to the table's viewport, not to the table, so the filter
        // has to sit there.
        g->viewport()->installEventFilter(this);
        totals_[i] = g;
        auto* l = new QLabel(tsAver);
        // Drops the "sg" of the grid's name: sgAllSum gives the label lAllSum.
        l->setObjectName(QString::fromStdString("l" + name.substr(2)));
        l->setGeometry(t.x, t.y - 14, 273, 14);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setText(U(TotalsLabel(t.group, false)));
        totalsLabels_[i] = l;
    }
    Label9_ = new QLabel(tsAver);
    Label9_->setObjectName("Label9");
    Label9_->setGeometry(680, 352, 265, 49);
    Label9_->setAlignment(Qt::AlignCenter);
    Label9_->setWordWrap(true);
    Label9_->setText(QString::fromUtf8(
        "Для сброса накопителей сделайте двойной щелчок мыши на соответствующей таблице"));

    QWidget* tsErr = addPage("tsErr", "Журнал ошибок");
    sgErrors_ = MakeGrid(tsErr, GridShape{"sgErrors", {50, 140, 231}, 8, 19, 1, 1, false, false});
    sgErrors_->setGeometry(0, 0, 449, 409);
    sgErrors_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgStopCadr_ = MakeGrid(tsErr, GridShape{"sgStopCadr", {380, 144}, 41, 19, 0, 0, true, false});
    sgStopCadr_->setGeometry(1008 - kStopCadrWidth, 0, kStopCadrWidth, 461);
    tsErr->installEventFilter(this);  // keeps sgStopCadr on the right edge, full height
    bErrrJReset_ = MakeButton(tsErr, "bErrrJReset", {256, 424, 177, 25});

    QWidget* tsCharts = addPage("tsCharts", "Графики");
    charts_ = new TJournalChartsPage(english_, tsCharts);
    charts_->setGeometry(0, 0, 1008, 461);
    // A child of the dialog and not of a page, so it stays in reach on every tab; bCsvClick finds
    // the journal from the current one.
    bCsv_ = MakeButton(this, "bCsv", {8, 493, 260, 22});
    bCsv_->setText(english_ ? QStringLiteral("Export for a spreadsheet...")
                            : QString::fromUtf8("Экспорт для электронной таблицы..."));

    for (QPushButton* b : {bTripReset_, bTankReset_, bErrrJReset_}) b->setText(QString::fromUtf8("Очистить"));
    for (QPushButton* b : {bTrip_, bTank_}) b->setText(QString::fromUtf8("Сохранить в файл"));

    OKBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    OKBtn_->setObjectName("OKBtn");
    OKBtn_->setGeometry(819, 493, 77, 22);
    OKBtn_->setDefault(true);
    CancelBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                 QString::fromUtf8("Отмена"), this);
    CancelBtn_->setObjectName("CancelBtn");
    CancelBtn_->setGeometry(915, 493, 77, 22);
    CancelBtn_->setAutoDefault(false);

    connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(bTrip_, &QPushButton::clicked, this, [this] { bTripClick(sgTrip_); });
    connect(bTank_, &QPushButton::clicked, this, [this] { bTripClick(sgTank_); });
    connect(charts_->bChartPng(), &QPushButton::clicked, this, &TMK_ViewJournalsDlg::bChartPngClick);
    connect(bCsv_, &QPushButton::clicked, this, &TMK_ViewJournalsDlg::bCsvClick);
    connect(bTripReset_, &QPushButton::clicked, this, &TMK_ViewJournalsDlg::bTripResetClick);
    connect(bTankReset_, &QPushButton::clicked, this, &TMK_ViewJournalsDlg::bTankResetClick);
    connect(bErrrJReset_, &QPushButton::clicked, this, &TMK_ViewJournalsDlg::bErrrJResetClick);
    // Row 0 holds the headings and -1 means no current cell; neither has a freeze frame.
    connect(sgErrors_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 1) FillFreezeFrame();
    });
    // Clicking the row that is already current changes no cell and sends no currentCellChanged, so
    // the click refills the frame itself.
    connect(sgErrors_, &QTableWidget::cellClicked, this, [this](int, int) { FillFreezeFrame(); });

    if (QScreen* sc = QApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

// A double click on a totals grid clears that group and goes no further. The resize is only
// watched: it still passes on to the page.
bool TMK_ViewJournalsDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < kTotalsGroupCount; ++i)
            if (totals_[i] && watched == totals_[i]->viewport()) {
                TotalsDblClick(static_cast<TotalsGroup>(i));
                return true;
            }
    }
    if (e->type() == QEvent::Resize && sgStopCadr_ && watched == sgStopCadr_->parentWidget()) {
        auto* page = static_cast<QWidget*>(watched);
        sgStopCadr_->setGeometry(page->width() - kStopCadrWidth, 0, kStopCadrWidth, page->height());
    }
    return QDialog::eventFilter(watched, e);
}

void TMK_ViewJournalsDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once; only the first show sets the texts and fills the
    // pages.
    if (!shown_) {
        shown_ = true;
        FormShow();
        // Tests drive the dialog from inside its own modal loop, as a user would.
        if (TestHookOf<TMK_ViewJournalsDlg>()) QMetaObject::invokeMethod(this, [this] { RunTestHook(*this); }, Qt::QueuedConnection);
    }
}

// Puts the English texts over the Russian ones from BuildControls, then fills every page from the
// records.
void TMK_ViewJournalsDlg::FormShow() {
    pcMain_->setCurrentIndex(0);
    saveFolder_ = StartFolder("Journals");
    if (english_) {
        setWindowTitle("Viewing logs");
        const char* pages[] = {"Trip log", "Petrol log", "Average", "Faults log", "Charts"};
        for (int i = 0; i < 5; ++i) pcMain_->setTabText(i, pages[i]);
        for (QPushButton* b : {bTripReset_, bTankReset_, bErrrJReset_}) b->setText("Clear");
        for (QPushButton* b : {bTrip_, bTank_}) b->setText("Save to file");
        CancelBtn_->setText("Cancel");
        Label9_->setText("To reset the adders, double-click on the corresponding table");
        for (const TotalsPlace& t : kTotalsPlaces)
            totalsLabels_[static_cast<int>(t.group)]->setText(U(TotalsLabel(t.group, true)));
    }
    FillTripJournal();
    FillTankJournal();
    FillErrorList();
    for (const TotalsPlace& t : kTotalsPlaces) FillTotals(t.group);
    FillCharts();
}

// Builds the whole list anew from the records, which is why each clearing calls it. The charts of
// this read come first, the monthly ones after them.
void TMK_ViewJournalsDlg::FillCharts() {
    std::vector<ChartData> charts = JournalCharts(mk_.Records, faultFormat_, english_);
    // The source given to this opening goes before the fallback; if both are empty, the monthly
    // charts are left out.
    if (const JournalHistorySource& source = OpeningSource() ? OpeningSource() : HistorySource()) {
        try {
            // Reading, merging and chart building are all done before the first push_back, so an
            // exception from them leaves the list with this read's charts alone.
            for (ChartData& c : MonthlyCharts(MergeReads(source(mk_)), english_)) charts.push_back(std::move(c));
        } catch (const std::exception& ex) {
            // the charts of this read still show; the archive's fault is said once
            ShowError(QString::fromUtf8(ex.what()));
        }
    }
    charts_->SetCharts(std::move(charts));
}

void TMK_ViewJournalsDlg::bChartPngClick() {
    // Null when there is no chart to save.
    const ChartData* c = charts_->Current();
    if (!c) return;
    const QString path = ChooseSavePath(this, "Journals", QString::fromStdString(c->id) + ".png",
                                        T("Рисунки PNG (*.png)", "PNG pictures (*.png)"), "png");
    if (path.isEmpty()) return;
    QString reason;
    if (!SavePng(path, charts_->Picture(), reason))
        ShowError(T("Не удалось сохранить ", "Cannot save ") + path + ": " + reason);
}

void TMK_ViewJournalsDlg::bCsvClick() {
    // Also the answer for a chart whose id matches none of the tests below.
    CsvJournal j = CsvJournal::Trips;
    switch (pcMain_->currentIndex()) {
    case 0: j = CsvJournal::Trips; break;
    case 1: j = CsvJournal::Tank; break;
    case 2: j = CsvJournal::Totals; break;
    case 3: j = CsvJournal::Errors; break;
    default:
        // the journal the chart shown comes from
        if (const ChartData* c = charts_->Current()) {
            const std::string& id = c->id;
            // Tested before "totals" because it may stand anywhere in the id: one that begins with
            // "totals" and also contains "tank" goes to the refuelling journal.
            if (id.find("tank") != std::string::npos) j = CsvJournal::Tank;
            else if (id.rfind("totals", 0) == 0) j = CsvJournal::Totals;
            else if (id == "errors") j = CsvJournal::Errors;
        }
    }
    const QString path = ChooseSavePath(this, "Journals", QString::fromUtf8(std::string(CsvJournalName(j)).c_str()) + ".csv",
                                        T("Файлы CSV (*.csv)", "CSV files (*.csv)"), "csv");
    if (path.isEmpty()) return;
    try {
        // Built from the records and not from the grid on screen, unlike the text export. Journals
        // cleared in this dialog come out cleared, even before OK.
        SaveCsv(path.toStdString(), CsvTable(mk_.Records, j, faultFormat_, english_), english_);
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));  // the dialog stays open
    }
}

void TMK_ViewJournalsDlg::FillJournal(QTableWidget* grid, bool tank) {
    WriteRows(grid, tank ? TankGrid(mk_.Records, english_) : TripGrid(mk_.Records, english_));
}

void TMK_ViewJournalsDlg::FillTripJournal() { FillJournal(sgTrip_, false); }
void TMK_ViewJournalsDlg::FillTankJournal() { FillJournal(sgTank_, true); }

void TMK_ViewJournalsDlg::FillTotals(TotalsGroup g) {
    QTableWidget* grid = totals_[static_cast<int>(g)];
    const mk::Grid lines = TotalsGrid(mk_.Records, g, english_);
    // An earlier filling may have cut the grid shorter, so it is brought back to 6 rows, emptied,
    // written and cut to the lines given. Four lines leave 4 rows; none leave one blank row.
    grid->setRowCount(6);
    ClearCells(grid);
    WriteRows(grid, lines);
    grid->setRowCount(std::max<int>(1, static_cast<int>(lines.size())));
}

void TMK_ViewJournalsDlg::FillErrorList() {
    WriteRows(sgErrors_, ErrorGrid(mk_.Records, faultFormat_, english_));
    {
        // With the signal blocked, the frame is filled once, by the call below. That call is
        // needed in any case, since choosing the cell that is already current would send no
        // signal.
        const QSignalBlocker block(sgErrors_);
        sgErrors_->setCurrentCell(1, 1);
    }
    FillFreezeFrame();
}

void TMK_ViewJournalsDlg::FillFreezeFrame() {
    const int r = sgErrors_->currentRow();
    // Done before the early returns, so the frame of the error chosen before never stays on
    // screen.
    ClearCells(sgStopCadr_);
    if (r < 1) return;
    // Row 0 is the heading, so grid row 1 is error 0.
    const mk::Grid rows = FreezeFrameGrid(mk_.Records, r - 1, english_);
    if (rows.empty()) return;  // no snapshot: the grid stays empty, its row count kept
    WriteRows(sgStopCadr_, rows);
    // WriteRows never shortens the grid, so rows left from a longer frame are cut off here.
    sgStopCadr_->setRowCount(static_cast<int>(rows.size()));
}

// Exports the texts as the grid shows them, headings included. A chooser installed through
// SetSaveChooser takes the place of the file dialog.
void TMK_ViewJournalsDlg::bTripClick(QTableWidget* grid) {
    const SaveFileChooser& choose = SaveChooser();
    const QString path = choose ? choose(this, saveFolder_) : DefaultChooser(this, saveFolder_);
    RememberFolder("Journals", path);
    if (path.isEmpty()) return;
    try {
        SaveExport(path.toStdString(), GridOf(grid));
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));  // the dialog stays open
    }
}

// Changes the records in memory only; the image gets the change when ViewJournals stores the
// blocks after OK. The grid and the charts are separate views, so both are filled again.
void TMK_ViewJournalsDlg::bTripResetClick() {
    ClearTripJournal(mk_.Records);
    FillTripJournal();
    FillCharts();
}

void TMK_ViewJournalsDlg::bTankResetClick() {
    ClearTankJournal(mk_.Records);
    FillTankJournal();
    FillCharts();
}

void TMK_ViewJournalsDlg::bErrrJResetClick() {
    ClearErrorJournal(mk_.Records);
    // Also goes back to the first error row and refreshes the freeze frame.
    FillErrorList();
    FillCharts();
}

void TMK_ViewJournalsDlg::TotalsDblClick(TotalsGroup g) {
    ClearTotals(mk_.Records, g);
    FillTotals(g);
    FillCharts();
}

bool ViewJournals(TMK& mk, QWidget* parent, JournalHistorySource history) {
    OpeningSource() = std::move(history);
    struct Forget {
        // Runs on every way out, including an exception from loading a block, so the source never
        // carries over to the next opening.
        ~Forget() { OpeningSource() = nullptr; }
    } forget;
    // One order serves loading, copying and putting back: loaded[i] belongs to kBlocks[i].
    static constexpr int kBlocks[] = {7, 1, 13};
    for (int k : kBlocks) mk.LoadBlock(k);
    // The records as loaded from the image (a block shorter than its record leaves the rest of
    // the record as it was, so the whole record is kept).
    std::vector<std::vector<uint8_t>> loaded;
    // Copied after all the blocks are loaded and before the dialog can clear anything.
    for (int k : kBlocks) loaded.push_back(mk.Record(k));
    bool ok;
    {
        // The inner scope destroys the dialog, which works on these same records, before they are
        // stored or put back.
        TMK_ViewJournalsDlg dlg(mk, parent);
        ok = dlg.exec() == QDialog::Accepted;
    }
    for (size_t i = 0; i < std::size(kBlocks); ++i) {
        if (ok) mk.StoreBlock(kBlocks[i]);
        else mk.Record(kBlocks[i]) = loaded[i];  // a cancelled clearing must not reach a write or a file
    }
    return ok;
}

void SetJournalsTestHook(std::function<void(TMK_ViewJournalsDlg&)> hook) { SetTestHook(std::move(hook)); }

SaveFileChooser SetJournalsSaveChooser(SaveFileChooser chooser) { return SetSaveChooser(std::move(chooser)); }

// Stays in force until it is set again; an empty source turns it off.
void SetJournalsHistorySource(JournalHistorySource source) { HistorySource() = std::move(source); }

} // namespace mk::gui
