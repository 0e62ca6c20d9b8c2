// The charts' data without a window: seconds, then minutes past the last
// hour, a day that stays small, the response-time distribution binned to
// the answers that came, and the success-rate curve of a scripted run held
// against the counters; the runs a curve is drawn in, broken across idle
// gaps.

#include "ChartSeries.h"
#include "RateText.h"
#include "ScriptedRun.h"

#include <QtTest>

#include <map>

class TestChartSeries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void pointsPerSecond();
    void olderThanAnHourPerMinute();
    void aFloodingDayStaysBounded();
    void distribution_data();
    void distribution();
    void rateCurveIsTheCountersRate();
    void curveRuns_data();
    void curveRuns();
};

void TestChartSeries::pointsPerSecond()
{
    CTimeSeries series;
    series.Add(100, 10);
    series.Add(900, 20);
    series.Add(950, 12);
    series.Add(1000, 5);
    series.Add(2500, 7);
    const std::vector<ChartPoint> points = series.Points();
    QCOMPARE(points.size(), std::size_t(3));
    QCOMPARE(points[0].ms, 0);
    QCOMPARE(points[0].mean, 14.0);
    QCOMPARE(points[0].min, 10.0);
    QCOMPARE(points[0].max, 20.0);
    QCOMPARE(points[0].last, 12.0);
    QCOMPARE(points[1].ms, 1000);
    QCOMPARE(points[2].ms, 2000);
    QCOMPARE(points[2].mean, 7.0);
}

// Two values in each of the first three minutes, then one value an hour
// and a half later: the early seconds fold into their minutes.
void TestChartSeries::olderThanAnHourPerMinute()
{
    CTimeSeries series;
    for (qint64 minute = 0; minute < 3; ++minute) {
        series.Add(minute * 60000 + 1000, 1);
        series.Add(minute * 60000 + 30000, 3);
    }
    series.Add(90 * 60000, 8);
    const std::vector<ChartPoint> points = series.Points();
    QCOMPARE(points.size(), std::size_t(4));
    for (int minute = 0; minute < 3; ++minute) {
        QCOMPARE(points[minute].ms, minute * 60000);
        QCOMPARE(points[minute].mean, 2.0);
        QCOMPARE(points[minute].min, 1.0);
        QCOMPARE(points[minute].max, 3.0);
        QCOMPARE(points[minute].last, 3.0);
    }
    QCOMPARE(points[3].ms, 90 * 60000);
}

// Ten values a second for two days: at most an hour of seconds and the
// kept minutes remain, and the newest point is the latest second.
void TestChartSeries::aFloodingDayStaysBounded()
{
    CTimeSeries series;
    const qint64 end = 2 * 24 * 3600 * 1000LL;
    for (qint64 ms = 0; ms < end; ms += 100)
        series.Add(ms, double(ms % 7));
    QVERIFY(series.Buckets() <= 3601 + CTimeSeries::kMinutesKept);
    const std::vector<ChartPoint> points = series.Points();
    QCOMPARE(points.back().ms, end - 1000);
    QVERIFY(points.front().ms >= end - 3600 * 1000 - qint64(CTimeSeries::kMinutesKept) * 60000 - 60000);
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY(points[i].ms > points[i - 1].ms);
}

