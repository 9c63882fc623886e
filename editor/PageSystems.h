#pragma once
// Pages "Допсистемы" (the vehicle's other control units the MK works with), "Унив.вход/Трим"
// (the universal analogue input and its calibration), "Системы" (the boat systems), "Конв. в
// NMEA" (the MK's NMEA output) and "Служ.информ." (read-only status values). The warning
// reactions of the trim and systems pages belong to the alarm table.
#include "editor/PageModule.h"
#include "util/Lang.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;
class QWidget;

namespace mk::gui {

struct TBlockInfo {
    uint8_t code;
    std::string name;
};

// The additional systems offered for the current device capabilities and protocol, in their
// fixed order.
std::vector<TBlockInfo> KnownAdditionalSystems();

class CalibrationArea;

class SystemsPages : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void FirstCapabilityRules() override;
    void Load(LoadGroup g) override;
    void MainPageChanged(QWidget* page) override;


private:
    void BuildBlocks(QWidget* page);
    void BuildUniMeas(QWidget* page);
    void BuildCutter(QWidget* page);
    void BuildNmea(QWidget* page);
    void BuildServiceInfo(QWidget* page);

    // Additional systems.
    void EnterBlocksPage();
    bool Selected(uint8_t code) const;
    void SetSelected(uint8_t code, bool on);
    void SetByte0(uint8_t value);
    void FillBlockGrids();
    void BlocksShowClicked(int item);
    void BlocksShowListClicked(int item);

    // Universal input.
    void LoadUniMeas();
    void UniInputRules();
    void AdcLeft(int point, int value);

    void FillServiceInfo();

    std::vector<TBlockInfo> allBlocks_;
    std::vector<TBlockInfo> usedBlocks_;
    QTableWidget* allGrid_ = nullptr;
    QTableWidget* usedGrid_ = nullptr;
    QTableWidget* serviceGrid_ = nullptr;
    CalibrationArea* calibration_ = nullptr;
    int refusedShows_[2] = {-1, -1};  // what a refused ADC control was put back to, until events run
    QWidget* blocksPage_ = nullptr;
    bool packed_ = false;
    std::vector<std::pair<QLabel*, BiText>> labels_;  // own labels and their texts
    std::vector<std::pair<QWidget*, BiText>> boxes_;  // own group boxes and their titles
};

} // namespace mk::gui
