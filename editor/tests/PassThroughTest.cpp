// Passing through controls changes nothing: every page of every page control visited with the
// mouse, every control on it reached with Tab, then OK, stores exactly what opening and OK alone
// store. And the mouse wheel changes only the control that has the focus.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "model/ControlTable.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

struct Device {
    uint16_t code;
    uint8_t variant;
};

// Brings `tabs` into view: each page control above it shows the page holding it, as a click on
// that page's tab does.
void ClickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void ShowTabs(QTabWidget* tabs) {
    std::vector<std::pair<QTabWidget*, QWidget*>> chain;
    for (QWidget* w = tabs; w; w = w->parentWidget())
        if (auto* outer = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            chain.push_back({outer, w});
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const int i = it->first->indexOf(it->second);
        if (i >= 0 && it->first->currentIndex() != i) ClickTab(it->first, i);
    }
}

// Tab from the page control's tab bar through everything the focus reaches, until it comes back;
// `visited` gets the name of each control reached (a radio button stands for its group).
int TabThrough(QTabWidget* tabs, QStringList* visited = nullptr) {
    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    int steps = 0;
    for (; steps < 600; ++steps) {
        QWidget* f = QApplication::focusWidget();
        if (!f) break;
        QTest::keyClick(f, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == tabs->tabBar()) break;
        if (visited && now) {
            QWidget* named = now;
            while (named && named->objectName().isEmpty()) named = named->parentWidget();
            QString n = named ? named->objectName() : QString();
            if (qobject_cast<QRadioButton*>(named)) n = n.left(n.lastIndexOf('_'));
            if (visited->isEmpty() || visited->back() != n) visited->push_back(n);
        }
    }
    return steps;
}

Records OpenAndOk(TMK& mk, const std::function<void(TMK_SetParamsDlg&)>& body) {
    MessageBoxes boxes;
    SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
        QMetaObject::invokeMethod(
            &dlg,
            [&] {
                QApplication::setActiveWindow(&dlg);
                body(dlg);
                auto* ok = W<QPushButton>(dlg, "OKBtn");
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            Qt::QueuedConnection);
    });
    EditSettings(mk, nullptr);
    SetEditorTestHook(nullptr);
    return mk.Records;
}

// Values the controls cannot show, as factory files hold them.
void StoreUnshowable(TMK& mk) {
    Store(mk, {{"ParkMinLeng0", 0}, {"K100Manual", 0}, {"SayParamPeriod", 0}, {"ExpPBLim", 0},
               {"ParkStopLeng1", 0}, {"TankLimit", 200}, {"ForsCoef", 3}, {"TripMinStop", 0}});
}

} // namespace

Q_DECLARE_METATYPE(Device)

