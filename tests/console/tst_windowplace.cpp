// Where the terminal windows open, as tables of screens and frames: the
// first centred with its caption on the screen, each further one a step
// down and right of the one before, every frame within the screen.

#include "WindowPlace.h"

#include <QtTest>

namespace {

const QRect kLaptop(0, 0, 1366, 768);
// The console's 788 x 692 client area as openbox frames it.
const QSize kFramed(790, 713);
const QSize kCaptionStep(32, 20);

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT

private slots:
    void first_data();
    void first();
    void next_data();
    void next();
    void fourWindowsOnALaptop();
};

void TestWindowPlace::first_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("laptop") << kLaptop << kFramed << QPoint(288, 27);
    QTest::newRow("laptop with a top panel") << QRect(0, 27, 1366, 741) << kFramed << QPoint(288, 41);
    QTest::newRow("second screen") << QRect(1366, 0, 1920, 1080) << kFramed << QPoint(1931, 183);
    QTest::newRow("screen lower than the frame: caption at the top")
        << QRect(0, 0, 1024, 600) << kFramed << QPoint(117, 0);
    QTest::newRow("screen smaller than the frame") << QRect(10, 20, 640, 480) << kFramed << QPoint(10, 20);
}

void TestWindowPlace::first()
{
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, place);
    QCOMPARE(FirstWindowPlace(available, frame), place);
    QVERIFY(available.contains(place));
}

void TestWindowPlace::next_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("previous");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("a step down and right") << kLaptop << QPoint(288, 27) << QPoint(320, 47);
    QTest::newRow("the last step that fits") << kLaptop << QPoint(100, 35) << QPoint(132, 55);
    QTest::newRow("past the bottom: from the top again") << kLaptop << QPoint(320, 47) << QPoint(352, 0);
    QTest::newRow("past the right: from the left again") << kLaptop << QPoint(560, 0) << QPoint(0, 20);
    QTest::newRow("both at once") << kLaptop << QPoint(576, 55) << QPoint(0, 0);
    QTest::newRow("below a top panel") << QRect(0, 27, 1366, 741) << QPoint(300, 60) << QPoint(332, 27);
    QTest::newRow("previous moved off to the left") << kLaptop << QPoint(-200, 10) << QPoint(0, 30);
    QTest::newRow("on a second screen") << QRect(1366, 0, 1920, 1080) << QPoint(1931, 183) << QPoint(1963, 203);
}

void TestWindowPlace::next()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, previous);
    QFETCH(QPoint, place);
    const QPoint placed = NextWindowPlace(available, QRect(previous, kFramed), kFramed, kCaptionStep);
    QCOMPARE(placed, place);
    QVERIFY(available.contains(QRect(placed, kFramed)));
}

// The case: four windows on 1366 x 768, each frame within the
// screen, each caption starting where the one before left off, or at the
// top when the screen has no room below.
void TestWindowPlace::fourWindowsOnALaptop()
{
    QList<QRect> frames{QRect(FirstWindowPlace(kLaptop, kFramed), kFramed)};
    while (frames.size() < 4)
        frames << QRect(NextWindowPlace(kLaptop, frames.last(), kFramed, kCaptionStep), kFramed);
    for (const QRect &frame : frames)
        QVERIFY2(kLaptop.contains(frame), qPrintable(QStringLiteral("%1,%2").arg(frame.left()).arg(frame.bottom())));
    const QList<QPoint> corners{frames[0].topLeft(), frames[1].topLeft(), frames[2].topLeft(), frames[3].topLeft()};
    QCOMPARE(corners, (QList<QPoint>{{288, 27}, {320, 47}, {352, 0}, {384, 20}}));
}

QTEST_GUILESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
