// The terminal's reports through the real receive path: each kind reaches
// its controls and the counts it moves show. What each report's fields
// read as is tried on the decoders, the counts and rates on the session.

#include "FailOnWarnings.h"
#include "OperationsFixture.h"

using namespace Ops;

// Each test feeds whole report frames to a fresh window and compares three places: the text of the
// control, the value the session keeps and the counters. Texts are read through the window, which
// answers before a refresh, so most tests need not wait for one. Many set a text such as "before"
// or "old" first, to tell a control that was rewritten from one left alone. Data rows give the
// frame or its content with the expected text. Records go to a temporary directory, which init()
// enters and cleanup() leaves for every row.
class TestReports : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void operatorTextOutlivesAnOlderReport();

    void positionReport_data();
    void positionReport();
    void messageReport_data();
    void messageReport();
    void twoMessagesShowTheLast();
    void receiveClearEmptiesTheBoxOnly();
    void feedback_data();
    void feedback();
    void suppressionsAreCounted();
    void cardInfo_data();
    void cardInfo();
    void beamLevels();
    void timeReport_data();
    void timeReport();
    void clearButtons();

private:
    QTemporaryDir m_logDir; // the decoders append their records here
    QString m_oldDir;
};

// Runs before every test and every data row, so no record file is written to the directory the
// tests were started from.
void TestReports::init()
{
    FailOnQtWarnings();
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_logDir.path()));
}

// Runs after a failure too; the directory has to be left before m_logDir removes it.
void TestReports::cleanup()
{
    QDir::setCurrent(m_oldDir);
}

void TestReports::positionReport_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("result");

    QTest::newRow("worked example") << ExamplePosition() << ExamplePositionText();

}

// The report comes without any request having been counted, which is the case where the rate has
// nothing to divide by.
void TestReports::positionReport()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, result);

    Console console;
    console.Feed(frame);
    QCOMPARE(console.Text(IDC_POS_RESULT), result);
    // The session keeps the text as GBK bytes, so it is converted before the comparison.
    QCOMPARE(Gbk::ToUnicode(console.probe.Session().PosResult().Text()), result);
    QCOMPARE(console.probe.Counters().PosSuccesses(), 1);
    QCOMPARE(console.Text(IDC_POS_OK), QStringLiteral("成功:1"));
    QCOMPARE(console.Text(IDC_POS_REQ), QStringLiteral("请求:0"));
    // One success against 0 requests has no rate, and the display says so in a word instead of a
    // number.
    QCOMPARE(console.Text(IDC_POS_RATE), QStringLiteral("abnormal"));
}

void TestReports::messageReport_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("intact");

    const std::uint32_t sender = 123456;
    // The length is in bits: 32 for four bytes. The leading A4 is not part of the text shown.
    QTest::newRow("mixed") << MessageReport(sender, 0x60, 32, Hex("A4414243")) << "ABC" << true;
    // Two GBK characters of two bytes each. The last argument makes the report carry a CRC error,
    // and its text is still shown.
    QTest::newRow("Chinese with CRC error")
        << MessageReport(sender, 0x40, 32, Hex("C4E3BAC3"), 0x01) << QStringLiteral("你好") << false;
}

// An intact message moves the received count and a damaged one the error count, never both.
// Nothing has been sent, so the rate of the count that moved reads "abnormal" (1 of 0), while the
// other keeps its opening 0%.
void TestReports::messageReport()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QFETCH(bool, intact);

    Console console;
    // Replaced, not added to: the box must hold the new message alone.
    console.SetText(IDC_MSG_RECV, QStringLiteral("older message"));
    console.Feed(frame);
    QCOMPARE(console.Text(IDC_MSG_RECV), text);
    QCOMPARE(Gbk::ToUnicode(console.probe.Session().MsgRecv().Text()), text);
    QCOMPARE(console.probe.Counters().MsgRx(), intact ? 1 : 0);
    QCOMPARE(console.probe.Counters().MsgCrcErrors(), intact ? 0 : 1);
    // Only the display of the counter that moved is rewritten.
    QCOMPARE(console.Text(IDC_MSG_RX), intact ? QStringLiteral("RX:1") : QStringLiteral("RX:0"));
    QCOMPARE(console.Text(IDC_MSG_RATE), intact ? QStringLiteral("abnormal") : QStringLiteral("成功率:0%"));
    QCOMPARE(console.Text(IDC_BER_COUNT), intact ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(console.Text(IDC_BER), intact ? QStringLiteral("0%") : QStringLiteral("abnormal"));
}

