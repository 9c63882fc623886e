/*
 * Decides how the model, its protocol and the current settings change a settings control: whether
 * it is shown, and with what caption, range and available choices. ResolveControl has ResolveRow
 * adjust a copy of the catalog row, then asks Reason whether a hidden row is due to the model or
 * to a setting. In ResolveRow alarm groups, x1 boxes and protocol options return early; other rows
 * pass the name tables, where a later step overrides an earlier one. ResolveControlOfField starts
 * from a stored field instead, and the layout functions place display entries on pages. Rows hold
 * views, so texts built here are kept in a static set.
 */
#include "model/ControlResolve.h"

#include "catalog/Prots.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace mk {
namespace {

// Without a selected protocol every flag reads as false, so rows that depend on a flag alone are
// hidden then.
bool Flag(const ControlContext& c, bool TProtBase::*flag) { return c.protocol && c.protocol->*flag; }
bool Hybrid(const ControlContext& c) { return Flag(c, &TProtBase::HybridSystem); }
// Both parts are needed: the capability has no effect while another protocol than 14 is selected.
bool J1939Extended(const ControlContext& c) { return c.ProtocolNumber() == 14 && Has(c.caps, Cap::J1939Extended); }

void Range(ResolvedControl& out, double min, double max) { out.row.min = min, out.row.max = max; }

// Coolant: water on the marine protocol 222, engine temperature where the protocol has none.
bool CoolantShown(const ControlContext& c) {
    // Without a protocol the number is -1 and matches nothing here. For 254 and 255 the setting
    // decides, so this row can appear or vanish while the protocol stays the same; CoolantOffered
    // covers that case for Reason.
    const int n = c.ProtocolNumber();
    return Flag(c, &TProtBase::CoolantTemp) || n == 222 || ((n == 254 || n == 255) && c.Value("AirWaterShow") == 2);
}
// 222 is tested before the flag so that its water wording wins even if the flag is set. The last
// line serves 254 and 255, and also rows that end up hidden, since the caption is set either way.
BiText CoolantCaption(const ControlContext& c, bool alarm) {
    if (c.ProtocolNumber() == 222) return alarm ? BiText{"Перегрев воды", "Water overheat"} : BiText{"Тводы, C", "Twater, C"};
    if (Flag(c, &TProtBase::CoolantTemp))
        return alarm ? BiText{"Перегрев ОЖ", "Coolant overheat"} : BiText{"ТОЖ, С", "Tcoolant, C"};
    return alarm ? BiText{"Перегрев двиг.", "Engine overheat"} : BiText{"Тдв., С", "Teng., C"};
}

// What the marine and hybrid protocols report in the retarder oil's place.
bool RetarderShown(const ControlContext& c) {
    // One stored limit serves several quantities; RetarderCaption must name each case that is let
    // through here.
    const int n = c.ProtocolNumber();
    return J1939Extended(c) || (n >= 222 && n <= 225) || Hybrid(c);
}
// Hybrid comes first, so a hybrid protocol numbered 222 to 225 is still captioned as the electric
// motor. The retarder wording is left for extended J1939 and for rows that are not shown.
BiText RetarderCaption(const ControlContext& c, bool alarm) {
    const int n = c.ProtocolNumber();
    if (Hybrid(c)) return alarm ? BiText{"Перегрев эл.виг", "El.motor  overheat"} : BiText{"Т эл.двиг., С", "T el.motor, C"};
    if (n == 222) return alarm ? BiText{"Перегрев двиг.", "Engine overheat"} : BiText{"Т двиг., С", "T eng., C"};
    if (n >= 223 && n <= 225) return alarm ? BiText{"Перегрев цил.", "Cylinder  overheat"} : BiText{"Т цил., С", "T cyl., C"};
    return alarm ? BiText{"Перегрев ретардера", "Retarder  overheat"} : BiText{"Т масла ретардера, С", "T ret.oil, C"};
}

// Texts made here live as long as the program (rows hold views).
std::string_view Keep(std::string s) {
    // A set never moves its elements when it grows, so views given out earlier stay valid. Equal
    // text returns the entry already there, so resolving the same row again and again does not add
    // to the set.
    static std::set<std::string> kept;
    return *kept.insert(std::move(s)).first;
}

using Rule = void (*)(ResolvedControl&, const ControlContext&);

// The caller gives both pairs of limits and the capability picks one: for the low limit 9.0 to
// 13.9, or 18.0 to 27.8 at 24 V, each value doubled.
void Battery24V(ResolvedControl& o, const ControlContext& c, double lo12, double hi12, double lo24, double hi24) {
    const bool v24 = Has(c.caps, Cap::Battery24V);
    Range(o, v24 ? lo24 : lo12, v24 ? hi24 : hi12);
}

// These names are tested in ResolveRow and shown only while the selected protocol is a hybrid one;
// without a protocol they are hidden.
bool HybridOnly(std::string_view name) {
    for (std::string_view n : {"seInvTemperLimit", "seHVBTemperLimit", "cbHybridCoolHVB", "cbHybrUse6VentSpeed",
                               "seHybrVentSpeedStep"})
        if (n == name) return true;
    return false;
}

// Service counters other than the air filter: models without distance counters have none.
bool KmServiceControl(std::string_view name) {
    // The field seAirFiltCntK is left out on purpose of the rules: its own rule turns it into the
    // TS counter on such models. Its check box cbAirFiltCntK is listed and disappears with the
    // others.
    for (std::string_view n : {"seKPPOilCntK", "seForsTOCntK", "seGRMStrapCntK", "seCoolLiqCntK", "seEngOilCntK",
                               "seCandleCntK", "cbKPPOilCntK", "cbForsTOCntK", "cbGRMStrapCntK", "cbCoolLiqCntK",
                               "cbEngOilCntK", "cbCandleCntK", "cbAirFiltCntK", "cbTO", "cbOSAGO", "deOSAGO",
                               "eForsTOCntK", "eGRMStrapCntK", "eCandleCntK"})
        if (n == name) return true;
    return false;
}

// Many capabilities state what a model lacks, so the helpers below negate them. With an empty set
// gas, voice and stop speed are shown, while the universal input is not.
bool Caps(const ControlContext& c, Cap cap) { return Has(c.caps, cap); }
bool GasShown(const ControlContext& c) { return !Caps(c, Cap::NoGas); }
bool RevExpenseShown(const ControlContext& c) { return !Caps(c, Cap::NoRevExpenseMeth); }
bool StopVelocityShown(const ControlContext& c) { return !Caps(c, Cap::NoStopVelocity); }
bool UniversalInputShown(const ControlContext& c) { return Caps(c, Cap::UniversalInput); }
bool VoiceShown(const ControlContext& c) { return !Caps(c, Cap::NoVoice); }
// The injector's settings matter once engine speed or an expense is taken from the injector.
bool InjectorUsed(const ControlContext& c) {
    return c.Value("RevolutionsMeth") != 0 || c.Value("GasMeth") != 0 || c.Value("ExpenseMeth") != 0;
}

using ShownRule = bool (*)(const ControlContext&);

// Which controls of the sources, options, parking, sounds and systems pages the model, its
// protocol and the current settings show.
const std::map<std::string_view, ShownRule>& ShownRules() {
    // A name that is not in this table stays shown unless another step hides it. CoolantOffered
    // and SettingsRules look up rgAirWaterShow and rgLockType with at(), which throws if the key
    // is missing, so renaming those entries means changing the lookups too.
    static const std::map<std::string_view, ShownRule> rules = {
        {"seGazContFull", GasShown},
        {"cbGasOil", GasShown},
        {"seGazExpenseCorr", GasShown},
        {"rgGasCalcExp", GasShown},
        {"sePriceGas", GasShown},
        {"cbResetPeriodOnly", GasShown},
        {"cbShowDisp_S_7", GasShown},
        {"cbShowDisp_S_8", GasShown},
        {"rgGasMeth", [](const ControlContext& c) { return GasShown(c) && RevExpenseShown(c); }},
        {"rgRevolutionsMeth", RevExpenseShown},
        {"rgExpenseMeth", RevExpenseShown},
        {"cbUseTank2", [](const ControlContext& c) { return Caps(c, Cap::Tank2); }},
        // The battery compensation belongs to the first tank type.
        {"cbCorrTankByAcc", [](const ControlContext& c) { return c.Value("TankMeth") == 1; }},
        {"cbLightsOn", [](const ControlContext& c) { return Caps(c, Cap::LowBeamControl); }},
        {"seAirTemperCorr", [](const ControlContext& c) { return !Caps(c, Cap::NoAirTemperCorr); }},
        {"rgAirTemperMeth",
         [](const ControlContext& c) { return !Caps(c, Cap::NoAirTemperCorr) && !Caps(c, Cap::Marine); }},
        {"seVelocityCorr", [](const ControlContext& c) { return !Caps(c, Cap::NoVelocityCorr); }},
        {"rgLockType", [](const ControlContext& c) { return !Caps(c, Cap::StartLock); }},
        // The level belongs to the virtual lock (option bit 0).
        {"rgLockTypeLevel", [](const ControlContext& c) { return (c.Value("OptionBits") & 1) != 0; }},
        {"rgGabarType",
         [](const ControlContext& c) { return Flag(c, &TProtBase::SideLightsType) && !Caps(c, Cap::NoGabarInput); }},
        // Reachable with either side-lights source, so that its bit can always be set.
        {"rgGabarInvPol", [](const ControlContext& c) { return !Caps(c, Cap::NoGabarInput); }},
        {"rgUaccMeth", [](const ControlContext& c) { return Flag(c, &TProtBase::BatteryMeth); }},
        {"rgAirWaterShow", [](const ControlContext& c) { return UniversalInputShown(c) || Caps(c, Cap::Trim); }},
        {"rgAirTemperGetMeth", [](const ControlContext& c) { return Flag(c, &TProtBase::AirTempMeth); }},
        // The carburettor protocol has its own coefficient in place of the injector's.
        {"seForsCoefCarb", [](const ControlContext& c) { return c.ListHas(254) && c.ProtocolNumber() == 254; }},
        {"rgForsCoef", [](const ControlContext& c) { return InjectorUsed(c) && c.ProtocolNumber() != 254; }},
        {"rgForsPosFlag", InjectorUsed},
        {"cbShowDisp_S_4", StopVelocityShown},
        {"cbShowDisp_S_5", StopVelocityShown},
        {"cbShowDisp_S_6", [](const ControlContext& c) { return Caps(c, Cap::Taximeter); }},
        {"rgParkType", [](const ControlContext& c) { return !Caps(c, Cap::NoParkType); }},
        {"seSoundVolume", VoiceShown},
        {"rgSayHelloMode", VoiceShown},
        {"seSayParamPeriod", VoiceShown},
        {"cbUseUniMeas", UniversalInputShown},
        {"eUniMeasStr", UniversalInputShown},
    };
    return rules;
}

// Rows hidden by a rule that also reads current settings: whether settings the model's editor
// offers could show the row. Where they could not, the model hides it.
bool CoolantOffered(const ControlContext& c) {
    // The same test as CoolantShown, but instead of AirWaterShow being 2 it asks whether the
    // editor offers that choice. With protocol 254, no coolant flag and the setting at 0, a model
    // with the universal input gets Settings; one with neither that input nor trim gets Model.
    const int n = c.ProtocolNumber();
    return Flag(c, &TProtBase::CoolantTemp) || n == 222 || ((n == 254 || n == 255) && ShownRules().at("rgAirWaterShow")(c));
}
const std::map<std::string_view, ShownRule>& SettingsRules() {
    // Each row whose visibility also depends on a setting needs an entry here; without one Reason
    // blames the model for a row the user could bring back. Both halves of the coolant alarm are
    // listed because ResolveControl asks with the row's own name, while ResolveAlarm asks with the
    // first half's.
    static const std::map<std::string_view, ShownRule> rules = {
        {"cbCorrTankByAcc", [](const ControlContext&) { return true; }},
        {"rgLockTypeLevel", [](const ControlContext& c) { return ShownRules().at("rgLockType")(c); }},
        {"rgForsCoef", [](const ControlContext& c) { return RevExpenseShown(c) && c.ProtocolNumber() != 254; }},
        {"rgForsPosFlag", RevExpenseShown},
        {"seLiqTemperLimit", CoolantOffered},
        {"rgapLiqTempHigh_F", CoolantOffered},
        {"rgapLiqTempHigh_N", CoolantOffered},
    };
    return rules;
}

// Call it with the final shown state. Example: cbCorrTankByAcc with TankMeth 0 is hidden by
// Settings, as its entry is always true. rgForsCoef on protocol 254 is hidden by Model, since no
// choice of method would show it there.
HiddenBy Reason(std::string_view name, bool shown, const ControlContext& c) {
    if (shown) return HiddenBy::Nothing;
    const auto s = SettingsRules().find(name);
    return s != SettingsRules().end() && s->second(c) ? HiddenBy::Settings : HiddenBy::Model;
}

// These rules run last in ResolveRow and may change everything in the copy: range, caption, unit,
// choices and visibility. A rule that does not set shown leaves the answer of the earlier steps.
// The lambdas must not capture anything, or they would not convert to the plain function pointer
// Rule.
const std::map<std::string_view, Rule>& Rules() {
    static const std::map<std::string_view, Rule> rules = {
        {"seUaccLowLimit", [](ResolvedControl& o, const ControlContext& c) { Battery24V(o, c, 9.0, 13.9, 18.0, 27.8); }},
        {"seUaccHighLimit", [](ResolvedControl& o, const ControlContext& c) { Battery24V(o, c, 14.0, 16.0, 28.0, 32.0); }},
        {"rg24VMode", [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::Battery24V); }},
        {"seVentTempLimit",
         [](ResolvedControl& o, const ControlContext& c) {
             // A hybrid drive's fan runs for the battery, at lower temperatures.
             const bool hybrid = Hybrid(c);
             Range(o, hybrid ? 25 : 75, hybrid ? 60 : 115);
             // A hybrid protocol shows the row even without the fan flag, because the limit then
             // belongs to the battery's fan.
             o.shown = Flag(c, &TProtBase::FanTemp) || hybrid;
         }},
        {"seVel100",
         [](ResolvedControl& o, const ControlContext& c) {
             // Models with an hourly expense use the field for its period instead.
             if (!Has(c.caps, Cap::HourlyExpense)) return;
             // The early return above leaves the table's row untouched on other models. Here the
             // whole meaning changes, so range, step, caption and unit are replaced together; a
             // leftover unit would belong to the old quantity.
             Range(o, 5, 15);
             o.row.step = 1;
             o.row.caption = {"Расх 100/час", "Expense 100/h"};
             o.row.unit = {};
         }},
        {"seVel100Down", [](ResolvedControl& o, const ControlContext& c) { o.shown = !Has(c.caps, Cap::HourlyExpense); }},
        {"seLiqTemperLimit",
         [](ResolvedControl& o, const ControlContext& c) {
             // The alarm rgapLiqTempHigh uses the same two helpers, with true for the alarm
             // wording. Limit and alarm thus appear together and name the same quantity.
             o.shown = CoolantShown(c);
             o.row.caption = CoolantCaption(c, false);
         }},
        {"seLiqTemperReady",
         [](ResolvedControl& o, const ControlContext& c) {
             const int n = c.ProtocolNumber();
             // This differs from the coolant limit: 223 and 224 are included, and the AirWaterShow
             // setting has no say, so a hidden row here is always put down to the model.
             o.shown = Flag(c, &TProtBase::CoolantTemp) || n == 222 || n == 223 || n == 224;
         }},
        {"seRetarderOilTemperLimit",
         [](ResolvedControl& o, const ControlContext& c) {
             // Shared with the alarm rgapRetarderOilTemperHigh in the same way as the coolant
             // pair, so a new protocol is added in the helpers and not here.
             o.shown = RetarderShown(c);
             o.row.caption = RetarderCaption(c, false);
         }},
        {"seOilAKPPTemperLimit", [](ResolvedControl& o, const ControlContext& c) { o.shown = Flag(c, &TProtBase::ATOilTemp); }},
        {"seOilEngTemperLimit",
         [](ResolvedControl& o, const ControlContext& c) { o.shown = Flag(c, &TProtBase::EngineOilTemp); }},
        {"seCVTFDeteriorLim", [](ResolvedControl& o, const ControlContext& c) { o.shown = c.ProtocolNumber() == 1; }},
        {"seAddCoolingTemper",
         [](ResolvedControl& o, const ControlContext& c) { o.shown = Hybrid(c) && Flag(c, &TProtBase::AddCooling); }},
        {"seVAGSFilterLimit", [](ResolvedControl& o, const ControlContext& c) { o.shown = c.ProtocolNumber() == 82; }},
        {"seTareWeight",
         [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::CargoWeight) && c.ProtocolNumber() == 14; }},
        {"seCargoDens",
         [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::CargoWeight) && c.ProtocolNumber() == 14; }},
        {"seStopVelocityLimit", [](ResolvedControl& o, const ControlContext& c) { o.shown = !Has(c.caps, Cap::NoStopVelocity); }},
        {"seTrimLowLimit", [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::Trim); }},
        {"seTrimHighLimit", [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::Trim); }},
        {"sgTrimMeth",
         [](ResolvedControl& o, const ControlContext& c) { o.shown = Has(c.caps, Cap::Trim) && Flag(c, &TProtBase::TrimMeth); }},
        {"rgVelocityMeth",
         [](ResolvedControl& o, const ControlContext& c) {
             // No speed from the ECU with the universal, carburettor and Evinrude protocols.
             const int n = c.ProtocolNumber();
             // The row stays visible and only choice 0 is marked as unavailable; the other sources
             // can still be picked.
             if (n == 255 || n == 254 || n == 225) o.unavailable = {0};
         }},
        {"rgIntenseMeth",
         [](ResolvedControl& o, const ControlContext& c) {
             // The same capability hides rgRevolutionsMeth and rgExpenseMeth completely, while
             // here just choice 2 is withdrawn.
             if (Caps(c, Cap::NoRevExpenseMeth)) o.unavailable = {2};
         }},
        {"seAirFiltCntK",
         [](ResolvedControl& o, const ControlContext& c) {
             // The "TS" counter in tenths on models without distance counters.
             if (!Has(c.caps, Cap::NoKmServiceCounters)) return;
             // Factor 10 ties the shown value to the stored tenths: the maximum of 9.9 thousand km
             // is 99 tenths, and a step of 0.1 is one. The minimum is not set and stays as the
             // table has it.
             o.row.factor = 10;
             o.row.decimals = 3;
             o.row.real = true;
             o.row.max = 9.9;
             o.row.step = 0.1;
             o.row.caption = {"ТО тыс.км", "TS th.km"};
             o.row.unit = {"тыс.км", "th.km"};
         }},
    };
    return rules;
}

} // namespace

