// Pages "Средние" and "Разное" driven through their widgets.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Picks an item of a drop-down list as the user does.
void Pick(TMK_SetParamsDlg& dlg, const char* name, int index) {
    auto* c = W<QComboBox>(dlg, name);
    c->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is sent by hand. It goes out even when the index was already current.
    emit c->activated(index);
}

// Focuses the edit and deletes its whole text, as a user would.
void Empty(QLineEdit* e) {
    // The order matters: del() removes the selection, so without selectAll() it would take away
    // one character at most.
    e->setFocus();
    e->selectAll();
    e->del();
}

// Types a time as bare digits, without the colon: "0730" stands for 07:30. The text is read when
// Leave() takes the focus away, so the model is checked after this call. An empty text types no
// keys and leaves an emptied edit behind.
void TypeTime(QLineEdit* e, const QString& text) {
    Empty(e);
    QTest::keyClicks(e, text);
    Leave(e);
}

// A model whose day time is 07:30.
std::unique_ptr<TMK> ModelWithDayTime() {
    auto mk = ModelFor(1, 1);
    // Times are kept in minutes since midnight: 7 * 60 + 30 = 450.
    mk->Set("IntenseDayTime", 450);
    mk->StoreBlock(10);
    return mk;
}

// Joins the two 32-bit words of the mask into one number, element 1 as the high half, so that bit
// n belongs to box n. Words 0x0F and 0xF0 give 0x000000F00000000F. The step through uint32_t keeps
// a negative word from spreading its sign over the high half.
uint64_t ShowDisp1(const TMK& mk) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(mk.Get("ShowDisp_1", 1))) << 32) |
           static_cast<uint32_t>(mk.Get("ShowDisp_1", 0));
}

// The reverse of ShowDisp1: the cast keeps bits 0 to 31 for element 0, the shift brings bits 32 to
// 63 down for element 1.
void SetShowDisp1(TMK& mk, uint64_t v) {
    mk.Set("ShowDisp_1", static_cast<uint32_t>(v), 0);
    mk.Set("ShowDisp_1", static_cast<uint32_t>(v >> 32), 1);
    mk.StoreBlock(10);
}

// Box of bit n in the mask read by ShowDisp1, counted from 0; the tests use 0 to 39.
QCheckBox* X1(TMK_SetParamsDlg& dlg, int n) { return W<QCheckBox>(dlg, QString("cbShowDisp_1_%1").arg(n)); }

// Leaves the protocol list on another entry, as the sources page takes it.
void ChangeProtocol(TMK_SetParamsDlg& dlg, int index) {
    // Unlike Pick, this emits no activated signal: the new protocol counts once the focus leaves
    // the list. The index is a position in ProtocolList().
    auto* proto = W<QComboBox>(dlg, "cbProtocol");
    proto->setCurrentIndex(index);
    Leave(proto);
}

} // namespace

