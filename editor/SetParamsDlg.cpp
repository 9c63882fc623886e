/*
 * Runs the modal settings editor: EditSettings loads the model's blocks, shows the dialog, then
 * stores the blocks or puts a snapshot back. The dialog makes its tabs from the control tables and
 * drives the page modules through them in a set order. The shared state is mk_.Records; whole
 * copies of it serve as undo steps, as the settled baseline for bold marks and as the filter's
 * reference. Edits are found afterwards, by comparing the records with the current step on key,
 * mouse and focus events. Some controls write only when left, so the focus is cleared before a
 * snapshot matters.
 */
#include "editor/SetParamsDlg.h"

#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "editor/Modules.h"
#include "editor/PreviewBox.h"
#include "model/ControlResolve.h"
#include "model/ControlValues.h"
#include "model/FactoryImage.h"
#include "model/FieldTable.h"
#include "model/SettingsFile.h"
#include "model/MK.h"
#include "model/Tidying.h"
#include "util/Error.h"
#include "gui/Messages.h"
#include "gui/TestHook.h"
#include "gui/Texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace mk::gui {
namespace {

// Runs a function on every event of the object it watches; true eats the event.
class EventFilterFn : public QObject {
public:
    // The parent only owns the filter; the caller still has to install it on the object to watch.
    // Whatever the function captures must live as long as that parent.
    EventFilterFn(QObject* parent, std::function<bool(QEvent*)> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override { return fn_(e) || QObject::eventFilter(o, e); }

private:
    std::function<bool(QEvent*)> fn_;
};


// The inner page controls whose first page is made active at opening.
constexpr const char* kInnerPageControls[] = {"pcColorDisp", "pcColorDig", "pcParams4", "pcParams7",
                                              "pcParamsG", "pcParamsA"};

bool IsContainer(QWidget* w) {
    // Panels, group boxes, page controls and their sheets; not the inside of other controls.
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w) ||
        qobject_cast<QScrollArea*>(w))
        return true;
    // Compared exactly, not by a cast: QLabel is a QFrame and every control is a QWidget, so a
    // cast would lead FindControlByName into the insides of ordinary controls.
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject;
}

// The focus chain of a layout: its items in order (a grid row by row), each widget's own chain.
void ChainLayout(QLayout* lay, std::vector<QWidget*>& out);

// Appends the widgets in the order Tab should visit them, going down through tabs, scroll areas
// and layouts. Pages not in view are walked too, so the order holds whichever tab is opened later.
// The same widget may be appended twice; OrderTabs drops repeats.
void ChainWidget(QWidget* w, std::vector<QWidget*>& out) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        out.push_back(tabs->tabBar());
        for (int i = 0; i < tabs->count(); ++i) ChainWidget(tabs->widget(i), out);
        return;
    }
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
        if (area->widget()) ChainWidget(area->widget(), out);
        return;
    }
    // The whole TabFocus bit is tested, so StrongFocus passes and ClickFocus alone does not.
    const bool takes = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    if (w->layout()) {
        if (takes) out.push_back(w);
        ChainLayout(w->layout(), out);
        // Children placed without the layout follow it.
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->layout()->indexOf(c) < 0 && !c->isWindow()) ChainWidget(c, out);
    } else if (takes) {
        // The walk stops at a focusable widget without a layout: a spin box is one stop, and its
        // inner line edit is not listed beside it.
        out.push_back(w);
    } else {
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->isWindow()) ChainWidget(c, out);
    }
}

// Gives each item a row and a column, sorts by them and walks on into widgets and nested layouts.
// In a layout that is not a grid, item i gets row 0 and column i, so sorting leaves the order as
// it was.
void ChainLayout(QLayout* lay, std::vector<QWidget*>& out) {
    struct At {
        int row, col;
        QLayoutItem* item;
    };
    std::vector<At> items;
    auto* grid = qobject_cast<QGridLayout*>(lay);
    for (int i = 0; i < lay->count(); ++i) {
        int r = 0, c = i, rs = 1, cs = 1;
        if (grid) grid->getItemPosition(i, &r, &c, &rs, &cs);
        items.push_back({r, c, lay->itemAt(i)});
    }
    // Row by row; a grid that lays out a list in columns ("readByColumns") column by column.
    if (lay->property("readByColumns").toBool())
        for (At& a : items) std::swap(a.row, a.col);
    // With "readByColumns" the pair was swapped: an item at row 2, column 0 became (0, 2) and now
    // comes before one at row 0, column 1, which became (1, 0). The sort is stable, so items
    // sharing a cell stay in the order they were added.
    std::stable_sort(items.begin(), items.end(),
                     [](const At& a, const At& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // In these two directions the first item stands last on the screen, so the visual order is the
    // reverse of the item order.
    if (auto* box = qobject_cast<QBoxLayout*>(lay);
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    // Spacers have neither a widget nor a layout and add nothing.
    for (const At& a : items) {
        if (QWidget* w = a.item->widget()) ChainWidget(w, out);
        else if (QLayout* l = a.item->layout()) ChainLayout(l, out);
    }
}

} // namespace

// Returns pairs of the text to show and a target for GoToControl: a control's object name, or
// "grid:table:row:column" for a cell. A blank text finds nothing rather than everything. Captions
// match in both languages whatever language is in use, and field names match as well.
std::vector<std::pair<QString, QString>> TMK_SetParamsDlg::Search(const QString& text) const {
    std::vector<std::pair<QString, QString>> out;
    const QString needle = text.trimmed();
    if (needle.isEmpty()) return out;
    auto has = [&](std::string_view s) {
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).contains(needle, Qt::CaseInsensitive);
    };
    // Captions as the model shows them (its protocol, its parameters, its own texts).
    const ControlContext context = binder_.Context();
    for (const PageTable& t : ControlTables()) {
        // PageShown answers by the page's rule, so a page whose tab is hidden only by the filter
        // is still searched.
        if (!PageShown(std::string(t.page))) continue;
        QWidget* page = Page(std::string(t.page));
        for (const ControlRow& table : t.rows) {
            const ControlRow r = ResolveControl(table, context).row;
            if (!has(ListCaption(r, false)) && !has(ListCaption(r, true)) && !has(r.field)) continue;
            const QString name = QString::fromUtf8(r.name.data(), static_cast<qsizetype>(r.name.size()));
            QWidget* w = page->findChild<QWidget*>(name);
            if (!w) continue;
            // A control the model hides is not offered (inner pages not in view do not count).
            bool hidden = false;
            // isHidden tells only of the widget's own hidden state, hence the walk up the
            // ancestors to the page. A sheet directly inside a stack is hidden merely for not
            // being the current one, and that is no reason to leave the control out.
            for (QWidget* a = w; a && a != page && !hidden; a = a->parentWidget())
                hidden = a->isHidden() && !qobject_cast<QStackedWidget*>(a->parentWidget());
            if (hidden) continue;
            std::string_view caption = ListCaption(r, EnglishVersion);
            if (caption.empty()) caption = r.field;
            out.push_back({Q(t.caption) + QString::fromUtf8(" › ") +
                               QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                           name});
        }
    }
    // The rows and cells of the grids, by their caption in either language or what they show.
    for (const Grid& g : grids_) {
        // An entry comes from AddGrid with a table or from AddPlaces with a plain box; either may
        // have been destroyed since.
        QWidget* w = g.table ? static_cast<QWidget*>(g.table.data()) : g.box.data();
        if (!w || !PageShown(g.page)) continue;
        const PageTable* t = FindPage(g.page);
        const QString page = t ? Q(t->caption) : QString();
        for (const GridCell& c : g.cells()) {
            const QString value = c.value.trimmed();
            if (!c.ru.contains(needle, Qt::CaseInsensitive) && !c.en.contains(needle, Qt::CaseInsensitive) &&
                !value.contains(needle, Qt::CaseInsensitive))
                continue;
            // Builds for example "page › grid › caption: value"; the grid's part is left out when
            // it has no caption, and the value when it is blank.
            QString shown = page + QString::fromUtf8(" › ");
            if (!g.caption.ru.empty()) shown += Q(g.caption) + QString::fromUtf8(" › ");
            shown += EnglishVersion && !c.en.isEmpty() ? c.en : c.ru;
            if (!value.isEmpty()) shown += ": " + value;
            // GoToControl splits this at the colons and wants exactly four parts, so the object
            // name of a grid must not contain a colon.
            out.push_back({shown, QString("grid:%1:%2:%3").arg(w->objectName()).arg(c.row).arg(c.col)});
        }
    }
    return out;
}

// The target travels in the item's UserRole. The first match becomes current, so that Enter in the
// search box has something to open without a trip through the list.
void TMK_SetParamsDlg::FillFound(const QString& text) {
    found_->clear();
    for (const auto& [shown, name] : Search(text)) {
        auto* it = new QListWidgetItem(shown, found_);
        it->setData(Qt::UserRole, name);
    }
    found_->setVisible(found_->count() > 0);
    if (found_->count() > 0) found_->setCurrentRow(0);
}

// Opens every tab on the way to the control, scrolls it into view and gives it the focus. An
// unknown name does nothing, and the list of matches then stays open.
void TMK_SetParamsDlg::GoToControl(const QString& name) {
    // A grid's cell: "grid:table:row:column".
    const QStringList cell = name.split(':');
    const bool isCell = cell.size() == 4 && cell[0] == "grid";
    QWidget* w = findChild<QWidget*>(isCell ? cell[1] : name);
    if (!w) return;
    // Each page control above it shows the page that holds it, the outermost first.
    std::vector<std::pair<QTabWidget*, QWidget*>> chain;
    // QTabWidget keeps its sheets in an inner QStackedWidget, so a sheet is recognised by a stack
    // as parent with a tab widget above it. The walk goes upward and collects the innermost first,
    // which is why the next loop runs backwards.
    for (QWidget* c = w; c; c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) chain.push_back({tabs, c});
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->first->setCurrentWidget(it->second);
    for (QWidget* c = w->parentWidget(); c; c = c->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(c)) {
            area->ensureWidgetVisible(w);
            break;
        }
    QWidget* target = w;
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        // A group takes the focus on its chosen item, or the first one.
        const auto buttons = box->findChildren<QAbstractButton*>();
        target = nullptr;
        // A group box itself is of little use to the keyboard. The checked button is taken if it
        // is enabled, else the first enabled one, else the box.
        for (QAbstractButton* b : buttons)
            if (b->isChecked() && b->isEnabled()) target = b;
        for (QAbstractButton* b : buttons)
            if (!target && b->isEnabled()) target = b;
        if (!target) target = w;
    }
    found_->hide();
    target->setFocus(Qt::OtherFocusReason);
    if (auto* table = qobject_cast<QTableWidget*>(w); table && isCell) {
        table->setCurrentCell(cell[2].toInt(), cell[3].toInt());
        table->scrollToItem(table->currentItem());
    }
}

