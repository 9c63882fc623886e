#pragma once
// What mkctl read and mkctl write share: the --port/--wait/--backups options, the device
// session of both programs, the progress and messages on stderr, and Ctrl-C as the Cancel
// button.
#include "exchange/Sequences.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCoreApplication;

namespace mkctl {

// The serial adapter waits in local event loops and the settings path needs the executable's
// folder: both want an application object while the command runs.
class QtAppScope {
public:
    // `fonts`: a QGuiApplication (on the offscreen platform unless one is named), for the
    // commands that lay out text (the job sheet).
    explicit QtAppScope(bool fonts = false);
    ~QtAppScope();
    QtAppScope(const QtAppScope&) = delete;
    QtAppScope& operator=(const QtAppScope&) = delete;

private:
    std::unique_ptr<QCoreApplication> app_;
};

// Without --wait, identification gives up after this long when stdin is not a terminal.
inline constexpr double kScriptWaitSeconds = 30;

struct DeviceOptions {
    std::string port;           // a number of the port table, or a device path
    double waitSeconds = -1;    // identification gives up after this long; < 0: until Ctrl-C
    std::string backupFolder;   // empty: "backups" beside the application settings file
    std::string logPath;        // --log FILE: the exchange log of the run, written at its end
};

// Takes --port, --wait, --backups and --log at args[i] (advancing i past the value). Returns false
// when args[i] is none of them; sets `error` when it is one but its value is bad.
bool TakeDeviceOption(const std::vector<std::string>& args, size_t& i, DeviceOptions& o, std::string& error);

using SequenceFn = std::function<mk::SequenceOutcome(mk::TZQ_RS& link, mk::SequenceUi& ui,
                                                     const mk::FindDeviceFn& findDevice)>;

// Opens the link on the chosen port and runs `run` (inside a QtAppScope); `outcome` receives its result. Returns the
// exit code for the outcome (kOk only for Done).
int RunOnDevice(const DeviceOptions& o, const SequenceFn& run, mk::SequenceOutcome& outcome);

// The folder for backups when --backups is not given (inside a QtAppScope).
std::string DefaultBackupFolder();
// Where backups are listed from without --backups (AppSettings::BackupFolders).
std::vector<std::string> DefaultBackupFolders();

// Keeps the newest [Common] KeepBackups (default 0: all) backups per device code in
// `folder`; `current`, this write's own, always stays (inside a QtAppScope).
void PruneOldBackups(const std::string& folder, const std::string& current);

} // namespace mkctl
