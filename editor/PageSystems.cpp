/*
 * Builds and runs five pages: additional systems, universal input, cutter and names, NMEA output,
 * and service information. Many settings pass through the Binder by name, but the block selection
 * and the ADC limits have rules of their own and are written to the model by methods here. The
 * block tables are not part of loading: they are rebuilt whenever their page is entered, and each
 * double-click changes the mask in the model and fills both tables again. The calibration area
 * places its children by hand, so it has to be arranged again after a language change. Build comes
 * first, since the later steps use the widgets it creates.
 */
#include "editor/PageSystems.h"

#include "gui/Messages.h"
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/ControlValues.h"
#include "model/MK.h"
#include "model/ModelItems.h"
#include "util/Convert.h"
#include "util/Text.h"
#include "gui/Texts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <span>

namespace mk::gui {
namespace {

// The NMEA output values, by their bit of NMEAConvMask.
constexpr const char* kNmeaChecks[12] = {"cbcpnQErrors",     "cbcpnRevolutions",   "cbcpnVelocity",
                                         "cbcpnMomentaryExpenseH", "cbcpnTemperLiq", "cbcpnAccVoltage",
                                         "cbcpnPressOilEngine", "cbcpnTemperOilEng", "cbcpnEngCalcLoad",
                                         "cbcpnAKPPMode",    "cbcpnOil",           "cbcpnTrim"};

// The names must match the groups that BuildCutter adds; loading the Systems group walks this
// list.
constexpr const char* kCutterControls[] = {"rgCutterWorkMode", "rgTemper0Name", "rgTemper1Name", "rgControl0Name",
                                           "rgControl1Name"};

// The three pairs belong together by index: 0 is the Min point and 1 the Max point, as the row
// labels of the calibration show.
constexpr const char* kAdcFields[2] = {"UniMeasADC0", "UniMeasADC1"};
constexpr const char* kAdcControls[2] = {"seUniMeasADC0", "seUniMeasADC1"};
constexpr const char* kDatControls[2] = {"seUniMeasDat0", "seUniMeasDat1"};

const BiText kHeadingName = {"Название", "Name"};

// Only what the settings can hold: the MK's single-byte character set.
class SingleByteValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The input is checked as a whole at each edit. As the answer is Invalid and not Intermediate,
    // a character outside the set is refused at once, and pasted text is refused entirely if one
    // character does not fit.
    State validate(QString& input, int&) const override {
        return FitsCp1251(input.toStdString()) ? Acceptable : Invalid;
    }
};

// Puts the page's own settings first and lays them beside what other groups add to the page.
void PlaceBeside(QWidget* page, QWidget* own) {
    // The layout of the page must be a box layout. Turning its direction affects the parts other
    // groups add too, and index 0 keeps this part leftmost whether it is placed before or after
    // them.
    auto* lay = static_cast<QBoxLayout*>(page->layout());
    lay->setDirection(QBoxLayout::LeftToRight);
    lay->insertWidget(0, own, 0, Qt::AlignTop);
}

// Once every group has added its part: all parts at their natural size from the top left.
void PackSharedPage(QWidget* page) {
    // To be run once for a page: another call would add another stretch. Entries that are layouts
    // or spacers have no widget and are passed over.
    auto* lay = static_cast<QBoxLayout*>(page->layout());
    for (int i = 0; i < lay->count(); ++i)
        if (QWidget* w = lay->itemAt(i)->widget()) lay->setAlignment(w, Qt::AlignTop);
    lay->addStretch(1);
}

// Makes a read-only table in which whole rows are selected, one at a time. With editing switched
// off, a double-click opens no editor and is free to change the selection.
QTableWidget* NewGrid(QWidget* parent, const char* name, int columns) {
    auto* g = new QTableWidget(parent);
    g->setTabKeyNavigation(false);  // Tab moves on to the next control; arrows move in the grid
    g->setObjectName(name);
    g->setColumnCount(columns);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // The row height follows the font, with 6 pixels to spare, so that larger system fonts are not
    // cut off.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setHighlightSections(false);
    g->setWordWrap(false);
    return g;
}

// A cell that was never filled has no item, so one is made and handed to the table, which then
// owns it. An existing item is reused and keeps its other properties, such as the alignment.
void SetCell(QTableWidget* g, int row, int col, const QString& text) {
    QTableWidgetItem* it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, col, it);
    }
    it->setText(text);
}

} // namespace

