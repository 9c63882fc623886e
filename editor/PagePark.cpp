/*
 * Builds the parking page and the sound box of the voice page, fills their controls from the
 * settings and lets the device's capabilities decide how some of them appear. The controls are
 * made through the dialog's Binder under a name, and loading and rules reach them by that same
 * name, so Build has to come before the other steps. Group boxes are not bound: the two parking
 * boxes are kept in a list of their own, which relabelling walks. Loading works by group, and the
 * sound group first makes the items of one choice, whose number depends on the device.
 */
#include "editor/PagePark.h"

#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "gui/Texts.h"
#include "model/ModelItems.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace mk::gui {
namespace {



// The new layout installs itself on the parent, so the parent must not have a layout yet.
QGridLayout* Grid(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    return g;
}

// Load hands these names to the Binder, so each must be one that BuildPark adds; a control added
// there but missing here would not be loaded with the parking group. A trailing 0 belongs to the
// rear box, a trailing 1 to the front one.
constexpr const char* kParkControls[] = {
    "rgParkType",         "cbParkUse0",     "seParkProbesQntReal0", "seParkSense0",     "seParkSpeed0",
    "seParkMinLeng0",     "rgParkBeepType", "seParkStopVel0",       "seParkStopLeng0",  "seParkStopLengBeep",
    "seParkFarkopLen",    "cbParkUse1",     "seParkProbesQntReal1", "seParkSense1",     "seParkSpeed1",
    "seParkMinLeng1",     "seParkStopVel1", "seParkStopLeng1",      "rgParkForwConstOff",
};

// The names must match what BuildSounds adds. The items of rgFlagSound have to exist before this
// list is loaded.
constexpr const char* kSoundControls[] = {
    "seSoundVolume",      "rgFlagSound",    "rgSayHelloMode", "seSayParamPeriod", "seAlarmVelSecNoSayMax",
    "seSayEconomPeriod",  "cbSoundKeys",    "cbSoundLock",
};

// The voice settings that a device without speech output does not have.
constexpr const char* kVoiceControls[] = {"seSoundVolume", "rgSayHelloMode", "seSayParamPeriod"};

} // namespace

void ParkSoundsPages::Build() {
    BuildPark(dlg_.PageContent("tsPark"));
    BuildSounds(dlg_.PageContent("tsVoice"));
}

void ParkSoundsPages::BuildPark(QWidget* page) {
    Binder& b = dlg_.Bind();
    // The cast is unchecked: the page content must come with a box layout.
    auto* lay = static_cast<QBoxLayout*>(page->layout());

    auto* top = new QHBoxLayout;
    top->addWidget(b.Add("rgParkType", page)
                       .widget);
    top->addStretch(1);
    lay->addLayout(top);

    auto* sides = new QHBoxLayout;
    lay->addLayout(sides);
    lay->addStretch(1);
    // The box gets no title here; its entry in boxes_ lets Relabel set the title and the shared
    // width.
    auto side = [&](const char* name, BiText title) {
        auto* box = new QGroupBox(page);
        box->setObjectName(name);
        boxes_.push_back({box, title});
        sides->addWidget(box, 0, Qt::AlignTop);
        return box;
    };
    auto spin = [&](QWidget* parent, const char* name) -> Bound& { return b.Add(name, parent); };

    QGroupBox* rear = side("GroupBox8", {"Задний", "Rear"});
    QGridLayout* rg = Grid(rear);
    int r = 0;
    PlaceRow(rg, b.Add("cbParkUse0", rear), r++);
    PlaceRow(rg, spin(rear, "seParkProbesQntReal0"),
          r++);
    PlaceRow(rg, spin(rear, "seParkSense0"), r++);
    PlaceRow(rg, spin(rear, "seParkSpeed0"), r++);
    PlaceRow(rg, spin(rear, "seParkMinLeng0"), r++);
    PlaceRow(rg, b.Add("rgParkBeepType", rear), r++);
    PlaceRow(rg, spin(rear, "seParkStopVel0"), r++);
    // "ПаркStop cм", "Бип Stop cм": the c is Latin, as the device's own texts have it.
    PlaceRow(rg, spin(rear, "seParkStopLeng0"), r++);
    PlaceRow(rg, spin(rear, "seParkStopLengBeep"),
          r++);
    PlaceRow(rg, spin(rear, "seParkFarkopLen"), r++);

    QGroupBox* front = side("GroupBox9", {"Передний", "Front"});
    QGridLayout* fg = Grid(front);
    // Both grids share the counter, so it starts again at row 0 for the front box.
    r = 0;
    PlaceRow(fg, b.Add("cbParkUse1", front), r++);
    PlaceRow(fg, spin(front, "seParkProbesQntReal1"),
          r++);
    PlaceRow(fg, spin(front, "seParkSense1"), r++);
    PlaceRow(fg, spin(front, "seParkSpeed1"), r++);
    PlaceRow(fg, spin(front, "seParkMinLeng1"), r++);
    PlaceRow(fg, spin(front, "seParkStopVel1"), r++);
    PlaceRow(fg, spin(front, "seParkStopLeng1"), r++);
    PlaceRow(fg, b.Add("rgParkForwConstOff", front), r++);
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

    auto spin = [&](const char* name) -> Bound& { return b.Add(name, box); };
    PlaceRow(g, spin("seSoundVolume"), 0);
    PlaceRow(g,
          spin("seSayParamPeriod"),
          1);
    PlaceRow(g,
          spin("seAlarmVelSecNoSayMax"),
          2);
    PlaceRow(g, spin("seSayEconomPeriod"), 3);
    // Row 4 holds nothing and takes the spare height, which keeps rows 0 to 3 together at the top.
    g->setRowStretch(4, 1);

    // Items are built at loading (three or four, by the voice capability).
    choices->addWidget(b.Add("rgFlagSound", box)
                           .widget);
    choices->addWidget(b.Add("rgSayHelloMode", box)
                           .widget);
    choices->addWidget(b.Add("cbSoundKeys", box)
                           .widget);
    choices->addWidget(b.Add("cbSoundLock", box)
                           .widget);
    choices->addStretch(1);
}

// Works in two passes, as the common width is known only after both boxes have their new titles:
// hints of 180 and 210 pixels give both a minimum of 210.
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

// Both rule hooks end here, so a name added to kVoiceControls is covered by the first and the late
// rules alike.
void ParkSoundsPages::CapabilityRules() {
    Binder& b = dlg_.Bind();
    b.Resolve("rgParkType");
    for (const char* n : kVoiceControls) b.Resolve(n);
}

void ParkSoundsPages::Load(LoadGroup g) {
    Binder& b = dlg_.Bind();
    if (g == LoadGroup::Parking) {
        for (const char* n : kParkControls) b.Load(n);
    } else if (g == LoadGroup::Sounds) {
        // The items come first: a stored choice can be selected only among items that are already
        // there.
        BuildFlagSoundItems();
        for (const char* n : kSoundControls) b.Load(n);
    }
}

void ParkSoundsPages::BuildFlagSoundItems() {
    // Without speech output a stored 3 selects nothing and stays stored until the user picks an item.
    const std::vector<BiText> items = FlagSoundItems(Capabilities());
    Binder& b = dlg_.Bind();
    // One column for each item puts the choices in a single row: four items, four columns. Find
    // must succeed here, so Build has to have added the control.
    b.Find("rgFlagSound")->def.columns = static_cast<int>(items.size());
    b.SetItems("rgFlagSound", items);
}

} // namespace mk::gui