bool TMK_SetParamsDlg::eventFilter(QObject* o, QEvent* e) {
    // Seen for the whole application while the editor is open: the undo keys win over the edit
    // boxes' own text undo, and every key or click that may have edited something is noted.
    auto* w = qobject_cast<QWidget*>(o);
    // The filter sees events of the whole application, so they must belong to this dialog and no
    // other modal window may be on top. A message box over the editor keeps its own undo keys.
    const bool mine = w && opened_ && (w == this || isAncestorOf(w)) && QApplication::activeModalWidget() == this;
    if (mine && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool redo = k->matches(QKeySequence::Redo) ||
                          k->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
                          k->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        if (redo || k->matches(QKeySequence::Undo)) {
            // Returning true afterwards keeps the key from the focused edit, which would otherwise
            // undo its own text as well.
            redo ? Redo() : Undo();
            return true;
        }
    }
    if (mine && !notePending_ &&
        (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Wheel)) {
        // The filter runs before the widget has handled the event, so the records cannot show the
        // edit yet. The note waits for the event loop, and the flag folds a burst of events into
        // one comparison.
        notePending_ = true;
        QTimer::singleShot(0, this, [this] {
            notePending_ = false;
            NoteEdit();
        });
    }
    if (o == search_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter chooses the first match rather than closing the dialog with OK.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Without a match Enter does nothing, but it is still eaten, so the default button is
            // not pressed.
            if (QListWidgetItem* it = found_->currentItem()) GoToControl(it->data(Qt::UserRole).toString());
            return true;
        }
        if (k->key() == Qt::Key_Down && found_->isVisible()) {
            found_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Joins the chain pairwise with setTabOrder once the pages are complete. The search, its list, OK
// and Cancel follow the pages; the display tabs need no mention, being inside a page of pcMain_.
void TMK_SetParamsDlg::OrderTabs() {
    std::vector<QWidget*> chain;
    ChainWidget(pcMain_, chain);
    chain.push_back(search_);
    chain.push_back(found_);
    chain.push_back(okBtn_);
    chain.push_back(cancelBtn_);
    std::set<QWidget*> seen;
    QWidget* prev = nullptr;
    for (QWidget* w : chain) {
        // A widget met again keeps its first place; linking it twice would pull it out of the
        // chain already built.
        if (!seen.insert(w).second) continue;
        if (prev) setTabOrder(prev, w);
        prev = w;
    }
}

namespace {

// Dims a control and its caption (they stay usable), or hides them: not painted, out of the
// mouse's and the Tab key's way, while keeping their place and the visibility their page's
// rules give them.
void Shade(QWidget* w, bool dim, bool hide) {
    // Three outcomes: not dimmed removes the effect, dimmed sets 0.35 opacity and leaves the
    // control usable, dimmed and hidden sets 0.0. Qt deletes the former effect when another, or
    // none, is set.
    if (dim) {
        auto* e = new QGraphicsOpacityEffect(w);
        e->setOpacity(hide ? 0.0 : 0.35);
        w->setGraphicsEffect(e);
    } else {
        w->setGraphicsEffect(nullptr);
    }
    const bool away = dim && hide;
    QList<QWidget*> all = w->findChildren<QWidget*>();
    all.prepend(w);
    for (QWidget* x : all) {
        // "filterKept" holds the focus policy and the mouse attribute from before hiding. It is
        // written only when absent, so hiding twice does not overwrite the real values with the
        // altered ones.
        const QVariant kept = x->property("filterKept");
        if (away && !kept.isValid()) {
            x->setProperty("filterKept", QVariantList{int(x->focusPolicy()), x->testAttribute(Qt::WA_TransparentForMouseEvents)});
            x->setFocusPolicy(Qt::NoFocus);
            x->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        } else if (!away && kept.isValid()) {
            const QVariantList k = kept.toList();
            x->setFocusPolicy(static_cast<Qt::FocusPolicy>(k.at(0).toInt()));
            x->setAttribute(Qt::WA_TransparentForMouseEvents, k.at(1).toBool());
            // An invalid value removes the dynamic property, so the next hiding saves afresh.
            x->setProperty("filterKept", QVariant());
        }
    }
}

} // namespace

// The frame comes first because the modules build into its pages, and the modules must have been
// added before the loop calls them. Nothing is read from the model into controls by the steps
// here; showEvent starts that.
TMK_SetParamsDlg::TMK_SetParamsDlg(TMK& mk, QWidget* parent) : QDialog(parent), mk_(mk), binder_(*this) {
    setObjectName("MK_SetParamsDlg");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildFrame();
    CreatePageModules(*this);
    for (auto& m : modules_) m->Build();
}

// Also covers a dialog destroyed without going through done(). Repeating either call is harmless.
TMK_SetParamsDlg::~TMK_SetParamsDlg() {
    qApp->removeEventFilter(this);
    // The focus moves while the widgets are torn down: no marking then.
    disconnect(focusHook_);
}

// Takes ownership. The order of adding is the order in which the modules are called in every pass
// over modules_.
void TMK_SetParamsDlg::AddModule(std::unique_ptr<PageModule> m) { modules_.push_back(std::move(m)); }

// Adds a tab and registers it under the table's page name, which also becomes the object name
// CurrentPage reads back. The returned widget is the tab's page; on a scrolling page the controls
// belong in its content widget, which PageContent gives.
QWidget* TMK_SetParamsDlg::AddPage(QTabWidget* tabs, const PageTable& table, bool scrolls) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromUtf8(table.page.data(), static_cast<qsizetype>(table.page.size())));
    QWidget* content = page;
    if (scrolls) {
        // Only the page's content scrolls on a small screen.
        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName("sb_" + page->objectName());
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The scroll area is no Tab stop of its own; ChainWidget passes straight through to its
        // content.
        scroll->setFocusPolicy(Qt::NoFocus);
        content = new QWidget;
        content->setObjectName("content_" + page->objectName());
        scroll->setWidget(content);
        outer->addWidget(scroll);
    }
    // Whichever widget holds the content gets a vertical layout here; on a page that does not
    // scroll that is the page itself.
    new QVBoxLayout(content);
    tabs->addTab(page, Q(table.caption));
    pages_[std::string(table.page)] = PageInfo{tabs, page, content, table.caption};
    return page;
}