// The calibration table of the universal input: its heading is one line of text whose words
// stand over the columns, so the rows are placed under the words of the heading.
class CalibrationArea : public QWidget {
public:
    explicit CalibrationArea(QWidget* parent) : QWidget(parent) {
        heading = new QLabel(this);
        heading->setObjectName("Label80");
        // With a fixed-width font the runs of blanks in the heading keep its words at dependable
        // distances.
        heading->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        for (int i = 0; i < 2; ++i) {
            rows[i] = new QLabel(this);
            rows[i]->setObjectName(i == 0 ? "lUniMeasMin" : "lUniMeasMax");
        }
    }

    // Places labels and spin edits under the words of the heading. The four spin edits must have
    // been assigned before, as they are used without a check; the text of the heading must be set
    // as well, since the columns are taken from it.
    void Arrange() {
        const QString text = heading->text();
        const QFontMetrics fm(heading->font());
        // Column starts: the first non-blank character of each word of the heading.
        std::vector<int> starts;
        // Each start is the pixel width of the text before the word, so leading blanks count. If
        // the heading has fewer than three words, the missing columns follow at steps of 60: an
        // empty heading gives 0, 60 and 120.
        for (int i = 0; i < text.size(); ++i)
            if (!text[i].isSpace() && (i == 0 || text[i - 1].isSpace())) starts.push_back(fm.horizontalAdvance(text.left(i)));
        while (starts.size() < 3) starts.push_back(starts.empty() ? 0 : starts.back() + 60);
        heading->adjustSize();
        // The first row stands for both, so the two rows come out equally high.
        const int rowHeight = std::max(dat[0]->sizeHint().height(), rows[0]->sizeHint().height());
        const int adcWidth = std::max({adc[0]->sizeHint().width(), adc[0]->minimumWidth(), 70});
        // The data field reaches to 8 pixels before the third word, but is at least 70 wide.
        // Starts of 20, 120 and 260 give 260 - 120 - 8 = 132.
        const int datWidth = std::max({starts[2] - starts[1] - 8, dat[0]->minimumWidth(), 70});
        // The minimum width can push the ADC column past its word: with starts of 120 and 180 the
        // data field would have 52 pixels, gets 70, and the ADC column moves from 180 to 198.
        const int adcX = std::max(starts[2], starts[1] + datWidth + 8);
        int y = heading->height() + 4;
        for (int i = 0; i < 2; ++i) {
            rows[i]->adjustSize();
            // A label is lower than a spin edit, so it is centred in the height of the row.
            rows[i]->move(starts[0], y + (rowHeight - rows[i]->height()) / 2);
            dat[i]->setGeometry(starts[1], y, datWidth, rowHeight);
            adc[i]->setGeometry(adcX, y, adcWidth, rowHeight);
            y += rowHeight + 4;
        }
        // No layout manages the children, so the area has to state its own size. The wider of the
        // heading and the fields decides.
        setMinimumSize(std::max(adcX + adcWidth, heading->width()), y);
        updateGeometry();
    }

    // Arrange stores the needed size as the minimum, and the fixed size policy then makes it the
    // actual size.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    // The controls know their true size only once the style has polished them.
    void showEvent(QShowEvent* e) override {
        Arrange();
        QWidget::showEvent(e);
    }

public:
    QLabel* heading;
    QLabel* rows[2];
    // Empty until BuildUniMeas puts the bound widgets in; the widgets are children of this area,
    // which owns them through Qt.
    QWidget* dat[2] = {nullptr, nullptr};
    QWidget* adc[2] = {nullptr, nullptr};
};

// The answer depends on the device and on the current protocol at the moment of the call, so a
// kept list goes stale when the protocol changes. The names are copied into strings of their own.
std::vector<TBlockInfo> KnownAdditionalSystems() {
    std::vector<TBlockInfo> out;
    for (const AdditionalSystem& s : AdditionalSystems(Capabilities(), CurrentProtocol()))
        out.push_back({s.code, std::string(s.name)});
    return out;
}

void SystemsPages::Build() {
    BuildBlocks(dlg_.PageContent("tsBlocks"));
    BuildUniMeas(dlg_.PageContent("tsUniMeas"));
    BuildCutter(dlg_.PageContent("tsCutter"));
    BuildNmea(dlg_.PageContent("tsNMEAConv"));
    BuildServiceInfo(dlg_.PageContent("tsServiceInfo"));
}

