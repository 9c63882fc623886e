#include "editor/PageTank.h"
#include "gui/FileFolders.h"

#include "gui/Messages.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "model/TankFiles.h"
#include "model/Tidying.h"
#include "gui/Texts.h"
#include "util/FileIo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mk::gui {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// One chooser shared by the whole program, created empty on first use. While it is empty, Choose
// opens Qt's own file dialog.
FileChooser& Chooser() {
    static FileChooser c;
    return c;
}

constexpr int kTareMax = kTarePointsMax;
// Column 0 holds the row number, so the editable columns start at 1.
constexpr int kLitColumn = 1;
constexpr int kResColumn = 2;

// Control names live as long as the binder's definitions.
constexpr const char* kLit7[7] = {"seOilCalibrLitArr0", "seOilCalibrLitArr1", "seOilCalibrLitArr2", "seOilCalibrLitArr3",
                                  "seOilCalibrLitArr4", "seOilCalibrLitArr5", "seOilCalibrLitArr6"};
// Entry k here belongs to the same point as entry k of kLit7; ShowCalibrRows shows and hides the
// two together, so the order of both arrays must match.
constexpr const char* kRes7[7] = {"seOilCalibrResArr0", "seOilCalibrResArr1", "seOilCalibrResArr2", "seOilCalibrResArr3",
                                  "seOilCalibrResArr4", "seOilCalibrResArr5", "seOilCalibrResArr6"};

// Cells of the litres column take up to 3 digits, those of the sensor column up to 4.
class TareDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Limits what can be typed, not the final range: three digits let 999 through in the litres
    // column, and CopyTareGrid then refuses anything above 255. An emptied cell is allowed too and
    // is read as 0.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The cells hold text, for which Qt's default editor is a QLineEdit; any other editor is
        // passed on unchanged.
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setObjectName("sgTarirEditor");
            const int digits = index.column() == kLitColumn ? 3 : 4;
            le->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("\\d{0,%1}").arg(digits)), le));
            le->setMaxLength(digits);
        }
        return w;
    }
};

