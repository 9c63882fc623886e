#pragma once
// Page "Цветовые схемы": the 16-colour palette and the element colours of the day and night
// schemes, their previews, the scheme being edited, the x4 and x9 screen types and the reset
// to the factory schemes.
#include "editor/PageModule.h"
#include "util/Lang.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QGroupBox;
class QPushButton;

namespace mk {
class PreviewRenderer;
}

namespace mk::gui {

class PreviewBox;

class ColorsPage : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void FillGridCaptions() override;
    void Load(LoadGroup g) override;
    void Refresh() override;

    // The edited scheme's bytes (palette words at 0..31, element indexes at 32..55).
    int SchemeByte(int k) const;
    uint16_t PaletteWord(int n) const;

private:
    // One element table with its editor.
    struct ElementGrid {
        QTableWidget* table = nullptr;
        QLabel* label = nullptr;
        QSpinBox* spin = nullptr;
        std::vector<int> offsets;       // scheme byte of each row
        std::vector<BiText> captions;
    };
    struct Titled {
        QWidget* widget;  // group box or tab sheet
        BiText text;
        BiText hint;
    };

    QTableWidget* MakeGrid(const char* name, int rows, QWidget* parent);
    void BuildElementPage(QTabWidget* tabs, const char* sheet, BiText caption, ElementGrid& g, const char* grid,
                          const char* box, const char* label, const char* spin, std::vector<int> offsets,
                          std::vector<BiText> captions, const std::vector<PreviewBox*>& previews,
                          QWidget* extra = nullptr);
    PreviewBox* MakePreview(const char* name, QWidget* parent, std::function<void(PreviewRenderer&)> draw);
    void SetSchemeByte(int k, int v);
    void PaletteRowClick();
    void ColorChanged();
    void ElementRowClick(ElementGrid& g);
    void ElementChanged(ElementGrid& g, int value);
    void LoadColourEditors();
    void Reset();
    QString PaletteCaption(int row) const;

    QTableWidget* palette_ = nullptr;
    QLabel* paletteLabel_ = nullptr;
    QSpinBox* rgb_[3] = {};
    std::vector<QLabel*> rgbLabels_;
    ElementGrid grids_[4];  // digital, menu, graphs, arrow screens
    QTabWidget* pcColorDisp_ = nullptr;
    QTabWidget* pcColorDig_ = nullptr;
    QPushButton* reset_ = nullptr;
    std::vector<Titled> titled_;
    std::vector<PreviewBox*> previews_;
    bool settingElement_ = false;  // an element editor is set from the model, not by the user
};

} // namespace mk::gui
