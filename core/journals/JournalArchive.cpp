/*
 * Collects the block 7 records from a vehicle's archived reads and backups, oldest first, each set
 * dated by the local day of its entry. An entry whose image does not load, or whose block 7 is
 * shorter than its record, is passed over so that one bad image does not hide the others.
 */
#include "journals/JournalArchive.h"

#include "model/MK.h"
#include "util/LocalTime.h"

#include <ctime>

namespace mk {

std::vector<ArchivedRead> ArchivedReadsOf(const History& h, const std::string& label) {
    std::vector<ArchivedRead> reads;
    for (const HistoryEntry& e : h.ReadsOf(label)) {
        TMK m;
        std::string reason;
        if (!h.LoadImage(e, m.DeviceCode, m.Image, reason)) continue;
        try {
            m.ReadDirectory();
            if (m.BlockBytes(7) < static_cast<size_t>(RecordSize(7))) continue;
            m.LoadBlock(7);
        } catch (const std::exception&) {
            continue;
        }
        // The MK's clock keeps the vehicle's local time: the entry's local day dates its records.
        const std::tm local = LocalTimeOf(e.time);
        ArchivedRead r;
        // tm_year counts from 1900 and tm_mon from 0: January 2027 arrives as 127 and 0.
        r.year = local.tm_year + 1900;
        r.month = local.tm_mon + 1;
        r.day = local.tm_mday;
        r.records = std::move(m.Records);
        reads.push_back(std::move(r));
    }
    return reads;
}

std::vector<ArchivedRead> ArchivedReadsOfVehicle(const History& h, uint16_t deviceCode,
                                                 const std::vector<uint8_t>& image) {
    const std::optional<std::string> label = h.ProposeLabel(deviceCode, image);
    return label ? ArchivedReadsOf(h, *label) : std::vector<ArchivedRead>{};
}

} // namespace mk