// -1 stands for no protocol. No rule here compares with a negative number, so every test for
// equality fails then.
int ControlContext::ProtocolNumber() const { return protocol ? protocol->Number : -1; }

// This asks about the list of protocols in the context, not the selected one. The particulate
// filter alarm uses it to appear when 81 is merely in the list.
bool ControlContext::ListHas(int number) const {
    return std::find(protocolNumbers.begin(), protocolNumbers.end(), number) != protocolNumbers.end();
}

namespace {

ResolvedControl ResolveRow(const ControlRow& r, const ControlContext& c) {
    // Work on a copy, shown by default; the catalog row is shared and must stay as it is for the
    // next context.
    ResolvedControl out{r, true};
    // Either half of a pair leads to the same group, so both are shown or hidden together. Only
    // the list caption is changed; the row's own caption stays.
    if (const AlarmGroup* g = FindAlarmGroup(r.name)) {
        const ResolvedAlarm a = ResolveAlarm(*g, c);
        out.shown = a.shown;
        const bool pair = g->next != nullptr;
        if (!pair) {
            out.row.listCaption = a.caption;
        } else {
            // "Caption: first" / "Caption: next", as the table names the halves.
            const bool first = r.name == g->first;
            // For rgapVel_N this gives "High speed: next". The joined text is a temporary, so it
            // has to go through Keep before the row can hold a view of it.
            out.row.listCaption = {Keep(std::string(a.caption.ru) + (first ? ": первое" : ": последующие")),
                                   Keep(std::string(a.caption.get(true)) + (first ? ": first" : ": next"))};
        }
        // Alarm rows stop here, so an entry for one in ShownRules or Rules would have no effect;
        // their conditions belong in ResolveAlarm.
        return out;
    }
    // This prefix must be tested before the general cbShowDisp_ branch below, which would match
    // these names as well. The prefix is 13 characters long, so cbShowDisp_1_5 yields parameter 5.
    if (r.name.starts_with("cbShowDisp_1_")) {
        // The x1 screens: one box per parameter of the selected protocol, named by the parameter.
        const int n = std::atoi(std::string(r.name.substr(13)).c_str());
        // Parameters count from 0, so with a ParamCount of 5 the boxes 0 to 4 are shown. The same
        // test guards the index into Params below.
        const bool has = c.protocol && n < c.protocol->ParamCount;
        out.shown = has;
        // The name lookup is optional: without it, or when it returns an empty name, the box stays
        // shown with the table's captions.
        if (has && c.parameterName) {
            const std::string name = c.parameterName(c.protocol->Params[static_cast<size_t>(n)]);
            if (!name.empty()) {
                out.row.caption = {Keep(name), {}};
                out.row.listCaption = {Keep("Показывать x1: " + name), Keep("Show x1: " + name)};
            }
        }
        return out;
    }
    // Names that start with cbProtType but have no option slot give -1 and go on to the steps
    // below.
    if (const int k = r.name.starts_with("cbProtType") ? ProtocolOptionSlot(r.name) : -1; k >= 0) {
        // The protocol options: the caption of the selected protocol (in the language of the
        // catalog build); an option without a caption does not exist.
        const std::string_view caption = c.protocol ? std::string_view(c.protocol->OptionCaption[size_t(k)]) : "";
        // Without a protocol the caption is empty, so the option is hidden.
        out.shown = !caption.empty();
        // These views are not passed through Keep; they rely on the protocol's own text staying in
        // place for as long as the row is used.
        if (out.shown) out.row.caption = out.row.listCaption = {caption, caption};
        return out;
    }
    // There is no return in this branch: rows such as cbShowDisp_S_4 get their title here and
    // their visibility from ShownRules further down.
    if (r.name.starts_with("cbShowDisp_")) {
        for (const DisplayMask& m : DisplayMasks()) {
            if (!r.name.starts_with(m.prefix)) continue;
            const BiText title = DisplayMaskTitle(m, c.caps);
            // The title differs from the table's only for the x7 screens on a model with x3
            // screens, so other rows keep the list caption they came with.
            if (title.ru != m.ru) {
                const std::string_view caption = r.caption.get(false);
                out.row.listCaption = {Keep("Показывать " + std::string(title.ru) + ": " + std::string(caption)),
                                       Keep("Show " + std::string(title.get(true)) + ": " + std::string(r.caption.get(true)))};
            }
            // Models with x1 screens have none of these boxes. With x3 screens a screen holds
            // three entries, bits 0 to 2, so the box for bit 3 is dropped, matching the three
            // places in ResolveLayoutCell.
            if (std::string_view(m.box) == "gbDisp7_3")
                out.shown = !Caps(c, Cap::DisplaysX1) && !(Caps(c, Cap::DisplaysX3) && r.bit == 3);
            if (std::string_view(m.box) == "gbCutterMask") out.shown = Caps(c, Cap::Cutter);
        }
    }
    // From here on each step assigns shown instead of combining it with the earlier answer. A name
    // entered in two of these places gets the last one's result, so keep all conditions of a row
    // in one rule.
    if (auto s = ShownRules().find(r.name); s != ShownRules().end()) out.shown = s->second(c);
    if (HybridOnly(r.name)) out.shown = Hybrid(c);
    if (KmServiceControl(r.name)) out.shown = !Has(c.caps, Cap::NoKmServiceCounters);
    auto it = Rules().find(r.name);
    if (it != Rules().end()) it->second(out, c);
    return out;
}

} // namespace

