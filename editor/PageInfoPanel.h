#pragma once
// Page "Доп.панель": the four rows of the narrow info panel, chosen by right clicks on its
// preview.
#include "editor/PageModule.h"

class QLabel;
class QMenu;
class QPoint;

namespace mk::gui {

class PreviewBox;

class InfoPanelPage : public PageModule {
public:
    using PageModule::PageModule;

    static constexpr int kRows = 4;
    static constexpr int kRowHeight = 60;

    void Build() override;
    void Relabel() override;
    void ProtocolChanged() override;
    void Refresh() override;

    PreviewBox* Preview() const { return preview_; }

private:
    void RightClicked(QPoint pos, QPoint global);
    // The item menu of one row: every item of the model in code order, the row's item checked.
    void BuildMenu(int row);

    PreviewBox* preview_ = nullptr;
    QLabel* hint_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace mk::gui
