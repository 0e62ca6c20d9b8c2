// Response times as scripted timelines: "ms event" steps, where the events
// are requests going out and answers coming back, and the figures that
// each kind ends with.

#include "ResponseTimes.h"
#include "TestFrames.h"

#include <QtTest>

using TestFrames::Hex;

namespace {

// Our address is 1.
SentRequest Sent(const QString &event)
{
    // The address 1 given to each request is our own. The positioning request carries no message,
    // so only feedback and a position can answer it.
    if (event == "DWSQ")
        return {Instruction::DWSQ, 1, {}, std::nullopt};
    if (event == "TXSQ")
        return {Instruction::TXSQ, 1, {}, SentMessage{MessageType::Code, "12", 2}};
    // The recipient equals the sender, so this message comes back to us and opens a wait for its
    // return. Plain "TXSQ" goes to 2 and opens none.
    if (event == "TXSQself")
        return {Instruction::TXSQ, 1, {}, SentMessage{MessageType::Code, "12", 1}};
    // qFatal ends the run, so a misspelt step cannot pass as a silent gap in a timeline.
    qFatal("unknown request %s", qPrintable(event));
}

// Reports as the session passes them on: decoded from their frames.
ReceivedReport Received(const QString &event)
{
    QByteArray frame;
    if (event == "DWXX") {
        frame = TestFrames::PositionReport(1);
    } else if (event == "TXXX") {
        // The 32 bits are the four content bytes A4 41 42 43.
        frame = TestFrames::MessageReport(1, 0x60, 32, Hex("A4414243"), 0, 1);
    } else if (event.startsWith("FK")) {
        // FK<flag><instruction>: "FK00DWSQ", "FK07"
        const QByteArray flag = QByteArray::fromHex(event.mid(2, 2).toLatin1());
        // "FK07" names no instruction, so four zero bytes fill its place and the content is five
        // bytes long in both forms.
        const QByteArray letters = event.size() > 4 ? event.mid(4).toLatin1() : QByteArray(4, '\0');
        frame = TestFrames::FeedbackReport(1, flag + letters);
    } else {
        qFatal("unknown report %s", qPrintable(event));
    }
    return {InstructionOf(frame), UserAddressOf(frame), frame, DecodeReport(frame), QByteArray()};
}

QString Text(const ResponseFigures &f)
{
    // All five figures go into one string, so a single comparison covers them and a mismatch
    // prints the whole set.
    return QStringLiteral("n=%1 med=%2 p95=%3 max=%4 un=%5")
        .arg(f.count).arg(f.median).arg(f.p95).arg(f.max).arg(f.unanswered);
}

} // namespace

class TestResponseTimes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void timelines_data();
    void timelines();
    void manySamplesGivePercentiles();
};

