#pragma once
// The settings editor: one modal dialog whose pages edit the records of the model directly.
#include "editor/Binder.h"
#include "editor/PageModule.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QMenu;

namespace mk {
class TMK;
struct FieldDef;
}

namespace mk::gui {

class TMK_SetParamsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMK_SetParamsDlg(TMK& mk, QWidget* parent = nullptr);
    ~TMK_SetParamsDlg() override;

    TMK& Model() { return mk_; }
    Binder& Bind() { return binder_; }

    QTabWidget* pcMain() const { return pcMain_; }
    QTabWidget* pcDisp() const { return pcDisp_; }
    // A page of pcMain or pcDisp by its object name ("tsCorr", "tsColor", ...); its modules
    // fill its vertical layout.
    QWidget* Page(const std::string& name) const;
    // Where a module builds a page: inside the page's own scroll area (the tab bars and the
    // OK/Cancel row stay in view), or the page itself for the display page holding pcDisp.
    QWidget* PageContent(const std::string& name) const;
    // The search in the frame: the controls of this model whose caption (either language) or
    // field name holds `text`, as "page › caption" with the control name; and going to one
    // (its page and sub-page shown, the focus on it).
    std::vector<std::pair<QString, QString>> Search(const QString& text) const;
    void GoToControl(const QString& name);
    // Hand-built controls (dates, times, names, x1 boxes) marked like the bound ones when their
    // field differs from the opening image.
    void MarkCustomControls();
    // Tab follows each page's reading order (its layouts, top to bottom, left to right), then
    // OK and Cancel. Run again after groups are rebuilt.
    void OrderTabs();
    void SetPageShown(const std::string& name, bool shown);
    // The dialog size that shows the largest page whole.
    QSize FullSize() const;
    bool PageShown(const std::string& name) const;

    // Operations the pages share.
    void LoadControls();
    void RefreshPreviews();
    void SetOptionBit(int n, bool on);
    bool GetOptionBit(int n) const;
    void SetMaskBit(const char* field, int n, bool on);
    // Depth-first search of a container's children (panels, group boxes, page controls and tab
    // sheets only), first match in child order.
    static QWidget* FindControlByName(QWidget* container, const QString& name);
    void ApplyProtocol(bool resetOptions);
    void ApplyCapabilityRules();
    // Parameter texts that depend on capabilities, language and the temperature caption.
    void RenameParameters();

    // Dialog state.
    int EditedScheme = 0;  // 0 day, 1 night
    int PopupDisplay = 0;
    int PopupSlot = 0;
    QPoint PopupPoint;
    bool SuppressColorEvents = false;
    bool TareGridEdited = false;
    bool BlocksPageShown = false;

    // Adds an own module (pages not yet built say so).
    void AddModule(std::unique_ptr<PageModule> m);

    void done(int r) override;
    // Escape, Cancel and the close button: with settings changed since the editor opened,
    // asks "Discard N changes?" first (No keeps the editor open).
    void reject() override;
    // Settings the user changed since the editor opened.
    int ChangedSettings() const;
    // Whether the settings differ from those the opening left: what it tidied alone is no edit.
    bool Edited() const;

    // The user's own edits, one step each, from the settings as the opening left them (what
    // the opening tidied is not a step). Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the two buttons.
    // A value typed and not yet written is written first and is then the last step.
    bool Undo();
    bool Redo();
    int UndoSteps() const { return static_cast<int>(at_); }
    int RedoSteps() const { return static_cast<int>(steps_.size()) - 1 - static_cast<int>(at_); }
    // Takes the records as they are now as a step when they differ from the last one.
    void NoteEdit();

    // The factory settings of the model being edited (its code, firmware variant and memory).
    const TMK& Factory();
    // Whether the part of the setting a row shows holds its factory value; TakeFactory puts
    // that value into the model (rows their page writes: the whole field, as the grids edit it).
    bool IsFactory(const ControlRow& r);
    void TakeFactory(const ControlRow& r);
    // The settings as the opening left them, as a model: what the marks and "Restore the
    // previous value" go back to (the same base as ChangedSettings).
    const TMK& Settled();
    bool Opened() const { return !settled_.empty(); }
    // Whether the part of the setting a row shows is the same in `other`.
    bool SameAs(const ControlRow& r, const TMK& other) const;
    // Puts the part a row shows back to its value in `from` (the settled or the factory model),
    // reloads every control from the model and takes it as one edit.
    void TakePart(const ControlRow& r, const TMK& from);

    // A cell of a grid its page builds (colour tables, tare table, hot menus): the elements of
    // a field it shows and what it reads as, for the marks, the filter and the search.
    struct GridCell {
        int row = 0, col = 0;
        std::string field;
        std::vector<int> elements;
        QString ru, en;  // the row's caption in both languages
        QString value;   // what the cell shows now
    };
    // Registers a grid of a page (its sub-page for the display pages); `cells` lists the cells
    // as they are now. A grid with a menu of its own (`ownMenu`) adds the restore actions to
    // it through AddPartActions; the others get a menu of their own.
    void AddGrid(QTableWidget* table, const std::string& page, BiText caption,
                 std::function<std::vector<GridCell>()> cells, bool ownMenu = false);
    // The places of a painted preview (layouts) the same way, for the search.
    void AddPlaces(QWidget* box, const std::string& page, std::function<std::vector<GridCell>()> places);
    // "Restore the previous value" and "Reset to the factory value" for elements of a field,
    // each where it applies; earlier ones in the menu are replaced. Returns whether any was added.
    bool AddPartActions(QMenu& menu, const std::string& field, const std::vector<int>& elements);
    // Whether elements of a field differ from the settled records (a changed cell).
    bool CellChanged(const std::string& field, const std::vector<int>& elements) const {
        return Opened() && !SameCells(field, elements, settled_);
    }
    // Whether the filter dims elements of a field (they match what it compares with).
    bool CellDimmed(const std::string& field, const std::vector<int>& elements) const;
    // Changed cells are bold; under a filter the cells that do not differ are dimmed.
    void MarkGrids();
    // The cell of a registered grid under a point of its viewport, or its current cell.
    const GridCell* CellAt(QTableWidget* table, int row, int col);
    // Every setting of a page (and its sub-pages) back to the factory value, as one edit.
    void ResetPageToFactory(const std::string& page);
    // The page shown now: the display page's shown sub-page, or the main page.
    std::string CurrentPage() const;

