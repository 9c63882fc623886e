// mkctl journals: the journals of a settings file as the journals viewer shows them.
#include "Command.h"
#include "FieldFormat.h"

#include "journals/JournalCsv.h"
#include "journals/Journals.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"
#include "util/Text.h"

#include <cstdio>

namespace mkctl {
namespace {

// Value of "--name X" or "--name=X" at args[i]; advances i past it.
bool Option(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
    // The two-word form needs a following argument. If there is none the result is false and i
    // stays put, which lets RunJournals recognise the bare name and report the missing value.
    if (args[i] == name) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    // For "--csv=out" the name and the "=" take 6 characters and the value is "out". "--csv=" is
    // accepted with an empty value, so callers must check for that where it matters.
    if (args[i].rfind(name + "=", 0) == 0) {
        value = args[i].substr(name.size() + 1);
        return true;
    }
    return false;
}

// The title line ends in CR LF like the lines of the text export.
std::string Title(const char* ru, const char* en) { return Msg(ru, en) + "\r\n"; }

// One CSV file per journal asked for, FOLDER/trips.csv ...; a journal whose block the file
// lacks is not written and named on stderr. Prints the files written.
int WriteCsv(const mk::TMK& m, const std::string& what, const std::string& folder) {
    // Ties a journal to the word --what uses for it and to the block its data come from. Trips and
    // tank share block 7, so a file without it lacks both.
    struct Journal {
        mk::CsvJournal j;
        const char* name;
        int block;
    };
    // The names must match the words RunJournals accepts for --what; the order here is the order
    // in which files are written and listed.
    const Journal journals[] = {{mk::CsvJournal::Trips, "trips", 7},
                                {mk::CsvJournal::Tank, "tank", 7},
                                {mk::CsvJournal::Totals, "totals", 1},
                                {mk::CsvJournal::Errors, "errors", 13}};
    // The way fault codes are written depends on the file's own settings, so it is taken from the
    // model and not from an option.
    const mk::FaultFormat format = mk::FaultFormatOf(m);
    int code = kOk;
    for (const Journal& jl : journals) {
        if (what != "all" && what != jl.name) continue;
        if (m.BlockBytes(jl.block) == 0) {
            // A missing block does not end the loop: the other journals are still written, and the
            // exit code reports the failure at the end.
            code = Fail(std::string(mk::CsvJournalName(jl.j)) + ": " + NotInFile());
            continue;
        }
        const std::string file = folder + "/" + std::string(mk::CsvJournalName(jl.j)) + ".csv";
        // The same language flag goes to the table and to the writer, so the texts and the number
        // and separator style agree. The name is printed after the save has returned, so stdout
        // lists only files that were saved.
        mk::SaveCsv(file, mk::CsvTable(m.Records, jl.j, format, mk::EnglishVersion), mk::EnglishVersion);
        std::printf("%s\n", file.c_str());
    }
    return code;
}

// Parses and checks the arguments before the file is opened, then either hands over to WriteCsv or
// gathers the text of the chosen journals in out. Each journal follows the same steps: section
// adds a title if needed, missing checks the block, and the grid text is added only if the block
// is there. The text stays UTF-8 until a single conversion at the end.
int RunJournals(const std::vector<std::string>& args) {
    std::string path, what = "all", encoding = "utf8", csvFolder;
    bool encodingGiven = false, csv = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string v;
        if (Option(args, i, "--what", v)) {
            what = v;
        } else if (Option(args, i, "--encoding", v)) {
            encoding = v;
            encodingGiven = true;
        } else if (Option(args, i, "--csv", v)) {
            csvFolder = v;
            // Reached only when Option declined one of these names because it was the last
            // argument. This test has to stand before the one for a leading dash, which would call
            // a known option unknown.
            csv = true;
        } else if (args[i] == "--what" || args[i] == "--encoding" || args[i] == "--csv") {
            return Fail(args[i] + Msg(": нет значения", ": missing value"));
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Fail(Msg("неизвестный параметр ", "unknown option ") + args[i]);
        } else if (!path.empty()) {
            return Fail(Msg("лишний аргумент ", "extra argument ") + args[i]);
        } else {
            path = args[i];
        }
    }
    if (path.empty()) return Fail(Msg("не указан файл настроек", "no settings file given"));
    // Checked once parsing is over, so the last --what counts.
    if (what != "trips" && what != "tank" && what != "totals" && what != "errors" && what != "all")
        return Fail(Msg("--what: trips, tank, totals, errors или all", "--what takes trips, tank, totals, errors or all"));
    if (encoding != "utf8" && encoding != "cp1251")
        return Fail(Msg("--encoding: utf8 или cp1251", "--encoding takes utf8 or cp1251"));

