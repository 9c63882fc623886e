// The main window as people live with it: the status line and the title, the usual keys,
// recent files, dropped files, the file given at start and the folders of the file dialogs.
#include "tests/support/Isolation.h"
#include "app/ChangesView.h"
#include "app/FileHandoff.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "viewers/ViewJournals.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"

#include "tests/support/FileSizeLimit.h"

#include <QCheckBox>
#include <QMenu>
#include <QTreeWidget>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

using namespace mk;
using namespace mk::gui;
using namespace mk::gui::testkit;

namespace {

const QString kCaptionRu = QString::fromUtf8("Просмотр и настройка параметров МК (Версия 03.11.26)");

// The whole status line (the label shows it cut in the middle when it is too long).
QString Status(TMainForm& w) { return w.findChild<QLabel*>("lStatus")->toolTip(); }
QString Confirmation(TMainForm& w) { return w.findChild<QLabel*>("lConfirm")->text(); }

// A key pressed on the window. The offscreen platform does not give the activation back after
// a dialog closes, as a desktop does, so the window is made active first.
void Key(TMainForm& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, static_cast<Qt::Key>(key), mods);
}

// Drops `path` on the window as a file manager would.
void Drop(TMainForm& w, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QCoreApplication::processEvents();  // the file is taken once the drop has ended
}

// Watches for the next file dialog while started: hands it to `seen`, then closes it with
// Escape. Each start() watches for one dialog.
struct FileDialogWatch {
    QTimer timer;
    explicit FileDialogWatch(std::function<void(QFileDialog&)> seen) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, seen] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            timer.stop();
            seen(*dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
    }
    void start() { timer.start(); }
};

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;

    QString Ini() const { return dir_.filePath("mkconfig.ini"); }

    // A window shown and active.
    std::unique_ptr<TMainForm> Open() {
        Boxes startBoxes;
        auto w = std::make_unique<TMainForm>(Ini());
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
        return w;
    }