// Creates the tabs, buttons, search and filter row, and leaves the captions to RelabelFrame at the
// end, so that a change of language needs one place. The display page is the one that does not
// scroll: it holds pcDisp_, whose pages scroll by themselves.
void TMK_SetParamsDlg::BuildFrame() {
    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName("pcMain");
    pcDisp_ = new QTabWidget;
    pcDisp_->setObjectName("pcDisp");
    for (const PageTable& t : ControlTables())
        AddPage(t.tabs == "pcDisp" ? pcDisp_ : pcMain_, t, t.page != "tsDisp");
    {
        QWidget* disp = Page("tsDisp");
        disp->layout()->addWidget(pcDisp_);
    }
    okBtn_ = new QPushButton("OK", this);
    okBtn_->setObjectName("OKBtn");
    okBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(this);
    cancelBtn_->setObjectName("CancelBtn");
    cancelBtn_->setAutoDefault(false);
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        // The control that has the focus is left first, so its value is written.
        if (QWidget* f = focusWidget()) f->clearFocus();
        accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    // Off the Tab chain: clicking them leaves the focus (and a value being typed) where it is.
    undoBtn_ = new QPushButton(this);
    undoBtn_->setObjectName("UndoBtn");
    undoBtn_->setAutoDefault(false);
    undoBtn_->setFocusPolicy(Qt::NoFocus);
    redoBtn_ = new QPushButton(this);
    redoBtn_->setObjectName("RedoBtn");
    redoBtn_->setAutoDefault(false);
    redoBtn_->setFocusPolicy(Qt::NoFocus);
    connect(undoBtn_, &QPushButton::clicked, this, [this] { Undo(); });
    factoryBtn_ = new QPushButton(this);
    factoryBtn_->setObjectName("FactoryPageBtn");
    factoryBtn_->setAutoDefault(false);
    connect(factoryBtn_, &QPushButton::clicked, this, [this] { ResetPageToFactory(CurrentPage()); });
    connect(redoBtn_, &QPushButton::clicked, this, [this] { Redo(); });
    // Connected after the tabs were added, so filling the frame does not run it. The modules hear
    // of the page first and the previews are refreshed afterwards.
    connect(pcMain_, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget* page = pcMain_->widget(i);
        for (auto& m : modules_) m->MainPageChanged(page);
        RefreshPreviews();
    });
    connect(pcDisp_, &QTabWidget::currentChanged, this, [this](int) { RefreshPreviews(); });

    // The search: a caption fragment or a field name lists the controls; choosing one goes there.
    searchLabel_ = new QLabel(this);
    search_ = new QLineEdit(this);
    search_->setObjectName("eSearch");
    search_->setMinimumWidth(220);
    searchLabel_->setBuddy(search_);
    found_ = new QListWidget(this);
    found_->setObjectName("lbSearch");
    found_->setMaximumHeight(found_->fontMetrics().height() * 8);
    found_->hide();
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The clear button shows only over some text: made with the first, since making it
        // looks up icons, slow enough to delay the editor's opening.
        if (!t.isEmpty()) search_->setClearButtonEnabled(true);
        FillFound(t);
    });
    connect(found_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* it) { GoToControl(it->data(Qt::UserRole).toString()); });
    connect(found_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { GoToControl(it->data(Qt::UserRole).toString()); });
    search_->installEventFilter(this);

    // Two rows, so that the editor fits a 1024 x 768 screen in either language: finding and
    // filtering above, the buttons that act below.
    auto* finding = new QHBoxLayout;
    finding->addWidget(searchLabel_);
    finding->addWidget(search_);
    finding->addStretch(1);
    filterLabel_ = new QLabel(this);
    filterBox_ = new QComboBox(this);
    filterBox_->setObjectName("cbFilter");
    filterLabel_->setBuddy(filterBox_);
    // The items stand in the order of the Filter values, as ChooseFilter casts the index to a
    // Filter and SetFilter casts back. RelabelFrame fills in the texts, in the same order.
    for (int i = 0; i < 5; ++i) filterBox_->addItem(QString());
    // `activated` reports the user's choices only, so the setCurrentIndex calls in SetFilter and
    // ChooseFilter do not come back here.
    connect(filterBox_, &QComboBox::activated, this, &TMK_SetParamsDlg::ChooseFilter);
    filterHide_ = new QCheckBox(this);
    filterHide_->setObjectName("cbFilterHide");
    // `toggled` also reports a change made by code, and SetFilterHides counts on that.
    connect(filterHide_, &QCheckBox::toggled, this, &TMK_SetParamsDlg::SetFilterHides);
    // An empty reader greys the item for the MK's memory until a real one is given.
    SetDeviceReader({});
    finding->addWidget(filterLabel_);
    finding->addWidget(filterBox_);
    finding->addWidget(filterHide_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(factoryBtn_);
    buttons->addWidget(undoBtn_);
    buttons->addWidget(redoBtn_);
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pcMain_, 1);
    lay->addWidget(found_);
    lay->addLayout(finding);
    lay->addLayout(buttons);
    RelabelFrame();
}

// Called for the language and also at the end of ApplyFilter, because the tab texts carry the
// counts of differing settings.
void TMK_SetParamsDlg::RelabelFrame() {
    setWindowTitle(QString::fromUtf8(EnglishVersion ? "Device settings" : "Настройки МК"));
    cancelBtn_->setText(QString::fromUtf8(EnglishVersion ? "Cancel" : "Отмена"));
    filterLabel_->setText(QString::fromUtf8(EnglishVersion ? "S&how:" : "По&казать:"));
    {
        static const char* const kFilter[5][2] = {{"все", "all"},
                                                  {"изменённые с открытия", "changed since opening"},
                                                  {"отличные от заводских", "differs from factory"},
                                                  {"отличные от файла…", "differs from a file…"},
                                                  {"отличные от памяти МК", "differs from the MK's memory"}};
        for (int i = 0; i < 5; ++i) filterBox_->setItemText(i, QString::fromUtf8(kFilter[i][EnglishVersion ? 1 : 0]));
    }
    filterHide_->setText(QString::fromUtf8(EnglishVersion ? "hide the rest" : "скрыть остальные"));
    filterHide_->setToolTip(QString::fromUtf8(EnglishVersion ? "Settings that do not differ are hidden instead of dimmed, "
                                                               "and pages without any lose their tabs"
                                                             : "Не отличающиеся настройки скрыты, а не приглушены; "
                                                               "страницы без отличий скрыты"));
    factoryBtn_->setText(QString::fromUtf8(EnglishVersion ? "Page to factory values" : "Заводские значения страницы"));
    factoryBtn_->setToolTip(QString::fromUtf8(EnglishVersion ? "Every setting of the page shown to its factory value"
                                                             : "Все настройки показанной страницы к заводским значениям"));
    undoBtn_->setText(QString::fromUtf8(EnglishVersion ? "Undo" : "Отменить правку"));
    undoBtn_->setToolTip(QString::fromUtf8(EnglishVersion ? "Undo the last edit (Ctrl+Z)" : "Отменить последнюю правку (Ctrl+Z)"));
    redoBtn_->setText(QString::fromUtf8(EnglishVersion ? "Redo" : "Повторить правку"));
    redoBtn_->setToolTip(QString::fromUtf8(EnglishVersion ? "Redo the undone edit (Ctrl+Shift+Z, Ctrl+Y)"
                                                          : "Повторить отменённую правку (Ctrl+Shift+Z, Ctrl+Y)"));
    searchLabel_->setText(QString::fromUtf8(EnglishVersion ? "&Search:" : "&Поиск:"));
    search_->setPlaceholderText(QString::fromUtf8(EnglishVersion ? "caption or field name" : "подпись или имя поля"));
    for (auto& [name, info] : pages_) {
        int i = info.tabs->indexOf(info.page);
        QString text = Q(info.caption);
        // With a filter on, three differing settings show as "(3)" after the page's caption.
        if (filter_ != Filter::All) text += QString(" (%1)").arg(DifferingOnPage(name));
        info.tabs->setTabText(i, text);
    }
}

