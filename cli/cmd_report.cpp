// mkctl report: the job sheet of a write as a PDF, from the MK's memory before and the
// settings written.
#include "Command.h"
#include "DeviceSession.h"

#include "jobsheet/JobSheet.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Take.h"

#include <QFileInfo>

#include <ctime>
#include <iostream>

namespace mkctl {
namespace {

// Turns two settings files into a job sheet without opening a port: the arguments are checked
// first, then both files are loaded and compared by model, and their images go to the PDF writer.
// Failures here end in Fail. An exception from loading is left to Run in main.cpp, which passes
// its text to Fail as well.
int RunReport(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string out, label, check;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This test comes before the branches so that their ++i stays inside args. With {"a", "b",
        // "-o"}, i is 2 and i + 1 equals the size 3, so the run fails here. A value that is
        // present is taken as it stands, even if it begins with a dash.
        if ((a == "-o" || a == "--label" || a == "--check") && i + 1 >= args.size())
            return Fail(a + Msg(": нет значения", ": value missing"));
        if (a == "-o") out = args[++i];
        else if (a == "--label") label = args[++i];
        else if (a == "--check") check = args[++i];
        else if (!a.empty() && a[0] == '-') return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + a);
        else files.push_back(a);
    }
    // Order carries the meaning: files[0] is the memory before, files[1] what was written. Swapped
    // names would pass every check below and reverse the sheet.
    if (files.size() != 2) return Fail(Msg("нужны два файла настроек: до и после", "two settings files are needed: before and after"));
    if (out.empty()) return Fail(Msg("нужен -o FILE.pdf", "-o FILE.pdf is required"));
    // RunWrite can also put "unfinished" and "partial" on a sheet; they are not accepted from the
    // command line. An empty value counts as no --check.
    if (!check.empty() && check != "ok" && check != "failed" && check != "off")
        return Fail(Msg("--check принимает ok, failed или off", "--check takes ok, failed or off"));
    // Lives until the function returns, so it spans the drawing of the PDF.
    QtAppScope qt(true);
    mk::TMK before, after;
    mk::LoadSettingsFile(before, files[0]);
    mk::LoadSettingsFile(after, files[1]);
    // A write never crosses models: BEFORE of another model is some other MK's memory, and the
    // sheet would name its values through AFTER's catalogs.
    if (!mk::SameModel(mk::ModelKeyOf(before), mk::ModelKeyOf(after)))
        return Fail(files[0] + ": " + mk::ModelName(before) + "; " + files[1] + ": " + mk::ModelName(after) +
                    Msg(" — настройки двух моделей МК, а запись не меняет модель; ничего не записано",
                        " — settings of two MK models, and no write changes the model; nothing written"));
    // The port field stays unset, since two files do not tell which port was used.
    mk::jobsheet::JobSheet s;
    s.label = QString::fromStdString(label);
    // The moment this command runs; neither file is asked for the time of the write.
    s.time = static_cast<int64_t>(std::time(nullptr));
    s.deviceCode = after.DeviceCode;
    s.before = before.Image;
    s.after = after.Image;
    s.backupFile = QFileInfo(QString::fromStdString(files[0])).fileName();
    // Without --check the text stays empty, so the sheet is given no result that nobody stated.
    s.check = check.empty() ? QString() : mk::jobsheet::CheckText(check);
    std::string reason;
    if (!mk::jobsheet::WriteJobSheetPdf(s, out, reason))
        return Fail(Msg("не удалось записать ", "cannot write ") + out + ": " + reason);
    return kOk;
}

// Run prints the help text right after "Usage: mkctl report ", so it has to begin with the
// arguments.
MKCTL_COMMAND("report", "write the job sheet of a write as a PDF",
              "BEFORE.trvs AFTER.trvs -o FILE.pdf [--label L] [--check ok|failed|off]\n"
              "Writes the job sheet for the customer: vehicle label L, date and time, MK model,\n"
              "DeviceCode, firmware variant, memory size, the settings that differ from BEFORE\n"
              "(the MK's memory before the write, e.g. its backup, named as the backup) to\n"
              "AFTER (what was written) by editor page with captions and before -> after in the\n"
              "chosen language, the result of the check after writing, and pictures of the\n"
              "screens whose layout changed. BEFORE and AFTER must be of one model (DeviceCode\n"
              "and FirmwareVariant), as every write is; otherwise nothing is written.\n"
              "Exit codes: 0 written, 2 bad arguments or files, or files of two models.",
              RunReport);

} // namespace
} // namespace mkctl
