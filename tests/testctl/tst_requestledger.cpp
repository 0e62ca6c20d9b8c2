// The request ledger as scripted timelines: "ms event" steps, where the
// events are requests going out, answers coming back and the end of the
// run; the outcome of each request, the rates and the answers counted
// apart, and the response times that each kind ends with.

#include "RequestLedger.h"
#include "TestFrames.h"

#include <QtTest>

using TestFrames::Hex;

namespace {

// Our address is 1.
SentRequest Sent(const QString &event)
{
    // Aggregates in the order instruction, our address, an empty field, message; a position
    // request has no message.
    if (event == "DWSQ")
        return {Instruction::DWSQ, 1, {}, std::nullopt};
    // Addressed to 2, so nothing is expected back from it but its feedback. TXSQself goes to our
    // own address and awaits the message's return as well.
    if (event == "TXSQ")
        return {Instruction::TXSQ, 1, {}, SentMessage{MessageType::Code, "12", 2}};
    if (event == "TXSQself")
        return {Instruction::TXSQ, 1, {}, SentMessage{MessageType::Code, "12", 1}};
    // qFatal ends the program, so a misspelt event cannot pass as some other request, and no
    // return is needed after it.
    qFatal("unknown request %s", qPrintable(event));
}

// Reports as the session passes them on: decoded from their frames. TXXX
// comes from ourselves, TXXXbad too with a CRC error, TXXXother from
// address 5 (a linked terminal, say).
ReceivedReport Received(const QString &event)
{
    QByteArray frame;
    if (event == "DWXX") {
        frame = TestFrames::PositionReport(1);
    } else if (event == "TXXX") {
        frame = TestFrames::MessageReport(1, 0x60, 32, Hex("A4414243"), 0, 1);
    } else if (event == "TXXXbad") {
        frame = TestFrames::MessageReport(1, 0x60, 32, Hex("A4414243"), 1, 1);
    } else if (event == "TXXXother") {
        frame = TestFrames::MessageReport(5, 0x60, 32, Hex("A4414243"), 0, 1);
    } else if (event.startsWith("FK")) {
        // FK<flag><instruction>: "FK00DWSQ", "FK07"
        const QByteArray flag = QByteArray::fromHex(event.mid(2, 2).toLatin1());
        // "FK07" is four characters long and has no instruction; four zero bytes then stand in the
        // letters' place, so the frame keeps its length. "FK00DWSQ" carries DWSQ from its fifth
        // character on.
        const QByteArray letters = event.size() > 4 ? event.mid(4).toLatin1() : QByteArray(4, '\0');
        frame = TestFrames::FeedbackReport(1, flag + letters);
    } else {
        qFatal("unknown report %s", qPrintable(event));
    }
    // The fields are read back out of the built frame, so the ledger sees what decoding yields and
    // not what the script's word meant.
    return {InstructionOf(frame), UserAddressOf(frame), frame, DecodeReport(frame), QByteArray()};
}

QString Text(const ResponseFigures &f)
{
    return QStringLiteral("n=%1 med=%2 p95=%3 max=%4 un=%5")
        .arg(f.count).arg(f.median).arg(f.p95).arg(f.max).arg(f.unanswered);
}

// Plays a script into a ledger.
void Play(CRequestLedger &ledger, const QString &script)
{
    // Steps are split at ";" and then at one space, so a script must have no space after a
    // semicolon and needs an event in each step: "0 DWSQ;100 FK00DWSQ" gives two steps.
    for (const QString &step : script.split(';')) {
        const QStringList parts = step.split(' ');
        const qint64 ms = parts[0].toLongLong();
        const QString &event = parts[1];
        // The order of the tests matters. "FK00DWSQ" contains SQ too, and without the FK check it
        // would be taken for a request and end in qFatal. END and BACK make no use of their time,
        // and BACK withdraws position requests alone.
        if (event == "END")
            ledger.Close();
        else if (event == "BACK")
            ledger.TakeBack(RequestType::Positioning);
        else if (!event.startsWith("FK") && event.contains("SQ"))
            ledger.OnSent(Sent(event), ms);
        else
            ledger.OnReceived(Received(event), ms);
    }
}

// One name for each request of the type in the order they went out, "open" for those not yet
// settled; an empty text means there are none.
QString Outcomes(const CRequestLedger &ledger, RequestType type)
{
    QStringList names;
    for (RequestOutcome outcome : ledger.Outcomes(type))
        names << QString::fromLatin1(OutcomeName(outcome));
    return names.join(',');
}

QString Rate(const CRequestLedger &ledger, RequestType type)
{
    // No rate at all reads "-", which keeps it apart from 0.00, where requests were settled and
    // none succeeded.
    const std::optional<double> rate = ledger.Tally(type).SuccessRate();
    return rate ? QString::number(*rate, 'f', 2) : QStringLiteral("-");
}

QString UnpairedText(const UnpairedAnswers &u)
{
    return QStringLiteral("pos=%1 fk=%2 own=%3 others=%4 end=%5")
        .arg(u.positions).arg(u.feedbacks).arg(u.returns).arg(u.fromOthers).arg(u.afterEnd);
}

} // namespace

