// Controls of settings the file has no room for (no block, a block too short) cannot be edited:
// they are disabled and say why, in both languages.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include <QAbstractSpinBox>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

class HeldSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void settingsTheFileCannotKeepAreDisabled_data() {
        QTest::addColumn<bool>("english");
        QTest::addRow("ru") << false;
        QTest::addRow("en") << true;
    }
    void settingsTheFileCannotKeepAreDisabled() {
        QFETCH(bool, english);
        const bool was = EnglishVersion;
        EnglishVersion = english;
        auto mk = ModelFor(1, 1);
        Directory dir = ReadDirectoryOf(mk->Image);
        dir.BlockCount = 13;       // no block 14
        dir.BlockLength[6] = 4 + 60;  // block 6 ends before its hybrid fan settings
        WriteDirectoryOf(mk->Image, dir);
        mk->ReadDirectory();
        RunEditor(*mk, [&](TMK_SetParamsDlg& dlg) {
            struct Case {
                const char* control;
                const char* reason;  // "" for a control that stays enabled
            } cases[] = {
                {"seTareWeight", english ? "this file holds no block 14" : "в этом файле нет блока 14"},
                {"seHybrVentSpeedStep",
                 english ? "block 6 of this file is too short for this setting" : "блок 6 в этом файле короче этой настройки"},
                {"seUaccLowLimit", ""},
            };
            for (const Case& c : cases) {
                auto* w = W<QWidget>(dlg, c.control);
                QCOMPARE(w->isEnabled(), *c.reason == 0);
                if (*c.reason) QVERIFY2(w->toolTip().contains(QString::fromUtf8(c.reason)), qPrintable(w->toolTip()));
            }
        });
        EnglishVersion = was;
    }
};

QTEST_MAIN(HeldSettingsTest)
#include "HeldSettingsTest.moc"
