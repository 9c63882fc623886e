#pragma once
// Pages "Источники" (protocol, its options and the sources of the measured values) and
// "Поправки" (correction factors and initial totals).
#include "editor/PageModule.h"

#include <vector>

class QGroupBox;
class QLabel;

namespace mk::gui {

class SourcesPages : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void FirstCapabilityRules() override;
    void Load(LoadGroup g) override;
    void LateRules() override;
    void ApplyCapabilityRules() override;
    void ProtocolChanged() override;

    // Rules other pages call too.
    void InjectorVisibility();
    void FillProtocolOptions();

private:
    void BuildSources(QWidget* page);
    void BuildCorrections(QWidget* page);
    void LoadCorrections();
    void LoadSources();
    void BuildSelectMethList();
    void BuildVelocityList();
    void BuildTankSourceList();
    void LockRule();
    void GasRules();
    void UpdateVelocityItems();
    void TidyBoxes();
    void ProtocolLeft();
    void ProtocolSelectMethChanged();

    QLabel* optionsHeading_ = nullptr;
    std::vector<QGroupBox*> boxes_;   // the frames of both pages
    int velocitySources_ = 0;  // items of the speed list
};

} // namespace mk::gui
