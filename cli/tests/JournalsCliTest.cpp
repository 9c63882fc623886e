// mkctl journals through the real binary, on a file whose journals are written through the
// core API.
#include "tests/support/Isolation.h"
#include "journals/Journals.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Text.h"

#include "MkctlRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

using Outcome = mkctl_test::MkctlRun;
using mkctl_test::ReadAll;

// Fills the journals of a factory file with known values and checks how mkctl journals prints
// them. SetUp creates the file with mkctl new, then FillJournals writes the records through the
// core API and saves it again. The tests only read that file, so the numbers they expect follow
// from the ones written there. Texts are compared in English and Russian, and the cp1251 output
// also with a file written by SaveExport.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class JournalsCliTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test reads a file that was
    // never created.
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mkctl-journals-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        file = (dir / "j.trvs").string();
        Outcome r = Mkctl("new -o \"" + file + "\"");
        ASSERT_EQ(r.code, 0) << r.err;
        FillJournals();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The last trip record, one totals group, one error with a freeze frame; protocol
    // position 6 of the KT-21 list (J1939), whose fault codes are SPN/FMI texts.
    void FillJournals() {
        namespace jr = mk::journal_record;
        namespace er = mk::error_record;
        mk::TMK m;
        mk::LoadSettingsFile(m, file);
        // The same four blocks are loaded here and stored at the end. A field changed in a block
        // left out of the second loop would not reach the saved image.
        for (int k : {1, 7, 11, 13}) m.LoadBlock(k);
        mk::BlockRecords& r = m.Records;
        mk::ClearTripJournal(r);
        mk::ClearTankJournal(r);
        mk::JournalArea trips = mk::TripArea();
        // Time of day is in minutes: 485 = 8 * 60 + 5, printed as 08:05.
        mk::Write(r, trips.Field(0, jr::TimeOfDay), 485);
        mk::Write(r, trips.Field(0, jr::Day), 3);
        mk::Write(r, trips.Field(0, jr::Month), 7);
        // Seconds, metres and thousandths of a litre: 1:00, 50.000 and 4.000. They give the
        // derived columns 50 km/h, 8.0 l per 100 km and 4.00 l per hour.
        mk::Write(r, trips.Field(0, jr::TravelTime), 3600);
        mk::Write(r, trips.Field(0, jr::Distance), 50000);
        mk::Write(r, trips.Field(0, jr::Petrol), 4000);
        // 7260 s is 2:01. With 121 km and 9.68 l this gives 121 / 2.0167 = 60.0 km/h, 8.0 l per
        // 100 km and 4.8 l per hour, all exact to the printed digit.
        m.Set("TripSumTime", 7260);
        m.Set("TripSumPath", 121000);
        m.Set("TripSumPetrol", 9680);
        mk::JournalArea errors = mk::ErrorArea();
        // 1505 = 25 * 60 + 5, printed as 25:05: the hours are not wrapped at 24.
        mk::Write(r, errors.Field(1, er::TimeOfDay), 1505);
        mk::Write(r, errors.Field(1, er::Day), 9);
        mk::Write(r, errors.Field(1, er::Month), 12);
        // The low 16 bits, 0x04BE, are SPN 1214; the next byte is FMI 3 and the top byte is
        // printed as Q = 5. This reading depends on Protocol being 6, set below.
        mk::Write(r, errors.Field(1, er::FaultCode), 0x050304BE);
        mk::Write(r, errors.Field(1, er::SnapshotCode), 0x0171);
        mk::Write(r, errors.Field(1, {16, mk::Enc::I16}), 92);
        // The bits count from the top: 0x80 stands for PID 1, so 0x08 is PID 5. It gives the value
        // 92 its caption in the freeze frame.
        mk::Write(r, mk::Row("PidSet"), 0x08, 0);  // PID 5, coolant temperature
        m.Set("Protocol", 6);
        for (int k : {1, 7, 11, 13}) m.StoreBlock(k);
        mk::SaveSettingsFile(m, file);
    }

    Outcome Mkctl(const std::string& args) const { return mkctl_test::RunMkctl(args); }

    fs::path dir;
    std::string file;
};

} // namespace

