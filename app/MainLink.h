#pragma once
// The link object of the main window and the exchange sequences as the window runs them: the
// device session both programs share, with the progress window and the message boxes.
#include "exchange/Sequences.h"
#include "util/IniStore.h"

#include <QString>

#include <memory>

class QWidget;

namespace mk {
class ExchangeLog;
class TMK;
class TZQ_RS;
}

namespace mk::gui {

class MainLink {
public:
    MainLink();
    ~MainLink();

    enum class Outcome { Done, Failed, Cancelled, Unchanged };

    void LoadPortSettings(IniStore& ini);  // also reads the extra devices of the port table
    void SavePortSettings(IniStore& ini);
    // SetBaudRate(115200); ClosePort; notes what the system says about the port the next
    // exchange would use. Opens no port.
    void CloseAtStart(bool autoSearch);
    // One line on that port for the status line; empty when nothing is known to be wrong.
    QString StartNote(bool english) const;
    void SelectPortDialog(QWidget* owner);
    // Done: the five commands are to be enabled; Failed: disabled; Unchanged: as they were.
    Outcome ReadSettings(QWidget* owner, TMK& mk, bool autoSearch);
    SequenceOutcome WriteSettings(QWidget* owner, TMK& mk, bool autoSearch, const QString& iniPath);
    // The folder of the backups the writes leave (AppSettings::BackupFolder).
    QString BackupFolder(const QString& iniPath) const;
    // Where the backups are listed from (AppSettings::BackupFolders).
    QStringList BackupFolders(const QString& iniPath) const;
    // Device path of the port the link uses (the last exchange's); empty when there is none.
    QString PortPath();
    // Asks a running sequence to stop (as its Cancel button would).
    void RequestCancel();

    TZQ_RS& Link();
    // Every frame of the last exchanges, for "save the exchange log".
    ExchangeLog& Log();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace mk::gui
