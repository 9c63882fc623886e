#include "editor/Modules.h"

#include "editor/SetParamsDlg.h"

namespace mk::gui {

// Each page group adds its module here (one line each); pages without a module say that they
// are not available yet.
void CreatePageModules(TMK_SetParamsDlg& dlg) {
    (void)dlg;
}

} // namespace mk::gui
