#include "editor/SetParamsDlg.h"

#include "catalog/MenuItems.h"
#include "catalog/Prots.h"
#include "editor/Modules.h"
#include "model/MK.h"
#include "util/Error.h"
#include "gui/TestHook.h"
#include "gui/Texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mk::gui {
namespace {


struct PageRow {
    const char* name;
    const char* ru;
    const char* en;  // empty: the Russian caption stays in both languages
};

constexpr PageRow kMainPages[] = {
    {"tsCorr", "Поправки", "Correction"},
    {"tsMeth", "Источники", "Resources"},
    {"tsLim", "Границы", "Limits"},
    {"tsDisp", "Дисплей", "Display"},
    {"tsVoice", "Озвуч.сообщения", "Sounds"},
    {"tsAver", "Средние", "Average"},
    {"tsPark", "Парковка", "Parctronic"},
    {"tsOil", "Бак", "Fuel"},
    {"tsTO", "ТО", "TS"},
    {"tsBlocks", "Допсистемы", "Add.systems"},
    {"tsUniMeas", "Унив.вход/Трим", "Uni.input/Trim"},
    {"tsCutter", "Системы", "Systems"},
    {"tsNMEAConv", "Конв. в NMEA", ""},
    {"tsServiceInfo", "Служ.информ.", "ServiceInfo"},
};

constexpr PageRow kDispPages[] = {
    {"tsColor", "Цветовые схемы", "Color schemes"},
    {"tsParams1", "Дисплеи х1", "Displays x 1"},
    {"tsParams4", "Дисплеи х4", "Displays x 4"},
    {"tsParams9", "Дисплеи х9", "Displays x 9"},
    {"tsParams7", "Дисплеи х7", ""},
    {"tsParams3", "Дисплеи х3", "Displays x 3"},
    {"tsParamsG", "Граф. дисплеи", "Graph.Displays"},
    {"tsParamsA", "Стрел. дисплеи", "Arrow Dispalys"},
    {"tsParams6", "Дисплей х6", "Displays x "},
    {"tsHotMenu", "Горячие меню", "Hot menu"},
    {"tsInfoPanel", "Доп.панель", "Info.panel"},
    {"tsDivers", "Разное", "Divers"},
};

// The inner page controls whose first page is made active at opening.
constexpr const char* kInnerPageControls[] = {"pcColorDisp", "pcColorDig", "pcParams4", "pcParams7",
                                              "pcParamsG", "pcParamsA"};

bool IsContainer(QWidget* w) {
    // Panels, group boxes, page controls and their sheets; not the inside of other controls.
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w) ||
        qobject_cast<QScrollArea*>(w))
        return true;
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject;
}

} // namespace

TMK_SetParamsDlg::TMK_SetParamsDlg(TMK& mk, QWidget* parent) : QDialog(parent), mk_(mk), binder_(*this) {
    setObjectName("MK_SetParamsDlg");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildFrame();
    CreatePageModules(*this);
    for (auto& m : modules_) m->Build();
}

TMK_SetParamsDlg::~TMK_SetParamsDlg() = default;

void TMK_SetParamsDlg::AddModule(std::unique_ptr<PageModule> m) { modules_.push_back(std::move(m)); }

QWidget* TMK_SetParamsDlg::AddPage(QTabWidget* tabs, const char* name, const char* ru, const char* en) {
    auto* page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    tabs->addTab(page, QString::fromUtf8(ru));
    pages_[name] = PageInfo{tabs, page, BiText{ru, en}};
    return page;
}