ResolvedControl ResolveControl(const ControlRow& r, const ControlContext& c) {
    ResolvedControl out = ResolveRow(r, c);
    // The reason is set here, after ResolveRow, so that its early returns are covered too.
    out.hiddenBy = Reason(r.name, out.shown, c);
    return out;
}

// Several rows can edit one field, for example one row per bit. The first shown row wins; if none
// is shown, the first hidden one is returned so that the caller can see its hiddenBy. The result
// is empty only if no row matches. A negative bit accepts every row of the element.
std::optional<ResolvedControl> ResolveControlOfField(std::string_view field, int element, int bit,
                                                     const ControlContext& c) {
    std::optional<ResolvedControl> hidden;
    for (const ControlRow* r : ControlsOfField(field, element)) {
        const bool bitRow = r->conv == Conv::OptionBit || r->conv == Conv::MaskBit;
        const bool fieldRow = r->width > 0;
        if (bit >= 0 && bitRow && r->bit != bit) continue;
        // A row of width 2 at bit 4 covers bits 4 and 5, so a request for bit 6 passes over it.
        // Rows that are neither a single bit nor a bit range match any bit.
        if (bit >= 0 && fieldRow && (bit < r->bit || bit >= r->bit + r->width)) continue;
        ResolvedControl rc = ResolveControl(*r, c);
        if (rc.shown) return rc;
        if (!hidden) hidden = std::move(rc);
    }
    return hidden;
}