// ---- Допсистемы ----

void SystemsPages::BuildBlocks(QWidget* page) {
    // This is the page itself and not its content widget, because MainPageChanged compares it with
    // the page it is given.
    blocksPage_ = dlg_.Page("tsBlocks");
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QBoxLayout*>(page->layout());
    auto* top = new QHBoxLayout;
    lay->addLayout(top);
    // Both choices share byte 0 of BlocksMask, so their values go to handlers that change one bit
    // and keep the other.
    top->addWidget(b.Add("rgBlocksShow", page, {.onWrite = [this](int item) { BlocksShowClicked(item); }})
                       .widget,
                   0, Qt::AlignTop);
    top->addWidget(b.Add("rgBlocksShowList", page, {.onWrite = [this](int item) { BlocksShowListClicked(item); }})
                       .widget,
                   0, Qt::AlignTop);
    auto* hint = new QLabel(page);
    hint->setObjectName("StaticText1");
    labels_.push_back({hint,
                       {"Двойной щелчок в левой \nтаблице меняет выбор\n\nДвойной щелчок в правой \nтаблице отменяет выбор",
                        "Double-click in the left table changes the selection\n"
                        "Double-click in the right table cancels the selection"}});
    top->addSpacing(16);
    top->addWidget(hint, 0, Qt::AlignVCenter);
    top->addStretch(1);

    auto* grids = new QHBoxLayout;
    lay->addLayout(grids, 1);
    // Makes one labelled column. The label is a buddy of its table and is kept in labels_, so that
    // Relabel gives it its text.
    auto column = [&](const char* labelName, BiText caption, QTableWidget* grid) {
        auto* col = new QVBoxLayout;
        auto* l = new QLabel(page);
        l->setObjectName(labelName);
        l->setBuddy(grid);
        labels_.push_back({l, caption});
        col->addWidget(l);
        col->addWidget(grid, 1);
        grids->addLayout(col, 1);
    };
    allGrid_ = NewGrid(page, "sgAllBlocks", 2);
    allGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    allGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    usedGrid_ = NewGrid(page, "sgUsedBlocks", 1);
    usedGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    column("Label64", {"Все доступные", "All available"}, allGrid_);
    column("Label65", {"Выбранные", "Selected"}, usedGrid_);

    // A table row is a position in allBlocks_, so the table must be filled in the order of that
    // list. The code is taken first, the mask is changed, and then both tables are filled again to
    // show it.
    QObject::connect(allGrid_, &QTableWidget::cellDoubleClicked, allGrid_, [this](int row, int) {
        if (row < 0 || row >= static_cast<int>(allBlocks_.size())) return;
        const uint8_t code = allBlocks_[row].code;
        SetSelected(code, !Selected(code));
        FillBlockGrids();
    });
    // Here the row is a position in usedBlocks_. The refill rebuilds that list, so the code has to
    // be read before it.
    QObject::connect(usedGrid_, &QTableWidget::cellDoubleClicked, usedGrid_, [this](int row, int) {
        if (row < 0 || row >= static_cast<int>(usedBlocks_.size())) return;
        SetSelected(usedBlocks_[row].code, false);
        FillBlockGrids();
    });
}

// BlocksMask is an array of bytes with one bit for each code: code 19 is bit 3 of byte 2.
bool SystemsPages::Selected(uint8_t code) const {
    return ((dlg_.Model().Get("BlocksMask", code / 8) >> (code % 8)) & 1) != 0;
}

// Reads the byte, changes one bit and writes it back, so the other seven systems in it keep their
// state. Switching on code 19 turns a byte 2 of 0x01 into 0x09.
void SystemsPages::SetSelected(uint8_t code, bool on) {
    TMK& mk = dlg_.Model();
    mk.Set("BlocksMask", static_cast<int64_t>(WithBit(static_cast<uint64_t>(mk.Get("BlocksMask", code / 8)), code % 8, on)),
           code / 8);
}

void SystemsPages::SetByte0(uint8_t value) {
    // Byte 0 holds the two choices only (bits 0 and 7); the bits between are written as 0.
    dlg_.Model().Set("BlocksMask", value & 0x81, 0);
}