// The widget that holds the page's controls. On a scrolling page it is not the one Page returns,
// which is the tab's own widget; both give null for an unknown name.
QWidget* TMK_SetParamsDlg::PageContent(const std::string& name) const {
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : it->second.content;
}

QWidget* TMK_SetParamsDlg::Page(const std::string& name) const {
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : it->second.page;
}

// The rule is remembered apart from the tab's actual state, since the filter may hide the tab as
// well. When the filter is lifted, ApplyPageTabs returns to this rule.
void TMK_SetParamsDlg::SetPageShown(const std::string& name, bool shown) {
    auto it = pages_.find(name);
    if (it == pages_.end()) return;
    pageRuleShown_[name] = shown;
    const bool away = hides_ && filter_ != Filter::All && DifferingOnPage(name) == 0;
    it->second.tabs->setTabVisible(it->second.tabs->indexOf(it->second.page), shown && !away);
}

// Whether the page's rule shows it, not whether the tab is visible now. The tab itself is asked
// only while no rule is recorded.
bool TMK_SetParamsDlg::PageShown(const std::string& name) const {
    auto it = pages_.find(name);
    if (it == pages_.end()) return false;
    if (auto r = pageRuleShown_.find(name); r != pageRuleShown_.end()) return r->second;
    return it->second.tabs->isTabVisible(it->second.tabs->indexOf(it->second.page));
}

// Reads the 32-bit word, changes one bit and writes the word back, so the other options are kept.
void TMK_SetParamsDlg::SetOptionBit(int n, bool on) {
    mk_.Set("OptionBits", static_cast<int64_t>(WithBit(static_cast<uint32_t>(mk_.Get("OptionBits")), n, on)));
}

bool TMK_SetParamsDlg::GetOptionBit(int n) const {
    // Bit 2 of 0b0100 gives true, bit 1 gives false. n must be 0 to 31, as shifting a 32-bit value
    // further is undefined.
    return ((static_cast<uint32_t>(mk_.Get("OptionBits")) >> n) & 1u) != 0;
}

void TMK_SetParamsDlg::SetMaskBit(const char* field, int n, bool on) {
    // Works on the low 16 bits of the field, unlike SetOptionBit, which keeps 32.
    mk_.Set(field, static_cast<int64_t>(WithBit(static_cast<uint16_t>(mk_.Get(field)), n, on)));
}

// Searches depth first and enters only what IsContainer accepts, so a part inside a composite
// control is not found even if its name matches. Null for no container or no match.
QWidget* TMK_SetParamsDlg::FindControlByName(QWidget* container, const QString& name) {
    if (!container) return nullptr;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (w->objectName() == name) return w;
        if (IsContainer(w))
            if (QWidget* found = FindControlByName(w, name)) return found;
    }
    return nullptr;
}

// The groups form the outer loop: every module finishes one group before any starts the next.
// Turning the loops round would let one module load its late groups before another has loaded its
// early ones.
void TMK_SetParamsDlg::LoadControls() {
    for (LoadGroup g : {LoadGroup::ColourEditors, LoadGroup::Corrections, LoadGroup::Maintenance,
                        LoadGroup::PricesAndAverages, LoadGroup::ServiceInfo, LoadGroup::Limits,
                        LoadGroup::ProtocolAndSources, LoadGroup::Tank, LoadGroup::Parking, LoadGroup::Sounds,
                        LoadGroup::AlarmReactions, LoadGroup::DisplayOptions, LoadGroup::UniversalInput,
                        LoadGroup::Trim, LoadGroup::Systems, LoadGroup::NmeaConverter})
        for (auto& m : modules_) m->Load(g);
}

void TMK_SetParamsDlg::RefreshPreviews() {
    // The former value is put back rather than false, on an exception too. OpeningSequence calls
    // this with the flag already set and needs it to stay set until its own loading is done.
    bool saved = SuppressColorEvents;
    SuppressColorEvents = true;
    for (auto& m : modules_) {
        try {
            m->Refresh();
        } catch (...) {
            SuppressColorEvents = saved;
            throw;
        }
    }
    SuppressColorEvents = saved;
}

// MirrorProtocol works on the records before the protocol is read from them, and the modules are
// told last, when the new protocol is already selected. RestoreStep passes false, since the step
// brings its own option values that must not be zeroed.
void TMK_SetParamsDlg::ApplyProtocol(bool resetOptions) {
    MirrorProtocol(mk_.Records);
    if (resetOptions)
        for (const char* f : {"ProtTypeMain", "ProtTypeAdd1", "ProtTypeAdd2", "ProtTypeAdd3", "ProtTypeAdd4",
                              "ProtTypeAdd5", "ProtTypeAdd6", "ProtTypeAdd7"})
            mk_.Set(f, 0);
    SelectProtocol(static_cast<int>(mk_.Get("Protocol")));
    for (auto& m : modules_) m->ProtocolChanged();
}

void TMK_SetParamsDlg::ApplyCapabilityRules() {
    for (auto& m : modules_) m->ApplyCapabilityRules();
}

// Adds the present records as an undo step if they differ from the current one. Being a
// comparison, it can be called after any event at no harm. It does nothing before the opening has
// set the first step, or while RestoreStep is reloading the controls.
void TMK_SetParamsDlg::NoteEdit() {
    if (restoring_ || steps_.empty()) return;
    MarkGrids();
    if (mk_.Records == steps_[at_]) return;
    // Drops the steps that could still be redone: with five steps and at_ at 2, three are kept,
    // the new one becomes index 3 and the old 3 and 4 are gone.
    steps_.resize(at_ + 1);
    steps_.push_back(mk_.Records);
    at_ = steps_.size() - 1;
    UpdateUndoButtons();
    if (filter_ != Filter::All) ApplyFilter();
}

// Goes back one step. If a typed value is pending at step 2, leaving the control makes it step 3
// and the undo returns to 2, so the typing can still be redone. Returns false at step 0, the state
// right after the opening.
bool TMK_SetParamsDlg::Undo() {
    // The control being edited is left first, so that what was typed is a step of its own.
    if (QWidget* f = focusWidget()) {
        f->clearFocus();
        f->setFocus(Qt::OtherFocusReason);
    }
    NoteEdit();
    if (at_ == 0) return false;
    RestoreStep(steps_[--at_]);
    return true;
}

bool TMK_SetParamsDlg::Redo() {
    // An edit not yet noted becomes a step here and cuts off the steps ahead, so the check below
    // then finds nothing to redo.
    NoteEdit();
    if (at_ + 1 >= steps_.size()) return false;
    RestoreStep(steps_[++at_]);
    return true;
}

// Brings the controls, rules and previews in line with the given records, in much the order the
// opening uses. The argument may be an element of steps_, so that vector must not change
// meanwhile; restoring_ makes sure of it by turning NoteEdit away.
void TMK_SetParamsDlg::RestoreStep(const std::vector<std::vector<uint8_t>>& records) {
    restoring_ = true;
    // The field accessors read from mk_ alone, so the new records are put in briefly to read their
    // protocol and then taken out again. ApplyProtocol is thus run only when the protocol really
    // differs.
    const bool protocolChanges = [&] {
        const std::vector<std::vector<uint8_t>> now = mk_.Records;
        mk_.Records = records;
        const int64_t p = mk_.Get("Protocol");
        mk_.Records = now;
        return p != mk_.Get("Protocol");
    }();
    mk_.Records = records;
    if (protocolChanges) ApplyProtocol(false);
    LoadControls();
    for (auto& m : modules_) m->FillGrids();
    for (auto& m : modules_) m->LateRules();
    for (auto& m : modules_) m->LoadDisplayChecks();
    // Loading a control does not stand in for its follow-up action, so the hooks given to the
    // binder are run here one by one.
    for (const auto& b : binder_.All())
        if (b->act.after) b->act.after();
    RefreshPreviews();
    // The step is what it was, whatever the controls' loading and rules tidied on the way.
    mk_.Records = records;
    binder_.RefreshMarks();
    MarkCustomControls();
    restoring_ = false;
    UpdateUndoButtons();
    if (filter_ != Filter::All) ApplyFilter();
}