void TestReports::twoMessagesShowTheLast()
{
    Console console;
    // Both frames arrive in one piece and must be taken apart. The second has the CRC error, so
    // each count ends at 1 and the damaged text is the one left showing.
    console.Feed(MessageReport(1, 0x40, 16, "ab", 0x00) + MessageReport(1, 0x40, 16, "cd", 0x01));
    QCOMPARE(console.Text(IDC_MSG_RECV), QStringLiteral("cd"));
    QCOMPARE(console.probe.Counters().MsgRx(), 1);
    QCOMPARE(console.probe.Counters().MsgCrcErrors(), 1);
}

// What the operator types into a result box stays until a newer report
// comes; the report shown before the typing never comes back over it.
void TestReports::operatorTextOutlivesAnOlderReport()
{
    Console console;
    console.Feed(ExamplePosition());   // shown at the next refresh, not yet
    auto *box = console.probe.Control<QLineEdit>("IDC_POS_RESULT");
    // Goes straight to the widget, as typing would, while the report's text is still waiting in
    // the window.
    box->setText(QStringLiteral("operator's note"));
    // This refresh would bring in the waiting text; it has to give way to what the box now holds.
    console.probe.Refresh();
    QCOMPARE(box->text(), QStringLiteral("operator's note"));

    // The same position again. It counts as newer even though its text equals the one that was
    // dropped.
    console.Feed(ExamplePosition());
    QCOMPARE(console.Text(IDC_POS_RESULT), ExamplePositionText());
}

void TestReports::receiveClearEmptiesTheBoxOnly()
{
    Console console;
    // Two sent, one received intact and one damaged, so the counts and rates differ from those of
    // a fresh window.
    console.probe.CountMsgTxUpTo(2);
    console.Feed(MessageReport(1, 0x40, 16, "ab", 0x00) + MessageReport(1, 0x40, 16, "cd", 0x01));
    // The order matters: the check at the end takes the rate as entry 2.
    const int ids[] = {IDC_MSG_RX, IDC_MSG_TX, IDC_MSG_RATE, IDC_BER_COUNT, IDC_BER};
    QStringList before;
    for (int id : ids)
        before << console.Text(id);

    QVERIFY(console.Click("IDC_MSG_RECV_CLEAR"));
    QCOMPARE(console.Text(IDC_MSG_RECV), QString());
    QStringList after;
    for (int id : ids)
        after << console.Text(id);
    QCOMPARE(after, before);
    // 1 of 2. This shows that the comparison above was made on real figures and not on untouched
    // displays.
    QCOMPARE(before.at(2), QStringLiteral("成功率:50.00%"));
}

void TestReports::feedback_data()
{
    QTest::addColumn<QByteArray>("content");
    // Null and empty differ here: the test asks isNull(), so a row expecting an empty box would
    // have to give an empty, non-null string.
    QTest::addColumn<QString>("shown"); // a null text: the box keeps "before"

    // The literal is split because the D would otherwise be read as a further hex digit of the
    // escape, and its length is given because it starts with a zero byte. The 5 in the text is the
    // request count set by the test.
    QTest::newRow("positioning done") << QByteArray("\x00" "DWSQ", 5) << QStringLiteral("第5次定位申请成功");
    QTest::newRow("message CRC") << QByteArray("\x06" "TXSQ", 5) << QStringLiteral("第12次通信申请CRC错误");
    QTest::newRow("suppressed: nothing") << Hex("07 00000000") << QString();
}