void TestResponseTimes::timelines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("posFeedback");
    QTest::addColumn<QString>("posFix");
    QTest::addColumn<QString>("msgFeedback");
    QTest::addColumn<QString>("msgReturn");
    QTest::addColumn<int>("unpaired");

    const QString none = "n=0 med=0 p95=0 max=0 un=0";
    // Each figure is measured from its own request: the message goes out at 1000, so its feedback
    // at 1080 gives 80 and its return at 1500 gives 500.
    QTest::newRow("answered in time")
        << "0 DWSQ;120 FK00DWSQ;900 DWXX;1000 TXSQself;1080 FK00TXSQ;1500 TXXX"
        << "n=1 med=120 p95=120 max=120 un=0" << "n=1 med=900 p95=900 max=900 un=0"
        << "n=1 med=80 p95=80 max=80 un=0" << "n=1 med=500 p95=500 max=500 un=0" << 0;
    QTest::newRow("a message to another address is not awaited back")
        << "0 TXSQ;50 FK00TXSQ;70 TXXX" << none << none
        << "n=1 med=50 p95=50 max=50 un=0" << none << 1;
    // The request at 1000 closes both waits of the first one as unanswered. The one at 2000 closes
    // only the second's wait for a position. The last request's waits are still open and count
    // nowhere.
    QTest::newRow("missing answers count when the next request goes out")
        << "0 DWSQ;1000 DWSQ;1100 FK00DWSQ;2000 DWSQ"
        << "n=1 med=100 p95=100 max=100 un=1" << "n=0 med=0 p95=0 max=0 un=2" << none << none << 0;
    // The feedback at 1200 is measured from the request at 1000, giving 200, since the first
    // request's wait ended when the second went out. The feedback at 1300 is left unpaired.
    QTest::newRow("late answer pairs with the request still waiting")
        << "0 DWSQ;1000 DWSQ;1200 FK00DWSQ;1300 FK00DWSQ"
        << "n=1 med=200 p95=200 max=200 un=1" << "n=0 med=0 p95=0 max=0 un=1" << none << none << 1;
    QTest::newRow("duplicated answer finds nothing waiting")
        << "0 TXSQself;30 FK00TXSQ;30 FK00TXSQ;400 TXXX;400 TXXX"
        << none << none << "n=1 med=30 p95=30 max=30 un=0" << "n=1 med=400 p95=400 max=400 un=0" << 2;
    QTest::newRow("out of order: each answer pairs with its own kind")
        << "0 DWSQ;10 TXSQself;40 FK00TXSQ;60 TXXX;90 FK00DWSQ;700 DWXX"
        << "n=1 med=90 p95=90 max=90 un=0" << "n=1 med=700 p95=700 max=700 un=0"
        << "n=1 med=30 p95=30 max=30 un=0" << "n=1 med=50 p95=50 max=50 un=0" << 0;
    // Flags 01 and 06 are feedback times like any other, but they also drop the wait for a
    // position, so the later requests find none to count as missed.
    QTest::newRow("a failed request brings no position, and none is missed")
        << "0 DWSQ;100 FK01DWSQ;1000 DWSQ;1100 FK06DWSQ;2000 DWSQ"
        << "n=2 med=100 p95=100 max=100 un=0" << none << none << none << 0;
    // These feedbacks name no instruction. At 50 the message has waited longest and gets 50; at 80
    // the positioning request of 20 is what remains and gets 60.
    QTest::newRow("suppression and waiting answer the longest waiting request")
        << "0 TXSQself;20 DWSQ;50 FK07;80 FK04"
        << "n=1 med=60 p95=60 max=60 un=0" << none << "n=1 med=50 p95=50 max=50 un=0" << none << 0;
    // The BIAN feedback neither uses up the waiting request nor counts as unpaired.
    QTest::newRow("feedback on a typed command is no answer")
        << "0 DWSQ;10 FK00BIAN;20 FK00DWSQ"
        << "n=1 med=20 p95=20 max=20 un=0" << none << none << none << 0;
    QTest::newRow("an answer before any request")
        << "0 FK07;5 DWXX" << none << none << none << none << 2;
}

void TestResponseTimes::timelines()
{
    QFETCH(QString, script);
    CResponseTimes times;
    for (const QString &step : script.split(';')) {
        const QStringList parts = step.split(' ');
        const qint64 ms = parts[0].toLongLong();
        // Feedback names such as "FK00DWSQ" contain "SQ" too, so the prefix has to be ruled out
        // before a step counts as a request.
        if (!parts[1].startsWith("FK") && parts[1].contains("SQ"))
            times.OnSent(Sent(parts[1]), ms);
        else
            times.OnReceived(Received(parts[1]), ms);
    }
    QTEST(Text(times.Figures(ResponseKind::PosFeedback)), "posFeedback");
    QTEST(Text(times.Figures(ResponseKind::PosFix)), "posFix");
    QTEST(Text(times.Figures(ResponseKind::MsgFeedback)), "msgFeedback");
    QTEST(Text(times.Figures(ResponseKind::MsgReturn)), "msgReturn");
    QTEST(times.Unpaired(), "unpaired");
}

// Feedback times 1..100 ms: the 50th and the 95th of them.
void TestResponseTimes::manySamplesGivePercentiles()
{
    CResponseTimes times;
    qint64 now = 0;
    // The times come in falling order, so the percentiles come out right only if they don't depend
    // on the order of arrival.
    for (int ms = 100; ms >= 1; --ms) {
        times.OnSent(Sent("DWSQ"), now);
        now += ms;
        const auto answer = times.OnReceived(Received("FK00DWSQ"), now);
        QVERIFY(answer && answer->ms == ms && answer->kind == ResponseKind::PosFeedback);
        // The pause lies between an answer and the next request, so it must not show in any
        // figure.
        now += 1000;
    }
    // Both percentiles are samples that occurred: the median is 50, not the 50.5 between the two
    // middle ones.
    QCOMPARE(Text(times.Figures(ResponseKind::PosFeedback)), QString("n=100 med=50 p95=95 max=100 un=0"));
}

QTEST_GUILESS_MAIN(TestResponseTimes)
#include "tst_responsetimes.moc"
