// Pages "Бак" and "ТО" driven through their widgets.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "editor/PageTank.h"
#include "model/TankFiles.h"
#include "util/Convert.h"
#include "util/Lang.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>

#include <set>

#include <sys/stat.h>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Writes to the item directly and so passes by the cell editor and its limits on typing. That is
// how a test gets letters or "300" into the grid. The row must exist, since item() gives null
// beyond the grid.
void SetCell(TMK_SetParamsDlg& dlg, int row, int col, const QString& text) {
    W<QTableWidget>(dlg, "sgTarir")->item(row, col)->setText(text);
}

QString Cell(TMK_SetParamsDlg& dlg, int row, int col) {
    QTableWidgetItem* it = W<QTableWidget>(dlg, "sgTarir")->item(row, col);
    return it ? it->text() : QString("<none>");
}

// The file dialogs answer with a fixed path and remember what they were asked.
struct Files {
    QString path;
    std::vector<FileRequest> asked;
    // The chooser captures this object's address, so the object has to stay where it is and
    // outlive the editor run. Tests declare it before RunEditor and change path between clicks.
    Files() {
        SetTankFileChooser([this](QWidget*, const FileRequest& r) {
            // The request is recorded before the answer, so a cancelled dialog counts as asked
            // too. An empty path is the answer for Cancel.
            asked.push_back(r);
            return path;
        });
    }
    // Takes the chooser away again; otherwise it would keep pointing at a destroyed object.
    ~Files() { SetTankFileChooser(nullptr); }
};

// A file that cannot be opened gives a text of nine bytes, which fails a size or content
// comparison with a readable value.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The fields a tank file must bring back, all in blocks 3 and 4. TarirIncline is left out on
// purpose, because the file does not restore it.
const char* const kTankFields[] = {"Oil6L", "Lit6L", "Oil43L", "Lit43L", "OilCalibrResArr", "OilCalibrLitArr",
                                   "OilCalibrQuant", "TankReserved380", "TarirFlagFinish", "TarirLeng",
                                   "TarirAutoIncline", "TarirLit", "TarirRes"};

// Fields of blocks 3..5 whose value differs between two record sets.
std::set<std::string> ChangedFields(const std::vector<std::vector<uint8_t>>& a,
                                    const std::vector<std::vector<uint8_t>>& b) {
    std::set<std::string> out;
    for (const FieldDef& f : FieldTable()) {
        if (f.block < 3 || f.block > 5) continue;
        // For text, byte and bit fields count is a length in bytes, so they are one value of that
        // width. For the rest, count is a number of elements, each as wide as its encoding.
        const int n = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits ? 1 : f.count;
        const int w = f.enc == Enc::Text || f.enc == Enc::Bytes || f.enc == Enc::Bits ? f.count : EncWidth(f.enc);
        // A stride of 0 means that the elements lie next to each other, so the step is then the
        // element's own width.
        const size_t step = f.stride ? f.stride : static_cast<size_t>(w);
        for (int i = 0; i < n; ++i) {
            const size_t at = f.offset + i * step;
            if (!std::equal(a[f.block].begin() + at, a[f.block].begin() + at + w, b[f.block].begin() + at))
                out.insert(std::string(f.name) + (f.count > 1 && n > 1 ? "[" + std::to_string(i) + "]" : ""));
        }
    }
    return out;
}

} // namespace

