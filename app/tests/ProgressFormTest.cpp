// The progress window's gauge during an exchange: its value is current at once, it is never
// painted from inside SetGauge, and it paints at most about 30 times a second.
#include "tests/support/Isolation.h"
#include "app/ProgressForm.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QtTest>

using namespace mk::gui;

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

class ProgressFormTest : public QObject {
    Q_OBJECT
private slots:
    void gaugePaintsAtMostThirtyTimesASecond() {
        TProgressForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* gauge = form.findChild<QProgressBar*>("ProgressGauge");
        QVERIFY(gauge);
        PaintCounter counter;
        gauge->installEventFilter(&counter);
        QElapsedTimer t;
        t.start();
        int synchronous = 0;
        // A read's hundred steps about 3 ms apart, window events served between them as
        // the link does while it waits.
        int afterLast = 0;
        for (int percent = 1; percent <= 100; ++percent) {
            const int before = counter.paints;
            form.SetGauge(percent);
            synchronous += counter.paints - before;
            afterLast = counter.paints;
            QCOMPARE(gauge->value(), percent);
            QElapsedTimer step;
            step.start();
            while (step.elapsed() < 3) QCoreApplication::processEvents();
        }
        const double seconds = t.elapsed() / 1000.0;
        QCOMPARE(synchronous, 0);
        QVERIFY2(counter.paints <= seconds * 1000 / TProgressForm::kRepaintIntervalMs + 2,
                 qPrintable(QString("%1 paints in %2 s").arg(counter.paints).arg(seconds)));
        // The last value is painted (perhaps already while the loop served events); the wait
        // is long so a loaded machine cannot miss it, and ends as soon as the paint comes.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > afterLast, 10000);
        QCOMPARE(gauge->value(), 100);
    }
};

QTEST_MAIN(ProgressFormTest)
#include "ProgressFormTest.moc"
