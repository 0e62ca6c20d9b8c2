// The console end to end: the main window with its real serial port, talking
// through a pseudo-terminal to corvane-sim, checked on the controls, the
// counters, the result logs and the simulator's own counts.

#include "FailOnWarnings.h"
#include "E2eFixture.h"
#include "Requests.h"

#include <QRegularExpression>

namespace {

// Reads the literal as UTF-8, so the Chinese texts below compare equal to what the controls show.
QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Degrees, minutes and the height after h are fixed; the time, the seconds of arc and the
// two-digit height after H may vary. The pattern has no anchors, so LogMatches and the card check
// test add them where the whole text must match.
const QString kPositionPattern =
    QStringLiteral(R"(T:\d{1,2}:\d{1,2}:\d{1,2}\.\d{1,2} 经:116/23/\d{1,2}\.\d 纬:39/54/\d{1,2}\.\d H:\d{2}米 h:8米)");
const QString kStampPattern = QStringLiteral(R"(\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))");

// The whole log must be these records, each after a CR LF.
bool LogMatches(const QString &log, const QStringList &recordPatterns)
{
    // For one record this builds \A, CR LF, stamp, record, \z. A missing, additional or reordered
    // record therefore fails, and an empty list matches only an empty log. \z is used because $
    // would also accept a line break left at the end.
    QString pattern;
    for (const QString &record : recordPatterns)
        pattern += QStringLiteral("\r\n") + kStampPattern + record;
    return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z")).match(log).hasMatch();
}

// LogMatches takes patterns, so literal text has to come through here: in "(成功率:100.00%)" the
// brackets would otherwise form a group and the dot would match any character.
QString Escaped(const QString &text)
{
    return QRegularExpression::escape(text);
}

} // namespace

class TstE2e : public QObject {
    Q_OBJECT

private slots:
    void init();
    // The window reads and writes its settings here, never the operator's.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void cardCheckAndPositioning();
    void selfCheckTimeAndSettings();
    void messageForms_data();
    void messageForms();
    void continuousPositioning();
    void mixedTestAlternates();
    void tooEarlyRequestWaits();
    void faultCountsMatchTheSimulator();
    void simulatorEndClosesThePort();
    void rawBoxFollowsAFlood_data();
    void rawBoxFollowsAFlood();

private:
    // A member, because the folder is deleted with this object and XDG_CONFIG_HOME points to it
    // until the last test has run.
    QTemporaryDir m_config;
};

void TstE2e::cardCheckAndPositioning()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--address", "2001", "--service-freq", "60"}));
    QVERIFY(rig.OpenPort());
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("CLOSE"));

    rig.Click("IDC_IC_CHECK");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("2001"), 3000);
    QCOMPARE(rig.Text(IDC_SERVICE_FREQ), QStringLiteral("60"));
    // The same address in six hex digits: 0x7D1 = 7 * 256 + 209 = 2001.
    QCOMPARE(rig.probe.Session().LocalAddrHex(), QByteArray("0007D1"));
    QCOMPARE(rig.probe.Session().ServiceFreq(), 60);

    rig.Click("IDC_POS_ONCE");
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Text(IDC_POS_RESULT).isEmpty(), 3000);
    const QString result = rig.Text(IDC_POS_RESULT);
    QVERIFY2(QRegularExpression(QStringLiteral("\\A") + kPositionPattern + QStringLiteral("\\z")).match(result).hasMatch(),
             qPrintable(result));
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_FEEDBACK), U("第1次定位申请成功"), 3000);
    QCOMPARE(rig.Text(IDC_POS_REQ), U("请求:1"));
    QCOMPARE(rig.Text(IDC_POS_OK), U("成功:1"));
    QCOMPARE(rig.Text(IDC_POS_RATE), U("成功率:100.00%"));
    // Records reach the disk within a tenth of a second of their read.
    QTRY_VERIFY_WITH_TIMEOUT(LogMatches(rig.Log(PositionLogSuffix()), {Escaped(result) + Escaped(U(" (成功率:100.00%)"))}),
                             1000);

    // The countdown runs from the service frequency the card reported.
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_COUNTDOWN), QStringLiteral("59"), 2500);

    const QJsonObject counts = rig.sim.Stop();
    QCOMPARE(Count(counts, "requests", "ICJC"), 1);
    QCOMPARE(Count(counts, "requests", "DWSQ"), 1);
    QCOMPARE(Count(counts, "reports", "DWXX"), 1);
    QCOMPARE(Count(counts, "requests", "bad_checksum"), 0);
}

