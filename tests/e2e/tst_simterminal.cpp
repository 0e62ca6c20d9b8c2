// The simulated terminal's answers, without a line: requests are built with
// the console's own builders and answers are read with the console's own
// decoders, so that both ends are held to the same reading of the frames.

#include "Commands.h"
#include "Dispatch.h"
#include "Frame.h"
#include "Gbk.h"
#include "Reports.h"
#include "Requests.h"
#include "ScreenText.h"
#include "SimTerminal.h"

#include <QSet>
#include <QTest>

// Feeds hand-built request frames to a simulated terminal held in memory and checks the frames it
// gives back. Rig joins a terminal to its fault dice and counters, and Rig::Ask passes a request
// in at a chosen simulated time and turns the answers into short text lines that a test compares
// with the expected list. Time comes from At() and chance from a fixed seed, so a run needs no
// waiting and can be repeated exactly. Messages for another terminal take a second path: the tests
// fetch them with TakeSent and hand them to a receiving terminal's DeliveredFrame. FaultRates is
// registered here because the data tables carry it as a column.
Q_DECLARE_METATYPE(FaultRates)

namespace {

constexpr std::uint32_t kOwnAddress = 173041;
constexpr std::uint32_t kOtherAddress = 123456;

// Gives the terminal both its clocks from one number: the millisecond count used for intervals,
// and a UTC wall time that many milliseconds after 2024-05-03 08:05:09.500. At(2000) therefore
// reads 08:05:11.500, which a time report shows as 08:05:11. UTC keeps the expected texts the same
// in whatever time zone the test runs.
SimClock At(std::int64_t ms)
{
    const QDateTime base(QDate(2024, 5, 3), QTime(8, 5, 9, 500), Qt::UTC);
    return SimClock {ms, base.addMSecs(ms)};
}

QString Hex2(int value)
{
    // A plain char may be signed, so a byte such as 0xFF can arrive as -1; the mask turns it back
    // into 255 before it is printed as FF.
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// One answer as a line of text, read the way the console reads it.
QString Describe(const OutFrame &out)
{
    const QByteArray &f = out.bytes;
    // Checked before anything is decoded, because the fixed offsets below mean nothing in a frame
    // whose bytes were altered. Tests for corruption thus see the one word "damaged", whichever
    // byte was hit.
    if (!Frame::IsIntact(f))
        return QStringLiteral("damaged");
    switch (ClassifyFrame(f)) {
    case ReportKind::FKXX:
        // Feedback 04 is laid out differently: byte 14 is the number of seconds still to wait,
        // where the other codes have the last of the four instruction letters at bytes 11 to 14.
        if (std::uint8_t(f[10]) == 0x04)
            return QStringLiteral("FKXX 04 wait %1").arg(std::uint8_t(f[14]));
        return QStringLiteral("FKXX %1 %2").arg(Hex2(f[10]), QString::fromLatin1(f.mid(11, 4)));
    case ReportKind::ICXX: {
        const CardInfo card = DecodeCardInfo(f);
        return QStringLiteral("ICXX %1 %2").arg(card.address).arg(card.serviceFreq);
    }
    // Keeps just the text before the first space, the time of the fix (T:8:5:9.50 at At(0)). The
    // coordinates drift from fix to fix, so an expected line could not name them.
    case ReportKind::DWXX:
        return QStringLiteral("DWXX ")
            + Gbk::ToUnicode(ScreenText::PositionResult(DecodePosition(f))).section(QLatin1Char(' '), 0, 0);
    // The message has a check of its own beside the frame's checksum: a frame can pass IsIntact
    // above and still end in "crc" here.
    case ReportKind::TXXX: {
        const ReceivedMessage message = DecodeMessage(f);
        return QStringLiteral("TXXX %1 from %2 %3 %4")
            .arg(Hex2(f[10]), QString::number(message.sender), Gbk::ToUnicode(ScreenText::MessageText(message)),
                 message.intact ? QStringLiteral("ok") : QStringLiteral("crc"));
    }
    case ReportKind::ZJXX:
        return QStringLiteral("ZJXX %1 beams").arg(DecodeBeamLevels(f).count);
    case ReportKind::SJXX:
        return QStringLiteral("SJXX ") + QString::fromLatin1(ScreenText::TimeText(DecodeTime(f)));
    case ReportKind::None:
        break;
    }
    return QStringLiteral("unknown");
}

QStringList DescribeAll(const QVector<OutFrame> &answers)
{
    QStringList lines;
    for (const OutFrame &out : answers)
        lines << Describe(out);
    return lines;
}

// The sender is fixed as kOwnAddress, so the recipient alone decides whether the message comes
// straight back to a default Rig or leaves for another terminal.
QByteArray MessageRequest(MessageType type, const QString &text, std::uint32_t recipient)
{
    MessagePayload payload;
    BuildMessagePayload(type, Gbk::FromUnicode(text), &payload);
    return BuildMessageRequest(kOwnAddress, recipient, payload);
}

// Flipping one bit of the last byte is sure to change it, whatever its value, while letters and
// length stay readable. The frame is taken by value, so the caller's copy remains intact.
QByteArray WithChecksumSpoiled(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x01);
    return frame;
}

// A terminal with its dice and counts, as the simulator holds them.
struct Rig {
    explicit Rig(const FaultRates &rates = FaultRates(), unsigned serviceFreq = 5, std::uint32_t seed = 7,
                 std::uint32_t address = kOwnAddress)
        : dice(rates, seed), terminal(TerminalIdentity {address, serviceFreq}, dice, counts, seed)
    {
    }
    QStringList Ask(const QByteArray &request, std::int64_t ms = 0)
    {
        // Whether the request is intact is worked out from its real bytes, so a spoiled request
        // reaches the terminal marked as damaged without the test having to say so.
        return DescribeAll(terminal.Answer(request, Frame::IsIntact(request), At(ms)));
    }
    CSimCounts counts;
    CFaultDice dice;
    CSimTerminal terminal;
};

// A rate of 1 makes the chosen fault certain whatever the seed, so a test can expect exact
// answers; the other rates keep their defaults.
FaultRates Only(double FaultRates::*field)
{
    FaultRates rates;
    rates.*field = 1;
    return rates;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// No Rig is shared between tests or rows, so one row's service interval or counts cannot leak into
// the next.
class TstSimTerminal : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void serviceFrequency_data();
    void serviceFrequency();
    void faults_data();
    void faults();
    void corruptionSparesStartAndLength();
    void messageToAnotherTerminal_data();
    void messageToAnotherTerminal();
    void onlyServedMessagesForOthersLeave();
    void periodicReports();
    void sameSeedSameRun();
    void floodReports();
    void positionsDriftNearHome();
};

void TstSimTerminal::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");
    // The key under which the request must be counted: its instruction letters when they can be
    // read, otherwise "bad_checksum" or "unknown".
    QTest::addColumn<QByteArray>("countedAs");

