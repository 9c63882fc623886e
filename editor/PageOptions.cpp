#include "editor/PageOptions.h"

#include "gui/Messages.h"
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "util/Convert.h"
#include "util/Error.h"
#include "gui/Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <deque>
#include <functional>
#include <string>

namespace mk::gui {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Texts made at run time ("1" ... "99", "#1" ..., control names) that definitions point to;
// they live as long as the program.
std::string_view Keep(std::string s) {
    static std::deque<std::string> texts;
    for (const std::string& t : texts)
        if (t == s) return t;
    return texts.emplace_back(std::move(s));
}


QGridLayout* Grid(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    return g;
}

// The period lists: "Ручн." and 1..99, the second and third with "Запр." in front.
std::vector<BiText> PeriodItems(bool prohibited) {
    std::vector<BiText> items;
    if (prohibited) items.push_back({"Запр.", "Proh."});
    items.push_back({"Ручн.", "Man."});
    for (int d = 1; d <= 99; ++d) items.push_back({Keep(std::to_string(d)), ""});
    return items;
}

const BiText kMethItems[] = {{"Руч.", "Man."}, {"Время", "Time"}, {"Габар.", "P.lights"}};

// The screen check boxes of one 16-bit mask.
struct MaskGroup {
    const char* box;
    const char* ru;
    const char* en;
    const char* field;
    const char* prefix;  // control name = prefix + bit
    int count;
    std::vector<BiText> captions;  // empty: "#1" ...
};

const std::vector<MaskGroup>& MaskGroups() {
    static const std::vector<MaskGroup> groups = {
        {"gbDisp4", "x4", "x4", "ShowDisp_4", "cbShowDisp_4_", 6, {}},
        {"gbDisp9", "x9", "x9", "ShowDisp_9", "cbShowDisp_9_", 3, {}},
        {"gbDisp7_3", "x7", "x7", "ShowDisp_7", "cbShowDisp_7_", 4, {}},
        {"gbDisp6", "x6", "x6", "ShowDisp_6", "cbShowDisp_6_", 2, {}},
        {"gbCutterMask", "Системы", "Системы", "ShowDisp_Cut", "cbShowDisp_Cut_", 2, {}},
        {"gbDispG", "Графики", "Graphics", "ShowDisp_G", "cbShowDisp_G_", 8, {}},
        {"gbDispA", "Стрелки", "Arrows", "ShowDisp_A", "cbShowDisp_A_", 8, {}},
        {"gbDispS", "Средние", "Average", "ShowDisp_S", "cbShowDisp_S_", 9,
         {{"Поездка", "Trip"}, {"Сброс 1", "Reset1"}, {"Сброс 2", "Reset2"}, {"Общие", "Total"},
          {"В пробках", "In jams"}, {"Без пробок", "In traffic"}, {"Таксометр", "Taximeter"},
          {"Бензин", "Petrol"}, {"Газ", "Gas"}}},
    };
    return groups;
}

std::string X1Name(int n) { return "cbShowDisp_1_" + std::to_string(n); }

// Leaving a time edit for another control. A popup (the edit's own context menu) or another
// window taking the focus is no leaving: the user is still typing there.
class TimeLeaveFilter : public QObject {
public:
    TimeLeaveFilter(QObject* parent, Binder& b, std::function<void()> fn)
        : QObject(parent), binder_(b), fn_(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && !binder_.Loading()) fn_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    Binder& binder_;
    std::function<void()> fn_;
};

} // namespace

void OptionsPages::Build() {
    BuildAverages(dlg_.Page("tsAver"));
    BuildDivers(dlg_.Page("tsDivers"));
}

