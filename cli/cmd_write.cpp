// mkctl write: the write sequence of the main window, on the terminal.
#include "Command.h"
#include "DeviceSession.h"

#include "model/MK.h"
#include "model/SettingsFile.h"

#include <iostream>

namespace mkctl {
namespace {

int RunWrite(const std::vector<std::string>& args) {
    DeviceOptions device;
    std::string file;
    bool verify = true;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (TakeDeviceOption(args, i, device, error)) {
            if (!error.empty()) return Fail(error);
        } else if (args[i] == "--no-verify") {
            verify = false;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + args[i]);
        } else if (file.empty()) {
            file = args[i];
        } else {
            return Fail(Msg("лишний аргумент: ", "extra argument: ") + args[i]);
        }
    }
    if (file.empty()) return Fail(Msg("нужен файл настроек", "a settings file is required"));
    QtAppScope qt;
    mk::TMK model;
    mk::LoadSettingsFile(model, file);  // a broken file is refused before the port is touched

    mk::WriteOptions options;
    options.verify = verify;
    options.backupFolder = device.backupFolder.empty() ? DefaultBackupFolder() : device.backupFolder;
    mk::SequenceOutcome outcome;
    const int rc = RunOnDevice(
        device,
        [&](mk::TZQ_RS& link, mk::SequenceUi& ui, const mk::FindDeviceFn& find) {
            return mk::WriteSettings(link, model, ui, find, options);
        },
        outcome);
    if (!outcome.backupPath.empty())
        std::cout << Msg("резервная копия: ", "backup: ") << outcome.backupPath << "\n";
    return rc;
}

MKCTL_COMMAND("write", "write a settings file into an MK",
              "--port N|PATH FILE.trvs [--no-verify] [--wait S] [--backups DIR]\n"
              "Runs the write sequence of the main window: identifies the MK, refuses another\n"
              "model, reads its memory afresh and lays the file's blocks over it, refuses\n"
              "another firmware variant, saves the fresh memory as a backup settings file, then\n"
              "writes every block of the MK's directory and reads the written blocks back to\n"
              "compare the settings (not with --no-verify). Backups go to DIR, by default the\n"
              "folder \"backups\" beside the application settings file; without a backup nothing\n"
              "is written. Identification repeats until Ctrl-C, or for at most S seconds.\n"
              "Exit codes: 0 written, 2 bad arguments, file or backup error, 3 refused (other\n"
              "model or firmware), 4 no answer, bad replies or a failed check, 5 cancelled.",
              RunWrite);

} // namespace
} // namespace mkctl
