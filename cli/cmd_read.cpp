// mkctl read: the read sequence of the main window, on the terminal.
#include "Command.h"
#include "DeviceSession.h"
#include "HistoryOptions.h"

#include "history/Visits.h"

#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/FileIo.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace mkctl {
namespace {

// Reads the memory of a connected MK and saves it as a settings file. RunRead settles the
// arguments and the output name before it touches the device, and RunOnDevice then runs the read
// sequence, which fills model and outcome. Only a successful read is saved, and the file is
// written before the optional copy goes into the history, so trouble with the history cannot cost
// the data just read.
int RunRead(const std::vector<std::string>& args) {
    DeviceOptions device;
    HistoryOptions history;
    std::string out;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        // Each helper returns true if the argument was its own, and then error tells whether its
        // value was bad. They get i by reference so that they can step over a value. The history
        // options are tried only if the device options did not match.
        if (TakeDeviceOption(args, i, device, error) || TakeHistoryOption(args, i, history, error)) {
            if (!error.empty()) return Fail(error);
        } else if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size()) return Fail(args[i] + Msg(": нет имени файла", ": file name missing"));
            out = args[++i];
        } else if (args[i] == "--force") {
            force = true;
        } else {
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + args[i]);
        }
    }
    if (out.empty()) return Fail(Msg("нужен -o FILE.trvs", "-o FILE.trvs is required"));
    // The shared device options also know --backups, so it is parsed here and then refused.
    if (!device.backupFolder.empty()) return Fail(Msg("--backups только для write", "--backups is for write only"));
    std::error_code ec;
    // Checked before the link is opened, so an existing file is reported at once and not after a
    // whole read. If the check itself fails, exists returns false and the run goes on.
    if (!force && std::filesystem::exists(mk::PathFromUtf8(out), ec))
        return Fail("\"" + out + "\"" +
                    Msg(": файл уже существует (--force, чтобы переписать)",
                        ": the file already exists (--force to rewrite it)"));

    QtAppScope qt;
    mk::TMK model;
    mk::SequenceOutcome outcome;
    // The lambda captures model by reference, so the data read are still here after RunOnDevice
    // has returned; the details of the device come back in outcome.
    const int rc = RunOnDevice(
        device,
        [&](mk::TZQ_RS& link, mk::SequenceUi& ui, const mk::FindDeviceFn& find) {
            return mk::ReadSettings(link, model, ui, find);
        },
        outcome);
    // A failed or cancelled run ends here with its own exit code, and no file is written.
    if (rc != kOk) return rc;
    mk::SaveSettingsFile(model, out);
    // Must come before the summary line, which takes the firmware variant from model.Dir.
    model.ReadDirectory();
    char line[160];
    // A memory of 8192 bytes is shown as 8. The string from Msg is a temporary, but it lives until
    // the end of the full statement, so its c_str() is valid during the call.
    std::snprintf(line, sizeof line, ": %u %s, DeviceCode 0x%04X, FirmwareVariant %u, 0x%02X", outcome.device.memorySize / 1024,
                  Msg("КБ", "KB").c_str(), model.DeviceCode, model.Dir.FirmwareVariant, outcome.device.busAddress);
    // The path is streamed on its own and kept out of the fixed 160-byte buffer, so a long one is
    // not cut.
    std::cout << out << line << "\n";
    if (history.archive) {
        mk::History h(HistoryFolder(history.folder));
        // An exception from archiving becomes a failing exit code with a message, although the
        // settings file already exists by then.
        try {
            const mk::HistoryEntry e = mk::ArchiveRead(h, history.label, device.port, model.DeviceCode, model.Image);
            std::cout << Msg("в истории: ", "history: ") << e.id << "\n";
        } catch (const std::exception& e) {
            // The file is saved; only the history's copy is missing.
            return Fail(Msg("не сохранено в истории: ", "not kept in the history: ") + e.what());
        }
    }
    return kOk;
}

MKCTL_COMMAND("read", "read the settings memory of an MK into a settings file",
              "--port N|PATH -o FILE.trvs [--wait S] [--force] [--log LOG] [--label L]\n"
              "[--history DIR]\n"
              "Runs the read sequence of the main window: identifies the MK on bus addresses\n"
              "0xFC, 0xFD, 0xFE in turn, reads its whole memory page by page and saves it with\n"
              "its DeviceCode. --port takes a number of the port table (the N of COMn) or a\n"
              "device path such as /dev/ttyACM0. Identification repeats until Ctrl-C, or for at\n"
              "most S seconds with --wait. An existing file is kept unless --force is given.\n"
              "--log LOG writes every request and reply of the run (hex, ms, retries) to LOG.\n"
              "--label L also keeps the memory read in the vehicle history under the vehicle\n"
              "label L (see 'mkctl history'); --history DIR names the history's folder.\n"
              "Exit codes: 0 done, 2 bad arguments or file error, 4 no answer or bad replies,\n"
              "5 cancelled by Ctrl-C.",
              RunRead);

} // namespace
} // namespace mkctl