// Feedback only quotes the counts: DWSQ the position requests, 5, and TXSQ the messages sent, 12.
// It must not move them, nor the successes, errors or rates.
void TestReports::feedback()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);

    Console console;
    console.probe.CountPosRequestsUpTo(5);
    console.probe.CountMsgTxUpTo(12);
    console.SetText(IDC_FEEDBACK, QStringLiteral("before"));
    // Taken after the counts are set and before the report, so that only the report could change
    // it.
    const QString rates = console.Text(IDC_POS_RATE) + console.Text(IDC_MSG_RATE) + console.Text(IDC_BER);

    console.Feed(Report("FKXX", 0, content));
    QCOMPARE(console.Text(IDC_FEEDBACK), shown.isNull() ? QStringLiteral("before") : shown);
    QCOMPARE(console.probe.Counters().PosRequests(), 5);
    QCOMPARE(console.probe.Counters().MsgTx(), 12);
    QCOMPARE(console.probe.Counters().PosSuccesses() + console.probe.Counters().MsgRx() + console.probe.Counters().MsgCrcErrors(), 0);
    QCOMPARE(console.Text(IDC_POS_RATE) + console.Text(IDC_MSG_RATE) + console.Text(IDC_BER), rates);
}

void TestReports::suppressionsAreCounted()
{
    Console console;
    // Starts from a cleared count, so three reports must give exactly 3.
    QVERIFY(console.Click("IDC_SUPPRESS_CLEAR"));
    console.SetText(IDC_FEEDBACK, QStringLiteral("before"));
    for (int i = 0; i < 3; ++i)
        console.Feed(Report("FKXX", 0, Hex("07 00000000")));
    QCOMPARE(console.probe.Counters().SuppressCount(), 3);
    QCOMPARE(console.Text(IDC_SUPPRESS_COUNT), QStringLiteral("3"));
    QCOMPARE(console.Text(IDC_FEEDBACK), QStringLiteral("before"));
}

void TestReports::cardInfo_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("freq");
    QTest::addColumn<QString>("addrText");
    QTest::addColumn<QByteArray>("addrHex");

    // 173041 is 2A3F1 in hex; the session keeps it as three full bytes, hence the leading zero.
    QTest::newRow("worked address") << 173041 << 5 << "173041" << QByteArray("02A3F1");
}

void TestReports::cardInfo()
{
    QFETCH(int, address);
    QFETCH(int, freq);
    QFETCH(QString, addrText);
    QFETCH(QByteArray, addrHex);

    Console console;
    console.Feed(CardReport(99, 1)); // a second report overwrites the first
    console.Feed(CardReport(std::uint32_t(address), freq));
    QCOMPARE(console.Text(IDC_LOCAL_ADDR), addrText);
    QCOMPARE(console.Text(IDC_SERVICE_FREQ), QString::number(freq));
    // The address is kept in two forms, hex digits for one use and decimal text for the display,
    // and both must come from the same report.
    QCOMPARE(console.probe.Session().LocalAddrHex(), addrHex);
    QCOMPARE(console.probe.Session().LocalAddr().Text(), addrText.toLatin1());
    QCOMPARE(console.probe.Session().ServiceFreqText().Text(), QByteArray::number(freq));
    QCOMPARE(console.probe.Session().ServiceFreq(), freq);
}

