// mkctl dump: every named field of a settings file, in field-table order.
#include "Command.h"
#include "FieldFormat.h"
#include "SettingsText.h"

#include <iostream>

namespace {

// Prints the file in one of three forms. The --text form is left wholly to SettingsText; the plain
// and the JSON form share one loop over the field table and differ only in how a field is written.
int RunDump(const std::vector<std::string>& args) {
    std::string path;
    bool json = false, text = false;
    for (const auto& a : args) {
        // Options and the path may come in any order. A lone '-' is taken as a path, and a second
        // path is refused rather than replacing the first.
        if (a == "--json") json = true;
        else if (a == "--text") text = true;
        else if (!a.empty() && a[0] == '-' && a != "-")
            return mkctl::Fail(mkctl::Msg("неизвестный параметр ", "unknown option ") + a);
        else if (path.empty()) path = a;
        else return mkctl::Fail(mkctl::Msg("лишний аргумент ", "extra argument ") + a);
    }
    if (path.empty()) return mkctl::Fail(mkctl::Msg("не указан файл настроек", "no settings file given"));
    if (json && text) return mkctl::Fail(mkctl::Msg("--json и --text вместе не бывают", "--json and --text exclude each other"));

    mk::TMK m;
    mkctl::LoadWholeFile(m, path);
    if (text) {
        // ApplySettingsText reads this form back, so a change to the layout of its lines must be
        // made on both sides.
        std::cout << mkctl::SettingsText(m) << std::flush;
        return std::cout ? mkctl::kOk : mkctl::kError;
    }

    std::string out;
    bool first = true;
    if (json) out += "{";
    for (const auto& f : mk::FieldTable()) {
        // Skipped before first is touched, so a carried field at the head of the table cannot
        // leave a stray comma in the JSON.
        if (f.kind == mk::FieldKind::Carried) continue;
        const auto& rec = m.Record(f.block);
        const bool held = mkctl::InFile(m, f);
        if (json) {
            // The comma goes in front of each entry but the first, since JSON allows none after
            // the last.
            out += first ? "\n  " : ",\n  ";
            // The key is written even when the file does not hold the field, so the JSON of every
            // file has the same keys; null marks the missing value.
            out += mkctl::JsonString(std::string(f.name)) + ": " + (held ? mkctl::FormatJson(rec, f) : "null");
        } else {
            // The plain form keeps a line for such a field as well, with the marker of NotInFile
            // in place of a value.
            out += std::string(f.name) + " = " + (held ? mkctl::FormatValue(rec, f) : mkctl::NotInFile()) + "\n";
        }
        first = false;
    }
    if (json) out += "\n}\n";
    std::cout << out << std::flush;
    // The flush has forced the output out by now, so a failed write ends in kError and not in a
    // good exit status.
    return std::cout ? mkctl::kOk : mkctl::kError;
}

MKCTL_COMMAND("dump", "print every setting of a settings file",
              "FILE.trvs [--json | --text]\n"
              "Prints every named field of the settings file, block by block in offset order,\n"
              "one 'Name = value' line each: numbers in decimal, arrays as comma-separated\n"
              "lists, texts quoted (UTF-8, C escapes for control characters). Bytes the tool\n"
              "does not interpret are not shown (see mkctl diff). A field of a block the file's\n"
              "directory does not locate, or beyond the end of a block that is shorter in this\n"
              "file, shows '(not in this file)' (JSON: null).\n"
              "--json prints one JSON object keyed by field name instead: arrays as JSON\n"
              "arrays, texts as strings, floats as numbers (null when not finite).\n"
              "--text prints the settings as the editor shows them, page by page: one\n"
              "'Control = value' line per control in the editor's units (items by their text,\n"
              "check boxes on/off, times h:mm, dates dd.mm.yy), its caption and range as a\n"
              "'#' comment in the language of --lang, then the fields no control shows as\n"
              "'Field = value'. It opens with the model it is for ('DeviceCode = 0x0101',\n"
              "'FirmwareVariant = 0'). mkctl apply reads such a text back.",
              RunDump);

} // namespace
