// mkctl write: the write sequence of the main window, on the terminal.
#include "Command.h"
#include "DeviceSession.h"
#include "HistoryOptions.h"

#include "history/Visits.h"
#include "jobsheet/JobSheet.h"

#include <QFileInfo>

#include <ctime>

#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"
#include "util/Console.h"
#include "util/FileIo.h"

#include <algorithm>
#include <iostream>

namespace mkctl {

namespace {

// The terminal's progress and messages, with the review of the changes printed to stderr;
// a dry run stops there.
class ReviewingUi : public mk::SequenceUi {
public:
    // Keeps a reference, so the wrapped ui must outlive this object; RunWrite makes it inside the
    // callback for a single sequence. Calls go through to ui unchanged, except ConfirmWrite, which
    // is answered here and never reaches it.
    ReviewingUi(mk::SequenceUi& ui, bool dryRun) : ui_(ui), dryRun_(dryRun) {}
    void OpenProgress() override { ui_.OpenProgress(); }
    void CloseProgress() override { ui_.CloseProgress(); }
    void SetLabel(const std::string& text) override { ui_.SetLabel(text); }
    void SetGauge(int percent) override { ui_.SetGauge(percent); }
    void ShowGauge(bool visible) override { ui_.ShowGauge(visible); }
    void ShowCancel(bool visible) override { ui_.ShowCancel(visible); }
    bool Cancelled() override { return ui_.Cancelled(); }
    bool BrokenOff() override { return ui_.BrokenOff(); }
    void ProcessEvents() override { ui_.ProcessEvents(); }
    void ShowError(const std::string& text) override { ui_.ShowError(text); }
    void ShowInfo(const std::string& text) override { ui_.ShowInfo(text); }
    void ShowWarning(const std::string& text) override { ui_.ShowWarning(text); }
    bool AskYesNo(const std::string& text) override { return ui_.AskYesNo(text); }

    // The return value decides whether the sequence goes on. A normal run answers true without
    // asking anybody, so the list is there to be read, not to be confirmed. A dry run answers
    // false, which RunWrite later recognises by outcome.declined. deviceCode must be set before
    // this is called.
    bool ConfirmWrite(const std::vector<uint8_t>& onDevice, const std::vector<uint8_t>& toWrite) override {
        const auto rows = mk::ListChanges(onDevice, toWrite, mk::ModelTexts(deviceCode, toWrite));
        // Tells "compared and found equal" from "never got as far as comparing"; differs is false
        // in both cases.
        reviewed = true;
        // What the MK keeps because the file has no room for it is listed, but changes nothing.
        differs = std::any_of(rows.begin(), rows.end(), [](const mk::ChangeRow& r) { return r.reason.empty(); });
        std::cerr << mk::ReviewTitle() << ":\n";
        if (!rows.empty()) std::cerr << mk::ChangesText(rows);
        // Can follow a list that is not empty: if every row carries a reason, the rows are printed
        // and this line still says that nothing differs.
        if (!differs) std::cerr << "  " << mk::NothingDiffers() << "\n";
        std::cerr << std::flush;
        return !dryRun_;
    }