// Most tests change a control, call Leave and look at dlg.Model(), since these pages write most
// values when a control loses the focus and not while it is edited. RunEditor gives the lambda the
// dialog; RunEditorAsShown is used where real focus changes or mouse clicks are needed. The tare
// grid adds one rule: its rows go to the model together, guarded by TareGridEdited. The temporary
// folder is shared by the tests, so they use different file names.
class TankPagesTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    // Runs before each test and data row, so a test that sets EnglishVersion, or fails before
    // putting it back, does not change the texts for the next one.
    void init() { EnglishVersion = false; }

    // Saves, spoils the fields, loads, and compares with the state before saving. The values
    // stored at index 3, 6, 19 and 67 make array elements count and not only the first one.
    void tankFileRoundTripRestoresEveryCalibrationFieldButTheSlope() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"Oil6L", 1500, 0}, {"Lit6L", 7, 0}, {"Oil43L", 20, 0}, {"Lit43L", 44, 0},
                     {"OilCalibrResArr", 111, 3}, {"OilCalibrLitArr", 22, 6}, {"OilCalibrQuant", 4, 0},
                     {"TankReserved380", 9, 0}, {"TarirFlagFinish", 0, 0}, {"TarirLeng", 20, 0},
                     {"TarirAutoIncline", 1, 0}, {"TarirLit", 201, 19}, {"TarirRes", 9999, 19},
                     {"TarirRes", 65535, 67}, {"TarirIncline", 2, 0}});
        Files files;
        files.path = tmp.filePath("tank.trvo");
        // Longer than a tank file, so bytes left over from the old content would show in the size
        // of 245.
        WriteAll(files.path, QByteArray(600, 'x'));  // replaced without asking
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // auto drops the reference, so these are copies. They keep the bytes from before the
            // save while the model is overwritten.
            const auto rec3 = m.Record(3), rec4 = m.Record(4);
            W<QPushButton>(dlg, "bOilSave")->click();
            QCOMPARE(ReadAll(files.path).size(), 245);
            // Everything in the file changes, and so does the slope the MK reports.
            for (const char* f : kTankFields)
                for (int i = 0; i < FindField(f)->count; ++i) m.Set(f, 3, i);
            // Stored as 2 before the save and 0 now. If the file carried the slope, loading would
            // bring the 2 back.
            m.Set("TarirIncline", 0);
            W<QPushButton>(dlg, "bOilLoad")->click();
            for (const char* f : kTankFields) {
                const FieldDef* d = FindField(f);
                // The expected value is decoded from the saved copy of the field's own block, 3 or
                // 4.
                for (int i = 0; i < d->count; ++i) QCOMPARE(m.Get(f, i), GetInt(d->block == 3 ? rec3 : rec4, *d, i));
            }
            QCOMPARE(m.Get("TarirIncline"), 0);
            // The page shows what was loaded.
            QCOMPARE(W<QSpinBox>(dlg, "seOil6L")->value(), 1500);
            QCOMPARE(W<QSpinBox>(dlg, "seTarirLeng")->value(), 20);
            QCOMPARE(Cell(dlg, 19, 1), QString("201"));
            QCOMPARE(Cell(dlg, 19, 2), QString("9999"));
        });
        // One request for the save and one for the load, in that order.
        QCOMPARE(files.asked.size(), size_t(2));
        QVERIFY(files.asked[0].save);
        QVERIFY(!files.asked[1].save);
        QCOMPARE(files.asked[0].filter, QString::fromUtf8("Файлы настроек бака (*.trvo)"));
        QCOMPARE(files.asked[0].suffix, QString("trvo"));
        // Where users keep files, not the program's folder; the load starts where the save went.
        QVERIFY(files.asked[0].folder != QCoreApplication::applicationDirPath() && QFileInfo(files.asked[0].folder).isDir());
        // The folder is compared in canonical form, because a temporary path may reach the same
        // place through a symbolic link.
        QCOMPARE(QFileInfo(files.asked[1].folder).canonicalFilePath(), QFileInfo(QFileInfo(files.path).absolutePath()).canonicalFilePath());
    }

    // One dialog goes through the failing cases in turn, and the error count carries over from one
    // to the next. Each case checks the model against the state left by the short file.
    void shortFileFillsWhatItReachesAndBadFileIsReported() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"Oil6L", 100, 0}, {"Lit6L", 5, 0}});
        Files files;
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Three bytes: Oil6L whole, Lit6L cut.
            files.path = tmp.filePath("short.trvo");
            // The word is low byte first: d0 07 is 0x07D0 = 2000. The single ff is only part of
            // Lit6L, so that field keeps its 5.
            WriteAll(files.path, QByteArray::fromHex("d007ff"));
            W<QPushButton>(dlg, "bOilLoad")->click();
            QCOMPARE(dlg.Model().Get("Oil6L"), 2000);
            QCOMPARE(dlg.Model().Get("Lit6L"), 5);
            QCOMPARE(W<QSpinBox>(dlg, "seOil6L")->value(), 2000);
            QVERIFY(boxes.errors.isEmpty());
            // A file that is not there: the error is shown, the page shows the model.
            const auto records = dlg.Model().Records;
            // Typed but not left, so 7 is in the control and not in the model. After the failed
            // load the control shows the model's 2000 again.
            KeySpin(W<QSpinBox>(dlg, "seOil6L"), 7);
            files.path = tmp.filePath("missing.trvo");
            W<QPushButton>(dlg, "bOilLoad")->click();
            QCOMPARE(boxes.errors.size(), 1);
            QVERIFY(boxes.errors[0].contains("missing.trvo"));
            QCOMPARE(dlg.Model().Records, records);
            QCOMPARE(W<QSpinBox>(dlg, "seOil6L")->value(), 2000);
            // A file whose values the controls cannot show: refused, naming the first.
            files.path = tmp.filePath("noise.trvo");
            QByteArray noise(245, '\0');
            // A fixed formula, so the bytes are the same on each run: 13, 110, 207, 48 and so on.
            // The first word is 13 + 110 * 256 = 28173, far above the 2000 that the Oil6L control
            // allows.
            for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 97 + 13) & 0xFF);
            WriteAll(files.path, noise);
            W<QPushButton>(dlg, "bOilLoad")->click();
            QCOMPARE(boxes.errors.size(), 2);
            QVERIFY2(boxes.errors[1].contains(QString::fromUtf8("ничего не загружено")), qPrintable(boxes.errors[1]));
            // The load is all or nothing: one value out of range and not even the fields that
            // would fit are taken.
            QCOMPARE(dlg.Model().Records, records);
            // Drops the message just checked, so the failed save below brings the count back to 2.
            boxes.errors.removeLast();
            // A save that cannot be made is reported and leaves no file.
            files.path = tmp.filePath("no/such/folder/x.trvo");
            // The folder does not exist, and saving must not create it.
            W<QPushButton>(dlg, "bOilSave")->click();
            QCOMPARE(boxes.errors.size(), 2);
            QVERIFY(!QFile::exists(files.path));
            // Cancel in the dialog does nothing.
            files.path.clear();
            W<QPushButton>(dlg, "bOilLoad")->click();
            QCOMPARE(boxes.errors.size(), 2);
        });
    }

    // A save that the system refuses (stopped halfway as by a full disk; on Windows, the file
    // held by another program) keeps the old file whole and leaves no temporary file beside it.
    void savesThatFailKeepTheOldFile_data() {
        // The same failure is run for both file types; the rows differ in page, button and file
        // name.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("tank") << "tsOil" << "bOilSave" << "old.trvo";
        QTest::newRow("maintenance") << "tsTO" << "bTOSave" << "old.trvt";
    }
    void savesThatFailKeepTheOldFile() {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, name);
        // A folder of its own, because the listing at the end must find this one file and nothing
        // from other tests.
        QTemporaryDir folder;
        auto mk = ModelFor(1, 1);
        Files files;
        files.path = folder.filePath(name);
        const QByteArray old(300, 'o');
        WriteAll(files.path, old);
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, page.toUtf8().constData());
            auto* save = W<QPushButton>(dlg, button);
            // Made only after the page is up and held to the end of the lambda, so that the
            // refusal covers the click and not the reading of the results.
            fault::SaveRefusal refusal(files.path.toStdU16String(), 64);
            // Without an active refusal the save would succeed, and the checks below would be
            // about something else.
            QVERIFY(refusal.Active());
            QTest::mouseClick(save, Qt::LeftButton);
        });
        QCOMPARE(files.asked.size(), size_t(1));
        QCOMPARE(boxes.errors.size(), 1);
        // The message has to give the system's reason and not only say that saving failed.
        QVERIFY2(fault::SaveRefusal::Explains(boxes.errors[0].toStdString()), qPrintable(boxes.errors[0]));
        QCOMPARE(ReadAll(files.path), old);
        // Hidden entries are listed too, since temporary files often have names starting with a
        // dot.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
    }

    // A FIFO (or a device) chosen as a file is refused at once: opening it would block.
    void loadingAFifoIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::newRow("tank") << "tsOil" << "bOilLoad";
        QTest::newRow("maintenance") << "tsTO" << "bTOLoad";
    }
    void loadingAFifoIsRefusedAndChangesNothing() {
#ifdef Q_OS_WIN
        QSKIP("Windows file systems hold no FIFOs");
#else
        QFETCH(QString, page);
        QFETCH(QString, button);
        QTemporaryDir folder;
        auto mk = ModelFor(1, 1);
        Files files;
        files.path = folder.filePath("pipe");
        // mkfifo takes a path in the file system's own encoding, hence encodeName. Mode 0600 lets
        // this user read it, so permission cannot be the cause of the refusal.
        QVERIFY(::mkfifo(QFile::encodeName(files.path).constData(), 0600) == 0);
        MessageBoxes boxes;
        // The expected message below is the English one. init puts the language back before the
        // next test.
        EnglishVersion = true;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, page.toUtf8().constData());
            const auto records = dlg.Model().Records;
            QTest::mouseClick(W<QPushButton>(dlg, button), Qt::LeftButton);
            QCOMPARE(dlg.Model().Records, records);
        });
        QCOMPARE(boxes.errors.size(), 1);
        QVERIFY2(boxes.errors[0].contains("it is a FIFO, not a regular file"), qPrintable(boxes.errors[0]));