// Has to hear of each change of page: entering fills the tables, and leaving clears the flag
// without which BlocksShowClicked does nothing.
void SystemsPages::MainPageChanged(QWidget* page) {
    if (page == blocksPage_)
        EnterBlocksPage();
    else
        dlg_.BlocksPageShown = false;
}

void SystemsPages::EnterBlocksPage() {
    // Rebuilt on every entry, so that the list follows a protocol chosen meanwhile. Showing the
    // stored choices applies neither rule.
    allBlocks_ = KnownAdditionalSystems();
    // Bit 0 holds the first choice and bit 7 the second: 0x80 selects item 0 in the one and item 1
    // in the other.
    const int64_t byte0 = dlg_.Model().Get("BlocksMask", 0);
    Binder& b = dlg_.Bind();
    b.SetIndex("rgBlocksShow", static_cast<int>(byte0 & 1));
    b.SetIndex("rgBlocksShowList", static_cast<int>((byte0 >> 7) & 1));
    FillBlockGrids();
    // Set at the end: coming from another page the flag is still false, so setting the choices
    // above cannot make BlocksShowClicked overwrite the user's selection.
    dlg_.BlocksPageShown = true;
}

// Rebuilds the list of selected systems from the mask, in the order of allBlocks_, and then both
// tables. The lists and the tables must change together, since the double-click handlers turn a
// row number back into a code.
void SystemsPages::FillBlockGrids() {
    usedBlocks_.clear();
    for (const TBlockInfo& s : allBlocks_)
        if (Selected(s.code)) usedBlocks_.push_back(s);
    allGrid_->setRowCount(static_cast<int>(allBlocks_.size()));
    for (size_t i = 0; i < allBlocks_.size(); ++i) {
        const int r = static_cast<int>(i);
        SetCell(allGrid_, r, 0, QString::fromUtf8(allBlocks_[i].name));
        SetCell(allGrid_, r, 1, Selected(allBlocks_[i].code) ? "V" : "");
        // The item is sure to exist, as SetCell has just filled this cell, even with an empty
        // text.
        allGrid_->item(r, 1)->setTextAlignment(Qt::AlignCenter);
    }
    usedGrid_->setRowCount(static_cast<int>(usedBlocks_.size()));
    for (size_t i = 0; i < usedBlocks_.size(); ++i)
        SetCell(usedGrid_, static_cast<int>(i), 0, QString::fromUtf8(usedBlocks_[i].name));
}

// Changes the selection of the listed systems as a whole: item 0 selects them all, item 1 just
// those the current protocol has. With item 1 and no protocol, none remains selected.
void SystemsPages::BlocksShowClicked(int item) {
    if (!dlg_.BlocksPageShown) return;
    const TProtBase* p = CurrentProtocol();
    for (const TBlockInfo& s : allBlocks_) SetSelected(s.code, item == 0 || (p && p->HasBlock(s.code)));
    // Read after the loop, as SetSelected may have written to the same byte. Bit 7 is kept and the
    // item becomes bit 0, so the item must be 0 or 1: 0x80 with item 1 gives 0x81.
    const auto byte0 = static_cast<uint8_t>(dlg_.Model().Get("BlocksMask", 0));
    SetByte0(static_cast<uint8_t>((byte0 & 0x80) | item));
    FillBlockGrids();
}

// Stores the second choice in bit 7 and keeps bit 0: 0x01 with item 1 gives 0x01 | 128 = 0x81. The
// selection itself is untouched, so the tables need no refill, and writing a shown value again
// changes nothing in these two bits.
void SystemsPages::BlocksShowListClicked(int item) {
    const auto byte0 = static_cast<uint8_t>(dlg_.Model().Get("BlocksMask", 0));
    SetByte0(static_cast<uint8_t>((byte0 & 0x01) | (item * 128)));
}

// ---- Унив.вход/Трим ----

