// The test methods and the countdown with timers that the test steps: which
// request goes out first, which timer paces the rest and at what period, the
// mixed turn, the period rule and the seconds counted down.

#include "FakeTestTimers.h"
#include "TestScheduler.h"

#include <QRegularExpression>
#include <QtTest>

// Runs a CTestScheduler on fake timers, so that a test fires each tick by hand and no real time
// passes. The scheduler's effects come out in two records, the requests it sends and the set and
// kill calls on the timers; taking a record empties it, so each comparison covers what happened
// since the last take. The tests start, replace, pause or stop a method, or run the countdown,
// then check the records and the scheduler's own state. Declaring TestMethod a metatype lets it be
// a column of the data tables.
Q_DECLARE_METATYPE(TestMethod)

namespace {

// A start is expected to kill all three test timers in this order, even on a fresh bench where
// none of them runs.
const QStringList kStopAll = {"kill 1", "kill 2", "kill 3"};

// A scheduler whose requests are written down as "pos" and "msg".
struct Bench {
    // The callbacks and onTick hold this bench's address, so a Bench must stay where it was built
    // and not be copied.
    Bench() : scheduler(timers, {[this] { requests << "pos"; }, [this] { requests << "msg"; }})
    {
        // Closes the loop: a fired fake timer comes back to the scheduler as OnTimer with its id,
        // as a window's timer would.
        timers.onTick = [this](int id) { scheduler.OnTimer(id); };
    }
    QStringList TakeRequests()
    {
        QStringList taken = requests;
        requests.clear();
        return taken;
    }
    // 0 when no test timer runs, -1 when more than one does.
    int RunningTestTimer() const
    {
        // Once two timers run, the value stays at -1: with all three it goes 0, first id, -1, -1.
        // This relies on no timer id being 0.
        int running = 0;
        for (int id : {TIMER_POS, TIMER_MSG, TIMER_MIXED}) {
            if (timers.IsTimerRunning(id))
                running = running == 0 ? id : -1;
        }
        return running;
    }

    // The order of the members matters: timers and requests are built before the scheduler that is
    // given them, and destroyed after it.
    CFakeTestTimers timers;
    QStringList requests;
    CTestScheduler scheduler;
};

} // namespace

class TestSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void start_data();
    void start();
    void ticks_data();
    void ticks();
    void laterChoice_data();
    void laterChoice();
    void pauseAndResume_data();
    void pauseAndResume();
    void periodSeconds_data();
    void periodSeconds();
    void countdownRunsDownToZero();
    void requestRestartsCountdown();
    void countdownOutlivesTests();
};

void TestSchedulerTest::initTestCase()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestSchedulerTest::start_data()
{
    QTest::addColumn<TestMethod>("method");
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("timer");   // 0: none
    QTest::addColumn<uint>("periodMs");

    QTest::newRow("continuous messages")
        << TestMethod::ContinuousMessage << 5u << QStringList{"msg"} << int(TIMER_MSG) << 5000u;
    QTest::newRow("continuous positioning")
        << TestMethod::ContinuousPositioning << 61u << QStringList{"pos"} << int(TIMER_POS) << 61000u;
    QTest::newRow("mixed starts with positioning")
        << TestMethod::Mixed << 5u << QStringList{"pos"} << int(TIMER_MIXED) << 5000u;
    // Normal still kills the three timers but sets none and sends nothing; 0 in the timer column
    // also skips the period check.
    QTest::newRow("normal") << TestMethod::Normal << 5u << QStringList() << 0 << 0u;
    // A day is the longest pause; milliseconds of more would wrap in 32 bits.
    QTest::newRow("longer than a day")
        << TestMethod::ContinuousPositioning << 4294968u << QStringList{"pos"} << int(TIMER_POS) << 86400000u;
}

void TestSchedulerTest::start()
{
    QFETCH(TestMethod, method);
    QFETCH(uint, seconds);
    QFETCH(QStringList, requests);
    QFETCH(int, timer);
    QFETCH(uint, periodMs);

    Bench bench;
    bench.scheduler.Start(method, seconds);
    QCOMPARE(bench.TakeRequests(), requests);
    QStringList calls = kStopAll;
    if (timer != 0)
        calls << QStringLiteral("set %1 %2").arg(timer).arg(periodMs);
    // Compares the whole call list, so a timer set twice or set before the kills fails too. In the
    // last row 4294968 s would be 4294968000 ms, which in 32 bits is only 704 ms; 86400000 is
    // expected instead.
    QCOMPARE(bench.timers.TakeCalls(), calls);
    QCOMPARE(bench.RunningTestTimer(), timer);
    QCOMPARE(bench.scheduler.Running(), method);
    if (timer != 0)
        QCOMPARE(bench.scheduler.TestPeriodMs(), periodMs);
}

