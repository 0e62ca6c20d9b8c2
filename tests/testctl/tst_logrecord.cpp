// The result log records and the bytes that each adds to its file.

#include "Gbk.h"
#include "LogRecord.h"
#include "ScreenText.h"

#include <QtTest>

#include <time.h>

namespace {

// Expected texts are written as Unicode literals and compared as GBK bytes, the encoding the
// records hold their Chinese in.
QByteArray G(const QString &text)
{
    return Gbk::FromUnicode(text);
}

// The record of a message, its text as the window shows it.
QByteArray RecordOf(const QByteArray &stamp, const ReceivedMessage &message, const QByteArray &rate,
                    const QByteArray &ber)
{
    // The sender and the text come from the message; rate and ber go in as ready text, so no
    // percentage is worked out in these tests.
    return MessageRecord(stamp, message.sender, ScreenText::MessageText(message), rate, ber);
}

} // namespace

class TestLogRecord : public QObject {
    Q_OBJECT

private slots:
    void timeStamp();
    void timeStampFromSeconds_data();
    void timeStampFromSeconds();
    void timeStampNow();
    void positionRecord();
    void messageRecord();
    void fileBytes_data();
    void fileBytes();
    void fileName_data();
    void fileName();
};

void TestLogRecord::timeStamp()
{
    const QDateTime morning(QDate(2020, 3, 5), QTime(9, 15, 0));
    QCOMPARE(LogTimeStamp(morning), QByteArray("2020-03-05 09:15:00"));
    QCOMPARE(LogTimeStamp(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))), QByteArray("1999-12-31 23:59:59"));
}

// The zone is read once; a zone set before the first stamp is the one used,
// as it is when the console starts. The rows cross both summer-time edges.
void TestLogRecord::timeStampFromSeconds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QByteArray>("stamp");

    // A POSIX zone states what to add to local time to reach UTC, so the sign is reversed: CST-8
    // is eight hours ahead of UTC.
    const QByteArray china = "CST-8";
    // One hour ahead of UTC, two in summer, from the last Sunday of March at 02:00 to the last
    // Sunday of October at 03:00. Spelling the rule out keeps the rows independent of an installed
    // zone database.
    const QByteArray berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    QTest::newRow("epoch, UTC+8") << china << qint64(0) << QByteArray("1970-01-01 08:00:00");
    QTest::newRow("year end") << china << qint64(946655999) << QByteArray("1999-12-31 23:59:59");
    // This second and the next lie on both sides of 01:00 UTC: the clock goes from 01:59:59
    // straight to 03:00:00, and no 02:xx exists that night.
    QTest::newRow("before spring edge") << berlin << qint64(1616893199) << QByteArray("2021-03-28 01:59:59");
    QTest::newRow("after spring edge") << berlin << qint64(1616893200) << QByteArray("2021-03-28 03:00:00");
    // 00:45 UTC at two hours ahead, and in the next row 3600 seconds later, 01:45 UTC at one hour
    // ahead: both read 02:45:00. A stamp carries no offset, so the two hours look alike in a log.
    QTest::newRow("autumn, first 02:xx") << berlin << qint64(1635641100) << QByteArray("2021-10-31 02:45:00");
    QTest::newRow("autumn, second 02:xx") << berlin << qint64(1635644700) << QByteArray("2021-10-31 02:45:00");
    // Midnight UTC of the first day of year 10000, a stamp of 20 characters where the other rows
    // have 19.
    QTest::newRow("year 10000 fits") << china << qint64(253402300800) << QByteArray("10000-01-01 08:00:00");
}

void TestLogRecord::timeStampFromSeconds()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, seconds);
    QFETCH(QByteArray, stamp);
    // The zone belongs to the whole process, so it is put back before the comparisons: a failing
    // QCOMPARE returns at once and would leave the row's zone to the tests after it.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    // Changing TZ alone is not enough for the C library's local time; tzset makes it take up the
    // new value.
    tzset();
    const QByteArray got = LogTimeStamp(std::time_t(seconds));
    const QByteArray byQt = LogTimeStamp(QDateTime::fromSecsSinceEpoch(seconds));
    qputenv("TZ", oldZone);
    tzset();
    QCOMPARE(got, stamp);
    // The year 10000 row is held against its literal text alone; the earlier seconds must also
    // give the same stamp through the QDateTime overload.
    if (seconds < 253402300800)
        QCOMPARE(got, byQt);
}

// The cached stamp is the current second's, also across a second's edge.
void TestLogRecord::timeStampNow()
{
    // A spell of 1.5 s is longer than a second, so it crosses at least one edge wherever in a
    // second it starts.
    QDeadlineTimer spell(1500);
    while (!spell.hasExpired()) {
        const std::time_t before = std::time(nullptr);
        const QByteArray stamp = LogTimeStampNow();
        const std::time_t after = std::time(nullptr);
        // The second may turn between the two clock readings, so the stamp may be that of either.
        // With both readings in the same second, a stamp left over from the one before matches
        // neither and fails.
        QVERIFY(stamp == LogTimeStamp(before) || stamp == LogTimeStamp(after));
    }
}