    bool reviewed = false;
    // RunWrite replaces the default with the code of the loaded file before the sequence starts.
    uint16_t deviceCode = 1;  // the model whose catalogs name the settings
    bool differs = false;

private:
    mk::SequenceUi& ui_;
    bool dryRun_;
};

// The MK's memory as the backup keeps it; empty when it cannot be read (nothing then differs
// for the count, and the archive says why).
std::vector<uint8_t> BackupImage(const std::string& path) {
    mk::TMK m;
    try {
        mk::LoadSettingsFile(m, path);
    } catch (const std::exception&) {
        return {};
    }
    return m.Image;
}

int RunWrite(const std::vector<std::string>& args) {
    DeviceOptions device;
    HistoryOptions history;
    std::string file, report;
    bool verify = true;
    bool dryRun = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        // A true result means the argument was recognised; error then tells whether its value was
        // usable. That is why error is looked at inside the branch and not before it.
        if (TakeDeviceOption(args, i, device, error) || TakeHistoryOption(args, i, history, error)) {
            if (!error.empty()) return Fail(error);
        } else if (args[i] == "--report") {
            if (i + 1 >= args.size()) return Fail(args[i] + Msg(": нет имени файла", ": file name missing"));
            report = args[++i];
        } else if (args[i] == "--no-verify") {
            verify = false;
        } else if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            // Stands after the known options, so whatever still begins with a dash is refused. A
            // file with such a name has to be given with a folder, as in ./-a.trvs. An empty
            // argument gets past this test, leaves file empty and ends at the check after the
            // loop.
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + args[i]);
        } else if (file.empty()) {
            file = args[i];
        } else {
            return Fail(Msg("лишний аргумент: ", "extra argument: ") + args[i]);
        }
    }
    if (file.empty()) return Fail(Msg("нужен файл настроек", "a settings file is required"));
    // Drawing the PDF is what needs this, so the flag is true only with --report. The scope is
    // opened here, at function level, to last until the sheet is written.
    QtAppScope qt(!report.empty());
    mk::TMK model;
    mk::LoadSettingsFile(model, file);  // a broken file is refused before the port is touched

    mk::WriteOptions options;
    options.verify = verify;
    // The way back as a command to copy: this port and the backup just made.
    options.howBack = [&device](const std::string& backup) {
        // Runs when the sequence asks for the text, not here. It reads the port through a
        // reference to device, which is declared before options and so outlives it.
        return Msg("Чтобы вернуть МК как было: ", "To put the MK back as it was: ") + "mkctl write --port " +
               mk::ShellWord(device.port) + " " + mk::ShellWord(mk::ShownPath(backup));
    };
    // The same folder is given to PruneOldBackups below, so pruning works where this run put its
    // backup.
    options.backupFolder = device.backupFolder.empty() ? DefaultBackupFolder() : device.backupFolder;
    mk::SequenceOutcome outcome;
    // Declared outside the callback because the ReviewingUi that sets them is gone when it
    // returns. If the callback never runs, both stay false and the dry-run exit codes at the end
    // are not used.
    bool reviewed = false, differs = false;
    const int rc = RunOnDevice(
        device,
        [&](mk::TZQ_RS& link, mk::SequenceUi& ui, const mk::FindDeviceFn& find) {
            ReviewingUi review(ui, dryRun);
            review.deviceCode = model.DeviceCode;
            auto out = mk::WriteSettings(link, model, review, find, options);
            reviewed = review.reviewed;
            differs = review.differs;
            return out;
        },
        outcome);
    if (!outcome.backupPath.empty()) {
        std::cout << Msg("резервная копия: ", "backup: ") << mk::ShownPath(outcome.backupPath) << "\n";
        // Pruning waits for a new backup: a run that made none removes nothing.
        PruneOldBackups(options.backupFolder, outcome.backupPath);
    }
    for (const std::string& name : outcome.notWritten)
        std::cout << Msg("не записано: ", "not written: ") << name << "\n";
    if (history.archive && !outcome.backupPath.empty()) {
        mk::History h(HistoryFolder(history.folder));
        try {
            // The old side is read back from the backup file, as the image shown to ConfirmWrite
            // is not kept. Every row counts here, including those with a reason that differs
            // leaves out: three rows, one of them with a reason, give 3.
            const int changes = static_cast<int>(
                mk::ListChanges(BackupImage(outcome.backupPath), model.Image, mk::ModelTexts(model.DeviceCode, model.Image))
                    .size());
            const mk::ArchivedWrite a = mk::ArchiveWrite(h, history.label, device.port, outcome, verify,
                                                         model.DeviceCode, model.Image, changes);
            for (const mk::HistoryEntry* e : {&a.backup, &a.write})
                if (!e->id.empty()) std::cout << Msg("в истории: ", "history: ") << e->id << "\n";
        } catch (const std::exception& e) {
            // The MK is written and the backup is in its folder; only the history's copy is missing.
            std::cerr << "mkctl: " << Msg("не сохранено в истории: ", "not kept in the history: ") << e.what() << "\n";
            // Only a success is turned into an error. If the write itself failed, its own code
            // says more and is kept.
            if (rc == kOk) return kError;
        }
    }
    // The sheet needs the backup for its "before" side, so without one there is no sheet, whatever
    // --report says.
    if (!report.empty() && !outcome.backupPath.empty()) {
        mk::jobsheet::JobSheet sheet;
        sheet.label = QString::fromStdString(history.label);
        sheet.time = static_cast<int64_t>(std::time(nullptr));
        sheet.port = QString::fromStdString(device.port);
        sheet.deviceCode = model.DeviceCode;
        sheet.before = BackupImage(outcome.backupPath);
        sheet.after = model.Image;
        sheet.backupFile = QFileInfo(QString::fromStdString(outcome.backupPath)).fileName();
        // A write that broke off before its blocks were through left the MK in a state nobody knows.
        const bool checkFailed = outcome.cause == mk::FailureCause::Verify;
        // kNotWritten counts as done: the write went through, though some settings of the file
        // were left out.
        const bool done = rc == kOk || rc == kNotWritten;
        // The order of the tests matters. A run broken off is "unfinished" even with --no-verify,
        // because nothing was completed that could be checked. A failed check has done false but
        // checkFailed true, so it passes the first test and becomes "failed". A kNotWritten result
        // is "partial" with the check on, and "off" with --no-verify.
        sheet.check = mk::jobsheet::CheckText(!done && !checkFailed ? "unfinished"
                                              : !verify             ? "off"
                                              : checkFailed         ? "failed"
                                              : rc == kNotWritten   ? "partial"
                                                                    : "ok");
        std::string reason;
        if (!mk::jobsheet::WriteJobSheetPdf(sheet, report, reason)) {
            std::cerr << "mkctl: " << Msg("лист работ не записан: ", "the job sheet was not written: ") << report << ": "
                      << reason << "\n";
            if (rc == kOk) return kError;
        } else {
            std::cout << Msg("лист работ: ", "job sheet: ") << report << "\n";
        }
    }
    // Being declined is the normal end of a dry run, so its rc is replaced: kOk if something
    // differs, kDiffer if nothing does. A dry run that ended earlier, such as by a refusal or no
    // answer, was not declined and keeps its rc.
    if (dryRun && reviewed && outcome.declined) return differs ? kOk : kDiffer;
    return rc;
}