// A report may carry fewer than ten levels. Those it carries are replaced and the rest keep their
// earlier values.
void TestReports::beamLevels()
{
    Console console;
    // Four bytes come before the levels, then one byte for each beam, which sets beam n to n.
    console.Feed(Report("ZJXX", 0, Hex("00000000 0102030405060708090A")));  // 25 bytes
    QCOMPARE(console.Text(IDC_BEAM10), QStringLiteral("10"));
    // Only six levels: beams 1 to 6 become 4, 255 and four zeros, and beams 7 to 10 keep 7 to 10.
    // FF must read as 255, so the byte is unsigned.
    console.Feed(Report("ZJXX", 0, Hex("00000000 04FF00000000")));  // 21 bytes
    QStringList shown;
    // Relies on the ten beam ids being consecutive.
    for (int id = IDC_BEAM1; id <= IDC_BEAM10; ++id)
        shown << console.Text(id);
    QCOMPARE(shown, QStringList({"4", "255", "0", "0", "0", "0", "7", "8", "9", "10"}));
    // The session counts beams from 0, so 1 is the second beam and 6 the seventh, the first one
    // the short report left alone.
    QCOMPARE(console.probe.Session().BeamLevel(1).Text(), QByteArray("255"));
    QCOMPARE(console.probe.Session().BeamLevel(6).Text(), QByteArray("7"));
}

void TestReports::timeReport_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");

    // The year takes two bytes, high byte first: 07DE is 2014. Month and day are shown without a
    // leading zero, the time with two digits each.
    QTest::newRow("morning") << Hex("07DE 05 03 08 05 09") << "2014-5-3 08:05:09";
}

void TestReports::timeReport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);

    Console console;
    console.SetText(IDC_TIME, QStringLiteral("old"));
    console.Feed(Report("SJXX", 0, content));
    QCOMPARE(console.Text(IDC_TIME), text);
    QCOMPARE(console.probe.Session().TimeText().Text(), text.toLatin1());
}

void TestReports::clearButtons()
{
    Console console;
    // With the reports fed below, each of the six counts is above zero before the buttons are
    // pressed, so a button that missed one would show.
    console.probe.CountPosRequestsUpTo(2);
    console.probe.CountMsgTxUpTo(2);
    console.Feed(ExamplePosition() + MessageReport(1, 0x40, 8, "a", 0x00) + MessageReport(1, 0x40, 8, "a", 0x01)
                 + Report("FKXX", 0, Hex("07 00000000")));

    QVERIFY(console.Click("IDC_POS_CLEAR"));
    QVERIFY(console.Click("IDC_MSG_CLEAR"));
    QVERIFY(console.Click("IDC_SUPPRESS_CLEAR"));

    const QStringList shown = {console.Text(IDC_POS_REQ),   console.Text(IDC_POS_OK), console.Text(IDC_POS_RATE),
                               console.Text(IDC_MSG_RX),    console.Text(IDC_MSG_TX), console.Text(IDC_MSG_RATE),
                               console.Text(IDC_BER_COUNT), console.Text(IDC_BER),    console.Text(IDC_SUPPRESS_COUNT)};
    // After clearing, 0 of 0 reads 0%, unlike a success without a request, which reads "abnormal".
    QCOMPARE(shown, QStringList({QStringLiteral("请求:0"), QStringLiteral("成功:0"), QStringLiteral("成功率:0%"), "RX:0",
                                 "TX:0", QStringLiteral("成功率:0%"), "0", "0", "0"}));
    // The displays could be reset while the counters behind them kept their values, so those are
    // asked as well.
    QCOMPARE(console.probe.Counters().PosRequests() + console.probe.Counters().PosSuccesses() + console.probe.Counters().MsgTx()
                 + console.probe.Counters().MsgRx() + console.probe.Counters().MsgCrcErrors() + console.probe.Counters().SuppressCount(),
             0);
    QCOMPARE(console.probe.Counters().PosSuccessRate() + console.probe.Counters().MsgSuccessRate() + console.probe.Counters().MsgErrorRate(),
             0.0f);
    // The results stay on screen.
    QCOMPARE(console.Text(IDC_POS_RESULT), ExamplePositionText());
}

QTEST_MAIN(TestReports)
#include "tst_reportdisplays.moc"
