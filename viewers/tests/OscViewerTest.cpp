// The oscilloscope viewer driven through ViewOscilloscope: the capability and range checks,
// the selections at opening, and the picture's pixels for time bases and scroll positions.
#include "tests/support/Isolation.h"
#include "gui/Messages.h"
#include "gui/SaveFiles.h"
#include "journals/JournalCsv.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Error.h"
#include "util/Lang.h"
#include "viewers/ViewOsc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace mk;
using namespace mk::gui;

namespace {

// What the picture uses them for: yellow is the trace, fuchsia the trigger marker, aqua the level
// markers and gray the grid. The pixel tests tell these parts apart by colour alone.
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kFuchsia = 0xFF00FF;
constexpr QRgb kAqua = 0x00FFFF;
constexpr QRgb kGray = 0x808080;  // colours without their alpha

// The capture settings a test can choose. tb, vs and dv are indexes for time base, volt scale and
// input divider; they are not limited here, so tests can pass values outside the tables. `reading`
// is the number in the fourth caption, in tenths of a volt while dv is 0.
struct Head {
    uint8_t tb = 1, vs = 0, selection = 0, dv = 0;
    int16_t level = 0, reading = 0;
};

// A model after a read of a device with the oscilloscope (code 1, variant 1). The trace is
// flat at `flat` with sample 100 at 0 as a mark.
std::unique_ptr<TMK> Model(const Head& h, uint8_t flat = 100, uint16_t code = 1, uint32_t variant = 1) {
    auto mk = std::make_unique<TMK>();
    FactoryOptions o;
    o.firmwareVariant = variant;
    mk->Image = BuildFactoryImage(o);
    mk->DeviceCode = code;
    mk->LoadBlocksAfterRead();
    for (int r = 0; r < 2; ++r) {
        auto at = static_cast<size_t>(Oscilloscope::kHeadOffset[r]);
        // The samples follow an 8-byte head. Both records get the same flat value.
        for (int i = 0; i < Oscilloscope::kRecordSamples; ++i) mk->Image[at + 8 + size_t(i)] = flat;
    }
    // Sample 100 of the record at 3542: byte 3542 + 8 + 100 = 3650. One sample at 0 draws a spike
    // down to the bottom line, which tracePositions uses to find the trace's horizontal position.
    mk->Image[3542 + 8 + 100] = 0;
    auto* h1 = &mk->Image[3542];
    auto* h2 = &mk->Image[7606];
    h1[0] = h.tb;
    // 16-bit values are stored low byte first. The cast to unsigned before the shift gives a
    // negative level its plain two's complement bytes.
    h1[4] = uint8_t(h.level);
    h1[5] = uint8_t(uint16_t(h.level) >> 8);
    h1[6] = h.vs;
    h1[7] = h.selection;
    // The second head carries the reading and the divider: 1234 is 0x04D2, so byte 4 becomes 0xD2
    // and byte 5 becomes 0x04.
    h2[4] = uint8_t(h.reading);
    h2[5] = uint8_t(uint16_t(h.reading) >> 8);
    h2[7] = h.dv;
    return mk;
}

// Opens the viewer; `body` runs on the shown dialog, which is closed afterwards unless the
// body closed it. Returns whether the dialog was shown.
bool Run(TMK& mk, const std::function<void(TMK_ViewOscDlg&)>& body) {
    // Stays false when the viewer returns without opening a dialog, as it does for a device
    // without an oscilloscope.
    bool shown = false;
    SetOscTestHook([&](TMK_ViewOscDlg& dlg) {
        shown = true;
        struct Closer {
            QDialog& d;
            ~Closer() {
                // Runs also when a failed check returns early from the body; otherwise the dialog
                // would stay open and ViewOscilloscope would not return. The call is queued so
                // that the dialog closes only after the hook is done.
                if (d.isVisible()) QMetaObject::invokeMethod(&d, "reject", Qt::QueuedConnection);
            }
        } closer{dlg};
        body(dlg);
    });
    try {
        ViewOscilloscope(mk, nullptr);
    } catch (...) {
        // The hook refers to local variables of this call, so it must be removed before the
        // exception goes on to tests that expect an MkError.
        SetOscTestHook(nullptr);
        throw;
    }
    SetOscTestHook(nullptr);
    return shown;
}

// The mask drops the alpha byte, as the colour constants have none.
QRgb At(const TMK_ViewOscDlg& d, int x, int y) { return d.Picture().pixel(x, y) & 0xFFFFFF; }

// Rows of the picture in column x that have the colour.
QList<int> RowsOf(const TMK_ViewOscDlg& d, int x, QRgb colour) {
    // Listed from top to bottom, so a test can compare with a written-out list of rows.
    QList<int> rows;
    for (int y = 0; y < d.Picture().height(); ++y)
        if ((d.Picture().pixel(x, y) & 0xFFFFFF) == colour) rows << y;
    return rows;
}

// y of a sample at volt scale 0: nearest(256 - v * 256 / (0.2 * 2480 / 3)).
int YAtScale0(int v) { return qRound(256 - v * 48.0 / 31.0); }

} // namespace

