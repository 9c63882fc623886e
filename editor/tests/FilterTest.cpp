// The editor's filter: settings that match are dimmed, page tabs count those that differ.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "model/ControlTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QDir>
#include <QTest>

#include <set>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {

// Opacity of a control under the filter: 1 in full view, below 1 dimmed, 0 hidden.
double Opacity(QWidget* w) {
    // qobject_cast gives null both for no effect at all and for an effect of another kind, and
    // either counts as full view.
    auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return e ? e->opacity() : 1.0;
}

// Tells whether the tab is in sight now, with the filter applied. dlg.PageShown, by contrast,
// keeps what the page's own rule says, and the hiding test compares the two.
bool TabShown(TMK_SetParamsDlg& dlg, const char* page) { return dlg.pcMain()->isTabVisible(dlg.pcMain()->indexOf(dlg.Page(page))); }

// The fields of the rows the filter leaves in full view.
std::set<std::string> Undimmed(TMK_SetParamsDlg& dlg) {
    // Rows without a field have nothing to compare and are passed over. Being a set, it names a
    // field once even if several controls edit it, and one control in full view is enough.
    std::set<std::string> fields;
    for (const PageTable& t : ControlTables())
        for (const ControlRow& r : t.rows)
            if (!r.field.empty() && !dlg.Dimmed(QString::fromUtf8(r.name.data(), r.name.size()))) fields.insert(std::string(r.field));
    return fields;
}

} // namespace

// The tests prepare a model that differs from a reference in known settings, choose the filter
// with the keyboard, and read the result from the controls' opacity, the dialog's counts and the
// tabs. In the filter list index 0 shows all, 2 compares with the factory settings and 4 with the
// MK's memory. That last choice calls the device reader, so a test that uses it sets the reader
// first.
class FilterTest : public QObject {
    Q_OBJECT
private slots:
    void differsFromFactoryShowsExactlyTheChangedSettings() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        // Ten differences, each made from the factory value so that it cannot coincide with it:
        // the remainder wraps a volume of 7 to 0, and the exclusive or flips the lowest bit of one
        // palette element. The third number, where given, is the element of an array field.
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
            // Starts from a known entry, so that two presses of Down end at index 2 whatever
            // filter was in force.
            dlg.SetFilter(TMK_SetParamsDlg::Filter::All);
            auto* box = W<QComboBox>(dlg, "cbFilter");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
            QCOMPARE(box->currentIndex(), 2);
            for (const PageTable& t : ControlTables()) {
                // Both branches add the page's count; only tsDisp is left out, because its
                // sub-pages in pcDisp are added one by one.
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
        // The eight differences seen at controls plus one each from the hot menu and the layout
        // grid: 8 + 1 + 1 = 10.
        QCOMPARE(tabsCount, 10);
        QCOMPARE(hot, 1);
        QCOMPARE(layout, 1);
        // Only the ending is compared: the count follows the caption in brackets, and three of the
        // ten differences lie on this page.
        QVERIFY2(tab.endsWith(" (3)"), qPrintable(tab));
    }