void OptionsPages::BuildAverages(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    cols->setSpacing(16);
    lay->addLayout(cols);
    lay->addStretch(1);

    auto* trip = new QWidget(page);
    auto* tg = Grid(trip);
    tg->setContentsMargins(0, 0, 0, 0);
    PlaceRow(tg, b.Add({.name = "seTripMinStop", .kind = Ctl::Spin,
                     .caption = {"Непрерывание поезки, мин", "continuous trips"}, .field = "TripMinStop",
                     .factor = 0.2, .min = 0, .max = 995, .step = 5, .spinOnly = true},
                    trip),
          0);
    PlaceRow(tg, b.Add({.name = "cbTripJournAuto", .kind = Ctl::Check,
                     .caption = {"Автоматическая запись в журнал поездок", "automatic recording in the trip log"},
                     .field = "TripJournAuto"},
                    trip),
          1);
    PlaceRow(tg, b.Add({.name = "cbTripShowFlag", .kind = Ctl::Check, .caption = {"Показ поездки", "showing the trip"},
                     .field = "TripShowFlag"},
                    trip),
          2);
    tg->setRowStretch(3, 1);

    auto* cost = new QGroupBox(page);
    cost->setObjectName("GroupBox6");
    titled_.push_back({cost, "Расчет стоимости", "Cost calculation"});
    auto* cg = Grid(cost);
    PlaceRow(cg, b.Add({.name = "sePriceTime", .kind = Ctl::Spin, .caption = {"Время, 1час", "Time, 1h"},
                     .field = "PriceTime", .min = 0, .max = 999},
                    cost),
          0);
    auto price = [&](const char* name, BiText caption, const char* field, int row) {
        PlaceRow(cg, b.Add({.name = name, .kind = Ctl::Spin, .caption = caption, .field = field, .factor = 10,
                         .min = 0, .max = 99.9, .step = 0.1, .decimals = 1},
                        cost),
              row);
    };
    price("sePricePath", {"Пробег, 1км", "Path,1km"}, "PricePath", 1);
    price("sePriceExpense", {"Бензин, 1л", "Petrol,1l"}, "PriceExpense", 2);
    price("sePriceGas", {"Газ, 1л", "Gas,1l"}, "PriceGas", 3);

    auto* periods = new QGroupBox(page);
    periods->setObjectName("GroupBox7");
    titled_.push_back({periods, "Периоды автосброса, дни", "Autoreset periods"});
    auto* pg = Grid(periods);
    PlaceRow(pg, b.Add({.name = "cbResetPeriod0", .kind = Ctl::Combo, .caption = {"1", ""}, .field = "ResetPeriod0"},
                    periods),
          0);
    PlaceRow(pg, b.Add({.name = "cbResetPeriod1", .kind = Ctl::Combo, .caption = {"2", ""}, .field = "ResetPeriod1",
                     .offset = -1},
                    periods),
          1);
    PlaceRow(pg, b.Add({.name = "cbResetPeriodOnly", .kind = Ctl::Combo, .caption = {"Г/Б", "G/P"},
                     .field = "ResetPeriodOnly", .offset = -1},
                    periods),
          2);

    cols->addWidget(trip, 0, Qt::AlignTop);
    cols->addWidget(cost, 0, Qt::AlignTop);
    cols->addWidget(periods, 0, Qt::AlignTop);
    cols->addStretch(1);
}

