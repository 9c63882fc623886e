#pragma once
// Journal records for tests: block records of zeros, one trip or refuelling record written
// field by field, a settings image whose trip journal holds given trips, a local date.
#include "journals/JournalRecords.h"
#include "model/FactoryImage.h"
#include "model/MK.h"

#include <cstdint>
#include <ctime>
#include <vector>

namespace mk::fixture {

inline BlockRecords ZeroRecords() {
    BlockRecords r(15);
    for (int k = 1; k <= 14; ++k) r[k].assign(static_cast<size_t>(RecordSize(k)), 0);
    return r;
}

struct JRec {
    int64_t time, day, month, travel, dist, petrol, gas;
};

inline void PutRecord(BlockRecords& r, const JournalArea& a, int i, const JRec& v) {
    namespace jr = journal_record;
    Write(r, a.Field(i, jr::TimeOfDay), v.time);
    Write(r, a.Field(i, jr::Day), v.day);
    Write(r, a.Field(i, jr::Month), v.month);
    Write(r, a.Field(i, jr::TravelTime), v.travel);
    Write(r, a.Field(i, jr::Distance), v.dist);
    Write(r, a.Field(i, jr::Petrol), v.petrol);
    Write(r, a.Field(i, jr::Gas), v.gas);
}

struct Trip {
    int day, month, km;
};

// A factory image whose journals hold only `trips` (newest first; at 08:00, half an hour,
// 8 l per 100 km), with the overall distance the history's label proposal follows.
inline std::vector<uint8_t> ImageWithTrips(const std::vector<Trip>& trips, int64_t sumPath) {
    TMK m;
    m.Image = BuildFactoryImage({});
    m.LoadBlocksAfterRead();
    ClearTripJournal(m.Records);
    ClearTankJournal(m.Records);
    for (size_t i = 0; i < trips.size(); ++i)
        PutRecord(m.Records, TripArea(), int(i),
                  {8 * 60, trips[i].day, trips[i].month, 1800, trips[i].km * 1000, trips[i].km * 80, 0});
    m.Set("AllSumPath", sumPath);
    m.StoreBlock(1);
    m.StoreBlock(7);
    return m.Image;
}

// Seconds since 1970 of noon, local time, on that day.
inline int64_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

} // namespace mk::fixture
