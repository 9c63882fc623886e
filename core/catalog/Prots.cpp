// Builds the device model selection and its protocol list from the tables.
#include "catalog/Prots.h"

#include "catalog/ProtsTables.h"
#include "util/Error.h"
#include "util/Lang.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>

namespace mk {

namespace prots {

// Turns the model and protocol tables into the selection in force: a project name, capabilities,
// an ordered list of protocol descriptors and the current one. BuildCatalog finds the model row by
// device code and variant, parses its space-separated numbers into a set of flags and makes a
// descriptor for each protocol row that set and capabilities admit. The result sits in one static
// Catalog that the accessors read, so they answer for the last build. Each build frees the earlier
// descriptors, and pointers to them end with it. SelectionOf computes capabilities and protocol
// numbers without touching that state.
std::vector<uint8_t> ParseNumbers(std::string_view text) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') { ++i; continue; }
        unsigned v = 0;
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + static_cast<unsigned>(text[i] - '0');
            // Tested after each digit, so v cannot overflow however long the run is: 2555 goes 2,
            // 25, 255 and throws at 2555.
            if (v > 255) throw std::logic_error("number list: value above 255");
            ++i;
        }
        // The first test catches a character that starts no number, the second a number that runs
        // into something else: 12,13 throws at the comma.
        if (i == start || (i < text.size() && text[i] != ' '))
            throw std::logic_error("number list: bad text '" + std::string(text) + "'");
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

} // namespace prots

using namespace prots;

// ---- descriptor ----

TProtBase::TProtBase() {
    // Slot 0 has Auto at index 0 and then 1 to 9, so index and number agree; the other slots start
    // at 1, so index 3 reads 4. Slot 4 alone gets 13 captions.
    for (int k = 0; k < kProtOptionSlots; ++k) {
        auto& items = OptionItems[k];
        items.assign(k == 4 ? kProtOptionItemsSlot4 : kProtOptionItems, std::string());
        int n = k == 4 ? 13 : 10;
        if (k == 0) {
            items[0] = Tr("Авто", "Auto");
            for (int i = 1; i < n; ++i) items[i] = std::to_string(i);
        } else {
            for (int i = 0; i < n; ++i) items[i] = std::to_string(i + 1);
        }
    }
}

bool TProtBase::HasBlock(int id) const {
    return std::find(Blocks.begin(), Blocks.begin() + BlockListCount, id) != Blocks.begin() + BlockListCount;
}

// Ids keep the order of the calls, and one added twice is listed twice.
void TProtBase::AddParam(uint8_t id) {
    if (ParamCount >= kProtParamCapacity) throw std::out_of_range("Params: index above 100");
    Params[ParamCount++] = id;
}

void TProtBase::AddBlock(uint8_t id) {
    if (BlockListCount >= kProtParamCapacity) throw std::out_of_range("Blocks: index above 100");
    Blocks[BlockListCount++] = id;
}

// ---- catalog state ----

