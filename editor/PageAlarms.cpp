// The alarm reaction table of LimitsPage: one byte per alarm slot, bits 0..2 the reaction to the
// first occurrence, bits 3..5 to the following ones. A single group stores its reaction in both
// halves. Some bytes are edited from two pages; a write shows the new byte in every group that
// edits it, so that leaving the other group later writes what it shows.
#include "catalog/Prots.h"
#include "editor/PageLimits.h"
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


enum AlarmPage { kVoice, kTrim, kCutter };

constexpr const char* kPageNames[] = {"tsVoice", "tsUniMeas", "tsCutter"};
constexpr const char* kBoxNames[] = {"gbAlarmsVoice", "gbAlarmsTrim", "gbAlarmsCutter"};

// The five reactions; their meaning belongs to the MK, the editor stores the index.
const std::vector<BiText> kReactions = {{"О", "O"}, {"Н", "N"}, {"Б", "B"}, {"М", "M"}, {"Г", "V"}};

struct RowDef {
    AlarmPage page;
    int slot;
    const char* first;
    const char* next;
    BiText caption;
};

// In the order the rows stand on their pages: pairs, then single groups of the sounds page;
// the trim pairs; the systems rows.
const RowDef kRows[] = {
    {kVoice, 0, "rgapUAccHigh_F", "rgapUAccHigh_N", {"Высокое U АКБ", "High batt.volt."}},
    {kVoice, 1, "rgapUAccLow_F", "rgapUAccLow_N", {"Низкое U АКБ", "Low batt.volt."}},
    {kVoice, 2, "rgapVel_F", "rgapVel_N", {"Превыш.скорость", "High speed"}},
    {kVoice, 3, "rgapRev_F", "rgapRev_N", {"Превыш.обороты", "High eng.speed"}},
    {kVoice, 4, "rgapTank_F", "rgapTank_N", {"Остаток бака", "Fuel rem."}},
    {kVoice, 5, "rgapHolo_F", "rgapHolo_N", {"Гололед", "Glaze ice"}},
    {kVoice, 7, "rgap100_F", "rgap100_N", {"Разгон", "Acceleration"}},
    {kVoice, 8, "rgap100Down_F", "rgap100Down_N", {"Торможение", "Brakihg"}},
    {kVoice, 10, "rgapLiqTempHigh_F", "rgapLiqTempHigh_N", {"Перегрев ОЖ", "Coolant overheat"}},
    {kVoice, 11, "rgapEconom_F", "rgapEconom_N", {"Эконометр", "Econometer"}},
    {kVoice, 17, "rgapWaterInFuel_F", "rgapWaterInFuel_N", {"Вода в топливе", "Water in fuel"}},
    {kVoice, 18, "rgapHVBTemperHigh_F", "rgapHVBTemperHigh_N", {"Перегрев ВВБ", "HVB overheat"}},
    {kVoice, 19, "rgapTemperOilAKPPHigh_F", "rgapTemperOilAKPPHigh_N", {"Перегрев АКПП", "AT overheat"}},
    {kVoice, 20, "rgapTemperOilEngHigh_F", "rgapTemperOilEngHigh_N", {"Перегрев масла ДВС", "Eng.overheat"}},
    {kVoice, 22, "rgapRetarderOilTemperHigh_F", "rgapRetarderOilTemperHigh_N",
     {"Перегрев ретардера", "Retarder  overheat"}},
    {kVoice, 23, "rgapInvTemperHigh_F", "rgapInvTemperHigh_N", {"Перегрев инвертора", "Inverter overheat"}},
    {kVoice, 6, "rgapTO_F", nullptr, {"Выполнить ТО", "Make TS"}},
    {kVoice, 9, "rgapError_F", nullptr, {"Неисправность", "Fault"}},
    {kVoice, 12, "rgapGabar_F", nullptr, {"Габариты", "PArk.lights"}},
    {kVoice, 13, "rgapTankFull_F", nullptr, {"Полный бак", "Full tank"}},
    {kVoice, 14, "rgapInjTime_F", nullptr, {"%Впрыск/расход", "%Inj/Exp"}},
    {kVoice, 15, "rgapLiqTempReady_F", nullptr, {"Прогрев ДВС", "Eng.heat."}},
    {kVoice, 16, "rgapLights_F", nullptr, {"Ближн.Свет", "Low beam"}},
    {kVoice, 17, "rgapSFilter_F", nullptr, {"Сажевый фильтр", "Diesel filter"}},
    {kVoice, 21, "rgapCVTFDeterior_F", nullptr, {"Износ масла АКПП", "AT iol deter."}},
    {kTrim, 24, "rgapTrimLow_F", "rgapTrimLow_N", {"Низкий трим", "Low Trim"}},
    {kTrim, 24, "rgapTrimHigh_F", "rgapTrimHigh_N", {"Высокий трим", "High Trim"}},
    {kCutter, 26, "rgapNMEAConvFireLoopFire", nullptr, {"ПШ Пожар", "Fire"}},
    {kCutter, 16, "rgapNMEAConvFireLoopBreak", nullptr, {"ПШ обрыв", "FLoop Break"}},
    {kCutter, 12, "rgapNMEAConvFireLoopFault", nullptr, {"ПШ неисправность", "FLoop Fault"}},
    {kCutter, 18, "rgapNMEAConvTank", nullptr, {"Бак 1 + 2", "Tank 1+2"}},
    {kCutter, 27, "rgapNMEAConvTankClWt", nullptr, {"Бак питьевая вода", "Tank ClearWt"}},
    {kCutter, 28, "rgapNMEAConvTankGrWt", nullptr, {"Бак техническая вода", "Tank GrayWt"}},
    {kCutter, 29, "rgapNMEAConvTankBlWt", nullptr, {"Септик", "Tank BlackWt"}},
    {kCutter, 30, "rgapNMEAConvTemper_0", nullptr, {"Температура 1", "Temper.1"}},
    {kCutter, 31, "rgapNMEAConvTemper_1", nullptr, {"Температура 2", "Temper.2"}},
    {kCutter, 23, "rgapNMEAConvDIInput", nullptr, {"Помпа", "Pump"}},
};