MKCTL_COMMAND("write", "write a settings file into an MK",
              "--port N|PATH FILE.trvs [--dry-run] [--no-verify] [--wait S] [--backups DIR]\n"
              "[--log LOG] [--label L] [--history DIR] [--report FILE.pdf]\n"
              "Runs the write sequence of the main window: identifies the MK, refuses another\n"
              "model, reads its memory afresh and lays the file's blocks over it, refuses\n"
              "another firmware variant, prints the settings that will change to stderr (page,\n"
              "caption, value on the MK -> value to be written; cleared journals; what the MK\n"
              "keeps no block for), saves the fresh memory as a backup settings file, then\n"
              "writes every block of the MK's directory and reads the written blocks back to\n"
              "compare every setting of the file (not with --no-verify). With --dry-run it\n"
              "stops after the list: nothing is written and no backup is made. A damaged block\n"
              "directory (the file's or the MK's) refuses the write. Blocks the file does not\n"
              "hold stay as the MK has them. Settings the MK keeps no block for are printed on\n"
              "stdout as 'not written: NAME'. Backups go to DIR, by default the folder\n"
              "\"backups\" beside the application settings file (on Windows, for the per-user\n"
              "file, Documents\\mkconfig\\backups); without a backup nothing is\n"
              "written. --label L keeps the backup and what was written in the vehicle\n"
              "history under the vehicle label L (see 'mkctl history'; --history DIR names its\n"
              "folder). --report FILE.pdf writes the job sheet of the write (see 'mkctl report')\n"
              "once the MK was written. Identification repeats until Ctrl-C, or for at most S seconds; while the\n"
              "MK is written a second Ctrl-C, SIGTERM or SIGHUP breaks off after the block in\n"
              "progress and says what the MK now holds.\n"
              "Exit codes: 0 written (--dry-run: something differs), 1 --dry-run: nothing\n"
              "differs, 2 bad arguments, file or backup error, 3 refused (other model or\n"
              "firmware, damaged directory), 4 no answer, bad replies or a failed check,\n"
              "5 cancelled or broken off, 6 written but some settings not (named).",
              RunWrite);

} // namespace
} // namespace mkctl
