#pragma once
// Page "Границы" (the thresholds of the MK's warnings) and the alarm reaction table: for each
// alarm slot how the MK reacts the first time and on the following occurrences. The reaction
// groups stand on the sounds page, the trim page and the systems page, each page's groups in
// their own group box (gbAlarmsVoice, gbAlarmsTrim, gbAlarmsCutter) beside the other settings
// of that page.
#include "editor/PageModule.h"
#include "util/Lang.h"

#include <vector>

class QGroupBox;
class QLabel;

namespace mk::gui {

class LimitsPage : public PageModule {
public:
    using PageModule::PageModule;

    void Build() override;
    void Relabel() override;
    void FirstCapabilityRules() override;
    void Load(LoadGroup g) override;
    void LateRules() override;
    void ApplyCapabilityRules() override;

    // One row of the reaction table: a label and one group (single) or two groups (first, next).
    struct AlarmRow {
        int page;                 // 0 sounds, 1 trim, 2 systems
        int slot;                 // byte of AlarmParams
        const char* first;        // group of the first occurrence (or the single group)
        const char* next;         // group of the following occurrences; nullptr for a single group
        BiText caption;
        QLabel* label = nullptr;
    };

private:
    // Limits.
    void BuildLimits(QWidget* page);
    void LoadLimits();
    void LoadTrimLimits();
    void TrimLimitLeft(bool high);
    void LimitRules();

    // Alarm reactions.
    void BuildAlarms();
    QGroupBox* BuildAlarmsBox(int page, const char* pageName, const char* boxName);
    void LoadAlarms();
    void LoadSlot(int slot);
    void WriteReaction(const AlarmRow& row);
    bool RowWrites(const AlarmRow& row) const;
    void AlarmRules();
    AlarmRow* Row(const char* first);
    void ShowRow(const char* first, bool shown);
    void SetRowCaption(const char* first, BiText caption);

    std::vector<AlarmRow> rows_;
    struct Heading {
        QLabel* label;
        BiText text;
    };
    std::vector<Heading> headings_;
    QGroupBox* trimBox_ = nullptr;
};

} // namespace mk::gui
