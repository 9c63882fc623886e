// The alarm reaction table of LimitsPage: one byte per alarm slot, bits 0..2 the reaction to the
// first occurrence, bits 3..5 to the following ones. A single group stores its reaction in both
// halves. Some bytes are edited from two pages; a write shows the new byte in every group that
// edits it, so that leaving the other group later writes what it shows.
#include "catalog/Prots.h"
#include "editor/PageLimits.h"
#include "model/ControlResolve.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "gui/Texts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <cstring>

namespace mk::gui {
namespace {


constexpr const char* kPageNames[] = {"tsVoice", "tsUniMeas", "tsCutter"};
constexpr const char* kBoxNames[] = {"gbAlarmsVoice", "gbAlarmsTrim", "gbAlarmsCutter"};
constexpr int kVoice = static_cast<int>(AlarmPage::Voice);
constexpr int kTrim = static_cast<int>(AlarmPage::Trim);
constexpr int kCutter = static_cast<int>(AlarmPage::Cutter);

// "rgapVel_F" -> "lapVel": the label of a row.
QString LabelName(const char* group) {
    QString n = QString::fromLatin1(group);
    if (n.endsWith("_F")) n.chop(2);
    return "l" + n.mid(2);
}

} // namespace

void LimitsPage::BuildAlarms() {
    for (const AlarmGroup& g : AlarmGroups()) rows_.push_back({static_cast<int>(g.page), g.slot, g.first, g.next, g.caption});
    for (int p = kVoice; p <= kCutter; ++p) BuildAlarmsBox(p, kPageNames[p], kBoxNames[p]);
}

QGroupBox* LimitsPage::BuildAlarmsBox(int page, const char* pageName, const char* boxName) {
    Binder& b = dlg_.Bind();
    QWidget* pageWidget = dlg_.PageContent(pageName);
    auto* box = new QGroupBox(pageWidget);
    box->setObjectName(boxName);
    if (auto* lay = qobject_cast<QBoxLayout*>(pageWidget->layout())) lay->addWidget(box);

    auto heading = [&](QGridLayout* g, int col, const char* name, BiText text) {
        auto* l = new QLabel(box);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setText(Q(text));
        l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        g->addWidget(l, 0, col);
        headings_.push_back({l, text});
    };
    // The sounds page's single groups stand under its pairs: side by side they are wider than a
    // 1024-pixel screen.
    auto* cols = new QBoxLayout(page == kVoice ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, box);
    cols->setSpacing(page == kVoice ? 12 : 24);
    auto grid = [&] {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(2);
        g->setColumnStretch(3, 1);  // the groups stay beside their captions
        cols->addLayout(g);
        return g;
    };
    // Sounds page: the pairs and the single groups side by side, each under its headings.
    QGridLayout* pairs = grid();
    QGridLayout* singles = pairs;
    if (page == kVoice) {
        heading(pairs, 0, "lAlarmsVoiceWarning", {"Предупреждение", "Warning"});
        heading(pairs, 1, "lAlarmsVoiceFirst", {"Первое", "First"});
        heading(pairs, 2, "lAlarmsVoiceNext", {"Последующие", "Next"});
        singles = grid();
        heading(singles, 0, "lAlarmsVoiceSingleWarning", {"Предупреждение", "Warning"});
        heading(singles, 1, "lAlarmsVoiceSingleFirst", {"Первое", "First"});
    } else {
        heading(pairs, 0, page == kTrim ? "lAlarmsTrimWarning" : "lAlarmsCutterWarning", {"Предупреждение", ""});
    }
    cols->addStretch(1);

    for (size_t i = 0; i < rows_.size(); ++i) {
        AlarmRow& row = rows_[i];
        if (row.page != page) continue;
        QGridLayout* g = row.next ? pairs : singles;
        const int at = g->rowCount();
        row.label = new QLabel(box);
        row.label->setObjectName(LabelName(row.first));
        row.label->setText(Q(row.caption));
        row.label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        g->addWidget(row.label, at, 0);
        int col = 1;
        for (const char* name : {row.first, row.next}) {
            if (!name) continue;
            Bound& bd = b.Add(name, box, {.onWrite = [this, i](int) { WriteReaction(rows_[i]); }});
            bd.mark = row.label;  // the row's caption: marked while either reaction is changed
            // Compact rows: the five items in a thin frame, without the room of a title.
            auto* group = static_cast<QGroupBox*>(bd.widget.data());
            group->setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin: 0px; }");
            group->layout()->setContentsMargins(4, 1, 4, 1);
            // At their own width, so that the table fits a 1024-pixel screen.
            if (auto* grid = qobject_cast<QGridLayout*>(group->layout())) grid->setHorizontalSpacing(6);
            group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            g->addWidget(group, at, col++);
        }
    }
    for (QGridLayout* g : {pairs, singles}) g->setRowStretch(g->rowCount(), 1);
    return box;
}

