// Where the charts window opens, as a table of screens and console places:
// wholly on the screen, beside the console where there is room, over it
// where there is none, and where the operator left it while that fits.

#include "ChartsPlace.h"

#include <QtTest>

class TestChartsPlace : public QObject {
    Q_OBJECT

private slots:
    void place_data();
    void place();
};

// The expected places follow from the screen's edges and the console's. An empty remembered
// rectangle leaves the choice to those two alone.
void TestChartsPlace::place_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QRect>("remembered");
    QTest::addColumn<QRect>("place");
    const QRect laptop(0, 0, 1366, 768);
    const QRect console(0, 0, 788, 692);
    // Right of the console 1366 - 788 = 578 pixels remain, so the window gives up width and keeps
    // its full height of 740.
    QTest::newRow("laptop, beside the console") << laptop << console << QRect() << QRect(788, 0, 578, 740);
    QTest::newRow("laptop with a top panel")
        << QRect(0, 27, 1366, 741) << console.translated(0, 27) << QRect() << QRect(788, 27, 578, 740);
    QTest::newRow("console at the right: to its left")
        << laptop << console.translated(578, 0) << QRect() << QRect(0, 0, 578, 740);
    // Only 289 pixels remain on either side, too few to use, so the window sits flush right at
    // full width: 1366 - 760 = 606.
    QTest::newRow("console in the middle: over its right side")
        << laptop << console.translated(289, 0) << QRect() << QRect(606, 0, 760, 740);
    // From y = 200 a height of 740 would end at 940, so the top moves up to 768 - 740 = 28.
    QTest::newRow("console low: lifted onto the screen")
        << laptop << console.translated(0, 200) << QRect() << QRect(788, 28, 578, 740);
    QTest::newRow("wide screen: the preferred size")
        << QRect(0, 0, 1920, 1080) << console.translated(100, 100) << QRect() << QRect(888, 100, 760, 740);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1366, 768) << console.translated(1920, 0) << QRect() << QRect(2708, 0, 578, 740);
    // The 12 pixels beside the console are no use: flush right gives 800 - 760 = 40, and the
    // height is cut to 600.
    QTest::newRow("screen smaller than the window")
        << QRect(0, 0, 800, 600) << console << QRect() << QRect(40, 0, 760, 600);
    QTest::newRow("where it was left") << laptop << console << QRect(700, 10, 600, 700) << QRect(700, 10, 600, 700);
    // The size is kept and only the corner moves: 1366 - 600 = 766 and 768 - 700 = 68.
    QTest::newRow("left half off the screen: moved back")
        << laptop << console << QRect(1300, 500, 600, 700) << QRect(766, 68, 600, 700);
    QTest::newRow("left on a bigger screen: shrunk to this one")
        << laptop << console << QRect(-200, 0, 1600, 1000) << QRect(0, 0, 1366, 768);
    QTest::newRow("left too small to read: beside again")
        << laptop << console << QRect(900, 100, 300, 200) << QRect(788, 0, 578, 740);
}

void TestChartsPlace::place()
{
    QFETCH(QRect, available);
    QFETCH(QRect, mainFrame);
    QFETCH(QRect, remembered);
    QFETCH(QRect, place);
    const QRect placed = ChartsPlace(available, mainFrame, {kChartsPreferredSize, kChartsMinimumSize, remembered});
    QCOMPARE(placed, place);
    // Also checks the table: an expected rectangle that leaves the screen fails here even when the
    // function returns just that.
    QVERIFY(available.contains(placed));
}

QTEST_GUILESS_MAIN(TestChartsPlace)
#include "tst_chartsplace.moc"
