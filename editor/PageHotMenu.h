#pragma once
// Page "Горячие меню": the four hot menus of the MK (parameters, averages, taximeter, parking
// sensor), each a list of ten menu item numbers edited in a grid with a context menu and row
// dragging.
#include "editor/PageModule.h"
#include "model/Tidying.h"

#include <array>
#include <cstddef>

class QEvent;
class QLabel;
class QMenu;
class QTableWidget;

namespace mk::gui {

class HotMenuPage : public PageModule {
public:
    using PageModule::PageModule;

    static constexpr int kLists = kHotMenuLists;
    static constexpr int kEntries = kHotMenuEntries;

    void Build() override;
    void Relabel() override;
    void FillGrids() override;
    void Refresh() override;

    // Edits of list `list` (0 parameters, 1 averages, 2 taximeter, 3 parking), each followed
    // by RefreshPreviews.
    void InsertItem(int list, int row, int number);
    void DeleteItem(int list, int row);
    void ClearList(int list);
    // The entry of row `from` moves to row `to`; the ones between move one place towards `from`.
    void MoveRow(int list, int from, int to);

    QTableWidget* Grid(int list) const { return grids_[static_cast<size_t>(list)]; }

private:
    bool GridEvent(int list, QEvent* e);
    void OpenContextMenu();
    void OpenInsertMenu();
    void Compact(int list);
    void FillGrid(int list);
    int Entry(int list, int row) const;
    void SetEntry(int list, int row, int number);

    std::array<QTableWidget*, kLists> grids_{};
    std::array<QLabel*, kLists> labels_{};
    QLabel* help_ = nullptr;
    QMenu* context_ = nullptr;
    QMenu* insert_ = nullptr;
    int dragList_ = -1;
    int dragFrom_ = -1;
};

} // namespace mk::gui
