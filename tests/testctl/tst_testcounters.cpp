// The counters and the texts the window shows for them: the rate rule with
// C's rounding of the stored float, the zero-denominator texts, the clear
// buttons, suppressions and requests taken back.

#include "Gbk.h"
#include "RateText.h"
#include "TestCounters.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The nine texts in the window's order: positioning requests, successes,
// rate; messages sent, received, rate; CRC errors, error rate; suppressions.
QStringList ShownTexts(const CTestCounters &counters)
{
    // The order here is the contract with the Place enum and with kFresh: the tests compare by
    // position, so swapping two entries makes them check the wrong text. Only pointers into
    // counters are kept, and each text is read once in the loop below.
    const CShownText *texts[] = {&counters.PosRequestText(), &counters.PosSuccessText(), &counters.PosRateText(),
                                 &counters.MsgTxText(),      &counters.MsgRxText(),      &counters.MsgRateText(),
                                 &counters.CrcErrorText(),   &counters.ErrorRateText(),  &counters.SuppressText()};
    QStringList shown;
    for (const CShownText *text : texts)
        shown << Gbk::ToUnicode(text->Text());
    return shown;
}

// One letter per event: p positioning request, s position report, t message
// sent, r intact message, e message with a CRC error, x suppression; P and T
// take a positioning or message request back.
void Apply(CTestCounters &counters, const QByteArray &events)
{
    // Events are applied strictly from left to right, which matters for the rates: each one is
    // computed from the counts at that moment. An unknown letter fails the test, but QFAIL returns
    // from this function only, so the caller still goes on to its own comparisons.
    for (char event : events) {
        switch (event) {
        case 'p': counters.CountPositioningRequest(); break;
        case 's': counters.CountPosition(); break;
        case 't': counters.CountMessageSent(); break;
        case 'r': counters.CountMessageReceived(); break;
        case 'e': counters.CountCrcError(); break;
        case 'x': counters.CountSuppression(); break;
        case 'P': counters.UncountPositioningRequest(); break;
        case 'T': counters.UncountMessageSent(); break;
        default: QFAIL(qPrintable(QStringLiteral("no event '%1'").arg(event)));
        }
    }
}

// What an untouched CTestCounters shows. The two success rates carry their prefix here, while the
// rate rule writes a bare "0%" for 0 of 0, so a rate that was redrawn at zero can be told from one
// that was never touched.
const QStringList kFresh = {QStringLiteral("请求:0"), QStringLiteral("成功:0"), QStringLiteral("成功率:0%"),
                            "TX:0", "RX:0", QStringLiteral("成功率:0%"), "0", "0%", "0"};

// Builds a full expectation from the fresh texts plus the slots that differ. Slots not named must
// still read as fresh, so each row also checks that its events leave the other texts alone.
QStringList FreshWith(std::initializer_list<std::pair<int, QString>> changes)
{
    QStringList shown = kFresh;
    for (const auto &change : changes)
        shown[change.first] = change.second;
    return shown;
}

// Indices into the list from ShownTexts. The enum is unscoped so that its values convert to int in
// FreshWith and as list subscripts.
enum Place { PosReq, PosOk, PosRate, MsgTx, MsgRx, MsgRate, CrcCount, Ber, Suppress };

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with the _data suffix adds.
class TestCountersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void rateText_data();
    void rateText();
    void counting_data();
    void counting();
    void rateMembersKeepTheLastRate();
    void clearButtons_data();
    void clearButtons();
    void clearThenCountAgain();
};

