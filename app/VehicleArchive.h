#pragma once
// The main window's side of the vehicle history: each read and each write archived under the
// vehicle's label at once, the label proposed for an MK that comes back, and a label the user
// types afterwards given to what the last exchange archived.
#include "exchange/Sequences.h"

#include <QString>
#include <QStringList>

namespace mk {
class TMK;
}

namespace mk::gui {

class VehicleArchive {
public:
    explicit VehicleArchive(QString iniPath) : iniPath_(std::move(iniPath)) {}
    QString Folder() const;
    // The labels of the history, the last visited first.
    QStringList Vehicles() const;
    // The label of the vehicle whose history matches the settings ("" for none).
    QString Propose(const TMK& mk) const;
    // Archive the read under the proposed label; returns that label. A failure sets `error`.
    QString AfterRead(const TMK& mk, const QString& port, QString& error);
    // Archive a write's backup and what was written under `label` (when empty, the one
    // proposed for the MK's memory before the write); returns the label used.
    QString AfterWrite(const TMK& mk, const QString& label, const QString& port, const SequenceOutcome& r,
                       QString& error);
    // Gives the entries of the last exchange another label.
    void Relabel(const QString& label, QString& error);

private:
    void Prune();
    QString iniPath_;
    QStringList lastIds_;
};

} // namespace mk::gui
