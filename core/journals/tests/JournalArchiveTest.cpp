// The long-term series from the real vehicle history: three archived reads of one vehicle
// whose journals overlap give every record once; another vehicle's reads stay out.
#include "journals/JournalArchive.h"

#include "model/FactoryImage.h"
#include "model/MK.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

using namespace mk;
namespace fs = std::filesystem;
namespace jr = mk::journal_record;

namespace {

struct Trip {
    int day, month, km;
};

// An MK's memory whose trip journal holds `trips`, newest first, and the overall distance the
// label proposal follows.
std::vector<uint8_t> Image(const std::vector<Trip>& trips, int64_t sumPath) {
    TMK m;
    m.Image = BuildFactoryImage({});
    m.LoadBlocksAfterRead();
    ClearTripJournal(m.Records);
    ClearTankJournal(m.Records);
    for (size_t i = 0; i < trips.size(); ++i) {
        const JournalArea a = TripArea();
        Write(m.Records, a.Field(int(i), jr::TimeOfDay), 8 * 60);
        Write(m.Records, a.Field(int(i), jr::Day), trips[i].day);
        Write(m.Records, a.Field(int(i), jr::Month), trips[i].month);
        Write(m.Records, a.Field(int(i), jr::TravelTime), 1800);
        Write(m.Records, a.Field(int(i), jr::Distance), trips[i].km * 1000);
        Write(m.Records, a.Field(int(i), jr::Petrol), trips[i].km * 80);
        Write(m.Records, a.Field(int(i), jr::Gas), 0);  // every byte of the record, as the MK keeps it
    }
    m.Set("AllSumPath", sumPath);
    m.StoreBlock(1);
    m.StoreBlock(7);
    return m.Image;
}

// Seconds since 1970 of noon, local time, on that day.
int64_t Noon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

HistoryEntry Read(const std::string& label, int64_t time) {
    HistoryEntry e;
    e.kind = HistoryKind::Read;
    e.label = label;
    e.time = time;
    e.deviceCode = 1;
    return e;
}

} // namespace

TEST(JournalArchive, ThreeArchivedReadsWithOverlappingRecordsCountEachOnce) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("mk-archive-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    {
        History h(dir.string());
        // Over a new year: 20.11, 12.12 and 30.12 in the first read, and so on.
        h.Archive(Read("AB 123", Noon(2026, 1, 5)), Image({{3, 1, 8}, {30, 12, 60}, {12, 12, 20}, {20, 11, 50}}, 1000));
        h.Archive(Read("XY 999", Noon(2026, 2, 1)), Image({{31, 1, 500}}, 99));  // another car
        h.Archive(Read("AB 123", Noon(2026, 2, 20)), Image({{14, 2, 90}, {3, 1, 8}, {30, 12, 60}, {12, 12, 20}}, 2000));
        h.Archive(Read("AB 123", Noon(2026, 3, 2)), Image({{1, 3, 10}, {14, 2, 90}, {3, 1, 8}, {30, 12, 60}}, 3000));
    }
    History h(dir.string());
    std::string reason;
    ASSERT_TRUE(h.Load(reason)) << reason;
    // The vehicle of an image read today: the one whose overall distance it continues.
    const std::vector<ArchivedRead> reads = ArchivedReadsOfVehicle(h, 1, Image({}, 3500));
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ((std::vector<int>{reads[0].year, reads[0].month, reads[0].day}), (std::vector<int>{2026, 1, 5}));

    const JournalHistory merged = MergeReads(reads);
    ASSERT_EQ(merged.trips.size(), 6u);
    const int km[] = {50, 20, 60, 8, 90, 10};
    const int year[] = {2025, 2025, 2025, 2026, 2026, 2026};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(merged.trips[i].figures.distance, km[i] * 1000) << i;
        EXPECT_EQ(merged.trips[i].year, year[i]) << i;
    }
    EXPECT_TRUE(ArchivedReadsOfVehicle(h, 1, Image({}, 10)).empty());  // no vehicle went back in distance
    fs::remove_all(dir);
}
