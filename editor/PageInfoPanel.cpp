/*
 * Shows a preview of the info panel and lets the user choose what each of its rows displays. A
 * right click is turned into a row number, the menu for that row is built from the item codes of
 * the current capabilities, and a choice stores the code in the model field InfoPanel and
 * refreshes the previews. The preview reads the model whenever it paints, so no copy of the
 * settings is kept here.
 */
#include "editor/PageInfoPanel.h"

#include "catalog/Prots.h"
#include "editor/PreviewBox.h"
#include "editor/SetParamsDlg.h"
#include "model/MK.h"
#include "render/InfoPanel.h"
#include "render/PreviewRenderer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mk::gui {

void InfoPanelPage::Build() {
    QWidget* page = dlg_.PageContent("tsInfoPanel");
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    auto* row = new QHBoxLayout;
    preview_ = new PreviewBox("pbInfoPanel", 0, page, kInfoPanelWidth);
    // The painter looks up the model and the edited scheme on each call, so a change to either
    // shows at the next repaint.
    preview_->SetPainter([this](PreviewRenderer& r) {
        r.Bind(dlg_.Model(), dlg_.EditedScheme);
        r.DrawInfoPanel();
    });
    QObject::connect(preview_, &PreviewBox::rightClicked, page,
                     [this](QPoint pos, QPoint global) { RightClicked(pos, global); });
    row->addWidget(preview_, 0, Qt::AlignTop);
    hint_ = new QLabel(page);
    hint_->setObjectName("lInfoPanelHint");
    hint_->setWordWrap(true);
    hint_->setFixedWidth(320);
    row->addSpacing(12);
    row->addWidget(hint_, 0, Qt::AlignTop);
    row->addStretch(1);
    lay->addLayout(row);
    lay->addStretch(1);
}

void InfoPanelPage::Relabel() {
    hint_->setText(QString::fromUtf8(
        EnglishVersion ? "To change the displayed parameter, RIGHT-click on the appropriate part of the "
                         "corresponding display."
                       : "Для изменения отображаемого параметра щелкните ПРАВОЙ кнопкой мыши в нужной части "
                         "соответствующего дисплея."));
}

void InfoPanelPage::RightClicked(QPoint pos, QPoint global) {
    // Rows are 60 pixels high: y = 125 gives row 2. The clamp keeps a click at y = 240 or below in
    // row 3 instead of producing an index past the last row.
    const int row = std::clamp(pos.y() / kRowHeight, 0, kRows - 1);
    dlg_.PopupDisplay = preview_->Tag();
    dlg_.PopupSlot = row;
    dlg_.PopupPoint = global;
    BuildMenu(row);
    ShowPopupMenu(*menu_, global);
}

void InfoPanelPage::BuildMenu(int row) {
    // The check mark and captions are fixed at build time, so the menu is replaced rather than
    // updated. Deleting a null pointer on the first call is harmless.
    delete menu_;
    menu_ = new QMenu(dlg_.Page("tsInfoPanel"));
    menu_->setObjectName("pmInfoPanel");
    const InfoPanelItemCodes codes(Capabilities());
    const TProtBase* p = CurrentProtocol();
    // Without a current protocol the captions are made as for a non-hybrid system.
    const bool hybridSystem = p && p->HybridSystem;
    const int current = static_cast<int>(dlg_.Model().Get("InfoPanel", row));
    for (int code = 0; code < codes.Count(); ++code) {
        InfoItem item;
        codes.ItemOf(code, item);
        QAction* a = menu_->addAction(QString::fromStdString(InfoItemMenuCaption(item, hybridSystem, EnglishVersion)));
        a->setCheckable(true);
        a->setChecked(code == current);
        a->setData(code);
        // The row is captured here, so the choice goes to the row the menu was built for even if
        // PopupSlot changes afterwards.
        QObject::connect(a, &QAction::triggered, menu_, [this, row, code] {
            dlg_.Model().Set("InfoPanel", code, row);
            dlg_.RefreshPreviews();
        });
    }
}

void InfoPanelPage::ProtocolChanged() {
    // The hybrid drive item's caption follows the protocol.
    BuildMenu(std::clamp(dlg_.PopupSlot, 0, kRows - 1));
}

void InfoPanelPage::Refresh() {
    // The null test covers a refresh that comes before Build.
    if (preview_ && dlg_.pcDisp()->currentWidget() == dlg_.Page("tsInfoPanel")) preview_->update();
}

} // namespace mk::gui
