#pragma once
// Display parameters: one object per parameter the MK can show, with its one-byte identifier,
// texts for every screen layout, a preview sample and scale limits.
#include "catalog/Capabilities.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

// Constructor values of one parameter class; the texts of both languages sit beside them.
struct MeasParTexts {
    std::string_view Caption, LongCaption, Name4, Unit4, Name9, Unit9, Name7, GaugeName, GaugeUnit,
        GraphCaption;
};

struct MeasParRow {
    std::string_view ClassName;
    uint8_t Id;
    int32_t Sample;
    std::string_view SampleText;
    int32_t Min, Max, AxisMin, AxisMax, Width, Decimals, Bar, GaugeGroup, Graph;
    bool GaugeCircle;
    MeasParTexts En, Ru;
};

// The rows of every parameter class, in list order; both alternatives of position 10
// (TLightsFlag, TTemperAir) and the conditional TLightsFlag1 are included.
const std::vector<MeasParRow>& MeasParRows();
// The row of a class by its name, or nullptr.
const MeasParRow* FindMeasParRow(std::string_view className);

class TMeasParBase {
public:
    // Base defaults, then the values of the row; texts in the chosen language.
    // With marine set, TPrognoz takes its marine texts.
    TMeasParBase(const MeasParRow& row, bool english, bool marine = false);
    TMeasParBase();
    virtual ~TMeasParBase() = default;

    // Fills MinText and MaxText from the limits (TMomentaryExpenseK first widens its scale).
    virtual void PrepareData();

    std::string ClassName;  // "TVelocity", ...

    uint8_t Id = 0;
    int32_t Bar = 0;
    int32_t GaugeGroup = 0;  // 0 none, 1 first arrow-gauge list, 2 second
    int32_t Graph = 0;
    int32_t Sample = 0;  // raw units: value x 10^Decimals
    int32_t Min = 0;
    int32_t Max = 100;
    int32_t AxisMin = 0;  // display units
    int32_t AxisMax = 100;
    int32_t Width = 3;
    int32_t Decimals = 0;
    std::string Caption;
    std::string SampleText;
    std::string LongCaption;
    std::string MinText, MaxText;
    std::string Name4, Unit4;
    std::string Name9, Unit9;
    std::string Name7;
    std::string GaugeName, GaugeUnit;
    std::string GraphCaption;
    bool GaugeCircle = false;
    bool WideScale = false;
};

class TMomentaryExpenseK : public TMeasParBase {
public:
    using TMeasParBase::TMeasParBase;
    void PrepareData() override;
};

// Creates the object of one class (the right subclass where behaviour differs).
std::unique_ptr<TMeasParBase> CreateMeasPar(const MeasParRow& row, bool english, bool marine = false);

// The owned list of parameter objects. Building releases the objects of the previous build,
// so pointers taken from it are valid until the next Build.
class TMeasParList {
public:
    // One object per class in list order for these capabilities and this language:
    // position 10 is TLightsFlag with NoAirTemperCorr and LowBeamControl, else TTemperAir;
    // TLightsFlag1 only with LowBeamControl and without NoAirTemperCorr.
    void BuildParameterList(const CapSet& caps, bool english);
    // The same for the capabilities of the current device catalog and the current language.
    void BuildParameterList();

    // First object whose Id equals id, or nullptr (identifier 40 has no object).
    TMeasParBase* FindParameter(int id) const;

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TMeasParBase& operator[](size_t i) const { return *items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<TMeasParBase>> items_;
};

} // namespace mk