void TestSchedulerTest::ticks_data()
{
    QTest::addColumn<TestMethod>("method");
    QTest::addColumn<int>("timer");
    QTest::addColumn<QStringList>("requests");   // the first one and one per tick
    QTest::addColumn<int>("turn");               // after the ticks

    QTest::newRow("continuous messages")
        << TestMethod::ContinuousMessage << int(TIMER_MSG) << QStringList{"msg", "msg", "msg", "msg", "msg"} << 0;
    QTest::newRow("continuous positioning")
        << TestMethod::ContinuousPositioning << int(TIMER_POS) << QStringList{"pos", "pos", "pos", "pos", "pos"} << 0;
    // Start sends pos, then four ticks send msg, pos, msg, pos. After that last pos the turn is 1,
    // with a message due next.
    QTest::newRow("mixed alternates")
        << TestMethod::Mixed << int(TIMER_MIXED) << QStringList{"pos", "msg", "pos", "msg", "pos"} << 1;
}

void TestSchedulerTest::ticks()
{
    QFETCH(TestMethod, method);
    QFETCH(int, timer);
    QFETCH(QStringList, requests);
    QFETCH(int, turn);

    Bench bench;
    bench.scheduler.Start(method, 5);
    // Counts from 1 because the first listed request came from Start itself; five entries mean
    // four ticks.
    for (int i = 1; i < requests.size(); ++i)
        QVERIFY(bench.timers.Fire(timer));
    QCOMPARE(bench.TakeRequests(), requests);
    QCOMPARE(bench.scheduler.MixedTurn(), turn);

    // Ids that are no test timer send nothing.
    bench.scheduler.OnTimer(0);
    bench.scheduler.OnTimer(5);
    // The list was emptied by the comparison above, so anything found here came from the two
    // foreign ids.
    QCOMPARE(bench.TakeRequests(), QStringList());
}

void TestSchedulerTest::laterChoice_data()
{
    QTest::addColumn<TestMethod>("running");
    QTest::addColumn<int>("ticks");          // ticks of the running test first
    QTest::addColumn<TestMethod>("choice");
    QTest::addColumn<QStringList>("requests"); // the choice's first and next tick
    QTest::addColumn<int>("timer");

    QTest::newRow("normal stops positioning")
        << TestMethod::ContinuousPositioning << 1 << TestMethod::Normal << QStringList() << 0;
    QTest::newRow("normal stops the mixed test")
        << TestMethod::Mixed << 1 << TestMethod::Normal << QStringList() << 0;
    QTest::newRow("positioning gives way to messages")
        << TestMethod::ContinuousPositioning << 2 << TestMethod::ContinuousMessage << QStringList{"msg", "msg"}
        << int(TIMER_MSG);
    QTest::newRow("the same method starts afresh")
        << TestMethod::ContinuousPositioning << 1 << TestMethod::ContinuousPositioning << QStringList{"pos", "pos"}
        << int(TIMER_POS);
    // The turn is set anew: positioning at once, a message next.
    QTest::newRow("mixed again after a message turn")
        << TestMethod::Mixed << 1 << TestMethod::Mixed << QStringList{"pos", "msg"} << int(TIMER_MIXED);
}

