// What the editor puts right as it opens (hot menus compacted, a tare count beyond the table,
// the protocol's copy) is not the user's edit: OK without an edit stores nothing, undo never
// steps over it, and the review lists it under its own heading beside the user's changes.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "model/Tidying.h"
#include "review/Changes.h"
#include "util/Lang.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

struct Device {
    uint16_t code;
    uint8_t variant;
    bool untidy;  // the fixture below stored over the factory image
};

// Settings the opening puts right: a hot menu with gaps, a tare count above the table's 68
// rows, a protocol copy that differs from the protocol.
void StoreUntidy(TMK& mk) {
    Store(mk, {{"HotMenus", 5, 0}, {"HotMenus", 0, 1}, {"HotMenus", 7, 2}, {"HotMenus", 46, 13},
               {"TarirLeng", 69}, {"ProtocolMirror", 3}});
}

std::unique_ptr<TMK> Model(const Device& d) {
    auto mk = ModelWithEditorBlocks(d.code, d.variant);
    if (d.untidy) StoreUntidy(*mk);
    return mk;
}

// Opens the editor, runs `body` once it is shown and active, then closes it with OK as a
// keyboard user does: from Cancel, where the focus starts, Shift+Tab to OK and the space bar.
void EditAndOkByKeys(TMK& mk, const EditorBody& body) {
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        W<QPushButton>(dlg, "CancelBtn")->setFocus(Qt::OtherFocusReason);
        QMetaObject::invokeMethod(
            &dlg,
            [&] {
                QApplication::setActiveWindow(&dlg);
                body(dlg);
                auto* ok = W<QPushButton>(dlg, "OKBtn");
                W<QPushButton>(dlg, "CancelBtn")->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                if (QApplication::focusWidget() != ok) qFatal("Shift+Tab from Cancel did not reach OK");
                QTest::keyClick(ok, Qt::Key_Space);
            },
            Qt::QueuedConnection);
    });
    const bool accepted = EditSettings(mk, nullptr);
    SetEditorTestHook(nullptr);
    if (!accepted) qFatal("the editor was not closed with OK");
}

// The velocity limit raised by one step, typed after Tab.
void RaiseVelocityLimit(TMK_SetParamsDlg& dlg) {
    ShowPageSettled(dlg, "tsLim");
    auto* spin = W<QAbstractSpinBox>(dlg, "seVelocityLimit");
    TabInto(spin);
    if (!spin->hasFocus()) qFatal("Tab did not reach seVelocityLimit");
    KeySpin(spin, spin->text().toDouble() + 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

std::vector<std::string> FieldsOf(const std::vector<ChangeRow>& rows, ChangeKind kind) {
    std::vector<std::string> out;
    for (const ChangeRow& r : rows)
        if (r.kind == kind) out.push_back(r.field.substr(0, r.field.find('[')));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Device)

class TidyingTest : public QObject {
    Q_OBJECT
private slots:
    void init() { EnglishVersion = false; }

    void devices_data() {
        QTest::addColumn<Device>("device");
        QTest::addRow("factory basic") << Device{0x0001, 1, false};
        QTest::addRow("factory boat") << Device{0x8005, 0, false};
        QTest::addRow("factory hybrid") << Device{0x0105, 6, false};
        QTest::addRow("untidy basic") << Device{0x0001, 1, true};
        QTest::addRow("untidy 24 V") << Device{0x8002, 0, true};
    }

    // The opening changes exactly what the core's tidying rules change, and OK without an
    // edit leaves the image as it was, byte for byte.
    void openingTidiesAsTheCoreAndOkWithoutAnEditStoresNothing_data() { devices_data(); }
    void openingTidiesAsTheCoreAndOkWithoutAnEditStoresNothing() {
        QFETCH(Device, device);
        auto mk = Model(device);
        const std::vector<uint8_t> image = mk->Image;
        Records expected = mk->Records;
        TidyRecords(expected);
        Records opened;
        EditAndOkByKeys(*mk, [&](TMK_SetParamsDlg& dlg) { opened = dlg.Model().Records; });
        for (size_t k = 0; k < expected.size(); ++k)
            QVERIFY2(opened[k] == expected[k], qPrintable(QString("block %1").arg(k)));
        QVERIFY(mk->Image == image);
    }

    // Undo steps over the user's edits only: the edit undone, nothing is left to undo, and OK
    // stores nothing.
    void undoingTheOnlyEditLeavesNothingToStore() {
        auto mk = Model({0x0001, 1, true});
        const std::vector<uint8_t> image = mk->Image;
        bool undoLeft = true;
        EditAndOkByKeys(*mk, [&](TMK_SetParamsDlg& dlg) {
            RaiseVelocityLimit(dlg);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QApplication::processEvents();
            undoLeft = W<QPushButton>(dlg, "UndoBtn")->isEnabled();
        });
        QVERIFY(!undoLeft);
        QVERIFY(mk->Image == image);
    }

    // With an edit, OK stores the tidying along with it; the review lists the edit on its page
    // and the tidying under a heading of its own, in both languages.
    void theReviewListsTheTidyingApartFromTheEdit_data() {
        QTest::addColumn<bool>("english");
        QTest::addRow("ru") << false;
        QTest::addRow("en") << true;
    }
    void theReviewListsTheTidyingApartFromTheEdit() {
        QFETCH(bool, english);
        EnglishVersion = english;
        auto mk = Model({0x0001, 1, true});
        const std::vector<uint8_t> before = mk->Image;
        EditAndOkByKeys(*mk, RaiseVelocityLimit);
        const auto rows = ListChanges(before, mk->Image, ModelTexts(mk->DeviceCode, mk->Image));
        QCOMPARE(FieldsOf(rows, ChangeKind::Setting), std::vector<std::string>{"VelocityLimit"});
        const auto tidied = FieldsOf(rows, ChangeKind::Tidied);
        for (const char* f : {"HotMenus", "TarirLeng", "ProtocolMirror"})
            QVERIFY2(std::find(tidied.begin(), tidied.end(), f) != tidied.end(), f);
        QCOMPARE(tidied.size() + 1, rows.size());
        const QString text = QString::fromStdString(ChangesText(rows));
        const QString edited = english ? "Limits\n" : QString::fromUtf8("Границы\n");
        const QString heading = english ? "Tidied by the editor\n" : QString::fromUtf8("Исправлено редактором\n");
        QVERIFY2(text.startsWith(edited), qPrintable(text));
        QCOMPARE(text.count(heading), 1);
        QVERIFY2(text.indexOf(heading) > text.indexOf("VelocityLimit"), qPrintable(text));
    }
};

QTEST_MAIN(TidyingTest)
#include "TidyingTest.moc"