void SystemsPages::BuildUniMeas(QWidget* page) {
    // The page's own part goes into a separate widget, as other groups add to the same page and
    // the two have to stand side by side.
    Binder& b = dlg_.Bind();
    auto* own = new QWidget(page);
    own->setObjectName("pUniMeas");
    auto* col = new QVBoxLayout(own);
    col->setContentsMargins(0, 0, 0, 0);
    auto* top = new QGridLayout;
    col->addLayout(top);
    top->addWidget(b.Add("cbUseUniMeas", own)
                       .widget,
                   0, 0, 1, 2);
    Bound& name = b.Add("eUniMeasStr", own);
    name.label->setObjectName("lUniMeasStr");
    auto* edit = static_cast<QLineEdit*>(name.widget.data());
    edit->setValidator(new SingleByteValidator(edit));
    // Room for ten of the widest letters; this limits the width of the field and not the length of
    // the text.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(10, QChar('W'))));
    top->addWidget(name.label, 1, 0);
    top->addWidget(edit, 1, 1);
    top->setColumnStretch(2, 1);

    auto* box = new QGroupBox(own);
    box->setObjectName("GroupBox10");
    boxes_.push_back({box, {"Калибровка", "Calibration"}});
    auto* boxLay = new QVBoxLayout(box);
    calibration_ = new CalibrationArea(box);
    boxLay->addWidget(calibration_);
    for (int i = 0; i < 2; ++i) {
        calibration_->dat[i] = b.Add(kDatControls[i], calibration_)
                                   .widget;
        // The index is captured by value, because the loop is long over when the handler runs.
        // AdcLeft decides whether the value reaches the model.
        calibration_->adc[i] = b.Add(kAdcControls[i], calibration_, {.onWrite = [this, i](int v) { AdcLeft(i, v); }})
                                   .widget;
    }
    // The area has a size computed for its columns; stretching it would only add empty space
    // around them.
    calibration_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The spin edits have no captions of their own: the calibration heading names them.
    for (const char* n : {kDatControls[0], kDatControls[1], kAdcControls[0], kAdcControls[1]}) b.Label(n)->hide();
    // The blanks in these texts set the columns: Arrange looks for the start of each word. A
    // translation needs three words in the same order, with enough blanks between them for the
    // fields.
    labels_.push_back({calibration_->heading,
                       {"  #           Показания        АЦП", "  #           Data             ADC"}});
    labels_.push_back({calibration_->rows[0], {"Мин", "Min"}});
    labels_.push_back({calibration_->rows[1], {"Макс", "Max"}});
    col->addWidget(box);
    col->addStretch(1);
    PlaceBeside(page, own);
}

// The data values load through the Binder, while the ADC limits are put straight into their spin
// edits from the model, matching AdcLeft, which writes them back itself.
void SystemsPages::LoadUniMeas() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"cbUseUniMeas", "eUniMeasStr", kDatControls[0], kDatControls[1]}) b.Load(n);
    for (int i = 0; i < 2; ++i)
        static_cast<QSpinBox*>(b.Widget(kAdcControls[i]))->setValue(static_cast<int>(dlg_.Model().Get(kAdcFields[i])));
}

// Takes an ADC limit when its field is left, provided that it differs from the other one. An equal
// value is refused with a message, the stored one is shown again and the model stays as it was.
void SystemsPages::AdcLeft(int point, int value) {
    Binder& b = dlg_.Bind();
    auto* own = static_cast<QSpinBox*>(b.Widget(kAdcControls[point]));
    // The comparison is with what the other field shows, not with its stored value; 1 - point
    // turns 0 into 1 and 1 into 0.
    auto* other = static_cast<QSpinBox*>(b.Widget(kAdcControls[1 - point]));
    // One leaving reaches here twice (the focus leaving and the edit finishing); the second
    // report of a refused value, now showing what was put back, is the same leaving.
    if (refusedShows_[point] >= 0 && value == refusedShows_[point]) return;
    // From here on it is a new leaving, so the mark of an earlier refusal is dropped; -1 means
    // that there is none.
    refusedShows_[point] = -1;
    if (value == other->value()) {
        ShowError(Q({"Значения АЦП Мин и Макс должны различаться.", "Min and Max ADC Values should differ."}));
        // With 100 stored for Min and 900 shown for Max, typing 900 into Min brings back 100 and
        // marks it. The second report then arrives with 100 and is passed over above.
        own->setValue(static_cast<int>(dlg_.Model().Get(kAdcFields[point])));
        // Read back from the field, because a spin edit limits a value to its range and may show
        // something other than what was stored.
        refusedShows_[point] = own->value();
        // The mark is cleared once the event loop runs again, so that a later leaving with the
        // same value is checked normally. With the field as its context, the call is dropped if
        // the field is gone.
        QTimer::singleShot(0, own, [this, point] { refusedShows_[point] = -1; });
        return;
    }
    dlg_.Model().Set(kAdcFields[point], value);
}