LimitsPage::AlarmRow* LimitsPage::Row(const char* first) {
    for (AlarmRow& r : rows_)
        if (std::strcmp(r.first, first) == 0) return &r;
    return nullptr;
}

void LimitsPage::ShowRow(const char* first, bool shown) {
    AlarmRow* r = Row(first);
    if (!r) return;
    r->label->setVisible(shown);
    dlg_.Bind().SetShown(r->first, shown);
    if (r->next) dlg_.Bind().SetShown(r->next, shown);
}

void LimitsPage::SetRowCaption(const char* first, BiText caption) {
    if (AlarmRow* r = Row(first)) {
        r->caption = caption;
        r->label->setText(Q(caption));
    }
}

void LimitsPage::LoadAlarms() {
    // Slot 25 has no groups.
    for (int slot = 0; slot < 32; ++slot) LoadSlot(slot);
}

void LimitsPage::LoadSlot(int slot) {
    Binder& b = dlg_.Bind();
    const int v = static_cast<int>(dlg_.Model().Get("AlarmParams", slot));
    for (const AlarmRow& r : rows_) {
        if (r.slot != slot) continue;
        // A reaction beyond the five items selects none.
        b.SetIndex(r.first, v & 7);
        if (r.next) b.SetIndex(r.next, (v >> 3) & 7);
    }
}

bool LimitsPage::RowWrites(const AlarmRow& row) const {
    // A group the model does not show shares its slot with one it shows: that one writes.
    const AlarmGroup* g = FindAlarmGroup(row.first);
    return !g || ResolveAlarm(*g, dlg_.Bind().Context()).shown;
}

void LimitsPage::WriteReaction(const AlarmRow& row) {
    if (!RowWrites(row)) return;
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    const int stored = static_cast<int>(mk.Get("AlarmParams", row.slot));
    int first = b.Index(row.first);
    int value;
    if (!row.next) {
        if (first < 0) return;
        value = first * 9;
    } else {
        int next = b.Index(row.next);
        // A half that shows no item keeps what is stored.
        if (first < 0) first = stored & 7;
        if (next < 0) next = (stored >> 3) & 7;
        value = first | (next << 3);
    }
    mk.Set("AlarmParams", value, row.slot);
    LoadSlot(row.slot);
}

void LimitsPage::AlarmRules() {
    const ControlContext context = dlg_.Bind().Context();
    for (AlarmRow& r : rows_) {
        const AlarmGroup* g = FindAlarmGroup(r.first);
        if (!g) continue;
        const ResolvedAlarm a = ResolveAlarm(*g, context);
        ShowRow(r.first, a.shown);
        SetRowCaption(r.first, a.caption);
    }

    // Without speech the spoken reactions are not offered on the sounds page.
    const bool noVoice = Has(Cap::NoVoice);
    for (const AlarmRow& r : rows_) {
        if (r.page != kVoice) continue;
        const bool keep = std::strcmp(r.first, "rgapCVTFDeterior_F") == 0 || std::strcmp(r.first, "rgapWaterInFuel_F") == 0;
        for (const char* name : {r.first, r.next}) {
            if (!name) continue;
            QWidget* w = dlg_.Bind().Widget(name);
            for (int item : {3, 4})
                if (auto* rb = w->findChild<QRadioButton*>(QString::fromLatin1(name) + "_" + QString::number(item)))
                    rb->setEnabled(keep || !noVoice);
        }
    }
}

} // namespace mk::gui
