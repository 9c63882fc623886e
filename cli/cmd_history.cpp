// mkctl history: the vehicles of the history, one vehicle's entries, and what changed between
// two of them.
#include "Command.h"
#include "DeviceSession.h"
#include "HistoryOptions.h"

#include "exchange/Backups.h"
#include "history/History.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"
#include "util/FileIo.h"

#include <cstdio>
#include <iostream>
#include <set>

namespace mkctl {
namespace {

// Lists the vehicle history and compares two of its entries. RunHistory parses the arguments,
// loads the history index once and then takes one of four exits: the label proposed for a file,
// the list of vehicles, the entries under one label, or the differences between two of those
// entries. Backups that no entry names are found by LooseBackups and count as unlabelled. Pick
// turns what the user typed after --diff into an entry, using the same list that the listing
// prints, so both must keep the order of EntriesOf.
std::string KindText(mk::HistoryKind k) {
    switch (k) {
    case mk::HistoryKind::Read: return Msg("чтение", "read");
    case mk::HistoryKind::Backup: return Msg("резервная копия", "backup");
    case mk::HistoryKind::Write: return Msg("запись", "write");
    }
    // Reached only for a value outside the three handled above; the kind column is then empty.
    return {};
}

// Builds one tab-separated row: id, kind, local time, port, code. An empty port becomes "-" so
// that the later columns keep their places, and only a write gets a sixth column.
std::string EntryLine(const mk::HistoryEntry& e) {
    char code[16];
    // Device code 1 with variant 5 gives "0x0001/5": the code is padded to four hex digits, the
    // variant is plain decimal.
    std::snprintf(code, sizeof code, "0x%04X/%u", e.deviceCode, e.variant);
    std::string line = e.id + "\t" + KindText(e.kind) + "\t" + LocalTime(e.time) + "\t" +
                       (e.port.empty() ? "-" : e.port) + "\t" + code;
    // A negative count of changes is shown as "?", which keeps it apart from a real 0. The check
    // result follows in the same column, and only when there is one.
    if (e.kind == mk::HistoryKind::Write) {
        line += "\t" + (e.changes < 0 ? std::string("?") : std::to_string(e.changes)) + Msg(" изм.", " changes");
        if (!e.verify.empty()) line += Msg(", проверка: ", ", check: ") + e.verify;
    }
    return line;
}

// Old backups that no history entry names: made before the history, or by writes without a label.
std::vector<mk::BackupEntry> LooseBackups(const mk::History& h, const std::vector<std::string>& folders) {
    // Entries name their backup by bare file name, so the set holds names and each listed path is
    // cut down to its name before the lookup. Two files of the same name in different folders
    // therefore count as the same backup.
    std::set<std::string> named;
    for (const mk::HistoryEntry& e : h.Entries())
        if (!e.backupFile.empty()) named.insert(e.backupFile);
    std::vector<mk::BackupEntry> loose;
    for (const mk::BackupEntry& b : mk::ListBackups(folders)) {
        // Both separators are accepted: "a/b.trvs" gives "b.trvs". Without a separator
        // find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is taken as the
        // name.
        const std::string name = b.path.substr(b.path.find_last_of("/\\") + 1);
        if (!named.count(name)) loose.push_back(b);
    }
    return loose;
}

// An entry by its id or by its number in the listing (1 the newest).
const mk::HistoryEntry* Pick(const mk::History& h, const std::vector<mk::HistoryEntry>& list, const std::string& which) {
    // A number within the listing wins over an id of the same spelling. With 5 entries "2" is the
    // second newest, while "0" or "9" falls through and is looked up as an id.
    long long n = 0;
    // The test n >= 1 has to come before the cast, since a negative number would turn into a huge
    // size_t. The entry is looked up again in h by its id, so the result is not the address of an
    // element of list.
    if (ParseNumber(which, n) && n >= 1 && static_cast<size_t>(n) <= list.size())
        return h.Find(list[static_cast<size_t>(n - 1)].id);
    // This searches the whole history, not just list, and may find nothing. The caller has to
    // check both for null and for the label.
    const mk::HistoryEntry* e = h.Find(which);
    return e;
}

// The order of the branches decides when options are combined: --propose returns before the label
// is looked at, and --diff is reached only with a label. Messages go through Fail, whose result is
// the exit code.
int RunHistory(const std::vector<std::string>& args) {
    std::string folder, label, backups;
    // An empty label is a valid choice, the unlabelled entries, so label.empty() cannot tell
    // whether a label was asked for. This flag does.
    bool byLabel = false;
    std::vector<std::string> diff;
    std::string propose;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // These three options share one check for a missing value; --propose and --diff make their
        // own below.
        const bool takesValue = a == "--history" || a == "--label" || a == "--backups";
        if (takesValue && i + 1 >= args.size()) return Fail(a + Msg(": нет значения", ": value missing"));
        if (a == "--history") {
            folder = args[++i];
        } else if (a == "--label") {
            label = args[++i];
            byLabel = true;
        } else if (a == "--unlabelled") {
            // Drops the value of an earlier --label, so the last of the two options wins.
            label.clear();
            byLabel = true;
        } else if (a == "--backups") {
            backups = args[++i];
        } else if (a == "--propose") {
            if (i + 1 >= args.size()) return Fail(a + Msg(": нет имени файла", ": file name missing"));
            propose = args[++i];
        } else if (a == "--diff") {
            // Both names must follow: with --diff at index 3, indexes 4 and 5 have to exist.
            // Stepping i by 2 here plus the loop's own step goes on at index 6.
            if (i + 2 >= args.size()) return Fail(Msg("--diff: нужны две записи", "--diff: two entries are needed"));
            diff = {args[i + 1], args[i + 2]};
            i += 2;
        } else {
            return Fail(Msg("неизвестный аргумент: ", "unknown argument: ") + a);
        }
    }
    // Numbers given to --diff count within the listing of one label, so a label is needed;
    // --unlabelled satisfies this too.
    if (!diff.empty() && !byLabel) return Fail(Msg("--diff нужен --label", "--diff needs --label"));
    QtAppScope qt;
    mk::History h(HistoryFolder(folder));
    std::string reason;
    if (!h.Load(reason)) return Fail(reason);
    // Skipped index lines are only a warning. It goes to stderr, so the tab-separated rows on
    // stdout are not disturbed.
    if (h.SkippedLines() > 0)
        std::cerr << "mkctl: " << h.SkippedLines()
                  << Msg(" строк(и) указателя истории не прочитаны", " lines of the history index could not be read")
                  << "\n";
    if (!propose.empty()) {
        mk::TMK m;
        mk::LoadSettingsFile(m, propose);
        const auto found = h.ProposeLabel(m.DeviceCode, m.Image);
        // No match gets kDiffer rather than the plain failure code, so a script can tell it from
        // an unreadable file or history.
        if (!found) return Fail(Msg("ни одна машина истории не подходит", "no vehicle of the history matches"), kDiffer);
        std::cout << *found << "\n";
        return kOk;
    }
    // A folder given with --backups replaces the default folders; it is not added to them.
    const std::vector<std::string> backupFolder = backups.empty() ? DefaultBackupFolders() : std::vector<std::string>{backups};

