// The timer that ends a run's phases: a span longer than one step is waited
// for in steps, and the timeout comes once, at the deadline, not before.

#include "PhaseTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TstPhaseTimer : public QObject {
    Q_OBJECT

private slots:
    void firesOnceAtTheDeadline_data();
    void firesOnceAtTheDeadline();
};

void TstPhaseTimer::firesOnceAtTheDeadline_data()
{
    QTest::addColumn<qint64>("longestStepMs");
    QTest::addColumn<qint64>("spanMs");

    QTest::newRow("one step") << CPhaseTimer::kDayMs << qint64(120);
    QTest::newRow("many steps") << qint64(25) << qint64(120);
    QTest::newRow("no wait") << qint64(25) << qint64(0);
}

void TstPhaseTimer::firesOnceAtTheDeadline()
{
    QFETCH(qint64, longestStepMs);
    QFETCH(qint64, spanMs);
    CPhaseTimer timer(longestStepMs);
    QSignalSpy timeouts(&timer, &CPhaseTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.Start(spanMs);
    QVERIFY(timeouts.wait(int(spanMs) + 2000));
    QVERIFY2(clock.elapsed() >= spanMs, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(100);
    QCOMPARE(timeouts.size(), 1);
    QVERIFY(!timer.IsActive());
}

QTEST_GUILESS_MAIN(TstPhaseTimer)
#include "tst_phasetimer.moc"
