// The journals viewer driven through ViewJournals: what it shows, clearing, OK and Cancel,
// keys, the freeze frame following the error list, the text export.
#include "tests/support/Isolation.h"
#include "gui/Messages.h"
#include "journals/Journals.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"
#include "viewers/ViewJournals.h"
#include "viewers/tests/JournalsViewerRun.h"

#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>

#include <climits>
#include <csignal>

using namespace mk;
using namespace mk::gui;
namespace jr = mk::journal_record;
namespace er = mk::error_record;

namespace {

// In kilometres, as the All grid shows it: the total there is this start value plus SumPath /
// 1000, so Model's SumPath of 1000 gives 15001.000, and a cleared group still shows 15000.000.
constexpr int kAllPathStart = 15000;

// A model after a read: a factory image whose journals hold only the last trip, refuelling
// journal as the factory made it, two errors (the second without a snapshot) and non-zero
// totals in every group.
std::unique_ptr<TMK> Model() {
    // Every test builds its own model here. The tests compare against the exact numbers written
    // below, so a changed value has to be followed into the expected cell texts.
    auto mk = std::make_unique<TMK>();
    FactoryOptions o;
    o.firmwareVariant = 1;
    mk->Image = BuildFactoryImage(o);
    mk->DeviceCode = 1;
    mk->LoadBlocksAfterRead();
    BlockRecords& r = mk->Records;
    // Emptied first so that record 0 is the only trip. The window and export tests rely on rows 2
    // to 21 of the trip grid being empty.
    ClearTripJournal(r);
    const JournalArea trip = TripArea();
    // Minutes since midnight: 8 * 60 + 5 = 485, which the trip grid shows as 08:05, followed by
    // day and month as 3.07.
    Write(r, trip.Field(0, jr::TimeOfDay), 8 * 60 + 5);
    Write(r, trip.Field(0, jr::Day), 3);
    Write(r, trip.Field(0, jr::Month), 7);
    Write(r, trip.Field(0, jr::TravelTime), 3600);
    // Shown with three decimals as 143.200; the alignment test looks for the ink of exactly this
    // text.
    Write(r, trip.Field(0, jr::Distance), 143200);
    Write(r, trip.Field(0, jr::Petrol), 11800);

    const JournalArea err = ErrorArea();
    const FieldDef& pids = Row("PidSet");
    // 0x30 is 0011 0000. Counted from the top bit as 1, the third and fourth bits are set, hence
    // PIDs 3 and 4. This choice fixes the freeze frame at four rows.
    Write(r, pids, 0x30, 0);  // PIDs 3 and 4
    Write(r, err.Field(0, er::Day), 4);
    Write(r, err.Field(0, er::Month), 6);
    Write(r, err.Field(0, er::FaultCode), 0x0171);
    // A non-zero snapshot code is what makes the freeze frame appear for this error; the second
    // error gets 0 here and must leave the frame blank.
    Write(r, err.Field(0, er::SnapshotCode), 0x0171);
    Write(r, err.Field(0, SubField{14, Enc::I16}), 63);
    // Time of day and month are left as they are for this error, and the list is expected to show
    // it as "0:00 5.00".
    Write(r, err.Field(1, er::Day), 5);
    Write(r, err.Field(1, er::FaultCode), 0x0300);
    Write(r, err.Field(1, er::SnapshotCode), 0);
    Write(r, err.Field(1, SubField{14, Enc::I16}), 22);  // no snapshot: never shown

    // Each group gets its own time and distance (3600 and 1000 for group 0, 7200 and 2000 for
    // group 1), so a test can tell when the wrong group was cleared.
    for (int g = 0; g < kTotalsGroupCount; ++g) {
        auto grp = static_cast<TotalsGroup>(g);
        Write(r, *TotalsField(grp, "SumTime"), 3600 * (g + 1));
        Write(r, *TotalsField(grp, "SumPath"), 1000 * (g + 1));
        // TotalsField gives null when a group has no such sum, so the two fuel fields are tested
        // first. SumTime and SumPath are dereferenced directly and therefore must exist in every
        // group.
        if (auto* f = TotalsField(grp, "SumPetrol")) Write(r, *f, 500);
        if (auto* f = TotalsField(grp, "SumGas")) Write(r, *f, 70);
    }
    mk->Set("AllPathStart", kAllPathStart);
    // Puts the records written above into the image. Without this step image and records would
    // disagree from the start: the OK test would count set-up values as changed bytes, and the
    // reopening check after Cancel would have nothing to rely on.
    for (int k : {1, 7, 13}) mk->StoreBlock(k);
    return mk;
}

bool Run(TMK& mk, bool accept, const std::function<void(TMK_ViewJournalsDlg&)>& body) {
    return testkit::RunJournals(mk, accept, body);
}

// A cell without an item and a cell with empty text give the same result, so callers need not care
// how the viewer blanks a cell.
QString Cell(QTableWidget* g, int row, int col) {
    QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

// Also true for a grid with no rows at all; the freeze frame test checks the row count separately
// for that reason.
bool AllEmpty(QTableWidget* g) {
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            if (!Cell(g, r, c).isEmpty()) return false;
    return true;
}

// Image range of the data of block k.
std::pair<size_t, size_t> BlockRange(const TMK& mk, int k) {
    Geometry geo{};
    GeometryForImageSize(mk.Image.size(), geo);
    // The directory holds the block's address in the device. The geometry that belongs to the
    // image's size turns it into an offset within the image.
    const auto at = static_cast<size_t>(geo.ImageOffset(mk.Dir.BlockAddress[k]));
    // Half-open: the second value is one past the last byte, as the comparison i < to in the OK
    // test expects.
    return {at, at + static_cast<size_t>(RecordSize(k))};
}

// A file that cannot be opened reads as empty, so callers compare with contents that are not empty
// to notice a missing file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs init before and cleanup after each test function, once per data row. A check that
// fails inside a dialog body returns from that lambda only, so the lines after Run still execute;
// one that fails in the test function itself leaves it at once.
class JournalsViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Set for every test because a test that stopped at a failed check may not have reached
        // its own line that puts the flag back.
        EnglishVersion = false;
        // Records each text in order, so tests can count messages and look into them. The handler
        // holds `this`, which is why cleanup takes it out again.
        SetMessageHandler([this](MessageKind, const QString& text) {
            messages_ << text;
            return false;
        });
        messages_.clear();
    }
    void cleanup() {
        SetMessageHandler(nullptr);
        // The choosers set by the export tests capture local variables by reference. Left
        // installed, they would refer to variables that are gone once the test has returned.
        SetJournalsSaveChooser(nullptr);
    }

