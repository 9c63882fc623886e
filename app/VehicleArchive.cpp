/*
 * Records exchanges with an MK in the vehicle history and ties them to a vehicle label. Each
 * operation loads its own History from the folder that the ini file gives, so no history stays in
 * memory between calls. What does persist is lastIds_: AfterRead and AfterWrite refill it with the
 * ids they archived, and Relabel later applies a typed label to those entries. Both archiving
 * calls finish by pruning.
 */
#include "app/VehicleArchive.h"

#include "history/Visits.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "platform/HistoryPath.h"
#include "platform/QtIniStore.h"
#include "review/Changes.h"

namespace mk::gui {

QString VehicleArchive::Folder() const {
    platform::QtIniStore ini(iniPath_);
    return platform::HistoryFolderPath(ini);
}

QStringList VehicleArchive::Vehicles() const {
    History h(Folder().toStdString());
    std::string reason;
    QStringList list;
    if (h.Load(reason))
        for (const HistoryVehicle& v : h.Vehicles()) list << QString::fromStdString(v.label);
    return list;
}

QString VehicleArchive::Propose(const TMK& mk) const {
    History h(Folder().toStdString());
    std::string reason;
    if (!h.Load(reason)) return {};
    const auto label = h.ProposeLabel(mk.DeviceCode, mk.Image);
    return label ? QString::fromStdString(*label) : QString();
}

QString VehicleArchive::AfterRead(const TMK& mk, const QString& port, QString& error) {
    // Cleared before anything can fail, so that after a failed load Relabel finds no ids and
    // cannot rename the entries of an earlier exchange.
    lastIds_.clear();
    History h(Folder().toStdString());
    std::string reason;
    if (!h.Load(reason)) {
        error = QString::fromStdString(reason);
        return {};
    }
    const auto proposed = h.ProposeLabel(mk.DeviceCode, mk.Image);
    const std::string label = proposed.value_or("");
    try {
        // The id is stored before Prune runs, so if pruning throws, the archived read can still be
        // relabelled.
        lastIds_ << QString::fromStdString(ArchiveRead(h, label, port.toStdString(), mk.DeviceCode, mk.Image).id);
        Prune();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return QString::fromStdString(label);
}

QString VehicleArchive::AfterWrite(const TMK& mk, const QString& label, const QString& port, const SequenceOutcome& r,
                                   QString& error) {
    lastIds_.clear();
    // Without a backup nothing is archived, and the caller's label comes back with error
    // untouched.
    if (r.backupPath.empty()) return label;
    History h(Folder().toStdString());
    std::string reason;
    if (!h.Load(reason)) {
        error = QString::fromStdString(reason);
        return label;
    }
    bool verified = true;
    {
        platform::QtIniStore ini(iniPath_);
        verified = ini.ReadBool("Common", "VerifyWrite", true);
    }
    try {
        TMK before;
        LoadSettingsFile(before, r.backupPath);
        std::string use = label.toStdString();
        // The proposal is matched against the backup, the memory before the write, because
        // mk.Image already holds the new settings.
        if (use.empty()) use = h.ProposeLabel(before.DeviceCode, before.Image).value_or("");
        const int changes =
            static_cast<int>(ListChanges(before.Image, mk.Image, ModelTexts(mk.DeviceCode, mk.Image)).size());
        const ArchivedWrite a = ArchiveWrite(h, use, port.toStdString(), r, verified, mk.DeviceCode, mk.Image, changes);
        // One write leaves up to two ids, backup and write; an entry with an empty id is skipped.
        for (const HistoryEntry* e : {&a.backup, &a.write})
            if (!e->id.empty()) lastIds_ << QString::fromStdString(e->id);
        Prune();
        return QString::fromStdString(use);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return label;
    }
}

void VehicleArchive::Relabel(const QString& label, QString& error) {
    if (lastIds_.isEmpty()) return;
    History h(Folder().toStdString());
    std::string reason;
    if (!h.Load(reason)) {
        error = QString::fromStdString(reason);
        return;
    }
    try {
        for (const QString& id : lastIds_) {
            const HistoryEntry* e = h.Find(id.toStdString());
            // An id no longer in the history is passed over, as is an entry that already bears the
            // label.
            if (e && e->label != label.toStdString()) h.Relabel(id.toStdString(), label.toStdString());
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
}

// Only when the user set a number: [Common] KeepHistory entries per vehicle.
void VehicleArchive::Prune() {
    int keep = 0;
    {
        platform::QtIniStore ini(iniPath_);
        keep = ini.ReadInteger("Common", "KeepHistory", 0);
    }
    // A missing key reads as 0, so nothing is deleted by default.
    if (keep <= 0) return;
    History h(Folder().toStdString());
    std::string reason;
    if (h.Load(reason)) h.Prune(keep);
}

} // namespace mk::gui