// Each test prepares a model, opens the editor on it with RunEditor and drives the widgets in the
// lambda. The dialog edits a model of its own, dlg.Model(), so checks inside the lambda see the
// edits at once, while checks on mk after RunEditor see what OK handed back. A failed check inside
// a lambda leaves just the lambda; the lines after RunEditor still run.
class OptionsPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so the Russian texts expected
    // below do not depend on the test that ran before.
    void init() { EnglishVersion = false; }

    void averagesPage() {
        auto mk = ModelFor(1, 1);
        // The two fields have different scales: the stop time is stored in units of 5, so 3 shows
        // as 15, and the price in tenths, so 25 shows as 2.5.
        mk->Set("TripMinStop", 3);
        mk->Set("PricePath", 25);
        mk->StoreBlock(7);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* stop = W<QSpinBox>(dlg, "seTripMinStop");
            QCOMPARE(stop->value(), 15);
            QCOMPARE(stop->singleStep(), 5);
            // The top of the range is a whole number of steps too: 995 = 199 * 5.
            QCOMPARE(stop->maximum(), 995);
            // Changed by the spin buttons only: every step is written.
            for (int i = 0; i < 4; ++i) stop->stepUp();
            QCOMPARE(stop->value(), 35);
            // Four steps of 5 lead from 15 to 35, stored as 35 / 5 = 7.
            QCOMPARE(dlg.Model().Get("TripMinStop"), 7);
            auto* path = W<QDoubleSpinBox>(dlg, "sePricePath");
            QCOMPARE(path->value(), 2.5);
            KeySpin(path, 12.3);
            Leave(path);
            QCOMPARE(dlg.Model().Get("PricePath"), 123);
            W<QCheckBox>(dlg, "cbTripJournAuto")->click();
            // The starting state of the box is not fixed here, so the field is compared with
            // whatever the click left.
            QCOMPARE(dlg.Model().Get("TripJournAuto"), W<QCheckBox>(dlg, "cbTripJournAuto")->isChecked() ? 1 : 0);
        });
        QCOMPARE(mk->Get("TripMinStop"), 7);
        QCOMPARE(mk->Get("PricePath"), 123);
    }

    // Each row names a list, the entry to pick and the number expected in the field. "Prohibited"
    // is stored as -1 and "manual" as 0; the other entries are stored as the number they show.
    void periodLists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("stored");
        QTest::addRow("1 manual") << "cbResetPeriod0" << QString::fromUtf8("Ручн.") << 0;
        QTest::addRow("1 five") << "cbResetPeriod0" << "5" << 5;
        QTest::addRow("2 prohibited") << "cbResetPeriod1" << QString::fromUtf8("Запр.") << -1;
        QTest::addRow("2 manual") << "cbResetPeriod1" << QString::fromUtf8("Ручн.") << 0;
        QTest::addRow("2 five") << "cbResetPeriod1" << "5" << 5;
        QTest::addRow("g/p prohibited") << "cbResetPeriodOnly" << QString::fromUtf8("Запр.") << -1;
        QTest::addRow("g/p 99") << "cbResetPeriodOnly" << "99" << 99;
        QTest::addRow("g/p five") << "cbResetPeriodOnly" << "5" << 5;
    }
    void periodLists() {
        QFETCH(QString, list);
        QFETCH(QString, item);
        QFETCH(int, stored);
        // Drops the "cb" prefix, so "cbResetPeriod0" gives the field "ResetPeriod0".
        const std::string field = list.mid(2).toStdString();
        auto mk = ModelFor(1, 1);
        // The start value 7 is the result of no row, so a pick that writes nothing cannot pass.
        mk->Set(field, 7);
        mk->StoreBlock(1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* c = W<QComboBox>(dlg, list);
            QCOMPARE(c->currentText(), QString("7"));
            // The entry is looked up by its text because its position differs between lists:
            // "manual" cannot be first where "prohibited" is. findText matches the whole text
            // here, so "5" does not find "15", and it returns -1 when there is no such entry.
            const int index = c->findText(item);
            QVERIFY(index >= 0);
            Pick(dlg, list.toUtf8().constData(), index);
            QCOMPARE(dlg.Model().Get(field), stored);
        });
        QCOMPARE(mk->Get(field), stored);
    }

    void timeTexts() {
        auto mk = ModelFor(1, 1);
        // 1500 minutes is past the end of the day. The edit shows it modulo 1440: 1500 - 1440 =
        // 60, that is 01:00.
        mk->Set("IntenseDayTime", 1500);
        mk->Set("IntenseNightTime", 5);
        mk->StoreBlock(10);
        // Gathers the error messages shown while the editor runs, so the test can count them.
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* day = W<QLineEdit>(dlg, "meIntenseDayTime");
            auto* night = W<QLineEdit>(dlg, "meIntenseNightTime");
            QCOMPARE(day->text(), QString("01:00"));
            QCOMPARE(night->text(), QString("00:05"));
            TypeTime(day, "0730");
            QCOMPARE(dlg.Model().Get("IntenseDayTime"), 450);
            TypeTime(night, "2215");
            QCOMPARE(dlg.Model().Get("IntenseNightTime"), 22 * 60 + 15);
            QVERIFY(boxes.errors.isEmpty());
            // An emptied edit: a message, the stored time stays and is shown again.
            TypeTime(day, "");
            QCOMPARE(boxes.errors.size(), 1);
            QCOMPARE(dlg.Model().Get("IntenseDayTime"), 450);
            QCOMPARE(day->text(), QString("07:30"));
        });
        // The refused empty text must not reach the model through OK either.
        QCOMPARE(mk->Get("IntenseDayTime"), 450);
    }

    // Keys typed into the emptied edit from a cursor position: read as a time, or refused
    // with a message (stored -1), the stored time kept and shown again.
    void typedTimeTexts_data() {
        // The cursor column is a position in the edit's text, where 0 and 1 are the hour digits, 2
        // is the colon and 3 starts the minutes. Keys "745" from position 1 therefore fill the
        // second hour digit and both minute digits, giving 7 * 60 + 45 = 465. The last accepted
        // minute is 23:59, stored as 1439; 24:00 is refused.
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("stored");
        QTest::addRow("no hour") << 3 << "30" << -1;
        QTest::addRow("one minute digit") << 0 << "123" << -1;
        QTest::addRow("no minutes") << 0 << "12" << -1;
        QTest::addRow("one-digit hour") << 1 << "745" << 7 * 60 + 45;
        QTest::addRow("no time of day") << 0 << "9999" << -1;
        QTest::addRow("midnight past the day") << 0 << "2400" << -1;
        QTest::addRow("last minute") << 0 << "2359" << 23 * 60 + 59;
    }
    void typedTimeTexts() {
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(int, stored);
        auto mk = ModelWithDayTime();
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* day = W<QLineEdit>(dlg, "meIntenseDayTime");
            Empty(day);
            // Set after Empty(), because deleting the text moves the cursor.
            day->setCursorPosition(cursor);
            QTest::keyClicks(day, keys);
            Leave(day);
            // -1 cannot be a time of day, so it marks the rows that expect a refusal.
            if (stored < 0) {
                QCOMPARE(boxes.errors.size(), 1);
                QCOMPARE(dlg.Model().Get("IntenseDayTime"), 450);
                QCOMPARE(day->text(), QString("07:30"));
            } else {
                QVERIFY(boxes.errors.isEmpty());
                QCOMPARE(dlg.Model().Get("IntenseDayTime"), stored);
            }
        });
        QCOMPARE(mk->Get("IntenseDayTime"), stored < 0 ? 450 : stored);
    }

    // A half-typed time must survive a popup opening or another window coming to the front.
    // Neither may read the text, show a message or restore the old time; the real leaving at the
    // end does the reading.
    void aPopupOrAnotherWindowIsNoLeaving() {
        auto mk = ModelWithDayTime();
        MessageBoxes boxes;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* day = W<QLineEdit>(dlg, "meIntenseDayTime");
            Empty(day);
            QTest::keyClicks(day, "12");  // still typing: the minutes are missing
            for (Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
                // The event is sent straight to the edit and handled before sendEvent returns, so
                // it may live on the stack. The edit is told of a loss of focus with the given
                // reason, but the focus itself does not move.
                QFocusEvent out(QEvent::FocusOut, r);
                QApplication::sendEvent(day, &out);
            }
            QVERIFY(boxes.errors.isEmpty());
            QCOMPARE(dlg.Model().Get("IntenseDayTime"), 450);
            // Typing goes on where it stopped: "12" and "40" make 12:40. Had the text been reset
            // in between, the result would differ.
            QTest::keyClicks(day, "40");
            Leave(day);
            QVERIFY(boxes.errors.isEmpty());
            QCOMPARE(dlg.Model().Get("IntenseDayTime"), 12 * 60 + 40);
        });
    }

    void theTwoNibblesOfTheBrightnessAndColourControl() {
        auto mk = ModelFor(1, 1);
        // The low nibble is the choice in rgIntenseMeth, the high one the choice in rgColorMeth,
        // so 0x21 checks item 1 and item 2.
        mk->Set("IntenseColorMeth", 0x21);
        // Here two groups share one field by single bits: group _0 is bit 0 and group _1 is bit 1.
        // The value 2 shows as 0 and 1.
        mk->Set("DispShowArrowMeth", 2);
        mk->StoreBlock(10);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            QCOMPARE(Checked(dlg, "rgIntenseMeth"), 1);
            QCOMPARE(Checked(dlg, "rgColorMeth"), 2);
            // Each click must replace its own nibble and keep the other: 0x21 becomes 0x22, then
            // 0x02, then 0x12.
            Item(dlg, "rgIntenseMeth", 2)->click();
            QCOMPARE(m.Get("IntenseColorMeth"), 0x22);
            Item(dlg, "rgColorMeth", 0)->click();
            QCOMPARE(m.Get("IntenseColorMeth"), 0x02);
            Item(dlg, "rgColorMeth", 1)->click();
            QCOMPARE(m.Get("IntenseColorMeth"), 0x12);
            QCOMPARE(Checked(dlg, "rgDispShowArrowMeth_0"), 0);
            QCOMPARE(Checked(dlg, "rgDispShowArrowMeth_1"), 1);
            // Setting bit 0 turns 2 into 3; clearing bit 1 then leaves 1.
            Item(dlg, "rgDispShowArrowMeth_0", 1)->click();
            QCOMPARE(m.Get("DispShowArrowMeth"), 3);
            Item(dlg, "rgDispShowArrowMeth_1", 0)->click();
            QCOMPARE(m.Get("DispShowArrowMeth"), 1);
            QVERIFY(W<QRadioButton>(dlg, "rgIntenseMeth_2")->isEnabled());
        });
        QCOMPARE(mk->Get("IntenseColorMeth"), 0x12);
    }

    // Row names count the boxes from 1, the widget names and bits from 0: "x4 #6" is bit 5.
    void screenMaskBits_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("bit");
        QTest::addRow("x4 #6") << "cbShowDisp_4_5" << "ShowDisp_4" << 5;
        QTest::addRow("x9 #1") << "cbShowDisp_9_0" << "ShowDisp_9" << 0;
        QTest::addRow("x7 #4") << "cbShowDisp_7_3" << "ShowDisp_7" << 3;
        QTest::addRow("graph #8") << "cbShowDisp_G_7" << "ShowDisp_G" << 7;
        QTest::addRow("arrow #3") << "cbShowDisp_A_2" << "ShowDisp_A" << 2;
        QTest::addRow("gas") << "cbShowDisp_S_8" << "ShowDisp_S" << 8;
        QTest::addRow("x6 #2") << "cbShowDisp_6_1" << "ShowDisp_6" << 1;
        QTest::addRow("systems #2") << "cbShowDisp_Cut_1" << "ShowDisp_Cut" << 1;
    }
    void screenMaskBits() {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(int, bit);
        const std::string f = field.toStdString();
        auto mk = ModelFor(1, 1);
        // A pattern of mixed bits, so that some rows start from a checked box (bit 5) and others
        // from a clear one (bit 3), and a change to a neighbouring bit would show.
        mk->Set(f, 0xA5A5);
        mk->StoreBlock(10);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* cb = W<QCheckBox>(dlg, box);
            const bool was = (0xA5A5 >> bit) & 1;
            QCOMPARE(cb->isChecked(), was);
            cb->click();
            // The whole field is compared, not just the bit. For bit 5 the first click turns
            // 0xA5A5 into 0xA585.
            QCOMPARE(dlg.Model().Get(f), 0xA5A5 ^ (1 << bit));
            cb->click();
            QCOMPARE(dlg.Model().Get(f), 0xA5A5);
            // An odd number of clicks leaves the bit flipped, so OK has a change to store.
            cb->click();
        });
        QCOMPARE(mk->Get(f), 0xA5A5 ^ (1 << bit));
    }

    void screenChecksFollowTheCapabilities_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        // Pairs of device code and variant. The expected result is worked out from Has() for each
        // of them, not listed in the row.
        for (auto [code, variant] : std::initializer_list<std::pair<int, int>>{
                 {1, 0}, {1, 1}, {0x0D01, 0}, {0x0E01, 0}, {0x8005, 0}})
            QTest::addRow("%04x-%d", code, variant) << code << variant;
    }
    void screenChecksFollowTheCapabilities() {
        QFETCH(int, code);
        QFETCH(int, variant);
        auto mk = ModelFor(static_cast<uint16_t>(code), static_cast<uint8_t>(variant));
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* x7 = W<QGroupBox>(dlg, "gbDisp7_3");
            // isHidden() tells of the widget itself: a box on a page that is not in front does not
            // count as hidden, as it would with !isVisible().
            QCOMPARE(x7->isHidden(), Has(Cap::DisplaysX1));
            QCOMPARE(x7->title(), QString(Has(Cap::DisplaysX3) ? "x3" : "x7"));
            // An x1 model shows none of the x7 boxes; an x3 model three of them.
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_7_3")->isHidden(), Has(Cap::DisplaysX3) || Has(Cap::DisplaysX1));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_7_2")->isHidden(), Has(Cap::DisplaysX1));
            QCOMPARE(W<QGroupBox>(dlg, "gbCutterMask")->isHidden(), !Has(Cap::Cutter));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_4")->isHidden(), Has(Cap::NoStopVelocity));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_5")->isHidden(), Has(Cap::NoStopVelocity));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_6")->isHidden(), !Has(Cap::Taximeter));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_7")->isHidden(), Has(Cap::NoGas));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_8")->isHidden(), Has(Cap::NoGas));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_3")->isHidden(), false);
            QCOMPARE(W<QDoubleSpinBox>(dlg, "sePriceGas")->isHidden(), Has(Cap::NoGas));
            QCOMPARE(W<QComboBox>(dlg, "cbResetPeriodOnly")->isHidden(), Has(Cap::NoGas));
            // This choice stays in view on models without it and is disabled instead.
            QCOMPARE(W<QRadioButton>(dlg, "rgIntenseMeth_2")->isEnabled(), !Has(Cap::NoRevExpenseMeth));
        });
    }

    void x1ChecksFollowTheProtocolParameters() {
        // This model's second protocol has more than 36 parameters.
        auto mk = ModelFor(0x0105, 6);
        mk->Set("Protocol", 1);
        mk->StoreBlock(11);
        // Sets bits 0 to 3 in the low word and 36 to 39 in the high word, so both halves of the
        // mask are tried.
        SetShowDisp1(*mk, 0x0000'00F0'0000'000Full);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            const TProtBase* p = CurrentProtocol();
            // The test needs a protocol that reaches into the bits from 36 up and still leaves at
            // least box 39 hidden.
            QVERIFY(p && p->ParamCount > 36 && p->ParamCount < 40);
            for (int n = 0; n < 40; ++n) {
                QCOMPARE(X1(dlg, n)->isHidden(), n >= p->ParamCount);
                if (n < p->ParamCount) {
                    QCOMPARE(X1(dlg, n)->isChecked(), n < 4 || (n >= 36 && n < 40));
                    // Box n stands for the n-th parameter of the protocol and takes its caption
                    // from there.
                    const TMeasParBase* par = dlg.Model().FindParameter(p->Params[static_cast<size_t>(n)]);
                    QVERIFY(par);
                    QCOMPARE(X1(dlg, n)->text(), QString::fromUtf8(par->Caption));
                }
            }
            // Box 35 was clear, so bit 35 is set and the high word goes from 0xF0 to 0xF8. Box 37
            // was checked and its click gives 0xD8; box 2 turns the low 0xF into 0xB. Bit 39 stays
            // set although its box is hidden.
            X1(dlg, 35)->click();
            QCOMPARE(ShowDisp1(dlg.Model()), 0x0000'00F8'0000'000Full);
            X1(dlg, 37)->click();
            QCOMPARE(ShowDisp1(dlg.Model()), 0x0000'00D8'0000'000Full);
            X1(dlg, 2)->click();
            QCOMPARE(ShowDisp1(dlg.Model()), 0x0000'00D8'0000'000Bull);
        });
        QCOMPARE(ShowDisp1(*mk), 0x0000'00D8'0000'000Bull);
    }

    void x1ChecksBeyondAShorterProtocolAreHiddenAndCleared() {
        auto mk = ModelFor(0x0105, 6);
        mk->Set("Protocol", 1);
        mk->StoreBlock(11);
        SetShowDisp1(*mk, ~0ull);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Read before the protocol changes, as CurrentProtocol() answers for the new one
            // afterwards.
            const int before = CurrentProtocol()->ParamCount;
            // The shortest protocol of the list.
            int shortest = 0;
            for (size_t i = 0; i < ProtocolList().size(); ++i)
                if (ProtocolList()[i]->ParamCount < ProtocolList()[static_cast<size_t>(shortest)]->ParamCount)
                    shortest = static_cast<int>(i);
            const int after = ProtocolList()[static_cast<size_t>(shortest)]->ParamCount;
            // With equal counts no bit would be cleared and the checks below would prove nothing.
            QVERIFY(after < before);
            ChangeProtocol(dlg, shortest);
            QCOMPARE(CurrentProtocol(), ProtocolList()[static_cast<size_t>(shortest)].get());
            uint64_t expected = ~0ull;
            // Just the bits that had a box before and lose it now are cleared. With counts of 38
            // and 10, bits 10 to 37 go, while those from 38 up keep their ones. The shift needs
            // 1ull since n passes 31.
            for (int n = after; n < before && n < 40; ++n) expected &= ~(1ull << n);
            QCOMPARE(ShowDisp1(dlg.Model()), expected);
            for (int n = 0; n < 40; ++n) {
                QCOMPARE(X1(dlg, n)->isHidden(), n >= after);
                QCOMPARE(X1(dlg, n)->isChecked(), n < after);
            }
            // The captions must follow the new protocol, not just the visibility.
            const TMeasParBase* par = dlg.Model().FindParameter(CurrentProtocol()->Params[0]);
            QCOMPARE(X1(dlg, 0)->text(), QString::fromUtf8(par->Caption));
        });
    }

    void cancelKeepsEverything() {
        auto mk = ModelFor(1, 1);
        // A copy, not a reference: auto drops the reference, so later changes to the model cannot
        // reach it.
        const auto records = mk->Records;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                // One edit of each kind follows: spin box, list, radio button, check boxes, time
                // text and protocol.
                W<QSpinBox>(dlg, "seTripMinStop")->stepUp();
                Pick(dlg, "cbResetPeriod1", 0);
                Item(dlg, "rgColorMeth", 2)->click();
                W<QCheckBox>(dlg, "cbShowDisp_4_0")->click();
                X1(dlg, 0)->click();
                TypeTime(W<QLineEdit>(dlg, "meIntenseDayTime"), "1234");
                ChangeProtocol(dlg, 3);
                QVERIFY(dlg.Model().Records != records);  // the edits took effect before Cancel
            },
            false);
        QCOMPARE(mk->Records, records);
    }

    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QGroupBox>(dlg, "GroupBox7")->title(), QString("Autoreset periods"));
            QCOMPARE(W<QComboBox>(dlg, "cbResetPeriod1")->itemText(0), QString("Proh."));
            QCOMPARE(W<QComboBox>(dlg, "cbResetPeriod0")->itemText(0), QString("Man."));
            // "Man." and 99 further entries.
            QCOMPARE(W<QComboBox>(dlg, "cbResetPeriod0")->count(), 100);
            QCOMPARE(W<QLabel>(dlg, "lcbResetPeriodOnly")->text(), QString("G/P"));
            QCOMPARE(W<QCheckBox>(dlg, "cbShowDisp_S_5")->text(), QString("In traffic"));
            QCOMPARE(W<QRadioButton>(dlg, "rgIntenseMeth_2")->text(), QString("P.lights"));
            QCOMPARE(W<QLabel>(dlg, "lmeIntenseNightTime")->text(), QString("Night brightness on time"));
            QCOMPARE(W<QGroupBox>(dlg, "gbShowDisp")->title(), QString("Show displays"));
            // This title is expected in Russian in the English version as well.
            QCOMPARE(W<QGroupBox>(dlg, "gbCutterMask")->title(), QString::fromUtf8("Системы"));
        });
        // Reached even after a failed check above, since that leaves just the lambda.
        EnglishVersion = false;
    }
};

// Supplies main() with the application object the widgets need. The .moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(OptionsPagesTest)
#include "OptionsPagesTest.moc"
