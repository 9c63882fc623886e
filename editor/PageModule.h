#pragma once
#include <QObject>

class QWidget;
// A group of editor pages. The dialog runs the hooks of every module at the points of its
// opening sequence, in module order; LoadControls calls Load for each group in turn.
namespace mk::gui {

class TMK_SetParamsDlg;

// The groups of LoadControls, in the order they are loaded.
enum class LoadGroup {
    ColourEditors, Corrections, Maintenance, PricesAndAverages, ServiceInfo, Limits,
    ProtocolAndSources, Tank, Parking, Sounds, AlarmReactions, DisplayOptions,
    UniversalInput, Trim, Systems, NmeaConverter,
};

class PageModule {
public:
    explicit PageModule(TMK_SetParamsDlg& dlg) : dlg_(dlg) {}
    virtual ~PageModule() = default;

    // Creates the module's widgets inside the pages the dialog made (construction time).
    virtual void Build() = 0;
    // Texts of the module's own (non-bound) widgets in the current language.
    virtual void Relabel() {}
    // Opening sequence, step 4: the first capability rules.
    virtual void FirstCapabilityRules() {}
    // Step 5: names in the first column of grids.
    virtual void FillGridCaptions() {}
    // Step 8 (and the colour reset): this module's part of LoadControls.
    virtual void Load(LoadGroup) {}
    // Step 9: grids filled after LoadControls (hot menus, tank calibration).
    virtual void FillGrids() {}
    // Step 13: option lists, the remaining capability rules.
    virtual void LateRules() {}
    // Step 14: check boxes from masks and the protocol's parameter list.
    virtual void LoadDisplayChecks() {}
    // Step 16: parameter texts that depend on capabilities and language.
    virtual void RenameParameters() {}
    // The rules re-applied after a protocol change or a source change (capability rules).
    virtual void ApplyCapabilityRules() {}
    // After a protocol change: lists that follow the current protocol.
    virtual void ProtocolChanged() {}
    // RefreshPreviews: redraw what is visible.
    virtual void Refresh() {}
    // The active main page changed (entered/left).
    virtual void MainPageChanged(QWidget* /*page*/) {}

protected:
    // Parent of the module's event hooks and context of its connections to outside signals:
    // Qt drops them with the module, so none runs into it while the dialog's widgets are torn
    // down after the modules are gone.
    QObject* Life() { return &life_; }

    TMK_SetParamsDlg& dlg_;

private:
    QObject life_;
};

} // namespace mk::gui