TEST_F(JournalsCliTest, TripJournalIsTheExportText) {
    Outcome r = Mkctl("journals \"" + file + "\" --what trips");
    ASSERT_EQ(r.code, 0) << r.err;
    // One heading line and 21 records, the last trip and the numbered ones. Empty records are
    // printed too, so the count does not depend on how many trips were written.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 22);
    EXPECT_TRUE(r.out.rfind("#\tDate and time of rec.\tTravel time\t", 0) == 0) << r.out;
    EXPECT_TRUE(Has(r.out, "\r\nLast\t08:05   3.07\t1:00\t50.000\t4.000\t50\t8.0\t4.00\t250.0\t\r\n1\tEmpty\t"))
        << r.out;

    // cp1251 is byte for byte the export file of the same grid
    r = Mkctl("--lang ru journals \"" + file + "\" --what=trips --encoding cp1251");
    ASSERT_EQ(r.code, 0) << r.err;
    mk::TMK m;
    mk::LoadSettingsFile(m, file);
    const std::string exported = (dir / "export.txt").string();
    mk::SaveExport(exported, mk::TripGrid(m.Records, false));
    EXPECT_EQ(r.out, ReadAll(exported));
    EXPECT_TRUE(Has(r.out, "\r\n\xCF\xEE\xF1\xEB.\t08:05")) << r.out;  // "Посл."

    r = Mkctl("--lang ru journals \"" + file + "\" --what tank");
    ASSERT_EQ(r.code, 0) << r.err;
    // FillJournals cleared the tank journal and wrote nothing to it, so even the newest row reads
    // as empty.
    EXPECT_TRUE(Has(r.out, "\r\nПосл.\tПусто\t\t\t\t\t\t\t\t\r\n")) << r.out;
}

TEST_F(JournalsCliTest, TotalsAndErrorsWithTheFilesProtocol) {
    Outcome r = Mkctl("journals \"" + file + "\" --what totals");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\r\nTrip\r\nTime\t2:01\t\r\nMileage,m\t121.000\t\r\nExpense, l\t9.680\t\r\n"
                           "Av.speed, km/h\t60.0\t\r\nAv.exp., l/100\t8.0\t\r\nAv.exp., l/h\t4.8\t\r\n"))
        << r.out;
    EXPECT_TRUE(r.out.rfind("Cumulative / General\r\n", 0) == 0) << r.out;
    EXPECT_TRUE(Has(r.out, "\r\nGas only\r\nTime\t0:00\t\r\n")) << r.out;

    r = Mkctl("journals \"" + file + "\" --what errors");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "#\tTime\tTrouble code\t\r\n0\t\t\t\r\n"
                           "1\t25:05 9.12\tSPN = 1214  FMI = 3  Q = 5\t\r\n2\t\t\t\r\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Freeze frame of record 1\r\nTrouble code\tP0171\t\r\nEng.coolant temper., C\t92\t\r\n"))
        << r.out;
    // Only record 1 was given a snapshot code. Records without one keep their row in the table but
    // get no freeze frame section.
    EXPECT_FALSE(Has(r.out, "record 0")) << r.out;

    // Without --what the command prints all the journals, each under its own title and with a
    // blank line between them.
    r = Mkctl("--lang ru journals \"" + file + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part : {"Журнал поездок\r\n#\t", "\r\n\r\nЖурнал заправок\r\n", "\r\n\r\nСредние\r\nНакопительные / Общие\r\n",
                             "\r\n\r\nЖурнал ошибок\r\n#\tВремя\tКод ошибки\t\r\n", "ТОЖ, С\t92\t\r\n"})
        EXPECT_TRUE(Has(r.out, part)) << part;
}

TEST_F(JournalsCliTest, RefusesBadArguments) {
    struct Case { std::string args, message; };
    // Apart from the first and last cases the file is good, so the refusal can only come from the
    // option. "trip" shows that a shortened "trips" is not accepted.
    const Case cases[] = {
        {"journals", "no settings file given"},
        {"journals \"" + file + "\" --what trip", "--what takes"},
        {"journals \"" + file + "\" --encoding latin1", "--encoding takes"},
        {"journals \"" + file + "\" --what", "missing value"},
        {"journals \"" + file + "\" --colour", "unknown option"},
        {"journals \"" + (dir / "none.trvs").string() + "\"", "none.trvs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Mkctl(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}