// ---- Системы ----

void SystemsPages::BuildCutter(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* own = new QWidget(page);
    own->setObjectName("pCutter");
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(6);
    // Written when the group is left, not when clicked.
    auto group = [&](const char* name, int row, int col) {
        QWidget* w = b.Add(name, own).widget;
        // Equal thirds, so that the items of all groups stand in the same columns.
        if (auto* grid = qobject_cast<QGridLayout*>(w->layout()))
            for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
        // The groups stand one below another in a single column, in the order of the calls below.
        g->addWidget(w, row, col);
    };
    group("rgCutterWorkMode", 0, 0);
    group("rgTemper0Name", 1, 0);
    group("rgTemper1Name", 2, 0);
    group("rgControl0Name", 3, 0);
    group("rgControl1Name", 4, 0);
    // The empty row 5 takes the spare height, which keeps the groups together at the top.
    g->setRowStretch(5, 1);
    PlaceBeside(page, own);
}

// ---- Конв. в NMEA ----

void SystemsPages::BuildNmea(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QBoxLayout*>(page->layout());
    auto* top = new QHBoxLayout;
    lay->addLayout(top);
    // The page's texts are Russian in both languages.
    top->addWidget(b.Add("cbNMEAConv", page)
                       .widget);
    top->addSpacing(24);
    top->addWidget(b.Add("rgNMEAConvAd", page)
                       .widget);
    top->addStretch(1);
    auto* box = new QGroupBox(page);
    box->setObjectName("GroupBox2");
    boxes_.push_back({box, {"Выдавать", ""}});
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(24);
    g->setProperty("readByColumns", true);  // a list in two columns
    // The first six bits fill the left column and the other six the right one: bit 7 stands in row
    // 1 of column 1. The position in kNmeaChecks is the bit number, so reordering the names moves
    // the checks as well.
    for (int bit = 0; bit < 12; ++bit) g->addWidget(b.Add(kNmeaChecks[bit], box).widget, bit % 6, bit / 6);
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addStretch(1);
    lay->addLayout(row);
    lay->addStretch(1);
}

// ---- Служ.информ. ----

void SystemsPages::BuildServiceInfo(QWidget* page) {
    // Creates just the empty table; the captions and values arrive with the ServiceInfo group.
    serviceGrid_ = NewGrid(page, "sgServiceInfo", 2);
    serviceGrid_->horizontalHeader()->hide();
    serviceGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    serviceGrid_->horizontalHeader()->setStretchLastSection(true);
    serviceGrid_->setRowCount(23);
    page->layout()->addWidget(serviceGrid_);
}