void TestLogRecord::positionRecord()
{
    // Time, longitude, latitude, then the two heights. The parts are printed without padding: 5
    // minutes show as 5, and a last part of 2 as .2.
    const PositionFix example{{12, 30, 45, 50}, {118, 5, 30, 2}, {24, 29, 10, 5}, 50, 10};
    const QByteArray record = PositionRecord("2020-03-05 09:15:00", ScreenText::PositionResult(example),
                                             G(QStringLiteral("成功率:100.00%")));
    QCOMPARE(record, G(QStringLiteral("(2020-03-05 09:15:00)T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米 "
                                      "(成功率:100.00%)")));
    // A fix of zeros still makes a full record, and the closing text goes into the brackets as
    // given, be it a rate or a word.
    QCOMPARE(PositionRecord("2020-03-05 09:15:00", ScreenText::PositionResult(PositionFix{}), "abnormal"),
             G(QStringLiteral("(2020-03-05 09:15:00)T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米 (abnormal)")));
}

// The sender in decimal, the message as the window shows it.
void TestLogRecord::messageRecord()
{
    const ReceivedMessage mixed{123456, MessageType::Mixed, 32, "ABC", true};
    QCOMPARE(RecordOf("2020-03-05 09:16:10", mixed, G(QStringLiteral("成功率:100.00%")), "0.00%"),
             G(QStringLiteral("(2020-03-05 09:16:10)发信方[123456]:ABC (成功率:100.00%, 误码率:0.00%)")));
    // 16777215 is the largest 24-bit number and must come out whole in decimal. The bytes F1 2F
    // show as 12, without the F digits.
    const ReceivedMessage code{16777215, MessageType::Code, 12, QByteArray::fromHex("F12F"), false};
    QCOMPARE(RecordOf("s", code, "0%", "100%"),
             G(QStringLiteral("(s)发信方[16777215]:12 (0%, 误码率:100%)")));
    // A text form carries the terminal's bytes unchanged, zero bytes included.
    const ReceivedMessage text{1, MessageType::Chinese, 24, QByteArray("a\0b", 3), true};
    // The lengths 3 and 10 are needed: without them QByteArray would end each literal at its zero
    // byte, and the test would pass without checking what follows it.
    QCOMPARE(RecordOf("s", text, "0%", "0"),
             QByteArray("(s)") + G(QStringLiteral("发信方[")) + QByteArray("1]:a\0b (0%", 10)
                 + G(QStringLiteral(", 误码率:")) + "0)");
}

void TestLogRecord::fileBytes_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("bytes");

    // The line break goes before the record, not after it, so a file ends with its last record's
    // text.
    QTest::newRow("plain") << QByteArray("(t)x (0%)") << QByteArray("\r\n(t)x (0%)");
    QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("line break inside") << QByteArray("a\nb\n") << QByteArray("\r\na\r\nb\r\n");
    // Text mode turns every LF into CR LF, the one after a CR too.
    QTest::newRow("CR LF inside") << QByteArray("a\r\nb") << QByteArray("\r\na\r\r\nb");
    // The second byte of a GBK character is 0x40 or higher, so no LF can be found inside a
    // character and changing LF byte by byte leaves the Chinese whole.
    QTest::newRow("GBK kept") << G(QStringLiteral("你好\n")) << QByteArray("\r\n") + G(QStringLiteral("你好")) + "\r\n";
}

void TestLogRecord::fileBytes()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LogFileBytes(record), bytes);
}

void TestLogRecord::fileName_data()
{
    QTest::addColumn<QByteArray>("serialNo");
    QTest::addColumn<QString>("name");

    // An empty serial number is accepted and leaves the bare suffix as the name.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("_定位结果.txt");
    QTest::newRow("ascii") << QByteArray("BD-0042") << QStringLiteral("BD-0042_定位结果.txt");
    // The serial number comes in as GBK bytes, the file name goes out as Unicode.
    QTest::newRow("GBK") << G(QStringLiteral("终端7")) << QStringLiteral("终端7_定位结果.txt");
    QTest::newRow("one dot") << QByteArray("v1.2") << QStringLiteral("v1.2_定位结果.txt");
    // From here on the serial numbers hold a path separator, are the parent directory or hold a
    // zero byte. They give an empty name rather than a corrected one, so a caller has to check for
    // it.
    QTest::newRow("slash") << QByteArray("a/b") << QString();
    QTest::newRow("absolute") << QByteArray("/tmp/x") << QString();
    QTest::newRow("parent") << QByteArray("..") << QString();
    QTest::newRow("parent path") << QByteArray("../x") << QString();
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QString();
}

void TestLogRecord::fileName()
{
    QFETCH(QByteArray, serialNo);
    QFETCH(QString, name);
    QCOMPARE(LogFileName(serialNo, PositionLogSuffix()), name);
}

QTEST_APPLESS_MAIN(TestLogRecord)
#include "tst_logrecord.moc"
