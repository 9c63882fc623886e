// mkctl set: change settings of a settings file by field name.
#include "Command.h"
#include "FieldFormat.h"
#include "SetAssignment.h"

#include "model/SettingsFile.h"

#include <set>

namespace {

using mkctl::Msg;

// Loads a settings file, applies the Name=value assignments to it and saves the result under the
// output name. It works in two passes: every assignment is first parsed and checked against the
// loaded model, and only when all have passed are they applied, so one refusal means nothing is
// written. The output may be the input file itself because the input has been loaded before saving
// starts.
int RunSet(const std::vector<std::string>& args) {
    std::string in, out;
    std::vector<std::string> assignments;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the search for "=", so that the name after -o is consumed here even when
        // it contains an equals sign.
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return mkctl::Fail(a + Msg(": нужен файл", ": needs a file"));
            out = args[++i];
        } else if (a.find('=') != std::string::npos) {
            // The equals sign decides before the dash and file tests do. Whatever contains one is
            // left to ParseAssignment, which judges the name and the value.
            assignments.push_back(a);
        } else if (!a.empty() && a[0] == '-') {
            return mkctl::Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        } else if (in.empty()) {
            in = a;
        } else {
            return mkctl::Fail(Msg("лишний аргумент ", "extra argument ") + a);
        }
    }
    if (in.empty()) return mkctl::Fail(Msg("не указан файл настроек", "no settings file given"));
    if (out.empty()) return mkctl::Fail(Msg("не указан выходной файл (-o)", "no output file given (-o)"));
    if (assignments.empty()) return mkctl::Fail(Msg("нечего менять", "nothing to set"));

    mk::TMK m;
    mkctl::LoadWholeFile(m, in);

    std::vector<mkctl::Change> changes;
    try {
        // Each assignment is parsed against the model as loaded, not as changed by earlier ones.
        // The order is kept, so of Name=1 Name=2 the second is applied last.
        for (const auto& a : assignments) changes.push_back(mkctl::ParseAssignment(m, a));
    } catch (const mkctl::Refusal& r) {
        // Only a refusal is caught here, to add that nothing was written; other exceptions go on
        // to main, which turns them into an error exit.
        return mkctl::Fail(r.message + Msg("; ничего не записано", "; nothing written"));
    }
    // A set, so that a block with several changed fields is stored once: two changes in block 10
    // and one in block 14 give two StoreBlock calls.
    std::set<int> blocks;
    for (const auto& c : changes) {
        mkctl::ApplyAssignment(m, c);
        blocks.insert(c.field->block);
    }
    // Storing waits until all changes are applied and must come before the save. Blocks that no
    // assignment touched are not stored again.
    for (int k : blocks) m.StoreBlock(k);
    mk::SaveSettingsFile(m, out);
    return mkctl::kOk;
}

MKCTL_COMMAND("set", "change settings of a settings file by name",
              "FILE.trvs Name=value [Name=value ...] -o OUT.trvs\n"
              "Changes fields by their names (as mkctl dump prints them) and writes the result\n"
              "to OUT.trvs (which may be FILE.trvs itself); FILE.trvs is not changed otherwise.\n"
              "  Name=123 or Name=0x7B    an integer, checked against the field's width\n"
              "  Name=1.05                a float field: any finite number\n"
              "  Name=1,2,3               a whole array: exactly as many values as it has\n"
              "  Name[i]=value            one element of an array (from 0)\n"
              "  Name=text                a text (UTF-8; every character must exist in\n"
              "                           Windows-1251 and the text must leave room for its\n"
              "                           terminating zero)\n"
              "Unknown names, carried bytes, values out of range and fields beyond the end of a\n"
              "block that is shorter in this file are refused; then nothing is written.",
              RunSet);

} // namespace