void TMK_SetParamsDlg::BuildFrame() {
    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName("pcMain");
    for (const PageRow& r : kMainPages) AddPage(pcMain_, r.name, r.ru, r.en);
    pcDisp_ = new QTabWidget;
    pcDisp_->setObjectName("pcDisp");
    for (const PageRow& r : kDispPages) AddPage(pcDisp_, r.name, r.ru, r.en);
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
    connect(pcMain_, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget* page = pcMain_->widget(i);
        for (auto& m : modules_) m->MainPageChanged(page);
        RefreshPreviews();
    });
    connect(pcDisp_, &QTabWidget::currentChanged, this, [this](int) { RefreshPreviews(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    // The pages scroll when the screen is smaller than the largest page.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("sbPages");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(pcMain_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(scroll_, 1);
    lay->addLayout(buttons);
    RelabelFrame();
}

void TMK_SetParamsDlg::RelabelFrame() {
    setWindowTitle(QString::fromUtf8(EnglishVersion ? "Device settings" : "Настройки МК"));
    cancelBtn_->setText(QString::fromUtf8(EnglishVersion ? "Cancel" : "Отмена"));
    for (auto& [name, info] : pages_) {
        int i = info.tabs->indexOf(info.page);
        info.tabs->setTabText(i, Q(info.caption));
    }
}

QWidget* TMK_SetParamsDlg::Page(const std::string& name) const {
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : it->second.page;
}

void TMK_SetParamsDlg::SetPageShown(const std::string& name, bool shown) {
    auto it = pages_.find(name);
    if (it == pages_.end()) return;
    it->second.tabs->setTabVisible(it->second.tabs->indexOf(it->second.page), shown);
}

bool TMK_SetParamsDlg::PageShown(const std::string& name) const {
    auto it = pages_.find(name);
    return it != pages_.end() && it->second.tabs->isTabVisible(it->second.tabs->indexOf(it->second.page));
}

void TMK_SetParamsDlg::SetOptionBit(int n, bool on) {
    uint32_t v = static_cast<uint32_t>(mk_.Get("OptionBits"));
    v = on ? (v | (1u << n)) : (v & ~(1u << n));
    mk_.Set("OptionBits", v);
}

bool TMK_SetParamsDlg::GetOptionBit(int n) const {
    return ((static_cast<uint32_t>(mk_.Get("OptionBits")) >> n) & 1u) != 0;
}

void TMK_SetParamsDlg::SetMaskBit(const char* field, int n, bool on) {
    uint16_t v = static_cast<uint16_t>(mk_.Get(field));
    v = on ? static_cast<uint16_t>(v | (1u << n)) : static_cast<uint16_t>(v & ~(1u << n));
    mk_.Set(field, v);
}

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

void TMK_SetParamsDlg::LoadControls() {
    for (LoadGroup g : {LoadGroup::ColourEditors, LoadGroup::Corrections, LoadGroup::Maintenance,
                        LoadGroup::PricesAndAverages, LoadGroup::ServiceInfo, LoadGroup::Limits,
                        LoadGroup::ProtocolAndSources, LoadGroup::Tank, LoadGroup::Parking, LoadGroup::Sounds,
                        LoadGroup::AlarmReactions, LoadGroup::DisplayOptions, LoadGroup::UniversalInput,
                        LoadGroup::Trim, LoadGroup::Systems, LoadGroup::NmeaConverter})
        for (auto& m : modules_) m->Load(g);
}

void TMK_SetParamsDlg::RefreshPreviews() {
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

void TMK_SetParamsDlg::ApplyProtocol(bool resetOptions) {
    mk_.Set("ProtocolMirror", mk_.Get("Protocol"));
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

void TMK_SetParamsDlg::done(int r) {
    binder_.Freeze();
    QDialog::done(r);
}

void TMK_SetParamsDlg::RenameParameters() {
    for (auto& m : modules_) m->RenameParameters();
}

QSize TMK_SetParamsDlg::FullSize() const {
    // The largest page decides; the tab widgets add their bars and frames.
    QSize pages(0, 0);
    for (const auto& [name, info] : pages_)
        if (info.tabs == pcMain_ && info.page != Page("tsDisp")) pages = pages.expandedTo(info.page->sizeHint());
    QSize disp(0, 0);
    for (const auto& [name, info] : pages_)
        if (info.tabs == pcDisp_) disp = disp.expandedTo(info.page->sizeHint());
    const int bar = pcMain_->tabBar()->sizeHint().height() + 12;
    pages = pages.expandedTo(disp + QSize(24, bar));
    return pages + QSize(44, bar + 70);
}

void TMK_SetParamsDlg::FitToScreen() {
    QSize want = FullSize();
    if (QScreen* s = screen()) {
        QRect avail = s->availableGeometry();
        want = want.boundedTo(QSize(avail.width() * 95 / 100, avail.height() * 92 / 100));
        resize(want);
        move(avail.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(want);
    }
}

void TMK_SetParamsDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!opened_) {
        opened_ = true;
        FitToScreen();
        OpeningSequence();
        RunTestHook(*this);
    }
}

void TMK_SetParamsDlg::OpeningSequence() {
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
    SetPageShown("tsParams7", !Has(Cap::DisplaysX3) && !Has(Cap::NoDisplaysX7) && !Has(Cap::DisplaysX1));
    SetPageShown("tsParams3", Has(Cap::DisplaysX3));
    SetPageShown("tsParams1", Has(Cap::DisplaysX1));
    // 16..18.
    RenameParameters();
    EditedScheme = 0;
    mk_.ResetColorSchemes();
    // The pages shown at opening are the first of each control.
    pcMain_->setCurrentIndex(0);
    pcDisp_->setCurrentIndex(0);
}

void SetEditorTestHook(std::function<void(TMK_SetParamsDlg&)> hook) { SetTestHook(std::move(hook)); }

bool EditSettings(TMK& mk, QWidget* parent) {
    static constexpr int kBlocks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};
    for (int k : kBlocks) mk.LoadBlock(k);
    if (mk.FirmwareVariant() >= 256 || mk.Get("Protocol") >= 256)
        throw MkError("Range check error");
    BuildCatalog(mk.DeviceCode, static_cast<uint8_t>(mk.Get("Protocol")),
                 static_cast<uint8_t>(mk.FirmwareVariant() & 0xFF));
    std::vector<std::vector<uint8_t>> snapshot = mk.Records;
    mk.BuildParameterList();
    BuildMenuCatalog();
    bool ok;
    {
        TMK_SetParamsDlg dlg(mk, parent);
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (ok) {
        for (int k : kBlocks) mk.StoreBlock(k);
        return true;
    }
    for (int k : kBlocks) mk.Records[k] = snapshot[k];
    return false;
}

} // namespace mk::gui