void OptionsPages::BuildDivers(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* cols = new QHBoxLayout;
    lay->addLayout(cols);
    lay->addStretch(1);

    // Left: the display options.
    auto* left = new QWidget(page);
    auto* lg = Grid(left);
    lg->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    PlaceRow(lg, b.Add({.name = "cbDispShowTitle", .kind = Ctl::Check, .caption = {"Заставка показывать", "Show title"},
                     .field = "DispShowTitle"},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "cbShowDispName", .kind = Ctl::Check,
                     .caption = {"Подпись дисп. показывать", "Show display names"}, .field = "ShowDispName"},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "rgDispSpeed", .kind = Ctl::Radio,
                     .caption = {"Скорость вывода информации, раз/сек", "Information output speed, time/sec"},
                     .items = {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}, .field = "DispSpeed", .columns = 4},
                    left),
          r++);
    auto arrowBit = [this](int bit) {
        return [this, bit](int index) {
            TMK& mk = dlg_.Model();
            int v = static_cast<int>(mk.Get("DispShowArrowMeth"));
            v = index == 1 ? (v | (1 << bit)) : (v & ~(1 << bit));
            mk.Set("DispShowArrowMeth", v);
        };
    };
    PlaceRow(lg, b.Add({.name = "rgDispShowArrowMeth_0", .kind = Ctl::Radio,
                     .caption = {"Динамика (При показе стрелок)", "Dynamics (when showing arrows)"},
                     .items = {{"Данные", "Data"}, {"Сглаживать", "Smooth"}}, .conv = Conv::None, .columns = 2,
                     .onWrite = arrowBit(0)},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "rgDispShowArrowMeth_1", .kind = Ctl::Radio, .caption = {"Прогрессбар", "Progressbar"},
                     .items = {{"Макс.", "Max"}, {"Границы", "Limits"}}, .conv = Conv::None, .columns = 2,
                     .onWrite = arrowBit(1)},
                    left),
          r++);
    // The two nibbles of IntenseColorMeth: brightness control low, colour scheme control high.
    auto nibble = [this](int shift) {
        return [this, shift](int index) {
            TMK& mk = dlg_.Model();
            int v = static_cast<int>(mk.Get("IntenseColorMeth"));
            v = (v & ~(0x0F << shift)) | ((index & 0x0F) << shift);
            mk.Set("IntenseColorMeth", v);
        };
    };
    PlaceRow(lg, b.Add({.name = "rgIntenseMeth", .kind = Ctl::Radio,
                     .caption = {"Управление яркостью дисплея", "Display brightness control"},
                     .items = {kMethItems[0], kMethItems[1], kMethItems[2]}, .conv = Conv::None, .columns = 3,
                     .onWrite = nibble(0)},
                    left),
          r++);
    auto timeEdit = [&](const char* name, const char* field, const char* ru, const char* en) {
        auto* label = new QLabel(left);
        label->setObjectName(QString("l") + name);
        auto* e = new QLineEdit(left);
        e->setObjectName(name);
        // Optional first hour digit, the rest required.
        e->setInputMask("09:99;_");
        e->setMaximumWidth(70);
        label->setBuddy(e);
        timeLabels_.push_back({label, ru, en});
        e->installEventFilter(new TimeLeaveFilter(Life(), b, [this, e, field] { TimeLeft(e, field); }));
        lg->addWidget(label, r, 0);
        lg->addWidget(e, r, 1);
        ++r;
        return e;
    };
    meIntenseDayTime_ =
        timeEdit("meIntenseDayTime", "IntenseDayTime", "Время вкл. ДНЕВНОЙ яркости", "Day brightness on time");
    meIntenseNightTime_ =
        timeEdit("meIntenseNightTime", "IntenseNightTime", "Время вкл. НОЧНОЙ яркости", "Night brightness on time");
    PlaceRow(lg, b.Add({.name = "seIntense0", .kind = Ctl::Spin,
                     .caption = {"Яркость подсветки (День)", "Backlight brightness (Day)"}, .field = "Intense0",
                     .min = 0, .max = 4},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "seIntense1", .kind = Ctl::Spin,
                     .caption = {"Яркость подсветки (Ночь)", "Backlight brightness (Night)"}, .field = "Intense1",
                     .min = 0, .max = 4},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "rgColorMeth", .kind = Ctl::Radio,
                     .caption = {"Управление цветовой схемой", "Display color scheme control"},
                     .items = {kMethItems[0], kMethItems[1], kMethItems[2]}, .conv = Conv::None, .columns = 3,
                     .onWrite = nibble(4)},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "rgActiveColorScheme", .kind = Ctl::Radio,
                     .caption = {"Цветовая схема в руч. режиме", "Color scheme in manual mode"},
                     .items = {{"День", "Day"}, {"Ночь", "Night"}}, .field = "ActiveColorScheme", .columns = 2},
                    left),
          r++);
    PlaceRow(lg, b.Add({.name = "seExpPBLim", .kind = Ctl::Spin,
                     .caption = {"Мновенный расход Предел, л/час ", "Mom.Fuel Cns Limit, l/h"}, .field = "ExpPBLim",
                     .min = 3, .max = 99},
                    left),
          r++);
    lg->setRowStretch(r, 1);
    cols->addWidget(left);

    // Right: the screens shown.
    auto* show = new QGroupBox(page);
    show->setObjectName("gbShowDisp");
    titled_.push_back({show, "Показывать дисплеи", "Show displays"});
    BuildScreenChecks(show);
    cols->addWidget(show, 1);
}

