// mkctl journals --csv on the simulated MK's sample journals (with a record that never moved
// added), opened by LibreOffice Calc in both languages: every cell lands in its own column and
// every number arrives as a number of the same value.
#include "tests/support/Isolation.h"
#include "journals/JournalCsv.h"
#include "journals/Journals.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include "MkctlRun.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>

namespace {

// One sheet as Calc read it: rows of (value type, value, text).
struct CalcCell {
    // All three are empty for a blank cell. The value is the raw number Calc stores, kept apart
    // from the text it displays.
    std::string type, value, text;
};
using CalcSheet = std::vector<std::vector<CalcCell>>;

// Returns the value as written in the tag, still escaped, or an empty string when the attribute is
// absent.
std::string Attr(const std::string& tag, const std::string& name) {
    // The leading space and the closing =" make the name match whole: office:value does not match
    // inside office:value-type.
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

std::string Unescape(std::string s) {
    // The ampersand comes last: &amp;lt; must end as the text &lt;, but decoded first it would
    // turn into < on a later pass.
    const std::pair<const char*, const char*> ents[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // The search resumes behind each replacement, so an ampersand just produced is not decoded a
    // second time: &amp;amp; gives &amp;.
    for (const auto& [from, to] : ents)
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::strlen(to))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The rows and cells of the first table of a flat OpenDocument spreadsheet.
CalcSheet ReadFods(const std::string& xml) {
    CalcSheet sheet;
    // The trailing space keeps this from matching longer tag names such as table:table-row. With
    // no table, every later find yields npos, the largest size_t, so the loop is not entered and
    // the sheet stays empty.
    size_t pos = xml.find("<table:table ");
    const size_t end = xml.find("</table:table>", pos);
    while ((pos = xml.find("<table:table-row", pos)) < end) {
        const size_t rowEnd = xml.find("</table:table-row>", pos);
        std::vector<CalcCell> row;
        size_t c = pos;
        while ((c = xml.find("<table:table-cell", c)) < rowEnd) {
            const size_t tagEnd = xml.find('>', c);
            const std::string tag = xml.substr(c, tagEnd - c + 1);
            CalcCell cell{Attr(tag, "office:value-type"), Attr(tag, "office:value"), {}};
            // A tag ending in /> has no content. Searching on from it would pick up the text of a
            // later cell.
            if (tag[tag.size() - 2] != '/') {
                const size_t close = xml.find("</table:table-cell>", tagEnd);
                const size_t p = xml.find("<text:p>", tagEnd);
                // Takes the first paragraph only, and only if it starts before this cell closes; 8
                // is the length of <text:p>.
                if (p < close) cell.text = Unescape(xml.substr(p + 8, xml.find("</text:p>", p) - p - 8));
            }
            // Calc writes a run of equal cells once with a count. Expanding it keeps the index in
            // the row equal to the CSV column: a count of 3 adds three cells.
            const std::string repeated = Attr(tag, "table:number-columns-repeated");
            const int times = repeated.empty() ? 1 : std::atoi(repeated.c_str());
            // The cap of 64 cells stops a long run of blanks at the end of a row from being
            // expanded in full.
            for (int i = 0; i < times && row.size() < 64; ++i) row.push_back(cell);
            c = tagEnd;
        }
        sheet.push_back(std::move(row));
        pos = rowEnd;
    }
    return sheet;
}

// Gives each test a scratch folder with a settings file saved by the simulated MK and then edited.
class JournalsCsvCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mkctl-csv-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        file = (dir / "sample.trvs").string();
        Sim sim(dir, {"--save", file, "--quiet"});
        // A fatal failure here makes gtest skip the test body, while TearDown still removes the
        // folder.
        ASSERT_FALSE(sim.Path().empty()) << sim.Log();
        ASSERT_EQ(sim.Stop(), 0) << sim.Log();
        // A trip standing with the engine running: no distance, so no consumption.
        namespace jr = mk::journal_record;
        mk::TMK m;
        mk::LoadSettingsFile(m, file);
        m.LoadBlock(7);
        const mk::JournalArea trips = mk::TripArea();
        // Only four fields are written; the rest of record 5 keeps what the sample holds.
        mk::Write(m.Records, trips.Field(5, jr::Day), 30);
        mk::Write(m.Records, trips.Field(5, jr::Month), 5);
        mk::Write(m.Records, trips.Field(5, jr::TravelTime), 600);
        mk::Write(m.Records, trips.Field(5, jr::Petrol), 90);
        // The edits above are in the block's record; storing the block carries them into the image
        // before the file is saved.
        m.StoreBlock(7);
        mk::SaveSettingsFile(m, file);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    std::string file;
};

} // namespace

// The expected cells come from CsvTable on the same settings file, so this checks the path from
// table through CSV to Calc, not whether the table itself is right.
TEST_F(JournalsCsvCalcTest, EveryJournalOpensInColumnsWithNumbersAsNumbers) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: scripts/install-deps.sh installs it";
    mk::TMK m;
    mk::LoadSettingsFile(m, file);
    const mk::FaultFormat format = mk::FaultFormatOf(m);
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const fs::path out = dir / (english ? "en" : "ru");
        fs::create_directories(out);
        auto r = mkctl_test::RunMkctl(std::string("--lang ") + (english ? "en" : "ru") + " journals " +
                                      mkctl_test::Quote(file) + " --csv " + mkctl_test::Quote(out.string()));
        ASSERT_EQ(r.code, 0) << r.err;
        // What a spreadsheet of that language takes: its separator, UTF-8, its number format.
        const std::string filter = english ? "CSV:44,34,76,1,,1033" : "CSV:59,34,76,1,,1049";
        // A profile inside the scratch folder keeps the user's own LibreOffice settings, or an
        // instance already running, from affecting the conversion.
        const std::string cmd = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --headless --infilter=" + mkctl_test::Quote(filter) + " --convert-to fods --outdir " +
                                mkctl_test::Quote((out / "calc").string());
        std::string files;
        for (mk::CsvJournal j : mk::kCsvJournals)
            files += " " + mkctl_test::Quote((out / (std::string(mk::CsvJournalName(j)) + ".csv")).string());
        ASSERT_EQ(std::system((cmd + files + " >/dev/null 2>&1").c_str()), 0);