void TestCountersTest::initTestCase()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestCountersTest::rateText_data()
{
    // The names and types must match the QFETCH calls in rateText. The counts below are written
    // with LL because a plain int would not match a qint64 column.
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // None of the formats holds a percent sign of its own; RateText appends it. The 0 flag in the
    // first has no effect without a field width, so "%0.2f" and "%.2f" print alike.
    const QString pos = QStringLiteral("成功率:%0.2f");
    const QString msg = QStringLiteral("成功率:%.2f");
    const QString ber = QStringLiteral("%.2f");
    QTest::newRow("1 of 3") << 1LL << 3LL << pos << QStringLiteral("成功率:33.33%");
    QTest::newRow("2 of 3") << 2LL << 3LL << pos << QStringLiteral("成功率:66.67%");
    QTest::newRow("1 of 6") << 1LL << 6LL << msg << QStringLiteral("成功率:16.67%");
    QTest::newRow("5 of 6") << 5LL << 6LL << ber << QStringLiteral("83.33%");
    QTest::newRow("none of 1") << 0LL << 1LL << pos << QStringLiteral("成功率:0.00%");
    QTest::newRow("3 of 2, not capped") << 3LL << 2LL << pos << QStringLiteral("成功率:150.00%");
    // 3.125 is exact: C rounds the tie to even where other printers round up.
    QTest::newRow("tie to even") << 1LL << 32LL << ber << QStringLiteral("3.12%");
    // The stored float rounds the other way than the double it came from.
    QTest::newRow("float rounds up: 1462 of 1491") << 1462LL << 1491LL << ber << QStringLiteral("98.06%");
    // The quotient is about 69.6950032 and would print as 69.70 from a double. The nearest float
    // is about 69.6949997, which prints as 69.69. The row above goes the other way, from about
    // 98.0549966 to 98.0550003.
    QTest::newRow("float rounds down: 1074 of 1541") << 1074LL << 1541LL << msg << QStringLiteral("成功率:69.69%");
    // With a denominator of 0 the format is not used, so the prefix vanishes too. The numerator
    // picks the text: "abnormal" if it is not 0, "0%" if it is.
    QTest::newRow("only the denominator 0") << 1LL << 0LL << pos << QStringLiteral("abnormal");
    QTest::newRow("both 0") << 0LL << 0LL << msg << QStringLiteral("0%");
    // Counts past 2^31 on a flooded line.
    QTest::newRow("3e9 of 4e9") << 3000000000LL << 4000000000LL << pos << QStringLiteral("成功率:75.00%");
    // Cut to 32 bits, both counts would be 0 and the text would be "0%".
    QTest::newRow("2^33 of 2^32") << (1LL << 33) << (1LL << 32) << ber << QStringLiteral("200.00%");
    QTest::newRow("2^31 + 1 of 2^31 + 2") << 2147483649LL << 2147483650LL << ber << QStringLiteral("100.00%");
    // 71582788300 as a double; the float keeps 24 bits of it.
    QTest::newRow("2^31 + 1 of 3") << 2147483649LL << 3LL << ber << QStringLiteral("71582785536.00%");
    QTest::newRow("above 2^31 of none") << 2147483648LL << 0LL << ber << QStringLiteral("abnormal");
}

void TestCountersTest::rateText()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    // Counts are never negative in these rows, so -1 cannot be a real rate and shows up if
    // RateText leaves the float unwritten.
    float stored = -1;
    // The encoded format is a temporary that lives until the end of this statement, long enough
    // for the pointer passed to RateText.
    const QByteArray text = RateText(numerator, denominator, Gbk::FromUnicode(format).constData(), &stored);
    QCOMPARE(Gbk::ToUnicode(text), expected);
    // QCOMPARE allows floats a small relative difference, so this checks the stored value only
    // roughly; the printed text above is what pins down the rounding.
    if (denominator != 0)
        QCOMPARE(stored, float(double(numerator) * 100.0 / double(denominator)));
}