    // "Hide the rest": matching settings are out of sight, mouse and Tab; pages without a
    // difference lose their tabs; unticking brings back exactly what the pages' rules show.
    void hidingTakesTheMatchingSettingsAndPagesAway() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TankLimit", fresh->Get("TankLimit") + 4}, {"SoundVolume", (fresh->Get("SoundVolume") + 1) % 8}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            EnglishVersion = true;
            auto* box = W<QComboBox>(dlg, "cbFilter");
            auto* hide = W<QCheckBox>(dlg, "cbFilterHide");
            auto* same = W<QSpinBox>(dlg, "seRevolutionsLimit");  // on the page of a difference
            // Kept so that the end of the test can show that unticking gives back the very same
            // policy and not just some focusable one.
            const Qt::FocusPolicy focus = same->focusPolicy();
            const bool parkByRule = dlg.PageShown("tsPark");
            // Preconditions: one page that its rule shows and one that its rule hides. Without
            // both, the checks on tabs below would prove nothing.
            QVERIFY(parkByRule && !dlg.PageShown("tsServiceInfo"));
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);  // differs from factory
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), hide);
            QCOMPARE(Opacity(same), 0.35);
            QTest::keyClick(hide, Qt::Key_Space);
            QVERIFY(hide->isChecked());
            // The control is made fully transparent, and a transparent widget would still take
            // clicks and Tab. Hence the two checks that follow, on the focus policy and on the
            // mouse attribute.
            QCOMPARE(Opacity(same), 0.0);
            QCOMPARE(Opacity(W<QWidget>(dlg, "lseRevolutionsLimit")), 0.0);
            QCOMPARE(same->focusPolicy(), Qt::NoFocus);
            QVERIFY(same->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(Opacity(W<QWidget>(dlg, "seTankLimit")), 1.0);
            QVERIFY(TabShown(dlg, "tsLim") && TabShown(dlg, "tsVoice"));
            QVERIFY(!TabShown(dlg, "tsPark") && !TabShown(dlg, "tsCorr"));
            QCOMPARE(dlg.PageShown("tsPark"), parkByRule);  // the rule's word is kept
            QVERIFY(!TabShown(dlg, "tsServiceInfo"));
            // An edit that makes a hidden page differ brings its tab back.
            Store(*mk, {{"VelocityCorr", 0}});
            dlg.NoteEdit();
            QVERIFY(TabShown(dlg, "tsCorr"));
            // Pictures are saved only when this variable names a folder; the checks do not depend
            // on them.
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty()) {
                ShowPageSettled(dlg, "tsLim");
                dlg.grab().save(shots + "/editor-filter-hidden.png");
            }

            QTest::keyClick(hide, Qt::Key_Space);
            // Unticking returns to dimming, not to full view, because the filter itself is still
            // on.
            QCOMPARE(Opacity(same), 0.35);
            QCOMPARE(same->focusPolicy(), focus);
            QVERIFY(!same->testAttribute(Qt::WA_TransparentForMouseEvents));
            // tsServiceInfo stays away: unticking goes back to the pages' rules and does not
            // simply show every tab.
            QVERIFY(TabShown(dlg, "tsPark") && !TabShown(dlg, "tsServiceInfo"));
            EnglishVersion = false;
        });
    }

    // A check box the user puts back to the reference value stays where the focus is until the
    // focus leaves it; then it hides as the filter says, and Tab has taken the focus on.
    void aCheckBoxPutBackStaysUnderTheFocusUntilLeft() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        // Both settings are made to differ whatever the factory holds: the flag is inverted, and
        // the number of probes becomes 3 if it was 2 and otherwise 2. The second difference keeps
        // the page in sight after the first is put back, and gives Tab somewhere to go.
        Store(*mk, {{"ParkUse0", fresh->Get("ParkUse0") ? 0 : 1},
                    {"ParkProbesQntReal0", fresh->Get("ParkProbesQntReal0") == 2 ? 3 : 2}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* box = W<QComboBox>(dlg, "cbFilter");
            auto* hide = W<QCheckBox>(dlg, "cbFilterHide");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);  // differs from factory
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(Focus(), hide);
            QTest::keyClick(hide, Qt::Key_Space);
            QVERIFY(hide->isChecked());
            ShowPageSettled(dlg, "tsPark");
            auto* use = W<QCheckBox>(dlg, "cbParkUse0");
            auto* probes = W<QWidget>(dlg, "seParkProbesQntReal0");
            QCOMPARE(Opacity(use), 1.0);
            QCOMPARE(Opacity(probes), 1.0);
            // Taken before the edit, so the check needs only a drop by one and not the number of
            // differences on the page.
            const int before = dlg.DifferingOnPage("tsPark");
            TabInto(use);
            QCOMPARE(Focus(), use);
            QTest::keyClick(use, Qt::Key_Space);  // back to the factory value
            QApplication::processEvents();       // the edit is noted once the key is up
            QCOMPARE(mk->Get("ParkUse0"), fresh->Get("ParkUse0"));
            // The count follows the edit at once, while hiding the control waits for the focus to
            // leave. The two must not be tied together.
            QCOMPARE(dlg.DifferingOnPage("tsPark"), before - 1);
            QCOMPARE(Focus(), use);
            QCOMPARE(Opacity(use), 1.0);
            QVERIFY(use->focusPolicy() & Qt::TabFocus);
            QVERIFY(TabShown(dlg, "tsPark"));
            const QString shots = qEnvironmentVariable("MK_SCREENSHOTS");
            if (!shots.isEmpty()) dlg.grab().save(shots + "/editor-filter-held.png");
            QTest::keyClick(use, Qt::Key_Tab);
            QApplication::processEvents();
            // Hidden only now that the focus has gone. Had the box been hidden first, the focus
            // would have been left on a control nobody can see.
            QCOMPARE(Opacity(use), 0.0);
            QCOMPARE(use->focusPolicy(), Qt::NoFocus);
            QVERIFY(dlg.Dimmed("cbParkUse0"));
            QWidget* next = Focus();
            QVERIFY(next && next != use);
            // The focus may rest on the spin edit itself or on a widget inside it, and both count
            // as having arrived.
            QVERIFY2(next == probes || probes->isAncestorOf(next), qPrintable(next->objectName()));
            QCOMPARE(Opacity(probes), 1.0);
            if (!shots.isEmpty()) dlg.grab().save(shots + "/editor-filter-left.png");
        });
    }

    // "Differs from the MK's memory" compares with what the reader brings; a reader that brings
    // nothing leaves the filter as it was.
    // What the editor puts right on opening (the hot menus closed up, ...) is no difference: an
    // untouched factory image differs from neither the factory settings nor an MK holding it.
    void anUntouchedFactoryImageDiffersFromNothing_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("variant");
        for (auto [code, variant] : {std::pair{1, 0}, {0x8002, 1}, {0x8005, 0}, {0x0105, 6}})
            QTest::addRow("%04x/%d", code, variant) << code << variant;
    }
    void anUntouchedFactoryImageDiffersFromNothing() {
        QFETCH(int, code);
        QFETCH(int, variant);
        // The model's own factory image, as a read of that MK gives it.
        auto mk = std::make_unique<TMK>();
        FactoryOptions o;
        o.firmwareVariant = static_cast<uint8_t>(variant);
        // ModelFor leaves this option at its default; here the code goes into the image as well as
        // into the model, so the two agree.
        o.deviceCode = static_cast<uint16_t>(code);
        mk->Image = BuildFactoryImage(o);
        mk->DeviceCode = static_cast<uint16_t>(code);
        mk->LoadBlocksAfterRead();
        mk->LoadBlock(14);
        // Copied before the opening, so it holds the records without anything the editor puts
        // right. Comparing with it shows whether such corrections are taken for differences.
        const std::vector<std::vector<uint8_t>> device = mk->Records;
        QStringList differing;
        int hotCells = 0, hotDimmed = 0, filter = -1;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            dlg.SetDeviceReader([&](QWidget*, std::vector<std::vector<uint8_t>>& records) {
                records = device;
                return true;
            });
            auto count = [&](const QString& under) {
                // Some of these pages may come up again in the loop over the tables; the
                // duplicates are removed before the final check.
                for (const char* page : {"tsHotMenu", "tsDisp", "tsInfoPanel", "tsParams4", "tsParams7"})
                    if (dlg.DifferingOnPage(page)) differing << under + ":" + page;
                for (const PageTable& t : ControlTables())
                    if (dlg.DifferingOnPage(std::string(t.page))) differing << under + ":" + QString::fromUtf8(t.page.data(), t.page.size());
                auto* hot = W<QTableWidget>(dlg, "sghmParams");
                for (int r = 0; r < hot->rowCount(); ++r)
                    if (QTableWidgetItem* it = hot->item(r, 1)) {
                        ++hotCells;
                        // A dimmed cell is known by a text colour of its own; one in full view has
                        // none set. The boolean adds 0 or 1.
                        hotDimmed += it->data(Qt::ForegroundRole).isValid();
                    }
            };
            auto* box = W<QComboBox>(dlg, "cbFilter");
            TabInto(box);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
            count("factory");
            QTest::keyClick(box, Qt::Key_End);  // the MK's memory, the same image
            QApplication::processEvents();
            filter = box->currentIndex();
            count("MK");
        }, false);
        // Shows that the last entry was really in force. Otherwise the second count could have
        // repeated the comparison with the factory settings.
        QCOMPARE(filter, 4);
        differing.removeDuplicates();
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(' ')));
        // The lambda runs once for each filter, and both totals add up over the two runs. This
        // check keeps the next one from passing as 0 equals 0.
        QVERIFY(hotCells > 0);
        QCOMPARE(hotDimmed, hotCells);
    }

    void differsFromTheMkComparesWithWhatWasRead() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TankLimit", mk->Get("TankLimit") + 4}});
        // The device starts as a copy of the changed records, so it shares the new TankLimit.
        // After the block below it differs from the model in SoundVolume alone.
        std::vector<std::vector<uint8_t>> device = mk->Records;
        {
            // A scratch model used only to change one field inside the copied records; mk itself
            // is not touched.
            const auto m = ModelWithEditorBlocks(1, 0);
            m->Records = device;
            m->Set("SoundVolume", (m->Get("SoundVolume") + 1) % 8);
            device = m->Records;
        }
        std::set<std::string> asFactory, asDevice;
        int afterFailedRead = -1, reads = 0;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            bool answer = false;
            dlg.SetDeviceReader([&](QWidget* owner, std::vector<std::vector<uint8_t>>& records) {
                ++reads;
                // A read asked for with another owner is refused, so the filter would never reach
                // index 4 and the test would fail.
                if (owner != &dlg) return false;
                if (answer) records = device;
                return answer;
            });
            auto* box = W<QComboBox>(dlg, "cbFilter");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            asFactory = Undimmed(dlg);
            QTest::keyClick(box, Qt::Key_End);  // the MK: no answer
            // Still 2: when the reader brings nothing, the box goes back to the filter that was in
            // force, and the dimming stays with it.
            afterFailedRead = box->currentIndex();
            QCOMPARE(Undimmed(dlg), asFactory);
            answer = true;
            // Moving to the first entry and back makes End a new choice, which asks the reader a
            // second time.
            QTest::keyClick(box, Qt::Key_Home);  // all
            QTest::keyClick(box, Qt::Key_End);
            QCOMPARE(box->currentIndex(), 4);
            asDevice = Undimmed(dlg);
        });
        // One read for each time the MK entry was chosen: the refused one and the answered one.
        QCOMPARE(reads, 2);
        QCOMPARE(afterFailedRead, 2);
        QVERIFY(asFactory.count("TankLimit"));
        // TankLimit differs from the factory but not from the device, so it is dimmed here, and
        // SoundVolume is the other way round. The two filters thus give different sets for the
        // same model.
        QCOMPARE(asDevice, (std::set<std::string>{"SoundVolume"}));
    }
};

QTEST_MAIN(FilterTest)
#include "FilterTest.moc"