        for (mk::CsvJournal j : mk::kCsvJournals) {
            const std::string name(mk::CsvJournalName(j));
            SCOPED_TRACE(name);
            const mk::Grid table = mk::CsvTable(m.Records, j, format, english);
            const CalcSheet sheet = ReadFods(Slurp(out / "calc" / (name + ".fods")));
            // Must hold before the loop below indexes the sheet by the table's rows; extra rows
            // from Calc are allowed.
            ASSERT_GE(sheet.size(), table.size());
            ASSERT_GT(table.size(), 1u);  // every journal of the sample holds records
            for (size_t row = 0; row < table.size(); ++row) {
                for (size_t col = 0; col < table[row].size(); ++col) {
                    const std::string& want = table[row][col];
                    // A row may end before the table's last column. The missing cell counts as
                    // blank, which passes only where an empty cell is wanted.
                    const CalcCell got = col < sheet[row].size() ? sheet[row][col] : CalcCell{};
                    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col) + " " + want);
                    if (want.empty()) {
                        EXPECT_EQ(got.type, "");
                    } else if (std::regex_match(want, std::regex(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?)"))) {
                        EXPECT_EQ(got.type, "float");
                        // Compared as numbers, so 12.50 equals 12.5, and the displayed text, which
                        // depends on the language, plays no part.
                        EXPECT_DOUBLE_EQ(std::stod(got.value), std::stod(want));
                    } else if (want.find(':') != std::string::npos && want.find_first_not_of("0123456789:") == std::string::npos) {
                        // Only the type is checked. This branch must precede the next one, which
                        // would expect a string because of the colon.
                        EXPECT_EQ(got.type, "time");  // times of day and travel times
                    } else if (want.find_first_not_of("0123456789") != std::string::npos) {
                        EXPECT_EQ(got.type, "string");
                        EXPECT_EQ(got.text, want);
                    }
                }
            }
        }
    }
}