// Built on the first call and kept from then on. The image is made for this device's code,
// firmware variant and memory size: 32768 when the edited image is larger than kImageSize8K, else
// 8192. Comparing with another kind of image would report differences nobody made.
const TMK& TMK_SetParamsDlg::Factory() {
    if (!factory_) {
        factory_ = std::make_unique<TMK>();
        FactoryOptions o;
        o.memorySize = mk_.Image.size() > static_cast<size_t>(kImageSize8K) ? 32768 : 8192;
        o.firmwareVariant = mk_.FirmwareVariant();
        o.deviceCode = mk_.DeviceCode;
        factory_->DeviceCode = mk_.DeviceCode;
        factory_->Image = BuildFactoryImage(o);
        factory_->ReadDirectory();
        for (int k : kModelBlocks) factory_->LoadBlock(k);
        // As the editor shows a factory image: its own tidying is no difference from it.
        TidyRecords(factory_->Records);
    }
    return *factory_;
}

namespace {
// The bytes of a field inside its record.
std::pair<size_t, size_t> FieldBytes(const FieldDef& f) {
    const size_t w = static_cast<size_t>(EncWidth(f.enc));
    const size_t step = f.stride ? f.stride : w;
    // The end is exclusive and the gaps between elements are inside the range. Offset 10, count 3,
    // width 2 and stride 6 give 10 to 24; with stride 0 the elements are packed and the end is 16.
    // The count must be at least 1.
    return {f.offset, f.offset + (f.count - 1u) * step + w};
}
} // namespace

bool TMK_SetParamsDlg::IsFactory(const ControlRow& r) { return SameAs(r, Factory()); }

// Whether the control's setting is equal in both models. An unknown field, one that is not a
// setting, and one that does not fit into either record all count as equal, so they are neither
// marked nor copied.
bool TMK_SetParamsDlg::SameAs(const ControlRow& r, const TMK& fac) const {
    const FieldDef* f = FindField(r.field);
    if (!f || f->kind != FieldKind::Setting) return true;
    const auto& a = mk_.Record(f->block);
    const auto& b = fac.Record(f->block);
    const auto [from, to] = FieldBytes(*f);
    if (to > a.size() || to > b.size()) return true;
    // A row without conversion or bit stands for the whole field, so its raw bytes are compared,
    // gaps included.
    if (r.conv == Conv::None && r.bit < 0) return std::equal(a.begin() + long(from), a.begin() + long(to), b.begin() + long(from));
    // Text is compared as decoded strings, so two fields that read the same are equal.
    if (f->enc == Enc::Text) return mk_.GetText(r.field) == fac.GetText(r.field);
    // Other rows go through the stored values and the row itself, because a control may stand for
    // just a part of its field, such as one bit.
    return SamePart(r, StoredOf(mk_, r), StoredOf(fac, r));
}

void TMK_SetParamsDlg::TakeFactory(const ControlRow& r) { TakeFrom(r, Factory()); }

// The counterpart of SameAs, with the same three cases; a change to one needs the same change in
// the other. The early return is also the guard: past it the field is known, is a setting and fits
// into both records. Only the records change, the widgets are reloaded by the caller.
void TMK_SetParamsDlg::TakeFrom(const ControlRow& r, const TMK& fac) {
    if (SameAs(r, fac)) return;
    const FieldDef* f = FindField(r.field);
    auto& a = mk_.Record(f->block);
    const auto& b = fac.Record(f->block);
    const auto [from, to] = FieldBytes(*f);
    if (r.conv == Conv::None && r.bit < 0) std::copy(b.begin() + long(from), b.begin() + long(to), a.begin() + long(from));
    else if (f->enc == Enc::Text) mk_.SetText(r.field, fac.GetText(r.field));
    else StoreElement(mk_, r, WithPartOf(r, StoredOf(mk_, r), StoredOf(fac, r)));
}

const TMK& TMK_SetParamsDlg::Settled() {
    // Rebuilt only when the baseline has changed. The model gets a device code and records but no
    // image, so it serves for comparing and copying fields.
    if (!settledModel_ || settledModel_->Records != settled_) {
        settledModel_ = std::make_unique<TMK>();
        settledModel_->DeviceCode = mk_.DeviceCode;
        settledModel_->Records = settled_;
    }
    return *settledModel_;
}

// Turns a direct write to the records into one undoable edit: pending typing becomes its own step,
// `change` writes, the controls are reloaded, and the result is noted as the next step.
void TMK_SetParamsDlg::ReloadAsEdit(const std::function<void()>& change) {
    // A value being typed is written first and is a step of its own.
    if (QWidget* f = focusWidget()) {
        f->clearFocus();
        f->setFocus(Qt::OtherFocusReason);
    }
    NoteEdit();
    change();
    // A copy is needed: RestoreStep assigns its argument back at the end to drop what the reload
    // altered, and the live records would by then hold those alterations themselves.
    const std::vector<std::vector<uint8_t>> now = mk_.Records;
    RestoreStep(now);
    NoteEdit();
}

// Equal settings return early, which spares the reload of every control.
void TMK_SetParamsDlg::TakePart(const ControlRow& r, const TMK& from) {
    if (SameAs(r, from)) return;
    ReloadAsEdit([&] { TakeFrom(r, from); });
}

namespace {
// Whether a record holds an element of a field.
bool Holds(const std::vector<std::vector<uint8_t>>& records, const FieldDef& f, int e) {
    // Callers pass element numbers from the grids and records from files or the device, so both
    // the number and the length are checked. Offset 4, width and step 2, element 3 need a record
    // of at least 4 + 6 + 2 = 12 bytes.
    if (f.block >= records.size() || e < 0 || e >= static_cast<int>(f.count)) return false;
    const size_t w = static_cast<size_t>(EncWidth(f.enc));
    const size_t step = f.stride ? f.stride : w;
    return f.offset + static_cast<size_t>(e) * step + w <= records[f.block].size();
}
} // namespace

// Compares the listed elements as integers. An element missing on either side is passed over, and
// an unknown field counts as the same, just as in SameAs.
bool TMK_SetParamsDlg::SameCells(const std::string& field, const std::vector<int>& elements,
                                 const std::vector<std::vector<uint8_t>>& other) const {
    const FieldDef* f = FindField(field);
    if (!f) return true;
    for (int e : elements)
        if (Holds(mk_.Records, *f, e) && Holds(other, *f, e) &&
            GetInt(mk_.Records[f->block], *f, e) != GetInt(other[f->block], *f, e))
            return false;
    return true;
}

void TMK_SetParamsDlg::TakeCells(const std::string& field, const std::vector<int>& elements,
                                 const std::vector<std::vector<uint8_t>>& from) {
    if (SameCells(field, elements, from)) return;
    // Copied because ReloadAsEdit may first write a typed value and add an undo step; the values
    // taken are those from the moment of the call, even if `from` lies in the records themselves.
    const std::vector<std::vector<uint8_t>> source = from;
    ReloadAsEdit([&] {
        // Not null here: for an unknown field SameCells has already returned true.
        const FieldDef* f = FindField(field);
        for (int e : elements)
            if (Holds(mk_.Records, *f, e) && Holds(source, *f, e))
                SetInt(mk_.Records[f->block], *f, GetInt(source[f->block], *f, e), e);
    });
}

// Registers a table for searching, marking and the restore menu. `cells` is called again each
// time, so it must describe the grid as it is now. With ownMenu the cells are still marked and
// found, but no context menu is attached.
void TMK_SetParamsDlg::AddGrid(QTableWidget* table, const std::string& page, BiText caption,
                               std::function<std::vector<GridCell>()> cells, bool ownMenu) {
    grids_.push_back({table, nullptr, page, caption, std::move(cells), {}});
    if (ownMenu) return;
    // The menu key on the grid, or the right button on one of its cells.
    auto open = [this, table](QObject* o, QEvent* e) {
        if (e->type() != QEvent::ContextMenu) return false;
        auto* ce = static_cast<QContextMenuEvent*>(e);
        int row = table->currentRow(), col = table->currentColumn();
        QPoint at = table->viewport()->mapToGlobal(table->visualRect(table->currentIndex()).center());
        // The menu key keeps the current cell and opens at its centre. A mouse click on the
        // viewport uses the cell under the pointer and makes it current, so the user sees what the
        // menu is about.
        if (o == table->viewport() && ce->reason() != QContextMenuEvent::Keyboard) {
            row = table->rowAt(ce->pos().y());
            col = table->columnAt(ce->pos().x());
            at = ce->globalPos();
            if (row >= 0) table->setCurrentCell(row, col);
        }
        const GridCell* c = CellAt(table, row, col);
        // Not eaten, so a click beside the described rows is handled as if this filter were
        // absent.
        if (!c) return false;
        auto* menu = new QMenu(table);
        // The popup does not block, so the menu outlives this function and has to delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (!AddPartActions(*menu, c->field, c->elements)) {
            // A menu that was never shown never closes, so it is deleted by hand.
            delete menu;
            return true;
        }
        ShowPopupMenu(*menu, at);
        return true;
    };
    for (QObject* o : {static_cast<QObject*>(table), static_cast<QObject*>(table->viewport())})
        o->installEventFilter(new EventFilterFn(table, [o, open](QEvent* e) { return open(o, e); }));
}