class PassThroughTest : public QObject {
    Q_OBJECT
private slots:
    void tabbingThroughEveryPageWritesNothing_data() {
        QTest::addColumn<Device>("device");
        QTest::addRow("basic") << Device{0x0001, 0};
        QTest::addRow("24 V truck") << Device{0x8002, 0};
        QTest::addRow("universal input") << Device{0x0A01, 10};
        QTest::addRow("boat") << Device{0x8005, 0};
        QTest::addRow("hybrid") << Device{0x0105, 6};
    }
    void tabbingThroughEveryPageWritesNothing() {
        QFETCH(Device, device);
        auto mk = ModelWithEditorBlocks(device.code, device.variant);
        StoreUnshowable(*mk);
        const Records before = mk->Records;
        const Records opened = OpenAndOk(*mk, [](TMK_SetParamsDlg&) {});
        // Opening and OK without an edit change nothing, not even what the opening tidied.
        QVERIFY(before == opened);

        mk->Records = before;
        for (size_t k = 0; k < before.size(); ++k)
            if (!before[k].empty()) mk->StoreBlock(static_cast<int>(k));
        int visited = 0;
        const Records passed = OpenAndOk(*mk, [&](TMK_SetParamsDlg& dlg) {
            for (QTabWidget* tabs : dlg.findChildren<QTabWidget*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i)) continue;
                    ShowTabs(tabs);
                    ClickTab(tabs, i);
                    QApplication::processEvents();
                    visited += TabThrough(tabs) > 1;
                }
            }
        });
        QVERIFY(visited > 10);
        for (size_t k = 0; k < before.size(); ++k)
            QVERIFY2(opened[k] == passed[k], qPrintable(QString("block %1").arg(k)));
        // The values stay exactly as they were stored.
        QCOMPARE(mk->Get("ParkMinLeng0"), 0);
        QCOMPARE(mk->Get("K100Manual"), 0);
        QCOMPARE(mk->Get("SayParamPeriod"), 0);
        QCOMPARE(mk->Get("ExpPBLim"), 0);
    }

    void tabFollowsEachPagesReadingOrder_data() {
        QTest::addColumn<Device>("device");
        QTest::addRow("basic") << Device{0x0001, 0};
        QTest::addRow("boat") << Device{0x8005, 0};
    }
    void tabFollowsEachPagesReadingOrder() {
        QFETCH(Device, device);
        auto mk = ModelWithEditorBlocks(device.code, device.variant);
        int pages = 0;
        OpenAndOk(*mk, [&](TMK_SetParamsDlg& dlg) {
            for (const PageTable& t : ControlTables()) {
                QWidget* page = dlg.Page(std::string(t.page));
                auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
                if (t.rows.empty() || !tabs || !tabs->isTabVisible(tabs->indexOf(page))) continue;
                ShowTabs(tabs);
                ClickTab(tabs, tabs->indexOf(page));
                QApplication::processEvents();
                QStringList visited;
                TabThrough(tabs, &visited);
                // The page's controls in the order of its table, all before OK and Cancel.
                const qsizetype ok = visited.indexOf("OKBtn");
                QVERIFY2(ok > 0 && visited.indexOf("CancelBtn") == ok + 1, qPrintable(visited.join(' ')));
                int last = -1, reached = 0;
                for (qsizetype i = 0; i < visited.size(); ++i) {
                    int row = -1;
                    for (size_t r = 0; r < t.rows.size(); ++r)
                        if (visited[i] == QString::fromUtf8(t.rows[r].name.data(), t.rows[r].name.size())) row = int(r);
                    if (row < 0) continue;
                    QVERIFY2(i < ok, qPrintable(visited[i] + " after OK on " + page->objectName()));
                    QVERIFY2(row > last, qPrintable(visited[i] + " out of order on " + page->objectName() + ": " +
                                                    visited.join(' ')));
                    last = row;
                    ++reached;
                }
                pages += reached > 0;
            }
        });
        QVERIFY(pages >= 8);
    }

    void nothingIsClippedOnSmallScreens_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("english");
        for (Device d : {Device{0x0001, 0}, Device{0x8005, 0}, Device{0x0A01, 10}})
            for (QSize sz : {QSize(1024, 768), QSize(1366, 768)})
                for (bool en : {false, true})
                    QTest::addRow("%04x %dx%d %s", d.code, sz.width(), sz.height(), en ? "en" : "ru") << d << sz << en;
    }
    void nothingIsClippedOnSmallScreens() {
        QFETCH(Device, device);
        QFETCH(QSize, screen);
        QFETCH(bool, english);
        EnglishVersion = english;
        auto mk = ModelWithEditorBlocks(device.code, device.variant);
        QStringList wide;
        OpenAndOk(*mk, [&](TMK_SetParamsDlg& dlg) {
            // As the editor opens on such a screen: at most 95 % of its width, 92 % of its height.
            dlg.resize(dlg.FullSize().boundedTo(QSize(screen.width() * 95 / 100, screen.height() * 92 / 100)));
            QApplication::processEvents();
            for (QTabWidget* tabs : {dlg.pcMain(), dlg.pcDisp()})
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i)) continue;
                    ShowTabs(tabs);
                    ClickTab(tabs, i);
                    QApplication::processEvents();
                    // The device's screens are drawn pixel for pixel: three of them side by side are
                    // wider than a 1024-pixel screen, and those pages scroll sideways.
                    if (tabs->widget(i)->findChild<PreviewBox*>()) continue;
                    auto* area = tabs->widget(i)->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
                    // The page's width fits; only its height may scroll.
                    if (area && area->widget()->minimumSizeHint().width() > area->viewport()->width())
                        wide << tabs->widget(i)->objectName();
                }
            // The frame stays in view.
            QVERIFY(W<QPushButton>(dlg, "OKBtn")->isVisible());
            QVERIFY(dlg.pcMain()->tabBar()->isVisible());
        });
        EnglishVersion = false;
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(' ')));
    }

    void aStoredValueOutsideTheRangeIsNamedInTheTooltip() {
        auto mk = ModelWithEditorBlocks(1, 0);
        StoreUnshowable(*mk);
        OpenAndOk(*mk, [](TMK_SetParamsDlg& dlg) {
            const QString tip = W<QSpinBox>(dlg, "seExpPBLim")->toolTip();
            QVERIFY2(tip.contains("ExpPBLim"), qPrintable(tip));
            // The stored value in the control's units beside its range.
            QVERIFY2(tip.contains(QString::fromUtf8("В настройках: 0 л/час (хранится 0, вне 3..99 л/час)")), qPrintable(tip));
            // Edited, the value is the one shown and the note goes.
            EnterSpin(dlg, "seExpPBLim", 7);
            QCOMPARE(dlg.Model().Get("ExpPBLim"), 7);
            QVERIFY(!W<QSpinBox>(dlg, "seExpPBLim")->toolTip().contains(QString::fromUtf8("В настройках")));
        });
        QCOMPARE(mk->Get("ExpPBLim"), 7);
    }

    void theWheelChangesOnlyTheFocusedControl() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TankMode", 0}, {"TankContFull", 50}});
        OpenAndOk(*mk, [](TMK_SetParamsDlg& dlg) {
            ShowPageSettled(dlg, "tsMeth");
            auto* combo = W<QComboBox>(dlg, "cbTankMode");
            auto* spin = W<QSpinBox>(dlg, "seTankContFull");
            auto wheel = [](QWidget* w) {
                const QPointF at(w->width() / 2.0, w->height() / 2.0);
                QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(w, &e);
            };
            W<QPushButton>(dlg, "CancelBtn")->setFocus(Qt::TabFocusReason);
            wheel(combo);
            wheel(spin);
            QCOMPARE(combo->currentIndex(), 0);
            QCOMPARE(spin->value(), 50);
            QCOMPARE(dlg.Model().Get("TankMode"), 0);
            // With the focus the wheel turns the value, as arrows would.
            spin->setFocus(Qt::TabFocusReason);
            wheel(spin);
            QCOMPARE(spin->value(), 49);
            combo->setFocus(Qt::TabFocusReason);
            wheel(combo);
            QCOMPARE(combo->currentIndex(), 1);
            QCOMPARE(dlg.Model().Get("TankMode"), 1);
        });
        QCOMPARE(mk->Get("TankMode"), 1);
        QCOMPARE(mk->Get("TankContFull"), 49);
    }
};

QTEST_MAIN(PassThroughTest)
#include "PassThroughTest.moc"