    const QString testText = Gbk::ToUnicode(MixedModeTestText());
    QTest::newRow("card check") << BuildCardCheck() << QStringList {"ICXX 173041 5"} << QByteArray("ICJC");
    // Feedback 06 still names ICJC, since the letters survived, but the request is counted as
    // damaged and not under ICJC.
    QTest::newRow("card check with a bad checksum")
        << WithChecksumSpoiled(BuildCardCheck()) << QStringList {"FKXX 06 ICJC"} << QByteArray("bad_checksum");
    QTest::newRow("positioning") << BuildPositioningRequest(kOwnAddress)
                                 << QStringList {"FKXX 00 DWSQ", "DWXX T:8:5:9.50"} << QByteArray("DWSQ");
    QTest::newRow("positioning before the card check (address 0)")
        << BuildPositioningRequest(0) << QStringList {"FKXX 00 DWSQ", "DWXX T:8:5:9.50"} << QByteArray("DWSQ");
    QTest::newRow("Chinese to itself")
        << MessageRequest(MessageType::Chinese, QStringLiteral("测试"), kOwnAddress)
        << QStringList {"FKXX 00 TXSQ", "TXXX 40 from 173041 测试 ok"} << QByteArray("TXSQ");
    // Three digits go out and the same three must come back, with no filler digit gained or lost
    // from the odd count.
    QTest::newRow("code, odd digits, to itself")
        << MessageRequest(MessageType::Code, QStringLiteral("123"), kOwnAddress)
        << QStringList {"FKXX 00 TXSQ", "TXXX 60 from 173041 123 ok"} << QByteArray("TXSQ");
    // Mixed content is reported with the same type byte, 60, as a code message, so the content is
    // what tells the two apart here.
    QTest::newRow("mixed test text to itself")
        << MessageRequest(MessageType::Mixed, QString(), kOwnAddress)
        << QStringList {"FKXX 00 TXSQ", "TXXX 60 from 173041 " + testText + " ok"} << QByteArray("TXSQ");
    QTest::newRow("message to another user")
        << MessageRequest(MessageType::Chinese, QStringLiteral("你好"), kOtherAddress)
        << QStringList {"FKXX 00 TXSQ"} << QByteArray("TXSQ");
    // The single byte is added before sealing, so the checksum holds and the refusal is for the
    // content: feedback 01, not 06.
    QByteArray shortMessage = Frame::Begin("TXSQ", kOwnAddress).append(char(0x46));
    Frame::Seal(shortMessage);
    QTest::newRow("message too short to carry a recipient")
        << shortMessage << QStringList {"FKXX 01 TXSQ"} << QByteArray("TXSQ");
    // Frequency 0 asks for one report and no repeats. The report itself is the answer; no FKXX
    // comes before it.
    QTest::newRow("self-check once") << BuildSignalCheck(kOwnAddress, 0) << QStringList {"ZJXX 10 beams"}
                                     << QByteArray("XTZJ");
    QTest::newRow("time once") << BuildTimeOutput(kOwnAddress, 0) << QStringList {"SJXX 2024-5-3 08:05:09"}
                               << QByteArray("SJSC");
    QTest::newRow("beam setting") << BuildBeamSetting("3") << QStringList {"FKXX 00 BSSZ"} << QByteArray("BSSZ");
    QTest::newRow("baud setting") << BuildBaudSetting("9600") << QStringList {"FKXX 00 CKSC"} << QByteArray("CKSC");
    QByteArray unknown = Frame::Begin("ABCD", 0);
    Frame::Seal(unknown);
    QTest::newRow("an instruction it does not know") << unknown << QStringList {"FKXX 01 ABCD"} << QByteArray("ABCD");
    QByteArray lowerCase = Frame::Begin("icjc", 0);
    Frame::Seal(lowerCase);
    // Capital letters that form no known instruction, like ABCD above, are refused by name and
    // counted by name. These lower-case ones cannot be quoted back, so the terminal stays silent
    // and counts them as "unknown".
    QTest::newRow("letters it cannot read: no answer") << lowerCase << QStringList() << QByteArray("unknown");
    // With both troubles at once the checksum decides the count: "bad_checksum", not "unknown".
    QTest::newRow("damaged letters: no answer")
        << WithChecksumSpoiled(lowerCase) << QStringList() << QByteArray("bad_checksum");
}

