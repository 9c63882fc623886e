// The limits page and the alarm reaction groups, driven by object name on the real dialog for
// models of a few devices: what is shown for which protocol, ranges and captions, what each
// control writes, the reaction byte packing, shared slots, and that OK stores only the edits.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"
#include "model/Tidying.h"
#include "catalog/Prots.h"
#include "util/Lang.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <set>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Names one case of the tables: the device code and variant choose the model, and the protocol
// index is stored in it before the dialog opens.
struct Device {
    uint16_t code;
    uint8_t variant;
    int protocol;  // index into the model's protocol list
};

// A model holding a factory image of the device, as after a read, with `protocol` selected and
// the given fields stored into the image (the editor loads its records from the image).
std::unique_ptr<TMK> ModelFor(Device d, std::initializer_list<FieldValue> fields = {}) {
    // The qualified name calls the test kit's function; this one adds the protocol and the extra
    // fields on top of it.
    auto mk = test::ModelFor(d.code, d.variant);
    // Both copies of the protocol index get the same value, so the model does not open with two
    // different selections.
    mk->Set("Protocol", d.protocol);
    mk->Set("ProtocolMirror", d.protocol);
    // The block number is taken from the field's definition and not written out. The extra fields
    // follow afterwards through Store, so they are laid over the selected protocol.
    mk->StoreBlock(FindField("Protocol")->block);
    Store(*mk, fields);
    return mk;
}

// Changes one reaction slot in the image. The block is loaded first because StoreBlock writes it
// whole: without the load, the other slots would be overwritten with whatever the records happened
// to hold. `value` is the raw byte, so a test can also set bits that no reaction uses.
void SetSlot(TMK& mk, int slot, int value) {
    mk.LoadBlock(9);
    mk.Set("AlarmParams", value, slot);
    mk.StoreBlock(9);
}

// The control named `name`, or nullptr with a warning: a check fails on it and the test goes on.
QWidget* Find(TMK_SetParamsDlg& dlg, const QString& name) {
    // A null result is passed on, and Shown() accepts it. The helpers that move the focus do not
    // check for it and need an existing control.
    auto* w = dlg.findChild<QWidget*>(name);
    if (!w) qWarning("no control %s", qPrintable(name));
    return w;
}

// The main page a control stands on.
QWidget* PageOf(QWidget* w) {
    while (w && !qobject_cast<QStackedWidget*>(w->parentWidget())) w = w->parentWidget();
    // The climb stops at the widget whose parent is a stacked widget, which is how QTabWidget
    // holds its pages. With tabs inside tabs this is the innermost page. A control outside any
    // stack gives null.
    return w;
}

// Shown on its page (whether or not that page is the current one).
bool Shown(QWidget* w) { return w && w->isVisibleTo(PageOf(w)); }

// Makes the page of a control current before the control is focused, since a widget on a hidden
// page cannot take the focus. The control must stand on a stacked page, because the result of
// PageOf is used unchecked.
void ShowPageOf(QWidget* w) {
    QWidget* page = PageOf(w);
    // The parent of the page is the inner stack and the parent of the stack is the tab widget
    // itself, hence the two steps up. A plain stacked widget without tabs is left as it is.
    if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) tabs->setCurrentWidget(page);
    QApplication::processEvents();
}

// Leaves the control with the focus on the Cancel button (which does nothing when focused).
void LeaveTo(TMK_SetParamsDlg& dlg) {
    auto* cancel = dlg.findChild<QPushButton*>("CancelBtn");
    // Moving the focus is what ends an edit: spin edits and reaction groups write to the model
    // when they lose it.
    cancel->setFocus(Qt::TabFocusReason);
}

// Types a value into a spin edit and leaves it.
bool EditSpin(TMK_SetParamsDlg& dlg, const QString& name, double value) {
    // The order matters: show the page, take the focus, enter the value, then leave. A value
    // beyond the range is not an error here; the control limits it, as the clamped battery row
    // shows. The name must belong to a spin edit, for the cast below is not checked.
    QWidget* w = Find(dlg, name);
    ShowPageOf(w);
    w->setFocus(Qt::TabFocusReason);
    // A disabled or hidden control does not take the focus. The caller then gets false and the
    // test fails, where the edit would otherwise seem to have been made.
    if (!w->hasFocus()) return false;
    KeySpin(static_cast<QAbstractSpinBox*>(w), value);
    LeaveTo(dlg);
    return true;
}

// Clicks item `item` of a reaction group; `leave` then moves the focus out of the group.
bool ClickItem(TMK_SetParamsDlg& dlg, const QString& group, int item, bool leave = true) {
    // The buttons of a group are named after the group with the item number added, so item 4 of
    // rgapVel_N is rgapVel_N_4.
    auto* rb = dlg.findChild<QRadioButton*>(group + "_" + QString::number(item));
    if (!rb) return false;
    ShowPageOf(rb);
    // click() does not move the focus by itself, but the group writes when the focus leaves it.
    // The button is therefore focused first, as a real mouse press would do.
    rb->setFocus(Qt::MouseFocusReason);
    if (!rb->hasFocus()) return false;
    rb->click();
    // With `leave` false the focus stays inside the group, which lets a test see the state between
    // a click and the write.
    if (leave) LeaveTo(dlg);
    return true;
}

// The checked item of a reaction group, by its buttons; -1 where none is.
int CheckedItem(TMK_SetParamsDlg& dlg, const QString& group) {
    // Asks the buttons and not the model, so it reports what the user sees. The result -1 stands
    // both for a group with nothing checked and for a group name that does not exist.
    for (int i = 0; i < 5; ++i)
        if (auto* rb = dlg.findChild<QRadioButton*>(group + "_" + QString::number(i)); rb && rb->isChecked()) return i;
    return -1;
}

QString LabelText(TMK_SetParamsDlg& dlg, const QString& name) {
    auto* l = dlg.findChild<QLabel*>(name);
    // A missing label gives a text with its name in it. The comparison then fails with a readable
    // message and nothing is called on a null pointer.
    return l ? l->text() : QString("<no %1>").arg(name);
}

// Takes a copy of all 32 reaction slots. Tests change the expected entries in such a copy and
// compare the whole, so a write to a wrong slot is noticed as well.
std::vector<int> Slots(TMK& mk) {
    std::vector<int> v;
    for (int i = 0; i < 32; ++i) v.push_back(static_cast<int>(mk.Get("AlarmParams", i)));
    return v;
}