// The number in a cell: its digits, other characters dropped; no digits gives 0. A value too
// long for any field comes back as -1.
long long CellNumber(const QTableWidgetItem* item) {
    // A cell that was never given an item counts as 0, the same as an empty one.
    if (!item) return 0;
    long long v = 0;
    for (QChar c : item->text()) {
        // Signs and spaces are skipped as well, so "-5" reads as 5 and "1 2" as 12. A negative
        // result can therefore only mean a number that is too long.
        if (!c.isDigit()) continue;
        v = v * 10 + c.digitValue();
        // Checked after each digit, so v is at most 1,000,000,000 before the next multiplication
        // and cannot overflow. "1234567890" returns -1 at its tenth digit.
        if (v > 1'000'000'000LL) return -1;
    }
    return v;
}

// Climbs the parent chain from w, so the container itself counts as inside. A null w gives false,
// which means that focus going to no widget at all counts as having left the grid.
bool Inside(QWidget* w, QWidget* container) {
    for (; w; w = w->parentWidget())
        if (w == container) return true;
    return false;
}

// Runs a callback when the watched widget loses the focus to something outside it.
class GridLeaveFilter : public QObject {
public:
    // The filter is a child of owner, not of the grid, so it and its callback go away with the
    // owner.
    GridLeaveFilter(QObject* owner, QWidget* grid, std::function<void()> fn)
        : QObject(owner), grid_(grid), fn_(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Qt has already recorded the new focus widget when FocusOut arrives. Opening a cell
        // editor moves the focus to a descendant of the grid and so does not trigger the callback.
        if (e->type() == QEvent::FocusOut && !Inside(QApplication::focusWidget(), grid_)) fn_();
        // The event is only observed; the grid still gets it for its own focus handling.
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* grid_;
    std::function<void()> fn_;
};

QLabel* NewLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

void MakeWarning(QLabel* l) {
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: #b00000;");
}

} // namespace

// Returns the chooser that was active before, so a caller can put it back later. Passing an empty
// one brings back the normal file dialog.
FileChooser SetTankFileChooser(FileChooser chooser) {
    FileChooser prev = std::move(Chooser());
    Chooser() = std::move(chooser);
    return prev;
}

void TankPages::Build() {
    BuildTank(dlg_.PageContent("tsOil"));
    BuildMaintenance(dlg_.PageContent("tsTO"));
}

void TankPages::BuildTank(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    warning_ = NewLabel(page, "Label13");
    MakeWarning(warning_);
    lay->addWidget(warning_);

    auto* cols = new QHBoxLayout;
    lay->addLayout(cols);
    auto* left = new QVBoxLayout;
    cols->addLayout(left);

    // The litres maxima follow TankContFull when the page is filled. The points have no captions of their own: the column heading names them.
    auto point = [&](const char* name, QWidget* parent) -> QWidget* {
        Bound& p = b.Add(name, parent);
        p.label->hide();
        return p.widget;
    };

    // Two-point line.
    auto* box2 = new QGroupBox(page);
    box2->setObjectName("GroupBox3");
    box2_ = box2;
    auto* g2 = new QGridLayout(box2);
    head2_ = NewLabel(box2, "lGroupBox3Head");
    g2->addWidget(head2_, 0, 0, 1, 3);
    const char* lit2[] = {"seLit6L", "seLit43L"};
    const char* oil2[] = {"seOil6L", "seOil43L"};
    for (int k = 0; k < 2; ++k) {
        auto* n = new QLabel(QString::number(k + 1), box2);
        n->setObjectName(QString("lGroupBox3Row%1").arg(k + 1));
        g2->addWidget(n, k + 1, 0);
        g2->addWidget(point(lit2[k], box2), k + 1, 1);
        g2->addWidget(point(oil2[k], box2), k + 1, 2);
    }
    g2->setColumnStretch(3, 1);
    left->addWidget(box2);

    // Seven-point line.
    auto* box7 = new QGroupBox(page);
    box7->setObjectName("GroupBox4");
    box7_ = box7;
    auto* g7 = new QGridLayout(box7);
    Bound& quant = b.Add("seOilCalibrQuant", box7);
    g7->addWidget(quant.label, 0, 0, 1, 2);
    g7->addWidget(quant.widget, 0, 2);
    QObject::connect(static_cast<QSpinBox*>(quant.widget.data()), &QSpinBox::valueChanged, box7,
                     [this](int n) { ShowCalibrRows(n); });
    head7_ = NewLabel(box7, "lGroupBox4Head");
    g7->addWidget(head7_, 1, 0, 1, 3);
    for (int k = 0; k < 7; ++k) {
        rows7_[k] = new QLabel(QString::number(k + 1), box7);
        rows7_[k]->setObjectName(QString("lGroupBox4Row%1").arg(k + 1));
        g7->addWidget(rows7_[k], k + 2, 0);
        g7->addWidget(point(kLit7[k], box7), k + 2, 1);
        g7->addWidget(point(kRes7[k], box7), k + 2, 2);
    }
    g7->setColumnStretch(3, 1);
    g7->setRowStretch(9, 1);
    left->addWidget(box7);
    left->addStretch(1);

    // Tare table.
    auto* tare = new QGroupBox(page);
    tare->setObjectName("GroupBox5");
    boxTare_ = tare;
    auto* gt = new QGridLayout(tare);
    Bound& leng = b.Add("seTarirLeng", tare, {.after = [this] { TarirLengChanged(); }});
    gt->addWidget(leng.label, 0, 0);
    gt->addWidget(leng.widget, 0, 1);
    gt->addWidget(b.Add("cbTarirFlagFinish", tare)
                      .widget,
                  1, 0, 1, 2);
    grid_ = new QTableWidget(1, 3, tare);
    grid_->setObjectName("sgTarir");
    grid_->setTabKeyNavigation(false);  // Tab moves on to the next control; arrows move in the grid
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setItemDelegate(new TareDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setMinimumWidth(grid_->fontMetrics().horizontalAdvance("0000000000") * 3);
    grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 14);
    QObject::connect(grid_, &QTableWidget::itemChanged, grid_, [this](QTableWidgetItem*) {
        if (fillingGrid_) return;
        dlg_.TareGridEdited = true;
        tareRefused_ = false;
    });
    // Leaving the grid: the grid itself losing the focus, or its cell editor giving it to a
    // control outside the grid.
    auto left_ = [this] {
        if (!dlg_.Bind().Loading()) TareGridLeft();
    };
    grid_->installEventFilter(new GridLeaveFilter(Life(), grid_, left_));
    QObject::connect(qApp, &QApplication::focusChanged, Life(), [this, left_](QWidget* old, QWidget* now) {
        if (old && old != grid_ && Inside(old, grid_) && !Inside(now, grid_)) left_();
    });
    gt->addWidget(grid_, 2, 0, 1, 2);
    // Each point's litres and sensor value, for the marks, the filter and the search.
    dlg_.AddGrid(grid_, "tsOil", {"Таблица тарировки", "Tare table"}, [this] {
        std::vector<TMK_SetParamsDlg::GridCell> cells;
        for (int r = 0; r < gridRows_; ++r)
            for (auto [col, field] : {std::pair{kLitColumn, "TarirLit"}, std::pair{kResColumn, "TarirRes"}}) {
                const QTableWidgetItem* it = grid_->item(r, col);
                cells.push_back({r, col, field, {r}, QString::number(r + 1), QString::number(r + 1),
                                 it ? it->text() : QString()});
            }
        return cells;
    });
    Bound& incline = b.Add("rgTarirIncline", tare);
    incline.widget->setEnabled(false);  // the MK reports it
    gt->addWidget(incline.widget, 3, 0, 1, 2);
    gt->setRowStretch(2, 1);
    cols->addWidget(tare);
    cols->addStretch(1);

    manual_ = NewLabel(page, "Label44");
    MakeWarning(manual_);
    lay->addWidget(manual_);
    advice_ = NewLabel(page, "Label14");
    advice_->setWordWrap(true);
    lay->addWidget(advice_);
    auto* buttons = new QHBoxLayout;
    oilSave_ = new QPushButton(page);
    oilSave_->setObjectName("bOilSave");
    oilLoad_ = new QPushButton(page);
    oilLoad_->setObjectName("bOilLoad");
    QObject::connect(oilSave_, &QPushButton::clicked, oilSave_, [this] { SaveTankFile(); });
    QObject::connect(oilLoad_, &QPushButton::clicked, oilLoad_, [this] { LoadTankFile(); });
    buttons->addWidget(oilSave_);
    buttons->addWidget(oilLoad_);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    lay->addStretch(1);
}

// Needs the widgets made by Build, since none of the pointers is checked. It sets texts only, so
// it can be repeated after a language change without touching values.
void TankPages::Relabel() {
    warning_->setText(T("Внимание! Для правильной работы программы МК НЕОБХОДИМО использовать последние версии ПО МК "
                        "и программы настройки.",
                        "Attention! For the correct operation of the device program, it is NECESSARY to use the latest "
                        "versions of the MK software and the configuration program."));
    advice_->setText(T("В том случае, если Вы хотите скопировать текущие настройки бака из текущей версии ПО в "
                       "последующие, сохраните их сейчас кнопкой \"Сохранить настройки бака\".\n"
                       "В будущем, после загрузки НОВОГО ПО МК и соответствующей новой программы настройки, откройте "
                       "закладку Бак и нажмите кнопку \"Считать настройки бака\".",
                       "If you want to copy the current tank settings from the current version of the software to the "
                       "next ones, save them now with the \"Save tank settings\" button.\n"
                       "In the future, after downloading the NEW device software and the corresponding new "
                       "configuration program, open the Tank tab and click the \"Read tank settings\" button."));
    manual_->setText(T("Внимание! Установка значений пользователем вручную НЕ РЕКОМЕНДУЕТСЯ! \n"
                       "Некорректная установка может привести к неправильной работе МК!",
                       "Attention! Setting the values manually by the user is NOT RECOMMENDED!\n"
                       "Incorrect setting can lead to incorrect operation of the device!"));
    static_cast<QGroupBox*>(box2_)->setTitle(T("Линейный по 2 точкам", "Linear 2 points"));
    static_cast<QGroupBox*>(box7_)->setTitle(T("Линейный по 7 точкам", "Linear 7 points"));
    static_cast<QGroupBox*>(boxTare_)->setTitle(T("Тарированный", "Tare"));
    const QString head = T("  #       литры           у.е.", "  #       litres           CU");
    head2_->setText(head);
    head7_->setText(head);
    grid_->setHorizontalHeaderLabels({"#", T("литры", "litres"), T("уе", "CU")});
    oilSave_->setText(T("Сохранить настройки бака в файл", "Save tank settings to a file"));
    oilLoad_->setText(T("Считать настройки бака из файла", "Load tank settings from a file"));
    RelabelMaintenance();
}

// Only the maintenance group is handled here; the tank page is filled through FillGrids and
// Refresh.
void TankPages::Load(LoadGroup g) {
    if (g == LoadGroup::Maintenance) FillMaintenancePage();
}

// Fills the tank page whichever page is in front, unlike Refresh.
void TankPages::FillGrids() {
    FillTankPage();
}

void TankPages::Refresh() {
    if (!grid_) return;  // other pages refresh while the dialog is still being built
    if (dlg_.pcMain()->currentWidget() == dlg_.Page("tsOil")) FillTankPage();
}

void TankPages::MainPageChanged(QWidget* page) {
    if (!grid_) return;
    // Edits that leaving the grid could not copy have had their message; they wait in the grid.
    if (page != dlg_.Page("tsOil") && dlg_.TareGridEdited && !tareRefused_) TareGridLeft();
}

void TankPages::FillTankPage() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    // 1: the lines; every litres value is limited by the full tank.
    const int full = std::max<int>(0, static_cast<int>(mk.Get("TankContFull")));
    std::vector<const char*> litres = {"seLit6L", "seLit43L"};
    litres.insert(litres.end(), std::begin(kLit7), std::end(kLit7));
    for (const char* n : litres) static_cast<QSpinBox*>(b.Widget(n))->setMaximum(full);
    for (const char* n : litres) b.Load(n);
    for (const char* n : {"seOil6L", "seOil43L"}) b.Load(n);
    for (const char* n : kRes7) b.Load(n);
    static_cast<QSpinBox*>(b.Widget("seOilCalibrQuant"))->setMaximum(7);
    b.Load("seOilCalibrQuant");
    ShowCalibrRows(static_cast<QSpinBox*>(b.Widget("seOilCalibrQuant"))->value());
    // 2..4.
    b.Load("cbTarirFlagFinish");
    LimitTarePoints(mk.Records);
    static_cast<QSpinBox*>(b.Widget("seTarirLeng"))->setMaximum(kTareMax);
    b.Load("seTarirLeng");
    b.Load("rgTarirIncline");
    // 5: a grid with edits not yet copied keeps them.
    if (!dlg_.TareGridEdited) FillTareGrid();
}