// "rgapVel_F" -> "lapVel": the label of a row.
QString LabelName(const char* group) {
    QString n = QString::fromLatin1(group);
    if (n.endsWith("_F")) n.chop(2);
    return "l" + n.mid(2);
}

} // namespace

void LimitsPage::BuildAlarms() {
    for (const RowDef& r : kRows) rows_.push_back({r.page, r.slot, r.first, r.next, r.caption});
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
    const TProtBase* p = CurrentProtocol();
    const bool evinrude = p && p->Number == 225;
    // Slot 17 is the particulate filter warning, except with protocol 225 where it is water in
    // the fuel; a hybrid drive reports its engine pump in it.
    if (std::strcmp(row.first, "rgapSFilter_F") == 0) return !evinrude;
    if (std::strcmp(row.first, "rgapWaterInFuel_F") == 0) return evinrude || (p && p->HybridSystem);
    return true;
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
    const TProtBase* p = CurrentProtocol();
    const int number = p ? p->Number : -1;
    const bool hybrid = p && p->HybridSystem;
    const bool hourly = Has(Cap::HourlyExpense);
    const bool noLights = Has(Cap::NoLightsAlarms);
    ShowRow("rgap100_F", !hourly);
    ShowRow("rgap100Down_F", !hourly);
    ShowRow("rgapError_F", p && p->FaultsAlarm);
    ShowRow("rgapLiqTempReady_F", p && p->CoolantTemp);
    ShowRow("rgapGabar_F", !noLights);
    ShowRow("rgapLights_F", !noLights);
    ShowRow("rgapHolo_F", !Has(Cap::NoAirTemperCorr) && !Has(Cap::Marine));
    ShowRow("rgapSFilter_F", VagGroup());
    ShowRow("rgapWaterInFuel_F", number == 225 || hybrid);
    SetRowCaption("rgapWaterInFuel_F",
                  hybrid ? BiText{"Помпа ДВС", "Engine pump"} : BiText{"Вода в топливе", "Water in fuel"});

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
