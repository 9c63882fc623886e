// mkctl catalog: what the device model catalog gives a model code and firmware variant —
// project name, capabilities and the protocol list in the order the settings index it.
#include "Command.h"
#include "FieldFormat.h"

#include "catalog/Prots.h"
#include "util/Error.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace mkctl {
namespace {

// Turns a model code and a firmware variant into a printed catalog entry, as text or as JSON.
// RunCatalog checks the options, has mk::BuildCatalog fill the catalog and then picks PrintJson or
// PrintText. The catalog is not passed along as an argument: the printers and SetCapNames read it
// through mk::Capabilities, mk::ProjectName and mk::ProtocolList, so they must run after the
// build. Small helpers cut a protocol's arrays to their used length and join them into lists. The
// output is gathered in a string stream and goes to std::cout in one piece.
std::vector<std::string> SetCapNames() {
    std::vector<std::string> out;
    for (size_t i = 0; i < mk::kCapNames.size(); ++i)
        if (mk::Capabilities().test(i)) out.emplace_back(mk::kCapNames[i]);
    return out;
}

// Puts sep in front of each element but the first, so an empty range gives an empty string and a
// single element gets no separator. fn turns an element into text: the list 1, 2, 3 with a comma
// and a space as sep, and Num as fn, gives "1, 2, 3".
template <class Range, class Fn>
std::string Join(const Range& r, const std::string& sep, Fn fn) {
    std::string out;
    bool first = true;
    for (const auto& x : r) {
        if (!first) out += sep;
        out += fn(x);
        first = false;
    }
    return out;
}

// The array has a fixed capacity and count tells how much of it is in use, so count must lie in
// 0..kProtParamCapacity. A count of 0 gives an empty vector, which PrintText shows as "-" for the
// blocks.
std::vector<int> Valid(const std::array<uint8_t, mk::kProtParamCapacity>& a, int count) {
    return std::vector<int>(a.begin(), a.begin() + count);
}

// slot must lie in 0..kProtOptionSlots-1, as it does in the loops of both printers. The count kept
// for the same slot decides how many items are copied.
std::vector<std::string> Choices(const mk::TProtBase& p, int slot) {
    const auto& items = p.OptionItems[static_cast<size_t>(slot)];
    return std::vector<std::string>(items.begin(), items.begin() + p.OptionCount[static_cast<size_t>(slot)]);
}

// std::to_string is overloaded, so its bare name would not let Join deduce Fn; this wrapper has
// just one signature.
std::string Num(int v) { return std::to_string(v); }

void PrintJson(std::ostream& out, long long device, long long variant) {
    out << "{\"deviceCode\": " << device << ", \"variant\": " << variant
        << ", \"projectName\": " << JsonString(mk::ProjectName()) << ",\n \"capabilities\": ["
        << Join(SetCapNames(), ", ", JsonString) << "],\n \"protocols\": [";
    const auto& list = mk::ProtocolList();
    for (size_t i = 0; i < list.size(); ++i) {
        const mk::TProtBase& p = *list[i];
        // The separator goes before an entry instead of after it, because JSON allows no trailing
        // comma. The cast to int makes Number print in decimal even if its type is byte-sized,
        // which a stream would write as a character.
        out << (i ? ",\n" : "\n") << "  {\"index\": " << i << ", \"number\": " << int(p.Number)
            << ", \"name\": " << JsonString(p.Name) << ", \"params\": ["
            << Join(Valid(p.Params, p.ParamCount), ", ", Num) << "], \"blocks\": ["
            << Join(Valid(p.Blocks, p.BlockListCount), ", ", Num) << "], \"faultCodeFormat\": " << p.FaultCodeFormat
            << ", \"flags\": [" << Join(mk::ProtFlagNames(p), ", ", JsonString)
            << "], \"ecuFuelLevelSensors\": " << p.EcuFuelLevelSensors << ", \"options\": [";
        // Slot 0 may be skipped for want of a caption, so k cannot tell whether a comma is due and
        // a flag has to.
        bool first = true;
        for (int k = 0; k < mk::kProtOptionSlots; ++k) {
            // An empty caption marks a slot without an option. Because such slots are left out,
            // the position in the array need not equal the slot, and each option carries its own
            // number: captions in slots 0 and 2 give two entries, with slots 0 and 2.
            if (p.OptionCaption[static_cast<size_t>(k)].empty()) continue;
            out << (first ? "" : ", ") << "{\"slot\": " << k
                << ", \"caption\": " << JsonString(p.OptionCaption[static_cast<size_t>(k)]) << ", \"items\": ["
                << Join(Choices(p, k), ", ", JsonString) << "]}";
            first = false;
        }
        out << "]}";
    }
    out << (list.empty() ? "]}\n" : "\n ]}\n");
}

void PrintText(std::ostream& out, long long device, long long variant) {
    // Holds first the device code and later the start of each protocol line. The longest such
    // start is a 20-digit index, an 11-character int and four spaces, 35 characters in all, so
    // nothing is cut.
    char head[64];
    std::snprintf(head, sizeof head, "0x%04llX", device);
    const std::string& name = mk::ProjectName();
    out << Msg("Модель ", "Device ") << head << Msg(", вариант ", ", variant ") << variant << ": "
        << (name.empty() ? Msg("(без имени)", "(no name)") : name) << "\n";
    auto caps = SetCapNames();
    out << Msg("Возможности: ", "Capabilities: ")
        << (caps.empty() ? std::string("-") : Join(caps, ", ", [](const std::string& s) { return s; })) << "\n";
    const auto& list = mk::ProtocolList();
    out << Msg("Протоколы: ", "Protocols: ") << list.size() << "\n";
    for (size_t i = 0; i < list.size(); ++i) {
        const mk::TProtBase& p = *list[i];
        std::snprintf(head, sizeof head, "%3zu  %3d  ", i, int(p.Number));
        out << head << p.Name << "\n";
        auto blocks = Valid(p.Blocks, p.BlockListCount);
        auto flags = mk::ProtFlagNames(p);
        out << "           Params: " << Join(Valid(p.Params, p.ParamCount), " ", Num) << "\n"
            << "           Blocks: " << (blocks.empty() ? std::string("-") : Join(blocks, " ", Num)) << "\n"
            << "           FaultCodeFormat: " << p.FaultCodeFormat
            << "  EcuFuelLevelSensors: " << p.EcuFuelLevelSensors << "\n"
            << "           Flags: "
            << (flags.empty() ? std::string("-") : Join(flags, ", ", [](const std::string& s) { return s; })) << "\n";
        for (int k = 0; k < mk::kProtOptionSlots; ++k) {
            if (p.OptionCaption[static_cast<size_t>(k)].empty()) continue;
            out << "           Option " << k << ": " << p.OptionCaption[static_cast<size_t>(k)] << ": "
                << Join(Choices(p, k), " | ", [](const std::string& s) { return s; }) << "\n";
        }
    }
}

int RunCatalog(const std::vector<std::string>& args) {
    // -1 means that --device was not given. 0 cannot serve for that, since it is a code the user
    // may ask for.
    long long device = -1, variant = 0;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that stands last has no value, fails this test and ends up in the unknown
        // argument branch.
        if ((a == "--device" || a == "--variant") && i + 1 < args.size()) {
            long long v = 0;
            // The limits match the casts in the BuildCatalog call: without them a variant of 0x100
            // would be cut to 0 and show another variant's entry. a refers to the option's own
            // element, so it still names the option after ++i has moved on to the value.
            const long long limit = a == "--device" ? 0xFFFF : 0xFF;
            if (!ParseOptionNumber(a, args[++i], limit, v)) return kError;
            (a == "--device" ? device : variant) = v;
        } else if (a == "--json") {
            json = true;
        } else {
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + a);
        }
    }
    if (device < 0) return Fail(Msg("нужен --device CODE", "--device CODE is required"));

    char code[16];
    std::snprintf(code, sizeof code, "0x%04llX", device);
    try {
        mk::BuildCatalog(static_cast<uint16_t>(device), 0, static_cast<uint8_t>(variant));
    } catch (const mk::MkError& e) {
        // An unknown code sets nothing at all; a known code with an unknown variant may still
        // set capabilities but gets no protocols.
        if (mk::Capabilities().none() && mk::ProjectName().empty())
            return Fail(Msg("модель ", "device ") + code + Msg(" вариант ", " variant ") + std::to_string(variant) +
                        Msg(" не найдена в каталоге моделей (", " is not in the model catalog (") + e.what() + ")");
        return Fail(Msg("модель ", "device ") + code + Msg(" вариант ", " variant ") + std::to_string(variant) +
                    Msg(": нет списка протоколов (", ": no protocol list (") + e.what() + ")");
    }

    std::ostringstream out;
    if (json) PrintJson(out, device, variant);
    else PrintText(out, device, variant);
    std::cout << out.str();
    return kOk;
}

} // namespace

MKCTL_COMMAND("catalog", "show the model catalog entry and protocol list of a device model",
              "--device CODE [--variant V] [--json]\n"
              "  Builds the catalog for model code CODE (0..0xFFFF) and firmware variant V (0..255,\n"
              "  default 0) and prints the project name, the capabilities that are set and every\n"
              "  protocol of the list: index (the Protocol setting), number, name, Params, Blocks,\n"
              "  FaultCodeFormat, the flags that differ from their defaults, EcuFuelLevelSensors and\n"
              "  each option's caption and choices, in the language of --lang. --json prints\n"
              "  {\"deviceCode\", \"variant\", \"projectName\", \"capabilities\": [...], \"protocols\":\n"
              "  [{\"index\", \"number\", \"name\", \"params\", \"blocks\", \"faultCodeFormat\", \"flags\",\n"
              "  \"ecuFuelLevelSensors\", \"options\": [{\"slot\", \"caption\", \"items\"}]}]}.\n"
              "  A code that is not in the catalog, or a variant without a protocol list, is an error.",
              RunCatalog);

} // namespace mkctl
