#pragma once
// Shared by the catalog listings (menu, params): "--device CODE [--variant V] [--json]"
// and the catalog build for that model.
#include "Command.h"

#include "catalog/Prots.h"
#include "util/Error.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mkctl {

struct DeviceCatalogArgs {
    uint16_t device = 0;
    uint8_t variant = 0;
    bool json = false;
};

// Parses the arguments and builds the catalog for the model; on failure prints the reason and
// returns false with code set to the exit code.
inline bool ParseAndBuildCatalog(const std::vector<std::string>& args, DeviceCatalogArgs& out, int& code) {
    code = kError;
    bool haveDevice = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--device" || a == "--variant") && i + 1 < args.size()) {
            long long v = 0;
            const long long limit = a == "--device" ? 0xFFFF : 0xFF;
            if (!ParseOptionNumber(a, args[++i], limit, v)) return false;
            if (a == "--device") {
                out.device = static_cast<uint16_t>(v);
                haveDevice = true;
            } else {
                out.variant = static_cast<uint8_t>(v);
            }
        } else if (a == "--device" || a == "--variant") {
            Fail(a + Msg(" без значения", " needs a value"));
            return false;
        } else if (a == "--json") {
            out.json = true;
        } else {
            Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + a);
            return false;
        }
    }
    if (!haveDevice) {
        Fail(Msg("нужен --device CODE", "--device CODE is required"));
        return false;
    }
    try {
        mk::BuildCatalog(out.device, 0, out.variant);
    } catch (const mk::MkError& e) {
        // An unknown code or variant has no protocol list, so its build fails.
        char name[32];
        std::snprintf(name, sizeof name, "0x%04X", unsigned(out.device));
        Fail(Msg("модель ", "device ") + name + Msg(" вариант ", " variant ") + std::to_string(out.variant) +
             Msg(": неизвестная модель или вариант (", ": unknown model or variant (") + e.what() + ")");
        return false;
    }
    return true;
}

} // namespace mkctl
