// The window timers on a real event loop, measured on the steady clock: a
// tick never comes before its period has passed since the timer started or
// since the tick before came (a terminal at that service frequency would
// refuse the request as too early), a restart takes a whole period afresh,
// and ticks that came due while the loop was busy arrive as one.

#include "TestTimers.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kId = 1;

qint64 UsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

// A timer whose ticks are written down with the time they came.
struct Watched {
    Watched() : timers([this](int id) { OnTick(id); }) {}
    void OnTick(int id)
    {
        // Every other tick works a while before its request goes.
        if (ticks.size() % 2 == 1)
            std::this_thread::sleep_for(workBeforeRequest);
        ticks << Clock::now();
        if (killInTick)
            timers.KillTimer(id);
    }
    bool WaitForTicks(int n, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (ticks.size() < n && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return ticks.size() >= n;
    }

    CQtTestTimers timers;
    QList<Clock::time_point> ticks;
    bool killInTick = false;
    std::chrono::microseconds workBeforeRequest{0};
};

} // namespace

class TestTimersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void neverBeforeItsPeriod_data();
    void neverBeforeItsPeriod();
    void restartTakesAWholePeriod();
    void lateTicksComeAsOne();
    void killedInItsOwnTick();
};

void TestTimersTest::neverBeforeItsPeriod_data()
{
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("workMs");

    QTest::newRow("the shortest, 10 ms") << 10 << 150 << 0;
    QTest::newRow("17 ms") << 17 << 80 << 0;
    QTest::newRow("1 s, a test at a service frequency of 1 s") << 1000 << 3 << 0;
    QTest::newRow("20 ms, every other tick 3 ms at work before its request") << 20 << 20 << 3;
}

// Each tick's request a whole period after the start or the request
// before, as the terminal would measure it, however long a tick works
// before its request goes.
void TestTimersTest::neverBeforeItsPeriod()
{
    QFETCH(int, periodMs);
    QFETCH(int, ticks);
    QFETCH(int, workMs);
    Watched watched;
    watched.workBeforeRequest = milliseconds(workMs);
    const Clock::time_point start = Clock::now();
    watched.timers.SetTimer(kId, unsigned(periodMs));
    QVERIFY(watched.WaitForTicks(ticks, ticks * periodMs * 4 + 2000));
    watched.timers.KillTimer(kId);

    QStringList early;
    Clock::time_point before = start;
    for (int k = 0; k < ticks; ++k) {
        const qint64 lateUs = UsBetween(before + milliseconds(periodMs), watched.ticks[k]);
        if (lateUs < 0)
            early << QStringLiteral("tick %1: %2 us early").arg(k + 1).arg(-lateUs);
        before = watched.ticks[k];
    }
    QVERIFY2(early.isEmpty(), qPrintable(early.join(QLatin1String(", "))));
}

void TestTimersTest::restartTakesAWholePeriod()
{
    Watched watched;
    watched.timers.SetTimer(kId, 100);
    QTest::qWait(60);
    QVERIFY(watched.ticks.isEmpty());
    const Clock::time_point restart = Clock::now();
    watched.timers.SetTimer(kId, 100);
    QVERIFY(watched.timers.RemainingTime(kId) > 90);
    QVERIFY(watched.WaitForTicks(1, 2000));
    QVERIFY2(UsBetween(restart, watched.ticks[0]) >= 100000,
             qPrintable(QString::number(UsBetween(restart, watched.ticks[0]))));
}

// Five and a half periods busy: one tick then, not a burst, and the next a
// whole period after it.
void TestTimersTest::lateTicksComeAsOne()
{
    Watched watched;
    watched.timers.SetTimer(kId, 40);
    QThread::msleep(220);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(watched.ticks.size(), 1);
    QVERIFY(watched.WaitForTicks(2, 2000));
    watched.timers.KillTimer(kId);
    const qint64 gapUs = UsBetween(watched.ticks[0], watched.ticks[1]);
    QVERIFY2(gapUs >= 40000, qPrintable(QString::number(gapUs)));
}

void TestTimersTest::killedInItsOwnTick()
{
    Watched watched;
    watched.killInTick = true;
    watched.timers.SetTimer(kId, 10);
    QVERIFY(watched.WaitForTicks(1, 2000));
    QVERIFY(!watched.timers.IsTimerRunning(kId));
    QTest::qWait(60);
    QCOMPARE(watched.ticks.size(), 1);
}

QTEST_GUILESS_MAIN(TestTimersTest)
#include "tst_testtimers.moc"
