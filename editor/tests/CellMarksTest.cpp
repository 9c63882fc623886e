// Every control and grid cell the user changes is marked and can be put back: alarm reactions,
// counter names, dates, times, colour rows, hot-menu entries, tare cells, layout places. The
// search finds grid rows and cells; the filter dims the cells that do not differ.
#include "tests/support/Isolation.h"
#include "EditorTestKit.h"

#include "model/ControlResolve.h"
#include "model/ControlTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::test;

namespace {


// The context-menu key on the focused control, or the right button at a point of a widget:
// the menu it opened, or nullptr.
QMenu* MenuKey() {
    QMenu* opened = nullptr;
    SetPopupMenuHook([&](QMenu& m) { opened = &m; });
    QWidget* w = Focus();
    const QPoint at(w->width() / 2, w->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    SetPopupMenuHook(nullptr);
    return opened;
}
QMenu* RightButton(QWidget* w, QPoint at) {
    QMenu* opened = nullptr;
    SetPopupMenuHook([&](QMenu& m) { opened = &m; });
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    SetPopupMenuHook(nullptr);
    return opened;
}

QAction* Action(QMenu* m, const char* name) { return m ? m->findChild<QAction*>(name) : nullptr; }

// The bytes of a field in the model's records.
QByteArray Bytes(const TMK& mk, const char* field) {
    const FieldDef* f = FindField(field);
    const auto& r = mk.Records[f->block];
    const size_t w = static_cast<size_t>(EncWidth(f->enc));
    const size_t step = f->stride ? f->stride : w;
    const size_t end = f->offset + (f->count - 1u) * step + w;
    return QByteArray(reinterpret_cast<const char*>(r.data() + f->offset), static_cast<qsizetype>(end - f->offset));
}

// Where a control shows its mark: the caption naming it, else the control itself.
QWidget* MarkOf(QWidget& dlg, QWidget* w, const QString& name) {
    if (!name.isEmpty()) return W<QWidget>(dlg, name);
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->buddy() == w) return l;
    return w;
}

void ShowPath(TMK_SetParamsDlg& dlg, const QString& path) {
    const QStringList p = path.split('/');
    dlg.pcMain()->setCurrentWidget(dlg.Page(p[0].toStdString()));
    if (p.size() > 1) dlg.pcDisp()->setCurrentWidget(dlg.Page(p[1].toStdString()));
    QApplication::processEvents();
}

bool Dim(const QTableWidgetItem* it) { return it->data(Qt::ForegroundRole).isValid(); }

} // namespace

class CellMarksTest : public QObject {
    Q_OBJECT
private slots:
    void init() { EnglishVersion = false; }

