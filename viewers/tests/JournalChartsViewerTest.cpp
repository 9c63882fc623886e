// The charts page of the journals viewer driven like a user: the tab clicked, a chart chosen
// from the keyboard, the mouse over a bar or a point, the picture saved; the spreadsheet
// export; the long-term charts of archived reads.
#include "tests/support/Isolation.h"
#include "gui/Messages.h"
#include "journals/JournalCharts.h"
#include "journals/JournalCsv.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"
#include "viewers/JournalChartsPage.h"
#include "viewers/ViewJournals.h"
#include "viewers/tests/JournalsViewerRun.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXYSeries>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
namespace jr = mk::journal_record;

namespace {

void Put(BlockRecords& r, const JournalArea& a, int i, int minutes, int day, int month, int travel, int dist, int petrol,
         int gas) {
    Write(r, a.Field(i, jr::TimeOfDay), minutes);
    Write(r, a.Field(i, jr::Day), day);
    Write(r, a.Field(i, jr::Month), month);
    Write(r, a.Field(i, jr::TravelTime), travel);
    Write(r, a.Field(i, jr::Distance), dist);
    Write(r, a.Field(i, jr::Petrol), petrol);
    Write(r, a.Field(i, jr::Gas), gas);
}

// A model after a read: three trips (one that never moved), one refuelling, one fault.
std::unique_ptr<TMK> Model() {
    auto mk = std::make_unique<TMK>();
    FactoryOptions o;
    o.firmwareVariant = 1;
    mk->Image = BuildFactoryImage(o);
    mk->DeviceCode = 1;
    mk->LoadBlocksAfterRead();
    BlockRecords& r = mk->Records;
    ClearTripJournal(r);
    ClearTankJournal(r);
    Put(r, TripArea(), 0, 8 * 60 + 12, 3, 6, 8100, 143200, 11800, 0);
    Put(r, TripArea(), 1, 7 * 60, 2, 6, 600, 0, 90, 0);
    Put(r, TripArea(), 3, 18 * 60 + 40, 1, 6, 2700, 38100, 3050, 410);
    Put(r, TankArea(), 0, 17 * 60 + 30, 2, 6, 32400, 512300, 41200, 0);
    const JournalArea err = ErrorArea();
    Write(r, err.Field(0, error_record::Day), 4);
    Write(r, err.Field(0, error_record::Month), 6);
    Write(r, err.Field(0, error_record::FaultCode), 0x0171);
    for (int k : {1, 7, 13}) mk->StoreBlock(k);
    return mk;
}

void Run(TMK& mk, const std::function<void(TMK_ViewJournalsDlg&)>& body) { testkit::RunJournals(mk, false, body); }

// Clicks the charts tab as a user does.
TJournalChartsPage* OpenCharts(TMK_ViewJournalsDlg& dlg) {
    QTabBar* bar = dlg.pcMain()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    return dlg.pcMain()->currentIndex() == 4 ? dlg.Charts() : nullptr;
}

// Chooses the chart `id` in the list with the keyboard: focus, Home, then Down until it shows.
bool ChooseChart(TJournalChartsPage* page, const std::string& id) {
    QComboBox* cb = page->cbChart();
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Home);
    for (int i = 0; i < cb->count(); ++i) {
        if (page->Current() && page->Current()->id == id) return true;
        QTest::keyClick(cb, Qt::Key_Down);
    }
    return page->Current() && page->Current()->id == id;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class JournalChartsViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        EnglishVersion = false;
        SetMessageHandler([this](MessageKind, const QString& text) {
            messages_ << text;
            return false;
        });
        messages_.clear();
    }
    void cleanup() {
        SetMessageHandler(nullptr);
        SetJournalsSaveChooser(nullptr);
        SetJournalsHistorySource(nullptr);
    }

    // Every chart of the core is listed and drawn with its series: bars with a value per
    // category, points only where the core has one.
    void everyChartIsDrawnInTheLanguageOfTheOpening_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("tab");
        QTest::addRow("ru") << false << QString("Графики");
        QTest::addRow("en") << true << QString("Charts");
    }
    void everyChartIsDrawnInTheLanguageOfTheOpening() {
        QFETCH(bool, english);
        QFETCH(QString, tab);
        EnglishVersion = english;
        auto mk = Model();
        Run(*mk, [&](TMK_ViewJournalsDlg& dlg) {
            QCOMPARE(dlg.pcMain()->tabText(4), tab);
            TJournalChartsPage* page = OpenCharts(dlg);
            QVERIFY(page);
            const std::vector<ChartData> want = JournalCharts(mk->Records, FaultFormatOf(*mk), english);
            QCOMPARE(page->cbChart()->count(), int(want.size()));
            for (const ChartData& c : want) {
                QVERIFY2(ChooseChart(page, c.id), c.id.c_str());
                QChart* chart = page->View()->chart();
                QCOMPARE(chart->title(), QString::fromStdString(c.title));
                const QList<QAbstractSeries*> drawn = chart->series();
                if (c.kind == ChartKind::Bars || c.kind == ChartKind::StackedBars) {
                    QCOMPARE(drawn.size(), 1);
                    const auto* bars = qobject_cast<QAbstractBarSeries*>(drawn[0]);
                    QVERIFY(bars);
                    QCOMPARE(bars->count(), int(c.series.size()));
                    for (int s = 0; s < bars->count(); ++s) {
                        QCOMPARE(bars->barSets()[s]->count(), int(c.categories.size()));
                        for (const ChartPoint& p : c.series[size_t(s)].points)
                            QCOMPARE(bars->barSets()[s]->at(p.category), p.value);
                    }
                } else {
                    QCOMPARE(drawn.size(), int(c.series.size()));
                    for (size_t s = 0; s < c.series.size(); ++s) {
                        const auto* xy = qobject_cast<QXYSeries*>(drawn[int(s)]);
                        QVERIFY(xy);
                        QCOMPARE(xy->count(), int(c.series[s].points.size()));
                    }
                }
            }
        });
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
    }

    // The mouse over a bar and over a point shows that record beside the chart.
    void hoverShowsTheRecord() {
        auto mk = Model();
        Run(*mk, [&](TMK_ViewJournalsDlg& dlg) {
            TJournalChartsPage* page = OpenCharts(dlg);
            QVERIFY(page);
            for (const char* id : {"trip-distance", "trip-cost", "trip-consumption", "errors"}) {
                QVERIFY2(ChooseChart(page, id), id);
                const ChartData& c = *page->Current();
                for (const ChartPoint& p : c.series[0].points) {
                    if (c.kind == ChartKind::Bars || c.kind == ChartKind::StackedBars) {
                        // a bar too low to point at
                        QChart* chart = page->View()->chart();
                        QAbstractSeries* bars = chart->series()[0];
                        const double h = chart->mapToPosition({0, 0}, bars).y() - chart->mapToPosition({0, p.value}, bars).y();
                        if (h < 4) continue;
                    }
                    const QPoint at = page->PointPos(0, p.category);
                    QVERIFY(!at.isNull());
                    QTest::mouseMove(page->View()->viewport(), QPoint(5, 5));
                    QTest::mouseMove(page->View()->viewport(), at);
                    QTRY_COMPARE(page->lChartRecord()->text(), QString::fromStdString(c.details[size_t(p.category)]));
                }
                if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                    dlg.grab().save(shots + "/hover-" + QString::fromUtf8(id) + ".png");
            }
        });
    }

    void pictureAndSpreadsheetAreSaved() {
        auto mk = Model();
        QTemporaryDir dir;
        QString chosen;
        SetJournalsSaveChooser([&](QWidget*, const QString&) { return chosen; });
        Run(*mk, [&](TMK_ViewJournalsDlg& dlg) {
            TJournalChartsPage* page = OpenCharts(dlg);
            QVERIFY(page && ChooseChart(page, "tank-distance"));
            chosen = dir.filePath("tank.png");
            QTest::mouseClick(page->bChartPng(), Qt::LeftButton);
            QImageReader png(chosen, "png");
            QCOMPARE(png.size(), page->View()->size() * page->View()->devicePixelRatio());

            // On the charts page the export takes the journal of the chart shown; on a grid's
            // page that grid's journal.
            chosen = dir.filePath("from-chart.csv");
            QTest::mouseClick(dlg.Button("bCsv"), Qt::LeftButton);
            QCOMPARE(ReadAll(chosen).toStdString(),
                     CsvText(CsvTable(mk->Records, CsvJournal::Tank, FaultFormatOf(*mk), false), false));
            dlg.pcMain()->setCurrentIndex(2);
            chosen = dir.filePath("totals.csv");
            QTest::mouseClick(dlg.Button("bCsv"), Qt::LeftButton);
            QCOMPARE(ReadAll(chosen).toStdString(),
                     CsvText(CsvTable(mk->Records, CsvJournal::Totals, FaultFormatOf(*mk), false), false));

            // A folder that does not exist: a message, the dialog stays, nothing is written.
            chosen = dir.filePath("missing/trips.csv");
            QTest::mouseClick(dlg.Button("bCsv"), Qt::LeftButton);
            QCOMPARE(messages_.size(), 1);
            QVERIFY(dlg.isVisible());
            chosen.clear();  // Cancel
            QTest::mouseClick(page->bChartPng(), Qt::LeftButton);
            QCOMPARE(messages_.size(), 1);
        });
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporaries left
    }

    // Clearing a journal takes its records out of the charts at once.
    void clearingRefillsTheCharts() {
        auto mk = Model();
        Run(*mk, [&](TMK_ViewJournalsDlg& dlg) {
            TJournalChartsPage* page = OpenCharts(dlg);
            QVERIFY(page && ChooseChart(page, "trip-distance"));
            QCOMPARE(page->Current()->categories.size(), size_t(3));
            dlg.pcMain()->setCurrentIndex(0);
            QTest::mouseClick(dlg.Button("bTripReset"), Qt::LeftButton);
            QCOMPARE(page->Current()->id, std::string("trip-distance"));
            QVERIFY(page->Current()->categories.empty());
            QVERIFY(page->View()->chart()->title().endsWith(QString::fromUtf8("нет записей")));
        });
    }

    // With the vehicle's archived reads the long-term charts follow this read's.
    void archivedReadsAddChartsOverMonths() {
        auto mk = Model();
        std::vector<ArchivedRead> reads;
        for (int k = 0; k < 3; ++k) {
            ArchivedRead a{2026, 6, 5, mk->Records};
            Put(a.records, TripArea(), 0, 9 * 60, 20, 6, 600, 1000 * (k + 1), 100, 0);  // a new trip each time
            a.day = 20 + k;
            reads.push_back(a);
        }
        SetJournalsHistorySource([&](const TMK&) { return reads; });
        Run(*mk, [&](TMK_ViewJournalsDlg& dlg) {
            TJournalChartsPage* page = OpenCharts(dlg);
            QVERIFY(page && ChooseChart(page, "history-trip-distance"));
            QCOMPARE(page->Current()->categories, (std::vector<std::string>{"06.2026"}));
            // 38.1 km on 1.06 and three trips of 1, 2 and 3 km on 20.06, each once
            QCOMPARE(page->Current()->series[0].points.at(0).value, 38.1 + 6.0);
        });
    }

private:
    QStringList messages_;
};

QTEST_MAIN(JournalChartsViewerTest)
#include "JournalChartsViewerTest.moc"
