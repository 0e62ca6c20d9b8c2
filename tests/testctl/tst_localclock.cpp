// The journal's wall clock against Qt's own local time, in a zone with
// daylight saving, read second after second across both changes of the
// year as a run would read it.

#include "LocalClock.h"

#include <QtTest>

#include <ctime>

class TestLocalClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsQtAcrossDaylightSaving_data();
    void sameAsQtAcrossDaylightSaving();
};

void TestLocalClock::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestLocalClock::sameAsQtAcrossDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("change");
    QTest::newRow("into summer time") << QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
    QTest::newRow("out of summer time") << QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 0), Qt::UTC);
}

void TestLocalClock::sameAsQtAcrossDaylightSaving()
{
    QFETCH(QDateTime, change);
    CLocalClock clock;
    const qint64 changeMs = change.toMSecsSinceEpoch();
    // Every 250 ms from two seconds before the change to two after, and
    // the last millisecond before it.
    QList<qint64> times;
    for (qint64 ms = changeMs - 2000; ms <= changeMs + 2000; ms += 250)
        times << ms;
    times.insert(8, changeMs - 1);
    for (qint64 ms : times) {
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms);
        const QDateTime ours = clock.At(ms);
        QCOMPARE(ours.toMSecsSinceEpoch(), ms);
        QCOMPARE(ours.offsetFromUtc(), qt.offsetFromUtc());
        QCOMPARE(ours.toString(Qt::ISODateWithMs), qt.toOffsetFromUtc(qt.offsetFromUtc()).toString(Qt::ISODateWithMs));
    }
}

QTEST_GUILESS_MAIN(TestLocalClock)
#include "tst_localclock.moc"
