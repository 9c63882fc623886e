// mkctl menu: the MK menu items of a device model with the numbers its firmware gives them.
#include "Command.h"
#include "DeviceCatalogArgs.h"
#include "FieldFormat.h"

#include "catalog/MenuItems.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace mkctl {
namespace {

// Lists the menu items of one device model, as aligned text or as a JSON array.
// ParseAndBuildCatalog reads the options and prepares the model's catalog; only after it succeeds
// is the menu built by mk::BuildMenuCatalog. Both forms then walk mk::MenuItems in its own order
// and write the result in one piece.
int RunMenu(const std::vector<std::string>& args) {
    DeviceCatalogArgs a;
    int code = kOk;
    if (!ParseAndBuildCatalog(args, a, code)) return code;
    mk::BuildMenuCatalog();

    std::ostringstream out;
    if (a.json) {
        out << "[";
        bool first = true;
        for (const auto& item : mk::MenuItems()) {
            out << (first ? "\n" : ",\n") << "  {\"number\": " << item->Number << ", \"name\": " << JsonString(item->Name)
                << ", \"group\": " << int(item->Group) << ", \"caption\": " << JsonString(item->Caption) << "}";
            first = false;
        }
        // Without items the array closes at once as [], otherwise the bracket gets its own line.
        out << (first ? "]\n" : "\n]\n");
    } else {
        for (const auto& item : mk::MenuItems()) {
            char head[64];
            // Padding the name to 28 characters lines up the group numbers. The caption is
            // streamed separately, so the size of head does not limit it.
            std::snprintf(head, sizeof head, "%3u  %-28s %u  ", unsigned(item->Number), item->Name.c_str(),
                          unsigned(item->Group));
            out << head << item->Caption << "\n";
        }
    }
    std::cout << out.str();
    return kOk;
}

} // namespace

MKCTL_COMMAND("menu", "list the MK menu items of a device model",
              "--device CODE [--variant V] [--json]\n"
              "  Lists the menu items of the model (CODE 0..0xFFFF, firmware variant V 0..255, default 0)\n"
              "  in menu order: number, name, group (0 settings, 1 trips and logs, 2 taximeter,\n"
              "  3 parking), caption in the language of --lang. --json prints\n"
              "  [{\"number\", \"name\", \"group\", \"caption\"}].",
              RunMenu);

} // namespace mkctl