// Image offsets of the bytes of fields (name, element).
std::set<size_t> FieldBytes(TMK& mk, const std::vector<std::pair<const char*, int>>& fields) {
    std::set<size_t> s;
    for (auto [name, element] : fields) {
        const FieldDef* f = FindField(name);
        // Block addresses are 32 higher than offsets in the image. For a block at address 100, a
        // field at offset 4 with one-byte elements, element 2 lies at 100 - 32 + 4 + 2 = 74.
        size_t at = mk.Dir.BlockAddress[f->block] - 32 + f->offset + element * EncWidth(f->enc);
        // Every byte of the element is entered, so a field wider than one byte counts as changed
        // in all its bytes.
        for (int i = 0; i < EncWidth(f->enc); ++i) s.insert(at + i);
    }
    return s;
}

} // namespace

// Test data are kept in QVariant, which needs the type to be declared before addColumn and QFETCH
// use it. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Device)

class LimitsTest : public QObject {
    Q_OBJECT
private slots:
    // The language flag is global. It is reset both before and after each test or data row, so a
    // test that fails while the flag is set does not carry English into the next one.
    void init() { EnglishVersion = false; }
    void cleanup() { EnglishVersion = false; }

    void controlsShownByModelAndProtocol_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<int>("airWaterShow");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // The first number is the device code, the second the variant and the third the protocol
        // index. Several rows keep the device and change only the protocol, to separate rules of
        // the model from rules of the protocol.
        QTest::addRow("KT-21 M74CAN")
            << Device{0x0001, 0, 0} << 0
            << QStringList{"seLiqTemperLimit", "seLiqTemperReady", "seVentTempLimit", "seOilAKPPTemperLimit",
                           "seStopVelocityLimit", "seVel100Down", "rgapLiqTempHigh_F", "rgapTemperOilAKPPHigh_N",
                           "rgapSFilter_F", "rgapLiqTempReady_F", "rgapError_F", "rgapGabar_F", "rgapLights_F",
                           "rgapHolo_N", "rgap100_F", "rgap100Down_N", "rgapTO_F"}
            << QStringList{"seOilEngTemperLimit", "seCVTFDeteriorLim", "seRetarderOilTemperLimit", "seInvTemperLimit",
                           "seHVBTemperLimit", "seAddCoolingTemper", "cbHybridCoolHVB", "cbHybrUse6VentSpeed",
                           "seHybrVentSpeedStep", "seVAGSFilterLimit", "seTareWeight", "seCargoDens", "rg24VMode",
                           "gbTrim", "rgapWaterInFuel_F", "rgapHVBTemperHigh_F", "rgapInvTemperHigh_N",
                           "rgapRetarderOilTemperHigh_F", "rgapCVTFDeterior_F", "rgapTemperOilEngHigh_F"};
        // The same device as above with another protocol: the deterioration limit appears and the
        // fan limit goes.
        QTest::addRow("KT-21 CAN") << Device{0x0001, 0, 5} << 0
                                   << QStringList{"seCVTFDeteriorLim", "rgapCVTFDeterior_F", "seOilAKPPTemperLimit"}
                                   << QStringList{"seVentTempLimit", "seRetarderOilTemperLimit", "seVAGSFilterLimit"};
        QTest::addRow("KT-21 VAG 1") << Device{0x0001, 0, 27} << 0 << QStringList{"seVAGSFilterLimit"}
                                     << QStringList{"seCVTFDeteriorLim", "rgapCVTFDeterior_F"};
        QTest::addRow("24 V J1939")
            << Device{0x8002, 0, 12} << 0
            << QStringList{"rg24VMode", "seTareWeight", "seCargoDens", "seRetarderOilTemperLimit",
                           "rgapRetarderOilTemperHigh_N", "rgapCVTFDeterior_F", "seOilEngTemperLimit",
                           "rgapTemperOilEngHigh_F"}
            << QStringList{"seCVTFDeteriorLim", "seVentTempLimit", "seInvTemperLimit", "gbTrim"};
        // With protocol 0 the 24 V model keeps its battery mode group but loses tare, cargo and
        // retarder, so the first depends on the model and the others on the protocol.
        QTest::addRow("24 V M74CAN") << Device{0x8002, 0, 0} << 0 << QStringList{"rg24VMode"}
                                     << QStringList{"seTareWeight", "seCargoDens", "seRetarderOilTemperLimit",
                                                    "rgapCVTFDeterior_F"};
        QTest::addRow("hybrid Estima20")
            << Device{0x0105, 6, 1} << 0
            << QStringList{"seInvTemperLimit", "seHVBTemperLimit", "seAddCoolingTemper", "cbHybridCoolHVB",
                           "cbHybrUse6VentSpeed", "seHybrVentSpeedStep", "seVentTempLimit",
                           "seRetarderOilTemperLimit", "rgapRetarderOilTemperHigh_F", "rgapHVBTemperHigh_F",
                           "rgapInvTemperHigh_N", "rgapWaterInFuel_N"}
            << QStringList{"rgapSFilter_F", "gbTrim", "rg24VMode", "seCVTFDeteriorLim"};
        QTest::addRow("hybrid Toyota Sai") << Device{0x0105, 6, 2} << 0 << QStringList{"seInvTemperLimit"}
                                           << QStringList{"seAddCoolingTemper"};
        // The device is the one of the two rows above, yet protocol 0 hides the hybrid controls:
        // the model alone is not enough to show them.
        QTest::addRow("hybrid-coloured model, plain protocol")
            << Device{0x0105, 6, 0} << 0 << QStringList{}
            << QStringList{"seInvTemperLimit", "rgapHVBTemperHigh_F", "rgapWaterInFuel_F", "seRetarderOilTemperLimit"};
        QTest::addRow("marine Yamaha")
            << Device{0x0E01, 0, 4} << 0
            << QStringList{"seLiqTemperLimit", "rgapLiqTempHigh_F", "seLiqTemperReady", "gbTrim",
                           "seRetarderOilTemperLimit", "rgapTrimLow_F", "rgapTrimHigh_N"}
            << QStringList{"seStopVelocityLimit", "seVel100Down", "rgap100_F", "rgap100Down_N", "rgapGabar_F",
                           "rgapLights_F", "rgapHolo_F", "rgapLiqTempReady_F", "rgapWaterInFuel_F", "rg24VMode"};
        QTest::addRow("marine Evinrude") << Device{0x0E01, 0, 7} << 0
                                         << QStringList{"rgapWaterInFuel_F", "rgapWaterInFuel_N",
                                                        "seRetarderOilTemperLimit", "seLiqTemperReady"}
                                         << QStringList{"rgapSFilter_F"};
        QTest::addRow("carburettor, air") << Device{0x0E01, 0, 11} << 0 << QStringList{}
                                          << QStringList{"seLiqTemperLimit", "rgapLiqTempHigh_F", "rgapError_F",
                                                         "seLiqTemperReady", "rgapLiqTempReady_F"};
        // Only the AirWaterShow setting differs from the row before. With 2 the coolant limit and
        // its alarm are shown, with 0 they are hidden; the ready temperature stays hidden in both.
        QTest::addRow("carburettor, engine") << Device{0x0E01, 0, 11} << 2
                                             << QStringList{"seLiqTemperLimit", "rgapLiqTempHigh_N"}
                                             << QStringList{"seLiqTemperReady"};
        QTest::addRow("universal, water") << Device{0x0E01, 0, 13} << 1 << QStringList{}
                                          << QStringList{"seLiqTemperLimit", "rgapLiqTempHigh_F"};
        QTest::addRow("systems model") << Device{0x8005, 0, 0} << 0
                                       << QStringList{"gbTrim", "rgapNMEAConvTank", "rgapNMEAConvFireLoopFault",
                                                      "rgapNMEAConvTemper_1", "seStopVelocityLimit"}
                                       << QStringList{"rgapGabar_F", "rgapLights_F", "rgapHVBTemperHigh_F"};
    }
    void controlsShownByModelAndProtocol() {
        QFETCH(Device, device);
        QFETCH(int, airWaterShow);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // The temperature choice is stored in the image before the dialog opens, so the rules are
        // checked as they apply at opening.
        auto mk = ModelFor(device, {{"AirWaterShow", airWaterShow}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            for (const QString& n : shown) QVERIFY2(Shown(Find(dlg, n)), qPrintable(n + " hidden"));
            // A control counts as hidden only if it exists. Without the Find() test a misspelt
            // name would pass as hidden.
            for (const QString& n : hidden)
                QVERIFY2(Find(dlg, n) && !Shown(Find(dlg, n)), qPrintable(n + " shown"));
            // A label goes with its control.
            for (const QString& n : shown + hidden)
                if (auto* l = dlg.findChild<QLabel*>("l" + n)) QCOMPARE(Shown(l), Shown(Find(dlg, n)));
        }, false);
    }

    // Switches from the hybrid protocol to a plain one and back in one open dialog. Visibility,
    // captions and ranges must follow both ways, without the model losing what it held.
    void rulesFollowAProtocolChange() {
        auto mk = ModelFor({0x0105, 6, 1}, {{"VentTempLimit", 50}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* fan = static_cast<QSpinBox*>(Find(dlg, "seVentTempLimit"));
            QCOMPARE(fan->value(), 50);
            // What the protocol list does when another protocol is chosen.
            dlg.Model().Set("Protocol", 0);
            // The model is changed first, because the rules are worked out from the protocol
            // stored there.
            dlg.ApplyProtocol(true);
            QVERIFY(!Shown(Find(dlg, "seInvTemperLimit")));
            QVERIFY(!Shown(Find(dlg, "rgapWaterInFuel_F")));
            QCOMPARE(LabelText(dlg, "lseRetarderOilTemperLimit"), QString::fromUtf8("Т масла ретардера, С"));
            // The fan range is the non-hybrid one again; the stored value is shown within it.
            QCOMPARE(fan->minimum(), 75);
            QCOMPARE(fan->maximum(), 115);
            QCOMPARE(fan->value(), 75);
            // The control shows 75, the lowest value of the new range, but only the display is
            // limited. Writing the limited value back would lose the 50 that belongs to the hybrid
            // protocol.
            QCOMPARE(dlg.Model().Get("VentTempLimit"), 50);
            dlg.Model().Set("Protocol", 1);
            dlg.ApplyProtocol(true);
            QVERIFY(Shown(Find(dlg, "seInvTemperLimit")));
            QCOMPARE(fan->maximum(), 60);
            // The hybrid range of 25 to 60 contains the stored 50 again, so it reappears. This
            // shows that the control is filled from the model and not from its last shown value.
            QCOMPARE(fan->value(), 50);
        }, false);
    }

    // One field can serve different quantities, so its label depends on the protocol. The retarder
    // limit, for example, is labelled as engine, cylinder or electric motor temperature in these
    // rows.
    void captionsFollowTheProtocol_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("captions");  // coolant, its alarm, retarder, its alarm, slot 17 pair, Vel100
        QTest::addRow("Yamaha") << Device{0x0E01, 0, 4} << false
                                << QStringList{"Тводы, C", "Перегрев воды", "Т двиг., С", "Перегрев двиг.",
                                               "Вода в топливе", "Расх 100/час"};
        QTest::addRow("Suzuki en") << Device{0x0E01, 0, 5} << true
                                   << QStringList{"Teng., C", "Engine overheat", "T cyl., C", "Cylinder  overheat",
                                                  "Water in fuel", "Expense 100/h"};
        QTest::addRow("Evinrude") << Device{0x0E01, 0, 7} << false
                                  << QStringList{"ТОЖ, С", "Перегрев ОЖ", "Т цил., С", "Перегрев цил.",
                                                 "Вода в топливе", "Расх 100/час"};
        QTest::addRow("M74CAN en") << Device{0x0001, 0, 0} << true
                                   << QStringList{"Tcoolant, C", "Coolant overheat", "T ret.oil, C",
                                                  "Retarder  overheat", "Water in fuel", "Zero to km/h"};
        QTest::addRow("J1939") << Device{0x8002, 0, 12} << false
                               << QStringList{"ТОЖ, С", "Перегрев ОЖ", "Т масла ретардера, С", "Перегрев ретардера",
                                              "Вода в топливе", "Разгон до, км/час"};
        QTest::addRow("hybrid") << Device{0x0105, 6, 1} << false
                                << QStringList{"ТОЖ, С", "Перегрев ОЖ", "Т эл.двиг., С", "Перегрев эл.виг",
                                               "Помпа ДВС", "Разгон до, км/час"};
        QTest::addRow("hybrid en") << Device{0x0105, 6, 1} << true
                                   << QStringList{"Tcoolant, C", "Coolant overheat", "T el.motor, C",
                                                  "El.motor  overheat", "Engine pump", "Zero to km/h"};
    }
    void captionsFollowTheProtocol() {
        QFETCH(Device, device);
        QFETCH(bool, english);
        QFETCH(QStringList, captions);
        // Set before the dialog is opened, because the labels get their texts then.
        EnglishVersion = english;
        auto mk = ModelFor(device);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            // The six labels must be read in the order in which the data column lists its
            // captions.
            const QStringList got = {LabelText(dlg, "lseLiqTemperLimit"), LabelText(dlg, "lapLiqTempHigh"),
                                     LabelText(dlg, "lseRetarderOilTemperLimit"),
                                     LabelText(dlg, "lapRetarderOilTemperHigh"), LabelText(dlg, "lapWaterInFuel"),
                                     LabelText(dlg, "lseVel100")};
            QCOMPARE(got, captions);
        }, false);
    }

    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelFor({0x0E01, 0, 0});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(LabelText(dlg, "lseVelocityLimit"), QString("Speed, km/h"));
            QCOMPARE(LabelText(dlg, "lseOilEngTemperLimit"), QString("Engine  oil temper., C"));
            QCOMPARE(static_cast<QGroupBox*>(Find(dlg, "gbTrim"))->title(), QString("Trim"));
            QCOMPARE(LabelText(dlg, "lseTrimLowLimit"), QString("Low limit"));
            QCOMPARE(static_cast<QGroupBox*>(Find(dlg, "rgExp100ArrowLim"))->title(),
                     QString("Expense/100 on arrow display"));
            QCOMPARE(LabelText(dlg, "lAlarmsVoiceWarning"), QString("Warning"));
            QCOMPARE(LabelText(dlg, "lAlarmsVoiceNext"), QString("Next"));
            QCOMPARE(LabelText(dlg, "lAlarmsVoiceSingleFirst"), QString("First"));
            QCOMPARE(LabelText(dlg, "lAlarmsTrimWarning"), QString::fromUtf8("Предупреждение"));
            QCOMPARE(LabelText(dlg, "lapUAccHigh"), QString("High batt.volt."));
            QCOMPARE(LabelText(dlg, "lapTrimHigh"), QString("High Trim"));
            // The five item texts are read from one group, in item order.
            QStringList items;
            for (int i = 0; i < 5; ++i)
                items << dlg.findChild<QRadioButton*>("rgapVel_N_" + QString::number(i))->text();
            QCOMPARE(items, (QStringList{"O", "N", "B", "M", "V"}));
        }, false);
        // The same model is opened a second time in Russian, so the texts have to come from the
        // flag at opening and not from the model.
        EnglishVersion = false;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(dlg.findChild<QRadioButton*>("rgapVel_N_4")->text(), QString::fromUtf8("Г"));
            QCOMPARE(LabelText(dlg, "lAlarmsVoiceWarning"), QString::fromUtf8("Предупреждение"));
        }, false);
    }

    // Each row fixes the range, the step and the shown factory value. Numbers are doubles for all
    // controls; the test converts them to int for whole-number controls. Where the shown value
    // equals an end of the range, the row does not tell whether the stored value was limited.
    void rangesAndShownValues_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("shown");  // the factory value as shown
        QTest::addRow("12 V low") << Device{1, 0, 0} << "seUaccLowLimit" << 9.0 << 13.9 << 2.0 << 11.5;
        QTest::addRow("12 V high") << Device{1, 0, 0} << "seUaccHighLimit" << 14.0 << 16.0 << 2.0 << 15.5;
        QTest::addRow("24 V low") << Device{0x8002, 0, 0} << "seUaccLowLimit" << 18.0 << 27.8 << 2.0 << 18.0;
        QTest::addRow("24 V high") << Device{0x8002, 0, 0} << "seUaccHighLimit" << 28.0 << 32.0 << 2.0 << 28.0;
        QTest::addRow("fan") << Device{1, 0, 0} << "seVentTempLimit" << 75.0 << 115.0 << 1.0 << 115.0;
        QTest::addRow("hybrid fan") << Device{0x0105, 6, 1} << "seVentTempLimit" << 25.0 << 60.0 << 1.0 << 60.0;
        QTest::addRow("acceleration") << Device{1, 0, 0} << "seVel100" << 40.0 << 200.0 << 2.0 << 100.0;
        // The same control as in the acceleration row has another meaning on this device, and with
        // it a range of 5 to 15 and a step of 1 in place of 40 to 200 and 2.
        QTest::addRow("hourly expense") << Device{0x0E01, 0, 0} << "seVel100" << 5.0 << 15.0 << 1.0 << 15.0;
        QTest::addRow("speed") << Device{1, 0, 0} << "seVelocityLimit" << 40.0 << 200.0 << 2.0 << 80.0;
        QTest::addRow("tare") << Device{0x8002, 0, 12} << "seTareWeight" << 0.0 << 999.9 << 1.0 << 10.0;
        QTest::addRow("inverter") << Device{0x0105, 6, 1} << "seInvTemperLimit" << 50.0 << 120.0 << 1.0 << 120.0;
        QTest::addRow("battery") << Device{0x0105, 6, 1} << "seHVBTemperLimit" << 40.0 << 80.0 << 1.0 << 80.0;
    }
    void rangesAndShownValues() {
        QFETCH(Device, device);
        QFETCH(QString, control);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(double, shown);
        auto mk = ModelFor(device);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QWidget* w = Find(dlg, control);
            // The kind of control decides how to compare. Values with a decimal place stand in
            // double spin edits and must show exactly one decimal; QCOMPARE allows for rounding of
            // doubles, so 13.9 can be written plainly.
            if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
                QCOMPARE(ds->minimum(), min);
                QCOMPARE(ds->maximum(), max);
                QCOMPARE(ds->singleStep(), step);
                QCOMPARE(ds->decimals(), 1);
                QCOMPARE(ds->value(), shown);
            } else {
                auto* is = qobject_cast<QSpinBox*>(w);
                // Guards the lines below: a control that is missing or of another kind stops the
                // check here.
                QVERIFY(is);
                QCOMPARE(is->minimum(), static_cast<int>(min));
                QCOMPARE(is->maximum(), static_cast<int>(max));
                QCOMPARE(is->singleStep(), static_cast<int>(step));
                QCOMPARE(is->value(), static_cast<int>(shown));
            }
        }, false);
    }

    void spinEditsWriteTheirFields_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        // The speed limit is stored as half the shown value, so 200 becomes 100.
        QTest::addRow("speed 200") << Device{1, 0, 0} << "seVelocityLimit" << 200.0 << "VelocityLimit" << 100;
        // Voltages are stored in tenths: 12.5 becomes 125.
        QTest::addRow("low battery") << Device{1, 0, 0} << "seUaccLowLimit" << 12.5 << "UaccLowLimit" << 125;
        // 20.0 is above the 12 V range, so the control holds it at its maximum of 13.9, and 139 is
        // stored.
        QTest::addRow("low battery clamped") << Device{1, 0, 0} << "seUaccLowLimit" << 20.0 << "UaccLowLimit" << 139;
        QTest::addRow("24 V low battery") << Device{0x8002, 0, 0} << "seUaccLowLimit" << 27.8 << "UaccLowLimit"
                                          << 278;
        QTest::addRow("jam speed") << Device{1, 0, 0} << "seStopVelocityLimit" << 37.0 << "StopVelocityLimit" << 37;
        QTest::addRow("tank") << Device{1, 0, 0} << "seTankLimit" << 99.0 << "TankLimit" << 99;
        // Tare and cargo density are stored in tenths as well: 999.9 becomes 9999 and 0.7 becomes
        // 7.
        QTest::addRow("tare") << Device{0x8002, 0, 12} << "seTareWeight" << 999.9 << "TareWeight" << 9999;
        QTest::addRow("cargo") << Device{0x8002, 0, 12} << "seCargoDens" << 0.7 << "CargoDens" << 7;
        QTest::addRow("deterioration") << Device{1, 0, 5} << "seCVTFDeteriorLim" << 100.0 << "CVTFDeteriorLim" << 100;
        QTest::addRow("hybrid fan") << Device{0x0105, 6, 1} << "seVentTempLimit" << 25.0 << "VentTempLimit" << 25;
        QTest::addRow("hourly expense") << Device{0x0E01, 0, 0} << "seVel100" << 5.0 << "Vel100" << 5;
        QTest::addRow("retarder") << Device{0x8002, 0, 12} << "seRetarderOilTemperLimit" << 200.0
                                  << "RetarderOilTemperLimit" << 200;
    }
    void spinEditsWriteTheirFields() {
        QFETCH(Device, device);
        QFETCH(QString, control);
        QFETCH(double, value);
        QFETCH(QString, field);
        QFETCH(int, stored);
        auto mk = ModelFor(device);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(EditSpin(dlg, control, value));
            // Read while the dialog is still open, so it is the loss of focus that must have
            // written the field, not the closing of the dialog.
            QCOMPARE(dlg.Model().Get(field.toStdString()), stored);
        }, false);
    }

    void speedLimitMovesInStepsOfTwoOnly() {
        auto mk = ModelFor({1, 0, 0}, {{"VelocityLimit", 60}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* s = static_cast<QSpinBox*>(Find(dlg, "seVelocityLimit"));
            // The stored 60 is shown doubled, as 120.
            QCOMPARE(s->value(), 120);
            ShowPageOf(s);
            s->setFocus(Qt::TabFocusReason);
            // Typed text is not taken.
            auto* edit = s->findChild<QLineEdit*>();
            edit->selectAll();
            // 131 lies inside the range of 40 to 200, so it is not refused for being out of
            // bounds. An odd number could not be stored as a half without loss.
            QTest::keyClicks(edit, "131");
            LeaveTo(dlg);
            QCOMPARE(s->value(), 120);
            QCOMPARE(dlg.Model().Get("VelocityLimit"), 60);
            // The arrows write at once.
            s->stepBy(1);
            // One step adds 2 to the shown value and therefore 1 to the stored one, from 60 to 61,
            // with no change of focus needed.
            QCOMPARE(s->value(), 122);
            QCOMPARE(dlg.Model().Get("VelocityLimit"), 61);
            KeySpin(s, 40);
            // At the minimum of 40 a further step down has no effect; the value does not wrap
            // round to 200.
            s->stepBy(-1);
            QCOMPARE(s->value(), 40);
        }, false);
    }

    void otherControlsWrite() {
        // Both fields start at 0, so that each click below is a real change.
        auto mk = ModelFor({0x0105, 6, 1}, {{"HybridCoolHVB", 0}, {"Exp100ArrowLim", 0}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPageOf(Find(dlg, "rgExp100ArrowLim"));
            // The index of the clicked button is the stored value, and the field is written at the
            // click, unlike the reaction groups, which wait for the loss of focus.
            dlg.findChild<QRadioButton*>("rgExp100ArrowLim_2")->click();
            QCOMPARE(dlg.Model().Get("Exp100ArrowLim"), 2);
            static_cast<QAbstractButton*>(Find(dlg, "cbHybridCoolHVB"))->click();
            QCOMPARE(dlg.Model().Get("HybridCoolHVB"), 1);
            static_cast<QAbstractButton*>(Find(dlg, "cbHybridCoolHVB"))->click();
            QCOMPARE(dlg.Model().Get("HybridCoolHVB"), 0);
        }, false);
    }

    void batteryModeShowsBit11AndIsNeverEnabled() {
        for (bool bit : {false, true}) {
            // Only bit 11 of the option field is set, that is 2048, or no bit at all. The group
            // shows button 1 for a set bit and button 0 for a clear one.
            auto mk = ModelFor({0x8002, 0, 0}, {{"OptionBits", bit ? 1 << 11 : 0}});
            RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
                // The group only displays the mode, so it must stay disabled for both values of
                // the bit.
                QVERIFY(!Find(dlg, "rg24VMode")->isEnabled());
                QVERIFY(dlg.findChild<QRadioButton*>(bit ? "rg24VMode_1" : "rg24VMode_0")->isChecked());
            }, false);
        }
    }

    void trimLimitsBoundEachOther() {
        // Stored 50 and 50: the high limit is shown above the low one's value.
        auto mk = ModelFor({0x0E01, 0, 0}, {{"InvTemperLimit", 50}, {"HVBTemperLimit", 50}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* low = static_cast<QSpinBox*>(Find(dlg, "seTrimLowLimit"));
            auto* high = static_cast<QSpinBox*>(Find(dlg, "seTrimHighLimit"));
            QCOMPARE(high->minimum(), 51);
            QCOMPARE(high->value(), 51);
            // Each bound comes from the other stored limit: the high one starts at 50 + 1 = 51 and
            // the low one ends at 50 - 1 = 49. The low bound does not use the 51 that the high
            // control shows.
            QCOMPARE(low->maximum(), 49);
            QCOMPARE(low->value(), 49);
            // Showing 51 must not write it. The stored 50 changes only when the control is edited
            // and left.
            QCOMPARE(dlg.Model().Get("HVBTemperLimit"), 50);
            // Leaving the high limit writes what it shows and moves the low one's bound.
            QVERIFY(EditSpin(dlg, "seTrimHighLimit", 51));
            QCOMPARE(dlg.Model().Get("HVBTemperLimit"), 51);
            // The high limit is now really 51, so the low one may go up to 50. That lets the low
            // control agree with its stored 50 again.
            QCOMPARE(low->maximum(), 50);
            QCOMPARE(dlg.Model().Get("InvTemperLimit"), 50);
        }, false);
        mk = ModelFor({0x0E01, 0, 0}, {{"InvTemperLimit", 10}, {"HVBTemperLimit", 60}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* low = static_cast<QSpinBox*>(Find(dlg, "seTrimLowLimit"));
            auto* high = static_cast<QSpinBox*>(Find(dlg, "seTrimHighLimit"));
            // The outer ends are fixed at -9 and 90 and do not depend on the other limit.
            QCOMPARE(low->minimum(), -9);
            QCOMPARE(high->maximum(), 90);
            QVERIFY(EditSpin(dlg, "seTrimLowLimit", 50));
            QCOMPARE(dlg.Model().Get("InvTemperLimit"), 50);
            QCOMPARE(high->minimum(), 51);
            // Raising the low limit to 50 moves the lower end of the high control to 51, but its
            // value of 60 still fits and must stay.
            QCOMPARE(high->value(), 60);
            // The high limit cannot go below the low one any more.
            QVERIFY(EditSpin(dlg, "seTrimHighLimit", 20));
            // The typed 20 is held at the lower end, which is 50 + 1 = 51.
            QCOMPARE(dlg.Model().Get("HVBTemperLimit"), 51);
            QVERIFY(EditSpin(dlg, "seTrimLowLimit", -20));
            QCOMPARE(dlg.Model().Get("InvTemperLimit"), -9);
            // The typed -20 is held at -9, and the high limit may then start one above it, at -8.
            QCOMPARE(high->minimum(), -8);
        }, false);
        // The factory bytes (the hybrid meaning, 120 and 120) give two distinct trim limits.
        mk = ModelFor({0x0E01, 0, 0});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            // A stored 120 is beyond both ranges. The high limit is shown at its maximum of 90 and
            // the low one at 89, because the two must differ by at least one.
            QCOMPARE(static_cast<QSpinBox*>(Find(dlg, "seTrimLowLimit"))->value(), 89);
            QCOMPARE(static_cast<QSpinBox*>(Find(dlg, "seTrimHighLimit"))->value(), 90);
        }, false);
    }

    // A slot holds two reactions: the low three bits are the first one, shown by the _F group, and
    // the next three bits are the following one, shown by the _N group. The two top bits belong to
    // neither.
    void reactionGroupsShowBothHalvesOfTheirSlot() {
        auto mk = ModelFor({1, 0, 0});
        // First reaction 2, next reaction 4: the byte is 2 + 4 * 8 = 34.
        SetSlot(*mk, 2, 2 + 4 * 8);
        // Slot 6 belongs to a single group, which shows the low half only. Its two halves differ
        // here, 1 and 3, and the group must show 1.
        SetSlot(*mk, 6, 1 + 3 * 8);
        // Both top bits are set as well, which makes the byte 192 + 1 + 16 = 209. They must not
        // disturb the two reactions shown.
        SetSlot(*mk, 3, 0xC0 | 1 | 2 << 3);
        // The low half is 7, which three bits can hold but the items 0 to 4 cannot show.
        SetSlot(*mk, 4, 7 | 1 << 3);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(CheckedItem(dlg, "rgapVel_F"), 2);
            QCOMPARE(CheckedItem(dlg, "rgapVel_N"), 4);
            QCOMPARE(CheckedItem(dlg, "rgapTO_F"), 1);
            QCOMPARE(CheckedItem(dlg, "rgapRev_F"), 1);
            QCOMPARE(CheckedItem(dlg, "rgapRev_N"), 2);
            // A reaction beyond the five items shows none.
            QCOMPARE(CheckedItem(dlg, "rgapTank_F"), -1);
            QCOMPARE(CheckedItem(dlg, "rgapTank_N"), 1);
        }, false);
    }

    void reactionGroupsWriteWhenLeft() {
        auto mk = ModelFor({1, 0, 0});
        // Clearing all slots first makes every later difference come from this test and not from
        // factory values.
        for (int s = 0; s < 32; ++s) SetSlot(*mk, s, 0);
        SetSlot(*mk, 0, 1 + 2 * 8);
        SetSlot(*mk, 3, 0xC0 | 1);
        SetSlot(*mk, 4, 7 | 1 << 3);
        SetSlot(*mk, 6, 1 + 3 * 8);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            // The base is read from the dialog's own model after opening. From here on each step
            // changes one entry of it, and the whole array is compared.
            std::vector<int> expected = Slots(m);
            // A click alone writes nothing; leaving the group does.
            QVERIFY(ClickItem(dlg, "rgapVel_F", 2, false));
            QVERIFY(ClickItem(dlg, "rgapVel_F", 1, false));
            // Two clicks have passed and the focus is still in the group, so nothing may have been
            // written yet.
            QCOMPARE(Slots(m), expected);
            QVERIFY(ClickItem(dlg, "rgapVel_F", 2, true));
            expected[2] = 2;
            QCOMPARE(Slots(m), expected);
            QVERIFY(ClickItem(dlg, "rgapVel_N", 4));
            // Leaving the _N group sets the upper half and keeps the first reaction written
            // before: 2 + 4 * 8 = 34.
            expected[2] = 2 + 4 * 8;
            QCOMPARE(Slots(m), expected);
            // Only the next reaction of the high-voltage warning changed: its slot is written whole.
            QVERIFY(ClickItem(dlg, "rgapUAccHigh_N", 3));
            // The slot held 1 + 2 * 8 = 17. The first reaction 1 is kept and the next one becomes
            // 3, which gives 25.
            expected[0] = 1 + 3 * 8;
            QCOMPARE(Slots(m), expected);
            // A single group stores its reaction in both halves.
            QVERIFY(ClickItem(dlg, "rgapTankFull_F", 1));
            // Reaction 1 in both halves is 1 + 1 * 8 = 9.
            expected[13] = 9;
            QCOMPARE(Slots(m), expected);
            // Leaving an unchanged single group rewrites its slot as it shows it.
            QVERIFY(ClickItem(dlg, "rgapTO_F", 1));
            // The slot held 1 + 3 * 8 = 25 and the group already showed item 1. Leaving it writes
            // that 1 in both halves, so the former 3 in the upper half is replaced and the byte
            // becomes 9.
            expected[6] = 9;
            QCOMPARE(Slots(m), expected);
            // The top bits are cleared by a write; a half showing nothing keeps its stored value.
            QVERIFY(ClickItem(dlg, "rgapRev_N", 2));
            // The slot held 0xC0 | 1 = 193. Setting the next reaction to 2 gives 1 + 16 = 17,
            // without the top bits.
            expected[3] = 1 + 2 * 8;
            QVERIFY(ClickItem(dlg, "rgapTank_N", 0));
            // The slot held 7 + 8 = 15. The _F group has nothing checked and so offers no value;
            // its 7 stays, and the next reaction 0 leaves the byte at 7.
            expected[4] = 7;
            QCOMPARE(Slots(m), expected);
        }, false);
    }

    void slot17FollowsTheProtocol_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("stored");  // slot 17 after leaving the group; -1: unchanged
        // This is a single group, so reaction 3 goes into both halves: 3 + 3 * 8 = 27.
        QTest::addRow("particulate filter") << Device{1, 0, 0} << "rgapSFilter_F" << 3 << 27;
        // Here the slot is edited by a pair of groups. The _N group fills only the upper half, 2 *
        // 8 = 16.
        QTest::addRow("water in fuel") << Device{0x0E01, 0, 7} << "rgapWaterInFuel_N" << 2 << 16;
        // The _F group of the same pair fills only the lower half, so the byte is 4.
        QTest::addRow("engine pump") << Device{0x0105, 6, 1} << "rgapWaterInFuel_F" << 4 << 4;
    }
    void slot17FollowsTheProtocol() {
        QFETCH(Device, device);
        QFETCH(QString, group);
        QFETCH(int, item);
        QFETCH(int, stored);
        auto mk = ModelFor(device);
        for (int s = 0; s < 32; ++s) SetSlot(*mk, s, 0);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            std::vector<int> expected = Slots(dlg.Model());
            // Slot 17 is the only entry allowed to change; the comparison of the whole array
            // catches a write to any other.
            expected[17] = stored;
            QVERIFY(ClickItem(dlg, group, item));
            QCOMPARE(Slots(dlg.Model()), expected);
        }, false);
    }

    void particulateFilterWritesNothingWithProtocol225() {
        // A model whose list has both the VAG group and protocol 225 does not exist; the rule is
        // checked on the group directly.
        auto mk = ModelFor({0x0E01, 0, 7});
        SetSlot(*mk, 17, 1 + 2 * 8);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            // This group is hidden on the chosen model, so it cannot be focused and left as the
            // other tests do. The button is checked in code and the write is called by name.
            dlg.findChild<QRadioButton*>("rgapSFilter_F_4")->setChecked(true);
            dlg.Bind().Write("rgapSFilter_F");
            // The slot held 17 and must still hold it, although the group has item 4 checked.
            // Writing here would overwrite the pair that owns the slot with this protocol.
            QCOMPARE(dlg.Model().Get("AlarmParams", 17), 1 + 2 * 8);
            dlg.findChild<QRadioButton*>("rgapWaterInFuel_F_4")->setChecked(true);
            dlg.Bind().Write("rgapWaterInFuel_F");
            // The pair may write: the first reaction becomes 4 and the next one stays 2, so the
            // byte is 4 + 16 = 20.
            QCOMPARE(dlg.Model().Get("AlarmParams", 17), 4 + 2 * 8);
        }, false);
    }

    void sharedSlotsShowTheLastWrite() {
        auto mk = ModelFor({0x8005, 0, 0});
        for (int s = 0; s < 32; ++s) SetSlot(*mk, s, 0);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            TMK& m = dlg.Model();
            std::vector<int> expected = Slots(m);
            // The trim pairs both edit slot 24, and nothing else.
            QVERIFY(ClickItem(dlg, "rgapTrimLow_N", 3));
            expected[24] = 3 * 8;
            QCOMPARE(Slots(m), expected);
            // Only the low-trim group was clicked. The high-trim group edits the same slot and has
            // to show the new value at once, or leaving it later would write an outdated one.
            QCOMPARE(CheckedItem(dlg, "rgapTrimHigh_N"), 3);
            QVERIFY(ClickItem(dlg, "rgapTrimHigh_F", 2));
            // The second pair adds its first reaction to the 3 already in the upper half: 2 + 3 *
            // 8 = 26.
            expected[24] = 2 + 3 * 8;
            QCOMPARE(Slots(m), expected);
            QCOMPARE(CheckedItem(dlg, "rgapTrimLow_F"), 2);
            // The systems page edits the bytes of car warnings.
            QVERIFY(ClickItem(dlg, "rgapNMEAConvTank", 4));
            // A single group again, with reaction 4 in both halves: 4 + 4 * 8 = 36.
            expected[18] = 36;
            QVERIFY(ClickItem(dlg, "rgapNMEAConvFireLoopFire", 1));
            expected[26] = 9;
            QVERIFY(ClickItem(dlg, "rgapNMEAConvTemper_1", 2));
            // Reaction 2 in both halves is 2 + 2 * 8 = 18.
            expected[31] = 18;
            QCOMPARE(Slots(m), expected);
            // These groups belong to slot 18 too and are hidden on this model. They must follow
            // the write made on the systems page, with 4 in both halves.
            QCOMPARE(CheckedItem(dlg, "rgapHVBTemperHigh_F"), 4);
            QCOMPARE(CheckedItem(dlg, "rgapHVBTemperHigh_N"), 4);
        }, false);
    }

    void noVoiceDisablesSpokenReactionsOnTheSoundsPage_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QStringList>("disabled");  // groups whose items 3 and 4 are disabled
        QTest::addColumn<QStringList>("enabled");
        // A model with voice: no group is limited, so the list of disabled ones is empty.
        QTest::addRow("voice") << Device{1, 0, 0} << QStringList{}
                               << QStringList{"rgapVel_F", "rgapVel_N", "rgapTO_F", "rgapCVTFDeterior_F"};
        QTest::addRow("no voice") << Device{0x0301, 0, 0}
                                  << QStringList{"rgapVel_F", "rgapVel_N", "rgapTO_F", "rgapLights_F",
                                                 "rgapInvTemperHigh_N"}
                                  << QStringList{"rgapCVTFDeterior_F", "rgapWaterInFuel_F", "rgapWaterInFuel_N"};
        // The trim and systems groups stay fully enabled even though this model disables items 3
        // and 4 of rgapEconom_N. The limit therefore belongs to some groups and not to the model
        // as a whole.
        QTest::addRow("no voice, systems") << Device{0x8005, 0, 0} << QStringList{"rgapEconom_N"}
                                           << QStringList{"rgapTrimLow_F", "rgapTrimHigh_N", "rgapNMEAConvTank",
                                                          "rgapNMEAConvDIInput"};
    }
    void noVoiceDisablesSpokenReactionsOnTheSoundsPage() {
        QFETCH(Device, device);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, enabled);
        auto mk = ModelFor(device);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto item = [&](const QString& g, int i) { return dlg.findChild<QRadioButton*>(g + "_" + QString::number(i)); };
            for (const QString& g : disabled) {
                // Item 2 must stay usable; this tells a group with two disabled items from a group
                // disabled as a whole.
                QVERIFY2(item(g, 2)->isEnabled(), qPrintable(g));
                QVERIFY2(!item(g, 3)->isEnabled() && !item(g, 4)->isEnabled(), qPrintable(g));
            }
            for (const QString& g : enabled)
                QVERIFY2(item(g, 3)->isEnabled() && item(g, 4)->isEnabled(), qPrintable(g));
        }, false);
    }

    void okStoresExactlyTheEditedFields() {
        auto mk = ModelFor({1, 1, 0});
        // Slot 2 starts empty, so the later choice of reaction 1 in the _N group gives exactly 8.
        SetSlot(*mk, 2, 0);
        // What the opening tidies is stored along with the edits: the tidied image is the base.
        TidyRecords(mk->Records);
        // Each record that is not empty goes back to the image, so the tidied values are part of
        // the base. Without this, the changes made by tidying would appear among the differences.
        for (size_t k = 0; k < mk->Records.size(); ++k)
            if (!mk->Records[k].empty()) mk->StoreBlock(static_cast<int>(k));
        // A copy of the image to compare with; the model's own image is changed when the dialog is
        // accepted.
        const auto image = mk->Image;
        bool ok = RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(EditSpin(dlg, "seTankLimit", 21));
            QVERIFY(ClickItem(dlg, "rgapVel_N", 1));
            // Leaving a control without a change writes the value it shows: no difference.
            QVERIFY(EditSpin(dlg, "seRevolutionsLimit", static_cast<QSpinBox*>(Find(dlg, "seRevolutionsLimit"))->value()));
        });
        // The comparison below makes sense only if the dialog was accepted, since a cancelled one
        // stores nothing.
        QVERIFY(ok);
        QCOMPARE(mk->Get("TankLimit"), 21);
        QCOMPARE(mk->Get("AlarmParams", 2), 8);
        // TankLimit is a single value, hence element 0; for AlarmParams the element is the slot
        // number.
        const std::set<size_t> allowed = FieldBytes(*mk, {{"TankLimit", 0}, {"AlarmParams", 2}});
        std::set<size_t> differing;
        for (size_t i = 0; i < image.size(); ++i)
            if (image[i] != mk->Image[i]) differing.insert(i);
        // The sets must be equal, which works in both directions: no byte outside the two fields
        // may change, and each byte of the fields must have changed. The new values therefore have
        // to differ from the base in every byte.
        QCOMPARE(differing, allowed);
    }

    // Every text of the pages fits its control in both languages; with MK_SCREENSHOTS set to a
    // folder the pages are saved there as pictures.
    void textsAreNotClipped_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<bool>("english");
        // Each device appears once per language, with the language in the tag; the tag also keeps
        // the picture files of the rows apart.
        for (bool en : {false, true}) {
            QTest::addRow("KT-21 %s", en ? "en" : "ru") << Device{1, 0, 0} << en;
            QTest::addRow("hybrid %s", en ? "en" : "ru") << Device{0x0105, 6, 1} << en;
            QTest::addRow("24 V %s", en ? "en" : "ru") << Device{0x8002, 0, 12} << en;
            QTest::addRow("systems %s", en ? "en" : "ru") << Device{0x8005, 0, 0} << en;
        }
    }
    void textsAreNotClipped() {
        QFETCH(Device, device);
        QFETCH(bool, english);
        EnglishVersion = english;
        auto mk = ModelFor(device);
        // An empty or unset variable turns the pictures off; the width checks run in either case.
        const QString shots = qEnvironmentVariable("MK_SCREENSHOTS");
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            for (const char* pageName : {"tsLim", "tsVoice", "tsUniMeas", "tsCutter"}) {
                // Not every model has all four pages, so a page that is not shown for the model is
                // skipped.
                if (!dlg.PageShown(pageName)) continue;
                QWidget* page = dlg.Page(pageName);
                dlg.pcMain()->setCurrentWidget(page);
                // The layout of a page is settled only after its pending events have run. Widths
                // read before that could be outdated.
                QApplication::processEvents();
                if (!shots.isEmpty())
                    dlg.grab().save(QDir(shots).filePath(
                        QString("%1-%2.png").arg(QTest::currentDataTag(), pageName).replace(' ', '_')));
                for (QWidget* w : page->findChildren<QWidget*>()) {
                    // A hidden control need not have been laid out, so its width says nothing
                    // about clipping.
                    if (!w->isVisible()) continue;
                    QString text;
                    // Labels and buttons are the kinds compared here. Other widgets leave the text
                    // empty and are skipped.
                    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
                    else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
                    if (text.isEmpty()) continue;
                    // The size hint is the width that the text needs in the current font. The
                    // message gives the control, its text and both widths, so a failure can be
                    // placed without opening the dialog.
                    QVERIFY2(w->width() >= w->sizeHint().width(),
                             qPrintable(QString("%1 \"%2\": %3 < %4").arg(w->objectName(), text).arg(w->width())
                                            .arg(w->sizeHint().width())));
                }
                // Group boxes carry a title and not a text, so they are checked on their own. The
                // minimum size hint of a group box takes the width of its title into account.
                for (QGroupBox* g : page->findChildren<QGroupBox*>())
                    if (g->isVisible() && !g->title().isEmpty())
                        QVERIFY2(g->width() >= g->minimumSizeHint().width(), qPrintable(g->objectName()));
            }
        }, false);
    }
};

QTEST_MAIN(LimitsTest)
#include "LimitsTest.moc"
