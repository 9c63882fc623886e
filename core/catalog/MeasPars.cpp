/*
 * Turns the constant parameter rows into the objects a device can show. BuildParameterList walks
 * the rows in order, drops those that do not suit the capabilities and has CreateMeasPar build the
 * rest in the chosen language. The objects start with the row's values; PrepareData must be called
 * on them afterwards to fill the limit texts, which building the list does not do. FindParameter
 * then looks objects up by identifier.
 */
#include "catalog/MeasPars.h"

#include <cstdlib>

namespace mk {

namespace {

// TPrognoz on marine devices: the range left on the fuel, not the predicted mileage.
const MeasParTexts kPrognozMarineEn = {"Power res.", "Power res,km", "PowerRes", "km", "PowerRes", "km",
                                       "PowerRes,km", "", "", ""};
// Name7 ends in Latin "km" although the other Russian units are Cyrillic; the command-line test
// expects it that way. The last three texts are empty because this parameter has no gauge or
// graph, as in its table row.
const MeasParTexts kPrognozMarineRu = {"Запас хода", "Запас хода,км", "Запас Хд", "км", "Запас Хд", "км",
                                       "Запас Хд,km", "", "", ""};

// value / 10^decimals in fixed-point notation, in integers so no rounding can creep in.
std::string FixedText(int32_t value, int32_t decimals) {
    // Without decimals the raw value already is the display value, and the padding below would
    // have nothing to pad.
    if (decimals <= 0) return std::to_string(value);
    long long divisor = 1;
    for (int32_t i = 0; i < decimals; ++i) divisor *= 10;
    long long v = value;
    bool negative = v < 0;
    // The sign is kept apart because integer division loses it for small values: -5 / 100 is 0,
    // not -0. Working in long long also lets the absolute value of the lowest int32_t fit.
    long long a = std::llabs(v);
    std::string frac = std::to_string(a % divisor);
    // Puts back the leading zeros that the remainder loses. For value -5 with 2 decimals the
    // remainder is "5", it becomes "05" and the result is "-0.05". The remainder is below
    // 10^decimals, so it never has more than `decimals` digits and the count cannot go below zero.
    frac.insert(0, static_cast<size_t>(decimals) - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(a / divisor) + "." + frac;
}

} // namespace

// Leaves the defaults given in the class, such as limits 0 to 100 and a width of 3, with all texts
// empty.
TMeasParBase::TMeasParBase() = default;

// Copies one table row into the object, with the texts of one language. MinText and MaxText stay
// empty until PrepareData, because a subclass may still change the limits.
TMeasParBase::TMeasParBase(const MeasParRow& row, bool english, bool marine)
    : ClassName(row.ClassName), Id(row.Id), Bar(row.Bar), GaugeGroup(row.GaugeGroup), Graph(row.Graph),
      Sample(row.Sample), Min(row.Min), Max(row.Max), AxisMin(row.AxisMin), AxisMax(row.AxisMax),
      Width(row.Width), Decimals(row.Decimals), SampleText(row.SampleText), GaugeCircle(row.GaugeCircle) {
    const MeasParTexts* t = english ? &row.En : &row.Ru;
    // The marine flag affects this one class; other parameters keep the texts of their row. Both
    // languages have a marine set, so the language choice is made again here.
    if (marine && row.ClassName == "TPrognoz") t = english ? &kPrognozMarineEn : &kPrognozMarineRu;
    Caption = t->Caption;
    LongCaption = t->LongCaption;
    Name4 = t->Name4;
    Unit4 = t->Unit4;
    Name9 = t->Name9;
    Unit9 = t->Unit9;
    Name7 = t->Name7;
    GaugeName = t->GaugeName;
    GaugeUnit = t->GaugeUnit;
    GraphCaption = t->GraphCaption;
}

// Works from the limits as they stand at the time of the call, so it has to be called again if
// Min, Max or Decimals change. For TUOZ, Min -840 with one decimal gives "-84.0".
void TMeasParBase::PrepareData() {
    MinText = FixedText(Min, Decimals);
    MaxText = FixedText(Max, Decimals);
}

void TMomentaryExpenseK::PrepareData() {
    // The gauge shows this expense on its own wide scale up to 80 l/100 km.
    WideScale = true;
    // In raw units with one decimal, so 800 stands for 80.0, while AxisMax below is in display
    // units and is plain 80. The row's own 240 and 24 are overwritten.
    Max = 800;
    AxisMin = 0;
    AxisMax = 80;
    // Must come after the new limits are set; called earlier, it would leave MaxText at "24.0"
    // while Max is 800.
    TMeasParBase::PrepareData();
}

// The class name in the row decides the C++ type. A parameter with behaviour of its own needs a
// branch here, or it is created as the base class and its PrepareData override never runs.
std::unique_ptr<TMeasParBase> CreateMeasPar(const MeasParRow& row, bool english, bool marine) {
    if (row.ClassName == "TMomentaryExpenseK") return std::make_unique<TMomentaryExpenseK>(row, english, marine);
    return std::make_unique<TMeasParBase>(row, english, marine);
}

// Compares the exact name, including case, row by row. The pointer leads into the static table and
// stays valid while the program runs; nobody has to free it.
const MeasParRow* FindMeasParRow(std::string_view className) {
    for (const auto& r : MeasParRows())
        if (r.ClassName == className) return &r;
    return nullptr;
}

// Of the 65 rows, three depend on capabilities. With both NoAirTemperCorr and LowBeamControl,
// TLightsFlag stays and the other two go, leaving 63. With LowBeamControl alone, TTemperAir and
// TLightsFlag1 stay, giving 64. Without LowBeamControl, only TTemperAir of the three stays, giving
// 63.
void TMeasParList::BuildParameterList(const CapSet& caps, bool english) {
    const bool noAirCorr = Has(caps, Cap::NoAirTemperCorr);
    const bool lowBeam = Has(caps, Cap::LowBeamControl);
    const bool marine = Has(caps, Cap::Marine);
    // Built aside and moved in at the end, so an exception on the way leaves the previous list as
    // it was.
    std::vector<std::unique_ptr<TMeasParBase>> items;
    for (const auto& r : MeasParRows()) {
        // Position 10 carries identifier 11: the low-beam flag replaces the air temperature.
        if (r.ClassName == "TLightsFlag" && !(noAirCorr && lowBeam)) continue;
        // The exact opposite of the condition for TLightsFlag, so one of the two is always present
        // and identifier 11 never occurs twice.
        if (r.ClassName == "TTemperAir" && noAirCorr && lowBeam) continue;
        // The low-beam flag moves to this later row, with identifier 34, when position 10 is taken
        // by the air temperature.
        if (r.ClassName == "TLightsFlag1" && !(lowBeam && !noAirCorr)) continue;
        items.push_back(CreateMeasPar(r, english, marine));
    }
    // Destroys the objects of the previous build, so pointers returned earlier by FindParameter or
    // operator[] must not be used after this.
    items_ = std::move(items);
}

// Takes the identifier, not the list position: TVelocity is first in the list but has identifier
// 12. The list keeps ownership of the object returned.
TMeasParBase* TMeasParList::FindParameter(int id) const {
    for (const auto& p : items_)
        if (p->Id == id) return p.get();
    return nullptr;
}

} // namespace mk
