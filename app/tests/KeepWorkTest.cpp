// No edit is lost: files arriving while a modal window is open wait for it, every
// unsaved-changes question keeps the work on Escape, the editor asks before discarding, and
// "changed" means the image differs from what was last read, loaded or saved.
#include "tests/support/Isolation.h"
#include "app/FileHandoff.h"
#include "app/MainForm.h"
#include "app/tests/AppTestKit.h"
#include "editor/SetParamsDlg.h"
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"
#include "util/Lang.h"
#include "viewers/ViewJournals.h"

#include <QMenu>
#include <QMimeData>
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

void Drop(TMainForm& w, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
}

void Key(TMainForm& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, static_cast<Qt::Key>(key), mods);
}

const QString kSaveQuestion = QString::fromUtf8("Возможно, настройки были изменены, но не сохранены на диске. Сохранить?");

} // namespace

class KeepWorkTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_, other_;

    QString Ini() const { return dir_.filePath("mkconfig.ini"); }

    // A window shown and active with file_ loaded.
    std::unique_ptr<TMainForm> Open() {
        Boxes startBoxes;
        auto w = std::make_unique<TMainForm>(Ini());
        w->SetStartFile(file_);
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
        other_ = dir_.filePath("other.trvs");
        SaveSettingsFile(mk, file_.toStdString());
        SaveSettingsFile(mk, other_.toStdString());
    }
    void init() {
        QFile::remove(Ini());
        EnglishVersion = false;
    }
    void cleanup() { SetEditorTestHook(nullptr); }

    // A file handed over while the editor is open with an edit made: nothing is loaded under
    // the editor; once it closes the question comes, Escape keeps the edit, and a later
    // hand-over answered No loads the file.
    void aFileHandedOverWaitsForTheEditor() {
        auto w = Open();
        const QString name = QString("mkconfig-keep-%1").arg(QCoreApplication::applicationPid());
        FileReceiver receiver(name);
        QVERIFY(receiver.Listening());
        connect(&receiver, &FileReceiver::FileReceived, w.get(), &TMainForm::OpenFile);
        // Connected after OpenFile: once this counts, the window has had the file.
        int received = 0;
        connect(&receiver, &FileReceiver::FileReceived, this, [&] { ++received; });
        const int64_t was = w->Model().Get("VelocityLimit");
        bool handedOver = false, loadedUnderEditor = true, askedUnderEditor = true, receivedUnderEditor = false;
        SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
            QTimer::singleShot(0, &dlg, [&] {
                dlg.Model().Set("VelocityLimit", was + 5);
                std::thread second([&] { handedOver = HandOverFile(name, other_); });
                receivedUnderEditor = QTest::qWaitFor([&] { return received > 0; }, 20000);
                second.join();
                loadedUnderEditor = w->CurrentFile() != file_;
                askedUnderEditor = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
                dlg.accept();
            });
        });
        RealBox box(Qt::Key_Escape);
        QTest::mouseClick(Button(*w, "bEditParams"), Qt::LeftButton);
        QVERIFY(handedOver);
        QVERIFY(receivedUnderEditor);
        QVERIFY(!loadedUnderEditor);
        QVERIFY(!askedUnderEditor);
        QTRY_COMPARE(box.text, kSaveQuestion);
        QCOMPARE(box.defaultButton, QString::fromUtf8("Да"));
        QCOMPARE(w->CurrentFile(), file_);
        QVERIFY(w->SettingsChanged());
        w->Model().LoadBlock(1);
        QCOMPARE(w->Model().Get("VelocityLimit"), was + 5);
        QVERIFY(w->windowTitle().startsWith("* "));

        Boxes boxes;
        boxes.answers = {false};
        std::thread second([&] { handedOver = HandOverFile(name, other_); });
        QTRY_COMPARE(w->CurrentFile(), other_);
        second.join();
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
        QVERIFY(!w->SettingsChanged());  // No: the file loaded replaces the edit, nothing differs
        QVERIFY(!w->windowTitle().startsWith("* "));
        w->close();
    }

    // Every way of replacing or leaving the settings asks the same question; Escape on the
    // real box keeps the window, the edit and the file.
    void escapeOnTheQuestionKeepsTheWork_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("close") << 0;
        QTest::newRow("read F5") << 1;
        QTest::newRow("load Ctrl+O") << 2;
        QTest::newRow("drop") << 3;
        QTest::newRow("recent") << 4;
        QTest::newRow("hand-over") << 5;
    }
    void escapeOnTheQuestionKeepsTheWork() {
        QFETCH(int, way);
        auto w = Open();
        w->SetFileChooser([&](bool) { return other_; });
        w->MarkChangedForTest();
        const std::vector<uint8_t> edited = w->Model().Image;
        RealBox box(Qt::Key_Escape);
        switch (way) {
        case 0: w->close(); break;
        case 1: Key(*w, Qt::Key_F5); break;
        case 2: Key(*w, Qt::Key_O, Qt::ControlModifier); break;
        case 3: Drop(*w, other_); break;
        case 4: {
            auto* menu = w->findChild<QMenu*>("mRecent");
            QVERIFY(menu && !menu->actions().isEmpty());
            menu->actions().first()->trigger();
            break;
        }
        case 5: w->OpenFile(other_); break;
        }
        QTRY_COMPARE(box.text, kSaveQuestion);
        QTest::qWait(150);  // nothing else follows
        QVERIFY(w->isVisible());
        QCOMPARE(w->CurrentFile(), file_);
        QVERIFY(w->Model().Image == edited);
        QVERIFY(w->SettingsChanged());
        Boxes boxes;
        boxes.answers = {false};
        w->close();
    }

    // Escape in the editor: with an edit made it asks to discard (Enter is No and keeps the
    // editor open), without one it closes at once.
    void escapeInTheEditorAsksBeforeDiscarding() {
        auto w = Open();
        const int64_t was = w->Model().Get("VelocityLimit");
        QString asked, defaultButton;
        bool openAfterNo = false;
        int questionsWithoutEdit = -1;
        bool closedAtOnce = false;
        SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
            QTimer::singleShot(0, &dlg, [&] {
                {
                    Boxes none;
                    QApplication::setActiveWindow(&dlg);
                    QTest::keyClick(&dlg, Qt::Key_Tab);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    questionsWithoutEdit = none.Count(MessageKind::Question);
                }
                closedAtOnce = !dlg.isVisible();
                if (!closedAtOnce) dlg.done(QDialog::Rejected);
            });
        });
        QTest::mouseClick(Button(*w, "bEditParams"), Qt::LeftButton);
        QCOMPARE(questionsWithoutEdit, 0);
        QVERIFY(closedAtOnce);

        SetEditorTestHook([&](TMK_SetParamsDlg& dlg) {
            QTimer::singleShot(0, &dlg, [&] {
                dlg.Model().Set("VelocityLimit", was + 3);
                {
                    RealBox box(Qt::Key_Return);
                    QApplication::setActiveWindow(&dlg);
                    QTest::keyClick(&dlg, Qt::Key_Tab);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    asked = box.text;
                    defaultButton = box.defaultButton;
                }
                openAfterNo = dlg.isVisible();
                Boxes yes;
                yes.answers = {true};
                QApplication::setActiveWindow(&dlg);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
        });
        QTest::mouseClick(Button(*w, "bEditParams"), Qt::LeftButton);
        QCOMPARE(asked, QString::fromUtf8("Отменить изменения (1)?"));
        QCOMPARE(defaultButton, QString::fromUtf8("Нет"));
        QVERIFY(openAfterNo);
        w->Model().LoadBlock(1);
        QCOMPARE(w->Model().Get("VelocityLimit"), was);  // discarded after Yes
        QVERIFY(!w->SettingsChanged());
        w->close();
    }

    // "Changed" follows the bytes: a cleared journal is a change that the close question guards.
    void changedMeansTheBytesDiffer() {
        auto w = Open();
        QVERIFY(!w->SettingsChanged());
        SetJournalsTestHook([](TMK_ViewJournalsDlg& dlg) {
            Boxes yes;
            yes.answers = {true};
            dlg.bTripResetClick();
            dlg.accept();
        });
        QTest::mouseClick(Button(*w, "bViewJournals"), Qt::LeftButton);
        SetJournalsTestHook(nullptr);
        QVERIFY(w->SettingsChanged());
        QVERIFY(w->windowTitle().startsWith("* "));
        Boxes boxes;
        boxes.answers = {false};
        w->close();
        QCOMPARE(boxes.Count(MessageKind::Question), 1);
    }
};

QTEST_MAIN(KeepWorkTest)
#include "KeepWorkTest.moc"