void TstE2e::selfCheckTimeAndSettings()
{
    E2eRig rig;
    // A paced line, as a real one at 9600 baud would be.
    QVERIFY(rig.StartSim({"--baud", "9600"}));
    // The rate is picked before the port is opened and equals the simulator's --baud.
    rig.Choose("IDC_BAUD", QStringLiteral("9600"));
    QVERIFY(rig.OpenPort());

    rig.Click("IDC_SIGNAL_CHECK");
    QCOMPARE(rig.Text(IDC_SIGNAL_FREQ), QStringLiteral("0"));
    // The last of the ten boxes is awaited; the loop below then reads all of them without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Text(IDC_BEAM10).isEmpty(), 3000);
    // The loop relies on the ten beam controls having consecutive ids. Each box must hold exactly
    // one digit from 0 to 4.
    for (int id = IDC_BEAM1; id <= IDC_BEAM10; ++id)
        QVERIFY2(QRegularExpression(QStringLiteral("\\A[0-4]\\z")).match(rig.Text(id)).hasMatch(), qPrintable(rig.Text(id)));

    // Every second until another frequency is asked for.
    rig.SetText(IDC_TIME_FREQ, QStringLiteral("1"));
    rig.Click("IDC_TIME_OUT");
    // The space at the end matters: without it, a day such as 2024-1-1 would also match the start
    // of 2024-1-12.
    const QString today = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-M-d "));
    QTRY_VERIFY_WITH_TIMEOUT(rig.Text(IDC_TIME).startsWith(today), 3000);
    // A second, different time shows that the reports repeat and that the first was not just a
    // single answer.
    const QString first = rig.Text(IDC_TIME);
    QTRY_VERIFY_WITH_TIMEOUT(rig.Text(IDC_TIME) != first, 3000);
    rig.SetText(IDC_TIME_FREQ, QStringLiteral("0"));
    rig.Click("IDC_TIME_OUT");

    rig.Click("IDC_BEAM_SET");
    rig.Click("IDC_BAUD_SET");
    // Longer than the 1 s period, so time reports that had not been stopped would go on adding to
    // the count, and the two settings have time to be acknowledged.
    QTest::qWait(1500);
    const QJsonObject counts = rig.sim.Stop();
    QCOMPARE(Count(counts, "requests", "XTZJ"), 1);
    // One request with frequency 1 and one with frequency 0.
    QCOMPARE(Count(counts, "requests", "SJSC"), 2);
    QCOMPARE(Count(counts, "requests", "BSSZ"), 1);
    QCOMPARE(Count(counts, "requests", "CKSC"), 1);
    QCOMPARE(Count(counts, "reports", "FKXX"), 2);   // the two settings acknowledged
    // Stopped: the reports at 1 s and the last one asked with frequency 0.
    const int times = Count(counts, "reports", "SJXX");
    // The lower bound is the two different times seen in the window plus the answer to the last
    // request. The upper one leaves room for reports that came while the test was waiting.
    QVERIFY2(times >= 3 && times <= 5, QByteArray::number(times).constData());
}

// Each row gives the message type, the text put in the box and the text expected back. An empty
// typed text means that the window fills in its own test text.
void TstE2e::messageForms_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("received");

    QTest::newRow("汉字") << U("汉字") << U("北斗短报文，你好！") << U("北斗短报文，你好！");
    // Five digits do not fill whole bytes, yet the text must come back without a padding digit.
    QTest::newRow("代码, odd count of digits") << U("代码") << U("A1B2C") << U("A1B2C");
    QTest::newRow("代码, whole bytes") << U("代码") << U("0123456789ABCDEF") << U("0123456789ABCDEF");
    QTest::newRow("混发 with its test text") << U("混发") << QString() << Gbk::ToUnicode(MixedModeTestText());
    QTest::newRow("混发 with a typed text") << U("混发") << U("测试ABC-123") << U("测试ABC-123");
}

