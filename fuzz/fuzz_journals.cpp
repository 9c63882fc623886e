// Renders every journal and the oscilloscope capture from arbitrary bytes. The first three
// bytes choose the fault format and the language; the rest, repeated as often as needed,
// fills block records 1, 7 and 13 in turn, so that even a short input reaches every record.
// The same bytes are the image the capture is loaded from.
#include "journals/JournalCharts.h"
#include "journals/JournalCsv.h"
#include "journals/Journals.h"
#include "journals/Oscilloscope.h"
#include "util/Error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mk::BlockRecords r(15);
    for (int k = 1; k <= 14; ++k) r[k].assign(static_cast<size_t>(mk::RecordSize(k)), 0);
    if (size < 4) return 0;
    // Every kind, and every branch of kinds 7, 8 and 9, is reachable.
    mk::FaultFormat format{data[0] >= 0xF0 ? 1000 : data[0] % 12, data[1] % 3, data[2] % 3};
    const bool english = data[2] & 0x80;
    const uint8_t* body = data + 3;
    const size_t n = size - 3;
    size_t at = 0;
    for (int k : {1, 7, 13})
        for (auto& b : r[k]) b = body[at++ % n];

    // The charts, the spreadsheet tables and the merge of reads dated by the same bytes.
    mk::JournalCharts(r, format, english);
    for (mk::CsvJournal j : mk::kCsvJournals) mk::CsvText(mk::CsvTable(r, j, format, english), english);
    const std::vector<mk::ArchivedRead> reads{{2000 + data[0] % 100, data[1] % 14, data[2] % 33, r},
                                              {2001 + data[0] % 100, 1, 1, r}};
    mk::MonthlyCharts(mk::MergeReads(reads), english);

    mk::ExportText(mk::TripGrid(r, english));
    mk::ExportText(mk::TankGrid(r, english));
    for (int g = 0; g < mk::kTotalsGroupCount; ++g) {
        auto group = static_cast<mk::TotalsGroup>(g);
        mk::GridText(mk::TotalsGrid(r, group, english));
        mk::ClearTotals(r, group);
    }
    mk::GridText(mk::ErrorGrid(r, format, english));
    for (int i = 0; i < mk::ErrorArea().Count(); ++i) mk::GridText(mk::FreezeFrameGrid(r, i, english));
    mk::ClearTripJournal(r);
    mk::ClearTankJournal(r);
    mk::ClearErrorJournal(r);

    // An 8 KB image, or a shorter one when the first byte is odd.
    std::vector<uint8_t> image(data[0] & 1 ? n * 8 : 8128);
    for (size_t i = 0; i < image.size(); ++i) image[i] = body[i % n];
    mk::Oscilloscope osc;
    osc.Load(image);
    try {
        mk::CaptureTable(osc, osc.TimeBase(), english);
    } catch (const mk::MkError&) {
        // a scale index outside the tables is refused
    }
    (void)osc.Level();
    (void)osc.Reading();
    return 0;
}