    // Arrive by Tab, edit with keys, leave by Tab: marked. Back by Shift+Tab, restore from the
    // menu (the menu key, or the right button): the setting is as it was and unmarked.
    void aChangedControlIsMarkedAndRestored_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("keys");  // "→": the right arrow
        QTest::addColumn<QString>("mark");  // "": the control's caption, or the control itself
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("mouse");
        QTest::addRow("alarm pair, next") << "tsVoice" << "rgapVel_N" << U("→") << "lapVel" << "AlarmParams" << false;
        QTest::addRow("alarm single") << "tsVoice" << "rgapTO_F" << U("→") << "lapTO" << "AlarmParams" << true;
        QTest::addRow("counter name") << "tsTO" << "eForsTOCntK" << U("Фильтр") << "" << "ForsTOCntKName" << false;
        QTest::addRow("date") << "tsTO" << "deTO" << "150325" << "" << "TODate" << true;
        QTest::addRow("time") << "tsDisp/tsDivers" << "meIntenseDayTime" << "0815" << "" << "IntenseDayTime" << false;
    }
    void aChangedControlIsMarkedAndRestored() {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, keys);
        QFETCH(QString, mark);
        QFETCH(QString, field);
        QFETCH(bool, mouse);
        auto mk = ModelWithEditorBlocks(1, 0);
        const QByteArray before = Bytes(*mk, field.toLatin1().constData());
        MessageBoxes boxes;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPath(dlg, page);
            QWidget* w = W<QWidget>(dlg, control);
            QWidget* target = w;
            if (auto* box = qobject_cast<QGroupBox*>(w)) {
                // A group is arrived at on its chosen item.
                for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                    if (b->isChecked()) target = b;
            }
            QWidget* marked = MarkOf(dlg, w, mark);
            Arrive(target);
            QVERIFY2(Focus() == w || w->isAncestorOf(Focus()), qPrintable(Focus()->objectName()));
            QVERIFY(!marked->font().bold());
            if (keys == U("→")) QTest::keyClick(Focus(), Qt::Key_Right);
            else Type(Focus(), keys);
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QApplication::processEvents();
            QVERIFY(Bytes(dlg.Model(), field.toLatin1().constData()) != before);
            QVERIFY2(marked->font().bold(), qPrintable(marked->objectName()));
            QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY2(Focus() == w || w->isAncestorOf(Focus()), qPrintable(Focus()->objectName()));
            QMenu* menu = mouse ? RightButton(Focus(), QPoint(4, 4)) : MenuKey();
            QAction* restore = Action(menu, "aRestorePrevious");
            QVERIFY(restore);
            QCOMPARE(restore->text(), U("Вернуть прежнее значение"));
            restore->trigger();
            QCOMPARE(Bytes(dlg.Model(), field.toLatin1().constData()), before);
            QVERIFY(!marked->font().bold());
        });
        QVERIFY2(boxes.errors.isEmpty(), qPrintable(boxes.errors.join('\n')));
        QCOMPARE(Bytes(*mk, field.toLatin1().constData()), before);
    }

    // A colour row changed with the keys: only that row is bold; the menu key on the table puts
    // it back, and resets it to the factory value from a file that changed it.
    void aChangedColourRowIsMarkedAndRestored_data() {
        QTest::addColumn<bool>("english");
        QTest::addRow("Russian") << false;
        QTest::addRow("English") << true;
    }
    void aChangedColourRowIsMarkedAndRestored() {
        QFETCH(bool, english);
        EnglishVersion = english;
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        const int offset = ColourSheets()[0].elements[2].offset;
        const int64_t factory = fresh->Get("ColorSchemes", offset);
        Store(*mk, {{"ColorSchemes", (factory + 3) & 0x0F, offset}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPath(dlg, "tsDisp/tsColor");
            auto* grid = W<QTableWidget>(dlg, "sgDigit");
            Arrive(grid);
            QCOMPARE(Focus(), grid);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->currentRow(), 2);
            QTest::keyClick(grid, Qt::Key_Tab);
            QCOMPARE(Focus()->objectName(), QString("seDigit"));
            QTest::keyClick(Focus(), Qt::Key_Up);
            QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
            QApplication::processEvents();
            QCOMPARE(dlg.Model().Get("ColorSchemes", offset), ((factory + 3) & 0x0F) + 1);
            for (int r = 0; r < grid->rowCount(); ++r) QCOMPARE(grid->item(r, 0)->font().bold(), r == 2);
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                dlg.grab().save(shots + QString("/editor-marked-colour-row-%1.png").arg(english ? "en" : "ru"));
            QCOMPARE(Focus(), grid);
            QMenu* menu = MenuKey();
            QVERIFY(Action(menu, "aRestorePrevious"));
            QCOMPARE(Action(menu, "aRestorePrevious")->text(),
                     english ? QString("Restore the previous value") : U("Вернуть прежнее значение"));
            Action(menu, "aRestorePrevious")->trigger();
            QCOMPARE(dlg.Model().Get("ColorSchemes", offset), (factory + 3) & 0x0F);
            QVERIFY(!grid->item(2, 0)->font().bold());
            // The file's value is no factory one: the menu resets it.
            grid->setFocus(Qt::TabFocusReason);
            grid->setCurrentCell(2, 0);
            menu = MenuKey();
            QVERIFY(!Action(menu, "aRestorePrevious"));
            QVERIFY(Action(menu, "aResetFactory"));
            Action(menu, "aResetFactory")->trigger();
            QCOMPARE(dlg.Model().Get("ColorSchemes", offset), factory);
            QVERIFY(grid->item(2, 0)->font().bold());  // changed since opening now
        });
        EnglishVersion = false;
        QCOMPARE(mk->Get("ColorSchemes", offset), factory);
    }

    // A hot-menu entry deleted from its menu and a tare cell typed over: each changed cell is
    // bold, and its own menu (right button) puts it back.
    void hotMenuAndTareCellsAreMarkedAndRestored() {
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TarirLeng", 5}});
        const int64_t entry = mk->Get("HotMenus", 1), litres = mk->Get("TarirLit", 3);
        QVERIFY(entry != 0);
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            ShowPath(dlg, "tsDisp/tsHotMenu");
            auto* hot = W<QTableWidget>(dlg, "sghmParams");
            auto at = [](QTableWidget* g, int row, int col) { return g->visualItemRect(g->item(row, col)).center(); };
            QTest::mousePress(hot->viewport(), Qt::RightButton, {}, at(hot, 1, 1));
            auto* menu = dlg.findChild<QMenu*>("pmHotMenu");
            QVERIFY(menu && menu->isVisible());
            QVERIFY(!Action(menu, "aRestorePrevious"));
            const int steps = dlg.UndoSteps();
            menu->findChild<QAction*>("miDeleteItem")->trigger();
            // Noted at once, while the menu is still open: the focus comes back to the editor
            // only after it closes, on Windows later still.
            QCOMPARE(dlg.UndoSteps(), steps + 1);
            QVERIFY(hot->item(1, 1)->font().bold());
            menu->hide();
            QApplication::processEvents();
            QVERIFY(dlg.Model().Get("HotMenus", 1) != entry);
            QVERIFY(hot->item(1, 1)->font().bold());
            QVERIFY(!hot->item(0, 1)->font().bold());
            QTest::mousePress(hot->viewport(), Qt::RightButton, {}, at(hot, 1, 1));
            QVERIFY(Action(menu, "aRestorePrevious"));
            Action(menu, "aRestorePrevious")->trigger();
            menu->hide();
            QCOMPARE(dlg.Model().Get("HotMenus", 1), entry);
            QVERIFY(!hot->item(1, 1)->font().bold());

            // The closed popup gives the window back its activation, as the system does.
            QApplication::setActiveWindow(&dlg);
            ShowPath(dlg, "tsOil");
            auto* tare = W<QTableWidget>(dlg, "sgTarir");
            Arrive(tare);
            QVERIFY2(Focus() == tare, Focus() ? qPrintable(Focus()->objectName()) : "none");
            tare->setCurrentCell(3, 1);
            // The first key opens the cell's editor, the rest go to it.
            QTest::keyClick(tare, Qt::Key_7);
            QTest::keyClicks(Focus(), "7");
            QTest::keyClick(Focus(), Qt::Key_Return);
            QApplication::processEvents();  // the cell takes the editor's text
            QCOMPARE(Focus(), tare);
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QApplication::processEvents();
            QCOMPARE(dlg.Model().Get("TarirLit", 3), 77);
            QVERIFY(tare->item(3, 1)->font().bold());
            QVERIFY(!tare->item(3, 2)->font().bold());
            QVERIFY(!tare->item(2, 1)->font().bold());
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                dlg.grab().save(shots + "/editor-marked-tare-cell-ru.png");
            QMenu* cell = RightButton(tare->viewport(), at(tare, 3, 1));
            QVERIFY(Action(cell, "aRestorePrevious"));
            Action(cell, "aRestorePrevious")->trigger();
            QCOMPARE(dlg.Model().Get("TarirLit", 3), litres);
            QVERIFY(!tare->item(3, 1)->font().bold());
            // An unchanged cell that holds its factory value has no menu of these.
            QVERIFY(!RightButton(tare->viewport(), at(tare, 0, 2)));
        });
        QCOMPARE(mk->Get("HotMenus", 1), entry);
        QCOMPARE(mk->Get("TarirLit", 3), litres);
    }

    // A layout place chosen from the preview's menu is framed on the preview (the picture itself
    // stays as drawn) and offers its restore in the same menu.
    void aLayoutPlaceIsMarkedAndRestoredFromItsMenu() {
        auto mk = ModelWithEditorBlocks(1, 0);
        const int64_t was = mk->Get("DispParams4", 0);
        RunEditor(*mk, {.displayPage = "tsParams4", .settle = true}, [&](TMK_SetParamsDlg& dlg) {
            auto* box = W<PreviewBox>(dlg, "pbDigit4_1");
            auto marked = [box] {
                return box->grab().toImage().convertToFormat(QImage::Format_RGBX8888) !=
                       box->Render().convertToFormat(QImage::Format_RGBX8888);
            };
            QVERIFY(!marked());
            QMenu* menu = RightClick(dlg, "pbDigit4_1", 20, 20);
            QVERIFY(menu);
            QVERIFY(!Action(menu, "aRestorePrevious"));
            QAction* other = nullptr;
            for (QAction* a : menu->actions())
                if (a->isCheckable() && !a->isChecked() && !other) other = a;
            QVERIFY(other);
            other->trigger();
            QCOMPARE(dlg.Model().Get("DispParams4", 0), other->data().toInt());
            QVERIFY(marked());
            // The frame is around the first place (the top left quarter), not the others.
            const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGBX8888);
            const QImage picture = box->Render().convertToFormat(QImage::Format_RGBX8888);
            QVERIFY(shown.copy(0, 0, 160, 120) != picture.copy(0, 0, 160, 120));
            QCOMPARE(shown.copy(160, 0, 160, 240), picture.copy(160, 0, 160, 240));
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                dlg.grab().save(shots + "/editor-marked-layout-place-ru.png");
            menu = RightClick(dlg, "pbDigit4_1", 20, 20);
            QVERIFY(Action(menu, "aRestorePrevious"));
            Action(menu, "aRestorePrevious")->trigger();
            QCOMPARE(dlg.Model().Get("DispParams4", 0), was);
            QVERIFY(!marked());
        });
        QCOMPARE(mk->Get("DispParams4", 0), was);
    }

    // Typed into the search box: grid rows and cells by caption (either language) or by what
    // they show; choosing one goes to the grid with that cell current.
    void searchFindsGridRowsAndCells_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("english");
        const ColourElement& e = ColourSheets()[1].elements[1];
        QTest::addRow("colour row, Russian") << QString::fromUtf8(std::string(e.caption.ru)) << "sgMenu" << 1 << 0 << false;
        QTest::addRow("colour row, English") << QString::fromUtf8(std::string(e.caption.get(true))) << "sgMenu" << 1 << 0 << true;
        QTest::addRow("palette row") << U("Цвет #12") << "sgPalette" << 12 << 0 << false;
        QTest::addRow("tare sensor value") << "4321" << "sgTarir" << 2 << 2 << false;
        QTest::addRow("hot-menu entry") << "" << "sghmParams" << 0 << 1 << true;
        const std::string place = ScreenCaption(2, false) + ", " + PlaceCaption(*FindLayoutField("DispParams4"), 0, false);
        QTest::addRow("layout place") << QString::fromStdString(place) << "pbDigit4_2" << 0 << 0 << false;
    }
    void searchFindsGridRowsAndCells() {
        QFETCH(QString, typed);
        QFETCH(QString, grid);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, english);
        auto mk = ModelWithEditorBlocks(1, 0);
        Store(*mk, {{"TarirLeng", 5}, {"TarirRes", 4321, 2}});
        EnglishVersion = english;
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            QString text = typed;
            // The first hot-menu entry by what it shows.
            if (text.isEmpty()) text = W<QTableWidget>(dlg, grid)->item(0, 1)->text();
            QVERIFY(!text.isEmpty());
            auto* search = W<QLineEdit>(dlg, "eSearch");
            Arrive(search);
            QCOMPARE(Focus(), search);
            Type(search, text);
            auto* list = W<QListWidget>(dlg, "lbSearch");
            QVERIFY(list->isVisible());
            const QString wanted = QString("grid:%1:%2:%3").arg(grid).arg(row).arg(col);
            QListWidgetItem* found = nullptr;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == wanted) found = list->item(i);
            QVERIFY2(found, qPrintable(text));
            QVERIFY2(found->text().contains(text, Qt::CaseInsensitive), qPrintable(found->text()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found).center());
            // A table takes the focus on the cell; a preview is brought into view.
            QWidget* w = W<QWidget>(dlg, grid);
            QVERIFY(w->isVisible());
            if (auto* table = qobject_cast<QTableWidget*>(w)) {
                QCOMPARE(Focus(), table);
                QCOMPARE(table->currentRow(), row);
                QCOMPARE(table->currentColumn(), col);
            }
        });
    }

    // A file with a few changed cells, shown "differs from factory": in the grids only the
    // differing cells stay undimmed, and they are the cells the filter counts.
    void theFilterDimsEveryCellThatDoesNotDiffer() {
        const auto fresh = ModelWithEditorBlocks(1, 0);
        auto mk = ModelWithEditorBlocks(1, 0);
        const int offset = ColourSheets()[0].elements[3].offset;
        Store(*mk, {{"ColorSchemes", (fresh->Get("ColorSchemes", offset) + 1) & 0x0F, offset},
                    {"HotMenus", 0, 2},
                    {"TarirLit", fresh->Get("TarirLit", 1) + 1, 1},
                    {"DispParams4", fresh->Get("DispParams4", 1) + 1, 1}});
        RunEditorAsShown(*mk, [&](TMK_SetParamsDlg& dlg) {
            auto* box = W<QComboBox>(dlg, "cbFilter");
            Arrive(box);
            QCOMPARE(Focus(), box);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
            QCOMPARE(box->currentIndex(), 2);
            auto undimmed = [&](const char* name, int col) {
                auto* g = W<QTableWidget>(dlg, name);
                QList<int> rows;
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->item(r, col) && !Dim(g->item(r, col))) rows << r;
                return rows;
            };
            QCOMPARE(undimmed("sgDigit", 0), QList<int>({3}));
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty()) {
                ShowPath(dlg, "tsDisp/tsColor");
                dlg.grab().save(shots + "/editor-filter-colour-cells-ru.png");
            }
            QCOMPARE(undimmed("sgMenu", 0), QList<int>());
            QCOMPARE(undimmed("sgPalette", 0), QList<int>());
            QCOMPARE(undimmed("sgTarir", 1), QList<int>({1}));
            QCOMPARE(undimmed("sgTarir", 2), QList<int>());
            // The hot menu closes up at opening: the entries after the removed one differ.
            const QList<int> hot = undimmed("sghmParams", 1);
            QVERIFY(!hot.isEmpty() && hot.first() == 2 && !hot.contains(0) && !hot.contains(1));
            // The x4 preview of display 1: its second place (top right) as drawn, the others greyed.
            ShowPath(dlg, "tsDisp/tsParams4");
            auto* preview = W<PreviewBox>(dlg, "pbDigit4_1");
            const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGBX8888);
            const QImage picture = preview->Render().convertToFormat(QImage::Format_RGBX8888);
            QCOMPARE(shown.copy(162, 2, 156, 116), picture.copy(162, 2, 156, 116));
            QVERIFY(shown.copy(2, 2, 156, 116) != picture.copy(2, 2, 156, 116));
            QVERIFY(shown.copy(2, 122, 316, 116) != picture.copy(2, 122, 316, 116));
            if (const QString shots = qEnvironmentVariable("MK_SCREENSHOTS"); !shots.isEmpty())
                dlg.grab().save(shots + "/editor-filter-layout-places-ru.png");
            // All again: nothing is dimmed.
            QTest::keyClick(box, Qt::Key_Up);
            QTest::keyClick(box, Qt::Key_Up);
            QApplication::processEvents();
            QCOMPARE(undimmed("sgDigit", 0).size(), W<QTableWidget>(dlg, "sgDigit")->rowCount());
        });
    }

private:
    static QString U(const char* s) { return QString::fromUtf8(s); }
};

QTEST_MAIN(CellMarksTest)
#include "CellMarksTest.moc"
