// The preview box keeps its picture: painted again with nothing changed it draws nothing, a
// change of what it shows draws once, and what it paints is the freshly drawn picture.
#include "tests/support/Isolation.h"
#include "editor/PreviewBox.h"
#include "model/MK.h"
#include "render/PreviewRenderer.h"

#include <QtTest>

using namespace mk;
using namespace mk::gui;

class PreviewBoxTest : public QObject {
    Q_OBJECT
private slots:
    void drawsOnlyWhenWhatItShowsChanged() {
        TMK mk;
        int scheme = 0;
        PreviewBox box("pbTest", 0, nullptr);
        box.SetPainter([&](PreviewRenderer& r) {
            r.Bind(mk, scheme);
            r.DrawScreen(mk, ScreenKind::X4, 0);
        });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGBX8888);
        const int first = box.Redraws();
        QCOMPARE(first, 1);
        QCOMPARE(shown, box.Render());
        for (int i = 0; i < 3; ++i) {
            box.repaint();
            QCOMPARE(box.Redraws(), first);
        }
        // The night scheme, then a setting of the day scheme's picture.
        scheme = 1;
        box.repaint();
        QCOMPARE(box.Redraws(), first + 1);
        QCOMPARE(box.grab().toImage().convertToFormat(QImage::Format_RGBX8888), box.Render());
        scheme = 0;
        mk.Set("DispVar4", mk.Get("DispVar4") ? 0 : 1);
        shown = box.grab().toImage().convertToFormat(QImage::Format_RGBX8888);
        QCOMPARE(box.Redraws(), first + 2);
        QCOMPARE(shown, box.Render());
        box.repaint();
        QCOMPARE(box.Redraws(), first + 2);
    }
};

QTEST_MAIN(PreviewBoxTest)
#include "PreviewBoxTest.moc"