// Shows the first count points: a count of 3 leaves k = 0, 1 and 2 visible. Hiding a row does not
// change its values in the model.
void TankPages::ShowCalibrRows(int count) {
    Binder& b = dlg_.Bind();
    for (int k = 0; k < 7; ++k) {
        const bool shown = k < count;
        rows7_[k]->setVisible(shown);
        b.SetShown(kLit7[k], shown);
        b.SetShown(kRes7[k], shown);
    }
}

void TankPages::FillTareGrid() {
    TMK& mk = dlg_.Model();
    // Clamped here as well, so the row loop stays within the table whatever count the model holds.
    const int n = static_cast<int>(std::clamp<int64_t>(mk.Get("TarirLeng"), 0, kTareMax));
    fillingGrid_ = true;
    // At least one row is kept so that an empty table still shows a line.
    grid_->setRowCount(std::max(n, 1));
    // Reuses an existing item and creates one only for a new cell. The flags are set each time
    // because the first row changes between read-only and editable as the count goes to and from
    // 0.
    auto set = [&](int row, int col, const QString& text, bool editable) {
        QTableWidgetItem* it = grid_->item(row, col);
        if (!it) {
            it = new QTableWidgetItem;
            grid_->setItem(row, col, it);
        }
        it->setText(text);
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        it->setFlags(editable ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable) : Qt::ItemIsEnabled);
    };
    if (n == 0) {
        // No points: one empty row.
        for (int c = 0; c < 3; ++c) set(0, c, QString(), false);
    }
    for (int r = 0; r < n; ++r) {
        set(r, 0, QString::number(r + 1), false);
        set(r, kLitColumn, QString::number(mk.Get("TarirLit", r)), true);
        // Sensor values are shown as the MK's unsigned words, so an untouched cell copies back
        // to the same bytes.
        set(r, kResColumn, QString::number(static_cast<uint16_t>(mk.Get("TarirRes", r))), true);
    }
    // This is the number of real points, 0 for an empty table, although the grid then has one row.
    // CopyTareGrid relies on it to leave that placeholder row out.
    gridRows_ = n;
    fillingGrid_ = false;
}