// Both tables play scripts through the same helpers. The outcome table checks how each request
// ends and what the rate makes of it; the timeline table checks how long the answers took and how
// many never came.
class TestRequestLedger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void outcomes_data();
    void outcomes();
    void timelines_data();
    void timelines();
    void manySamplesGivePercentiles();
};

void TestRequestLedger::outcomes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("positioning");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("posRate");
    QTest::addColumn<QString>("msgRate");
    QTest::addColumn<QString>("unpaired");

    const QString nothing = "pos=0 fk=0 own=0 others=0 end=0";
    QTest::newRow("every request answered")
        << "0 DWSQ;100 FK00DWSQ;900 DWXX;1000 TXSQself;1100 FK00TXSQ;1500 TXXX;2000 END"
        << "succeeded" << "succeeded" << "100.00" << "100.00" << nothing;
    // The positions at 600 and 2600 find nothing waiting and count as unpaired; they are not saved
    // up for the requests at 1000 and 3000, which were accepted but got none. Two of four makes
    // 50.00.
    QTest::newRow("two positions for every other request: half succeeded")
        << "0 DWSQ;100 FK00DWSQ;500 DWXX;600 DWXX;1000 DWSQ;1100 FK00DWSQ;2000 DWSQ;2100 FK00DWSQ;2500 DWXX;"
           "2600 DWXX;3000 DWSQ;3100 FK00DWSQ;4000 END"
        << "succeeded,no answer,succeeded,no answer" << "" << "50.00" << "-" << "pos=2 fk=0 own=0 others=0 end=0";
    // Positions that came before the request do not answer it. "unanswered" means not even a
    // feedback came; "no answer" means it was accepted and the result stayed away.
    QTest::newRow("positions nobody asked for")
        << "0 DWXX;10 DWXX;20 DWSQ;30 END" << "unanswered" << "" << "0.00" << "-"
        << "pos=2 fk=0 own=0 others=0 end=0";
    // Flags 04, 01, 06, 07 and 02 in turn. Each settles the request before it, with or without
    // instruction letters, and all five count in the rate as not succeeded.
    QTest::newRow("refusals by kind")
        << "0 DWSQ;10 FK04;1000 DWSQ;1010 FK01DWSQ;2000 DWSQ;2010 FK06DWSQ;3000 DWSQ;3010 FK07DWSQ;4000 DWSQ;"
           "4010 FK02;5000 END"
        << "too early,failed,CRC error,suppressed,other feedback" << "" << "0.00" << "-" << nothing;
    // FK07TXSQ passes over the position request waiting since 0 and settles the message sent at
    // 10. The position request stays open for its feedback at 80 and its fix at 700.
    QTest::newRow("a suppression that names TXSQ is the message's, not the older position's")
        << "0 DWSQ;10 TXSQself;50 FK07TXSQ;80 FK00DWSQ;700 DWXX;800 END"
        << "succeeded" << "suppressed" << "100.00" << "0.00" << nothing;
    // With no letters to go by, the suppression takes the position request of 0 before the message
    // of 10, and the message still gets its own feedback and return.
    QTest::newRow("a suppression without letters answers the longest waiting")
        << "0 DWSQ;10 TXSQself;50 FK07;80 FK00TXSQ;300 TXXX;800 END"
        << "suppressed" << "succeeded" << "0.00" << "100.00" << nothing;
    // The feedback at 50 is success enough here, as no return is due. The second is refused, the
    // third hears nothing: one of three is 33.33.
    QTest::newRow("a message to another address succeeds when taken")
        << "0 TXSQ;50 FK00TXSQ;1000 TXSQ;1050 FK04;2000 TXSQ;3000 END"
        << "" << "succeeded,too early,unanswered" << "-" << "33.33" << nothing;
    // Three deliveries from address 5 are counted under others and settle nothing, though they
    // arrive while our own messages are waiting for their return.
    QTest::newRow("a link's deliveries are no message of ours")
        << "0 TXSQself;30 FK00TXSQ;40 TXXXother;50 TXXXother;1000 TXSQself;1030 FK00TXSQ;1040 TXXXother;2000 END"
        << "" << "no answer,no answer" << "-" << "0.00" << "pos=0 fk=0 own=0 others=3 end=0";
    // A damaged return settles its message, without success, and is not unpaired. The copy at 1450
    // is, since the one at 1400 has already settled the second message: own=1, and one of two
    // gives 50.00.
    QTest::newRow("our message back damaged, then twice")
        << "0 TXSQself;30 FK00TXSQ;400 TXXXbad;1000 TXSQself;1030 FK00TXSQ;1400 TXXX;1450 TXXX;2000 END"
        << "" << "returned damaged,succeeded" << "-" << "50.00" << "pos=0 fk=0 own=1 others=0 end=0";
    // The three reports after END count under end and not under their kinds, and the request at
    // 1400 adds no outcome. The first request keeps the "no answer" that closing gave it.
    QTest::newRow("nothing counts once the run is over")
        << "0 DWSQ;100 FK00DWSQ;1000 END;1100 DWXX;1200 FK00DWSQ;1300 TXXX;1400 DWSQ"
        << "no answer" << "" << "0.00" << "-" << "pos=0 fk=0 own=0 others=0 end=3";
    // No END here, so the second request stays open although it was accepted: the rate is one of
    // one, not one of two.
    QTest::newRow("open requests are left out of the rate until settled")
        << "0 DWSQ;100 FK00DWSQ;900 DWXX;1000 DWSQ;1100 FK00DWSQ"
        << "succeeded,open" << "" << "100.00" << "-" << nothing;
    // BACK removes the newest position request as if it had never gone out. The list is one
    // shorter and the rate stays at 100.00, where leaving the request in would give 50.00.
    QTest::newRow("a request the line never sent is taken back")
        << "0 DWSQ;100 FK00DWSQ;900 DWXX;1000 DWSQ;1001 BACK;2000 END"
        << "succeeded" << "" << "100.00" << "-" << nothing;
    // The first two feedbacks are unpaired. The third names BIAN, an instruction that is neither
    // of the ledger's two requests, and is not counted: fk=2 out of three.
    QTest::newRow("a feedback before any request")
        << "0 FK00DWSQ;10 FK07;20 FK00BIAN" << "" << "" << "-" << "-" << "pos=0 fk=2 own=0 others=0 end=0";
}