// The bins follow the answers: a terminal answering within milliseconds is
// drawn in milliseconds, not in one bin of a ten-second scale.
void TestChartSeries::distribution_data()
{
    QTest::addColumn<QList<qint64>>("answers");
    QTest::addColumn<qint64>("binMs");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("milliseconds") << QList<qint64>{0, 3, 3, 11} << qint64(1)
                                  << QList<int>{1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    QTest::newRow("seconds: 500 ms bins up to the largest")
        << QList<qint64>{120, 3400, 9990} << qint64(500)
        << QList<int>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    QTest::newRow("an hour's answer widens the bins") << QList<qint64>{5, 3600000} << qint64(100000)
                                                       << (QList<int>{1} + QList<int>(35, 0) + QList<int>{1});
    QTest::newRow("a clock that stepped back") << QList<qint64>{-5, 1} << qint64(1) << QList<int>{1, 1};
    QTest::newRow("one answer") << QList<qint64>{40} << qint64(2) << (QList<int>(20, 0) + QList<int>{1});
}

void TestChartSeries::distribution()
{
    QFETCH(QList<qint64>, answers);
    QFETCH(qint64, binMs);
    QFETCH(QList<int>, counts);
    CHistogram histogram;
    for (qint64 ms : answers)
        histogram.Add(ms);
    const HistogramBins bins = histogram.Binned(40, histogram.MaxMs());
    QCOMPARE(bins.binMs, binMs);
    QCOMPARE(QList<int>(bins.counts.begin(), bins.counts.end()), counts);
    QVERIFY(bins.EndMs() > histogram.MaxMs());
    QCOMPARE(histogram.Total(), int(answers.size()));
}

namespace {

// The curve's value at a second's end: the counters' rate, with the
// requests still waiting for their answer left out.
float Expected(std::int64_t successes, std::int64_t requests, int waiting, float countersRate)
{
    if (waiting == 0)
        return countersRate;
    float rate = -1;
    RateText(successes, requests - waiting, "%.2f", &rate);
    return rate;
}

std::map<qint64, double> Lasts(const CTimeSeries &series)
{
    std::map<qint64, double> lasts;
    for (const ChartPoint &point : series.Points())
        lasts[point.ms / 1000] = point.last;
    return lasts;
}

} // namespace

// Answers within their second, one crossing into the next, a failure
// feedback, a message with a CRC error, and a terminal that stops
// answering: second by second the curve is the counters' rate, and a
// request on its way never counts as a failure.
void TestChartSeries::rateCurveIsTheCountersRate()
{
    using namespace ScriptedFrames;
    ScriptedRun run;
    std::map<qint64, double> posExpected;
    std::map<qint64, double> msgExpected;
    const CTestCounters &c = run.session.Counters();
    const auto secondEnds = [&](int posWaiting, int msgWaiting) {
        const qint64 second = run.nowMs / 1000;
        posExpected[second] = Expected(c.PosSuccesses(), c.PosRequests(), posWaiting, c.PosSuccessRate());
        if (c.MsgTx() > 0)
            msgExpected[second] = Expected(c.MsgRx(), c.MsgTx(), msgWaiting, c.MsgSuccessRate());
    };

    run.Position(1100);
    run.Feed(1150, FeedbackReport("00", "DWSQ"));
    run.Feed(1900, PositionReport());
    secondEnds(0, 0);                          // 1 of 1
    run.Position(2100);
    run.Feed(2200, FeedbackReport("00", "DWSQ"));
    secondEnds(1, 0);                          // 1 of 2, one on its way: 100 %
    run.Feed(3200, PositionReport());
    secondEnds(0, 0);                          // 2 of 2
    run.Position(4100);
    run.Feed(4200, FeedbackReport("00", "DWSQ"));
    secondEnds(1, 0);
    run.Position(5500);                        // 4100's position never came
    run.Feed(5600, FeedbackReport("01", "DWSQ"));    // and this one failed: 2 of 4
    secondEnds(0, 0);
    run.Message(6100);
    run.Feed(6150, FeedbackReport("00", "TXSQ"));
    run.Feed(6500, MessageReport(0));
    secondEnds(0, 0);
    run.Message(7100);
    run.Feed(7200, FeedbackReport("00", "TXSQ"));
    secondEnds(0, 1);
    run.Feed(8300, MessageReport(1));          // back, but damaged: 1 of 2
    secondEnds(0, 0);
    run.Position(9100);                        // the terminal stops answering
    secondEnds(1, 0);
    run.Position(10100);
    secondEnds(1, 0);

    QCOMPARE(c.PosRequests(), 6);
    QCOMPARE(c.PosSuccesses(), 2);
    QCOMPARE(posExpected.at(2), 100.0);
    QCOMPARE(posExpected.at(10), 40.0);        // 2 of the 5 whose answer is due
    const std::map<qint64, double> pos = Lasts(run.evidence.Charts().posRate);
    const std::map<qint64, double> msg = Lasts(run.evidence.Charts().msgRate);
    QCOMPARE(pos, posExpected);
    QCOMPARE(msg, msgExpected);
}

namespace {

QList<qint64> Every(qint64 fromMs, qint64 stepMs, int count)
{
    QList<qint64> times;
    for (int i = 0; i < count; ++i)
        times << fromMs + i * stepMs;
    return times;
}

} // namespace

// Times at which values came, and the lengths of the runs their curve is
// drawn in: gaps of more than twice the usual spacing (at least 3 s, or two
// minutes past the last hour) break it.
void TestChartSeries::curveRuns_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<int>>("runs");
    QTest::newRow("no values") << QList<qint64>{} << QList<int>{};
    QTest::newRow("one value") << QList<qint64>{5000} << QList<int>{1};
    QTest::newRow("a steady test") << Every(0, 6000, 10) << QList<int>{10};
    QTest::newRow("one answer missing: still one curve") << QList<qint64>{0, 6000, 12000, 24000, 30000, 36000}
                                                       << QList<int>{6};
    QTest::newRow("three answers missing: a gap")
        << (Every(0, 6000, 4) + Every(42000, 6000, 3)) << QList<int>{4, 3};
    QTest::newRow("test stopped for a minute") << (Every(0, 6000, 6) + Every(90000, 6000, 6)) << QList<int>{6, 6};
    QTest::newRow("a lone request between two pauses")
        << (Every(0, 6000, 4) + QList<qint64>{300000} + Every(600000, 6000, 3)) << QList<int>{4, 1, 3};
    QTest::newRow("every second, one missing") << QList<qint64>{0, 1000, 2000, 4000, 5000} << QList<int>{5};
    QTest::newRow("every second, a 4 s pause") << (Every(0, 1000, 6) + Every(9000, 1000, 4)) << QList<int>{6, 4};
    QTest::newRow("a slower period after a quick one: each its own curve")
        << (Every(0, 2000, 20) + Every(100000, 60000, 3)) << QList<int>{20, 1, 1, 1};
    // Every 30 s for 20 minutes and for 5 minutes after a pause, then an
    // hour later every 6 s: the first two are minutes by then.
    QTest::newRow("minutes past the hour: a pause of minutes breaks")
        << (Every(0, 30000, 41) + Every(25 * 60000, 30000, 11) + Every(90 * 60000, 6000, 5))
        << QList<int>{21, 6, 5};
}

void TestChartSeries::curveRuns()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, runs);
    CTimeSeries series;
    for (qint64 ms : times)
        series.Add(ms, double(ms % 97));
    const std::vector<ChartPoint> points = series.Points();
    QList<int> lengths;
    std::vector<ChartPoint> joined;
    for (const std::vector<ChartPoint> &run : CurveRuns(points)) {
        lengths << int(run.size());
        joined.insert(joined.end(), run.begin(), run.end());
    }
    QCOMPARE(lengths, runs);
    // The runs are the points, in order, none lost or changed.
    QCOMPARE(joined.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        QCOMPARE(joined[i].ms, points[i].ms);
        QCOMPARE(joined[i].mean, points[i].mean);
    }
}

QTEST_GUILESS_MAIN(TestChartSeries)
#include "tst_chartseries.moc"