#endif
    }

    // The maintenance file is a plain copy of the start of record 5. Fields of other pages that
    // lie in those 125 bytes travel with it, and the rest of the block must stay with the car.
    void maintenanceFileIsTheFirst125BytesOfBlock5() {
        auto mk = ModelFor(1, 1);
        Files files;
        files.path = tmp.filePath("to.trvt");
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            W<QPushButton>(dlg, "bTOSave")->click();
            const QByteArray file = ReadAll(files.path);
            QCOMPARE(file.size(), 125);
            // The record can be compared as it stands, with no encoding between it and the file.
            QCOMPARE(file, QByteArray(reinterpret_cast<const char*>(m.Record(5).data()), 125));
            QCOMPARE(files.asked.back().filter, QString::fromUtf8("Файлы настроек ТО (*.trvt)"));
            QCOMPARE(files.asked.back().suffix, QString("trvt"));
            // A file of another car: counters, names, dates, and the pages' hidden fields too.
            TMK other;
            other.Set("EngOilCntK", 77);
            other.SetText("ForsTOCntKName", "Фильтр салона");
            // The arguments are day, month and two-digit year, so this is 9 January 2012, the date
            // expected in the control below.
            other.Set("TODate", DateToDayNumber(9, 1, 12));
            other.SetText("UniMeasStr", "Давл");
            other.Set("AirWaterShow", 2);
            other.Set("BlocksMask", 0x81);
            // A copy of the bytes from 125 on, taken before the load, to show that the load stops
            // there.
            const std::vector<uint8_t> tail(m.Record(5).begin() + 125, m.Record(5).end());
            WriteAll(files.path, QByteArray(reinterpret_cast<const char*>(other.Record(5).data()), 125));
            W<QPushButton>(dlg, "bTOLoad")->click();
            // The comparison of raw bytes covers the fields with no control on this page; the
            // three checks below then show that the visible controls were refilled.
            QVERIFY(std::equal(other.Record(5).begin(), other.Record(5).begin() + 125, m.Record(5).begin()));
            QVERIFY(std::equal(tail.begin(), tail.end(), m.Record(5).begin() + 125));
            QCOMPARE(W<QSpinBox>(dlg, "seEngOilCntK")->value(), 77);
            QCOMPARE(W<QLineEdit>(dlg, "eForsTOCntK")->text(), QString::fromUtf8("Фильтр салона"));
            QCOMPARE(W<QDateEdit>(dlg, "deTO")->date(), QDate(2012, 1, 9));
        });
    }

    // Shows that leaving the grid copies its rows only after an edit, and that it then copies the
    // whole grid and not just the edited cell.
    void tareGridIsCopiedWhenLeftAfterAnEdit() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 5, 0}, {"TarirAutoIncline", 0, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            auto* grid = W<QTableWidget>(dlg, "sgTarir");
            QCOMPARE(grid->rowCount(), 5);
            QCOMPARE(Cell(dlg, 4, 0), QString("5"));
            QCOMPARE(Cell(dlg, 4, 1), QString::number(m.Get("TarirLit", 4)));
            // Left without an edit: nothing is copied.
            m.Set("TarirLit", 99, 1);
            Leave(grid);
            QCOMPARE(m.Get("TarirLit", 1), 99);
            // The first sensor value decides the slope flag: above 240. Every row is copied.
            for (auto [res, incline] : {std::pair{"241", 1}, std::pair{"240", 0}, std::pair{"x2y41", 1}}) {
                SetCell(dlg, 0, 2, res);
                SetCell(dlg, 3, 1, "12");
                QVERIFY(dlg.TareGridEdited);
                Leave(grid);
                // Cleared by a copy that went through, so the next leaving without an edit does
                // nothing.
                QVERIFY(!dlg.TareGridEdited);
                QCOMPARE(m.Get("TarirRes", 0), incline ? 241 : 240);
                QCOMPARE(m.Get("TarirAutoIncline"), incline);
                QCOMPARE(m.Get("TarirLit", 3), 12);
                // Row 1 was not edited here. Its 99 from above gives way to the 19 in the grid,
                // which shows that untouched rows are copied too.
                QCOMPARE(m.Get("TarirLit", 1), 19);
            }
            // An empty cell is 0.
            SetCell(dlg, 2, 2, "");
            Leave(grid);
            QCOMPARE(m.Get("TarirRes", 2), 0);
            // The grid is brought in line with what was stored: the empty cell now reads 0.
            QCOMPARE(Cell(dlg, 2, 2), QString("0"));
        });
    }

    // Changing the page gives the grid two reasons to copy, losing the focus and the page being
    // left. Both find the same bad cell, and the user must get one message.
    void leavingThePageWithABadCellReportsItOnce() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 3, 0}, {"TarirLit", 10, 0}});
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsOil");
            auto* grid = W<QTableWidget>(dlg, "sgTarir");
            // The grid must really hold the focus, or the page change would cause only one of the
            // two.
            grid->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), grid);
            SetCell(dlg, 0, 1, "7");
            // 300 is above the 255 a litres cell may hold. Row 0 comes before it and is still
            // stored.
            SetCell(dlg, 1, 1, "300");
            ShowPageSettled(dlg, "tsTO");
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(dlg.Model().Get("TarirLit", 0), 7);
            // A new edit is copied when the page is left again.
            ShowPageSettled(dlg, "tsOil");
            // The bad cell is corrected while the grid does not have to be focused; leaving the
            // page alone is enough to copy the rows.
            SetCell(dlg, 1, 1, "30");
            ShowPageSettled(dlg, "tsTO");
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(dlg.Model().Get("TarirLit", 1), 30);
        });
    }

    // Losing the focus, the count change and leaving the count each have cause to copy the grid.
    // The test wants one message from the three, and no loss of what was typed.
    void changingTheCountAfterABadCellReportsItOnceAndKeepsTheEdit() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 3, 0}});
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsOil");
            auto* grid = W<QTableWidget>(dlg, "sgTarir");
            grid->setFocus(Qt::MouseFocusReason);
            SetCell(dlg, 1, 1, "300");
            // The spin buttons take the focus, then change the count; then the count is left.
            auto* leng = W<QSpinBox>(dlg, "seTarirLeng");
            // A programmed stepUp() does not move the focus as a click on the arrows does, so it
            // is moved first and the grid is left before the count changes.
            leng->setFocus(Qt::MouseFocusReason);
            leng->stepUp();
            W<QPushButton>(dlg, "CancelBtn")->setFocus(Qt::MouseFocusReason);
            QCOMPARE(boxes.errors.size(), 1);
            // The count goes into the model even so, from 3 to 4. The grid is not rebuilt yet,
            // because that would drop the cell the user has to correct.
            QCOMPARE(dlg.Model().Get("TarirLeng"), 4);
            QCOMPARE(Cell(dlg, 1, 1), QString("300"));
            // Corrected and left, the rows go in and the grid takes the new count.
            SetCell(dlg, 1, 1, "30");
            grid->setFocus(Qt::MouseFocusReason);
            W<QPushButton>(dlg, "CancelBtn")->setFocus(Qt::MouseFocusReason);
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(dlg.Model().Get("TarirLit", 1), 30);
            // The rebuild that was put off happens now: the rows are stored, and the grid takes
            // the count of 4.
            QCOMPARE(grid->rowCount(), 4);
        });
    }

    // Saving first copies the grid into the model. When that fails nothing may be saved, since the
    // file would hold values other than those on the screen.
    void savingRightAfterABadCellReportsItOnceAndSavesNothing() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 3, 0}});
        Files files;
        files.path = tmp.filePath("bad.trvo");
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsOil");
            auto* grid = W<QTableWidget>(dlg, "sgTarir");
            grid->setFocus(Qt::MouseFocusReason);
            SetCell(dlg, 1, 1, "300");
            // A click on the button takes the focus from the grid first.
            auto* save = W<QPushButton>(dlg, "bOilSave");
            // Leaving the grid reports the bad cell; the click that follows belongs to the same
            // action and stays silent.
            save->setFocus(Qt::MouseFocusReason);
            save->click();
            QCOMPARE(boxes.errors.size(), 1);
            // The save stops before the file dialog, so the user is not asked for a name in vain.
            QVERIFY(files.asked.empty());
            // A later click is an action of its own and says why nothing is saved.
            QApplication::processEvents();
            save->click();
            QCOMPARE(boxes.errors.size(), 2);
            QVERIFY(files.asked.empty());
        });
        QVERIFY(!QFile::exists(files.path));
    }

    // The rows are copied from the top and the copying stops at the first value that does not fit,
    // so the model can end up with new rows above and old rows below.
    void tareCellOutOfRangeStoresTheRowsBeforeIt() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 4, 0}, {"TarirLit", 10, 2}, {"TarirLit", 11, 3}});
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            SetCell(dlg, 0, 1, "7");
            // 255 is the last value that fits and 256 in the next row the first that does not.
            SetCell(dlg, 1, 1, "255");
            SetCell(dlg, 2, 1, "256");
            SetCell(dlg, 3, 1, "8");
            Leave(W<QTableWidget>(dlg, "sgTarir"));
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(m.Get("TarirLit", 0), 7);
            QCOMPARE(m.Get("TarirLit", 1), 255);
            QCOMPARE(m.Get("TarirLit", 2), 10);
            // The 8 in row 3 is valid but comes after the bad row, so the model keeps 11 until the
            // next copy.
            QCOMPARE(m.Get("TarirLit", 3), 11);
            // The grid keeps the bad cell for correcting; the next leave copies the rest.
            QCOMPARE(Cell(dlg, 2, 1), QString("256"));
            // Still set after the failed copy; this is what makes the next leaving try again.
            QVERIFY(dlg.TareGridEdited);
            SetCell(dlg, 2, 1, "25");
            Leave(W<QTableWidget>(dlg, "sgTarir"));
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(m.Get("TarirLit", 2), 25);
            QCOMPARE(m.Get("TarirLit", 3), 8);
        });
    }

    // Sensor values are unsigned words. Read as signed, 0xFFFF would be shown as -1 and could not
    // come back from the grid as the same bytes.
    void sensorWordsAboveInt16CopyBackUnchanged() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 2, 0}, {"TarirRes", 0xFFFF, 1}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Cell(dlg, 1, 2), QString("65535"));
            // An edit in row 0 is enough to have row 1 copied as well, and row 1 is the one
            // tested.
            SetCell(dlg, 0, 2, "5");
            Leave(W<QTableWidget>(dlg, "sgTarir"));
            const FieldDef* f = FindField("TarirRes");
            const auto& rec = dlg.Model().Record(4);
            // A word takes two bytes, so element 1 starts at offset + 2. Checking the bytes leaves
            // no room for Get and the grid to share the same misreading.
            QCOMPARE(int(rec[f->offset + 2]), 0xFF);
            QCOMPARE(int(rec[f->offset + 3]), 0xFF);
            QCOMPARE(dlg.Model().Get("TarirRes", 0), 5);
        });
    }

    // The limits belong to the editor that opens in the cell: digits only, three in the litres
    // column and four in the sensor column.
    void tareCellEditorTakesDigitsOnly() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 2, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* grid = W<QTableWidget>(dlg, "sgTarir");
            // "12a3456" loses the letter and stops after 123; "98-7654" loses the dash and stops
            // after 9876.
            for (auto [col, typed, kept] : {std::tuple{1, "12a3456", "123"}, std::tuple{2, "98-7654", "9876"}}) {
                grid->setCurrentCell(1, col);
                grid->editItem(grid->item(1, col));
                // The editor is the index widget of the open cell. It exists only while the cell
                // is open, so it is fetched anew for each column.
                auto* ed = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(1, col)));
                QVERIFY(ed);
                // The typing replaces the old value; otherwise its digits would use up part of the
                // length.
                ed->selectAll();
                QTest::keyClicks(ed, typed);
                QCOMPARE(ed->text(), QString(kept));
                QTest::keyClick(ed, Qt::Key_Return);
                QCoreApplication::processEvents();  // the editor commits in a queued call
                QCOMPARE(Cell(dlg, 1, col), QString(kept));
            }
            QVERIFY(dlg.TareGridEdited);
            // The number column is not edited.
            QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));
        });
    }

    // The count decides how many points are shown, not how many are kept: points beyond it stay in
    // the model and come back when the count grows.
    void tarePointCountResizesTheGridAndKeepsHiddenPoints() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 5, 0}, {"TarirLit", 40, 3}, {"TarirLit", 50, 4}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            auto* spin = W<QSpinBox>(dlg, "seTarirLeng");
            QVERIFY(spin->findChild<QLineEdit*>()->isReadOnly());  // the spin buttons only
            QCOMPARE(spin->maximum(), 68);
            // An edit not yet copied goes in before the grid shrinks.
            SetCell(dlg, 0, 1, "3");
            // Two steps from 5 to 3. The first one copies the pending "3" of row 0 before the grid
            // is rebuilt from the model.
            spin->stepDown();
            spin->stepDown();
            QCOMPARE(m.Get("TarirLeng"), 3);
            QCOMPARE(m.Get("TarirLit", 0), 3);
            QCOMPARE(W<QTableWidget>(dlg, "sgTarir")->rowCount(), 3);
            // Rows 3 and 4 have left the grid, yet their litres are unchanged.
            QCOMPARE(m.Get("TarirLit", 3), 40);
            QCOMPARE(m.Get("TarirLit", 4), 50);
            KeySpin(spin, 5);
            QCOMPARE(Cell(dlg, 4, 1), QString("50"));
            // With no points the grid still has one row, which is empty even in the number column.
            KeySpin(spin, 0);
            QCOMPARE(W<QTableWidget>(dlg, "sgTarir")->rowCount(), 1);
            for (int c = 0; c < 3; ++c) QCOMPARE(Cell(dlg, 0, c), QString());
        });
        // A count above 68 is reset when the page is filled.
        Store(*mk, {{"TarirLeng", 69, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(dlg.Model().Get("TarirLeng"), 0);
            QCOMPARE(W<QSpinBox>(dlg, "seTarirLeng")->value(), 0);
        });
    }

    // Three settings meet here: the point count decides which rows are shown, the full tank sets
    // the upper limit of the litres controls, and a re-entered page reads both again.
    void sevenPointRowsAndLitresMaximaFollowTheModel() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"OilCalibrQuant", 3, 0}, {"TankContFull", 60, 0}, {"OilCalibrLitArr", 70, 1}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Returns the number of the last shown row, or -1 when the two spin boxes and the
            // label of a row disagree. The spin boxes are numbered from 0 and the labels from 1,
            // hence k + 1.
            auto shownRows = [&] {
                int n = 0;
                for (int k = 0; k < 7; ++k) {
                    const bool lit = !W<QSpinBox>(dlg, QString("seOilCalibrLitArr%1").arg(k))->isHidden();
                    const bool res = !W<QSpinBox>(dlg, QString("seOilCalibrResArr%1").arg(k))->isHidden();
                    const bool num = !W<QLabel>(dlg, QString("lGroupBox4Row%1").arg(k + 1))->isHidden();
                    if (lit != res || lit != num) return -1;
                    if (lit) n = k + 1;
                }
                return n;
            };
            QCOMPARE(shownRows(), 3);
            auto* quant = W<QSpinBox>(dlg, "seOilCalibrQuant");
            QCOMPARE(quant->maximum(), 7);
            KeySpin(quant, 6);
            QCOMPARE(shownRows(), 6);
            // The rows follow the number while it is typed; the model has to wait for the leaving.
            QCOMPARE(dlg.Model().Get("OilCalibrQuant"), 3);  // written when left
            Leave(quant);
            QCOMPARE(dlg.Model().Get("OilCalibrQuant"), 6);
            for (const char* n : {"seLit6L", "seLit43L", "seOilCalibrLitArr0", "seOilCalibrLitArr6"})
                QCOMPARE(W<QSpinBox>(dlg, n)->maximum(), 60);
            QCOMPARE(W<QSpinBox>(dlg, "seOil6L")->maximum(), 2000);
            // The stored 70 is above the full tank of 60, so the control shows its maximum
            // instead.
            QCOMPARE(W<QSpinBox>(dlg, "seOilCalibrLitArr1")->value(), 60);
            EnterSpin(dlg, "seLit43L", 33);
            QCOMPARE(dlg.Model().Get("Lit43L"), 33);
            // A new full tank on the sources page is the maximum when the tank page is shown again.
            dlg.Model().Set("TankContFull", 80);
            ShowPage(dlg, "tsOil");
            QCOMPARE(W<QSpinBox>(dlg, "seLit6L")->maximum(), 80);
            QVERIFY(!W<QGroupBox>(dlg, "rgTarirIncline")->isEnabled());
        });
    }

    // A refill writes the model into the controls. For the grid it must hold back while there are
    // uncopied edits, or the user's input would be lost without a message.
    void tankPageRefillKeepsGridEditsAndLeavingThePageCopiesThem() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 3, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPage(dlg, "tsOil");
            SetCell(dlg, 1, 2, "1234");
            // Refills the pages in the middle of an edit. The cell keeps 1234 and the model still
            // has its 50.
            dlg.RefreshPreviews();
            QCOMPARE(Cell(dlg, 1, 2), QString("1234"));
            QCOMPARE(dlg.Model().Get("TarirRes", 1), 50);
            // No Leave is called on the grid: showing another page has to do the copy by itself.
            ShowPage(dlg, "tsTO");
            QCOMPARE(dlg.Model().Get("TarirRes", 1), 1234);
        });
        QCOMPARE(mk->Get("TarirRes", 1), 1234);
    }

    // The control cannot be empty, so an unstored date is shown as the earliest one, 10 October
    // 2011. The page has to tell that display from a real choice of the same day.
    void datesShowTheDayCodeAndStoreItWhenChanged() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TODate", 4392, 0}, {"OSAGODate", 0, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            auto* to = W<QDateEdit>(dlg, "deTO");
            auto* osago = W<QDateEdit>(dlg, "deOSAGO");
            // Day number 4392 is 9 January 2012; the check near the end goes the other way.
            QCOMPARE(to->text(), QString("09.01.12"));
            QCOMPARE(to->minimumDate(), QDate(2011, 10, 10));
            // No stored date: the earliest date is shown and not written back by passing through.
            QCOMPARE(osago->text(), QString("10.10.11"));
            // The control shows a valid date here. Writing it on leaving would turn "no date" into
            // a date the user never chose.
            Leave(osago);
            QCOMPARE(m.Get("OSAGODate"), 0);
            // Changed and set back to that date by the user, it is written.
            osago->setDate(QDate(2011, 10, 11));
            osago->setDate(QDate(2011, 10, 10));
            Leave(osago);
            QCOMPARE(m.Get("OSAGODate"), DateToDayNumber(10, 10, 11));
            // Typed as day, month and two-digit year.
            to->findChild<QLineEdit*>()->setText("01.03.24");
            Leave(to);
            QCOMPARE(to->date(), QDate(2024, 3, 1));
            QCOMPARE(m.Get("TODate"), DateToDayNumber(1, 3, 24));
            osago->setDate(QDate(2012, 1, 9));
            Leave(osago);
            QCOMPARE(m.Get("OSAGODate"), 4392);
        });
        // Values that no date encodes to keep their bytes.
        for (int64_t stored : {int64_t(1), int64_t(65000), int64_t(70000), int64_t(366)}) {
            Store(*mk, {{"TODate", stored, 0}});
            RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
                QCOMPARE(W<QDateEdit>(dlg, "deTO")->date(), QDate(2011, 10, 10));
                Leave(W<QDateEdit>(dlg, "deTO"));
            });
            QCOMPARE(mk->Get("TODate"), stored);
        }
    }

    // Several check boxes share the TOFlags word. Each writes its own bit when it is left, and the
    // same write clears the top four bits.
    void switchesWriteWhenLeftAndClearTheHighBits() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TOFlags", 0xF000 | 0x01FF, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            QVERIFY(W<QCheckBox>(dlg, "cbEngOilCntK")->isChecked());
            QVERIFY(!W<QCheckBox>(dlg, "cbMotoHour")->isChecked());
            W<QCheckBox>(dlg, "cbEngOilCntK")->click();
            W<QCheckBox>(dlg, "cbMotoHour")->click();
            // Both boxes are clicked, but neither has been left, so the word is still 0xF000 |
            // 0x01FF.
            QCOMPARE(m.Get("TOFlags"), 0xF1FF);
            Leave(W<QCheckBox>(dlg, "cbEngOilCntK"));
            // The top four bits go and bit 5 (0x0020) is cleared: 0xF1FF, 0x01FF, 0x01DF. The
            // other box was clicked as well, but its bit waits until it is left.
            QCOMPARE(m.Get("TOFlags"), 0x01DF);
            Leave(W<QCheckBox>(dlg, "cbMotoHour"));
            // Now bit 9 (0x0200) is added: 0x01DF becomes 0x03DF.
            QCOMPARE(m.Get("TOFlags"), 0x03DF);
        });
    }

    void countersAndNamesWriteWhenLeft() {
        auto mk = ModelFor(1, 1);
        // A name filling its whole field, with no zero byte.
        const char full[17] = "0123456789ABCDEF";
        std::copy_n(full, 16, mk->Record(5).begin() + FindField("GRMStrapCntKName")->offset);
        // The record was written directly, so the block has to be stored before the editor runs.
        mk->StoreBlock(5);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            EnterSpin(dlg, "seKPPOilCntK", 33);
            QCOMPARE(m.Get("KPPOilCntK"), 33);
            QCOMPARE(W<QSpinBox>(dlg, "seKPPOilCntK")->maximum(), 99);
            EnterSpin(dlg, "seMotoHourLim", 2999);
            QCOMPARE(m.Get("MotoHourLim"), 2999);
            auto* name = W<QLineEdit>(dlg, "eForsTOCntK");
            name->setText(QString::fromUtf8("Фильтр"));
            // The control already shows the new text, while the model keeps the old name until the
            // control is left.
            QCOMPARE(m.GetText("ForsTOCntKName"), std::string("ТО форсунок"));
            Leave(name);
            QCOMPARE(m.GetText("ForsTOCntKName"), std::string("Фильтр"));
            // Six characters take six bytes, so the closing zero is at offset 6. The new name is
            // shorter than the old one, and the zero is what cuts off the rest.
            QCOMPARE(m.Record(5)[FindField("ForsTOCntKName")->offset + 6], 0);
            // Typed characters the MK cannot store are not taken.
            auto* candle = W<QLineEdit>(dlg, "eCandleCntK");
            candle->clear();
            for (QChar c : QString::fromUtf8("Све中чи№")) {
                // The key event carries the character as its text and no key code; the line edit
                // takes its input from the text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(candle, &press);
            }
            QCOMPARE(candle->text(), QString::fromUtf8("Свечи№"));
            Leave(candle);
            QCOMPARE(m.GetText("CandleCntKName"), std::string("Свечи№"));
            auto* whole = W<QLineEdit>(dlg, "eGRMStrapCntK");
            QCOMPARE(whole->text(), QString(full));
            // Reading a name without a closing zero must stop at the field's 16 bytes, and leaving
            // it untouched must not cut off the last character to make room for one.
            Leave(whole);
            QCOMPARE(m.GetText("GRMStrapCntKName"), std::string(full));
        });
        QCOMPARE(mk->GetText("GRMStrapCntKName"), std::string(full));
    }

    // On this device the row of the air filter counter takes over the distance to the next
    // service, so it gets another caption and other units, while the rows of the other counters
    // are hidden.
    void withoutDistanceCountersOnlyTheServiceRowsStay() {
        auto mk = ModelFor(0x0D01, 0);
        // The test depends on the variant being 0; a change in how it is worked out would show
        // here first.
        QVERIFY(mk->FirmwareVariant() == 0);
        Store(*mk, {{"AirFiltCntK", 33, 0}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            for (const char* n : {"seKPPOilCntK", "lKPPOilCntK", "cbKPPOilCntK", "seForsTOCntK", "eForsTOCntK",
                                  "cbForsTOCntK", "seGRMStrapCntK", "eGRMStrapCntK", "cbGRMStrapCntK", "seCoolLiqCntK",
                                  "lCoolLiqCntK", "cbCoolLiqCntK", "seEngOilCntK", "lEngOilCntK", "cbEngOilCntK",
                                  "seCandleCntK", "eCandleCntK", "cbCandleCntK", "cbAirFiltCntK", "cbTO", "cbOSAGO",
                                  "deOSAGO", "lOSAGO"})
                QVERIFY2(W<QWidget>(dlg, n)->isHidden(), n);
            for (const char* n : {"seAirFiltCntK", "lAirFiltCntK", "deTO", "lTO", "seMotoHourLim", "lMotoHourLim",
                                  "cbMotoHour"})
                QVERIFY2(!W<QWidget>(dlg, n)->isHidden(), n);
            QCOMPARE(W<QLabel>(dlg, "lAirFiltCntK")->text(), QString::fromUtf8("ТО тыс.км"));
            // The same control serves both kinds of device, with decimals here and none on the
            // plain one, hence a double spin box.
            auto* air = W<QDoubleSpinBox>(dlg, "seAirFiltCntK");
            QCOMPARE(air->decimals(), 3);
            QCOMPARE(air->maximum(), 9.9);
            // The field counts tenths: 33 is shown as 3.300, and 2.5 entered below is stored as
            // 25.
            QCOMPARE(air->text(), QString("3.300"));
            EnterSpin(dlg, "seAirFiltCntK", 2.5);
            QCOMPARE(dlg.Model().Get("AirFiltCntK"), 25);
        });
        auto plain = ModelFor(1, 1);
        RunEditor(*plain, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QLabel>(dlg, "lAirFiltCntK")->text(), QString::fromUtf8("Замена.возд.ф."));
            QCOMPARE(W<QDoubleSpinBox>(dlg, "seAirFiltCntK")->decimals(), 0);
            QVERIFY(!W<QWidget>(dlg, "deOSAGO")->isHidden());
            EnterSpin(dlg, "seAirFiltCntK", 25);
            // On the plain device the same 25 is typed as 25, with no factor.
            QCOMPARE(dlg.Model().Get("AirFiltCntK"), 25);
        });
    }

    // The typed digits are only in the open cell editor, not yet in the grid's item. On OK they
    // have to pass from the editor to the item and from there to the model before the dialog
    // closes.
    void okWhileACellIsOpenKeepsItsValue() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 3, 0}});
        QVERIFY(RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                ShowPage(dlg, "tsOil");
                // Needed for real focus: the cell editor can lose the focus to the button only in
                // an active window.
                QApplication::setActiveWindow(&dlg);
                auto* grid = W<QTableWidget>(dlg, "sgTarir");
                grid->setFocus();
                grid->setCurrentCell(2, 2);
                grid->editItem(grid->item(2, 2));
                auto* ed = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(2, 2)));
                QVERIFY(ed);
                ed->setFocus();
                QCOMPARE(QApplication::focusWidget(), ed);
                ed->selectAll();
                // No Return is typed, so nothing has committed the text when the button is
                // pressed.
                QTest::keyClicks(ed, "4321");
                // The dialog closes with the cell still open: the OK button leaves it first.
                QMetaObject::invokeMethod(
                    &dlg, [&dlg] { W<QPushButton>(dlg, "OKBtn")->click(); }, Qt::QueuedConnection);
            },
            true));
        // Checked in the caller's model, which proves that the value arrived before the dialog
        // handed its edits over.
        QCOMPARE(mk->Get("TarirRes", 2), 4321);
    }

    // Gathers one edit of each kind, among them a whole loaded file, and expects nothing of them
    // in the caller's model.
    void cancelLeavesEverythingAsItWas() {
        auto mk = ModelFor(1, 1);
        const auto records = mk->Records;
        const auto image = mk->Image;
        Files files;
        files.path = tmp.filePath("cancel.trvo");
        // A second model serves only as the source of a valid tank file that differs in Oil6L.
        TMK other;
        other.Set("Oil6L", 1999);
        {
            QFile f(files.path);
            // The braces close the file, and so write it out, before the editor loads it.
            QVERIFY(f.open(QIODevice::WriteOnly));
            const auto bytes = EncodeTankFile(other);
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        const bool ok = RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                W<QPushButton>(dlg, "bOilLoad")->click();
                // Makes sure that the load took effect; otherwise there would be nothing for
                // Cancel to undo.
                QCOMPARE(dlg.Model().Get("Oil6L"), 1999);
                EnterSpin(dlg, "seLit6L", 9);
                SetCell(dlg, 0, 1, "77");
                Leave(W<QTableWidget>(dlg, "sgTarir"));
                W<QDateEdit>(dlg, "deTO")->setDate(QDate(2030, 5, 5));
                Leave(W<QDateEdit>(dlg, "deTO"));
                W<QCheckBox>(dlg, "cbTO")->click();
                Leave(W<QCheckBox>(dlg, "cbTO"));
                KeySpin(W<QSpinBox>(dlg, "seTarirLeng"), 30);
            },
            false);
        // RunEditor gives false when the dialog was not accepted.
        QVERIFY(!ok);
        QCOMPARE(mk->Image, image);
        for (int k : {3, 4, 5}) QCOMPARE(mk->Records[k], records[k]);
    }

    // First an OK without edits, then one with a known set of edits. The first run shows that the
    // second one's result comes from the edits alone.
    void okStoresExactlyTheChangedFields() {
        auto mk = ModelFor(1, 1);
        Store(*mk, {{"TarirLeng", 4, 0}, {"TODate", 0, 0}});
        // Opening and closing with OK changes nothing on these pages.
        const auto before = mk->Records;
        QVERIFY(RunEditor(*mk, [](TMK_SetParamsDlg&) {}));
        // TODate is 0, so this also shows that the earliest date displayed for it is not stored by
        // OK.
        QCOMPARE(ChangedFields(before, mk->Records), std::set<std::string>{});
        const auto image = mk->Image;
        QVERIFY(RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            EnterSpin(dlg, "seOil43L", 321);
            EnterSpin(dlg, "seOilCalibrResArr2", 222);
            // The grid copies its three columns for all four rows, yet only one word may differ:
            // the other cells must store what they showed.
            SetCell(dlg, 2, 2, "555");
            Leave(W<QTableWidget>(dlg, "sgTarir"));
            W<QCheckBox>(dlg, "cbTarirFlagFinish")->click();
            EnterSpin(dlg, "seCoolLiqCntK", 12);
            W<QCheckBox>(dlg, "cbCandleCntK")->click();
            Leave(W<QCheckBox>(dlg, "cbCandleCntK"));
            W<QDateEdit>(dlg, "deOSAGO")->setDate(QDate(2013, 2, 3));
            Leave(W<QDateEdit>(dlg, "deOSAGO"));
            // Passing through the rest changes nothing.
            Leave(W<QDateEdit>(dlg, "deTO"));
            Leave(W<QLineEdit>(dlg, "eCandleCntK"));
        }));
        // Seven edits, seven names. The two controls that were only passed through add nothing,
        // and the flag box appears as the whole TOFlags word.
        QCOMPARE(ChangedFields(before, mk->Records),
                 (std::set<std::string>{"Oil43L", "OilCalibrResArr[2]", "TarirRes[2]", "TarirFlagFinish",
                                        "CoolLiqCntK", "TOFlags", "OSAGODate"}));
        QCOMPARE(mk->Get("OSAGODate"), DateToDayNumber(3, 2, 13));
        QCOMPARE(mk->Get("TODate"), 0);
        // The image holds the records.
        QVERIFY(mk->Image != image);
        // A fresh model gets only the image and reads its records from there. Equal blocks show
        // that the image was brought up to date along with the records.
        auto check = ModelFor(1, 1);
        check->Image = mk->Image;
        check->LoadBlocksAfterRead();
        for (int k : {3, 4, 5}) QCOMPARE(check->Records[k], mk->Records[k]);
    }

    // The texts are fixed when the dialog is built or shown, so the language is chosen before
    // RunEditor. The maintenance buttons keep their Russian text in English too.
    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QGroupBox>(dlg, "GroupBox3")->title(), QString("Linear 2 points"));
            QCOMPARE(W<QGroupBox>(dlg, "rgTarirIncline")->title(), QString("FLS slope"));
            QCOMPARE(W<QRadioButton>(dlg, "rgTarirIncline_2")->text(), QString("Auto"));
            QCOMPARE(W<QTableWidget>(dlg, "sgTarir")->horizontalHeaderItem(2)->text(), QString("CU"));
            QCOMPARE(W<QPushButton>(dlg, "bOilLoad")->text(), QString("Load tank settings from a file"));
            QCOMPARE(W<QLabel>(dlg, "Label63")->text(), QString("Stay until...                th.km           use"));
            QCOMPARE(W<QLabel>(dlg, "lMotoHourLim")->text(), QString("Eng.hours"));
            QCOMPARE(W<QPushButton>(dlg, "bTOSave")->text(), QString::fromUtf8("Сохранить настройки ТО в файл"));
            // The calendar as a click on the edit's arrow pops it up (it is made then).
            ShowPageSettled(dlg, "tsTO");
            auto* deTO = W<QDateEdit>(dlg, "deTO");
            // Four pixels from the right edge, halfway down, is the arrow of the date edit. The
            // page has to be on the screen for the click to open anything.
            QTest::mouseClick(deTO, Qt::LeftButton, {}, QPoint(deTO->width() - 4, deTO->height() / 2));
            QCalendarWidget* calendar = deTO->calendarWidget();
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->windowTitle(), QString("Date selection"));
            // The calendar sits in a pop-up window of its own; it is closed so that it does not
            // stay open over the dialog.
            calendar->window()->close();
        });
        EnglishVersion = false;
    }
};

// Supplies main() with an application object for the widgets. The .moc file is included after it
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TankPagesTest)
#include "TankPagesTest.moc"