void TestRequestLedger::outcomes()
{
    QFETCH(QString, script);
    CRequestLedger ledger;
    Play(ledger, script);
    QTEST(Outcomes(ledger, RequestType::Positioning), "positioning");
    QTEST(Outcomes(ledger, RequestType::Message), "messages");
    QTEST(Rate(ledger, RequestType::Positioning), "posRate");
    QTEST(Rate(ledger, RequestType::Message), "msgRate");
    QTEST(UnpairedText(ledger.Unpaired()), "unpaired");
    // However the answers came, no rate passes 100 % and the outcomes add
    // up to the requests.
    for (RequestType type : {RequestType::Positioning, RequestType::Message}) {
        const OutcomeTally &tally = ledger.Tally(type);
        QCOMPARE(tally.Requests(), qint64(ledger.Outcomes(type).size()));
        QVERIFY(tally.SuccessRate().value_or(0) <= 100);
    }
}

void TestRequestLedger::timelines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("posFeedback");
    QTest::addColumn<QString>("posFix");
    QTest::addColumn<QString>("msgFeedback");
    QTest::addColumn<QString>("msgReturn");
    QTest::addColumn<int>("unpaired");

    const QString none = "n=0 med=0 p95=0 max=0 un=0";
    // Both times run from the request, not from the feedback: the fix took 900 - 0 = 900 ms, the
    // return 1500 - 1000 = 500 ms.
    QTest::newRow("answered in time")
        << "0 DWSQ;120 FK00DWSQ;900 DWXX;1000 TXSQself;1080 FK00TXSQ;1500 TXXX"
        << "n=1 med=120 p95=120 max=120 un=0" << "n=1 med=900 p95=900 max=900 un=0"
        << "n=1 med=80 p95=80 max=80 un=0" << "n=1 med=500 p95=500 max=500 un=0" << 0;
    // The return finds nobody waiting for it: it is unpaired, and msgReturn stays at zero with
    // nothing missed.
    QTest::newRow("a message to another address is not awaited back")
        << "0 TXSQ;50 FK00TXSQ;70 TXXX" << none << none
        << "n=1 med=50 p95=50 max=50 un=0" << none << 1;
    // The request at 1000 closes the one at 0, which misses both feedback and fix; the one at 2000
    // closes the second, which misses its fix only. The third is still waiting and counts nowhere,
    // hence un=1 and un=2.
    QTest::newRow("missing answers count when the next request goes out")
        << "0 DWSQ;1000 DWSQ;1100 FK00DWSQ;2000 DWSQ"
        << "n=1 med=100 p95=100 max=100 un=1" << "n=0 med=0 p95=0 max=0 un=2" << none << none << 0;
    // The feedback at 1200 belongs to the request of 1000 and gives 200 ms, not 1200, because the
    // first request was given up when the second went out. The feedback at 1300 is left over.
    QTest::newRow("late answer pairs with the request still waiting")
        << "0 DWSQ;1000 DWSQ;1200 FK00DWSQ;1300 FK00DWSQ"
        << "n=1 med=200 p95=200 max=200 un=1" << "n=0 med=0 p95=0 max=0 un=1" << none << none << 1;
    // A second feedback and a second return make 2 unpaired answers and add no sample: n stays 1
    // in both columns.
    QTest::newRow("duplicated answer finds nothing waiting")
        << "0 TXSQself;30 FK00TXSQ;30 FK00TXSQ;400 TXXX;400 TXXX"
        << none << none << "n=1 med=30 p95=30 max=30 un=0" << "n=1 med=400 p95=400 max=400 un=0" << 2;
    // The message went out at 10, so its times are 40 - 10 = 30 and 60 - 10 = 50 ms; the position
    // request of 0 keeps waiting meanwhile.
    QTest::newRow("out of order: each answer pairs with its own kind")
        << "0 DWSQ;10 TXSQself;40 FK00TXSQ;60 TXXX;90 FK00DWSQ;700 DWXX"
        << "n=1 med=90 p95=90 max=90 un=0" << "n=1 med=700 p95=700 max=700 un=0"
        << "n=1 med=30 p95=30 max=30 un=0" << "n=1 med=50 p95=50 max=50 un=0" << 0;
    // A refusal is still a response and gives a feedback time, twice 100 ms. It also ends the wait
    // for a fix, so posFix shows none missed, unlike after an accepted request.
    QTest::newRow("a failed request brings no position, and none is missed")
        << "0 DWSQ;100 FK01DWSQ;1000 DWSQ;1100 FK06DWSQ;2000 DWSQ"
        << "n=2 med=100 p95=100 max=100 un=0" << none << none << none << 0;
    // FK07 goes to the message of 0 and gives 50 ms. That leaves the position request of 20 as the
    // longest waiting, and FK04 gives it 80 - 20 = 60 ms.
    QTest::newRow("suppression and waiting answer the longest waiting request")
        << "0 TXSQself;20 DWSQ;50 FK07;80 FK04"
        << "n=1 med=60 p95=60 max=60 un=0" << none << "n=1 med=50 p95=50 max=50 un=0" << none << 0;
    // Had the feedback at 10 been taken for an answer, the time would be 10 ms and the real one at
    // 20 would be unpaired.
    QTest::newRow("feedback on a typed command is no answer")
        << "0 DWSQ;10 FK00BIAN;20 FK00DWSQ"
        << "n=1 med=20 p95=20 max=20 un=0" << none << none << none << 0;
    QTest::newRow("an answer before any request")
        << "0 FK07;5 DWXX" << none << none << none << none << 2;
}