void TstSimTerminal::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, countedAs);

    Rig rig;
    QCOMPARE(rig.Ask(request), expected);
    QCOMPARE(rig.counts.Requests(countedAs), 1);
}

// afterMs runs from a positioning request served at 1000 ms, with a service frequency of 5 s. The
// wait is the time left, rounded up: after 2000 ms, 3000 ms are left, giving 3; after 4001 ms, 999
// ms are left, giving 1. At exactly 5000 ms the request is served.
void TstSimTerminal::serviceFrequency_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QString>("firstAnswer");

    const QByteArray pos = BuildPositioningRequest(kOwnAddress);
    const QByteArray msg = MessageRequest(MessageType::Code, QStringLiteral("12"), kOtherAddress);
    QTest::newRow("positioning 2 s later waits 3 s") << pos << 2000 << "FKXX 04 wait 3";
    QTest::newRow("a message shares the interval") << msg << 2000 << "FKXX 04 wait 3";
    QTest::newRow("a part of a second counts as a whole one") << pos << 4001 << "FKXX 04 wait 1";
    QTest::newRow("1 ms short still waits") << pos << 4999 << "FKXX 04 wait 1";
    QTest::newRow("at the service frequency it is served") << pos << 5000 << "FKXX 00 DWSQ";
    QTest::newRow("a message after it is served") << msg << 7000 << "FKXX 00 TXSQ";
}