// The test MarkGrids applies to table cells, offered to widgets that draw their places themselves.
// Without a filter nothing is dimmed.
bool TMK_SetParamsDlg::CellDimmed(const std::string& field, const std::vector<int>& elements) const {
    return filter_ != Filter::All && reference_ && SameCells(field, elements, reference_->Records);
}

// The entry has a box and no table: its places are found by the search and repainted by MarkGrids,
// while marks and menus are left to the box.
void TMK_SetParamsDlg::AddPlaces(QWidget* box, const std::string& page,
                                 std::function<std::vector<GridCell>()> places) {
    grids_.push_back({nullptr, box, page, {}, std::move(places), {}});
}

// The result points into the grid's `now` list, which the next call for that grid or MarkGrids
// fills anew, so it must be used at once and not kept.
const TMK_SetParamsDlg::GridCell* TMK_SetParamsDlg::CellAt(QTableWidget* table, int row, int col) {
    for (Grid& g : grids_) {
        if (g.table != table) continue;
        g.now = g.cells();
        // The cell itself, else the first cell of its row (a row read as one setting).
        const GridCell* inRow = nullptr;
        for (const GridCell& c : g.now) {
            if (c.row == row && c.col == col) return &c;
            if (c.row == row && !inRow) inRow = &c;
        }
        return inRow;
    }
    return nullptr;
}

// Returns whether there is anything to offer, which tells the caller to show the menu or drop it.
bool TMK_SetParamsDlg::AddPartActions(QMenu& menu, const std::string& field, const std::vector<int>& elements) {
    if (!Opened() || !FindField(field)) return false;
    const bool changed = !SameCells(field, elements, settled_);
    const bool notFactory = !SameCells(field, elements, Factory().Records);
    // The actions run later, perhaps when the dialog is gone, so they hold a guarded pointer. The
    // field and elements are captured by value because the cell they came from may have been
    // replaced by then.
    QPointer<TMK_SetParamsDlg> self(this);
    AddRestoreActions(
        menu, changed, [self, field, elements] { if (self) self->TakeCells(field, elements, self->settled_); },
        notFactory, [self, field, elements] { if (self) self->TakeCells(field, elements, self->Factory().Records); });
    return changed || notFactory;
}

// Bold means changed since the opening, grey means equal to the filter's reference; a cell can be
// both. Cells without an item are skipped, and no item is created for the sake of a mark.
void TMK_SetParamsDlg::MarkGrids() {
    if (!Opened()) return;
    for (Grid& g : grids_) {
        if (g.box) g.box->update();  // a preview draws its marks when it paints
        if (!g.table) continue;
        // A mark is no edit of the cell: the grid's own change signal stays quiet.
        const QSignalBlocker quiet(g.table);
        g.now = g.cells();
        for (const GridCell& c : g.now) {
            QTableWidgetItem* it = g.table->item(c.row, c.col);
            if (!it) continue;
            const bool changed = !SameCells(c.field, c.elements, settled_);
            const bool dim = filter_ != Filter::All && reference_ && SameCells(c.field, c.elements, reference_->Records);
            QFont font = it->font();
            if (font.bold() != changed) {
                font.setBold(changed);
                it->setFont(font);
            }
            if (dim) {
                QColor grey = g.table->palette().color(QPalette::Text);
                grey.setAlpha(90);
                it->setForeground(grey);
            } else if (it->data(Qt::ForegroundRole).isValid()) {
                // An invalid value takes the colour of the cell back to the palette's, rather than
                // fixing today's text colour in it.
                it->setData(Qt::ForegroundRole, QVariant());
            }
        }
    }
}

std::string TMK_SetParamsDlg::CurrentPage() const {
    QWidget* page = pcMain_->currentWidget();
    // The display page is a shell around pcDisp_, so the sub-page in view stands for it.
    if (page == Page("tsDisp")) page = pcDisp_->currentWidget();
    return page ? page->objectName().toStdString() : std::string();
}

void TMK_SetParamsDlg::ResetPageToFactory(const std::string& page) {
    const PageTable* t = FindPage(page);
    if (!t) return;
    if (QWidget* f = focusWidget()) {
        f->clearFocus();
        f->setFocus(Qt::OtherFocusReason);
    }
    // Closes what was typed before as a separate step, so one undo later takes back the page's
    // reset and nothing more.
    NoteEdit();
    for (const ControlRow& r : t->rows)
        if (!r.field.empty()) TakeFactory(r);
    RestoreStep(mk_.Records);
    NoteEdit();
}

// The combo box already shows the new choice when this runs. Each way out without settings to
// compare with (Cancel, an unreadable file, no reader or a failed read) therefore sets the box
// back to the filter still in force.
void TMK_SetParamsDlg::ChooseFilter(int item) {
    // A choice that brings no settings to compare with leaves the filter as it was.
    auto keep = [this] { filterBox_->setCurrentIndex(static_cast<int>(filter_)); };
    const auto f = static_cast<Filter>(item);
    if (f == Filter::Other) {
        const QString path = QFileDialog::getOpenFileName(this, filterBox_->itemText(item), QString(),
                                                          QString::fromUtf8(EnglishVersion ? "Settings (*.trvs)" : "Настройки (*.trvs)"));
        if (path.isEmpty()) return keep();
        // The file is loaded into a model of its own; the settings being edited are not touched.
        TMK other;
        try {
            LoadSettingsFile(other, path.toStdString());
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
            return keep();
        }
        for (int k : kModelBlocks) other.LoadBlock(k);
        return SetFilter(Filter::Other, other.Records);
    }
    if (f == Filter::Device) {
        std::vector<std::vector<uint8_t>> records;
        if (!deviceReader_ || !deviceReader_(this, records)) return keep();
        return SetFilter(Filter::Device, std::move(records));
    }
    SetFilter(f);
}

void TMK_SetParamsDlg::SetDeviceReader(DeviceReader reader) {
    deviceReader_ = std::move(reader);
    if (auto* m = qobject_cast<QStandardItemModel*>(filterBox_->model()))
        if (QStandardItem* item = m->item(static_cast<int>(Filter::Device))) item->setEnabled(bool(deviceReader_));
}

// When the check box differs from the wish it is only toggled, and the signal brings the call back
// with the two agreeing; the work is done in that second pass.
void TMK_SetParamsDlg::SetFilterHides(bool hide) {
    if (filterHide_->isChecked() != hide) return filterHide_->setChecked(hide);  // comes back through toggled
    hides_ = hide;
    // Shade everything anew in the new manner.
    for (auto& [name, dim] : dimmed_)
        if (dim)
            for (QWidget* w : {findChild<QWidget*>(name), findChild<QWidget*>("l" + name)})
                if (w) Shade(w, false, false);
    // ApplyFilter passes over controls whose dimmed state is unchanged. With the list emptied they
    // all count as not dimmed, so those to be dimmed are shaded again, now hidden or visible as
    // chosen.
    dimmed_.clear();
    ApplyFilter();
}

