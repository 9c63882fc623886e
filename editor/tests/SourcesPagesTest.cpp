// Pages "Источники" and "Поправки" driven through their widgets.
#include "catalog/Prots.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

using namespace mk;
using namespace mk::gui;

namespace {

std::unique_ptr<TMK> ModelFor(uint16_t code, uint8_t variant) {
    auto mk = std::make_unique<TMK>();
    FactoryOptions o;
    o.firmwareVariant = variant;
    mk->Image = BuildFactoryImage(o);
    mk->DeviceCode = code;
    mk->LoadBlocksAfterRead();
    return mk;
}

void RunEditor(TMK& mk, const std::function<void(TMK_SetParamsDlg&)>& body, bool accept = true) {
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        body(dlg);
        QMetaObject::invokeMethod(&dlg, accept ? "accept" : "reject", Qt::QueuedConnection);
    });
    EditSettings(mk, nullptr);
    SetEditorTestHook(nullptr);
}

template <class T> T* W(TMK_SetParamsDlg& dlg, const char* name) {
    T* w = dlg.findChild<T*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
}

// Types a value into a spin edit and leaves it, as a user would.
void EnterSpin(TMK_SetParamsDlg& dlg, const char* name, double v) {
    auto* s = W<QDoubleSpinBox>(dlg, name);
    s->setValue(v);
    s->setFocus();
    emit s->editingFinished();
}

void ClickRadio(TMK_SetParamsDlg& dlg, const char* group, int item) {
    auto* rb = W<QRadioButton>(dlg, (QString(group) + "_" + QString::number(item)).toUtf8().constData());
    rb->click();
}

// Leaves a control (its focus-out event), as moving to the next control would.
void Leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

int Checked(TMK_SetParamsDlg& dlg, const char* group) {
    return W<QGroupBox>(dlg, group)->findChild<QButtonGroup*>()->checkedId();
}

} // namespace

class SourcesPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { EnglishVersion = false; }

    void correctionFactorsShowPercentAndStoreFactors() {
        auto mk = ModelFor(1, 1);
        mk->SetF("VelocityCorr", 1.0);
        mk->SetF("ExpenseCorr", 1.05f);
        mk->StoreBlock(6);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QDoubleSpinBox>(dlg, "seVelocityCorr")->value(), 0.0);
            QCOMPARE(W<QDoubleSpinBox>(dlg, "seExpenseCorr")->value(), 5.0);
            EnterSpin(dlg, "seGazExpenseCorr", -99.0);
            EnterSpin(dlg, "seAccCorr", 0.7);
            QCOMPARE(dlg.Model().Get("AccCorr"), 7);
            EnterSpin(dlg, "seAccCorr", -0.7);
            QCOMPARE(dlg.Model().Get("AccCorr"), -7);
        });
        QCOMPARE(static_cast<float>(mk->GetF("GazExpenseCorr")), 0.01f);
        QCOMPARE(mk->Get("AccCorr"), -7);
    }

    void tachometerItemsMapTo124() {
        auto mk = ModelFor(1, 1);
        mk->Set("ForsCoef", 3);
        mk->Set("RevolutionsMeth", 1);  // the injector settings are shown
        mk->StoreBlock(6);
        mk->StoreBlock(3);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(Checked(dlg, "rgForsCoef"), 2);
            ClickRadio(dlg, "rgForsCoef", 1);
            QCOMPARE(dlg.Model().Get("ForsCoef"), 2);
            ClickRadio(dlg, "rgForsCoef", 2);
            QCOMPARE(dlg.Model().Get("ForsCoef"), 4);
        });
    }

    void protocolChangeResetsOptionsOnlyOnARealChange() {
        auto mk = ModelFor(1, 1);
        for (const char* f : {"ProtTypeMain", "ProtTypeAdd3"}) mk->Set(f, 2);
        mk->StoreBlock(11);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* proto = W<QComboBox>(dlg, "cbProtocol");
            QVERIFY(proto->count() > 1);
            // Leaving on the same entry changes nothing.
            Leave(proto);
            QCOMPARE(dlg.Model().Get("ProtTypeMain"), 2);
            QCOMPARE(dlg.Model().Get("Protocol"), 0);
            proto->setCurrentIndex(1);
            Leave(proto);
            QCOMPARE(dlg.Model().Get("Protocol"), 1);
            QCOMPARE(dlg.Model().Get("ProtocolMirror"), 1);
            QCOMPARE(dlg.Model().Get("ProtTypeMain"), 0);
            QCOMPARE(dlg.Model().Get("ProtTypeAdd3"), 0);
            QCOMPARE(CurrentProtocol(), ProtocolList()[1].get());
        });
    }

    void lastSpeedSourceNeedsTheVirtualLock() {
        auto mk = ModelFor(0x0E01, 0);  // GPS and the sensor; the last source needs the virtual lock
        mk->Set("OptionBits", 0);
        mk->StoreBlock(11);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* box = W<QGroupBox>(dlg, "rgVelocityMeth");
            const int items = static_cast<int>(box->findChild<QButtonGroup*>()->buttons().size());
            QCOMPARE(items, 3);
            ClickRadio(dlg, "rgVelocityMeth", items - 1);
            QCOMPARE(Checked(dlg, "rgVelocityMeth"), 0);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), 0);
            ClickRadio(dlg, "rgLockType", 1);
            QVERIFY(dlg.GetOptionBit(0));
            ClickRadio(dlg, "rgVelocityMeth", items - 1);
            QCOMPARE(dlg.Model().Get("VelocityMeth"), items - 1);
        });
    }

    void startLockAddsTheFourthLevel() {
        auto mk = ModelFor(0x0D01, 0);
        mk->Set("OptionBits", 1);
        mk->StoreBlock(11);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QVERIFY(W<QGroupBox>(dlg, "rgLockType")->isHidden());
            QCOMPARE(W<QRadioButton>(dlg, "rgLockTypeLevel_3")->text(), QString::fromUtf8("Стрт"));
            ClickRadio(dlg, "rgLockTypeLevel", 3);
            QCOMPARE(dlg.Model().Get("LockTypeLevel"), 4);
        });
    }

    void batteryCompensationShowsTheInverseBit() {
        auto mk = ModelFor(1, 1);
        mk->Set("TankMeth", 1);
        mk->StoreBlock(3);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* cb = W<QCheckBox>(dlg, "cbCorrTankByAcc");
            QVERIFY(cb->isHidden() == false);
            if (cb->isChecked()) cb->click();
            QVERIFY(dlg.GetOptionBit(15));
            cb->click();
            QVERIFY(!dlg.GetOptionBit(15));
        });
    }

    void cancelKeepsEverything() {
        auto mk = ModelFor(1, 1);
        const auto records = mk->Records;
        RunEditor(
            *mk,
            [&](TMK_SetParamsDlg& dlg) {
                EnterSpin(dlg, "seVelocityCorr", 12.3);
                ClickRadio(dlg, "rgPrognozMeth", 2);
                W<QCheckBox>(dlg, "cbGasOil")->click();
            },
            false);
        QCOMPARE(mk->Records, records);
    }

    void englishTexts() {
        EnglishVersion = true;
        auto mk = ModelFor(1, 1);
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            QCOMPARE(W<QCheckBox>(dlg, "cbLightsOn")->text(), QString("Low beam conrtrol on"));
            QCOMPARE(W<QGroupBox>(dlg, "rgPrognozMeth")->title(), QString("Mileage progn."));
            QCOMPARE(W<QRadioButton>(dlg, "rgPrognozMeth_1")->text(), QString("10 km"));
            QCOMPARE(W<QComboBox>(dlg, "cbTankMeth")->itemText(0), QString("Calculated"));
        });
        EnglishVersion = false;
    }
};

QTEST_MAIN(SourcesPagesTest)
#include "SourcesPagesTest.moc"
