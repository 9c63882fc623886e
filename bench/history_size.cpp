// The vehicle history at workshop scale: archives N entries (default 10 000: 100 vehicles of
// 100 visits, 8 KB MKs), then prints what they take on disk and what reading the index at
// start costs. Usage: bench_history_size [ENTRIES] [FOLDER]
#include "history/History.h"
#include "model/FactoryImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

// Fills a history through one History object, then opens the same folder with a second one, so
// that the load figure comes from what was written to disk. Sizes are taken between the two timed
// parts and count in neither. Every entry carries the same factory image; only kind, label and
// time vary.
int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::random_device rd;
    // The random suffix gives a run without FOLDER a directory of its own.
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / ("mk-history-bench-" + std::to_string(rd()));
    const std::vector<uint8_t> image = mk::BuildFactoryImage({8192, 0});
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    {
        // Opening the history falls inside the archiving time; the block's end destroys this
        // object before the index is read back.
        mk::History h(dir.string());
        for (int i = 0; i < n; ++i) {
            mk::HistoryEntry e;
            e.kind = i % 3 == 0 ? mk::HistoryKind::Read : i % 3 == 1 ? mk::HistoryKind::Backup : mk::HistoryKind::Write;
            // Entries 0, 100, 200 and so on share a label, so 10000 entries make 100 visits for
            // each of 100 labels.
            e.label = "vehicle " + std::to_string(i % 100);
            e.time = 1798949700 + i;
            e.port = "/dev/ttyACM0";
            e.deviceCode = 1;
            h.Archive(e, image);
        }
    }
    const double archiveS = std::chrono::duration<double>(Clock::now() - t0).count();
    uintmax_t index = fs::file_size(dir / mk::kHistoryIndexName), images = 0, files = 0;
    for (const auto& f : fs::directory_iterator(dir / "images")) images += f.file_size(), ++files;
    const auto t1 = Clock::now();
    mk::History h(dir.string());
    std::string reason;
    if (!h.Load(reason)) return std::fprintf(stderr, "%s\n", reason.c_str()), 1;
    const auto vehicles = h.Vehicles();
    // Read only after Vehicles() has returned, so the figure covers opening, loading and listing.
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    std::printf("%d entries (%zu vehicles), 8 KB MKs\n", n, vehicles.size());
    std::printf("  archiving         %8.2f ms per entry (image and index line synced to disk)\n", archiveS * 1000 / n);
    std::printf("  index.jsonl       %8.2f MB (%.0f bytes per entry)\n", index / 1e6, double(index) / n);
    std::printf("  images            %8.2f MB in %ju files\n", images / 1e6, files);
    std::printf("  reading the index %8.2f ms (load and list the vehicles, as at start)\n", loadMs);
    // Only the temporary folder is deleted; a folder named by the caller stays with its entries.
    if (argc <= 2) fs::remove_all(dir);
    return 0;
}