    void windowTextsAndGridsInBothLanguages_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("caption");
        // In tab order, as the texts are compared by tab index.
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("tripSumLabel");
        QTest::addRow("ru") << false << QString("Просмотр журналов")
                            << QStringList{"Журнал поездок", "Журнал заправок", "Средние", "Журнал ошибок"}
                            << QString("Очистить") << QString("Сохранить в файл") << QString("Посл.")
                            << QString("Пусто") << QString("Поездка");
        QTest::addRow("en") << true << QString("Viewing logs")
                            << QStringList{"Trip log", "Petrol log", "Average", "Faults log"} << QString("Clear")
                            << QString("Save to file") << QString("Last") << QString("Empty") << QString("Trip");
    }
    void windowTextsAndGridsInBothLanguages() {
        QFETCH(bool, english);
        QFETCH(QString, caption);
        QFETCH(QStringList, pages);
        QFETCH(QString, clear);
        QFETCH(QString, save);
        QFETCH(QString, last);
        QFETCH(QString, empty);
        QFETCH(QString, tripSumLabel);
        EnglishVersion = english;
        auto mk = Model();
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            // The language of the opening holds even when the flag changes meanwhile.
            EnglishVersion = !english;
            QCOMPARE(dlg.windowTitle(), caption);
            QCOMPARE(dlg.pcMain()->currentIndex(), 0);
            for (int i = 0; i < 4; ++i) QCOMPARE(dlg.pcMain()->tabText(i), pages[i]);
            for (const char* b : {"bTripReset", "bTankReset", "bErrrJReset"}) QCOMPARE(dlg.Button(b)->text(), clear);
            for (const char* b : {"bTrip", "bTank"}) QCOMPARE(dlg.Button(b)->text(), save);
            QCOMPARE(dlg.findChild<QLabel*>("lTripSum")->text(), tripSumLabel);
            // Each totals label stands 14 pixels above its grid, at the grid's x.
            for (int g = 0; g < kTotalsGroupCount; ++g) {
                const std::string name = TotalsGridName(static_cast<TotalsGroup>(g));
                const QRect grid = dlg.Grid(QString::fromStdString(name))->geometry();
                // The label's object name is the grid's with its first two letters replaced by
                // "l": sgAllSum has the label lAllSum. Renaming one without the other makes the
                // lookup return null.
                const QLabel* label = dlg.findChild<QLabel*>(QString::fromStdString("l" + name.substr(2)));
                QVERIFY(label);
                QCOMPARE(label->geometry().topLeft(), grid.topLeft() - QPoint(0, 14));
                // The text has to fit the 14 pixels between label and grid; one pixel more is
                // tolerated.
                QVERIFY(label->fontMetrics().height() <= 14 + 1);
            }
            QTableWidget* trip = dlg.Grid("sgTrip");
            // One head row and 21 records. Row 1 is the last trip and carries a word instead of a
            // number; from there row r is numbered r - 1, so row 21 reads 20.
            QCOMPARE(trip->rowCount(), 22);
            QCOMPARE(trip->columnCount(), 9);
            // No text is clipped and the columns stay inside their grid.
            for (const char* name : {"sgTrip", "sgTank", "sgErrors", "sgStopCadr", "sgAllSum"}) {
                QTableWidget* g = dlg.Grid(name);
                // Measured with the grid's own font. Each text needs 4 pixels to spare within its
                // column, and the widths added up must not exceed the viewport, or part of the
                // grid would be out of sight.
                const QFontMetrics fm(g->font());
                int sum = 0;
                for (int c = 0; c < g->columnCount(); ++c) {
                    sum += g->columnWidth(c);
                    for (int r = 0; r < g->rowCount(); ++r)
                        QVERIFY2(fm.horizontalAdvance(Cell(g, r, c)) + 4 <= g->columnWidth(c),
                                 qPrintable(QString("%1 %2,%3").arg(name).arg(r).arg(c)));
                }
                QVERIFY2(sum <= g->viewport()->width(), name);
            }
            QCOMPARE(trip->rowHeight(5), 18);
            QCOMPARE(Cell(trip, 1, 0), last);
            QCOMPARE(Cell(trip, 1, 1), QString("08:05   3.07"));
            QCOMPARE(Cell(trip, 21, 0), QString("20"));
            // An empty record has the word in column 1 only; the next column stays blank.
            QCOMPARE(Cell(trip, 21, 1), empty);
            QCOMPARE(Cell(trip, 21, 2), QString());
            // The refuelling journal keeps the factory's sample record.
            QCOMPARE(Cell(dlg.Grid("sgTank"), 0, 0), QString("#"));
            // The list shows the code in the format of the image's protocol.
            QCOMPARE(Cell(dlg.Grid("sgErrors"), 1, 2),
                     QString::fromStdString(FaultCodeText(0x0171, FaultFormatOf(*mk))));
            // Error 1 stands in row 2, below the head row. Only its day was written, so the time
            // and the month read as zeros.
            QCOMPARE(Cell(dlg.Grid("sgErrors"), 2, 1), QString("0:00 5.00"));
            // Start distance 15000 plus this group's SumPath of 1000 / 1000.
            QCOMPARE(Cell(dlg.Grid("sgAllSum"), 1, 1), QString("15001.000"));
            QCOMPARE(dlg.Grid("sgAllSum")->rowCount(), 6);
        });
        EnglishVersion = false;
    }

    void dataCellsOfJournalsAreRightAligned() {
        auto mk = Model();
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            QTableWidget* trip = dlg.Grid("sgTrip");
            // A selected cell is painted in highlight colours, which would upset the search for
            // dark pixels on a light ground.
            trip->clearSelection();
            QApplication::processEvents();
            const QImage img = trip->viewport()->grab().toImage();
            // Gaps between the cell's edges and its dark pixels (grid lines excluded).
            auto inkGaps = [&](int row, int col) {
                // visualRect answers in viewport coordinates. The picture was grabbed from the
                // viewport, not from the whole table, so both use the same origin.
                const QRect cell = trip->visualRect(trip->model()->index(row, col));
                const QRect r = cell.adjusted(1, 1, -2, -2);
                // A cell without any dark pixel keeps INT_MAX in both gaps. The upper limit of 5
                // in the checks below then fails, so a blank cell cannot pass as aligned.
                int left = INT_MAX, right = INT_MAX;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        if (qGray(img.pixel(x, y)) < 100) {
                            left = std::min(left, x - cell.left());
                            right = std::min(right, cell.right() - x);
                        }
                return std::pair{left, right};
            };
            auto [dataLeft, dataRight] = inkGaps(1, 3);  // "143.200" in a column of 84
            QVERIFY2(dataRight >= 2 && dataRight <= 5, qPrintable(QString::number(dataRight)));
            // Checked after the right gap on purpose: a blank cell would satisfy this line alone.
            // Together they say that the text touches the right side and leaves the left side
            // free.
            QVERIFY(dataLeft > 20);
            auto [headLeft, headRight] = inkGaps(0, 3);  // heads stay left-aligned
            QVERIFY2(headLeft >= 2 && headLeft <= 5, qPrintable(QString::number(headLeft)));
            Q_UNUSED(headRight);
        });
    }

    void cancelAfterClearingLeavesRecordsAndImage_data() {
        QTest::addColumn<int>("close");  // 0 Cancel button, 1 Esc, 2 close box
        QTest::addRow("button") << 0;
        QTest::addRow("escape") << 1;
        QTest::addRow("close box") << 2;
    }
    void cancelAfterClearingLeavesRecordsAndImage() {
        QFETCH(int, close);
        auto mk = Model();
        // Copies, taken after Model has brought image and records into agreement; the dialog works
        // on the model itself.
        const auto image = mk->Image;
        const auto records = mk->Records;
        // The helper is told to accept while the body cancels. Had the body not closed the dialog,
        // the helper would press OK and the result would be true.
        bool ok = Run(*mk, true, [&](TMK_ViewJournalsDlg& dlg) {
            dlg.Button("bTripReset")->click();
            dlg.Button("bTankReset")->click();
            dlg.Button("bErrrJReset")->click();
            for (int g = 0; g < kTotalsGroupCount; ++g) dlg.TotalsDblClick(static_cast<TotalsGroup>(g));
            // Clearing acts on the model's records while the dialog is still open. Without this
            // check the comparison after Cancel would also pass if the buttons did nothing.
            QVERIFY(mk->Records != records);
            if (close == 0) dlg.Button("CancelBtn")->click();
            // Sent to the grid rather than the dialog, since the grid gets the key first in use
            // and has to let it through.
            if (close == 1) QTest::keyClick(dlg.Grid("sgTrip"), Qt::Key_Escape);
            if (close == 2) dlg.close();
            QVERIFY(!dlg.isVisible());
        });
        QVERIFY(!ok);
        QCOMPARE(mk->Records, records);
        QCOMPARE(mk->Image, image);
        // Reopening shows the journal as the image holds it.
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            QCOMPARE(Cell(dlg.Grid("sgTrip"), 1, 1), QString("08:05   3.07"));
        });
    }

    void okStoresExactlyTheThreeBlocks_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::addRow("button") << false;
        QTest::addRow("enter") << true;
    }
    void okStoresExactlyTheThreeBlocks() {
        QFETCH(bool, byEnter);
        auto mk = Model();
        const auto image = mk->Image;
        // Changed in the records only. If OK stored more than blocks 1, 7 and 13, this value would
        // reach the image and show up below as a byte outside the three ranges.
        mk->Set("VelocityLimit", 77);  // a record change of another block must stay out
        // The reverse of the Cancel test: the helper would reject, so a true result can come only
        // from the Enter key or the OK button.
        bool ok = Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            dlg.Button("bTripReset")->click();
            dlg.Button("bErrrJReset")->click();
            dlg.TotalsDblClick(TotalsGroup::All);
            if (byEnter) QTest::keyClick(dlg.Grid("sgTrip"), Qt::Key_Return);
            else dlg.Button("OKBtn")->click();
            QVERIFY(!dlg.isVisible());
        });
        QVERIFY(ok);
        // Indexed by block number, with 13 the highest in use. Block number 0 stands for "in none
        // of the three" and fails the check before anything is counted.
        int changed[15] = {};
        for (size_t i = 0; i < image.size(); ++i) {
            if (image[i] == mk->Image[i]) continue;
            int in = 0;
            for (int k : {1, 7, 13}) {
                auto [from, to] = BlockRange(*mk, k);
                if (i >= from && i < to) in = k;
            }
            QVERIFY2(in != 0, qPrintable(QString("image byte %1 changed").arg(i)));
            ++changed[in];
        }
        // Each of the three clearings has to reach the image; a block that was not stored would
        // leave its count at 0.
        QVERIFY(changed[1] > 0 && changed[7] > 0 && changed[13] > 0);
        // The image now holds the cleared records.
        TMK reread;
        // A fresh model loaded from the image alone shows what was really stored, independent of
        // the records the dialog worked on.
        reread.Image = mk->Image;
        reread.DeviceCode = mk->DeviceCode;
        reread.LoadBlocksAfterRead();
        QCOMPARE(reread.Get("AllSumTime"), 0);
        // Clearing the totals sets the sums to 0 but keeps the start distance.
        QCOMPARE(reread.Get("AllPathStart"), kAllPathStart);
        QCOMPARE(Read(reread.Records, TripArea().Field(0, jr::Day)), 0);
        QCOMPARE(Read(reread.Records, ErrorArea().Field(0, er::FaultCode)), 0);
    }

    void doubleClickClearsTheGroupOfThatGrid_data() {
        QTest::addColumn<int>("group");
        for (int g = 0; g < kTotalsGroupCount; ++g)
            QTest::addRow("%s", TotalsGridName(static_cast<TotalsGroup>(g)).c_str()) << g;
    }
    void doubleClickClearsTheGroupOfThatGrid() {
        QFETCH(int, group);
        const auto grp = static_cast<TotalsGroup>(group);
        auto mk = Model();
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            QTableWidget* grid = dlg.Grid(QString::fromStdString(TotalsGridName(grp)));
            QVERIFY(grid);
            // The totals grids are on the third page. It has to be the current one, and the
            // pending events handled, before a grid can receive a real mouse click.
            dlg.pcMain()->setCurrentIndex(2);
            QApplication::processEvents();
            // Sent to the viewport because that is the widget which receives mouse events in an
            // item view.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            for (int g = 0; g < kTotalsGroupCount; ++g) {
                const auto other = static_cast<TotalsGroup>(g);
                // Only the clicked group may drop to 0. With group 1 clicked, group 0 must still
                // read 3600 and group 2 must read 10800.
                QCOMPARE(Read(mk->Records, *TotalsField(other, "SumTime")), g == group ? 0 : 3600 * (g + 1));
                QCOMPARE(Read(mk->Records, *TotalsField(other, "SumPath")), g == group ? 0 : 1000 * (g + 1));
            }
            QCOMPARE(Cell(grid, 0, 1), QString("0:00"));
            QCOMPARE(Cell(grid, 1, 1), group == 0 ? QString("15000.000") : QString("0.000"));
            // These rows have no figure to show once the sums are 0, so dashes are expected
            // instead of a number.
            for (int line : {3, 4, 5}) QCOMPARE(Cell(grid, line, 1), QString("-----"));
        });
    }

    void freezeFrameFollowsTheSelectedError() {
        EnglishVersion = true;
        auto mk = Model();
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            QTableWidget* errors = dlg.Grid("sgErrors");
            QTableWidget* frame = dlg.Grid("sgStopCadr");
            dlg.pcMain()->setCurrentIndex(3);
            QApplication::processEvents();
            // Row 0 is the head, so the first error is selected from the start and its frame is
            // visible without a click.
            QCOMPARE(errors->currentRow(), 1);
            // PIDs 3 and 4: the code, two fuel-system lines and the load.
            QCOMPARE(frame->rowCount(), 4);
            QCOMPARE(Cell(frame, 0, 0), QString("Trouble code"));
            QCOMPARE(Cell(frame, 0, 1), QString("P0171"));
            // The value written at offset 14 of error 0 appears unscaled, in the last of the four
            // rows.
            QCOMPARE(Cell(frame, 3, 1), QString("63"));
            // A row whose snapshot code is 0 empties the grid and keeps its row count.
            QTest::mouseClick(errors->viewport(), Qt::LeftButton, {},
                              errors->visualRect(errors->model()->index(2, 1)).center());
            QCOMPARE(errors->currentRow(), 2);
            QVERIFY(AllEmpty(frame));
            QCOMPARE(frame->rowCount(), 4);
            // The keyboard moves the selection too.
            errors->setFocus();
            QTest::keyClick(errors, Qt::Key_Up);
            QCOMPARE(errors->currentRow(), 1);
            QCOMPARE(Cell(frame, 0, 1), QString("P0171"));
            // The head row cannot become the current row.
            QTest::keyClick(errors, Qt::Key_Up);
            QCOMPARE(errors->currentRow(), 1);
            // Clearing the error journal blanks the list and the frame.
            dlg.Button("bErrrJReset")->click();
            // Rows count from 0 here, unlike the trip list with its word in the first record: row
            // 1 reads 0 and row 7 reads 6. The numbers stay when the journal is cleared.
            for (int r = 1; r <= 7; ++r) {
                QCOMPARE(Cell(errors, r, 0), QString::number(r - 1));
                QCOMPARE(Cell(errors, r, 1), QString());
                QCOMPARE(Cell(errors, r, 2), QString());
            }
            QVERIFY(AllEmpty(frame));
        });
        EnglishVersion = false;
    }

    void exportWritesTheGridOfThePage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("tank");
        QTest::addColumn<QByteArray>("line2Start");
        // The expected bytes are Windows-1251, one byte a letter, so an export in UTF-8 would not
        // match.
        QTest::addRow("trip ru") << false << false << QByteArray("\xCF\xEE\xF1\xEB.\t08:05   3.07\t");  // Посл.
        QTest::addRow("trip en") << true << false << QByteArray("Last\t08:05   3.07\t");
        // Only the first column is compared, as Model leaves the refuelling record to the factory
        // image.
        QTest::addRow("tank en") << true << true << QByteArray("Last\t");
    }
    void exportWritesTheGridOfThePage() {
        QFETCH(bool, english);
        QFETCH(bool, tank);
        QFETCH(QByteArray, line2Start);
        EnglishVersion = english;
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.txt");
        QString folderSeen;
        // Takes the place of the save dialog and keeps the folder it was offered, for the check
        // after the run.
        SetJournalsSaveChooser([&](QWidget*, const QString& folder) {
            folderSeen = folder;
            return path;
        });
        auto mk = Model();
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) { dlg.Button(tank ? "bTank" : "bTrip")->click(); });
        // Put back before the checks below, any of which may end the test function early.
        EnglishVersion = false;
        // Where users keep files (the documents folder, then the last one used), not the
        // program's folder, which an installed copy cannot write.
        QVERIFY(folderSeen != QCoreApplication::applicationDirPath() && QFileInfo(folderSeen).isDir());
        QVERIFY(messages_.isEmpty());
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.endsWith("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        // The text ends with a line feed, so the split leaves one empty piece at the end. Taking
        // it off leaves the lines proper, one for each grid row.
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.size(), 22);
        for (const QByteArray& l : lines) {
            // Every cell is followed by a tab, the last one too. Nine columns thus give nine tabs,
            // and the carriage return left over from the split comes right after the last.
            QVERIFY(l.endsWith("\t\r"));
            QCOMPARE(l.count('\t'), 9);
            QCOMPARE(l.count('\r'), 1);
        }
        QVERIFY2(lines[1].startsWith(line2Start), lines[1].constData());
        if (!tank) {
            const QByteArray empty = english ? "Empty" : "\xCF\xF3\xF1\xF2\xEE";  // Пусто
            for (int i = 2; i < 22; ++i) QCOMPARE(lines[i].split('\t')[1], empty);
            QCOMPARE(lines[21].split('\t')[0], QByteArray("20"));
        }
    }

    void exportCancelledOrFailedChangesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.txt");
        {
            // The scope closes the file before the viewer tries to write over it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        auto mk = Model();
        QString next;  // what the chooser answers
        // Reads `next` at the moment of each click, so the body can give a different answer every
        // time.
        SetJournalsSaveChooser([&](QWidget*, const QString&) { return next; });
        Run(*mk, false, [&](TMK_ViewJournalsDlg& dlg) {
            // A null string is the chooser's way of saying that nothing was picked: no file is
            // written and no message appears.
            next = QString();  // the user cancels the save dialog
            dlg.Button("bTrip")->click();
            QVERIFY(messages_.isEmpty());
            next = dir.filePath("no such folder/x.txt");
            dlg.Button("bTrip")->click();
            QCOMPARE(messages_.size(), 1);
            QVERIFY(messages_[0].contains("no such folder"));
            QVERIFY(dlg.isVisible());  // the dialog stays open
            // Over the old file itself, with the system refusing the export (POSIX: halfway, by
            // a file-size limit; Windows: the file held by another program): the old file
            // must keep its contents.
            next = path;
            {
                // 40: more than the old contents, less than the export
                mk::fault::SaveRefusal refusal(path.toStdU16String(), 40);
                // If the refusal were not in force, the export would succeed and the checks on a
                // failed save would be meaningless. The inner scope ends it straight after the
                // click.
                QVERIFY(refusal.Active());
                dlg.Button("bTrip")->click();
            }
            QCOMPARE(messages_.size(), 2);
            QVERIFY2(mk::fault::SaveRefusal::Explains(messages_[1].toStdString()), qPrintable(messages_[1]));
            QVERIFY(dlg.isVisible());
        });
        QCOMPARE(ReadAll(path), QByteArray("old contents"));
        // Hidden files are listed too, so a half-written temporary file left beside the old one
        // would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
    }

private:
    // Emptied by init, so counts start from 0 in each test.
    QStringList messages_;
};

// Supplies main with a QApplication, which widgets need. The include below is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(JournalsViewerTest)
#include "JournalsViewerTest.moc"