void TankPages::TarirLengChanged() {
    // Edits still in the grid go in first, for the rows the grid had. Edits stopped at a bad cell
    // stay in the grid for correcting (their message was shown once); the grid follows the new
    // count when they are copied.
    if (dlg_.TareGridEdited && (tareRefused_ || !CopyTareGrid())) return;
    // Must be cleared before FillTankPage, which would otherwise keep the old grid and its old
    // number of rows.
    dlg_.TareGridEdited = false;
    FillTankPage();
}

// Returns true when there was nothing to copy or the copy succeeded, and false when a cell was
// refused. SaveTankFile uses the result to decide whether to go on.
bool TankPages::TareGridLeft() {
    if (!dlg_.TareGridEdited) return true;
    if (!CopyTareGrid()) return false;
    dlg_.TareGridEdited = false;
    // Refilling shows what was really stored: "007" turns into 7 and an emptied cell into 0.
    FillTankPage();
    return true;
}

// Checks and stores one point at a time and stops at the first bad one. Points before it are
// already in the model by then; the bad point and those after it are not written.
bool TankPages::CopyTareGrid() {
    TMK& mk = dlg_.Model();
    // The smaller count wins. With 10 rows in the grid, a model count of 6 copies six points, and
    // a count of 12 copies ten and leaves the last two as stored.
    const int rows = std::min<int>(static_cast<int>(mk.Get("TarirLeng")), gridRows_);
    bool ok = true;
    for (int r = 0; r < rows && ok; ++r) {
        const long long lit = CellNumber(grid_->item(r, kLitColumn));
        const long long res = CellNumber(grid_->item(r, kResColumn));
        // The test for a negative value catches the -1 that CellNumber gives for an overlong
        // number. A missing item reads as 0 and never gets into this branch, so its text can be
        // used in the message.
        if (lit < 0 || lit > 255) {
            ShowError(T("Ошибка диапазона: точка %1, литры %2 (не более 255).",
                        "Range error: point %1, litres %2 (at most 255).")
                          .arg(r + 1)
                          .arg(grid_->item(r, kLitColumn)->text()));
            ok = false;
        } else if (res < 0 || res > 65535) {
            ShowError(T("Ошибка диапазона: точка %1, у.е. %2 (не более 65535).",
                        "Range error: point %1, CU %2 (at most 65535).")
                          .arg(r + 1)
                          .arg(grid_->item(r, kResColumn)->text()));
            ok = false;
        } else {
            mk.Set("TarirLit", lit, r);
            mk.Set("TarirRes", res, r);
        }
    }
    // The slope flag always follows the first sensor value that is stored.
    mk.Set("TarirAutoIncline", static_cast<uint16_t>(mk.Get("TarirRes", 0)) > 240 ? 1 : 0);
    tareRefused_ = !ok;
    if (!ok) {
        // Until the events of this user action have run, the message stands for it.
        refusedNow_ = true;
        // A zero timer fires once control is back in the event loop. With grid_ as its context it
        // is dropped if the grid is destroyed first.
        QTimer::singleShot(0, grid_, [this] { refusedNow_ = false; });
    }
    return ok;
}

