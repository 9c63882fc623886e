// mkctl merge: chosen settings of one settings file taken into another.
#include "Command.h"
#include "FieldFormat.h"

#include "model/ControlTable.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Take.h"

#include <algorithm>
#include <iostream>

namespace {

using mkctl::Msg;

// Copies chosen settings from the second file into the model of the first and saves that model
// under the -o name. The names after --only are resolved by PartsNamed into parts, TakeSettings
// applies them all together, and SaveSettingsFile is the last step. Refusals return before that
// step, so an existing output file is left as it was.
int RunMerge(const std::vector<std::string>& args) {
    std::vector<std::string> files, only;
    std::string out;
    bool onlyGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return mkctl::Fail(a + Msg(": нужен файл", ": needs a file"));
            out = args[++i];
        } else if (a == "--only") {
            // Takes the following arguments as names up to the next one that starts with a dash.
            // In "--only tsLim a.trvs" the file would be taken for a name, so files go before
            // --only or after another option. Repeating --only adds to the list.
            onlyGiven = true;
            while (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) only.push_back(args[++i]);
        } else if (!a.empty() && a[0] == '-') {
            return mkctl::Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        } else {
            files.push_back(a);
        }
    }
    // Order matters: the first file is BASE, which supplies what is not named, and the second is
    // FROM.
    if (files.size() != 2) return mkctl::Fail(Msg("нужны два файла настроек", "two settings files are needed"));
    if (out.empty()) return mkctl::Fail(Msg("не указан выходной файл (-o)", "no output file given (-o)"));
    // "--only" directly followed by another option gives no names and is refused like a missing
    // --only.
    if (!onlyGiven || only.empty())
        return mkctl::Fail(Msg("не указано, что взять (--only)", "nothing chosen to take (--only)"));

    mk::TMK base, from;
    mkctl::LoadWholeFile(base, files[0]);
    mkctl::LoadWholeFile(from, files[1]);
    std::vector<mk::TakePart> parts;
    // Collects, over all the names, the fields PartsNamed left out as the unit's own data; they
    // are reported once the take has succeeded.
    std::vector<const mk::FieldDef*> ownLeft;
    for (const std::string& name : only) {
        std::vector<mk::TakePart> named;
        // One unknown name ends the run, even if the names before it were resolved.
        if (!mk::PartsNamed(name, named, ownLeft))
            return mkctl::Fail(Msg("нет страницы или поля '", "no page or field named '") + name + "'" +
                               Msg("; ничего не записано", "; nothing written"));
        // A page takes what both files hold; a field named on its own must be in both.
        const bool page = mk::FindPage(name) != nullptr;
        // For a page, a part that either file lacks is dropped silently. A field named directly is
        // passed on unfiltered, so TakeSettings gets to see it and can refuse it.
        for (const mk::TakePart& p : named)
            if (!page || (mk::Holds(base, p) && mk::Holds(from, p))) parts.push_back(p);
    }
    // An empty string means success. The changes are made to base in memory only.
    if (std::string e = mk::TakeSettings(base, from, parts); !e.empty())
        return mkctl::Fail(e + Msg("; ничего не записано", "; nothing written"));
    // A field left out by its page may also have been named on its own, and then it is among the
    // parts. The search keeps the message from claiming that such a field was kept from BASE.
    for (const mk::FieldDef* f : ownLeft)
        if (std::none_of(parts.begin(), parts.end(), [f](const mk::TakePart& p) { return p.field == f; }))
            std::cerr << "mkctl: " << f->name << Msg(": оставлено из BASE (", ": kept from BASE (") << mk::OwnDataReason(*f)->str()
                      << Msg("); назовите поле, чтобы взять его", "); name the field to take it") << "\n";
    // base now holds the merged settings; the file it was loaded from is changed only if -o names
    // that same file.
    mk::SaveSettingsFile(base, out);
    return mkctl::kOk;
}

MKCTL_COMMAND("merge", "take chosen settings of one settings file into another",
              "BASE.trvs FROM.trvs --only PAGE|FIELD [PAGE|FIELD ...] -o OUT.trvs\n"
              "Writes BASE.trvs to OUT.trvs with the named settings taken from FROM.trvs:\n"
              "a page by its name (tsLim, tsHotMenu, tsParams4, ...: every setting its\n"
              "controls and grids show; single bits of shared bit sets only), or a field by\n"
              "its name as mkctl dump prints it (the whole field). Everything else stays\n"
              "BASE's. A page leaves out the unit's own data (tank calibration, service\n"
              "counters and dates, initial mileage and time; journals and totals are on\n"
              "no page) and says so; name such a field to take it.\n"
              "Unknown names are refused; then nothing is written.\n"
              "FROM.trvs must be of BASE.trvs's model (the same DeviceCode and FirmwareVariant):\n"
              "another model's bytes mean other things, so it is refused, both models named,\n"
              "and nothing is written. Exit codes: 0 written, 2 refused or bad arguments.",
              RunMerge);

} // namespace
