#include "editor/PagePark.h"

#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "gui/Texts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace mk::gui {
namespace {



QGridLayout* Grid(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    return g;
}

// Distances are kept in tens of centimetres and shown in centimetres.
constexpr double kPerTenCm = 0.1;

constexpr const char* kParkControls[] = {
    "rgParkType",         "cbParkUse0",     "seParkProbesQntReal0", "seParkSense0",     "seParkSpeed0",
    "seParkMinLeng0",     "rgParkBeepType", "seParkStopVel0",       "seParkStopLeng0",  "seParkStopLengBeep",
    "seParkFarkopLen",    "cbParkUse1",     "seParkProbesQntReal1", "seParkSense1",     "seParkSpeed1",
    "seParkMinLeng1",     "seParkStopVel1", "seParkStopLeng1",      "rgParkForwConstOff",
};

constexpr const char* kSoundControls[] = {
    "seSoundVolume",      "rgFlagSound",    "rgSayHelloMode", "seSayParamPeriod", "seAlarmVelSecNoSayMax",
    "seSayEconomPeriod",  "cbSoundKeys",    "cbSoundLock",
};

// The voice settings that a device without speech output does not have.
constexpr const char* kVoiceControls[] = {"seSoundVolume", "rgSayHelloMode", "seSayParamPeriod"};

} // namespace

void ParkSoundsPages::Build() {
    BuildPark(dlg_.Page("tsPark"));
    BuildSounds(dlg_.Page("tsVoice"));
}