void OptionsPages::BuildScreenChecks(QGroupBox* show) {
    Binder& b = dlg_.Bind();
    auto* grid = new QGridLayout(show);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Columns of groups, each column from the top: x4 and x9; x7, x6 and the systems; graphs;
    // arrows; averages. x1 below them all.
    const int column[] = {0, 0, 1, 1, 1, 2, 3, 4};
    QVBoxLayout* columns[5];
    for (int c = 0; c < 5; ++c) {
        columns[c] = new QVBoxLayout;
        columns[c]->setSpacing(6);
        grid->addLayout(columns[c], 0, c);
    }
    const auto& groups = MaskGroups();
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const MaskGroup& m = groups[gi];
        auto* box = new QGroupBox(show);
        box->setObjectName(m.box);
        titled_.push_back({box, m.ru, m.en});
        auto* v = new QVBoxLayout(box);
        v->setSpacing(1);
        v->setContentsMargins(6, 2, 6, 4);
        for (int bit = 0; bit < m.count; ++bit) {
            BiText caption = m.captions.empty() ? BiText{Keep("#" + std::to_string(bit + 1)), ""}
                                                : m.captions[static_cast<size_t>(bit)];
            Bound& cb = b.Add({.name = Keep(m.prefix + std::to_string(bit)), .kind = Ctl::Check, .caption = caption,
                               .field = m.field, .conv = Conv::MaskBit, .bit = bit},
                              box);
            v->addWidget(cb.widget);
        }
        if (std::string_view(m.box) == "gbDisp7_3") gbDisp7_3_ = box;
        if (std::string_view(m.box) == "gbCutterMask") gbCutterMask_ = box;
        columns[column[gi]]->addWidget(box);
    }
    for (QVBoxLayout* c : columns) c->addStretch(1);
    // x1: one box per parameter of the current protocol; shown and captioned when it loads.
    auto* x1 = new QGroupBox(show);
    x1->setObjectName("gbDisp1");
    titled_.push_back({x1, "x1", "x1"});
    auto* xg = new QGridLayout(x1);
    xg->setHorizontalSpacing(10);
    xg->setVerticalSpacing(1);
    xg->setContentsMargins(6, 2, 6, 4);
    constexpr int kRows = 10;
    for (int n = 0; n < kX1Boxes; ++n) {
        auto* cb = new QCheckBox(QString("#%1").arg(n + 1), x1);
        cb->setObjectName(QString::fromStdString(X1Name(n)));
        QObject::connect(cb, &QCheckBox::clicked, cb, [this, n](bool on) {
            if (!dlg_.Bind().Loading()) SetShowDisp1Bit(n, on);
        });
        xg->addWidget(cb, n % kRows, n / kRows);
    }
    grid->addWidget(x1, 1, 0, 1, 5);
    grid->setRowStretch(2, 1);
}

void OptionsPages::Relabel() {
    for (const Titled& t : titled_) t.box->setTitle(T(t.ru, t.en));
    for (const TimeLabel& t : timeLabels_) static_cast<QLabel*>(t.label)->setText(T(t.ru, t.en));
}

void OptionsPages::Load(LoadGroup g) {
    if (g == LoadGroup::PricesAndAverages) LoadAverages();
    if (g == LoadGroup::DisplayOptions) LoadDivers();
}

void OptionsPages::LoadAverages() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"seTripMinStop", "cbTripJournAuto", "cbTripShowFlag", "sePriceTime", "sePricePath",
                          "sePriceExpense", "sePriceGas"})
        b.Load(n);
    // The period lists are rebuilt in the current language.
    b.SetItems("cbResetPeriod0", PeriodItems(false));
    b.SetItems("cbResetPeriod1", PeriodItems(true));
    b.SetItems("cbResetPeriodOnly", PeriodItems(true));
    for (const char* n : {"cbResetPeriod0", "cbResetPeriod1", "cbResetPeriodOnly"}) b.Load(n);
}

void OptionsPages::LoadDivers() {
    Binder& b = dlg_.Bind();
    for (const char* n : {"cbDispShowTitle", "cbShowDispName", "rgDispSpeed", "seIntense0", "seIntense1",
                          "rgActiveColorScheme", "seExpPBLim"})
        b.Load(n);
    LoadNibbles();
    LoadTimes();
}

void OptionsPages::LoadNibbles() {
    Binder& b = dlg_.Bind();
    TMK& mk = dlg_.Model();
    const int arrows = static_cast<int>(mk.Get("DispShowArrowMeth"));
    b.SetIndex("rgDispShowArrowMeth_0", arrows & 1);
    b.SetIndex("rgDispShowArrowMeth_1", (arrows >> 1) & 1);
    const int meth = static_cast<int>(mk.Get("IntenseColorMeth"));
    b.SetIndex("rgIntenseMeth", meth & 0x0F);
    b.SetIndex("rgColorMeth", (meth >> 4) & 0x0F);
}

void OptionsPages::LoadTimes() {
    TMK& mk = dlg_.Model();
    meIntenseDayTime_->setText(Q(MinutesToText(static_cast<uint16_t>(mk.Get("IntenseDayTime")))));
    meIntenseNightTime_->setText(Q(MinutesToText(static_cast<uint16_t>(mk.Get("IntenseNightTime")))));
}

void OptionsPages::TimeLeft(QLineEdit* edit, const char* field) {
    // The mask shows empty places as blanks; an hour typed as one digit reads as that hour.
    // A missing hour or minute digit stays a blank, which is no number: the time is refused.
    const QString shown = edit->displayText().replace('_', ' ');
    std::string text = shown.toStdString();
    if (shown.size() >= 3 && shown[2] == ':') {
        const QString hour = shown.left(2).trimmed();
        text = (hour.size() == 1 ? "0" + hour : hour.isEmpty() ? QString("  ") : hour).toStdString() + ":" +
               shown.mid(3).toStdString();
    }
    TMK& mk = dlg_.Model();
    try {
        mk.Set(field, TextToMinutes(text));
    } catch (const MkError&) {
        ShowError(EnglishVersion ? QString("\"%1\" is not a valid time").arg(shown)
                                 : QString::fromUtf8("\"%1\" - неверное время").arg(shown));
        // The stored time stays; the edit shows it again.
        edit->setText(Q(MinutesToText(static_cast<uint16_t>(mk.Get(field)))));
    }
}

