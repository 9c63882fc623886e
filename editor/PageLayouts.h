#pragma once
// The display layout pages ("Дисплеи х1" ... "Дисплей х6", graphic and arrow screens): a
// preview of every screen, on which a right click picks the parameter of the place clicked.
// Also the texts of the parameters 11, 9 and 55 that depend on the model and the language.
#include "editor/PageModule.h"
#include "render/PreviewRenderer.h"
#include "util/Lang.h"

#include <QPoint>

#include <vector>

class QLabel;
class QMenu;
class QTabWidget;

namespace mk::gui {

class PreviewBox;

// The slot of a screen that a click at (x, y) of its 320 x 240 preview selects, or -1 when
// the click does not act.
int LayoutSlotAt(ScreenKind kind, int x, int y);

class LayoutsPages : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void RenameParameters() override;
    void ProtocolChanged() override;
    void Refresh() override;

    // The menus, by list: the protocol's parameters, the graph list (upper and lower graph),
    // the dial lists and the fixed list of the x1 strip.
    enum class MenuList { Params, Graph1, Graph2, Arrow1, Arrow2, X1 };
    QMenu* Menu(MenuList list) const { return menus_[static_cast<int>(list)]; }

private:
    struct Preview {
        PreviewBox* box;
        ScreenKind kind;
        QLabel* label;  // "Дисплей n", or nullptr
    };
    struct SubPage {
        QTabWidget* tabs;
        QWidget* page;
        BiText caption;
    };
    struct Hint {
        QLabel* label;
        BiText text;
    };

    void BuildPage(const char* page, ScreenKind kind, const char* boxPrefix, const char* tabsName,
                   const std::vector<std::pair<BiText, std::vector<int>>>& groups, const BiText* hint,
                   bool labelled = true);
    QWidget* PreviewRow(QWidget* parent, const char* pageName, ScreenKind kind, const char* boxPrefix, const std::vector<int>& screens,
                        bool labelled);
    void RightClick(const Preview& p, QPoint pos, QPoint global);
    void RebuildMenu(MenuList list);
    void Choose(int id);

    std::vector<Preview> previews_;
    std::vector<SubPage> subPages_;
    std::vector<Hint> hints_;
    QMenu* menus_[6] = {};
    ScreenKind popupKind_ = ScreenKind::X4;
};

} // namespace mk::gui
