// A message link between two terminals: the sender's messages carry their
// numbers to the recipient's address, and what the recipient receives is
// counted against what was sent, with the time each one took.

#include "FakeTestTimers.h"
#include "LinkTag.h"
#include "LogNameClaim.h"
#include "MessageLink.h"
#include "Requests.h"
#include "TerminalSession.h"
#include "TestFrames.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr std::uint32_t kSender = 173041;
constexpr std::uint32_t kRecipient = 173042;

void Feed(CTerminalSession &session, const QByteArray &bytes)
{
    for (char b : bytes)
        session.PushByte(std::uint8_t(b));
}

// The Chinese message `gbk` from the sender, as the recipient gets it.
QByteArray Delivery(const QByteArray &gbk)
{
    return TestFrames::MessageReport(kSender, 0x40, int(gbk.size()) * 8, gbk, 0, kRecipient);
}

struct Sides {
    Sides()
    {
        Feed(from, TestFrames::CardReport(kSender, 1));
        Feed(to, TestFrames::CardReport(kRecipient, 1));
        from.SetPortOpen(true);
        to.SetPortOpen(true);
        from.Inputs().msgType = MessageType::Chinese;
        QObject::connect(&from, &CTerminalSession::requestSent, [this](const SentRequest &request) {
            if (request.message)
                sentTexts.append(request.message->typedText);
        });
    }
    // Delivers the n-th message that the sender wrote (from 1).
    void Deliver(int n, qint64 atMs)
    {
        nowMs = atMs;
        Feed(to, Delivery(sentTexts.at(n - 1)));
    }
    void Send(qint64 atMs)
    {
        nowMs = atMs;
        from.SendMessageRequest();
    }

    CFakeTestTimers timers;
    std::uint64_t nextId = 1;
    qint64 nowMs = 0;
    QList<QByteArray> sentTexts;
    CTerminalSession from{timers, [this](const unsigned char *, int) -> std::uint64_t { return nextId++; }};
    CTerminalSession to{timers, [this](const unsigned char *, int) -> std::uint64_t { return nextId++; }};
};

} // namespace