void TstSimTerminal::serviceFrequency()
{
    QFETCH(QByteArray, second);
    QFETCH(int, afterMs);
    QFETCH(QString, firstAnswer);

    Rig rig;
    QCOMPARE(rig.Ask(BuildPositioningRequest(kOwnAddress), 1000).value(0), QStringLiteral("FKXX 00 DWSQ"));
    const QStringList answers = rig.Ask(second, 1000 + afterMs);
    QCOMPARE(answers.value(0), firstAnswer);
    if (firstAnswer.contains(QStringLiteral("wait"))) {
        QCOMPARE(answers.size(), 1);   // a refused request gets no report
        // 6000 ms is 5 s after the first, served request. Had the refused one restarted the
        // interval, say at 3000 ms, this one would have to wait until 8000 ms.
        QCOMPARE(rig.Ask(BuildPositioningRequest(kOwnAddress), 6000).value(0), QStringLiteral("FKXX 00 DWSQ"));
    }
}

void TstSimTerminal::faults_data()
{
    QTest::addColumn<FaultRates>("rates");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("expected");
    // Held as an int so that the loop in faults() can compare it with each fault number in turn.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("times");

    const QByteArray pos = BuildPositioningRequest(kOwnAddress);
    const QByteArray self = MessageRequest(MessageType::Chinese, QStringLiteral("测试"), kOwnAddress);
    QTest::newRow("fail") << Only(&FaultRates::fail) << pos << QStringList {"FKXX 01 DWSQ"} << int(Fault::Fail) << 1;
    QTest::newRow("suppress") << Only(&FaultRates::suppress) << self << QStringList {"FKXX 07 TXSQ"}
                              << int(Fault::Suppress) << 1;
    // The request is accepted with feedback 00 and the DWXX that would follow is left out; no
    // error tells the console so.
    QTest::newRow("no fix") << Only(&FaultRates::noFix) << pos << QStringList {"FKXX 00 DWSQ"}
                            << int(Fault::NoFix) << 1;
    QTest::newRow("no fix leaves messages alone")
        << Only(&FaultRates::noFix) << self << QStringList {"FKXX 00 TXSQ", "TXXX 40 from 173041 测试 ok"}
        << int(Fault::NoFix) << 0;
    // The frame around the message stays intact and its text readable; the report differs from a
    // good one in its message check alone.
    QTest::newRow("crc error") << Only(&FaultRates::crcError) << self
                               << QStringList {"FKXX 00 TXSQ", "TXXX 40 from 173041 测试 crc"}
                               << int(Fault::CrcError) << 1;
    QTest::newRow("drop") << Only(&FaultRates::drop) << pos << QStringList() << int(Fault::Drop) << 1;
    // Drop wins over the checksum: a damaged request that would earn feedback 06 gets silence.
    QTest::newRow("drop covers damaged requests too")
        << Only(&FaultRates::drop) << WithChecksumSpoiled(pos) << QStringList() << int(Fault::Drop) << 1;
    // Corruption is counted per frame and not per request: feedback and position report make 2.
    QTest::newRow("corrupt spoils every frame sent") << Only(&FaultRates::corrupt) << pos
                                                     << QStringList {"damaged", "damaged"} << int(Fault::Corrupt) << 2;
}

