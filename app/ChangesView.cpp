/*
 * Shows the rows of a settings comparison as a tree grouped by heading, with buttons that depend
 * on the mode: confirm a write, just look, or take ticked values. The constructor chooses the
 * summary line, has Fill build the tree and then adds the buttons. In Take mode each change of a
 * tick runs UpdateTake, which asks Ticked whether there is anything to take. The view applies
 * nothing itself: the caller looks at the result of exec() and, for Take, calls Ticked. Tree items
 * refer to rows_ by index, so rows_ must keep its order while the view exists.
 */
#include "app/ChangesView.h"

#include "gui/TestHook.h"
#include "gui/Texts.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mk::gui {

namespace {
QString U(const std::string& s) { return QString::fromUtf8(s); }
constexpr int kRowRole = Qt::UserRole + 1;  // index of the row in rows_ (column 0)
// This column exists in Take mode only; the other modes have columns 0 to 3.
constexpr int kNoteColumn = 4;
} // namespace

// The mode is fixed for the life of the view. Fill reads mode_, and Ticked later reads the copy in
// rows_, so the caller's vector need not outlive the constructor.
TChangesView::TChangesView(QWidget* parent, const std::vector<ChangeRow>& rows, Mode mode, const Texts& texts)
    : QDialog(parent), mode_(mode), rows_(rows) {
    setObjectName("ChangesView");
    setWindowTitle(texts.title);
    setSizeGripEnabled(true);

    summary_ = new QLabel(this);
    summary_->setObjectName("lSummary");
    summary_->setWordWrap(true);
    QString summary = texts.note.isEmpty() ? QString() : texts.note + "\n";
    // What the MK keeps because the file has no room for it is listed, but changes nothing.
    const bool changes = std::any_of(rows.begin(), rows.end(), [](const ChangeRow& r) { return r.reason.empty(); });
    // Review asks whether a write would change anything, the other modes whether there are rows at
    // all. With two rows that both carry a reason, Review says that nothing differs and still
    // lists them, while Compare says that the settings differ.
    if (mode == Mode::Review ? !changes : rows.empty()) {
        summary += mode == Mode::Review ? U(NothingDiffers()) + " " + T("Записать всё равно?", "Write all the same?")
                                        : T("Настройки не различаются.", "The settings do not differ.");
    } else {
        // When taking is refused, Take falls through to the plain wording, as there is no point in
        // inviting the user to tick values.
        summary += mode == Mode::Review
                       ? T("Отличаются от того, что хранит МК:", "Differing from what the MK holds:")
                       : mode == Mode::Take && texts.takeRefused.isEmpty() ? T("Различающиеся настройки (отмеченные значения можно взять в программу):",
                                                "Settings that differ (the ticked values can be taken into the program):")
                                            : T("Различающиеся настройки:", "Settings that differ:");
    }
    summary_->setText(summary);

    list_ = new QTreeWidget(this);
    list_->setObjectName("tvChanges");
    QStringList headers{T("Настройка", "Setting"), T("Поле", "Field"), texts.before, texts.after};
    if (mode == Mode::Take) headers << T("Примечание", "Note");
    list_->setColumnCount(int(headers.size()));
    list_->setHeaderLabels(headers);
    list_->setRootIsDecorated(true);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < list_->columnCount(); ++c) list_->header()->setSectionResizeMode(c, QHeaderView::Interactive);
    Fill(rows, texts);
    // With no rows the summary says it all; FitToScreen looks at this hidden state to choose a
    // small window.
    list_->setVisible(!rows.empty());

    auto* buttons = new QDialogButtonBox(this);
    if (mode == Mode::Review) {
        auto* write = buttons->addButton(T("Записать", "Write"), QDialogButtonBox::AcceptRole);
        write->setObjectName("bWrite");
        auto* cancel = buttons->addButton(T("Отмена", "Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName("bCancel");
        // No single key writes: Enter and Escape are Cancel (F9 and then Enter must not write),
        // Write has no mnemonic and is never the default; the focus starts on Cancel.
        cancel->setDefault(true);
        write->setAutoDefault(false);
        cancel->setFocus(Qt::OtherFocusReason);
    } else if (mode == Mode::Compare) {
        auto* close = buttons->addButton(T("Закрыть", "Close"), QDialogButtonBox::RejectRole);
        close->setObjectName("bClose");
        close->setDefault(true);
    } else {
        take_ = buttons->addButton(T("Взять отмеченные значения", "Take the ticked values"), QDialogButtonBox::AcceptRole);
        take_->setObjectName("bTake");
        take_->setAutoDefault(false);  // Enter closes; taking is always a choice of its own
        // UpdateTake runs long after the constructor's texts may be gone, so the reason for a
        // refusal travels with the button.
        take_->setProperty("refused", texts.takeRefused);
        auto* close = buttons->addButton(T("Закрыть", "Close"), QDialogButtonBox::RejectRole);
        close->setObjectName("bClose");
        close->setDefault(true);
        // Connected after Fill, so that setting the first ticks does not call UpdateTake once per
        // item; the call below sets the button's starting state instead.
        connect(list_, &QTreeWidget::itemChanged, this, &TChangesView::UpdateTake);
        UpdateTake();
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(summary_);
    lay->addWidget(list_, 1);
    lay->addWidget(buttons);
}

// Starts a new group whenever the heading differs from that of the row before, so rows of one
// group must be adjacent. Headings A, A, B, A give three groups, the last a second A.
void TChangesView::Fill(const std::vector<ChangeRow>& rows, const Texts& texts) {
    QTreeWidgetItem* group = nullptr;
    std::string heading;
    for (const ChangeRow& r : rows) {
        std::string h = GroupHeading(r);
        // The caller's words for what either side lacks; the reason this side lacks it stays.
        if (r.kind == ChangeKind::NotWritten && r.reason.empty() && !texts.missingHeading.isEmpty())
            h = texts.missingHeading.toStdString();
        // The reason is part of the heading, so rows lacking for different reasons fall into
        // different groups.
        if (r.kind == ChangeKind::NotWritten && !r.reason.empty() && !texts.lackingPrefix.isEmpty())
            h = (texts.lackingPrefix + U(r.reason)).toStdString();
        if (!group || h != heading) {
            heading = h;
            group = new QTreeWidgetItem(list_, QStringList{U(h)});
            group->setFirstColumnSpanned(true);
            QFont f = group->font(0);
            f.setBold(true);
            group->setFont(0, f);
            // A heading can be neither selected nor ticked until one of its rows turns out to be
            // tickable.
            group->setFlags(Qt::ItemIsEnabled);
            group->setExpanded(true);
        }
        QString caption = U(r.caption);
        // Under a heading of their own the rows name their page.
        if ((r.kind == ChangeKind::NotWritten || r.kind == ChangeKind::Tidied) && !r.page.empty())
            caption = U(r.page) + " / " + caption;
        auto* item = new QTreeWidgetItem(group, QStringList{caption, U(r.field), U(r.before), U(r.after)});
        item->setData(1, Qt::UserRole, U(r.field));
        // r is a reference into rows, so the difference of the addresses is its index. It holds
        // for rows_ too, a copy in the same order. Looping over copies of the rows would break
        // this.
        item->setData(0, kRowRole, int(&r - rows.data()));
        item->setToolTip(0, caption);
        item->setToolTip(2, U(r.before));
        item->setToolTip(3, U(r.after));
        // A row without parts has nothing to take. It gets no check box, and Ticked passes over
        // it.
        if (mode_ != Mode::Take || r.parts.empty()) continue;
        // The unit's own data is not ticked at first, and says why.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.own.empty() ? Qt::Checked : Qt::Unchecked);
        // With auto-tristate the heading's box follows its rows, partly ticked when they differ,
        // and a click on it sets all the tickable ones.
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        if (!r.own.empty()) {
            item->setText(kNoteColumn, U(r.own));
            item->setToolTip(kNoteColumn, T("Данные самого МК, поэтому не отмечено: %1. Отметьте, чтобы взять и их.",
                                            "The unit's own data, so not ticked: %1. Tick it to take it all the same.")
                                              .arg(U(r.own)));
        }
    }
    list_->expandAll();
}

// Collects the parts of the ticked rows in list order. The count is of rows, not of parts: one
// ticked row with three parts gives 1 and a vector of three. Headings are not counted, as only
// their children are visited.
std::vector<TakePart> TChangesView::Ticked(int* rows) const {
    std::vector<TakePart> parts;
    if (rows) *rows = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* g = list_->topLevelItem(i);
        for (int j = 0; j < g->childCount(); ++j) {
            const QTreeWidgetItem* item = g->child(j);
            if (!item->data(0, Qt::CheckStateRole).isValid() || item->checkState(0) != Qt::Checked) continue;
            // The caption and field shown are text for the user; the parts come from the stored
            // row. at() throws on a bad index instead of reading past the end.
            const ChangeRow& r = rows_.at(size_t(item->data(0, kRowRole).toInt()));
            parts.insert(parts.end(), r.parts.begin(), r.parts.end());
            if (rows) ++*rows;
        }
    }
    return parts;
}

// Taking needs both an empty refusal and at least one ticked row with parts. With a refusal the
// button stays disabled whatever is ticked, and its tooltip gives the reason.
void TChangesView::UpdateTake() {
    if (!take_) return;
    const QString refused = take_->property("refused").toString();
    take_->setEnabled(refused.isEmpty() && !Ticked().empty());
    take_->setToolTip(refused.isEmpty() ? T("Отмеченные значения заменят те, что в программе; их можно записать в МК или "
                                            "сохранить, как любую правку",
                                            "The ticked values replace those in the program; they can then be written to "
                                            "the MK or saved like any edit")
                                        : refused);
}

void TChangesView::FitToScreen() {
    // A list wants room; a single line of text does not.
    QSize want = list_->isHidden() ? sizeHint().expandedTo(QSize(460, 0))
                                   : QSize(mode_ == Mode::Take ? 1040 : 860, 520);
    for (int c = 1; c < list_->columnCount(); ++c) list_->resizeColumnToContents(c);
    // The cap keeps long values from squeezing the stretched first column: a value 400 pixels wide
    // gets 220, a note of that width 360. The full text is in the tooltip.
    for (int c = 1; c < list_->columnCount(); ++c)
        list_->setColumnWidth(c, std::min(list_->columnWidth(c) + 12, c == kNoteColumn ? 360 : 220));
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // On an available area of 800 by 600 the limit is 760 by 540, so a wanted 860 by 520
        // becomes 760 by 520.
        want = want.boundedTo(QSize(avail.width() * 95 / 100, avail.height() * 90 / 100));
        resize(want);
        // Must follow resize(), as width() and height() are those of the new size.
        move(avail.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(want);
    }
}

void TChangesView::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come again, for instance after the window was minimised. Sizing only on the
    // first keeps the size and place the user gave it.
    if (!shown_) {
        shown_ = true;
        FitToScreen();
        RunTestHook(*this);
    }
}

// Blocks until the dialog closes. Cancel, Escape and the window's close button all give false. The
// empty heading and note leave the headings from GroupHeading and add no extra line.
bool ReviewChanges(QWidget* parent, const std::vector<ChangeRow>& rows) {
    TChangesView::Texts t{U(ReviewTitle()), T("В МК сейчас", "On the MK now"), T("Будет записано", "To be written"), {}, {}};
    TChangesView view(parent, rows, TChangesView::Mode::Review, t);
    return view.exec() == QDialog::Accepted;
}

void SetChangesViewTestHook(std::function<void(TChangesView&)> hook) { SetTestHook(std::move(hook)); }

} // namespace mk::gui