namespace {

struct Catalog {
    std::string projectName;
    CapSet caps;
    std::bitset<256> available;  // by protocol number
    ProtocolListType list;
    const TProtBase* current = nullptr;
};

Catalog& State() {
    static Catalog c;
    return c;
}

// use.set counts from 1, with 0 meaning none, while use.slot counts from 0. Items past the set's
// own keep the constructor's numbers: with 3 choices in slot 1, indexes 3 to 9 still read 4 to 10,
// so readers must stop at OptionCount.
void ApplyOption(TProtBase& p, OptionUse use) {
    const OptionSet& set = OptionSets()[static_cast<size_t>(use.set - 1)];
    auto& items = p.OptionItems[static_cast<size_t>(use.slot)];
    if (set.items.size() > items.size()) throw std::out_of_range("option choices beyond capacity");
    p.OptionCaption[static_cast<size_t>(use.slot)] = set.caption.str();
    p.OptionCount[static_cast<size_t>(use.slot)] = static_cast<int32_t>(set.items.size());
    for (size_t i = 0; i < set.items.size(); ++i) items[i] = set.items[i].str();
}

std::unique_ptr<TProtBase> MakeDescriptor(const ProtRow& row, const CapSet& caps, bool with220) {
    auto p = std::make_unique<TProtBase>();
    p->Name = row.name.str();
    if (row.number == 63 && with220) p->Name = "Bosch";
    if (row.number == 220 && mk::Has(caps, Cap::Marine)) p->Name = "Marlin";
    p->Number = row.number;
    p->FaultCodeFormat = row.faultCodeFormat;

    // Protocols 141 and 142 stay in the list without CanBus, but with no blocks.
    if (!((row.number == 141 || row.number == 142) && !mk::Has(caps, Cap::CanBus)))
        for (uint8_t b : ParseNumbers(row.blocks)) p->AddBlock(b);

    // Every descriptor starts with ids 1 to 16, then come the row's own, then those the
    // capabilities add.
    for (uint8_t id = 1; id <= 16; ++id) p->AddParam(id);
    for (uint8_t id : ParseNumbers(row.params))
        if (id != 0) p->AddParam(id);
    if (mk::Has(caps, Cap::Marine)) p->AddParam(94);
    if (mk::Has(caps, Cap::LowBeamControl) && !mk::Has(caps, Cap::NoAirTemperCorr)) p->AddParam(34);
    if (mk::Has(caps, Cap::UniversalInput)) p->AddParam(40);
    if (mk::Has(caps, Cap::Trim)) p->AddParam(91);
    if (mk::Has(caps, Cap::Accelerometer)) { p->AddParam(55); p->AddParam(56); }

    for (OptionUse use : row.options)
        if (use.set != 0) ApplyOption(*p, use);

    // The first two bits state an absence, the rest a presence: a row with flags 0 has CoolantTemp
    // and FaultsAlarm on and the others off.
    const uint32_t f = row.flags;
    p->CoolantTemp = !(f & kNoCoolantTemp);
    p->FaultsAlarm = !(f & kNoFaultsAlarm);
    p->ATOilTemp = f & kATOilTemp;
    p->EngineOilTemp = f & kEngineOilTemp;
    p->FanTemp = f & kFanTemp;
    p->SideLightsType = f & kSideLightsType;
    p->BatteryMeth = f & kBatteryMeth;
    p->HybridSystem = f & kHybridSystem;
    p->AddCooling = f & kAddCooling;
    p->TrimMeth = f & kTrimMeth;
    p->AirTempMeth = f & kAirTempMeth;
    p->EcuFuelLevelSensors = row.ecuFuelLevelSensors;
    return p;
}

} // namespace

// The choice is made after the loop, so the rules may stand in any order in the table. With a row
// for variant 1 and an Other row, variant 1 gets the first and variant 2 the second; with Number
// rows alone, an unlisted variant gets nullptr.
const ModelRow* prots::FindModelRow(uint16_t code, uint8_t variant) {
    const ModelRow* any = nullptr;
    const ModelRow* exact = nullptr;
    const ModelRow* other = nullptr;
    for (const ModelRow& r : ModelRows()) {
        if (r.code != code) continue;
        if (r.rule == VariantRule::Any) any = &r;
        else if (r.rule == VariantRule::Other) other = &r;
        else if (r.variant == variant) exact = &r;
    }
    // A variant row names the whole capability set of that variant; "other" is the part the
    // code sets for every variant and stands alone only for a variant without a row.
    return any ? any : exact ? exact : other;
}

// The list follows the order of ProtRows, not of the model's number text, and protocolIndex is a
// position in it. A row inserted there shifts the index of the listed protocols behind it.
ProtocolListType prots::BuildProtocolList(const CapSet& caps, const std::bitset<256>& available) {
    ProtocolListType list;
    const bool extended = mk::Has(caps, Cap::J1939Extended);
    for (const ProtRow& row : ProtRows()) {
        // 171 and 172 come with protocol 11; flags under their own numbers have no effect.
        bool want = (row.number == 171 || row.number == 172) ? available.test(11) : available.test(row.number);
        if (row.form == RowForm::J1939Plain) want = want && !extended;
        if (row.form == RowForm::J1939Extended) want = want && extended;
        if (want) list.push_back(MakeDescriptor(row, caps, available.test(220)));
    }
    return list;
}