// Sets the reference that SameAs compares with, then refilters. For All there is none; the other
// records are used for a file or the device, and Changed takes the baseline from the opening.
void TMK_SetParamsDlg::SetFilter(Filter f, std::vector<std::vector<uint8_t>> otherRecords) {
    filter_ = f;
    filterBox_->setCurrentIndex(static_cast<int>(f));
    reference_.reset();
    if (f != Filter::All) {
        reference_ = std::make_unique<TMK>();
        reference_->DeviceCode = mk_.DeviceCode;
        reference_->Records = f == Filter::Changed   ? settled_
                              : f == Filter::Factory ? Factory().Records
                                                     : std::move(otherRecords);  // a file or the MK
        // What the opening puts right in the settings being edited is no difference from the
        // untidy original either (the settled records are tidied already).
        if (f != Filter::Changed) TidyRecords(reference_->Records);
        // Blocks the other side lacks compare as that side's zeros.
        reference_->Records.resize(mk_.Records.size());
        // Longer blocks are cut as well, so both sides end up the same length. This matters
        // because SameAs calls a field beyond the end equal: a 32-byte block against ours of 40
        // now has its last 8 bytes compared as zeros.
        for (size_t k = 0; k < mk_.Records.size(); ++k) reference_->Records[k].resize(mk_.Records[k].size(), 0);
    }
    ApplyFilter();
}

bool TMK_SetParamsDlg::Dimmed(const QString& control) const {
    auto it = dimmed_.find(control);
    return it != dimmed_.end() && it->second;
}