    if (!byLabel) {
        for (const mk::HistoryVehicle& v : h.Vehicles())
            std::cout << v.label << "\t" << LocalTime(v.lastVisit) << "\t" << v.entries << "\n";
        // Three entries without a label and two loose backups give 5. The row is left out at 0,
        // and its "-" stands where the vehicles have their last visit.
        const size_t unlabelled = h.EntriesOf("").size() + LooseBackups(h, backupFolder).size();
        if (unlabelled > 0) std::cout << Msg("(без метки)", "(unlabelled)") << "\t-\t" << unlabelled << "\n";
        return kOk;
    }
    // The numbers of --diff index this list, so it must not be sorted or filtered before Pick uses
    // it.
    const std::vector<mk::HistoryEntry> list = h.EntriesOf(label);
    if (diff.empty()) {
        for (const mk::HistoryEntry& e : list) std::cout << EntryLine(e) << "\n";
        // Loose backups follow the unlabelled entries with their path in place of an id. They are
        // not in list, so --diff has no number for them.
        if (label.empty())
            for (const mk::BackupEntry& b : LooseBackups(h, backupFolder))
                std::cout << mk::ShownPath(b.path) << "\t" << KindText(mk::HistoryKind::Backup) << "\n";
        // A label without entries is an unknown label and fails; having nothing unlabelled is a
        // normal, empty result.
        return list.empty() && !label.empty() ? Fail(Msg("нет такой метки: ", "no such label: ") + label) : kOk;
    }
    const mk::HistoryEntry* ea = Pick(h, list, diff[0]);
    const mk::HistoryEntry* eb = Pick(h, list, diff[1]);
    // An id is found in the whole history, so it can belong to another vehicle. The label test
    // refuses it, as well as a name that found nothing.
    for (auto [e, which] : {std::pair{ea, diff[0]}, std::pair{eb, diff[1]}})
        if (!e || e->label != label) return Fail(Msg("нет записи ", "no entry ") + which + Msg(" у метки ", " under the label ") + label);
    uint16_t ca = 0, cb = 0;
    std::vector<uint8_t> ia, ib;
    // Loading stops at the first image that fails, and reason then describes that one.
    if (!h.LoadImage(*ea, ca, ia, reason) || !h.LoadImage(*eb, cb, ib, reason)) return Fail(reason);
    // The texts for the rows are built from the second entry's code and image, the state being
    // compared to.
    const auto rows = mk::ListChanges(ia, ib, mk::ModelTexts(cb, ib));
    // Ids are printed even when numbers were typed. As 1 is the newest, "--diff 2 1" shows the
    // change from the older entry to the newer.
    std::cout << ea->id << " -> " << eb->id << "\n";
    if (rows.empty()) std::cout << "  " << mk::NothingDiffers() << "\n";
    else std::cout << mk::ChangesText(rows);
    std::cout << std::flush;
    // Output that could not be written outranks the comparison: kError is returned whether or not
    // rows differ.
    return std::cout ? (rows.empty() ? kOk : kDiffer) : kError;
}

// The exit codes listed in this text are those RunHistory returns, so the two have to change
// together.
MKCTL_COMMAND("history", "list the vehicle history and what changed between two entries",
              "[--history DIR] [--label L | --unlabelled [--backups DIR]] [--diff A B]\n"
              "[--propose FILE.trvs]\n"
              "Without --label: one line per vehicle label, newest visit first (label, last\n"
              "visit, number of entries), then '(unlabelled)' with the number of entries without\n"
              "a label and of backups no entry names (those made before the history, from\n"
              "DIR, by default the \"backups\" folder beside the application settings file;\n"
              "on Windows, for the per-user file, Documents\\mkconfig\\backups and that folder).\n"
              "With --label L: L's entries, newest first (id, read/backup/write, local time,\n"
              "port, DeviceCode/firmware variant; a write's number of changes and check).\n"
              "--diff A B lists what differs from entry A to entry B (ids, or numbers of the\n"
              "listing, 1 the newest) by page and caption, as the review does. The history lives\n"
              "in [Common] HistoryFolder of the application settings file, by default \"MK\n"
              "history\" in the documents folder; --history DIR names another. --propose prints\n"
              "the label of the vehicle whose history matches the file (same DeviceCode,\n"
              "firmware variant and initial mileage, overall distance not below the last\n"
              "recorded), exit 1 when none does.\n"
              "Exit codes: 0 done (--diff: nothing differs), 1 --diff: something differs,\n"
              "2 bad arguments, an unreadable history or file, an unknown label or entry.",
              RunHistory);

} // namespace
} // namespace mkctl