std::vector<std::string> ProtFlagNames(const TProtBase& p) {
    std::vector<std::string> out;
    if (!p.CoolantTemp) out.emplace_back("noCoolantTemp");
    if (!p.FaultsAlarm) out.emplace_back("noFaultsAlarm");
    const std::pair<bool, const char*> set[] = {
        {p.ATOilTemp, "ATOilTemp"},       {p.EngineOilTemp, "EngineOilTemp"}, {p.FanTemp, "FanTemp"},
        {p.SideLightsType, "SideLightsType"}, {p.BatteryMeth, "BatteryMeth"}, {p.HybridSystem, "HybridSystem"},
        {p.AddCooling, "AddCooling"},     {p.TrimMeth, "TrimMeth"},           {p.AirTempMeth, "AirTempMeth"},
    };
    for (const auto& [on, name] : set)
        if (on) out.emplace_back(name);
    return out;
}

std::string ListIndexError(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

void BuildCatalog(uint16_t deviceCode, uint8_t protocolIndex, uint8_t variant) {
    Catalog& c = State();
    // The list owns the descriptor this points to, so it goes to null before the list frees it.
    c.current = nullptr;
    c.list.clear();
    c.caps.reset();
    c.available.reset();
    c.projectName.clear();

    if (const ModelRow* m = FindModelRow(deviceCode, variant)) {
        c.projectName = std::string(m->projectName);
        c.caps = CapSet(m->caps);
        for (uint8_t n : ParseNumbers(m->protocols)) c.available.set(n);
    }

    c.list = BuildProtocolList(c.caps, c.available);

    // An unknown model leaves the list empty, so even index 0 throws. By then the new name,
    // capabilities and list are in place and current is null, so ProtocolNumber gives -1 until
    // SelectProtocol or another build succeeds.
    if (protocolIndex >= c.list.size()) throw MkError(ListIndexError(protocolIndex));
    c.current = c.list[protocolIndex].get();
}

// An unknown model gives empty results here instead of an exception.
ModelSelection SelectionOf(uint16_t deviceCode, uint8_t variant) {
    ModelSelection out;
    std::bitset<256> available;
    if (const ModelRow* m = FindModelRow(deviceCode, variant)) {
        out.caps = CapSet(m->caps);
        for (uint8_t n : ParseNumbers(m->protocols)) available.set(n);
    }
    for (const auto& p : BuildProtocolList(out.caps, available)) out.protocolNumbers.push_back(p->Number);
    return out;
}

std::string ProjectNameOf(uint16_t deviceCode, uint8_t variant) {
    const ModelRow* m = FindModelRow(deviceCode, variant);
    return m ? std::string(m->projectName) : std::string();
}

const std::string& ProjectName() { return State().projectName; }
bool Has(Cap c) { return mk::Has(State().caps, c); }
const CapSet& Capabilities() { return State().caps; }
const ProtocolListType& ProtocolList() { return State().list; }
const TProtBase* CurrentProtocol() { return State().current; }
int ProtocolNumber() { return State().current ? State().current->Number : -1; }

void SelectProtocol(int index) {
    Catalog& c = State();
    // Checked before anything changes: after a throw the earlier protocol stays current, unlike in
    // BuildCatalog.
    if (index < 0 || static_cast<size_t>(index) >= c.list.size()) throw MkError(ListIndexError(index));
    c.current = c.list[static_cast<size_t>(index)].get();
}

// Asks the built list, not the available flags, so 171 is found where the model names only 11. The
// group questions below thus concern the whole model, not the protocol selected.
bool ProtocolListHas(int number) {
    const auto& list = State().list;
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p->Number == number; });
}

bool ObdGroup() { return ProtocolListHas(102) || ProtocolListHas(103); }
bool VagList() { return ProtocolListHas(82); }
bool VagGroup() { return ProtocolListHas(81); }
bool OpelGroup() { return ProtocolListHas(121); }
bool MikasGroup() { return ProtocolListHas(29); }
bool CarburettorGroup() { return ProtocolListHas(254); }

} // namespace mk
