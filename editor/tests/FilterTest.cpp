// The editor's filter: settings that match are dimmed, page tabs count those that differ.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "model/ControlTable.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

class FilterTest : public QObject {
    Q_OBJECT
private slots:
    void differsFromFactoryShowsExactlyTheChangedSettings() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TankLimit", fresh->Get("TankLimit") + 4},
                    {"VelocityLimit", fresh->Get("VelocityLimit") + 10},
                    {"SoundVolume", (fresh->Get("SoundVolume") + 1) % 8},
                    {"PriceTime", fresh->Get("PriceTime") + 3},
                    {"AirFiltCntK", fresh->Get("AirFiltCntK") + 1},
                    {"Vel100", fresh->Get("Vel100") + 10},
                    {"HotMenus", fresh->Get("HotMenus", 3) + 1, 3},
                    {"DispParams4", fresh->Get("DispParams4", 0) + 1, 0},
                    {"TarirLit", fresh->Get("TarirLit", 2) + 1, 2},
                    {"ColorSchemes", fresh->Get("ColorSchemes", 40) ^ 1, 40}});
        QStringList shown;
        int tabsCount = 0, hot = -1, layout = -1;
        QString tab;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            EnglishVersion = true;
            dlg.SetFilter(TMK_SetParamsDlg::Filter::All);
            auto* box = W<QComboBox>(dlg, "cbFilter");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
            QCOMPARE(box->currentIndex(), 2);
            for (const PageTable& t : ControlTables()) {
                if (t.tabs == "pcDisp") tabsCount += dlg.DifferingOnPage(std::string(t.page));
                else if (t.page != "tsDisp") tabsCount += dlg.DifferingOnPage(std::string(t.page));
                for (const ControlRow& r : t.rows) {
                    const QString name = QString::fromUtf8(r.name.data(), r.name.size());
                    if (!r.field.empty() && !dlg.Dimmed(name)) shown << name + "(" + QString::fromUtf8(r.field.data(), r.field.size()) + ")";
                }
            }
            hot = dlg.DifferingOnPage("tsHotMenu");
            layout = dlg.DifferingOnPage("tsParams4");
            tab = dlg.pcMain()->tabText(dlg.pcMain()->indexOf(dlg.Page("tsLim")));
            EnglishVersion = false;
        });
        QVERIFY2(shown.contains("sgTarir(TarirLit)") && shown.contains("sgPalette(ColorSchemes)"), qPrintable(shown.join(' ')));
        // Eight by their controls; the hot menu and the layout grid by their pages' counts.
        QCOMPARE(shown.size(), 8);
        QCOMPARE(tabsCount, 10);
        QCOMPARE(hot, 1);
        QCOMPARE(layout, 1);
        QVERIFY2(tab.endsWith(" (3)"), qPrintable(tab));
    }
};

QTEST_MAIN(FilterTest)
#include "FilterTest.moc"
