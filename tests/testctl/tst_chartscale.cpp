// The charts' axes: values from 0 to a round top with round steps (never
// 110 %, 27.5 or 7.7), and time ticks on whole steps of the local clock.

#include "ChartScale.h"

#include <QDateTime>
#include <QtTest>

// Checks ScaleFor and ScaleForTimes against tables of inputs and the axes expected from them. The
// _data slots fill the rows, and Qt Test runs values() and times() once for each row. Both fetch
// their columns by name, so a column's name and type must agree in the two places. The ends of an
// axis count as ticks too, which is why a step can fail by a single tick.
class TestChartScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void values_data();
    void values();
    void times_data();
    void times();
};

void TestChartScale::values_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // Step 2 would need the ticks 0 to 12, seven where six are allowed, so the step grows to 5 and
    // the top to 15.
    QTest::newRow("11 ms") << 11.0 << 6 << 15.0 << 5.0;
    QTest::newRow("27.5 ms") << 27.5 << 6 << 30.0 << 10.0;
    QTest::newRow("7 answers") << 7.0 << 8 << 7.0 << 1.0;
    QTest::newRow("a top on a step stays") << 2000.0 << 5 << 2000.0 << 500.0;
    QTest::newRow("10 s answers") << 9990.0 << 6 << 10000.0 << 2000.0;
    QTest::newRow("below 1 ms: whole ms") << 0.4 << 6 << 1.0 << 1.0;
    QTest::newRow("no data yet") << 0.0 << 6 << 1.0 << 1.0;
    QTest::newRow("room for two ticks only") << 37.0 << 2 << 50.0 << 50.0;
}

void TestChartScale::values()
{
    QFETCH(double, maxValue);
    QFETCH(int, maxTicks);
    QFETCH(double, max);
    QFETCH(double, step);
    const ValueScale scale = ScaleFor(maxValue, maxTicks);
    QCOMPARE(scale.max, max);
    QCOMPARE(scale.step, step);
    // An axis has a tick at 0 and one at its top, so an allowance below two is read as two.
    QVERIFY(scale.Ticks() <= std::max(maxTicks, 2));
}

void TestChartScale::times_data()
{
    const QDateTime day(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC);
    // Turns a clock time of that day into milliseconds since the epoch. The day is in UTC, so the
    // rows do not depend on the machine's zone.
    const auto at = [&day](const char *time) { return day.addMSecs(QTime::fromString(time).msecsSinceStartOfDay()).toMSecsSinceEpoch(); };
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<qint64>("utcOffsetMs");
    QTest::addColumn<qint64>("tickFrom");
    QTest::addColumn<qint64>("tickTo");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<QString>("format");
    QTest::newRow("half a minute, 8 ticks") << at("10:47:24") << at("10:47:54") << 8 << qint64(0) << at("10:47:20")
                                            << at("10:47:55") << qint64(5000) << "HH:mm:ss";
    QTest::newRow("half a minute, 3 ticks") << at("10:47:24") << at("10:47:54") << 3 << qint64(0) << at("10:47:00")
                                            << at("10:48:00") << qint64(30000) << "HH:mm:ss";
    // Both ends are the same moment, and the axis still gets one step of a second, so it has a
    // width to draw on.
    QTest::newRow("one moment") << at("10:39:19") << at("10:39:19") << 6 << qint64(0) << at("10:39:19")
                                << at("10:39:20") << qint64(1000) << "HH:mm:ss";
    QTest::newRow("an hour: minutes") << at("04:15:02") << at("05:14:40") << 8 << qint64(0) << at("04:10:00")
                                      << at("05:20:00") << qint64(600000) << "HH:mm";
    // From 03:00 to 06:00 the next day is 27 hours: ten ticks at 3 hours, where 2 hours would give
    // thirteen.
    QTest::newRow("a day: hours") << at("04:15:00") << day.addDays(1).addSecs(4 * 3600).toMSecsSinceEpoch() << 10
                                  << qint64(0) << at("03:00:00") << day.addDays(1).addSecs(6 * 3600).toMSecsSinceEpoch()
                                  << qint64(3 * 3600000) << "HH:mm";
    // Whole hours of the local clock at UTC+05:30 are half hours of UTC.
    QTest::newRow("local hours") << at("04:15:00") << at("09:50:00") << 8 << qint64(5 * 3600000 + 1800000)
                                 << at("03:30:00") << at("10:30:00") << qint64(3600000) << "HH:mm";
}

void TestChartScale::times()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, maxTicks);
    QFETCH(qint64, utcOffsetMs);
    QFETCH(qint64, tickFrom);
    QFETCH(qint64, tickTo);
    QFETCH(qint64, stepMs);
    QFETCH(QString, format);
    const TimeScale scale = ScaleForTimes(from, to, maxTicks, utcOffsetMs);
    QCOMPARE(scale.stepMs, stepMs);
    // Compared as dates, a failure prints clock times instead of long numbers of milliseconds.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(scale.fromMs, Qt::UTC), QDateTime::fromMSecsSinceEpoch(tickFrom, Qt::UTC));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(scale.toMs, Qt::UTC), QDateTime::fromMSecsSinceEpoch(tickTo, Qt::UTC));
    QCOMPARE(scale.Format(), format);
    QVERIFY(scale.Ticks() <= maxTicks);
    QVERIFY(scale.fromMs <= from && scale.toMs >= to);
}

QTEST_GUILESS_MAIN(TestChartScale)
#include "tst_chartscale.moc"
