#include "editor/Modules.h"

#include "editor/PageColors.h"
#include "editor/PageHotMenu.h"
#include "editor/PageInfoPanel.h"
#include "editor/PageLayouts.h"
#include "editor/PageLimits.h"
#include "editor/PageOptions.h"
#include "editor/PagePark.h"
#include "editor/PageSources.h"
#include "editor/PageSystems.h"
#include "editor/PageTank.h"
#include "editor/SetParamsDlg.h"

#include <memory>

namespace mk::gui {

// Each page group adds its module here (one line each); pages without a module say that they
// are not available yet.
void CreatePageModules(TMK_SetParamsDlg& dlg) {
    dlg.AddModule(std::make_unique<SourcesPages>(dlg));
    dlg.AddModule(std::make_unique<TankPages>(dlg));
    dlg.AddModule(std::make_unique<LimitsPage>(dlg));
    dlg.AddModule(std::make_unique<ParkSoundsPages>(dlg));
    dlg.AddModule(std::make_unique<SystemsPages>(dlg));
    dlg.AddModule(std::make_unique<HotMenuPage>(dlg));
    dlg.AddModule(std::make_unique<InfoPanelPage>(dlg));
    dlg.AddModule(std::make_unique<LayoutsPages>(dlg));
    dlg.AddModule(std::make_unique<ColorsPage>(dlg));
    // After the layouts: the x1 check boxes show the parameter names as renamed there.
    dlg.AddModule(std::make_unique<OptionsPages>(dlg));
}

} // namespace mk::gui