void TstSimTerminal::faults()
{
    QFETCH(FaultRates, rates);
    QFETCH(QByteArray, request);
    QFETCH(QStringList, expected);
    QFETCH(int, fault);
    QFETCH(int, times);

    Rig rig(rates);
    QCOMPARE(rig.Ask(request), expected);
    // Goes through the other kinds too, so a fault that is also counted under a wrong kind fails
    // the test.
    for (int kind = 0; kind < kFaultKinds; ++kind)
        QCOMPARE(rig.counts.Faults(Fault(kind)), kind == fault ? times : 0);
    // A request that was not served starts no service interval: the next one
    // is refused for the fault again, not told to wait.
    if (fault == int(Fault::Fail) || fault == int(Fault::Suppress))
        QCOMPARE(rig.Ask(request, 1000), expected);
}

// A second terminal without faults, asked the same at the same time, shows what each frame was
// before the damage. Exactly one byte may differ, and neither the start byte nor the length at
// bytes 5 and 6: a changed length would move the frame's end for whoever reads the stream.
void TstSimTerminal::corruptionSparesStartAndLength()
{
    Rig rig(Only(&FaultRates::corrupt));
    Rig clean;
    for (int i = 0; i < 50; ++i) {
        const SimClock now = At(i * 10000);
        const QVector<OutFrame> damaged = rig.terminal.Answer(BuildCardCheck(), true, now);
        const QByteArray good = clean.terminal.Answer(BuildCardCheck(), true, now).value(0).bytes;
        QCOMPARE(damaged.size(), 1);
        const QByteArray bad = damaged[0].bytes;
        // The flag beside the bytes must agree with the bytes themselves; messageToAnotherTerminal
        // relies on it to decide whether a frame can be examined.
        QVERIFY(!damaged[0].intact);
        QVERIFY(!Frame::IsIntact(bad));
        QCOMPARE(bad.size(), good.size());
        QCOMPARE(bad.left(1), good.left(1));
        QCOMPARE(bad.mid(5, 2), good.mid(5, 2));
        int changed = 0;
        for (int k = 0; k < bad.size(); ++k)
            changed += bad[k] != good[k];
        QCOMPARE(changed, 1);
    }
    QCOMPARE(rig.counts.Faults(Fault::Corrupt), 50);
}

void TstSimTerminal::messageToAnotherTerminal_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<FaultRates>("receiverRates");
    QTest::addColumn<QString>("delivered");

    const QString testText = Gbk::ToUnicode(MixedModeTestText());
    const QByteArray chinese = MessageRequest(MessageType::Chinese, QStringLiteral("你好"), kOtherAddress);
    QTest::newRow("Chinese") << chinese << FaultRates() << "TXXX 40 from 173041 你好 ok";
    QTest::newRow("code, odd digits") << MessageRequest(MessageType::Code, QStringLiteral("12345"), kOtherAddress)
                                      << FaultRates() << "TXXX 60 from 173041 12345 ok";
    QTest::newRow("mixed test text") << MessageRequest(MessageType::Mixed, QString(), kOtherAddress) << FaultRates()
                                     << "TXXX 60 from 173041 " + testText + " ok";
    // The faults are the receiving terminal's: its CRC check, its line.
    QTest::newRow("the receiver's CRC error") << chinese << Only(&FaultRates::crcError)
                                              << "TXXX 40 from 173041 你好 crc";
    QTest::newRow("the receiver's corruption") << chinese << Only(&FaultRates::corrupt) << "damaged";
}