void TestRequestLedger::timelines()
{
    QFETCH(QString, script);
    CRequestLedger times;
    Play(times, script);
    QTEST(Text(times.Figures(ResponseKind::PosFeedback)), "posFeedback");
    QTEST(Text(times.Figures(ResponseKind::PosFix)), "posFix");
    QTEST(Text(times.Figures(ResponseKind::MsgFeedback)), "msgFeedback");
    QTEST(Text(times.Figures(ResponseKind::MsgReturn)), "msgReturn");
    // The sum over the kinds of unpaired answers; the outcome table is where they are told apart.
    QTEST(int(times.Unpaired().All()), "unpaired");
}

// Feedback times 1..100 ms: the 50th and the 95th of them.
void TestRequestLedger::manySamplesGivePercentiles()
{
    CRequestLedger times;
    qint64 now = 0;
    // The times come in falling order, so a percentile taken by arrival and not by size would
    // show. The clock moves on 1000 ms between an answer and the next request, and no request is
    // left without feedback, hence un=0.
    for (int ms = 100; ms >= 1; --ms) {
        times.OnSent(Sent("DWSQ"), now);
        now += ms;
        const auto answer = times.OnReceived(Received("FK00DWSQ"), now);
        // The ledger also hands back the answer it has just paired; the pointer-like result is
        // tested first, as reading through an empty one is undefined.
        QVERIFY(answer && answer->ms == ms && answer->kind == ResponseKind::PosFeedback);
        now += 1000;
    }
    // With the samples 1 to 100 the rank is the value itself, so the 50th reads 50 and the 95th
    // reads 95, with no averaging between neighbours.
    QCOMPARE(Text(times.Figures(ResponseKind::PosFeedback)), QString("n=100 med=50 p95=95 max=100 un=0"));
}

QTEST_GUILESS_MAIN(TestRequestLedger)
#include "tst_requestledger.moc"