void TestSchedulerTest::laterChoice()
{
    QFETCH(TestMethod, running);
    QFETCH(int, ticks);
    QFETCH(TestMethod, choice);
    QFETCH(QStringList, requests);
    QFETCH(int, timer);

    Bench bench;
    bench.scheduler.Start(running, 5);
    // Every row runs a test with a timer first, so this is never 0 and the ticks below have a
    // timer to fire.
    const int runningTimer = bench.RunningTestTimer();
    for (int i = 0; i < ticks; ++i)
        QVERIFY(bench.timers.Fire(runningTimer));
    // Drops what the first test sent, so that the list below holds only the requests of the later
    // choice.
    bench.TakeRequests();

    // The period differs from the 5 seconds of the first start, so 7000 ms further down proves the
    // timer was set anew, even where both tests use the same one.
    bench.scheduler.Start(choice, 7);
    if (timer != 0)
        QVERIFY(bench.timers.Fire(timer));
    QCOMPARE(bench.TakeRequests(), requests);
    QCOMPARE(bench.RunningTestTimer(), timer);
    QCOMPARE(bench.scheduler.Running(), choice);
    if (timer != 0)
        QCOMPARE(bench.timers.Period(timer), qint64(7000));
    // With the same timer on both sides a tick is rightly accepted, so only a timer the choice
    // left behind must refuse to fire.
    if (runningTimer != timer)
        QVERIFY(!bench.timers.Fire(runningTimer));
}

// A lost port stops the ticks; its return starts them with a whole period
// to go, and the sent requests alternate as if the outage had not been.
void TestSchedulerTest::pauseAndResume_data()
{
    QTest::addColumn<TestMethod>("method");
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QStringList>("afterResume");   // two ticks after the return

    QTest::newRow("positioning") << TestMethod::ContinuousPositioning << 1 << QStringList{"pos", "pos"};
    QTest::newRow("messages") << TestMethod::ContinuousMessage << 0 << QStringList{"msg", "msg"};
    // Start sent pos, so a message was due when the port was lost, and it is still due after the
    // return. One tick more, as in the next row, and positioning is due.
    QTest::newRow("mixed, lost after positioning") << TestMethod::Mixed << 0 << QStringList{"msg", "pos"};
    QTest::newRow("mixed, lost after a message") << TestMethod::Mixed << 1 << QStringList{"pos", "msg"};
    QTest::newRow("normal mode has nothing to pause") << TestMethod::Normal << 0 << QStringList();
}

void TestSchedulerTest::pauseAndResume()
{
    QFETCH(TestMethod, method);
    QFETCH(int, ticksBefore);
    QFETCH(QStringList, afterResume);

    Bench bench;
    bench.scheduler.Start(method, 9);
    const int timer = bench.RunningTestTimer();
    for (int i = 0; i < ticksBefore; ++i)
        QVERIFY(bench.timers.Fire(timer));
    bench.TakeRequests();
    // Drops the kill and set calls of Start, so that only those of Pause and Resume are compared.
    bench.timers.TakeCalls();

    bench.scheduler.Pause();
    QCOMPARE(bench.RunningTestTimer(), 0);
    // The method outlasts the pause; Resume is given no arguments and has to go on from what the
    // scheduler kept.
    QCOMPARE(bench.scheduler.Running(), method);
    bench.scheduler.Resume();
    QCOMPARE(bench.TakeRequests(), QStringList());   // nothing at once: a period first
    // Normal has no timer, so the pair of calls must leave the timers untouched.
    if (timer == 0) {
        QCOMPARE(bench.timers.TakeCalls(), QStringList());
        return;
    }
    // The kill is from Pause, the set from Resume with the 9 seconds given to Start. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(bench.timers.TakeCalls(), (QStringList{QStringLiteral("kill %1").arg(timer),
                                                     QStringLiteral("set %1 9000").arg(timer)}));
    QVERIFY(bench.timers.Fire(timer));
    QVERIFY(bench.timers.Fire(timer));
    QCOMPARE(bench.TakeRequests(), afterResume);
}