void TstE2e::messageForms()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, received);

    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0"}));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    // The local address must be known before the message is sent, because the recipient box is
    // filled from it.
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"), 3000);

    rig.Choose("IDC_MSG_TYPE", type);
    rig.SetText(IDC_MSG_TEXT, typed);
    rig.Click("IDC_MSG_ONCE");
    // To itself by default: the recipient box takes the local address.
    QCOMPARE(rig.Text(IDC_MSG_DEST), QStringLiteral("173041"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_MSG_RECV), received, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_FEEDBACK), U("第1次通信申请成功"), 3000);
    QCOMPARE(rig.Text(IDC_MSG_TX), QStringLiteral("TX:1"));
    QCOMPARE(rig.Text(IDC_MSG_RX), QStringLiteral("RX:1"));
    QCOMPARE(rig.Text(IDC_MSG_RATE), U("成功率:100.00%"));
    QCOMPARE(rig.Text(IDC_BER_COUNT), QStringLiteral("0"));
    QCOMPARE(rig.Text(IDC_BER), QStringLiteral("0.00%"));
    if (typed.isEmpty())
        QCOMPARE(rig.Text(IDC_MSG_TEXT), received);   // the test text is shown where it is typed
    // The sender in the record is the terminal's own address, since the message went to itself.
    // The record is escaped as a whole, because the received text and the rates may hold
    // characters with a meaning in a pattern.
    QTRY_VERIFY2_WITH_TIMEOUT(LogMatches(rig.Log(MessageLogSuffix()),
                                         {Escaped(U("发信方[173041]:") + received + U(" (成功率:100.00%, 误码率:0.00%)"))}),
                              qPrintable(rig.Log(MessageLogSuffix())), 1000);

    const QJsonObject counts = rig.sim.Stop();
    QCOMPARE(Count(counts, "requests", "TXSQ"), 1);
    QCOMPARE(Count(counts, "messages", "intact"), 1);
}

void TstE2e::continuousPositioning()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0"}));
    QVERIFY(rig.OpenPort());
    // Set before the method is chosen: that choice starts the test at once and disables this box.
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    // Started before the test, so the time measured cannot come out shorter than the test's own.
    QElapsedTimer clock;
    clock.start();
    rig.Choose("IDC_TEST_METHOD", U("连续定位"));
    QCOMPARE(rig.probe.Counters().PosRequests(), 1);   // the first goes at once
    QVERIFY(!rig.probe.Enabled(IDC_TEST_FREQ));
    QVERIFY(!rig.probe.Enabled(IDC_POS_ONCE));
    QVERIFY(rig.probe.Enabled(IDC_MSG_ONCE));
    QCOMPARE(rig.probe.Scheduler().TestPeriodMs(), 1000u);

    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.Counters().PosRequests(), 4, 5000);
    // Four requests span three periods: at 0, 1, 2 and 3 s. That is about 3000 ms, and 2900 leaves
    // 100 ms for timer tolerance while still catching requests sent too fast.
    QVERIFY2(clock.elapsed() >= 2900, QByteArray::number(clock.elapsed()).constData());
    rig.Choose("IDC_TEST_METHOD", U("普通模式"));
    QVERIFY(rig.probe.Enabled(IDC_POS_ONCE));
    QVERIFY(rig.probe.Enabled(IDC_TEST_FREQ));
    rig.WaitForQuiet();
    // Read again after the quiet wait, so a request sent after the switch to normal mode would
    // show as a fifth.
    QCOMPARE(rig.probe.Counters().PosRequests(), 4);   // stopped
    QCOMPARE(rig.probe.Counters().PosSuccesses(), 4);
    QCOMPARE(rig.Text(IDC_POS_RATE), U("成功率:100.00%"));
    // Each record starts with one CR LF, so counting them counts the records.
    QTRY_COMPARE_WITH_TIMEOUT(rig.Log(PositionLogSuffix()).count(QStringLiteral("\r\n")), 4, 1000);
    QCOMPARE(Count(rig.sim.Stop(), "requests", "DWSQ"), 4);
}