// The sender's console gets its feedback only; the receiver's $TXXX carries
// the sender, the sending time and the content as the request gave them.
void TstSimTerminal::messageToAnotherTerminal()
{
    QFETCH(QByteArray, request);
    QFETCH(FaultRates, receiverRates);
    QFETCH(QString, delivered);

    // The sender has no faults, so whatever goes wrong in the delivered frame comes from the
    // receiver's rates.
    Rig sender(FaultRates(), 5, 7, kOwnAddress);
    Rig receiver(receiverRates, 5, 7, kOtherAddress);
    QCOMPARE(sender.Ask(request, 1000), QStringList {"FKXX 00 TXSQ"});
    const QVector<SentMessage> sent = sender.terminal.TakeSent();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].recipient, kOtherAddress);
    QVERIFY(sender.terminal.TakeSent().isEmpty());   // taken once

    const OutFrame frame = receiver.terminal.DeliveredFrame(sent[0]);
    QCOMPARE(Describe(frame), delivered);
    // A corrupted frame may have been hit in one of the fields compared below. The CRC error row
    // does go on, since its frame is intact.
    if (!frame.intact)
        return;
    // 01E240 is 123456, kOtherAddress, as three bytes with the highest first.
    QCOMPARE(frame.bytes.mid(7, 3), QByteArray::fromHex("01E240"));   // to the receiver's own address
    QCOMPARE(frame.bytes.mid(14, 2), QByteArray::fromHex("0805"));   // the sending time, hour and minute
    QCOMPARE(frame.bytes.mid(16, 2), request.mid(14, 2));             // the length in bits
    // The content starts at byte 17 of the request with 1 byte after it, and at byte 18 of the
    // report with 2 bytes after it. Content of n bytes thus makes a request of n + 18 bytes and a
    // report of n + 20.
    QCOMPARE(frame.bytes.mid(18, frame.bytes.size() - 20), request.mid(17, request.size() - 18));
    QCOMPARE(sender.counts.Faults(Fault::CrcError), 0);
}

void TstSimTerminal::onlyServedMessagesForOthersLeave()
{
    Rig rig(FaultRates(), 5);
    const QByteArray toOther = MessageRequest(MessageType::Code, QStringLiteral("1"), kOtherAddress);
    // Served at 0 ms, this message stays out of the outgoing list but still starts the 5 s
    // interval. That is why the next one, at 1000 ms, is told to wait 4 s, and the one at 5000 ms
    // is served and leaves.
    rig.Ask(MessageRequest(MessageType::Code, QStringLiteral("1"), kOwnAddress), 0);
    QVERIFY2(rig.terminal.TakeSent().isEmpty(), "one to itself comes straight back");
    QCOMPARE(rig.Ask(toOther, 1000).value(0), QStringLiteral("FKXX 04 wait 4"));
    QVERIFY(rig.terminal.TakeSent().isEmpty());
    rig.Ask(toOther, 5000);
    QCOMPARE(rig.terminal.TakeSent().size(), 1);

    Rig failing(Only(&FaultRates::fail));
    QCOMPARE(failing.Ask(toOther), QStringList {"FKXX 01 TXSQ"});
    QVERIFY(failing.terminal.TakeSent().isEmpty());
}

void TstSimTerminal::periodicReports()
{
    Rig rig;
    CSimTerminal &t = rig.terminal;
    // -1 means that no report is scheduled.
    QCOMPARE(t.NextDueMs(), std::int64_t(-1));
    QCOMPARE(rig.Ask(BuildTimeOutput(kOwnAddress, 2), 0), QStringList {"SJXX 2024-5-3 08:05:09"});
    QCOMPARE(rig.Ask(BuildSignalCheck(kOwnAddress, 3), 500), QStringList {"ZJXX 10 beams"});
    // Two schedules run side by side, each counted from its own request: the time every 2 s from 0
    // ms, due at 2000, and the beams every 3 s from 500 ms, due at 3500. NextDueMs gives the
    // earlier one.
    QCOMPARE(t.NextDueMs(), std::int64_t(2000));
    QVERIFY(t.Tick(At(1999)).isEmpty());
    QCOMPARE(DescribeAll(t.Tick(At(2000))), QStringList {"SJXX 2024-5-3 08:05:11"});
    QCOMPARE(t.NextDueMs(), std::int64_t(3500));
    QCOMPARE(DescribeAll(t.Tick(At(3500))), QStringList {"ZJXX 10 beams"});
    // Another frequency replaces the running one; 0 answers once and stops.
    QCOMPARE(rig.Ask(BuildTimeOutput(kOwnAddress, 0), 3600).size(), 1);
    // The time report due at 4000 ms is gone; what remains is the beam report, 3500 + 3000.
    QCOMPARE(t.NextDueMs(), std::int64_t(6500));
    // After a stall the reports go on from now, without a burst to catch up.
    QCOMPARE(t.Tick(At(60000)).size(), 1);
    // Counted from the late tick, 60000 + 3000. Keeping to the old rhythm of 6500, 9500 and so on
    // would have given 60500.
    QCOMPARE(t.NextDueMs(), std::int64_t(63000));
    QCOMPARE(rig.Ask(BuildSignalCheck(kOwnAddress, 0), 60100).size(), 1);
    QCOMPARE(t.NextDueMs(), std::int64_t(-1));
}