void TestSchedulerTest::periodSeconds_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("serviceFreq");
    QTest::addColumn<uint>("seconds");

    QTest::newRow("typed wins over the card") << QByteArray("5") << 60 << 5u;
    QTest::newRow("one second") << QByteArray("1") << 0 << 1u;
    // Without a typed period it is the card's service frequency plus one second, 60 + 1 = 61. With
    // no card, given as 0, 60 is assumed, which gives the same 61.
    QTest::newRow("empty, card says 60") << QByteArray() << 60 << 61u;
    QTest::newRow("empty, card says 10") << QByteArray() << 10 << 11u;
    QTest::newRow("empty, no card yet") << QByteArray() << 0 << 61u;
    QTest::newRow("0 means the default") << QByteArray("0") << 10 << 11u;
    QTest::newRow("not a number, no card") << QByteArray("abc") << 0 << 61u;
    QTest::newRow("not a number, card says 30") << QByteArray("x5") << 30 << 31u;
    // Digits are read after leading blanks and up to the first other character, whereas "x5" above
    // has none at its start and falls back to the card.
    QTest::newRow("leading blank, trailing text") << QByteArray(" 7s") << 60 << 7u;
    QTest::newRow("plus sign") << QByteArray("+9") << 0 << 9u;
    QTest::newRow("a day") << QByteArray("86400") << 0 << 86400u;
    QTest::newRow("a day and a second") << QByteArray("86401") << 0 << 86400u;
    QTest::newRow("milliseconds overflow 32 bits") << QByteArray("4294968") << 0 << 86400u;
    // This is 2^32. Cut to 32 bits it would read as 0 and bring the default of 61; the cap has to
    // see the full value. The next row would likewise pass as 5.
    QTest::newRow("seconds wrap to 0 in 32 bits") << QByteArray("4294967296") << 60 << 86400u;
    QTest::newRow("seconds wrap to 5 in 32 bits") << QByteArray("4294967301") << 60 << 86400u;
    QTest::newRow("far beyond 32 bits") << QByteArray("99999999999999") << 60 << 86400u;
    QTest::newRow("minus one reads as 2^32 - 1") << QByteArray("-1") << 0 << 86400u;
    QTest::newRow("largest service frequency") << QByteArray() << 65535 << 65536u;
    // The cap holds for the card's value as well: 86400 + 1 is cut back to 86400, while 65535 + 1
    // in the row above stays below it.
    QTest::newRow("service frequency of a day") << QByteArray() << 86400 << 86400u;
}

void TestSchedulerTest::periodSeconds()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, serviceFreq);
    QFETCH(uint, seconds);

    QCOMPARE(TestPeriodSeconds(typed, serviceFreq), std::uint32_t(seconds));
}

// Nothing shows at the request; the first tick shows one second less, and
// ticks at 0 change nothing, not even the text's change number.
void TestSchedulerTest::countdownRunsDownToZero()
{
    Bench bench;
    bench.scheduler.RestartCountdown(3);
    // One set and no kill: restarting the countdown leaves the test timers alone.
    QCOMPARE(bench.timers.TakeCalls(), QStringList{"set 4 1000"});
    // The counter is at 3 at once, while the text keeps its old value until the first tick.
    QCOMPARE(bench.scheduler.Countdown(), 3u);
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("0"));
    QCOMPARE(bench.scheduler.CountdownText().Change(), std::uint64_t(0));

    QByteArrayList shown;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
        shown << bench.scheduler.CountdownText().Text();
    }
    QCOMPARE(shown, QByteArrayList({"2", "1", "0"}));
    // Taken after the text has reached "0", so that the two further ticks can be shown to leave it
    // as it is.
    const std::uint64_t change = bench.scheduler.CountdownText().Change();
    // Fire succeeds at 0 as well: the countdown timer keeps running and only the count stops.
    QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    QCOMPARE(bench.scheduler.Countdown(), 0u);
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("0"));
    QCOMPARE(bench.scheduler.CountdownText().Change(), change);
    QCOMPARE(bench.TakeRequests(), QStringList());
}

// With service frequency 60, a request 20 seconds after the last one makes
// the display continue from 59 again.
void TestSchedulerTest::requestRestartsCountdown()
{
    Bench bench;
    bench.scheduler.RestartCountdown(60);
    for (int i = 0; i < 20; ++i)
        QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("40"));
    bench.scheduler.RestartCountdown(60);
    // The restart sets the counter back to 60 but leaves 40 on display; the next tick goes
    // straight to 59, and 60 is never shown.
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("40"));
    QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("59"));
}

void TestSchedulerTest::countdownOutlivesTests()
{
    Bench bench;
    bench.scheduler.RestartCountdown(5);
    bench.scheduler.Start(TestMethod::ContinuousPositioning, 5);
    bench.scheduler.Start(TestMethod::Normal, 5);
    bench.scheduler.Stop();
    // Covers all calls since the bench was built: two starts and a stop, none of which may kill
    // the countdown's timer 4.
    QVERIFY(!bench.timers.TakeCalls().contains("kill 4"));
    QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    QCOMPARE(bench.scheduler.CountdownText().Text(), QByteArray("4"));
}

// No application object is made; the timers are fake, so nothing here waits for an event loop.
QTEST_APPLESS_MAIN(TestSchedulerTest)
#include "tst_testscheduler.moc"