void TestCountersTest::counting_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("3 requests, 2 reports")
        << QByteArray("pppss")
        << FreshWith({{PosReq, QStringLiteral("请求:3")}, {PosOk, QStringLiteral("成功:2")},
                      {PosRate, QStringLiteral("成功率:66.67%")}});
    QTest::newRow("2 requests, 3 reports")
        << QByteArray("ppsss")
        << FreshWith({{PosReq, QStringLiteral("请求:2")}, {PosOk, QStringLiteral("成功:3")},
                      {PosRate, QStringLiteral("成功率:150.00%")}});
    // One request makes the denominator 1, so the rate goes through the format and gets two
    // decimals, unlike the fresh "0%".
    QTest::newRow("1 request, no report")
        << QByteArray("p") << FreshWith({{PosReq, QStringLiteral("请求:1")}, {PosRate, QStringLiteral("成功率:0.00%")}});
    QTest::newRow("report without a request")
        << QByteArray("s") << FreshWith({{PosOk, QStringLiteral("成功:1")}, {PosRate, "abnormal"}});
    // Both message rates are measured against the messages sent: 3 of 4 intact and 1 of 4 with a
    // CRC error.
    QTest::newRow("4 sent, 3 intact, 1 CRC error")
        << QByteArray("ttttrrre")
        << FreshWith({{MsgTx, "TX:4"}, {MsgRx, "RX:3"}, {MsgRate, QStringLiteral("成功率:75.00%")}, {CrcCount, "1"},
                      {Ber, "25.00%"}});
    // Sending changes the denominator of both message rates, so both are redrawn.
    QTest::newRow("1 sent, nothing back")
        << QByteArray("t") << FreshWith({{MsgTx, "TX:1"}, {MsgRate, QStringLiteral("成功率:0.00%")}, {Ber, "0.00%"}});
    // The message rate is not rewritten by a CRC error.
    QTest::newRow("CRC error without a request")
        << QByteArray("e") << FreshWith({{CrcCount, "1"}, {Ber, "abnormal"}});
    // The error rate reads "0%" here whether it is redrawn or not, since 0 of 0 gives the same
    // text as the fresh one.
    QTest::newRow("intact message without a request")
        << QByteArray("r") << FreshWith({{MsgRx, "RX:1"}, {MsgRate, "abnormal"}});
    QTest::newRow("suppressions") << QByteArray("xxx") << FreshWith({{Suppress, "3"}});
    // Taking back redraws with the rate rule: "0%" without the prefix.
    QTest::newRow("taken back at 0 stays 0")
        << QByteArray("PTPT") << FreshWith({{PosRate, "0%"}, {MsgRate, "0%"}});
    // The rate passes from 1 of 1 to 1 of 0; the report stays counted when its request is taken
    // back.
    QTest::newRow("taken back below a report")
        << QByteArray("psP") << FreshWith({{PosOk, QStringLiteral("成功:1")}, {PosRate, "abnormal"}});
    QTest::newRow("one positioning request taken back")
        << QByteArray("pppsP")
        << FreshWith({{PosReq, QStringLiteral("请求:2")}, {PosOk, QStringLiteral("成功:1")},
                      {PosRate, QStringLiteral("成功率:50.00%")}});
    // Taking back one of two requests redraws both rates, each from 1 of 2 to 1 of 1.
    QTest::newRow("one message request taken back")
        << QByteArray("ttreT")
        << FreshWith({{MsgTx, "TX:1"}, {MsgRx, "RX:1"}, {MsgRate, QStringLiteral("成功率:100.00%")}, {CrcCount, "1"},
                      {Ber, "100.00%"}});
}

void TestCountersTest::counting()
{
    QFETCH(QByteArray, events);
    QFETCH(QStringList, shown);

    CTestCounters counters;
    Apply(counters, events);
    QCOMPARE(ShownTexts(counters), shown);
}

// Only a rate with a denominator is stored; the last one stays meanwhile.
void TestCountersTest::rateMembersKeepTheLastRate()
{
    CTestCounters counters;
    // Leaves 1 report for 2 requests and 2 intact messages for 2 sent.
    Apply(counters, "ppsttrr");
    QCOMPARE(counters.PosSuccessRate(), 50.0f);
    QCOMPARE(counters.MsgSuccessRate(), 100.0f);
    // The first P and the first T still leave a denominator of 1 and store a rate; the second of
    // each brings it to 0 and stores nothing. The CRC error comes after that, so it cannot store a
    // rate either.
    Apply(counters, "PPTTe");
    QCOMPARE(counters.PosRequests(), std::int64_t(0));
    QCOMPARE(counters.MsgTx(), std::int64_t(0));
    QCOMPARE(counters.PosSuccessRate(), 100.0f);   // 1 of 1 before the last one went
    QCOMPARE(counters.MsgSuccessRate(), 200.0f);   // 2 of 1
    // Last stored as 0 of 1, before the CRC error arrived.
    QCOMPARE(counters.MsgErrorRate(), 0.0f);
    // The text follows the current counts although the stored rate still holds 100.
    QCOMPARE(Gbk::ToUnicode(counters.PosRateText().Text()), QStringLiteral("abnormal"));
}

