// The journals viewer opened from the main window shows the long-term charts of the vehicle
// the loaded settings belong to, from its archived reads: each record once.
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "gui/Messages.h"
#include "history/History.h"
#include "journals/JournalCharts.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"
#include "viewers/JournalChartsPage.h"
#include "viewers/ViewJournals.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace mk;
using namespace mk::gui;
namespace jr = mk::journal_record;

namespace {

// Settings whose trip journal holds `km` as trips on the given days, newest first.
std::vector<uint8_t> Image(const std::vector<std::pair<int, int>>& dayMonth, const std::vector<int>& km, int64_t sumPath) {
    TMK m;
    m.Image = BuildFactoryImage({});
    m.LoadBlocksAfterRead();
    ClearTripJournal(m.Records);
    for (size_t i = 0; i < km.size(); ++i) {
        const JournalArea a = TripArea();
        Write(m.Records, a.Field(int(i), jr::TimeOfDay), 480);
        Write(m.Records, a.Field(int(i), jr::Day), dayMonth[i].first);
        Write(m.Records, a.Field(int(i), jr::Month), dayMonth[i].second);
        Write(m.Records, a.Field(int(i), jr::TravelTime), 1800);
        Write(m.Records, a.Field(int(i), jr::Distance), km[i] * 1000);
        Write(m.Records, a.Field(int(i), jr::Petrol), km[i] * 80);
        Write(m.Records, a.Field(int(i), jr::Gas), 0);
    }
    m.Set("AllSumPath", sumPath);
    m.StoreBlock(1);
    m.StoreBlock(7);
    return m.Image;
}

int64_t Noon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

} // namespace

class JournalHistoryChartsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString P(const QString& name) const { return dir_.filePath(name); }

private slots:
    void init() {
        qputenv("MK_HISTORY_FOLDER", P("history").toUtf8());
        EnglishVersion = true;
        SetMessageHandler([](MessageKind, const QString&) { return false; });
    }
    void cleanup() {
        SetMessageHandler(nullptr);
        SetJournalsTestHook(nullptr);
    }

    void theLoadedVehiclesArchivedReadsAreChartedOverMonths() {
        const std::vector<std::pair<int, int>> a{{30, 12}, {12, 12}, {20, 11}}, b{{14, 2}, {3, 1}, {30, 12}},
            c{{1, 3}, {14, 2}, {3, 1}};
        {
            History h(P("history").toStdString());
            for (const auto& [time, image] :
                 {std::pair{Noon(2026, 1, 2), Image(a, {60, 20, 50}, 1000)},
                  std::pair{Noon(2026, 2, 20), Image(b, {90, 8, 60}, 2000)},
                  std::pair{Noon(2026, 3, 2), Image(c, {10, 90, 8}, 3000)}}) {
                HistoryEntry e;
                e.label = "AB 123";
                e.time = time;
                e.deviceCode = 1;
                h.Archive(e, image);
            }
        }
        TMK visit;
        visit.Image = Image(c, {10, 90, 8}, 3100);
        SaveSettingsFile(visit, P("visit.trvs").toStdString());
        testkit::WriteIni(P("mkconfig.ini"), "[Common]\nAuto=0\nEnglishVersion=1\n");
        TMainForm w(P("mkconfig.ini"));
        w.show();
        w.SetFileChooser([&](bool) { return P("visit.trvs"); });
        QTest::mouseClick(testkit::Button(w, "bLoadParams"), Qt::LeftButton);
        QCOMPARE(w.findChild<QComboBox*>("cbVehicle")->currentText(), QString("AB 123"));

        std::vector<std::string> months;
        double km = 0;
        SetJournalsTestHook([&](TMK_ViewJournalsDlg& dlg) {
            for (const ChartData& c : dlg.Charts()->Charts())
                if (c.id == "history-trip-distance") {
                    months = c.categories;
                    for (const ChartPoint& p : c.series.at(0).points) km += p.value;
                }
            dlg.reject();
        });
        QTest::mouseClick(testkit::Button(w, "bViewJournals"), Qt::LeftButton);
        QCOMPARE(months, (std::vector<std::string>{"11.2025", "12.2025", "01.2026", "02.2026", "03.2026"}));
        QCOMPARE(km, 50.0 + 20 + 60 + 8 + 90 + 10);  // every trip once, of the three reads and this one
    }
};

QTEST_MAIN(JournalHistoryChartsTest)
#include "JournalHistoryChartsTest.moc"
