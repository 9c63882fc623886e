#pragma once
// Pages "Бак" (the fuel level sensor: two-point and seven-point lines, the tare table, the tank
// settings file) and "ТО" (maintenance counters, reminder dates and switches, the maintenance
// settings file).
#include "editor/PageModule.h"

#include <QString>

#include <functional>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace mk::gui {

// What a file dialog of these pages asks for.
struct FileRequest {
    bool save = false;
    QString title;
    QString filter;   // e.g. "Файлы настроек бака (*.trvo)"
    QString suffix;   // default extension without the dot
    QString folder;   // where the dialog starts
};
// Returns the chosen path, or an empty string for Cancel.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest&)>;
// Replaces the file dialogs (tests); an empty chooser brings the dialogs back. Returns the
// previous chooser.
FileChooser SetTankFileChooser(FileChooser chooser);

class TankPages : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void Load(LoadGroup g) override;
    void FillGrids() override;
    void Refresh() override;
    void MainPageChanged(QWidget* page) override;

    // Filling the tank page from the model (at opening, after a file load, after a change of
    // the tare point count, and when the page is shown).
    void FillTankPage();
    void FillMaintenancePage();
    // The tare grid is left: when it was edited, its rows go into the model. False when a cell
    // held a value out of range (the rows before it are stored).
    bool TareGridLeft();

private:
    void BuildTank(QWidget* page);
    void BuildMaintenance(QWidget* page);
    void ShowCalibrRows(int count);
    void TarirLengChanged();
    void FillTareGrid();
    bool CopyTareGrid();
    void SaveTankFile();
    void LoadTankFile();
    void SaveMaintenanceFile();
    void LoadMaintenanceFile();
    QString Choose(bool save, bool tank);
    void RelabelMaintenance();
    void MaintenanceCapabilityRules();
    void WriteName(int i);

    // Tank page.
    QLabel* warning_ = nullptr;      // Label13
    QLabel* advice_ = nullptr;       // Label14
    QLabel* manual_ = nullptr;       // Label44
    QLabel* head2_ = nullptr;
    QLabel* head7_ = nullptr;
    QWidget* box2_ = nullptr;
    QWidget* box7_ = nullptr;
    QWidget* boxTare_ = nullptr;
    QLabel* rows7_[7] = {};
    QTableWidget* grid_ = nullptr;   // sgTarir
    int gridRows_ = 0;               // data rows the grid was filled with
    bool fillingGrid_ = false;
    bool tareRefused_ = false;       // the last copy stopped at a bad cell not edited since
    bool refusedNow_ = false;        // and that happened in the user action being handled
    QPushButton* oilSave_ = nullptr;
    QPushButton* oilLoad_ = nullptr;

    // Maintenance page.
    QLabel* toHead_ = nullptr;       // Label63
    QLineEdit* names_[3] = {};       // eForsTOCntK, eGRMStrapCntK, eCandleCntK
    QPushButton* toSave_ = nullptr;
    QPushButton* toLoad_ = nullptr;

};

} // namespace mk::gui