void TestCountersTest::clearButtons_data()
{
    QTest::addColumn<int>("button");   // 0 positioning, 1 messages, 2 suppressions
    QTest::addColumn<QStringList>("shown");

    // The texts after the events "ppsttrex" in clearButtons; the two must be changed together. No
    // slot is at its fresh value, so clearing too much or too little is visible.
    const QStringList busy = {QStringLiteral("请求:2"), QStringLiteral("成功:1"), QStringLiteral("成功率:50.00%"),
                              "TX:2", "RX:1", QStringLiteral("成功率:50.00%"), "1", "50.00%", "1"};
    // Each expectation starts as a copy of busy and resets only its own group, so the row also
    // proves that the button leaves the other two groups alone.
    QStringList positioning = busy;
    positioning[PosReq] = QStringLiteral("请求:0");
    positioning[PosOk] = QStringLiteral("成功:0");
    positioning[PosRate] = QStringLiteral("成功率:0%");
    // The error rate is left a bare 0, without the "%" of the rate rule.
    QStringList messages = busy;
    messages[MsgTx] = "TX:0";
    messages[MsgRx] = "RX:0";
    messages[MsgRate] = QStringLiteral("成功率:0%");
    messages[CrcCount] = "0";
    messages[Ber] = "0";
    QStringList suppressions = busy;
    suppressions[Suppress] = "0";

    QTest::newRow("positioning") << 0 << positioning;
    QTest::newRow("messages") << 1 << messages;
    QTest::newRow("suppressions") << 2 << suppressions;
}

void TestCountersTest::clearButtons()
{
    QFETCH(int, button);
    QFETCH(QStringList, shown);

    CTestCounters counters;
    Apply(counters, "ppsttrex");
    switch (button) {
    case 0: counters.ClearPositioning(); break;
    case 1: counters.ClearMessages(); break;
    default: counters.ClearSuppressions(); break;
    }
    QCOMPARE(ShownTexts(counters), shown);
    // Indexed by button, like the rates below. Counts do not go below 0, so a sum of 0 means that
    // each of its counters is 0.
    const std::int64_t cleared[] = {counters.PosRequests() + counters.PosSuccesses(),
                                    counters.MsgTx() + counters.MsgRx() + counters.MsgCrcErrors(),
                                    counters.SuppressCount()};
    QCOMPARE(cleared[button], std::int64_t(0));
    // Suppressions have no rate; the constant only fills the slot for button 2.
    const float rates[] = {counters.PosSuccessRate(), counters.MsgSuccessRate() + counters.MsgErrorRate(), 0.0f};
    QCOMPARE(rates[button], 0.0f);
}

void TestCountersTest::clearThenCountAgain()
{
    CTestCounters counters;
    // Raises both groups above zero so that anything surviving the clear would show in the second
    // round.
    Apply(counters, "ppssttrre");
    counters.ClearMessages();
    counters.ClearPositioning();
    // The new message must count from zero: 0 of 1 for both rates, where leftover counts would
    // give 200.00% and 100.00%. The report meets no request, so its rate is "abnormal" instead of
    // a percentage from the two cleared requests.
    Apply(counters, "ts");
    QCOMPARE(ShownTexts(counters), FreshWith({{PosOk, QStringLiteral("成功:1")}, {PosRate, "abnormal"}, {MsgTx, "TX:1"},
                                         {MsgRate, QStringLiteral("成功率:0.00%")}, {Ber, "0.00%"}}));
}

// Runs the tests without creating an application object, so no test here may depend on one or on
// its event loop.
QTEST_APPLESS_MAIN(TestCountersTest)
#include "tst_testcounters.moc"