class TestMessageLink : public QObject {
    Q_OBJECT

private slots:
    void tagsReadBack_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("sequence");   // -1: no tag
        QTest::newRow("test text") << QByteArray("abc#1") << qint64(1);
        QTest::newRow("large") << QByteArray("#123456789") << qint64(123456789);
        QTest::newRow("last hash wins") << QByteArray("a#2#17") << qint64(17);
        QTest::newRow("none") << QByteArray("abc") << qint64(-1);
        QTest::newRow("hash alone") << QByteArray("abc#") << qint64(-1);
        QTest::newRow("leading zero") << QByteArray("abc#07") << qint64(-1);
        QTest::newRow("not digits") << QByteArray("abc#1x") << qint64(-1);
        QTest::newRow("too long") << QByteArray("#12345678901234567890") << qint64(-1);
    }
    void tagsReadBack()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, sequence);
        const std::optional<std::uint64_t> read = ReadLinkTag(text);
        QCOMPARE(read ? qint64(*read) : qint64(-1), sequence);
        if (sequence > 0)
            QCOMPARE(ReadLinkTag("x" + LinkTag(std::uint64_t(sequence))), std::uint64_t(sequence));
    }

    // Messages go to the recipient, tagged after the operator's text (or the
    // test text when none is typed); the address shows in the sender's input.
    void senderTagsAndAddresses()
    {
        Sides sides;
        QSignalSpy filled(&sides.from, &CTerminalSession::inputFilled);
        CMessageLink link({&sides.from}, {&sides.to}, [&sides] { return sides.nowMs; });
        QCOMPARE(sides.from.Inputs().msgDest, QByteArray("173042"));
        QCOMPARE(filled.count(), 1);

        sides.from.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("测试"));
        sides.Send(0);
        sides.from.Inputs().msgText = COperatorText();
        sides.from.Inputs().msgType = MessageType::Mixed;
        sides.Send(1000);
        QCOMPARE(sides.sentTexts, (QList<QByteArray>{TestFrames::GbkText(u"测试#1"), MixedModeTestText() + "#2"}));
        QCOMPARE(sides.from.MessageLinkRecipient(), kRecipient);
    }

    // Code messages cannot carry "#n": they are refused, nothing counted.
    void codeMessagesRefused()
    {
        Sides sides;
        CMessageLink link({&sides.from}, {&sides.to}, [&sides] { return sides.nowMs; });
        QSignalSpy refused(&sides.from, &CTerminalSession::messageRefused);
        sides.from.Inputs().msgType = MessageType::Code;
        sides.from.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("1234"));
        sides.Send(0);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(sides.sentTexts.size(), 0);
        QCOMPARE(link.Figures().sent, 0);
    }

    // Delivered, twice, out of turn, late and never: each counted once, the
    // latency from the write to the reception.
    void countsWhatArrives()
    {
        Sides sides;
        CMessageLink link({&sides.from}, {&sides.to}, [&sides] { return sides.nowMs; });
        sides.from.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("链路"));
        for (int i = 0; i < 5; ++i)
            sides.Send(i * 2000);
        Feed(sides.from, TestFrames::FeedbackReport(kSender, TestFrames::Hex("00") + "TXSQ"));
        Feed(sides.from, TestFrames::FeedbackReport(kSender, TestFrames::Hex("01") + "TXSQ"));

        sides.Deliver(1, 300);
        sides.Deliver(3, 4500);    // 500 ms
        sides.Deliver(2, 4600);    // out of turn, 2600 ms
        sides.Deliver(3, 4700);    // again
        Feed(sides.to, TestFrames::MessageReport(kSender, 0x40, 24, "xyz", 0, kRecipient));   // no tag
        Feed(sides.to, TestFrames::MessageReport(999, 0x40, 32, "a#4", 0, kRecipient));      // someone else

        sides.nowMs = 10000;
        LinkFigures figures = link.Figures();
        QCOMPARE(figures.sent, 5);
        QCOMPARE(figures.accepted, 1);
        QCOMPARE(figures.delivered, 3);
        QCOMPARE(figures.duplicated, 1);
        QCOMPARE(figures.outOfOrder, 1);
        QCOMPARE(figures.inFlight, 2);
        QCOMPARE(figures.lost, 0);
        QCOMPARE(figures.latency.median, 500);
        QCOMPARE(figures.latency.max, 2600);
        QCOMPARE(*figures.DeliveryRate(), 60.0);

        // Past the wait #4 is lost; #5 arrives late, still counted as delivered.
        sides.Deliver(5, 8000 + CMessageLink::kDeliveryWaitMs - 1);
        sides.nowMs = 6000 + CMessageLink::kDeliveryWaitMs;
        figures = link.Figures();
        QCOMPARE(figures.lost, 1);
        QCOMPARE(figures.inFlight, 0);
        QCOMPARE(figures.delivered, 4);
    }

    // At the end of a run whatever has not arrived is lost.
    void finishLosesWhatIsMissing()
    {
        Sides sides;
        CMessageLink link({&sides.from}, {&sides.to}, [&sides] { return sides.nowMs; });
        sides.from.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("x"));
        sides.Send(0);
        sides.Send(2000);
        sides.Deliver(1, 2500);
        link.Finish();
        const LinkFigures figures = link.Figures();
        QCOMPARE(figures.lost, 1);
        QCOMPARE(figures.inFlight, 0);
        // Nothing counts after the end, and the sender is free again.
        sides.Send(4000);
        QCOMPARE(link.Figures().sent, 2);
    }

    void unlinkedSenderGoesWhereItsInputSays()
    {
        Sides sides;
        {
            CMessageLink link({&sides.from}, {&sides.to}, [&sides] { return sides.nowMs; });
        }
        QVERIFY(!sides.from.MessageLinkRecipient());
        sides.from.Inputs().msgDest = "173099";
        sides.from.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("x"));
        sides.Send(0);
        QCOMPARE(sides.sentTexts, QList<QByteArray>{"x"});
    }

    // Two logs of one process never share a file; the name is free again
    // once its holder is gone.
    void logNamesHeldOnce()
    {
        auto first = std::make_unique<CLogNameClaim>();
        CLogNameClaim second;
        QVERIFY(first->Claim(QStringLiteral("SN1定位.txt")));
        QVERIFY(first->Claim(QStringLiteral("SN1定位.txt")));
        QVERIFY(!second.Claim(QStringLiteral("SN1定位.txt")));
        QVERIFY(!second.Claim(QDir::current().absoluteFilePath(QStringLiteral("SN1定位.txt"))));
        QVERIFY(second.Claim(QStringLiteral("SN2定位.txt")));
        first.reset();
        QVERIFY(second.Claim(QStringLiteral("SN1定位.txt")));
    }
};

QTEST_GUILESS_MAIN(TestMessageLink)
#include "tst_messagelink.moc"
