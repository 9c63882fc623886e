#pragma once
// Page "Средние" (trip, cost and automatic reset settings of the averages) and the display
// sub-page "Разное" (which screens the MK shows, refresh rate, dial dynamics, brightness and
// colour scheme switching, the consumption bar limit).
#include "editor/PageModule.h"
#include "util/Lang.h"

#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace mk::gui {

class OptionsPages : public PageModule {
public:
    using PageModule::PageModule;

    // The x1 screens: check boxes cbShowDisp_1_0 ... cbShowDisp_1_39 for the first parameters
    // of the current protocol.
    static constexpr int kX1Boxes = 40;

    void Build() override;
    void Relabel() override;
    void Load(LoadGroup g) override;
    void LateRules() override;
    void LoadDisplayChecks() override;
    void ProtocolChanged() override;
    void RenameParameters() override;
    void Refresh() override;

    // The x1 check boxes from the current protocol's parameter list and ShowDisp_1.
    void LoadX1Checks();

private:
    void BuildAverages(QWidget* page);
    void BuildDivers(QWidget* page);
    void BuildScreenChecks(QGroupBox* box);
    void LoadAverages();
    void LoadDivers();
    uint64_t ShowDisp1() const;
    void SetShowDisp1Bit(int n, bool on);

    struct Titled {
        QGroupBox* box;
        const char* ru;
        const char* en;
    };
    std::vector<Titled> titled_;
    QGroupBox* gbDisp7_3_ = nullptr;
    QGroupBox* gbCutterMask_ = nullptr;
};

} // namespace mk::gui