void TstE2e::mixedTestAlternates()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0"}));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"), 3000);
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));

    // Watch the two request counters and write down which one moves.
    QString order;
    // How much of each counter is already written to the order. The loops catch up from here, so a
    // counter that moved by two between polls adds two letters.
    int pos = 0;
    int msg = 0;
    QTimer watch;
    // The lambda holds references to order, pos and msg; they are declared before the timer and so
    // outlive it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (; pos < rig.probe.Counters().PosRequests(); ++pos)
            order += QLatin1Char('P');
        for (; msg < rig.probe.Counters().MsgTx(); ++msg)
            order += QLatin1Char('M');
    });
    // Polling starts before the test so that the first request is recorded too. If both counters
    // moved within one 20 ms poll, P would be written first whatever the real order, so the
    // interval must stay far below the 1 s period.
    watch.start(20);
    rig.Choose("IDC_TEST_METHOD", U("混合测试"));
    QVERIFY(!rig.probe.Enabled(IDC_POS_ONCE));
    QVERIFY(!rig.probe.Enabled(IDC_MSG_ONCE));
    QTRY_VERIFY_WITH_TIMEOUT(order.size() >= 5, 7000);
    rig.Choose("IDC_TEST_METHOD", U("普通模式"));
    watch.stop();
    // Only the first five are compared, as more may have been written by the time the test stops.
    QCOMPARE(order.left(5), QStringLiteral("PMPMP"));

    rig.WaitForQuiet();
    // The counters are compared with each other, not with fixed numbers, because how many requests
    // went out before the stop depends on timing.
    QCOMPARE(rig.probe.Counters().PosSuccesses(), rig.probe.Counters().PosRequests());
    QCOMPARE(rig.probe.Counters().MsgRx(), rig.probe.Counters().MsgTx());
    QCOMPARE(rig.Text(IDC_MSG_RECV), Gbk::ToUnicode(MixedModeTestText()));
}

void TstE2e::tooEarlyRequestWaits()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "5"}));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    // Waiting for the card's answer makes sure the window knows the 5 s frequency before the first
    // request.
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_SERVICE_FREQ), QStringLiteral("5"), 3000);

    rig.Click("IDC_POS_ONCE");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_FEEDBACK), U("第1次定位申请成功"), 3000);
    // The position follows its feedback; the operator asks again once it shows.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.Text(IDC_POS_RESULT).isEmpty(), 3000);
    rig.Click("IDC_POS_ONCE");
    QTRY_VERIFY_WITH_TIMEOUT(rig.Text(IDC_FEEDBACK).startsWith(U("频度未到")), 3000);
    const QString feedback = rig.Text(IDC_FEEDBACK);
    // The wait told is 5 or 4 seconds, depending on how much of the interval had passed when the
    // second request arrived.
    QVERIFY2(feedback == U("频度未到，等待5秒!NV") || feedback == U("频度未到，等待4秒!NV"), qPrintable(feedback));
    rig.WaitForQuiet();
    // The refused request still counts as a request: 1 success out of 2 gives the 50.00% below.
    QCOMPARE(rig.probe.Counters().PosRequests(), 2);
    QCOMPARE(rig.probe.Counters().PosSuccesses(), 1);
    QCOMPARE(rig.Text(IDC_POS_RATE), U("成功率:50.00%"));
    QVERIFY(rig.Text(IDC_POS_RESULT).isEmpty());   // emptied by the refused request

    const QJsonObject counts = rig.sim.Stop();
    QCOMPARE(Count(counts, "feedback", "04"), 1);
    QCOMPARE(Count(counts, "reports", "DWXX"), 1);
}

void TstE2e::faultCountsMatchTheSimulator()
{
    E2eRig rig;
    // The checks at the end demand that each of the six faults happened at least once. A change to
    // the seed, the rates or the number of requests can therefore fail the test with the console
    // unchanged.
    QVERIFY(rig.StartSim({"--service-freq", "0", "--seed", "5", "--crc-error-rate", "0.3", "--suppress-rate", "0.2",
                          "--fail-rate", "0.1", "--no-fix-rate", "0.15", "--corrupt-rate", "0.1", "--drop-rate", "0.1"}));
    QVERIFY(rig.OpenPort());
    // No card check: it could be among the dropped. The recipient is typed.
    rig.SetText(IDC_MSG_DEST, QStringLiteral("173041"));
    rig.Choose("IDC_MSG_TYPE", U("代码"));
    rig.SetText(IDC_MSG_TEXT, QStringLiteral("0123456789"));
    // Even steps ask for a position and odd ones send a message, 20 of each. qWait keeps the event
    // loop running, so answers are handled between the clicks.
    for (int i = 0; i < 40; ++i) {
        rig.Click(i % 2 == 0 ? "IDC_POS_ONCE" : "IDC_MSG_ONCE");
        QTest::qWait(40);
    }
    // Answers still on their way must be counted by the window before the simulator is stopped and
    // its totals are compared.
    rig.WaitForQuiet();
    const QJsonObject counts = rig.sim.Stop();
    QVERIFY(!counts.isEmpty());

    rig.CompareCountsWithSim(counts);
    QCOMPARE(rig.probe.Counters().MsgCrcErrors(), Count(counts, "messages", "crc_error"));
    QCOMPARE(rig.probe.Counters().SuppressCount(), Count(counts, "feedback", "07"));
    QCOMPARE(rig.Text(IDC_SUPPRESS_COUNT), QString::number(Count(counts, "feedback", "07")));
    QCOMPARE(rig.Text(IDC_BER_COUNT), QString::number(Count(counts, "messages", "crc_error")));
    // Each record in the logs stands for one report the console counted.
    QCOMPARE(rig.Log(PositionLogSuffix()).count(QStringLiteral("\r\n(")), rig.probe.Counters().PosSuccesses());
    // Messages with a CRC error are logged as well, so they are added to those received. The
    // bracket in the searched text is the start of the stamp, which ties each match to the
    // beginning of a record.
    QCOMPARE(rig.Log(MessageLogSuffix()).count(QStringLiteral("\r\n(")),
             rig.probe.Counters().MsgRx() + rig.probe.Counters().MsgCrcErrors());
    // The comparison means something only if every fault happened.
    for (const char *fault : {"crc_error", "suppress", "fail", "no_fix", "corrupt", "drop"})
        QVERIFY2(Count(counts, "faults", fault) > 0, fault);
}

