#pragma once
// The list of page modules of the settings editor, in the order their hooks run.
namespace mk::gui {
class TMK_SetParamsDlg;
void CreatePageModules(TMK_SetParamsDlg& dlg);
} // namespace mk::gui