void ParkSoundsPages::BuildPark(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QBoxLayout*>(page->layout());

    auto* top = new QHBoxLayout;
    top->addWidget(b.Add({.name = "rgParkType", .kind = Ctl::Radio, .caption = {"Тип ", "Type"},
                          .items = {{"PT", ""}, {"PU", ""}}, .field = "ParkType", .columns = 2},
                         page)
                       .widget);
    top->addStretch(1);
    lay->addLayout(top);

    auto* sides = new QHBoxLayout;
    lay->addLayout(sides);
    lay->addStretch(1);
    auto side = [&](const char* name, BiText title) {
        auto* box = new QGroupBox(page);
        box->setObjectName(name);
        boxes_.push_back({box, title});
        sides->addWidget(box, 0, Qt::AlignTop);
        return box;
    };
    auto spin = [&](QWidget* parent, const char* name, BiText caption, const char* field, int min, int max,
                    bool distance = false) -> Bound& {
        ControlDef d{.name = name, .kind = Ctl::Spin, .caption = caption, .field = field,
                     .min = static_cast<double>(min), .max = static_cast<double>(max)};
        if (distance) {
            d.factor = kPerTenCm;
            d.step = 10;
            d.spinOnly = true;
        }
        return b.Add(std::move(d), parent);
    };

    QGroupBox* rear = side("GroupBox8", {"Задний", "Rear"});
    QGridLayout* rg = Grid(rear);
    int r = 0;
    PlaceRow(rg, b.Add({.name = "cbParkUse0", .kind = Ctl::Check, .caption = {"Использовать", "Use"}, .field = "ParkUse0"},
                    rear),
          r++);
    PlaceRow(rg, spin(rear, "seParkProbesQntReal0", {"Количество датчиков", "Number of sensors"}, "ParkProbesQntReal0", 2, 4),
          r++);
    PlaceRow(rg, spin(rear, "seParkSense0", {"Чувствительность", "Sensitivity"}, "ParkSense0", 1, 7), r++);
    PlaceRow(rg, spin(rear, "seParkSpeed0", {"Быстродействие", "Speed"}, "ParkSpeed0", 1, 3), r++);
    PlaceRow(rg, spin(rear, "seParkMinLeng0", {"Граница тревога", "Alarm limit"}, "ParkMinLeng0", 30, 90, true), r++);
    PlaceRow(rg, b.Add({.name = "rgParkBeepType", .kind = Ctl::Radio, .caption = {"Тип озвучки", "Sound type"},
                     .items = {{"Нет", "No"}, {"Zumm", "Buzz"}, {"Пред.", "Limit"}, {"Голос", "Voice"}},
                     .field = "ParkBeepType", .columns = 4},
                    rear),
          r++);
    PlaceRow(rg, spin(rear, "seParkStopVel0", {"ПаркStop скорость", "ParkStop speed"}, "ParkStopVel0", 0, 20), r++);
    // "ПаркStop cм", "Бип Stop cм": the c is Latin, as the device's own texts have it.
    PlaceRow(rg, spin(rear, "seParkStopLeng0", {"ПаркStop cм", "ParkStop,cm"}, "ParkStopLeng0", 40, 250, true), r++);
    PlaceRow(rg, spin(rear, "seParkStopLengBeep", {"Бип Stop cм", "Stop buzz cm"}, "ParkStopLengBeep", 40, 250, true),
          r++);
    PlaceRow(rg, spin(rear, "seParkFarkopLen", {"Фаркоп см", "Tow bar cm"}, "ParkFarkopLen", 0, 50), r++);

    QGroupBox* front = side("GroupBox9", {"Передний", "Front"});
    QGridLayout* fg = Grid(front);
    r = 0;
    PlaceRow(fg, b.Add({.name = "cbParkUse1", .kind = Ctl::Check, .caption = {"Использовать", "Use"}, .field = "ParkUse1"},
                    front),
          r++);
    PlaceRow(fg, spin(front, "seParkProbesQntReal1", {"Количество датчиков", "Number of sensors"}, "ParkProbesQntReal1", 2, 4),
          r++);
    PlaceRow(fg, spin(front, "seParkSense1", {"Чувствительность", "Sensitivity"}, "ParkSense1", 1, 7), r++);
    PlaceRow(fg, spin(front, "seParkSpeed1", {"Быстродействие", "Speed"}, "ParkSpeed1", 1, 3), r++);
    PlaceRow(fg, spin(front, "seParkMinLeng1", {"Граница тревога", "Alarm limit"}, "ParkMinLeng1", 30, 90, true), r++);
    PlaceRow(fg, spin(front, "seParkStopVel1", {"Парк скорость", "Park.speed"}, "ParkStopVel1", 0, 90), r++);
    PlaceRow(fg, spin(front, "seParkStopLeng1", {"Парк cм", "Park,cm"}, "ParkStopLeng1", 50, 250, true), r++);
    PlaceRow(fg, b.Add({.name = "rgParkForwConstOff", .kind = Ctl::Radio, .caption = {"Режим работы", "Opration mode"},
                     .items = {{"Вкл", "On"}, {"Вкл3с", "On 3sec"}, {"ДвЗад", "Reverse"}},
                     .field = "ParkForwConstOff", .columns = 3},
                    front),
          r++);
    sides->addStretch(1);
}