const std::vector<AlarmGroup>& AlarmGroups() {
    using P = AlarmPage;
    // Slot numbers are not unique: 17 serves both water in fuel and the diesel filter, and both
    // trim pairs have 24. Groups are therefore looked up by control name. A null second name marks
    // a single group without a following half.
    static const std::vector<AlarmGroup> groups = {
        // The sounds page: pairs, then single groups.
        {P::Voice, 0, "rgapUAccHigh_F", "rgapUAccHigh_N", {"Высокое U АКБ", "High batt.volt."}},
        {P::Voice, 1, "rgapUAccLow_F", "rgapUAccLow_N", {"Низкое U АКБ", "Low batt.volt."}},
        {P::Voice, 2, "rgapVel_F", "rgapVel_N", {"Превыш.скорость", "High speed"}},
        {P::Voice, 3, "rgapRev_F", "rgapRev_N", {"Превыш.обороты", "High eng.speed"}},
        {P::Voice, 4, "rgapTank_F", "rgapTank_N", {"Остаток бака", "Fuel rem."}},
        {P::Voice, 5, "rgapHolo_F", "rgapHolo_N", {"Гололед", "Glaze ice"}},
        {P::Voice, 7, "rgap100_F", "rgap100_N", {"Разгон", "Acceleration"}},
        {P::Voice, 8, "rgap100Down_F", "rgap100Down_N", {"Торможение", "Brakihg"}},
        {P::Voice, 10, "rgapLiqTempHigh_F", "rgapLiqTempHigh_N", {"Перегрев ОЖ", "Coolant overheat"}},
        {P::Voice, 11, "rgapEconom_F", "rgapEconom_N", {"Эконометр", "Econometer"}},
        {P::Voice, 17, "rgapWaterInFuel_F", "rgapWaterInFuel_N", {"Вода в топливе", "Water in fuel"}},
        {P::Voice, 18, "rgapHVBTemperHigh_F", "rgapHVBTemperHigh_N", {"Перегрев ВВБ", "HVB overheat"}},
        {P::Voice, 19, "rgapTemperOilAKPPHigh_F", "rgapTemperOilAKPPHigh_N", {"Перегрев АКПП", "AT overheat"}},
        {P::Voice, 20, "rgapTemperOilEngHigh_F", "rgapTemperOilEngHigh_N", {"Перегрев масла ДВС", "Eng.overheat"}},
        {P::Voice, 22, "rgapRetarderOilTemperHigh_F", "rgapRetarderOilTemperHigh_N",
         {"Перегрев ретардера", "Retarder  overheat"}},
        {P::Voice, 23, "rgapInvTemperHigh_F", "rgapInvTemperHigh_N", {"Перегрев инвертора", "Inverter overheat"}},
        {P::Voice, 6, "rgapTO_F", nullptr, {"Выполнить ТО", "Make TS"}},
        {P::Voice, 9, "rgapError_F", nullptr, {"Неисправность", "Fault"}},
        {P::Voice, 12, "rgapGabar_F", nullptr, {"Габариты", "PArk.lights"}},
        {P::Voice, 13, "rgapTankFull_F", nullptr, {"Полный бак", "Full tank"}},
        {P::Voice, 14, "rgapInjTime_F", nullptr, {"%Впрыск/расход", "%Inj/Exp"}},
        {P::Voice, 15, "rgapLiqTempReady_F", nullptr, {"Прогрев ДВС", "Eng.heat."}},
        {P::Voice, 16, "rgapLights_F", nullptr, {"Ближн.Свет", "Low beam"}},
        {P::Voice, 17, "rgapSFilter_F", nullptr, {"Сажевый фильтр", "Diesel filter"}},
        {P::Voice, 21, "rgapCVTFDeterior_F", nullptr, {"Износ масла АКПП", "AT iol deter."}},
        // The trim page.
        {P::Trim, 24, "rgapTrimLow_F", "rgapTrimLow_N", {"Низкий трим", "Low Trim"}},
        {P::Trim, 24, "rgapTrimHigh_F", "rgapTrimHigh_N", {"Высокий трим", "High Trim"}},
        // The cutter page.
        {P::Cutter, 26, "rgapNMEAConvFireLoopFire", nullptr, {"ПШ Пожар", "Fire"}},
        {P::Cutter, 16, "rgapNMEAConvFireLoopBreak", nullptr, {"ПШ обрыв", "FLoop Break"}},
        {P::Cutter, 12, "rgapNMEAConvFireLoopFault", nullptr, {"ПШ неисправность", "FLoop Fault"}},
        {P::Cutter, 18, "rgapNMEAConvTank", nullptr, {"Бак 1 + 2", "Tank 1+2"}},
        {P::Cutter, 27, "rgapNMEAConvTankClWt", nullptr, {"Бак питьевая вода", "Tank ClearWt"}},
        {P::Cutter, 28, "rgapNMEAConvTankGrWt", nullptr, {"Бак техническая вода", "Tank GrayWt"}},
        {P::Cutter, 29, "rgapNMEAConvTankBlWt", nullptr, {"Септик", "Tank BlackWt"}},
        {P::Cutter, 30, "rgapNMEAConvTemper_0", nullptr, {"Температура 1", "Temper.1"}},
        {P::Cutter, 31, "rgapNMEAConvTemper_1", nullptr, {"Температура 2", "Temper.2"}},
        {P::Cutter, 23, "rgapNMEAConvDIInput", nullptr, {"Помпа", "Pump"}},
    };
    return groups;
}