// True also when the focus is on a part inside the widget, such as a button of a group. A null
// widget holds no focus.
bool TMK_SetParamsDlg::HoldsFocus(const QWidget* w) const {
    const QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

// Recounts the differing settings per page and shades the controls whose state has changed since
// the last run. Without a reference each setting counts as differing, so nothing is dimmed; the
// counts are then large, but RelabelFrame shows none while the filter is All.
void TMK_SetParamsDlg::ApplyFilter() {
    differing_.clear();
    holding_ = false;
    for (const PageTable& t : ControlTables()) {
        int n = 0;
        for (const ControlRow& r : t.rows) {
            if (r.field.empty()) continue;
            bool differs = true;
            if (reference_) differs = !SameAs(r, *reference_);
            n += differs;
            const QString name = QString::fromUtf8(r.name.data(), static_cast<qsizetype>(r.name.size()));
            const bool dim = !differs;
            if (Dimmed(name) == dim) continue;
            // A control put back to the reference under the focus (a check box is stored at
            // once) stays until the focus leaves it: hiding it now would take the focus away.
            if (dim && hides_ && HoldsFocus(findChild<QWidget*>(name))) {
                holding_ = true;
                continue;
            }
            dimmed_[name] = dim;
            for (QWidget* w : {findChild<QWidget*>(name), findChild<QWidget*>("l" + name)})
                if (w) Shade(w, dim, hides_);
        }
        differing_[std::string(t.page)] = n;
    }
    // The grids the display pages build from fields of their own: layouts, hot menus, info panel.
    std::vector<std::pair<std::string_view, std::string_view>> grids = {{"tsHotMenu", "HotMenus"},
                                                                        {"tsInfoPanel", "InfoPanel"}};
    // Each field adds at most one to its page's count, however many of its cells differ.
    for (const LayoutField& l : LayoutFields()) grids.emplace_back(l.page, l.field);
    for (const auto& [page, field] : grids) {
        // A row made up on the spot, so that SameAs can judge a field that has no control row of
        // its own here.
        ControlRow whole;
        whole.field = field;
        whole.conv = Conv::None;
        if (FindField(field) && (!reference_ || !SameAs(whole, *reference_))) ++differing_[std::string(page)];
    }
    // The display page counts its sub-pages.
    int disp = 0;
    for (const PageTable& t : ControlTables())
        if (t.tabs == "pcDisp") disp += differing_[std::string(t.page)];
    // Added rather than assigned, since the display page may have counted rows of its own above.
    differing_["tsDisp"] += disp;
    // The tabs and their texts use the counts, so both calls must follow the counting.
    ApplyPageTabs();
    RelabelFrame();
    MarkGrids();
}

// Combines the page's rule with the filter: a tab shows when the rule allows it and the filter
// does not hide it. Pages are hidden only if some shown page has a difference.
void TMK_SetParamsDlg::ApplyPageTabs() {
    bool any = false;
    for (const auto& [name, info] : pages_) any = any || (PageShown(name) && DifferingOnPage(name) > 0);
    // With nothing differing anywhere the pages stay, so that the editor is never empty.
    const bool hidePages = hides_ && filter_ != Filter::All && any;
    for (const auto& [name, info] : pages_) {
        const int i = info.tabs->indexOf(info.page);
        // A page without a rule gets its present state as one before the filter first touches it.
        // Otherwise PageShown would later take a tab hidden by the filter for one hidden by rule,
        // and it would not come back.
        if (!pageRuleShown_.count(name)) pageRuleShown_[name] = info.tabs->isTabVisible(i);
        // The page stays while a control on it is kept in view for the focus; hiding the tab would
        // take the focus away after all.
        const bool held = holding_ && HoldsFocus(info.page);
        info.tabs->setTabVisible(i, pageRuleShown_[name] && !(hidePages && DifferingOnPage(name) == 0 && !held));
    }
}

void TMK_SetParamsDlg::UpdateUndoButtons() {
    undoBtn_->setEnabled(UndoSteps() > 0);
    redoBtn_->setEnabled(RedoSteps() > 0);
}

// Both OK and Cancel end here. The event filter and the focus hook are removed before
// QDialog::done hides the dialog, because hiding moves the focus and that would otherwise note and
// mark once more.
void TMK_SetParamsDlg::done(int r) {
    qApp->removeEventFilter(this);
    binder_.Freeze();
    disconnect(focusHook_);
    QDialog::done(r);
}

// Counts settings, not bytes or elements: a field of 8 numbers with 3 changed adds one. It is
// compared with the records after the opening, so the opening's tidying is not counted.
int TMK_SetParamsDlg::ChangedSettings() const {
    int n = 0;
    for (const FieldDef& f : FieldTable()) {
        if (f.kind != FieldKind::Setting || f.block >= settled_.size()) continue;
        const auto& was = settled_[f.block];
        const auto& now = mk_.Record(f.block);
        const size_t stride = f.stride ? f.stride : EncWidth(f.enc);
        const size_t width = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits ? f.count : EncWidth(f.enc);
        // For text, bytes and bits the count is the length of a single value, so they are compared
        // in one piece.
        const size_t elements = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits ? 1 : f.count;
        for (size_t i = 0; i < elements; ++i) {
            const size_t at = f.offset + i * stride;
            // An element that does not fit into both records ends the field; the later ones lie
            // further on still.
            if (at + width > was.size() || at + width > now.size()) break;
            if (!std::equal(was.begin() + at, was.begin() + at + width, now.begin() + at)) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// A dialog that was never shown has no baseline and counts as edited. Whole records are compared,
// so this may be true while ChangedSettings, which looks at setting fields alone, gives 0.
bool TMK_SetParamsDlg::Edited() const { return !opened_ || mk_.Records != settled_; }

// Escape and the window's close button arrive here as well as Cancel. The question is asked only
// when settings have changed; any answer but yes keeps the editor open.
void TMK_SetParamsDlg::reject() {
    if (const int n = opened_ ? ChangedSettings() : 0;
        n > 0 && !AskYesNo(T("Отменить изменения (%1)?", "Discard %1 changes?").arg(n), SafeAnswer::No))
        return;
    QDialog::reject();
}

void TMK_SetParamsDlg::RenameParameters() {
    for (auto& m : modules_) m->RenameParameters();
}

QSize TMK_SetParamsDlg::FullSize() const {
    // The largest page decides; the tab widgets add their bars and frames.
    QSize pages(0, 0);
    for (const auto& [name, info] : pages_)
        if (info.tabs == pcMain_ && info.page != Page("tsDisp")) pages = pages.expandedTo(info.content->sizeHint());
    QSize disp(0, 0);
    for (const auto& [name, info] : pages_)
        if (info.tabs == pcDisp_) disp = disp.expandedTo(info.content->sizeHint());
    const int bar = pcMain_->tabBar()->sizeHint().height() + 12;
    // Say the largest main page wants 800 x 500, the largest display page 820 x 520, and bar is
    // 40. The display side needs 844 x 560 with its own tabs, which wins, and the result is 888 x
    // 702.
    pages = pages.expandedTo(disp + QSize(24, bar));
    return pages + QSize(44, bar + 102);  // the search and filter row, the buttons row
}

void TMK_SetParamsDlg::FitToScreen() {
    QSize want = FullSize();
    if (QScreen* s = screen()) {
        QRect avail = s->availableGeometry();
        // On a free area of 1024 x 768 the limit is 972 x 706, the fractions being dropped.
        want = want.boundedTo(QSize(avail.width() * 95 / 100, avail.height() * 92 / 100));
        resize(want);
        // Centred by the size the window really has after the resize, since its minimum size can
        // make it larger than asked.
        move(avail.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(want);
    }
}

// The first showing runs the opening; later ones do nothing more than the base class. It must
// happen here and not in the constructor, as the caller sets the device reader in between and
// fitting needs the screen.
void TMK_SetParamsDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!opened_) {
        opened_ = true;
        FitToScreen();
        OpeningSequence();
        // What the opening itself tidied is not the user's change.
        settled_ = mk_.Records;
        // From now on NoteEdit works; during the opening the empty list kept it from recording the
        // loading as edits. Step 0 equals the baseline, so undoing everything leads back to an
        // unedited state.
        steps_ = {settled_};
        at_ = 0;
        UpdateUndoButtons();
        qApp->installEventFilter(this);
        RunTestHook(*this);
    }
}

// Loads the dialog in a set order: page rules and captions, grid captions, previews, controls,
// grids, then the late rules that look at loaded values. Colour events are suppressed until the
// grids are filled, so that loading is not taken for the user's changes.
void TMK_SetParamsDlg::OpeningSequence() {
    opening_ = mk_.Records;
    SuppressColorEvents = true;
    // 1..3: info-panel codes are the model's table; the texts of the current language.
    SetPageShown("tsInfoPanel", Has(Cap::AuxPanel));
    RelabelFrame();
    binder_.Relabel();
    for (auto& m : modules_) m->Relabel();
    // 4: the first capability rules.
    SetPageShown("tsPark", !Has(Cap::NoParktronic));
    SetPageShown("tsBlocks", Has(Cap::AdditionalSystems));
    SetPageShown("tsUniMeas", Has(Cap::UniversalInput) || Has(Cap::Trim));
    SetPageShown("tsCutter", Has(Cap::Cutter));
    SetPageShown("tsNMEAConv", Has(Cap::NmeaConverter));
    for (auto& m : modules_) m->FirstCapabilityRules();
    // 5, 6.
    for (auto& m : modules_) m->FillGridCaptions();
    pcMain_->setCurrentIndex(0);
    pcDisp_->setCurrentIndex(0);
    for (const char* n : kInnerPageControls)
        if (auto* t = findChild<QTabWidget*>(n)) t->setCurrentIndex(0);
    // 7..9.
    RefreshPreviews();
    LoadControls();
    for (auto& m : modules_) m->FillGrids();
    // 10..12.
    TareGridEdited = false;
    SuppressColorEvents = false;
    SetPageShown("tsServiceInfo", false);
    // 13, 14.
    for (auto& m : modules_) m->LateRules();
    for (auto& m : modules_) m->LoadDisplayChecks();
    // 15.
    BlocksPageShown = false;
    for (const char* page : {"tsParams7", "tsParams3", "tsParams1"}) SetPageShown(page, LayoutPageShown(page, Capabilities()));
    // 16..18.
    RenameParameters();
    EditedScheme = 0;
    mk_.ResetColorSchemes();
    // The pages shown at opening are the first of each control.
    pcMain_->setCurrentIndex(0);
    pcDisp_->setCurrentIndex(0);
    // The focus chain is built after the modules have done their part, so it covers widgets added
    // during the opening.
    OrderTabs();
    MarkCustomControls();
    // Their writes happen when they are left.
    focusHook_ = connect(qApp, &QApplication::focusChanged, this, [this] {
        MarkCustomControls();
        // ApplyFilter clears holding_ when it runs. If the flag was set before NoteEdit and still
        // is, either nothing was refiltered or a control still has the focus, and the filter is
        // run here to hide the one just left.
        const bool held = holding_;
        NoteEdit();
        // The control kept in view for the focus hides once left (NoteEdit filters only after an edit).
        if (held && holding_ && filter_ != Filter::All) ApplyFilter();
    });
}

// Marks the controls the binder does not handle itself: bold when the value differs from the
// opening's. The first call collects them and attaches their menus; later calls only compare,
// which matters since this runs on each change of focus.
void TMK_SetParamsDlg::MarkCustomControls() {
    if (!customFound_) {
        // Found once: the rows, their fields and the caption (or the check box, or the edit
        // itself) that shows the mark; their menus offer the restore and the factory value.
        customFound_ = true;
        // The label whose buddy a control is will carry the mark in its place.
        std::map<QWidget*, QLabel*> captions;
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy()) captions[l->buddy()] = l;
        // One walk over the widgets instead of one per row (the first of a name, as findChild).
        QHash<QString, QWidget*> named;
        for (QWidget* w : findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !named.contains(w->objectName())) named.insert(w->objectName(), w);
        for (const PageTable& t : ControlTables())
            for (const ControlRow& r : t.rows) {
                const FieldDef* f = r.kind == Ctl::Custom ? FindField(r.field) : nullptr;
                // Grids mark their cells (MarkGrids).
                if (!f || (r.conv == Conv::None && f->enc != Enc::Text)) continue;
                // A block the settings did not have at the opening offers nothing to compare with
                // or restore.
                if (f->block >= opening_.size() || opening_[f->block].empty()) continue;
                QWidget* w = named.value(QString::fromUtf8(r.name.data(), static_cast<qsizetype>(r.name.size())));
                if (!w) continue;
                QWidget* target = captions.count(w) ? static_cast<QWidget*>(captions[w]) : w;
                // Keeps pointers to the table's row and field, so the tables must stay in place
                // for as long as the dialog lives.
                customMarks_.push_back({&r, f, target});
                const ControlRow* row = &r;
                QPointer<TMK_SetParamsDlg> self(this);
                InstallRestoreMenu(
                    w, binder_.Life(), [self, row] { return self && self->Opened() && !self->SameAs(*row, self->Settled()); },
                    [self, row] { if (self) self->TakePart(*row, self->Settled()); },
                    [self, row] { return self && self->Opened() && !self->IsFactory(*row); },
                    [self, row] { if (self) self->TakePart(*row, self->Factory()); });
            }
    }
    for (const CustomMark& m : customMarks_) {
        // The marked widget may have been destroyed since it was collected.
        if (!m.target) continue;
        const bool changed = Opened() && !SameAs(*m.row, Settled());
        QFont font = m.target->font();
        if (font.bold() != changed) {
            font.setBold(changed);
            m.target->setFont(font);
        }
    }
    MarkGrids();
}

void SetEditorTestHook(std::function<void(TMK_SetParamsDlg&)> hook) { SetTestHook(std::move(hook)); }

// Edits the given model in place. Returns false for Cancel, with the records as they were; true
// means OK, even when nothing was changed and so nothing was stored.
bool EditSettings(TMK& mk, QWidget* parent, TMK_SetParamsDlg::DeviceReader readDevice) {
    static constexpr int kBlocks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};
    for (int k : kBlocks) mk.LoadBlock(k);
    // Both numbers are passed on as single bytes, so 256 would silently become 0; they are refused
    // before the catalog is built.
    if (mk.FirmwareVariant() >= 256 || mk.Get("Protocol") >= 256)
        throw MkError("Range check error");
    BuildCatalog(mk.DeviceCode, static_cast<uint8_t>(mk.Get("Protocol")),
                 static_cast<uint8_t>(mk.FirmwareVariant() & 0xFF));
    // Taken after the blocks are loaded and before the parameter list and the dialog can alter
    // them. It is what Cancel, or OK without an edit, returns to.
    std::vector<std::vector<uint8_t>> snapshot = mk.Records;
    mk.BuildParameterList();
    BuildMenuCatalog();
    bool ok, edited;
    {
        // The inner scope destroys the dialog before the records are stored or put back, so no
        // widget being torn down can write into them afterwards.
        TMK_SetParamsDlg dlg(mk, parent);
        dlg.SetDeviceReader(std::move(readDevice));
        ok = dlg.exec() == QDialog::Accepted;
        edited = dlg.Edited();
    }
    // The opening's tidying goes into the image only along with an edit of the user's: OK
    // without one leaves the image exactly as it was read, loaded or saved.
    if (ok && edited) {
        for (int k : kBlocks) mk.StoreBlock(k);
        return true;
    }
    // Only the records need restoring: the image is written by StoreBlock above, and this path
    // does not reach it.
    for (int k : kBlocks) mk.Records[k] = snapshot[k];
    return ok;
}

} // namespace mk::gui