// Asks for a file name for either kind of file, to save or to load. An empty result means the user
// cancelled, and each caller then stops without changing anything.
QString TankPages::Choose(bool save, bool tank) {
    FileRequest req;
    req.save = save;
    req.filter = tank ? U("Файлы настроек бака (*.trvo)") : U("Файлы настроек ТО (*.trvt)");
    req.suffix = tank ? "trvo" : "trvt";
    // A key for the remembered folder, not a text for the user. Tank and maintenance files use
    // different keys, so each keeps its own folder.
    const QString kind = tank ? "Tank" : "Service";
    req.folder = StartFolder(kind);
    // The button's caption doubles as the dialog title, so it is already in the current language.
    req.title = tank ? (save ? oilSave_->text() : oilLoad_->text()) : (save ? toSave_->text() : toLoad_->text());
    if (Chooser()) {
        const QString chosen = Chooser()(&dlg_, req);
        RememberFolder(kind, chosen);
        return chosen;
    }
    QFileDialog fd(&dlg_, req.title, req.folder, req.filter);
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fd.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added by Qt when the typed name has no extension: "boat" becomes "boat.trvo" for a tank
    // file.
    fd.setDefaultSuffix(req.suffix);
    // Saving replaces an existing file without asking.
    fd.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return {};
    RememberFolder(kind, fd.selectedFiles().first());
    return fd.selectedFiles().first();
}

