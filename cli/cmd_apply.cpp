// mkctl apply: set the values a settings text names (as mkctl dump --text prints them).
#include "Command.h"
#include "FieldFormat.h"
#include "SettingsText.h"

#include "model/SettingsFile.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

using mkctl::Msg;

// Saving is the last step: the arguments, both inputs and every line of the text have been gone
// through before it. That is why a refusal leaves the output file untouched, and why the output
// may be the settings file itself, which has been read by then.
int RunApply(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return mkctl::Fail(a + Msg(": нужен файл", ": needs a file"));
            // Steps over the value so that it is not taken for one of the two files. When -o is
            // repeated, the last one counts.
            out = args[++i];
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            // A lone '-' does not get here, since it stands for standard input in place of the
            // text file.
            return mkctl::Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2)
        return mkctl::Fail(Msg("нужны файл настроек и текст", "a settings file and a text are needed"));
    if (out.empty()) return mkctl::Fail(Msg("не указан выходной файл (-o)", "no output file given (-o)"));

    std::string text;
    if (files[1] == "-") {
        // The empty braces are the end-of-input iterator. Reading the buffer directly keeps blanks
        // and newlines, which the line parser needs and >> would skip.
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        // Binary mode leaves line ends as they are; the '\r' of a CRLF line is removed by Trim in
        // ApplySettingsText.
        std::ifstream in(files[1], std::ios::binary);
        if (!in) return mkctl::Fail(Msg("не удалось прочитать ", "cannot read ") + files[1]);
        std::ostringstream s;
        // An empty file sets the fail bit of s, not of in, so it passes as a text that names
        // nothing.
        s << in.rdbuf();
        if (in.bad()) return mkctl::Fail(Msg("не удалось прочитать ", "cannot read ") + files[1]);
        text = s.str();
    }

    mk::TMK m;
    mkctl::LoadWholeFile(m, files[0]);
    const std::vector<std::string> errors = mkctl::ApplySettingsText(m, text);
    if (!errors.empty()) {
        // Every refusal is printed, then m is dropped, partly changed as it may be.
        for (const auto& e : errors) std::cerr << "mkctl: " << e << "\n";
        return mkctl::Fail(Msg("ничего не записано", "nothing written"));
    }
    mk::SaveSettingsFile(m, out);
    return mkctl::kOk;
}

MKCTL_COMMAND("apply", "set the settings a text names (as dump --text prints it)",
              "FILE.trvs TEXT -o OUT.trvs\n"
              "Reads TEXT ('-': standard input) and writes FILE.trvs with every value it names\n"
              "set to OUT.trvs (which may be FILE.trvs itself). TEXT is what mkctl dump --text\n"
              "prints, or any part of it: 'Control = value' in the editor's units, through the\n"
              "same conversion as the editor, and 'Field = value' or 'Field[i] = value' as\n"
              "mkctl set takes them. Lines starting with '#' and empty lines are skipped; a\n"
              "value that reads as it does in the file changes nothing. A unified diff of two\n"
              "such texts sets its added lines; mkctl diff output ('Field: a -> b') sets the\n"
              "values after the arrow.\n"
              "Unknown names, controls the model does not show, values out of range and\n"
              "values no item has are refused by line number; then nothing is written.\n"
              "'DeviceCode = C' and 'FirmwareVariant = V' set nothing: they name the model the\n"
              "text is for, and a text of another model than FILE.trvs's is refused, both\n"
              "models named; then nothing is written. Exit codes: 0 written, 2 refused.",
              RunApply);

} // namespace
