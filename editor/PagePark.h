#pragma once
// Page "Парковка" (the rear and front parking sensors) and the sound settings of the page
// "Озвуч.сообщения" (volume, sound switch-off, greeting, voice repetition, key sounds). The
// warning reactions of the sounds page belong to the alarm table.
#include "editor/PageModule.h"
#include "util/Lang.h"

#include <utility>
#include <vector>

class QGroupBox;

namespace mk::gui {

class ParkSoundsPages : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void FirstCapabilityRules() override;
    void Load(LoadGroup g) override;
    void LateRules() override;

private:
    void BuildPark(QWidget* page);
    void BuildSounds(QWidget* page);
    void CapabilityRules();
    void BuildFlagSoundItems();

    std::vector<std::pair<QGroupBox*, BiText>> boxes_;  // own group boxes and their titles
};

} // namespace mk::gui