// Writes a snapshot of the model into the table, captions included, in the current language.
// Values changed later appear when the group is loaded again.
void SystemsPages::FillServiceInfo() {
    TMK& mk = dlg_.Model();
    auto dec = [&](const char* f) { return QString::number(mk.Get(f)); };
    // Pads with zeros to the given number of digits and writes capitals: 26 with four digits
    // becomes 001A.
    auto hex = [&](int64_t v, int digits) { return QString("%1").arg(v, digits, 16, QChar('0')).toUpper(); };
    auto yesNo = [&](int bit, BiText yes) { return Q(dlg_.GetOptionBit(bit) ? yes : BiText{"Нет", "No"}); };
    const TProtBase* p = CurrentProtocol();
    QString pids;
    // The sixteen values are joined into one line, four hexadecimal digits and a blank for each.
    for (int i = 0; i < 16; ++i) pids += hex(mk.Get("Pids", i), 4) + " ";
    // Without an accelerometer its two rows stay in the table with an empty value, so the
    // positions of the rows do not depend on the device.
    const bool acc = Has(Cap::Accelerometer);
    // The number 23 appears here, in the row count and in the loop, and has to change in all of
    // them together; with fewer entries than that, the table would end in blank rows.
    const std::pair<BiText, QString> rows[23] = {
        {{"Проект", "Project"}, QString::fromUtf8(ProjectName())},
        {{"Протокол", "Protocol"}, p ? QString::fromUtf8(p->Name) : QString()},
        {{"Вариант реализации", "Implementation variant"}, dec("ProtTypeMain")},
        {{"Подтип 1", "Subtype 1"}, dec("ProtTypeAdd1")},
        {{"Подтип 2", "Subtype 2"}, dec("ProtTypeAdd2")},
        {{"Подтип 3", "Subtype 3"}, dec("ProtTypeAdd3")},
        {{"Подтип 4", "Subtype 4"}, dec("ProtTypeAdd4")},
        {{"Подтип 5", "Subtype 5"}, dec("ProtTypeAdd5")},
        {{"Подтип 6", "Subtype 6"}, dec("ProtTypeAdd6")},
        {{"Подтип 7", "Subtype 7"}, dec("ProtTypeAdd7")},
        {{"Виртуальный раход", "Virtual expense"}, dec("VirtualExpense")},
        {{"Адрес ЭБУ", "ECU address"}, hex(mk.Get("EcuAddress"), 2)},
        {{"Нач. дроссель", "Start throttle"}, dec("StartThrottle")},
        {{"PIDs", ""}, pids},
        {{"PIDs Consult", ""}, hex(mk.Get("PidsConsult"), 4)},
        {{"Пропуски связи", "Link gaps"}, dec("LinkGaps")},
        {{"Нужно проводить автоопр.прот.", "It is necessary to perform prot.auto.detect."}, yesNo(1, {"Да", "Yas"})},
        {{"Нужно определять PIDы", "It is necessary to detect PIDs"}, yesNo(2, {"Да", "Yes"})},
        {{"Нужно опр. тип вирт. расч.", "It is necessary to detect virt.calc.type"}, yesNo(3, {"Да", "Yes"})},
        {{"Это турбодизель", "Is it turbodiesel"}, yesNo(4, {"Да", "Yes"})},
        {{"Расчет турбодиз. по нагр.", "Calc.turbodiesel by load"}, yesNo(9, {"Да", "Yes"})},
        {{"Макс. температура по акселерометру", "Accelerometer max.temper"}, acc ? dec("AccMaxTemper") : QString()},
        {{"Калибровка акселерометра", "Accelerometer calibration"},
         acc ? QString::fromStdString(ByteToBitText(static_cast<uint8_t>(mk.Get("AccCalibr")))) : QString()},
    };
    serviceGrid_->setRowCount(23);
    for (int r = 0; r < 23; ++r) {
        SetCell(serviceGrid_, r, 0, Q(rows[r].first));
        SetCell(serviceGrid_, r, 1, rows[r].second);
    }
}

// ---- common ----

void SystemsPages::Relabel() {
    for (auto& [label, text] : labels_) label->setText(Q(text));
    for (auto& [box, title] : boxes_) static_cast<QGroupBox*>(box)->setTitle(Q(title));
    allGrid_->setHorizontalHeaderLabels({Q(kHeadingName), Q({"Выбр.", "Sel."})});
    usedGrid_->setHorizontalHeaderLabels({Q(kHeadingName)});
    // The new heading has its words at other positions, so the fields must be placed again, after
    // the labels have their texts.
    calibration_->Arrange();
}

void SystemsPages::FirstCapabilityRules() {
    // Waits until the other groups have added their parts, which Build cannot know. The flag keeps
    // a repeated call from adding further stretches to the pages.
    if (!packed_) {
        packed_ = true;
        PackSharedPage(dlg_.PageContent("tsUniMeas"));
        PackSharedPage(dlg_.PageContent("tsCutter"));
    }
    UniInputRules();
}

// Used at the first rules and again after loading, since what the two controls look like may
// depend on the loaded settings.
void SystemsPages::UniInputRules() {
    Binder& b = dlg_.Bind();
    b.Resolve("cbUseUniMeas");
    b.Resolve("eUniMeasStr");
}

// Handles four groups and passes over the rest. The additional systems have no group here, as
// EnterBlocksPage reads them from the model.
void SystemsPages::Load(LoadGroup g) {
    Binder& b = dlg_.Bind();
    switch (g) {
    case LoadGroup::ServiceInfo:
        FillServiceInfo();
        break;
    case LoadGroup::UniversalInput:
        LoadUniMeas();
        // Follows the loading, so that the rules see the values just loaded.
        UniInputRules();
        break;
    case LoadGroup::Systems:
        for (const char* n : kCutterControls) b.Load(n);
        break;
    case LoadGroup::NmeaConverter:
        b.Load("cbNMEAConv");
        b.Load("rgNMEAConvAd");
        for (const char* c : kNmeaChecks) b.Load(c);
        break;
    default:
        break;
    }
}

} // namespace mk::gui