void ParkSoundsPages::BuildSounds(QWidget* page) {
    Binder& b = dlg_.Bind();
    auto* lay = static_cast<QBoxLayout*>(page->layout());
    auto* box = new QGroupBox(page);
    box->setObjectName("gbSounds");
    // The sound settings come first on the page, whoever adds to it later.
    lay->insertWidget(0, box, 0, Qt::AlignTop);
    // Left the numbers, right the choices; each column closes up when the voice settings are
    // hidden.
    auto* cols = new QHBoxLayout(box);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    cols->addLayout(g);
    cols->addSpacing(24);
    auto* choices = new QVBoxLayout;
    choices->setSpacing(4);
    cols->addLayout(choices);
    cols->addStretch(1);

    auto spin = [&](const char* name, BiText caption, const char* field, int min, int max) -> Bound& {
        return b.Add({.name = name, .kind = Ctl::Spin, .caption = caption, .field = field,
                      .min = static_cast<double>(min), .max = static_cast<double>(max)},
                     box);
    };
    PlaceRow(g, spin("seSoundVolume", {"Громкость", "Sound volume"}, "SoundVolume", 0, 8), 0);
    PlaceRow(g,
          spin("seSayParamPeriod",
               {"Период автоповтора озвуч. параметров  (4=откл)", "Period of auto.rep. of the sound of parameters (4=Off)"},
               "SayParamPeriod", 4, 99),
          1);
    PlaceRow(g,
          spin("seAlarmVelSecNoSayMax",
               {"Прореживание сообщений о превыш. скорости, мин (-1=П) ", "Thinning out reports of speeding(-1=N)"},
               "AlarmVelSecNoSayMax", -1, 99),
          2);
    PlaceRow(g, spin("seSayEconomPeriod", {"Эконометр период", "Econometer period"}, "SayEconomPeriod", 1, 20), 3);
    g->setRowStretch(4, 1);

    // Items are built at loading (three or four, by the voice capability).
    choices->addWidget(b.Add({.name = "rgFlagSound", .kind = Ctl::Radio, .caption = {"Откл.звук", "Sound off"},
                              .field = "FlagSound", .columns = 4},
                             box)
                           .widget);
    choices->addWidget(b.Add({.name = "rgSayHelloMode", .kind = Ctl::Radio,
                              .caption = {"Произносить \"Здравствуйте\"", "Say \"Hello\""},
                              .items = {{"Вкл.", "On"}, {"Раз в сутки", "Once a day"}, {"Откл.", "Off"}},
                              .field = "SayHelloMode", .columns = 3},
                             box)
                           .widget);
    choices->addWidget(b.Add({.name = "cbSoundKeys", .kind = Ctl::Check,
                              .caption = {"Вкл. звук при нажатии кнопок", "Sound on when key pressed"},
                              .field = "SoundKeys"},
                             box)
                           .widget);
    choices->addWidget(b.Add({.name = "cbSoundLock", .kind = Ctl::Check,
                              .caption = {"Вкл. звук при включении замка зажигания", "Sound on when lock on"},
                              .field = "SoundLock"},
                             box)
                           .widget);
    choices->addStretch(1);
}

void ParkSoundsPages::Relabel() {
    // The rear and front boxes are as wide as each other, in either language.
    int width = 0;
    for (auto& [box, title] : boxes_) {
        box->setTitle(Q(title));
        box->setMinimumWidth(0);
        width = std::max(width, box->sizeHint().width());
    }
    for (auto& [box, title] : boxes_) box->setMinimumWidth(width);
}

void ParkSoundsPages::FirstCapabilityRules() { CapabilityRules(); }

void ParkSoundsPages::LateRules() { CapabilityRules(); }

void ParkSoundsPages::CapabilityRules() {
    Binder& b = dlg_.Bind();
    b.SetShown("rgParkType", !Has(Cap::NoParkType));
    const bool voice = !Has(Cap::NoVoice);
    for (const char* n : kVoiceControls) b.SetShown(n, voice);
}

void ParkSoundsPages::Load(LoadGroup g) {
    Binder& b = dlg_.Bind();
    if (g == LoadGroup::Parking) {
        for (const char* n : kParkControls) b.Load(n);
    } else if (g == LoadGroup::Sounds) {
        BuildFlagSoundItems();
        for (const char* n : kSoundControls) b.Load(n);
    }
}

void ParkSoundsPages::BuildFlagSoundItems() {
    // Without speech output there is no "voice off" choice; a stored 3 then selects nothing and
    // stays stored until the user picks an item.
    std::vector<BiText> items = {{"Да", "Yes"}, {"Нет", "No"}, {"Замок", "Lock"}};
    if (!Has(Cap::NoVoice)) items.push_back({"ОтГол", "OfVoice"});
    Binder& b = dlg_.Bind();
    b.Find("rgFlagSound")->def.columns = static_cast<int>(items.size());
    b.SetItems("rgFlagSound", items);
}

} // namespace mk::gui
