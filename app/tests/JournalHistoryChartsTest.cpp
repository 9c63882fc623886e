// The journals viewer opened from the main window shows the long-term charts of the vehicle
// the loaded settings belong to, from its archived reads: each record once.
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "gui/Messages.h"
#include "history/History.h"
#include "journals/JournalCharts.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"
#include "viewers/JournalChartsPage.h"
#include "viewers/ViewJournals.h"

#include "tests/support/JournalFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>


using namespace mk;
using namespace mk::gui;

namespace {

using fixture::ImageWithTrips;
using fixture::LocalNoon;

} // namespace

// Archives three reads of one vehicle with overlapping trips, opens a further image through the
// main window and takes the trip distances from the charts of the journals dialog. init points the
// program at a history folder inside dir_ before a window exists. The hook given to
// SetJournalsTestHook copies the months and sums the kilometres while the dialog is alive; the
// checks follow once it has closed.
class JournalHistoryChartsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString P(const QString& name) const { return dir_.filePath(name); }

private slots:
    void init() {
        // Has to be set before the window is built, and has to name the same folder the test
        // archives into.
        qputenv("MK_HISTORY_FOLDER", P("history").toUtf8());
        EnglishVersion = true;
        SetMessageHandler([](MessageKind, const QString&) { return false; });
    }
    void cleanup() {
        // Handler and hook are global, and the hook's lambda captures locals of the test by
        // reference, so it must not outlive the test.
        SetMessageHandler(nullptr);
        SetJournalsTestHook(nullptr);
    }

    void theLoadedVehiclesArchivedReadsAreChartedOverMonths() {
        using T = fixture::Trip;
        // Day, month, kilometres. The reads overlap: 30.12 is in a and b, 14.2 and 3.1 are in b
        // and c. No year is given, so December becomes 2025 through the read times.
        const std::vector<T> a{{30, 12, 60}, {12, 12, 20}, {20, 11, 50}}, b{{14, 2, 90}, {3, 1, 8}, {30, 12, 60}},
            c{{1, 3, 10}, {14, 2, 90}, {3, 1, 8}};
        {
            History h(P("history").toStdString());
            for (const auto& [time, image] :
                 {std::pair{LocalNoon(2026, 1, 2), ImageWithTrips(a, 1000)},
                  std::pair{LocalNoon(2026, 2, 20), ImageWithTrips(b, 2000)},
                  std::pair{LocalNoon(2026, 3, 2), ImageWithTrips(c, 3000)}}) {
                HistoryEntry e;
                e.label = "AB 123";
                e.time = time;
                e.deviceCode = 1;
                h.Archive(e, image);
            }
        }
        TMK visit;
        // Repeats the trips of the third archived read, which must not count again.
        visit.Image = ImageWithTrips(c, 3100);
        SaveSettingsFile(visit, P("visit.trvs").toStdString());
        testkit::WriteIni(P("mkconfig.ini"), "[Common]\nAuto=0\nEnglishVersion=1\n");
        TMainForm w(P("mkconfig.ini"));
        w.show();
        w.SetFileChooser([&](bool) { return P("visit.trvs"); });
        QTest::mouseClick(testkit::Button(w, "bLoadParams"), Qt::LeftButton);
        // The label was given to the archive entries alone, so the window has matched the loaded
        // file with them.
        QCOMPARE(w.findChild<QComboBox*>("cbVehicle")->currentText(), QString("AB 123"));

        std::vector<std::string> months;
        double km = 0;
        const QString shots = qEnvironmentVariable("MK_SCREENSHOTS");  // pictures to look at, when asked
        SetJournalsTestHook([&](TMK_ViewJournalsDlg& dlg) {
            const std::vector<ChartData>& charts = dlg.Charts()->Charts();
            for (size_t i = 0; i < charts.size(); ++i) {
                const ChartData& c = charts[i];
                if (c.id == "history-trip-distance") {
                    months = c.categories;
                    for (const ChartPoint& p : c.series.at(0).points) km += p.value;
                }
                if (!shots.isEmpty() && c.id.rfind("history-", 0) == 0) {
                    dlg.pcMain()->setCurrentIndex(4);
                    dlg.Charts()->ShowChart(int(i));
                    QApplication::processEvents();
                    dlg.grab().save(shots + "/" + QString::fromStdString(c.id) + ".png");
                }
            }
            dlg.reject();
        });
        QTest::mouseClick(testkit::Button(w, "bViewJournals"), Qt::LeftButton);
        QCOMPARE(months, (std::vector<std::string>{"11.2025", "12.2025", "01.2026", "02.2026", "03.2026"}));
        // The sum is 238; without merging, the archive alone would give 130 + 158 + 108 = 396.
        QCOMPARE(km, 50.0 + 20 + 60 + 8 + 90 + 10);  // every trip once, of the three reads and this one
    }
};

QTEST_MAIN(JournalHistoryChartsTest)
#include "JournalHistoryChartsTest.moc"