// The pointer leads into the static table and stays valid until the program ends. The second name
// is checked for null before it is compared, as single groups have none.
const AlarmGroup* FindAlarmGroup(std::string_view control) {
    for (const AlarmGroup& g : AlarmGroups())
        if (control == g.first || (g.next && control == g.next)) return &g;
    return nullptr;
}

ResolvedAlarm ResolveAlarm(const AlarmGroup& g, const ControlContext& c) {
    // Groups not named in the chain below, such as rgapVel_F, stay shown with the table's caption.
    ResolvedAlarm out{g.caption, true};
    const std::string_view first = g.first;
    const bool hybrid = Hybrid(c);
    const int number = c.ProtocolNumber();
    const bool noLights = Has(c.caps, Cap::NoLightsAlarms);
    // All tests use the group's first name, so a pair gets one answer for both halves. The comma
    // joins two assignments into one statement, which the else-if chain needs. The page tests for
    // trim and cutter come last and apply only to groups with no test of their own.
    if (first == "rgapLiqTempHigh_F") out.shown = CoolantShown(c), out.caption = CoolantCaption(c, true);
    else if (first == "rgapRetarderOilTemperHigh_F") out.shown = RetarderShown(c), out.caption = RetarderCaption(c, true);
    else if (first == "rgapTemperOilAKPPHigh_F") out.shown = Flag(c, &TProtBase::ATOilTemp);
    else if (first == "rgapTemperOilEngHigh_F") out.shown = Flag(c, &TProtBase::EngineOilTemp);
    else if (first == "rgapCVTFDeterior_F") out.shown = number == 1 || J1939Extended(c);
    else if (first == "rgapHVBTemperHigh_F" || first == "rgapInvTemperHigh_F") out.shown = hybrid;
    else if (first == "rgap100_F" || first == "rgap100Down_F") out.shown = !Has(c.caps, Cap::HourlyExpense);
    else if (first == "rgapError_F") out.shown = Flag(c, &TProtBase::FaultsAlarm);
    else if (first == "rgapLiqTempReady_F") out.shown = Flag(c, &TProtBase::CoolantTemp);
    else if (first == "rgapGabar_F" || first == "rgapLights_F") out.shown = !noLights;
    else if (first == "rgapHolo_F") out.shown = !Has(c.caps, Cap::NoAirTemperCorr) && !Has(c.caps, Cap::Marine);
    // Slot 17 is the particulate filter warning, except with protocol 225 where it is water in
    // the fuel; a hybrid drive reports its engine pump in it.
    else if (first == "rgapSFilter_F") out.shown = c.ListHas(81) && number != 225;
    else if (first == "rgapWaterInFuel_F") {
        // For a hybrid protocol numbered 225 the pump caption wins over the water one.
        out.shown = number == 225 || hybrid;
        if (hybrid) out.caption = {"Помпа ДВС", "Engine pump"};
    } else if (g.page == AlarmPage::Trim) out.shown = Has(c.caps, Cap::Trim);
    else if (g.page == AlarmPage::Cutter) out.shown = Has(c.caps, Cap::Cutter);
    // Asked with the first name, which is why SettingsRules needs the _F key; ResolveControl later
    // asks again with the name of the row itself.
    out.hiddenBy = Reason(first, out.shown, c);
    return out;
}