private slots:
    void initTestCase() {
        TMK mk;
        mk.Image = BuildFactoryImage({});
        file_ = dir_.filePath("car.trvs");
        SaveSettingsFile(mk, file_.toStdString());
    }
    void init() {
        QFile::remove(Ini());
        EnglishVersion = false;
    }

    void statusLineAndTitleFollowTheSettings() {
        auto w = Open();
        QCOMPARE(w->windowTitle(), kCaptionRu);
        QVERIFY(Status(*w).contains(QString::fromUtf8("не загружены")));
        Boxes boxes;
        w->SetFileChooser([&](bool) { return file_; });
        Key(*w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w->CurrentFile(), file_);
        QCOMPARE(w->windowTitle(), "car.trvs — " + kCaptionRu);
        QCOMPARE(Confirmation(*w), QString::fromUtf8("Загружен файл car.trvs (8128 байт)"));
        const QString status = Status(*w);
        QVERIFY2(status.contains(QString::fromUtf8("память 8 КБ")), qPrintable(status));
        QVERIFY2(status.contains(QString::fromUtf8("код 0x0001")), qPrintable(status));
        QVERIFY2(status.contains(file_), qPrintable(status));
        QVERIFY(!status.contains(QString::fromUtf8("изменены")));
        // An edit confirmed with OK marks the settings changed until they are saved.
        SetEditorTestHook([](TMK_SetParamsDlg& dlg) {
            dlg.Model().Set("VelocityLimit", dlg.Model().Get("VelocityLimit") + 1);
            QMetaObject::invokeMethod(&dlg, "accept", Qt::QueuedConnection);
        });
        Key(*w, Qt::Key_E, Qt::ControlModifier);
        SetEditorTestHook(nullptr);
        QVERIFY(w->SettingsChanged());
        QCOMPARE(w->windowTitle(), "* car.trvs — " + kCaptionRu);
        QVERIFY(Status(*w).contains(QString::fromUtf8("изменены")));
        const QString out = dir_.filePath("saved.trvs");
        QFile::remove(out);
        w->SetFileChooser([&](bool) { return out; });
        Key(*w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->windowTitle(), "saved.trvs — " + kCaptionRu);
        QCOMPARE(Confirmation(*w), QString::fromUtf8("Настройки сохранены в файл saved.trvs"));
        // Switching the language relabels the status line and the report at once.
        w->findChild<QCheckBox*>("cbEnglishVersion")->click();
        QCOMPARE(Confirmation(*w), QString("Saved the settings to saved.trvs"));
        QVERIFY(Status(*w).contains("memory 8 KB"));
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        w->close();
    }

    // Opening the editor on a factory image and leaving it with OK, by the keys alone, is no
    // change: the editor's own tidying on opening (it compacts the hot menus) is not stored.
    void okInTheEditorWithoutAnEditIsNoChange() {
        auto w = Open();
        Boxes boxes;
        w->OpenFile(file_);
        QCOMPARE(w->windowTitle(), "car.trvs — " + kCaptionRu);
        bool reachedOk = false;
        SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
            QMetaObject::invokeMethod(
                &dlg,
                [&] {
                    QApplication::setActiveWindow(&dlg);
                    auto* ok = dlg.findChild<QPushButton*>("OKBtn");
                    dlg.findChild<QPushButton*>("CancelBtn")->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                    reachedOk = QApplication::focusWidget() == ok;
                    if (reachedOk) QTest::keyClick(ok, Qt::Key_Space);
                    if (dlg.isVisible()) dlg.done(QDialog::Rejected);
                },
                Qt::QueuedConnection);
        });
        Key(*w, Qt::Key_E, Qt::ControlModifier);
        SetEditorTestHook(nullptr);
        QVERIFY(reachedOk);
        QVERIFY(!w->SettingsChanged());
        QCOMPARE(w->windowTitle(), "car.trvs — " + kCaptionRu);
        QVERIFY(!Status(*w).contains(QString::fromUtf8("изменены")));
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        w->close();
    }

    // Read with F5 and write with F9 against the simulated MK; each reports what it did.
    // A path longer than the line is cut in the middle with an ellipsis; "changed" at the end
    // stays in view and the whole line is the tooltip.
    void aLongPathIsElidedInTheStatusLine() {
        const QString deep = dir_.filePath(QString(120, 'd') + "/" + QString(60, 'e'));
        QVERIFY(QDir().mkpath(deep));
        const QString file = deep + "/long.trvs";
        QFile::remove(file);
        QVERIFY(QFile::copy(file_, file));
        auto w = Open();
        Boxes boxes;
        w->OpenFile(file);
        w->MarkChangedForTest();
        auto* label = w->findChild<QLabel*>("lStatus");
        QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
        QVERIFY(label->text().endsWith(QString::fromUtf8("изменены")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QVERIFY(label->toolTip().contains(file));
        boxes.answers = {false};
        w->close();
    }

    // A read cancelled while the MK is looked for: the progress says it is looking (not that
    // it cannot connect) and the confirmation line says the read was cancelled, not the load
    // before it.
    void aCancelledReadIsWhatTheConfirmationLineSays() {
        QTemporaryDir d;
        Simulator sim(d.path(), {"--fault", "silent:1"});
        WritePortIni(Ini(), sim.link);
        auto w = Open();
        Boxes boxes;
        w->OpenFile(file_);
        const std::vector<uint8_t> image = w->Model().Image;
        QString label;
        QTimer cancel;
        cancel.setInterval(50);
        connect(&cancel, &QTimer::timeout, [&] {
            auto* form = w->findChild<QWidget*>("ProgressForm");
            if (!form || !form->isVisible()) return;
            cancel.stop();
            label = form->findChild<QLabel*>("ProgressLabel")->text();
            QTest::mouseClick(form->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        });
        cancel.start();
        Key(*w, Qt::Key_F5);
        QCOMPARE(label, QString::fromUtf8("Ищу МК..."));
        QCOMPARE(Confirmation(*w), QString::fromUtf8("Чтение отменено: настройки в программе не изменились"));
        QVERIFY(w->Model().Image == image);
        QCOMPARE(w->CurrentFile(), file_);
        w->close();
    }

    // Save proposes the current file's name.
    void saveProposesTheCurrentName() {
        auto w = Open();
        Boxes boxes;
        w->OpenFile(file_);
        QString proposed;
        FileDialogWatch look([&](QFileDialog& dlg) { proposed = dlg.selectedFiles().value(0); });
        look.start();
        Key(*w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFileInfo(proposed).fileName(), QString("car.trvs"));
        w->close();
    }

    void readAndWriteReportTheModelAndThePort() {
        QTemporaryDir d;
        Simulator sim(d.path());
        WritePortIni(Ini(), sim.link, "EnglishVersion=1\n");
        auto w = Open();
        Boxes boxes;
        Key(*w, Qt::Key_F5);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QVERIFY(FiveEnabled(*w, true));
        const QString read = Confirmation(*w);
        QVERIFY2(read.startsWith("Read 8128 bytes from ") && read.endsWith(" on " + sim.link), qPrintable(read));
        QVERIFY(Status(*w).contains("port " + sim.link));
        // Older backups of this MK beyond KeepBackups go with the write; its own stays.
        const QString folder = QFileInfo(Ini()).absolutePath() + "/backups";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString code = QString("%1").arg(w->Model().DeviceCode, 4, 16, QChar('0')).toUpper();
        for (const char* stamp : {"20200101-000000", "20200102-000000", "20200103-000000"})
            QFile::copy(file_, folder + "/" + code + "_" + stamp + ".trvs");
        QFile::copy(file_, folder + "/FFFE_20190101-000000.trvs");  // another model: not counted
        QSettings(Ini(), QSettings::IniFormat).setValue("Common/KeepBackups", 2);
        w->Model().Set("VelocityLimit", 67);
        w->Model().StoreBlock(6);
        SetChangesViewTestHook([](TChangesView& v) {
            QTimer::singleShot(0, &v, [&v] { QTest::mouseClick(v.findChild<QPushButton*>("bWrite"), Qt::LeftButton); });
        });
        Key(*w, Qt::Key_F9);
        SetChangesViewTestHook(nullptr);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 3);
        QCOMPARE(left[0], code + "_20200103-000000.trvs");
        QVERIFY(left[1].startsWith(code + "_20") && left[1] > left[0]);  // this write's own
        QCOMPARE(left[2], QString("FFFE_20190101-000000.trvs"));
        QVERIFY2(Confirmation(*w).startsWith("Wrote the settings to "), qPrintable(Confirmation(*w)));
        // Ctrl+W is no write key.
        Key(*w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(boxes.Count(MessageKind::Info), 1);
        w->close();
    }

    // The adapter of the port chosen by hand is unplugged: one box at start at most, and a
    // read names the port and the reason at once instead of waiting for an MK for ever.
    void aPortThatCannotBeOpenedIsNamedOnce() {
        const QString gone = dir_.filePath("unplugged-adapter");
        WritePortIni(Ini(), gone);
        Boxes boxes;
        TMainForm w(Ini());
        w.show();
        QVERIFY(boxes.Count(MessageKind::Error) <= 1);
        boxes.shown.clear();
        Key(w, Qt::Key_F5);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().second, QString::fromUtf8("Порта %1 нет (адаптер подключён?).").arg(gone));
        QVERIFY(!w.ExchangeRunning());
        QVERIFY(FiveEnabled(w, false));
        w.close();
    }

    // A page answered once with a bad checksum: the saved exchange log shows the failed
    // attempt and the same request sent again.
    void theExchangeLogShowsTheRetriedFrames() {
        QTemporaryDir d;
        Simulator sim(d.path(), {"--fault", "checksum:5@3"});
        WritePortIni(Ini(), sim.link);
        auto w = Open();
        Boxes boxes;
        const QString logFile = d.filePath("exchange.txt");
        w->SetFileChooser([&](bool) { return logFile; });
        // Before any exchange: said, and no empty file written.
        QTest::mouseClick(w->findChild<QPushButton*>("bSaveLog"), Qt::LeftButton);
        QCOMPARE(boxes.Count(MessageKind::Info), 1);
        QVERIFY(boxes.shown.last().second.contains(QString::fromUtf8("ещё не было")));
        QVERIFY(!QFile::exists(logFile));
        Key(*w, Qt::Key_F5);
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        QTest::mouseClick(w->findChild<QPushButton*>("bSaveLog"), Qt::LeftButton);
        QFile f(logFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // The first line: program and version, date and time, port.
        QVERIFY2(QRegularExpression("^mkconfig \\S+ \\(.*\\), \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d, порт ")
                     .match(lines.value(0)).hasMatch() && lines.value(0).endsWith(sim.link),
                 qPrintable(lines.value(0)));
        const auto body = [](const QString& l) { return l.mid(l.indexOf(" ms ") + 4); };
        int failed = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (body(lines[i]).startsWith("!! #1 RS232. Exchange error.(0)")) failed = i;
        QVERIFY2(failed > 0 && failed + 3 < lines.size(), qPrintable(lines.join('\n').left(2000)));
        QVERIFY(body(lines[failed - 1]).startsWith("-> #1 "));
        QVERIFY(body(lines[failed + 1]).startsWith("== quiet line waited for "));  // its own line
        QCOMPARE(body(lines[failed + 2]).mid(6), body(lines[failed - 1]).mid(6));  // the same request again
        QVERIFY(body(lines[failed + 2]).startsWith("-> #2 "));
        QVERIFY(body(lines[failed + 3]).startsWith("<- #2 "));
        QVERIFY(lines.filter(" ms -> #1 ").size() >= 254);  // every page of the 8 KB memory
        QVERIFY(Confirmation(*w).contains("exchange.txt"));
        // A save the system stops halfway keeps the old log whole and leaves no temporary.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        f.close();
        {
            mk::fault::FileSizeLimit limit(1024);
            QVERIFY(limit.Active());
            QTest::mouseClick(w->findChild<QPushButton*>("bSaveLog"), Qt::LeftButton);
        }
        QCOMPARE(boxes.Count(MessageKind::Error), 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), saved);
        QCOMPARE(QDir(d.path()).entryList({"*exchange.txt*"}, QDir::Files | QDir::Hidden), QStringList{"exchange.txt"});
        w->close();
    }

    // The backups window lists them newest first; "Load" makes one the current settings.
    void theBackupsWindowListsAndLoads() {
        const QString folder = dir_.filePath("backups");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString older = folder + "/0001_20250101-101010.trvs", newer = folder + "/0001_20260202-202020.trvs";
        QFile::copy(file_, older);
        QFile::copy(file_, newer);
        auto w = Open();
        QStringList rows;
        QTimer act;
        act.setInterval(20);
        connect(&act, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || dlg->objectName() != "BackupsForm") return;
            act.stop();
            auto* list = dlg->findChild<QTreeWidget*>("twBackups");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cols;
                for (int c = 0; c < list->columnCount(); ++c) cols << list->topLevelItem(i)->text(c);
                rows << cols.join('|');
            }
            // No file manager to be found: a box names the folder.
            const QByteArray path = qgetenv("PATH");
            qputenv("PATH", "");
            QTest::mouseClick(dlg->findChild<QPushButton*>("bOpenFolder"), Qt::LeftButton);
            qputenv("PATH", path);
            QTest::keyClick(list, Qt::Key_Down);  // the older one
            QTest::mouseClick(dlg->findChild<QPushButton*>("bLoad"), Qt::LeftButton);
        });
        act.start();
        Boxes boxes;
        QTest::mouseClick(w->findChild<QPushButton*>("bBackups"), Qt::LeftButton);
        QCOMPARE(boxes.Count(MessageKind::Info), 1);
        QVERIFY2(boxes.shown.first().second.contains(QDir::toNativeSeparators(folder)), qPrintable(boxes.shown.first().second));
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[0].startsWith("02.02.2026 20:20:20|") && rows[0].endsWith("|0001_20260202-202020.trvs"), qPrintable(rows[0]));
        QVERIFY2(rows[1].startsWith("01.01.2025 10:10:10|KT"), qPrintable(rows[1]));
        QCOMPARE(w->CurrentFile(), older);
        QVERIFY(FiveEnabled(*w, true));
        w->close();
    }

    // The journal export offers text files and starts in the folder of the last export.
    void theJournalExportOffersTextFiles() {
        auto w = Open();
        Boxes boxes;
        w->SetFileChooser([&](bool) { return file_; });
        Key(*w, Qt::Key_O, Qt::ControlModifier);
        QStringList filters;
        QString folder;
        FileDialogWatch look([&](QFileDialog& dlg) {
            filters = dlg.nameFilters();
            folder = dlg.directory().absolutePath();
        });
        SetJournalsTestHook([](TMK_ViewJournalsDlg& dlg) {
            QTimer::singleShot(0, &dlg, [&dlg] {
                QTest::mouseClick(dlg.findChild<QPushButton*>("bTrip"), Qt::LeftButton);
                dlg.reject();
            });
        });
        look.start();
        QTest::mouseClick(w->findChild<QPushButton*>("bViewJournals"), Qt::LeftButton);
        SetJournalsTestHook(nullptr);
        QCOMPARE(filters, QStringList{QString::fromUtf8("Текстовые файлы (*.txt)")});
        QVERIFY(!folder.isEmpty() && folder != QCoreApplication::applicationDirPath());
        QCOMPARE(boxes.Count(MessageKind::Error), 0);
        w->close();
    }

    void recentFilesKeepTheLastEightNewestFirst() {
        QStringList files;
        for (int i = 0; i < 9; ++i) {
            files << dir_.filePath(QString("r%1.trvs").arg(i));
            QFile::remove(files.last());
            QFile::copy(file_, files.last());
        }
        {
            auto w = Open();
            for (const QString& f : files) {
                w->SetFileChooser([&](bool) { return f; });
                Key(*w, Qt::Key_O, Qt::ControlModifier);
            }
            w->SetFileChooser([&](bool) { return files[3]; });  // again: moves to the top
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            w->close();
        }
        QSettings(Ini(), QSettings::IniFormat).setValue("Common/EnglishVersion", 1);
        auto w = Open();
        const QStringList expect{files[3], files[8], files[7], files[6], files[5], files[4], files[2], files[1]};
        QCOMPARE(w->RecentFiles(), expect);
        auto* menu = w->findChild<QMenu*>("mRecent");
        QCOMPARE(menu->actions().size(), 8);
        QVERIFY(menu->actions()[0]->text().startsWith("&1  r3.trvs"));
        // Alt+N opens the list, Down and Enter pick the second file; it is loaded at once.
        QTimer pick;
        pick.setInterval(20);
        connect(&pick, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            pick.stop();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        pick.start();
        Key(*w, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(w->CurrentFile(), files[8]);
        QVERIFY(FiveEnabled(*w, true));
        QCOMPARE(w->RecentFiles().first(), files[8]);
        w->close();
    }

    void aDroppedFileIsLoadedAfterTheQuestion() {
        auto w = Open();
        Boxes boxes;
        Drop(*w, dir_.filePath("notes.txt"));  // not a settings file: refused
        QVERIFY(w->CurrentFile().isEmpty());
        Drop(*w, file_);
        QCOMPARE(w->CurrentFile(), file_);
        w->MarkChangedForTest();
        const QString other = dir_.filePath("dropped.trvs");
        QFile::remove(other);
        QFile::copy(file_, other);
        boxes.answers = {false};
        Drop(*w, other);
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
        QCOMPARE(w->CurrentFile(), other);
        w->close();
    }

    // Yes to "save the changes?" and then Cancel in the save dialog: nothing is lost, the
    // window stays and a drop does not replace the edited settings.
    void aCancelledSaveKeepsTheWindowAndTheChanges() {
        auto w = Open();
        {
            Boxes boxes;
            Drop(*w, file_);
        }
        w->MarkChangedForTest();
        w->SetFileChooser([](bool) { return QString(); });  // the save dialog cancelled
        {
            RealBox box(Qt::Key_Return);
            w->close();
            QVERIFY(!box.text.isEmpty());
        }
        QVERIFY(w->isVisible());
        QVERIFY(w->SettingsChanged());
        const QString other = dir_.filePath("other.trvs");
        QFile::remove(other);
        QFile::copy(file_, other);
        {
            RealBox box(Qt::Key_Return);
            Drop(*w, other);
        }
        QCOMPARE(w->CurrentFile(), file_);
        Boxes boxes;
        boxes.answers = {false};
        w->close();
        QVERIFY(!w->isVisible());
    }

    // A second copy hands its file to the running one, which loads it after the question.
    void aFileHandedOverByASecondCopyIsOpened() {
        auto w = Open();
        const QString name = QString("mkconfig-test-%1").arg(QCoreApplication::applicationPid());
        FileReceiver receiver(name);
        QVERIFY(receiver.Listening());
        connect(&receiver, &FileReceiver::FileReceived, w.get(), &TMainForm::OpenFile);
        const QString first = dir_.filePath("first.trvs");
        QFile::remove(first);
        QFile::copy(file_, first);
        w->OpenFile(first);
        QCOMPARE(w->CurrentFile(), first);
        w->MarkChangedForTest();
        Boxes boxes;
        bool taken = false;
        std::thread second([&] { taken = HandOverFile(name, file_); });
        QTRY_COMPARE(w->CurrentFile(), file_);
        second.join();
        QVERIFY(taken);
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
        // Nothing is listening under another name: the hand-over fails, nothing is loaded.
        QVERIFY(!HandOverFile(name + "-none", file_));
        w->close();
    }

    void theFileGivenAtStartIsOpened() {
        Boxes boxes;
        TMainForm w(Ini());
        w.SetStartFile(file_);
        w.show();
        QCOMPARE(w.CurrentFile(), file_);
        QVERIFY(FiveEnabled(w, true));
        QCOMPARE(w.windowTitle(), "car.trvs — " + kCaptionRu);
        w.close();
    }

    // The open dialog starts in the folder of the last settings file, also after a restart.
    void fileDialogsStartInTheLastFolder() {
        QTemporaryDir other;
        const QString there = other.filePath("there.trvs");
        QFile::copy(file_, there);
        QString seen;
        FileDialogWatch look([&](QFileDialog& dlg) { seen = dlg.directory().absolutePath(); });
        {
            auto w = Open();
            look.start();
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(!seen.isEmpty());
            QVERIFY(seen != QCoreApplication::applicationDirPath());
            w->SetFileChooser([&](bool) { return there; });
            Key(*w, Qt::Key_O, Qt::ControlModifier);
            w->close();
        }
        auto w = Open();
        look.start();
        Key(*w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(seen, QFileInfo(other.path()).absoluteFilePath());
        w->close();
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
