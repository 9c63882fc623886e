// The long-term series from the real vehicle history: three archived reads of one vehicle
// whose journals overlap give every record once; another vehicle's reads stay out.
#include "journals/JournalArchive.h"

#include "tests/support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

using namespace mk;
namespace fs = std::filesystem;

namespace {

using fixture::Trip;
std::vector<uint8_t> Image(const std::vector<Trip>& trips, int64_t sumPath) { return fixture::ImageWithTrips(trips, sumPath); }
int64_t Noon(int year, int month, int day) { return fixture::LocalNoon(year, month, day); }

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