BiText DisplayMaskTitle(const DisplayMask& m, const CapSet& caps) {
    // The same stored mask serves the x7 and the x3 screens, so only its title changes with the
    // model.
    if (std::string_view(m.box) == "gbDisp7_3" && Has(caps, Cap::DisplaysX3)) return {"x3", "x3"};
    return {m.ru, m.en};
}

bool LayoutPageShown(std::string_view page, const CapSet& caps) {
    const bool x1 = Has(caps, Cap::DisplaysX1), x3 = Has(caps, Cap::DisplaysX3);
    // The x7 page is the default: it shows unless the model has x1 or x3 screens or is marked as
    // having no x7 screens. Pages not named here are shown on every model.
    if (page == "tsParams7") return !x1 && !x3 && !Has(caps, Cap::NoDisplaysX7);
    if (page == "tsParams3") return x3;
    if (page == "tsParams1") return x1;
    return true;
}

LayoutCell ResolveLayoutCell(const LayoutField& l, int element, const CapSet& caps) {
    // The index is split into screen and place, both counted from 0: with seven places a screen,
    // element 9 is screen 1, place 2. l.places must not be 0.
    LayoutCell cell{l.page, element / l.places, element % l.places, LayoutPageShown(l.page, caps)};
    // Only DispParams7 moves between pages; other fields keep the page and position from the
    // table.
    if (l.field != "DispParams7") return cell;
    if (Has(caps, Cap::DisplaysX1)) {
        // One strip of four entries: the first screen's first places.
        cell.page = "tsParams1";
        // Elements 0 to 3 fill the strip. From 4 on the cell is hidden and keeps the screen and
        // place worked out above.
        cell.shown = element < 4;
        if (cell.shown) cell.screen = 0, cell.place = element;
    } else if (Has(caps, Cap::DisplaysX3)) {
        // Three screens of three entries.
        cell.page = "tsParams3";
        // The stored spacing does not change: with seven places a screen, the shown elements are 0
        // to 2, 7 to 9 and 14 to 16, nine in all.
        cell.shown = cell.screen < 3 && cell.place < 3;
    }
    return cell;
}

std::string LayoutCellCaption(const LayoutField& l, const LayoutCell& cell, bool english) {
    std::string place;
    // The page is taken from the cell and not from the field, because ResolveLayoutCell may have
    // moved the entry. On x3 screens only place 0 has its own word; places 1 and 2 are named by
    // PlaceCaption.
    if (cell.page == "tsParams3" && cell.place == 0) place = english ? "large" : "крупно";
    else if (cell.page == "tsParams1") place = (english ? "place " : "место ") + std::to_string(cell.place + 1);
    else place = PlaceCaption(l, cell.place, english);
    // Screens and places count from 0 inside and from 1 in the text, so place 2 of an x1 strip
    // reads "place 3".
    return ScreenCaption(cell.screen + 1, english) + ": " + place;
}

} // namespace mk