// Two ways of refusing are told apart: a device without an oscilloscope gets a message and no
// exception, while values outside the tables raise an MkError. messages_ collects the former.
class OscViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        EnglishVersion = false;
        // Keeps the text of each message for the test to inspect.
        SetMessageHandler([this](MessageKind, const QString& text) {
            messages_ << text;
            return false;
        });
        messages_.clear();
    }
    void cleanup() {
        SetMessageHandler(nullptr);
        // The chooser in the saving test captures a local string by reference and must not outlast
        // it.
        SetSaveChooser(nullptr);
    }

    void deviceWithoutOscilloscopeGetsTheErrorBox_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::addRow("ru") << false << QString("В данной версии МК осцилллограф не поддерживается.");
        QTest::addRow("en") << true << QString("The oscilloscope is not supported in this version of the device.");
    }
    void deviceWithoutOscilloscopeGetsTheErrorBox() {
        QFETCH(bool, english);
        QFETCH(QString, text);
        EnglishVersion = english;
        // Variant 0 is the one without the oscilloscope; Model's default of 1 has it.
        auto mk = Model(Head{}, 100, 1, 0);  // the plain model of code 1
        QVERIFY(!Run(*mk, [](TMK_ViewOscDlg&) {}));
        QCOMPARE(messages_, QStringList{text});
        EnglishVersion = false;
    }

    void captureOutsideTheTablesIsRefused_data() {
        QTest::addColumn<int>("tb");
        QTest::addColumn<int>("vs");
        QTest::addColumn<int>("dv");
        QTest::addColumn<QString>("says");  // empty: the viewer opens
        // The rows sit at the edges of the valid ranges: time base 0 to 9, volt scale and divider
        // 0 to 2. The first value past each edge is refused with its number in the text, and the
        // highest valid combination opens.
        QTest::addRow("time base 10") << 10 << 0 << 0 << "time base index 10";
        QTest::addRow("divider 3") << 1 << 0 << 3 << "input divider index 3";
        QTest::addRow("volt scale 3") << 1 << 3 << 0 << "volt scale index 3";
        QTest::addRow("volt scale 4 (the default)") << 1 << 4 << 0 << "volt scale index 4";
        QTest::addRow("largest valid") << 9 << 2 << 2 << "";
    }
    void captureOutsideTheTablesIsRefused() {
        QFETCH(int, tb);
        QFETCH(int, vs);
        QFETCH(int, dv);
        QFETCH(QString, says);
        EnglishVersion = true;
        Head h;
        h.tb = uint8_t(tb);
        h.vs = uint8_t(vs);
        h.dv = uint8_t(dv);
        auto mk = Model(h);
        const auto image = mk->Image;
        QString error;
        bool shown = false;
        try {
            // An exception skips the assignment, so `shown` keeps false for a refused capture.
            shown = Run(*mk, [](TMK_ViewOscDlg& d) { QVERIFY(!d.Captions().isEmpty()); });
        } catch (const MkError& e) {
            error = QString::fromUtf8(e.what());
        }
        EnglishVersion = false;
        QCOMPARE(shown, says.isEmpty());
        QVERIFY2(says.isEmpty() ? error.isEmpty() : error.contains(says), qPrintable(error));
        // Neither a refusal nor an opened viewer may write to the device image.
        QCOMPARE(mk->Image, image);
    }

    void firmwareVariantOf256IsARangeError() {
        auto mk = Model(Head{});
        // Low byte first: 0 + 1 * 256 = 256. Cut down to one byte it would become 0, the variant
        // that gets the message box, so the test asks for an exception and also for no message.
        mk->Image[60] = 0;
        mk->Image[61] = 1;  // variant 256 in the directory
        QVERIFY_THROWS_EXCEPTION(MkError, Run(*mk, [](TMK_ViewOscDlg&) {}));
        QVERIFY(messages_.isEmpty());
    }

    void openingSelectsTheCapturesItems() {
        Head h;
        h.tb = 4;
        h.vs = 2;
        h.selection = 1;
        h.dv = 1;
        auto mk = Model(h);
        QVERIFY(Run(*mk, [](TMK_ViewOscDlg& d) {
            // The button ids equal the indexes in the capture head.
            QCOMPARE(d.rgOscTimeDiv()->checkedId(), 4);
            QCOMPARE(d.rgOscVoltDiv()->checkedId(), 2);
            QCOMPARE(d.rgOscInDivider()->checkedId(), 1);
            QStringList volts;
            for (QAbstractButton* b : d.rgOscVoltDiv()->buttons()) volts << b->text();
            // Divider 1 makes every volt scale ten times as large: 0.2, 0.5 and 1 become 2, 5 and
            // 10.
            QCOMPARE(volts, (QStringList{"  2", "  5", " 10"}));
            QVERIFY(!d.rgOscVoltDiv()->buttons()[0]->isEnabled());
            // The offset counts samples, 32 to a division. The range runs from one division back
            // to 992 = 31 * 32, and a page step moves by one division.
            QCOMPARE(d.sbSclollOffset()->minimum(), -32);
            QCOMPARE(d.sbSclollOffset()->maximum(), 992);
            QCOMPARE(d.sbSclollOffset()->value(), 0);
            QCOMPARE(d.sbSclollOffset()->pageStep(), 32);
            QCOMPARE(d.Picture().size(), QSize(1002, 278));
            // The captions come in a fixed order: volts a division, time a division, time at the
            // trigger point, reading. Scale 2 with divider 1 gives 10 V.
            QCOMPARE(d.Captions()[0], QString(" 10В/д"));
            QCOMPARE(d.Captions()[1], QString(" 10мс/д"));
        }));
    }

    void tracePositions_data() {
        // Sample i stands at x = (i - 32 - offset) * Z + 64, where Z is the recorded time a
        // division over the shown one. Sample 32 is the trigger point, at x = 64 when the offset
        // is 0. For 1 ms shown at 0.5 ms, Z is 2 and sample 100 lands at 68 * 2 + 64 = 200.
        QTest::addColumn<int>("recordedTb");
        QTest::addColumn<int>("shownTb");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("xFirst");  // x of sample 0, or -1 when it lies left of the picture
        QTest::addColumn<int>("xMark");   // x of sample 100 (the 0 mark)
        QTest::addColumn<int>("xTrigger");
        QTest::addRow("recorded, offset 0") << 1 << 1 << 0 << 32 << 132 << 64;
        QTest::addRow("0.5 on a capture of 1: Z = 2") << 1 << 0 << 0 << 0 << 200 << 64;
        QTest::addRow("scrolled to -32") << 1 << 1 << -32 << 64 << 164 << 96;
        // Sample 0 would stand at (0 - 32 - 40) + 64 = -8, outside the picture, hence the -1. The
        // mark is at 28 + 64 = 92.
        QTest::addRow("scrolled to 40") << 1 << 1 << 40 << -1 << 92 << 24;
        QTest::addRow("Z = 2 scrolled to -32") << 1 << 0 << -32 << 64 << 264 << 128;
        QTest::addRow("500 on a capture of 200: Z = 2.5") << 3 << 2 << 0 << -1 << 234 << 64;
        // 65 * 2.5 + 64 = 226.5 and 64 - 3 * 2.5 = 56.5: halves go to the even neighbour.
        QTest::addRow("Z = 2.5 scrolled to 3") << 3 << 2 << 3 << -1 << 226 << 56;
        // Z = 0.4: sample 0 at -33 * 0.4 + 64 = 50.8, the mark at 90.8, the trigger at 63.6.
        QTest::addRow("200 on a capture of 500, offset 1") << 2 << 3 << 1 << 51 << 91 << 64;
    }
    void tracePositions() {
        QFETCH(int, recordedTb);
        QFETCH(int, shownTb);
        QFETCH(int, offset);
        QFETCH(int, xFirst);
        QFETCH(int, xMark);
        QFETCH(int, xTrigger);
        Head h;
        h.tb = uint8_t(recordedTb);
        auto mk = Model(h);
        // For 100 this is 256 - 154.84 = 101.16, so the flat part of the trace runs along row 101.
        const int yFlat = YAtScale0(100);
        const auto image = mk->Image;
        QVERIFY(Run(*mk, [&](TMK_ViewOscDlg& d) {
            // Goes through the button as a user would, and only for a change, since the recorded
            // time base is already selected at opening.
            if (shownTb != recordedTb) d.rgOscTimeDiv()->button(shownTb)->click();
            if (offset != 0) d.sbSclollOffset()->setValue(offset);
            QCOMPARE(d.Offset, offset);
            QCOMPARE(int(d.Capture().TimeBase()), shownTb);
            if (xFirst >= 0) {
                QCOMPARE(At(d, xFirst, yFlat), kYellow);
                // With the flat colour at xFirst and not one pixel before it, the trace must begin
                // exactly there. At x = 0 there is no pixel to the left to look at.
                if (xFirst > 0) QVERIFY(At(d, xFirst - 1, yFlat) != kYellow);
            }
            // The 0 mark sits on the bottom grid line, drawn yellow over it.
            QCOMPARE(At(d, xMark, 256), kYellow);
            // The spike is narrow: three pixels to either side the trace has already left the
            // bottom row, so a mark drawn at the wrong place is noticed.
            QVERIFY(At(d, xMark - 3, 256) != kYellow && At(d, xMark + 3, 256) != kYellow);
            // The trigger marker: a triangle pointing up, tip at y = 253 over xTrigger.
            QCOMPARE(RowsOf(d, xTrigger, kFuchsia), (QList<int>{253, 254, 255, 256}));
            // Row 253 + n reaches n pixels to each side of the tip. Column 1 therefore starts at
            // row 254, column 2 at 255, column 3 at 256, and column 4 has none.
            QCOMPARE(RowsOf(d, xTrigger - 1, kFuchsia), (QList<int>{254, 255, 256}));
            QCOMPARE(RowsOf(d, xTrigger + 2, kFuchsia), (QList<int>{255, 256}));
            QCOMPARE(RowsOf(d, xTrigger + 3, kFuchsia), (QList<int>{256}));
            QVERIFY(RowsOf(d, xTrigger + 4, kFuchsia).isEmpty());
        }));
        // The selection lived in the viewer's copy only.
        QCOMPARE(mk->Image, image);
    }

    void gridKeepsItsDivisionsWhenZoomed() {
        Head h;
        h.tb = 1;
        auto mk = Model(h, 0);  // a trace on the bottom line hides nothing above it
        QVERIFY(Run(*mk, [](TMK_ViewOscDlg& d) {
            d.rgOscTimeDiv()->button(0)->click();
            // Row 100 lies between the horizontal lines at 96 and 128, so gray here comes from
            // vertical lines only. In the same way x = 500 below lies between the vertical lines
            // at 480 and 512.
            for (int x : {0, 32, 64, 992}) QCOMPARE(At(d, x, 100), kGray);
            QCOMPARE(At(d, 16, 100), 0u);
            for (int y : {0, 32, 224}) QCOMPARE(At(d, 500, y), kGray);
            QCOMPARE(At(d, 500, 257), kGray);
            // Samples of 0 run along row 256 and are drawn over the grid line there; row 257 just
            // below remains gray.
            QCOMPARE(At(d, 500, 256), kYellow);
        }));
    }

    void levelMarkersAtBothEdges() {
        Head h;
        h.vs = 2;      // B = 1.0
        h.level = 40;  // 256 - 40 * 256 / 1.0 / 80 = 128
        // The trace is put on the bottom line, away from the markers around row 128.
        auto mk = Model(h, 0);
        QVERIFY(Run(*mk, [](TMK_ViewOscDlg& d) {
            const int W = d.Picture().width();
            // Counts aqua pixels inward from the left or right edge. The limit of 10 ends the loop
            // if a whole row had the colour.
            auto spanAt = [&](int y, bool right) {
                int n = 0;
                while (n < 10 && At(d, right ? W - 1 - n : n, y) == kAqua) ++n;
                return n;
            };
            QCOMPARE(spanAt(128, false), 4);
            QCOMPARE(spanAt(127, false), 3);
            QCOMPARE(spanAt(129, false), 3);
            QCOMPARE(spanAt(130, false), 2);
            QCOMPARE(spanAt(125, false), 1);
            QCOMPARE(spanAt(124, false), 0);
            QCOMPARE(spanAt(132, false), 0);
            // The marker is 4 - |dy| pixels wide at dy rows from the level, and the right edge has
            // to mirror the left one.
            for (int dy = -3; dy <= 3; ++dy) QCOMPARE(spanAt(128 + dy, true), spanAt(128 + dy, false));
        }));
    }

    void captions_data() {
        // The third caption is offset * time a division / 32, and the fourth is the reading / 10,
        // times 10 for each step of the divider. With 1234 the dividers 0, 1 and 2 give 123.4,
        // 1234.0 and 12340.0.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("tb");
        QTest::addColumn<int>("dv");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("captions");
        QTest::addRow("ru") << false << 1 << 0 << 0 << QStringList{"0.2В/д", "  1мс/д", "0.0мс", "123.4В"};
        QTest::addRow("en") << true << 1 << 0 << 0 << QStringList{"0.2V/div", "  1ms/div", "0.0ms", "123.4V"};
        // One division back at 1 ms a division: the trigger sits 1 ms later.
        QTest::addRow("en one division") << true << 1 << 1 << -32 << QStringList{"  2V/div", "  1ms/div", "-1.0ms", "1234.0V"};
        // One sample is 1 / 32 = 0.03 ms, which rounds to 0.0.
        QTest::addRow("ru one sample") << false << 1 << 2 << 1 << QStringList{" 20В/д", "  1мс/д", "0.0мс", "12340.0В"};
        // 500 ms a division: a sample is 15.625 ms, two are 31.25 (the half away from zero).
        QTest::addRow("en 500, one sample") << true << 9 << 0 << 1 << QStringList{"0.2V/div", "500ms/div", "15.6ms", "123.4V"};
        QTest::addRow("en 500, two samples") << true << 9 << 0 << 2 << QStringList{"0.2V/div", "500ms/div", "31.3ms", "123.4V"};
        // Two samples back are -31.25 ms; the half goes away from zero on the negative side too,
        // giving -31.3.
        QTest::addRow("ru 500, two back") << false << 9 << 0 << -2 << QStringList{"0.2В/д", "500мс/д", "-31.3мс", "123.4В"};
        // 992 samples are 31 divisions, and 31 * 0.5 ms = 15.5 ms.
        QTest::addRow("en 0.5, full scroll") << true << 0 << 0 << 992 << QStringList{"0.2V/div", "0.5ms/div", "15.5ms", "123.4V"};
    }
    void captions() {
        QFETCH(bool, english);
        QFETCH(int, tb);
        QFETCH(int, dv);
        QFETCH(int, offset);
        QFETCH(QStringList, captions);
        EnglishVersion = english;
        Head h;
        h.tb = uint8_t(tb);
        h.dv = uint8_t(dv);
        h.reading = 1234;
        auto mk = Model(h);
        QVERIFY(Run(*mk, [&](TMK_ViewOscDlg& d) {
            // For offset 0 the value does not change, so those rows check the captions as drawn at
            // opening.
            d.sbSclollOffset()->setValue(offset);
            QCOMPARE(d.Captions(), captions);
            QCOMPARE(d.windowTitle(), english ? QString("Viewing the oscilloscope data")
                                              : QString("Просмотр данных осциллографа"));
        }));
        EnglishVersion = false;
    }

    void aVoltScaleOutsideTheTablesDrawsNoTrace() {
        auto mk = Model(Head{});
        QVERIFY(Run(*mk, [](TMK_ViewOscDlg& d) {
            // Set after opening, because the viewer refuses such a scale when it starts. Drawing
            // must cope with an index that has no table entry and leave out both trace and
            // captions.
            d.Capture().SetVoltScale(255);
            d.DrawPicture();
            QVERIFY(d.Captions().isEmpty());
            for (int x = 0; x < d.Picture().width(); ++x) QVERIFY(RowsOf(d, x, kYellow).isEmpty());
        }));
    }

    // The picture as drawn and the capture at the time base it was recorded with, whatever
    // the screen shows; a folder that is not there gets a message and no file.
    void pictureAndCaptureAreSaved() {
        Head h;
        h.tb = 1;
        h.vs = 1;
        h.dv = 1;
        auto mk = Model(h);
        QTemporaryDir dir;
        QString chosen;
        // Reads `chosen` at each click, so every save in the body can go to its own path.
        SetSaveChooser([&](QWidget*, const QString&) { return chosen; });
        QVERIFY(Run(*mk, [&](TMK_ViewOscDlg& d) {
            // The screen now differs from the recording, which lets the test see that the table
            // keeps the recorded 1 ms.
            d.rgOscTimeDiv()->button(0)->click();
            auto* png = d.findChild<QPushButton*>("bOscPng");
            auto* csv = d.findChild<QPushButton*>("bOscCsv");
            QVERIFY(png && csv);
            chosen = dir.filePath("osc.png");
            QTest::mouseClick(png, Qt::LeftButton);
            // Converted because images of different pixel formats do not compare equal, and a
            // loaded PNG may have another format than the drawn picture.
            QCOMPARE(QImage(chosen).convertToFormat(QImage::Format_RGB32), d.Picture());
            chosen = dir.filePath("osc.csv");
            QTest::mouseClick(csv, Qt::LeftButton);
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            // 100 drawn 123.87 pixels high at 5 V a division of 32 pixels; sample 32 is the trigger
            // point, samples 1/32 of a 1 ms division apart.
            QVERIFY(text.contains("\r\n32;0,000000;100;19,3548\r\n"));
            // 32 samples after the trigger point is one division, so the time is 1 ms. The voltage
            // is 123.87 / 32 * 5 = 19.35.
            QVERIFY(text.contains("\r\n64;1,000000;100;19,3548\r\n"));
            chosen = dir.filePath("missing/osc.csv");
            QTest::mouseClick(csv, Qt::LeftButton);
            // The two successful saves gave no message; this one comes from the missing folder.
            QCOMPARE(messages_.size(), 1);
        }));
        // The picture and the table only; hidden leftovers of the failed save would raise the
        // count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void escapeCloses() {
        auto mk = Model(Head{});
        bool closed = false;
        QVERIFY(Run(*mk, [&](TMK_ViewOscDlg& d) {
            // Pressed on the scroll bar, which has to let the key through to the dialog.
            QTest::keyClick(d.sbSclollOffset(), Qt::Key_Escape);
            // Read inside the body, before the helper in Run closes a dialog that is still open;
            // afterwards it would be hidden in either case.
            closed = !d.isVisible();
        }));
        QVERIFY(closed);
    }

private:
    QStringList messages_;
};

QTEST_MAIN(OscViewerTest)
#include "OscViewerTest.moc"
