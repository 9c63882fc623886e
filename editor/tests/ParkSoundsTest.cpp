// Pages "Парковка" and the sound settings of "Озвуч.сообщения", driven through their widgets.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "util/Lang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

constexpr uint16_t kVoiceDevice = 0x0001;    // variant 1: speech, parking sensor with its type
constexpr uint16_t kNoVoiceDevice = 0x0301;  // no speech, no parking sensor type

// Number of choices in a radio group. The group box must have a QButtonGroup among its children;
// the pointer is used unchecked.
int Items(TMK_SetParamsDlg& dlg, const char* group) {
    return static_cast<int>(W<QGroupBox>(dlg, group)->findChild<QButtonGroup*>()->buttons().size());
}

} // namespace

// The tests follow one pattern: store known fields, let RunEditor open the dialog and run the
// lambda on it, then look at the model. RunEditor ends with OK unless its last argument is false,
// which means Cancel.
class ParkSoundsTest : public QObject {
    Q_OBJECT
private slots:
    // Puts back the Russian texts before each test and each data row, whatever the previous one
    // left.
    void init() { EnglishVersion = false; }

    // The limits are in centimetres, as the spin box shows them. The rear and front stop distances
    // differ in their lower limit, 40 and 50.
    void distancesAreShownInCentimetresAndStoredInTens_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("rear alarm") << "seParkMinLeng0" << "ParkMinLeng0" << 30 << 90;
        QTest::newRow("front alarm") << "seParkMinLeng1" << "ParkMinLeng1" << 30 << 90;
        QTest::newRow("rear stop") << "seParkStopLeng0" << "ParkStopLeng0" << 40 << 250;
        QTest::newRow("stop beep") << "seParkStopLengBeep" << "ParkStopLengBeep" << 40 << 250;
        QTest::newRow("front stop") << "seParkStopLeng1" << "ParkStopLeng1" << 50 << 250;
    }
    void distancesAreShownInCentimetresAndStoredInTens() {
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(int, min);
        QFETCH(int, max);
        const std::string f = field.toStdString();
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        // A stored 9 means 90 cm, which lies within the range of each row, as does the 60 reached
        // at the end. No row is clamped on the way.
        Store(*mk, {{f.c_str(), 9}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* s = W<QSpinBox>(dlg, control);
            QCOMPARE(s->value(), 90);
            QCOMPARE(s->minimum(), min);
            QCOMPARE(s->maximum(), max);
            QCOMPARE(s->singleStep(), 10);
            // Typed text is not taken: only the spin buttons change the value.
            s->findChild<QLineEdit*>()->selectAll();
            // 55 is not a multiple of ten and differs from 90, so text that got through would show
            // in the value or in the field.
            QTest::keyClicks(s, "55");
            Leave(s);
            QCOMPARE(s->value(), 90);
            QCOMPARE(dlg.Model().Get(f), 9);
            // Three steps down of 10 cm each: 90 becomes 60, stored as 6.
            s->stepBy(-3);
            QCOMPARE(s->value(), 60);
            QCOMPARE(dlg.Model().Get(f), 6);
        });
        QCOMPARE(mk->Get(f), 6);
    }

    void rearStopSpeedEndsAt20FrontAt90() {
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The same 90 goes into both boxes. The front one takes it, the rear one stops at its
            // upper limit of 20.
            EnterSpin(dlg, "seParkStopVel1", 90);
            EnterSpin(dlg, "seParkStopVel0", 90);
            QCOMPARE(dlg.Model().Get("ParkStopVel1"), 90);
            QCOMPARE(dlg.Model().Get("ParkStopVel0"), 20);
        });
    }

    void speedingThinningMinusOneIsByteFF() {
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) { EnterSpin(dlg, "seAlarmVelSecNoSayMax", -1); });
        const FieldDef* f = FindField("AlarmVelSecNoSayMax");
        // Looks at the raw byte of the record instead of Get(), which could hide how the value is
        // stored. As a signed byte, -1 is 0xFF.
        QCOMPARE(mk->Record(f->block).at(f->offset), uint8_t{0xFF});
        // And it comes back as -1.
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) { QCOMPARE(W<QSpinBox>(dlg, "seAlarmVelSecNoSayMax")->value(), -1); },
                  false);
    }

    void soundOffHasTheVoiceItemOnlyWithSpeech() {
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        // 3 is the voice item, the last of the four choices, so this value can be shown only where
        // the group has it.
        Store(*mk, {{"FlagSound", 3}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Items(dlg, "rgFlagSound"), 4);
            QCOMPARE(Item(dlg, "rgFlagSound", 3)->text(), QString::fromUtf8("ОтГол"));
            QCOMPARE(Checked(dlg, "rgFlagSound"), 3);
            QVERIFY(!W<QSpinBox>(dlg, "seSoundVolume")->isHidden());
            QVERIFY(!W<QGroupBox>(dlg, "rgSayHelloMode")->isHidden());
            QVERIFY(!W<QGroupBox>(dlg, "rgParkType")->isHidden());
            Item(dlg, "rgFlagSound", 2)->click();
            QCOMPARE(dlg.Model().Get("FlagSound"), 2);
        });
        QCOMPARE(mk->Get("FlagSound"), 2);
    }

    // Without speech the group ends at item 2, so a stored 3 has no button. Opening the editor and
    // pressing OK must not replace it with a choice the user did not make; a click on an item does
    // replace it.
    void withoutSpeechAStoredVoiceOffSelectsNothingAndStays() {
        auto mk = ModelWithEditorBlocks(kNoVoiceDevice, 0);
        Store(*mk, {{"FlagSound", 3}});
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Items(dlg, "rgFlagSound"), 3);
            // -1 means that no button of the group is checked.
            QCOMPARE(Checked(dlg, "rgFlagSound"), -1);
            for (const char* n : {"seSoundVolume", "seSayParamPeriod"}) QVERIFY(W<QSpinBox>(dlg, n)->isHidden());
            QVERIFY(W<QGroupBox>(dlg, "rgSayHelloMode")->isHidden());
            QVERIFY(W<QGroupBox>(dlg, "rgParkType")->isHidden());
            // This period does not belong to speech and stays in view.
            QVERIFY(!W<QSpinBox>(dlg, "seSayEconomPeriod")->isHidden());
        });
        QCOMPARE(mk->Get("FlagSound"), 3);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) { Item(dlg, "rgFlagSound", 0)->click(); });
        QCOMPARE(mk->Get("FlagSound"), 0);
    }

    void englishItems() {
        EnglishVersion = true;
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Item(dlg, "rgFlagSound", 3)->text(), QString("OfVoice"));
            QCOMPARE(Item(dlg, "rgParkBeepType", 1)->text(), QString("Buzz"));
            QCOMPARE(W<QGroupBox>(dlg, "rgParkForwConstOff")->title(), QString("Opration mode"));
            QCOMPARE(W<QGroupBox>(dlg, "GroupBox9")->title(), QString("Front"));
        }, false);
        EnglishVersion = false;
    }

    void okStoresExactlyTheChangedFields() {
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        // Known zeros make the clicks below real changes: a check box goes from 0 to 1, and the
        // chosen radio items differ from the stored ones.
        Store(*mk, {{"ParkBeepType", 0}, {"ParkUse1", 0}, {"SayHelloMode", 0}, {"SoundKeys", 0}});
        Records expected;
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            // Taken from the dialog once it is open and before the first edit, so anything the
            // opening itself changes is part of the expectation and just the edits remain to be
            // added.
            expected = dlg.Model().Records;
            Item(dlg, "rgParkBeepType", 3)->click();
            W<QCheckBox>(dlg, "cbParkUse1")->click();
            EnterSpin(dlg, "seParkFarkopLen", 35);
            // This distance is stored in tens, so 120 is expected as 12 below. The 35 and the 17
            // are stored as entered.
            KeySpin(W<QSpinBox>(dlg, "seParkStopLeng1"), 120);
            Item(dlg, "rgSayHelloMode", 1)->click();
            EnterSpin(dlg, "seSayParamPeriod", 17);
            W<QCheckBox>(dlg, "cbSoundKeys")->click();
        });
        SetField(expected, "ParkBeepType", 3);
        SetField(expected, "ParkUse1", 1);
        SetField(expected, "ParkFarkopLen", 35);
        SetField(expected, "ParkStopLeng1", 12);
        SetField(expected, "SayHelloMode", 1);
        SetField(expected, "SayParamPeriod", 17);
        SetField(expected, "SoundKeys", 1);
        // Comparing complete records also catches a write to a field that was not edited.
        QCOMPARE(mk->Records, expected);
        // The image holds the same.
        mk->LoadBlocksAfterRead();
        // The records are loaded again before the second comparison; an edit that had reached the
        // records but not the image would be lost here.
        mk->LoadBlock(14);
        QCOMPARE(mk->Records, expected);
    }

    void cancelKeepsEverything() {
        auto mk = ModelWithEditorBlocks(kVoiceDevice, 1);
        // Copies of both forms of the settings, the records and the image, because Cancel must
        // leave both alone.
        const Records before = mk->Records;
        const std::vector<uint8_t> image = mk->Image;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                Item(dlg, "rgParkType", 1)->click();
                W<QSpinBox>(dlg, "seParkMinLeng0")->stepBy(2);
                EnterSpin(dlg, "seSoundVolume", 7);
                Item(dlg, "rgFlagSound", 1)->click();
                W<QCheckBox>(dlg, "cbSoundLock")->click();
                // Each edit took effect before Cancel.
                for (const char* name : {"ParkType", "ParkMinLeng0", "SoundVolume", "FlagSound", "SoundLock"}) {
                    // The old value is decoded from the saved records and must differ from the
                    // dialog's. Otherwise an edit that did nothing would make the Cancel check
                    // pass for no reason. The field name is printed on failure.
                    const FieldDef* f = FindField(name);
                    QVERIFY2(dlg.Model().Get(name) != GetInt(before[f->block], *f), name);
                }
            },
            false);
        QCOMPARE(mk->Records, before);
        QCOMPARE(mk->Image, image);
    }
};

// Makes the class a test program of its own, with its own main().
QTEST_MAIN(ParkSoundsTest)
#include "ParkSoundsTest.moc"
