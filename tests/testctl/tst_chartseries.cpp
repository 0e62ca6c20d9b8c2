// The charts' data without a window: seconds, then minutes past the last
// hour, a day that stays small, and the response-time distribution.

#include "ChartSeries.h"

#include <QtTest>

class TestChartSeries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void pointsPerSecond();
    void olderThanAnHourPerMinute();
    void aFloodingDayStaysBounded();
    void distribution_data();
    void distribution();
};

void TestChartSeries::pointsPerSecond()
{
    CTimeSeries series;
    series.Add(100, 10);
    series.Add(900, 20);
    series.Add(1000, 5);
    series.Add(2500, 7);
    const std::vector<ChartPoint> points = series.Points();
    QCOMPARE(points.size(), std::size_t(3));
    QCOMPARE(points[0].ms, 0);
    QCOMPARE(points[0].mean, 15.0);
    QCOMPARE(points[0].min, 10.0);
    QCOMPARE(points[0].max, 20.0);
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

void TestChartSeries::distribution_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("bin");
    QTest::newRow("zero") << qint64(0) << 0;
    QTest::newRow("just below a bin's end") << qint64(99) << 0;
    QTest::newRow("a bin's start") << qint64(100) << 1;
    QTest::newRow("just below ten seconds") << qint64(9999) << 99;
    QTest::newRow("ten seconds") << qint64(10000) << 100;
    QTest::newRow("an hour") << qint64(3600000) << 100;
    QTest::newRow("a clock that stepped back") << qint64(-5) << 0;
}

void TestChartSeries::distribution()
{
    QFETCH(qint64, ms);
    QFETCH(int, bin);
    CHistogram histogram;
    histogram.Add(ms);
    QCOMPARE(histogram.Bins()[std::size_t(bin)], 1);
    QCOMPARE(histogram.Total(), 1);
}

QTEST_GUILESS_MAIN(TestChartSeries)
#include "tst_chartseries.moc"