    // What the editor shows undimmed: everything, or the settings that differ from the opening,
    // the factory values, or other settings (a file or the MK's memory read into a copy).
    // Page tabs then give how many settings of the page differ.
    // Other: a settings file; Device: the MK's memory (through the reader the main window gives).
    enum class Filter { All, Changed, Factory, Other, Device };
    void SetFilter(Filter f, std::vector<std::vector<uint8_t>> otherRecords = {});
    // Reads the MK's memory into `records` (the editor's block records), with `owner` for the
    // progress window; false when no memory was read (the reader has told the user why).
    using DeviceReader = std::function<bool(QWidget* owner, std::vector<std::vector<uint8_t>>& records)>;
    void SetDeviceReader(DeviceReader reader);
    // Settings that match are hidden instead of dimmed: they take no space of attention, no
    // mouse and no Tab, and pages with nothing that differs lose their tabs. The pages' own
    // rules keep deciding what is shown at all.
    void SetFilterHides(bool hide);
    // Rows that differ under the filter, by page (all rows of a page under Filter::All).
    int DifferingOnPage(const std::string& page) const { return differing_.count(page) ? differing_.at(page) : 0; }
    bool Dimmed(const QString& control) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildFrame();
    void OpeningSequence();
    void RelabelFrame();
    void FitToScreen();
    void FillFound(const QString& text);
    void RestoreStep(const std::vector<std::vector<uint8_t>>& records);
    void UpdateUndoButtons();
    QWidget* AddPage(QTabWidget* tabs, const PageTable& table, bool scrolls);

    TMK& mk_;
    Binder binder_;
    QTabWidget* pcMain_ = nullptr;
    QTabWidget* pcDisp_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* undoBtn_ = nullptr;
    QPushButton* factoryBtn_ = nullptr;
    QComboBox* filterBox_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    Filter filter_ = Filter::All;
    std::unique_ptr<TMK> reference_;  // what the filter compares with
    std::map<std::string, int> differing_;
    std::map<QString, bool> dimmed_;
    QCheckBox* filterHide_ = nullptr;
    bool hides_ = false;
    DeviceReader deviceReader_;
    std::map<std::string, bool> pageRuleShown_;  // what the pages' rules asked, whatever the filter hides
    void ApplyFilter();
    bool HoldsFocus(const QWidget* w) const;  // the focus is on w or inside it
    bool holding_ = false;  // a control matching the reference is kept in view for the focus
    void ApplyPageTabs();
    void ChooseFilter(int item);
    void TakeFrom(const ControlRow& r, const TMK& from);
    std::unique_ptr<TMK> factory_;
    QPushButton* redoBtn_ = nullptr;
    std::vector<std::vector<std::vector<uint8_t>>> steps_;  // records after each edit
    size_t at_ = 0;                                          // the step shown now
    bool restoring_ = false;
    bool notePending_ = false;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* found_ = nullptr;
    struct PageInfo {
        QTabWidget* tabs;
        QWidget* page;
        QWidget* content;
        BiText caption;
    };
    std::map<std::string, PageInfo> pages_;
    std::vector<std::unique_ptr<PageModule>> modules_;
    bool opened_ = false;
    std::vector<std::vector<uint8_t>> opening_;  // the records as the editor opened
    std::vector<std::vector<uint8_t>> settled_;  // and once its opening sequence has run
    QMetaObject::Connection focusHook_;
    struct CustomMark {
        const ControlRow* row;
        const FieldDef* field;
        QPointer<QWidget> target;
    };
    std::vector<CustomMark> customMarks_;
    bool customFound_ = false;
    std::unique_ptr<TMK> settledModel_;
    struct Grid {
        QPointer<QTableWidget> table;
        QPointer<QWidget> box;  // a preview instead of a table
        std::string page;
        BiText caption;
        std::function<std::vector<GridCell>()> cells;
        std::vector<GridCell> now;  // as listed at the last marking
    };
    std::vector<Grid> grids_;
    bool SameCells(const std::string& field, const std::vector<int>& elements,
                   const std::vector<std::vector<uint8_t>>& other) const;
    void TakeCells(const std::string& field, const std::vector<int>& elements,
                   const std::vector<std::vector<uint8_t>>& from);
    void ReloadAsEdit(const std::function<void()>& change);
    void GoToCell(const QString& name);
};

// The model's operation that opens the editor: loads blocks 1..11 and 14, checks the ranges,
// rebuilds the catalogs, snapshots the records, shows the dialog modally; OK stores the
// blocks into the image when the user edited something (the opening's tidying alone is no
// edit), Cancel restores the snapshot. Returns true for OK. Throws MkError
// for the range error (nothing changes then).
// `readDevice` (when given) offers the filter "differs from the MK's memory".
bool EditSettings(TMK& mk, QWidget* parent, TMK_SetParamsDlg::DeviceReader readDevice = {});

// Tests: called with the dialog once it is shown, instead of waiting for the user; the
// callback closes it (accept or reject).
void SetEditorTestHook(std::function<void(TMK_SetParamsDlg&)> hook);

} // namespace mk::gui