namespace {

// Writes the bytes atomically: an old file stays whole when anything fails.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
    std::string reason;
    if (!WriteFileAtomically(path.toStdString(),
                             {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason))
        ShowError(T("Не удалось записать файл %1: %2", "Cannot write the file %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
}

// The first `limit` bytes of a file; false (with the error shown) when it cannot be read.
bool ReadFile(const QString& path, size_t limit, QByteArray& out) {
    std::string bytes, reason;
    if (ReadRegularFile(path.toStdString(), limit, bytes, reason) != ReadStatus::Ok) {
        ShowError(T("Не удалось открыть файл %1: %2", "Cannot open the file %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
        return false;
    }
    out = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return true;
}

// A view without a copy: the array must outlive the span and stay unchanged while it is in use.
std::span<const uint8_t> Bytes(const QByteArray& a) {
    return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

} // namespace

void TankPages::SaveTankFile() {
    // What the grid shows is what is saved; a bad cell that leaving the grid for this button
    // has just reported is not reported again.
    if (dlg_.TareGridEdited && refusedNow_) return;
    // The file is encoded from the model, so pending edits have to be copied first. Doing it
    // before the file dialog means a bad cell stops the save before a name is asked for.
    if (!TareGridLeft()) return;
    const QString path = Choose(true, true);
    if (path.isEmpty()) return;
    WriteFile(path, EncodeTankFile(dlg_.Model()));
}

void TankPages::LoadTankFile() {
    const QString path = Choose(false, true);
    if (path.isEmpty()) return;
    QByteArray bytes;
    // A value no control can show is refused before anything changes.
    if (ReadFile(path, kTankFileSize, bytes)) {
        if (const std::string bad = CheckTankFile(Bytes(bytes), EnglishVersion); !bad.empty())
            ShowError(QString::fromStdString(bad));
        else
            ApplyTankFile(dlg_.Model(), Bytes(bytes));
    }
    dlg_.TareGridEdited = false;
    FillTankPage();
}

// Encodes the model as it stands; unlike SaveTankFile, it copies nothing from the page first.
void TankPages::SaveMaintenanceFile() {
    const QString path = Choose(true, false);
    if (path.isEmpty()) return;
    WriteFile(path, EncodeMaintenanceFile(dlg_.Model()));
}

void TankPages::LoadMaintenanceFile() {
    const QString path = Choose(false, false);
    if (path.isEmpty()) return;
    QByteArray bytes;
    if (ReadFile(path, kMaintenanceFileSize, bytes)) {
        if (const std::string bad = CheckMaintenanceFile(Bytes(bytes), EnglishVersion); !bad.empty())
            ShowError(QString::fromStdString(bad));
        else
            ApplyMaintenanceFile(dlg_.Model(), Bytes(bytes));
    }
    FillMaintenancePage();
}

} // namespace mk::gui
