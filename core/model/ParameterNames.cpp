/*
 * Overwrites the captions of parameters 11, 9 and 55 in an existing parameter list, choosing the
 * texts by capability, language and, for parameter 11, the stored AirWaterShow. For a given
 * parameter the branches fill the same set of fields, so a repeated call after a change of
 * language or setting leaves no text of the earlier choice behind. The TMK overload gathers these
 * inputs and calls the one that does the work.
 */
#include "model/ParameterNames.h"

#include "catalog/Prots.h"
#include "model/MK.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace mk {
namespace {

using TextField = std::string TMeasParBase::*;

// Pairs fields with texts by position. A null parameter is ignored, so the result of FindParameter
// can be passed unchecked. If there are fewer texts than fields, the remaining fields keep their
// old contents.
void SetTexts(TMeasParBase* p, std::initializer_list<TextField> fields, std::initializer_list<std::string_view> texts) {
    if (!p) return;
    auto t = texts.begin();
    for (TextField f : fields) {
        if (t == texts.end()) break;
        p->*f = std::string(*t++);
    }
}

} // namespace

void RenameParameters(TMeasParList& params, const CapSet& caps, int64_t airWaterShow, bool en) {
    using P = TMeasParBase;

    // Parameter 11: the temperature. On models where identifier 11 is the low-beam flag the
    // object is another parameter and keeps its own texts.
    TMeasParBase* t = params.FindParameter(11);
    if (t && t->ClassName == "TTemperAir") {
        const std::initializer_list<TextField> six = {&P::Caption, &P::LongCaption, &P::Name4,
                                                      &P::Name9,   &P::Name7,       &P::GaugeName};
        // The order of the tests matters: VariatorTemp wins even when UniversalInput or Trim is
        // set, and airWaterShow counts only in the last branch.
        if (Has(caps, Cap::VariatorTemp)) {
            if (en) SetTexts(t, six, {"Tvariat", "Tvariat", "Tvar", "Tvariat", "Tvariat", "Tvar"});
            else SetTexts(t, six, {"Твариат", "Твариат", "Твар", "Твариат", "Твариат", "Твар"});
        } else if (!Has(caps, Cap::UniversalInput) && !Has(caps, Cap::Trim)) {
            if (en) SetTexts(t, six, {"T air", "T air", "T air", "T air", "T air", "T air"});
            else SetTexts(t, six, {"Tвоздуха", "Tвозд", "Tвозд", "Tвозд", "Tвозд", "Tвозд"});
        } else {
            const int64_t shown = airWaterShow;
            std::string_view name;
            // Values other than 1 and 2 fall back to air. With 2 in English, the five fields after
            // Caption become "T eng.".
            if (en) name = shown == 1 ? "Twater" : shown == 2 ? "T eng." : "T air";
            else name = shown == 1 ? "Tводы" : shown == 2 ? "T дв." : "Tвозд";
            // Caption lists all three sources whatever is selected; only the other fields follow
            // the selection.
            SetTexts(t, six, {en ? "Tair/wat/eng" : "Твоз/вод/дв", name, name, name, name, name});
        }
    }

    // Parameter 9: the mileage forecast, a power reserve on boats.
    const std::initializer_list<TextField> five = {&P::Caption, &P::LongCaption, &P::Name4, &P::Name9, &P::Name7};
    TMeasParBase* f = params.FindParameter(9);
    if (Has(caps, Cap::Marine)) {
        if (en) SetTexts(f, five, {"Power res.", "Power res,km", "PowerRes", "PowerRes", "PowerRes,km"});
        else SetTexts(f, five, {"Запас хода", "Запас хода,км", "Запас Хд", "Запас Хд", "Запас Хд,km"});
    } else {
        if (en) SetTexts(f, five, {"Mileage progn", "Mileage progn,km", "MilePrgn", "Mile.Progn.", "MilePrgn,km"});
        else SetTexts(f, five, {"Прогноз проб", "Прогноз пробега,км", "Прогн.Пр", "Прогн.проб.", "Прогн.Пр,км"});
    }

    // Parameter 55: the longitudinal angle, the pitch on boats.
    const std::initializer_list<TextField> seven = {&P::Caption, &P::LongCaption, &P::Name4,       &P::Name9,
                                                    &P::Name7,   &P::GaugeName,   &P::GraphCaption};
    TMeasParBase* a = params.FindParameter(55);
    if (Has(caps, Cap::Marine)) {
        if (en) SetTexts(a, seven, {"Pitch", "Pitch,deg", "Pitch", "Pitch", "Pitch", "Pitch", "Pitch,deg"});
        else SetTexts(a, seven, {"Тангаж", "Тангаж,гр", "Тангаж", "Тангаж", "Тангаж", "Тангаж", "Тангаж,гр"});
    } else {
        // In English this differs from the boat texts only in Name7, which carries the unit here.
        if (en) SetTexts(a, seven, {"Pitch", "Pitch,deg", "Pitch", "Pitch", "Pitch,deg", "Pitch", "Pitch,deg"});
        else
            SetTexts(a, seven,
                     {"Дифферент", "Дифферент,гр.", "Дифф.", "Дифферент", "Дифф.,гр", "Дифферент", "Дифферент,гр"});
    }
}

// Capabilities() belongs to the selected model, so select the model and build mk.Params for it
// before calling. AirWaterShow is read at the time of the call; a later change needs another call.
void RenameParameters(TMK& mk, bool english) {
    RenameParameters(mk.Params, Capabilities(), mk.Get("AirWaterShow"), english);
}

} // namespace mk