void TstSimTerminal::sameSeedSameRun()
{
    FaultRates rates;
    rates.fail = rates.suppress = rates.noFix = rates.crcError = rates.corrupt = rates.drop = 0.3;
    const auto run = [&rates](std::uint32_t seed) {
        // Service frequency 0 lets requests 500 ms apart through without a wait, so the
        // differences between runs come from the dice and not from refusals.
        Rig rig(rates, 0, seed);
        QStringList all;
        for (int i = 0; i < 40; ++i) {
            all << rig.Ask(BuildPositioningRequest(kOwnAddress), i * 1000);
            all << rig.Ask(MessageRequest(MessageType::Code, QStringLiteral("1234"), kOwnAddress), i * 1000 + 500);
        }
        return all;
    };
    QCOMPARE(run(11), run(11));
    // Guards against a seed that is ignored, which the line above would not notice. Both seeds are
    // fixed, so the outcome does not vary from run to run.
    QVERIFY(run(11) != run(12));
}

void TstSimTerminal::floodReports()
{
    Rig rig;
    QStringList kinds;
    for (int i = 0; i < 3; ++i) {
        // The calls are 1 ms apart, yet each gives a position and a message: the 5 s service
        // frequency does not hold flood reports back.
        const QVector<OutFrame> pair = rig.terminal.FloodReports(At(i));
        QCOMPARE(pair.size(), 2);
        kinds << Describe(pair[0]).left(4) << Describe(pair[1]).section(QLatin1Char(' '), 0, 1);
    }
    // The third message has type 40 where the first two have 60, so a flood takes the console
    // through both kinds of content.
    QCOMPARE(kinds, (QStringList {"DWXX", "TXXX 60", "DWXX", "TXXX 60", "DWXX", "TXXX 40"}));
    // Unasked reports start no service interval.
    QCOMPARE(rig.Ask(BuildPositioningRequest(kOwnAddress), 10).value(0), QStringLiteral("FKXX 00 DWSQ"));
}

void TstSimTerminal::positionsDriftNearHome()
{
    CPositionDrift drift(3);
    QSet<std::int64_t> longitudes;
    for (int i = 0; i < 500; ++i) {
        const TerminalReports::Fix fix = drift.Next();
        // The limit is measured from the home point and not from the previous fix, so small steps
        // may not add up to a long journey over 500 fixes.
        QVERIFY(qAbs(fix.longitudeTenths - CPositionDrift::kHomeLongitude) <= CPositionDrift::kMaxWander);
        QVERIFY(qAbs(fix.latitudeTenths - CPositionDrift::kHomeLatitude) <= CPositionDrift::kMaxWander);
        QVERIFY(qAbs(int(fix.height) - CPositionDrift::kHomeHeight) <= CPositionDrift::kMaxHeightWander);
        longitudes.insert(fix.longitudeTenths);
    }
    // A drift stuck at home would pass the limits above, so some variety is asked for as well.
    QVERIFY(longitudes.size() > 5);   // it does move
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstSimTerminal)
#include "tst_simterminal.moc"