void OptionsPages::LateRules() {
    Binder& b = dlg_.Bind();
    const bool noGas = Has(Cap::NoGas);
    b.SetShown("sePriceGas", !noGas);
    b.SetShown("cbResetPeriodOnly", !noGas);
    b.SetShown("cbShowDisp_S_4", !Has(Cap::NoStopVelocity));
    b.SetShown("cbShowDisp_S_5", !Has(Cap::NoStopVelocity));
    b.SetShown("cbShowDisp_S_6", Has(Cap::Taximeter));
    b.SetShown("cbShowDisp_S_7", !noGas);
    b.SetShown("cbShowDisp_S_8", !noGas);
    if (auto* third = b.Widget("rgIntenseMeth")->findChild<QRadioButton*>("rgIntenseMeth_2"))
        third->setEnabled(!Has(Cap::NoRevExpenseMeth));
}

void OptionsPages::LoadDisplayChecks() {
    Binder& b = dlg_.Bind();
    for (const MaskGroup& m : MaskGroups())
        for (int bit = 0; bit < m.count; ++bit) b.Load(m.prefix + std::to_string(bit));
    LoadX1Checks();
}

void OptionsPages::ProtocolChanged() { LoadX1Checks(); }

void OptionsPages::RenameParameters() {
    // Only the captions: the renamed parameter texts reach the shown boxes.
    const TProtBase* p = CurrentProtocol();
    const int count = p ? p->ParamCount : 0;
    QWidget* page = dlg_.Page("tsDivers");
    for (int n = 0; n < count && n < kX1Boxes; ++n)
        if (auto* cb = qobject_cast<QCheckBox*>(TMK_SetParamsDlg::FindControlByName(page, Q(X1Name(n))))) {
            const TMeasParBase* par = dlg_.Model().FindParameter(p->Params[static_cast<size_t>(n)]);
            cb->setText(par ? Q(par->Caption) : QString());
        }
}

uint64_t OptionsPages::ShowDisp1() const {
    const TMK& mk = dlg_.Model();
    return (static_cast<uint64_t>(static_cast<uint32_t>(mk.Get("ShowDisp_1", 1))) << 32) |
           static_cast<uint32_t>(mk.Get("ShowDisp_1", 0));
}

void OptionsPages::SetShowDisp1Bit(int n, bool on) {
    TMK& mk = dlg_.Model();
    const int word = n / 32;
    uint32_t v = static_cast<uint32_t>(mk.Get("ShowDisp_1", word));
    const uint32_t bit = 1u << (n % 32);
    v = on ? (v | bit) : (v & ~bit);
    mk.Set("ShowDisp_1", v, word);
}

void OptionsPages::LoadX1Checks() {
    const TProtBase* p = CurrentProtocol();
    const int count = p ? p->ParamCount : 0;
    QWidget* page = dlg_.Page("tsDivers");
    const uint64_t mask = ShowDisp1();
    for (int n = 0; n < 64; ++n) {
        auto* cb = qobject_cast<QCheckBox*>(TMK_SetParamsDlg::FindControlByName(page, Q(X1Name(n))));
        if (!cb) continue;
        if (n < count) {
            const TMeasParBase* par = dlg_.Model().FindParameter(p->Params[static_cast<size_t>(n)]);
            cb->setText(par ? Q(par->Caption) : QString());
            cb->setChecked(((mask >> n) & 1) != 0);
            cb->setVisible(true);
        } else {
            cb->setVisible(false);
            if (cb->isChecked()) {
                // As a click would: the bit of a screen that no longer exists is cleared.
                cb->setChecked(false);
                SetShowDisp1Bit(n, false);
            }
        }
    }
}

void OptionsPages::Refresh() {
    if (!gbDisp7_3_ || !gbCutterMask_) return;  // not built yet
    Binder& b = dlg_.Bind();
    gbDisp7_3_->setVisible(!Has(Cap::DisplaysX1));
    gbDisp7_3_->setTitle(Has(Cap::DisplaysX3) ? "x3" : "x7");
    b.SetShown("cbShowDisp_7_3", !Has(Cap::DisplaysX3));
    gbCutterMask_->setVisible(Has(Cap::Cutter));
}

} // namespace mk::gui