    // The flag is tested instead of the value, so an explicit "--encoding utf8" is refused with
    // --csv as well.
    if (csv && encodingGiven) return Fail(Msg("--csv пишет файлы UTF-8, --encoding к нему не относится",
                                              "--csv writes UTF-8 files; --encoding does not apply"));
    // Catches "--csv=". An empty folder would otherwise make the path "/trips.csv", in the root
    // directory.
    if (csv && csvFolder.empty()) return Fail(Msg("--csv: нет значения", "--csv: missing value"));

    mk::TMK m;
    mk::LoadSettingsFile(m, path);
    const bool en = mk::EnglishVersion;
    const bool all = what == "all";
    const mk::BlockRecords& r = m.Records;
    if (csv) return WriteCsv(m, what, csvFolder);

    // A single journal prints exactly its export text; "all" gives each its page title.
    std::string out;
    // Adds a title only for "all", with an empty line before each section but the first. A single
    // journal stays free of both, so its output is just the export text.
    auto section = [&](const char* ru, const char* e) {
        if (!all) return;
        if (!out.empty()) out += "\r\n";
        out += Title(ru, e);
    };
    // A journal whose block the file does not hold is said to be missing, not shown from defaults.
    auto missing = [&](int block) {
        // Returns true when the journal must be skipped, having already added the notice. It has
        // to be called after section, so that the notice stands under its title.
        if (m.BlockBytes(block) > 0) return false;
        out += NotInFile() + "\r\n";
        return true;
    };
    if (all || what == "trips") {
        section("Журнал поездок", "Trip log");
        if (!missing(7)) out += mk::GridText(mk::TripGrid(r, en));
    }
    if (all || what == "tank") {
        section("Журнал заправок", "Petrol log");
        if (!missing(7)) out += mk::GridText(mk::TankGrid(r, en));
    }
    // The comma operator runs section first and then lets missing decide. If totals were not asked
    // for, && stops earlier and neither of them adds anything to out.
    if ((all || what == "totals") && (section("Средние", "Average"), !missing(1))) {
        for (int g = 0; g < mk::kTotalsGroupCount; ++g) {
            auto group = static_cast<mk::TotalsGroup>(g);
            // The empty line goes between groups, not before the first, because the section title
            // or the start of the output already stands there.
            if (g > 0) out += "\r\n";
            out += mk::TotalsLabel(group, en) + "\r\n";
            out += mk::GridText(mk::TotalsGrid(r, group, en));
        }
    }
    // Same pattern as for the totals: title first, then the block check, and the body only if
    // block 13 is held.
    if ((all || what == "errors") && (section("Журнал ошибок", "Faults log"), !missing(13))) {
        mk::FaultFormat format = mk::FaultFormatOf(m);
        out += mk::GridText(mk::ErrorGrid(r, format, en));
        // Records count from 0 and keep their own index. If only record 3 has a freeze frame, the
        // single heading says 3, not 1 or 0.
        for (int i = 0; i < mk::ErrorArea().Count(); ++i) {
            mk::Grid frame = mk::FreezeFrameGrid(r, i, en);
            if (frame.empty()) continue;
            out += "\r\n" + Msg("Стоп-кадр записи ", "Freeze frame of record ") + std::to_string(i) + "\r\n";
            out += mk::GridText(frame);
        }
    }
    // Converted once here, so titles, notices and grids all end up in the same encoding.
    if (encoding == "cp1251") out = mk::Utf8ToCp1251(out);
    // A short write and a failed flush are both checked, because buffered output can fail as late
    // as the flush.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Fail(Msg("ошибка вывода", "cannot write the output"));
    return kOk;
}

MKCTL_COMMAND("journals", "trip, refuelling, totals and error journals of a settings file",
              "FILE.trvs [--what trips|tank|totals|errors|all] [--encoding utf8|cp1251] [--csv FOLDER]\n"
              "Prints the journals as the journals viewer shows them, in its text export format:\n"
              "every cell followed by a tab, every row by CR LF, head rows included.\n"
              "  trips   the trip journal (22 rows of 9 cells)\n"
              "  tank    the refuelling journal\n"
              "  totals  the eight groups of accumulated totals, each under its label\n"
              "  errors  the error list, then the freeze frame of every record that has one;\n"
              "          fault codes in the format of the file's own protocol\n"
              "  all     all of them under their page titles (the default)\n"
              "Texts are UTF-8 unless --encoding cp1251 is given; then the output of --what\n"
              "trips or tank is byte for byte the viewer's export file. --lang ru|en picks the\n"
              "language of the texts.\n"
              "--csv FOLDER writes each journal asked for as FOLDER/trips.csv, tank.csv,\n"
              "totals.csv, errors.csv for a spreadsheet instead (UTF-8 with a byte-order mark;\n"
              "';' and the decimal comma in Russian, ',' and the decimal point in English) and\n"
              "prints the files written.",
              RunJournals);

} // namespace
} // namespace mkctl
