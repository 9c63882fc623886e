// The job sheet as a PDF in both languages: its facts, the changes by page with before and
// after, the backup, the check, and the pictures of the screens whose layout changed. The PDF is
// read back with poppler's pdftotext and drawn with pdftoppm, as a reader would see it.
#include "jobsheet/JobSheet.h"

#include "model/FactoryImage.h"
#include "model/MK.h"
#include "util/Lang.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mk;
using namespace mk::jobsheet;

// Runs one data-driven test, once per language. The rows share dir_, a temporary folder that is
// removed together with the test object, so the PDF and page image are named by language to stay
// apart.
class JobSheetTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Hands back standard output alone. A program that does not start, or is still running after
    // 60 seconds, gives empty or partial text, which then fails the caller's text checks.
    static QString Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // The vehicle label is the same Cyrillic text in both rows because it is the customer's data,
    // not a translated caption.
    void theSheetSaysWhatWasDoneInTheChosenLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ru") << false
                            << QStringList{"Лист работ", "А 123 ВС", "03.01.2027", "KT-21", "0x0001", "8 КБ",
                                           "0001_20270103-041500.trvs", "Изменённые настройки (2)", "→",
                                           "Экраны, вид которых изменён", "все настройки файла совпадают"};
        QTest::newRow("en") << true
                            << QStringList{"Job sheet", "А 123 ВС", "03.01.2027", "KT-21", "0x0001", "8 KB",
                                           "0001_20270103-041500.trvs", "Settings changed (2)", "→",
                                           "Screens whose layout changed", "every setting of the"};
    }
    void theSheetSaysWhatWasDoneInTheChosenLanguage() {
        QFETCH(bool, english);
        QFETCH(QStringList, expected);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("poppler-utils is not installed");
        // Neither CheckText nor WriteJobSheetPdf takes a language, so this global has to be set
        // before either is called.
        EnglishVersion = english;
        TMK m;
        m.Image = BuildFactoryImage();
        m.LoadBlocksAfterRead();
        JobSheet s;
        s.label = QString::fromUtf8("А 123 ВС");
        // Built from local time, so a sheet that prints local time shows 03.01.2027 in whatever
        // zone the test runs.
        s.time = QDateTime(QDate(2027, 1, 3), QTime(4, 15)).toSecsSinceEpoch();
        s.deviceCode = 1;
        // Copied before the first Set, otherwise before and after would be equal and the sheet
        // would have no changes to list.
        s.before = m.Image;
        // This change and the DispVar4 one below make up the "(2)" in the expected heading. Each
        // Set is followed by its StoreBlock before Image is taken as the after state.
        m.Set("VelocityLimit", 91);
        m.StoreBlock(6);
        // The remainder keeps the value within 0 to 3 and still different from the current one: 3
        // becomes 0, 1 becomes 2.
        m.Set("DispVar4", (m.Get("DispVar4") + 1) % 4);  // another x4 layout: its screens change
        m.StoreBlock(10);
        s.after = m.Image;
        s.backupFile = "0001_20270103-041500.trvs";
        s.check = CheckText("ok");
        const QString pdf = dir_.filePath(english ? "en.pdf" : "ru.pdf");
        std::string reason;
        QVERIFY2(WriteJobSheetPdf(s, pdf.toStdString(), reason), reason.c_str());
        // The final "-" sends the text to standard output, which is what Run returns.
        const QString text = Run("pdftotext", {"-layout", pdf, "-"});
        for (const QString& e : expected) QVERIFY2(text.contains(e), qPrintable(e + " missing in:\n" + text));
        QVERIFY2(text.contains(english ? "speed" : "Скорость", Qt::CaseInsensitive), qPrintable(text));

        const QString png = dir_.filePath(english ? "en" : "ru");
        // pdftoppm adds the page number to the prefix, so "en" becomes "en-1.png", the name loaded
        // next.
        Run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, png});
        QImage page(png + "-1.png");
        QVERIFY(!page.isNull());
        const QString shots = qEnvironmentVariable("MK_SCREENSHOTS");
        // QFile::copy does not overwrite, so a PDF left there by an earlier run stays as it is.
        if (!shots.isEmpty()) QFile::copy(pdf, shots + "/" + QFileInfo(pdf).fileName());
        EnglishVersion = false;
    }
};

// Painting text needs the fonts of a GUI application, which QTEST_MAIN sets up and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(JobSheetTest)
#include "JobSheetTest.moc"