void TstE2e::rawBoxFollowsAFlood_data()
{
    QTest::addColumn<bool>("hex");
    QTest::newRow("text") << false;
    QTest::newRow("hex") << true;
}

// The raw receive box on a flooded line, read after read: it is fed every
// byte that arrived, never holds 20 lines, and shows what a box fed the
// same bytes one by one at its width shows, emptyings included.
void TstE2e::rawBoxFollowsAFlood()
{
    QFETCH(bool, hex);
    E2eRig rig;
    QVERIFY(rig.StartSim({"--flood", "--baud", "115200"}));
    QByteArray arrived;
    connect(&rig.dlg.Terminal(), &CTerminal::received, this, [&](const QByteArray &bytes) { arrived += bytes; });
    if (hex)
        rig.Click("IDC_HEX_RECV");
    QVERIFY(rig.OpenPort());
    CRawView *box = rig.probe.RawBox();
    int mostLines = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        QTest::qWait(20);
        mostLines = qMax(mostLines, box->LineCount());
    }
    rig.Click("IDC_OPEN");
    rig.probe.Refresh();
    QVERIFY2(arrived.size() > 5000, QByteArray::number(arrived.size()).constData());
    QCOMPARE(box->Model().BytesFed(), arrived.size());
    QVERIFY2(mostLines < 20, QByteArray::number(mostLines).constData());
    CRawViewModel oneByOne;
    oneByOne.SetWidth(box->Model().Width());
    oneByOne.SetHexView(hex);
    int emptyings = 0;
    for (char c : std::as_const(arrived))
        emptyings += oneByOne.Feed(std::uint8_t(c)) ? 1 : 0;
    QVERIFY(emptyings > 3);
    QCOMPARE(box->Text(), oneByOne.Text());
}

// Without 断开后自动重连: waiting for a lost terminal is tried elsewhere.
void TstE2e::simulatorEndClosesThePort()
{
    E2eRig rig;
    rig.dlg.Menu().SetAutoReconnect(false);
    QVERIFY(rig.StartSim({"--service-freq", "0"}));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"), 3000);

    // Like an adapter pulled out: the far end of the line goes away.
    rig.sim.Stop();
    // Nobody clicks the button here: the window has to notice the lost line and close the port by
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.PortOpen(), 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.boxes.Saw(QStringLiteral("Application Error")), 3000);
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(rig.probe.Enabled(IDC_PORT));
    QVERIFY(rig.probe.Enabled(IDC_BAUD));

    // Still answering the operator: a request finds the port closed and
    // changes nothing, and a new terminal on the same COM opens again.
    rig.Click("IDC_POS_ONCE");
    // The refused click leaves the counter at 0, which is why a single success is expected after
    // the port is opened again.
    QCOMPARE(rig.probe.Counters().PosRequests(), 0);
    SimProcess again;
    QVERIFY2(again.Start({"--service-freq", "0"}), qPrintable(again.Error()));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_POS_ONCE");
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.Counters().PosSuccesses(), 1, 3000);
    // With the port open this button closes it. Doing so before the simulator stops keeps its end
    // from being taken for another lost terminal.
    rig.Click("IDC_OPEN");
    again.Stop();
}

// Qt Test calls this before each test function and each data row, so the rule on warnings is set
// anew every time.
void TstE2e::init()
{
    FailOnQtWarnings();
}

QTEST_MAIN(TstE2e)
#include "tst_e2e.moc"
