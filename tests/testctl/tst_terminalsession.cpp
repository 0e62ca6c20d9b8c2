// The terminal session without a window: requests written through a frame
// writer that the test holds, reports fed byte by byte, timers stepped by
// hand, and the result logs in a scratch folder.

#include "AppendFile.h"
#include "FakeTestTimers.h"
#include "Requests.h"
#include "TerminalSession.h"
#include "TestFrames.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using TestFrames::CardReport;
using TestFrames::GbkText;
using TestFrames::Hex;
using TestFrames::PositionReport;

// The data tables hold these enums as columns, and QtTest passes column values through Qt's
// meta-type system.
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(TestMethod)

namespace {

// The tests meet this address in both forms: as decimal text when it is filled in as the
// recipient, and as the three bytes 02 A3 F1 inside frames.
const std::uint32_t kOwnAddress = 173041;   // 0x02A3F1
const QString kPositionText = TestFrames::ExamplePositionText();

// $TXXX of "ABC" in mixed form from `sender`; no CRC flag when crcFlag < 0.
QByteArray MessageReport(std::uint32_t sender, int crcFlag)
{
    // The 32 bits cover four bytes, the mixed form's mark A4 and then "ABC"; what the session
    // shows and logs is "ABC" alone.
    return TestFrames::MessageReport(sender, 0x60, 32, Hex("A4414243"), crcFlag);
}

QByteArray FeedbackReport(const QByteArray &content)
{
    // The content is five bytes in the calls here: a flag, then four bytes that hold either the
    // letters of the instruction answered or plain data.
    return TestFrames::FeedbackReport(kOwnAddress, content);
}

QByteArray DwsqTo(const char *addressHex)
{
    // The result lacks its last byte, the checksum, which callers append. The length field 00 16
    // says 22 and counts that byte: 5 letters, 2 of length, 3 of address, 11 more and the
    // checksum. The checksum is the XOR of all bytes before it: 27 with address 000000, and 27 ^
    // 02 ^ A3 ^ F1 = 77 with 02A3F1. A changed field needs a new checksum in the table rows.
    return Hex("24 44 57 53 51 00 16") + Hex(addressHex) + Hex("04 00000000 00000000 0000");
}

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    // The marker keeps a file that could not be opened apart from an empty one when contents are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The records of a log, each stamp replaced by "STAMP" so the rest compares
// exactly; every record follows a CR LF.
QString Records(const QString &fileName)
{
    // The pattern includes the CR LF and the brackets, so a record that starts without them, or
    // has a stamp of another shape, is not replaced and the comparison fails on it.
    static const QRegularExpression stamp(QStringLiteral("\r\n\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\)"));
    return Gbk::ToUnicode(FileBytes(fileName)).replace(stamp, QStringLiteral("\r\n(STAMP)"));
}

QString Shown(const CShownText &text)
{
    // Display texts are held in GBK, so they are decoded before they are compared with the
    // literals of this file.
    return Gbk::ToUnicode(text.Text());
}

QString Notice(const CTerminalSession &session)
{
    // The notice is UTF-8, unlike the GBK display texts. Its wording has to be read through here;
    // Shown() serves for a notice only where the test asks whether it is empty.
    return QString::fromUtf8(session.Notice().Text());
}

// A session with its port, timers and the frames it wrote.
struct Bench {
    // The second argument stands in for the port's writer. It returns the number of the accepted
    // write, and the session later knows the request by that number when it is taken back.
    Bench()
        : session(timers, [this](const unsigned char *bytes, int length) -> std::uint64_t {
              // 0 is the writer's refusal, which is why the numbers of accepted writes start at 1.
              if (refuse)
                  return 0;
              // The bytes are copied into the list, as the pointer is only the caller's buffer for
              // the length of the call.
              written << QByteArray(reinterpret_cast<const char *>(bytes), length);
              return nextId++;
          })
    {
        // Firing a fake timer runs the session's own handler inside the test's call, so its
        // effects can be checked on the next line without an event loop.
        timers.onTick = [this](int id) { session.OnTimer(id); };
        // The session is also the context object, so both connections end with it and no slot runs
        // for a session that is gone.
        QObject::connect(&session, &CTerminalSession::inputFilled, &session,
                         [this](FilledInput input, const QByteArray &text) {
                             filled << QStringLiteral("%1=%2").arg(int(input)).arg(Gbk::ToUnicode(text));
                         });
        QObject::connect(&session, &CTerminalSession::messageRefused, &session,
                         [this](const QString &reason) { refusals << reason; });
    }
    void Feed(const QByteArray &bytes)
    {
        // One byte at a time, so a frame has to be put together across calls. The test of the
        // batches uses PushBytes instead, because there the size of a single read matters.
        for (char b : bytes)
            session.PushByte(std::uint8_t(b));
    }
    void OpenWithCard(std::uint32_t address = kOwnAddress, int serviceFreq = 60)
    {
        // The card's report supplies the address that later requests carry and the service
        // frequency that their countdown starts from. The report itself makes the session write
        // nothing.
        session.SetPortOpen(true);
        Feed(CardReport(address, serviceFreq));
    }
    void ChineseMessage(const QString &text, const QByteArray &dest = "1")
    {
        // This only fills the inputs. SendMessageRequest, or a test that sends messages, reads
        // them later, so a test may set them long before the sending.
        session.Inputs().msgType = MessageType::Chinese;
        session.Inputs().msgDest = dest;
        session.Inputs().msgText = COperatorText::FromUnicode(text);
    }
    QByteArrayList TakeWritten()
    {
        // Taking empties the list, so each check sees just the frames written since the one
        // before. The write numbers run on regardless.
        QByteArrayList taken = written;
        written.clear();
        return taken;
    }

    CFakeTestTimers timers;
    QByteArrayList written;
    std::uint64_t nextId = 1;
    bool refuse = false;
    QStringList filled;     // "input=text" as inputFilled told them
    QStringList refusals;
    // The session has to stay the last member. It is built from the timers and a writer that uses
    // the members above, and members are destroyed in reverse order, so whatever it does in its
    // destructor still finds them alive.
    CTerminalSession session;
};

QString Filled(FilledInput input, const QString &text)
{
    // This must keep the format that Bench's inputFilled slot writes, as the two strings are
    // compared whole.
    return QStringLiteral("%1=%2").arg(int(input)).arg(text);
}

} // namespace

class TestTerminalSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positioningRequest_data();
    void positioningRequest();
    void requestsWithThePortClosed();
    void requestsAfterACardCheck();
    void positionReportIsLogged();
    void recordBytes_data();
    void recordBytes();
    void messageReport_data();
    void messageReport();
    void feedbackAndSuppressions();
    void reportsAreKeptAsValues();
    void requestSentAsTyped_data();
    void requestSentAsTyped();
    void unencodableMessageIsRefused();
    void unencodableSerialNumber();
    void recordsOfOneRead();
    void heldRecordsGoOutByTheBatch();
    void heldRecordsOutliveTheSession();
    void takeBackUnsent();
    void portClosedWithUnsentRequests();
    void refusedWriteIsToldOnce();
    void inputFilled_data();
    void inputFilled();
    void everyTickSendsItsRequest_data();
    void everyTickSendsItsRequest();
    void closedPortPausesTest();
    void testChosenWithThePortClosedStartsNone();
    void feedbackMovesNoCount_data();
    void feedbackMovesNoCount();
    void messageRecordAfterAClear();
    void logFailureIsToldOnce_data();
    void logFailureIsToldOnce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
};

void TestTerminalSession::initTestCase()
{
    // The pattern matches any text, so a Qt warning of whatever wording fails the test even when
    // its comparisons hold.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestTerminalSession::init()
{
    // init runs before every data row as well, so rows that use the same serial number don't find
    // each other's logs.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldDir = QDir::currentPath();
    // The session opens its logs by relative name, so the working folder decides where they land.
    // The old folder is noted first, for cleanup to return to.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestTerminalSession::cleanup()
{
    QDir::setCurrent(m_oldDir);
    // A row that made the folder read-only may have ended early, by a skip or a failed check.
    // Without the write permission the temporary folder could not remove its contents.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestTerminalSession::positioningRequest_data()
{
    QTest::addColumn<int>("card");          // address of an $ICXX first; -1: none
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<uint>("countdown");

    QTest::newRow("address from the card") << int(kOwnAddress) << DwsqTo("02A3F1") + Hex("77") << 60u;
    // With no card known the address field is zero and there is no service frequency to count down
    // from, so the countdown stays at 0.
    QTest::newRow("before any card report") << -1 << DwsqTo("000000") + Hex("27") << 0u;
}

void TestTerminalSession::positioningRequest()
{
    QFETCH(int, card);
    QFETCH(QByteArray, frame);
    QFETCH(uint, countdown);

    Bench bench;
    bench.session.SetPortOpen(true);
    if (card >= 0)
        bench.Feed(CardReport(std::uint32_t(card), 60));
    // This puts a text on the display for the request to clear. It also counts as a success before
    // any request, which is why the rate below reads 100.00% as soon as one request is out.
    bench.Feed(PositionReport());
    QCOMPARE(Shown(bench.session.PosResult()), kPositionText);
    // Calls made while the session was set up are dropped here, so the later check sees those of
    // the request alone.
    bench.timers.TakeCalls();

    bench.session.SendPositioningRequest();
    QCOMPARE(bench.TakeWritten(), QByteArrayList{frame});
    QCOMPARE(Shown(bench.session.PosResult()), QString());
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(1));
    QCOMPARE(Shown(bench.session.Counters().PosRequestText()), QStringLiteral("请求:1"));
    QCOMPARE(Shown(bench.session.Counters().PosRateText()), QStringLiteral("成功率:100.00%"));
    // The one-second countdown timer is started even when there is nothing to count down, as in
    // the row without a card.
    QCOMPARE(bench.timers.TakeCalls(), QStringList{"set 4 1000"});
    QCOMPARE(bench.session.Scheduler().Countdown(), countdown);
    if (countdown > 0) {
        // One tick takes a second off: 60 becomes "59".
        QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
        QCOMPARE(bench.session.Scheduler().CountdownText().Text(), QByteArray::number(countdown - 1));
    }
}

void TestTerminalSession::requestsWithThePortClosed()
{
    Bench bench;
    // Reports are taken in with the port marked closed too, so address, frequency and a shown
    // position are all there and only the closed port can hold the requests back.
    bench.Feed(CardReport(kOwnAddress, 60) + PositionReport());
    // The empty recipient is deliberate: a message that went out would fill in our own address,
    // and the last check shows that this did not happen.
    bench.ChineseMessage(QStringLiteral("A"), QByteArray());
    bench.timers.TakeCalls();

    bench.session.SendPositioningRequest();
    bench.session.SendMessageRequest();
    QCOMPARE(bench.TakeWritten(), QByteArrayList());
    QCOMPARE(bench.session.Counters().PosRequests() + bench.session.Counters().MsgTx(), std::int64_t(0));
    QCOMPARE(bench.timers.TakeCalls(), QStringList());
    QCOMPARE(Shown(bench.session.PosResult()), kPositionText);
    QCOMPARE(bench.filled, QStringList());   // not even the recipient
}

// A card check empties the two displays only: until the card answers, the
// requests keep the last address and service frequency that it gave.
void TestTerminalSession::requestsAfterACardCheck()
{
    Bench bench;
    bench.OpenWithCard(kOwnAddress, 60);
    bench.session.SendCardCheck();
    // The check goes out with address 000000 although the card's address is known. Length 00 0C is
    // 12, and 2B is the XOR of the eleven bytes before it.
    QCOMPARE(bench.TakeWritten(), QByteArrayList{Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B")});
    // Joining the two texts checks both at once, since the result is empty only when each of them
    // is.
    QCOMPARE(Shown(bench.session.LocalAddr()) + Shown(bench.session.ServiceFreqText()), QString());

    bench.session.SendPositioningRequest();
    QCOMPARE(bench.TakeWritten(), QByteArrayList{DwsqTo("02A3F1") + Hex("77")});
    QCOMPARE(bench.session.Scheduler().Countdown(), 60u);
}

// The record quotes the rate that already counts its own report.
void TestTerminalSession::positionReportIsLogged()
{
    Bench bench;
    bench.OpenWithCard();
    bench.session.Inputs().serialNo = "SN1";
    bench.session.SendPositioningRequest();

    bench.Feed(PositionReport());
    QCOMPARE(bench.session.Counters().PosSuccesses(), std::int64_t(1));
    QCOMPARE(Shown(bench.session.PosResult()), kPositionText);
    const QString name = QStringLiteral("SN1_定位结果.txt");
    QCOMPARE(Records(name), "\r\n(STAMP)" + kPositionText + QStringLiteral(" (成功率:100.00%)"));

    // Two reports after one request give 200.00%: the rate is successes over requests and is not
    // capped at 100.
    bench.Feed(PositionReport());
    QCOMPARE(Records(name), "\r\n(STAMP)" + kPositionText + QStringLiteral(" (成功率:100.00%)") + "\r\n(STAMP)"
                                + kPositionText + QStringLiteral(" (成功率:200.00%)"));
    // Each log is created by its first record, so a session that received positions only leaves no
    // message log.
    QVERIFY(!QFile::exists(QStringLiteral("SN1_通信信息.txt")));
    QCOMPARE(Shown(bench.session.Notice()), QString());
}

// A record's bytes as they reach the file: GBK, the terminal's own bytes
// kept as they came, every LF written as CR LF.
void TestTerminalSession::recordBytes_data()
{
    QTest::addColumn<QString>("serialNo");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("record");   // after "(stamp)"

    const auto g = [](QStringView text) { return GbkText(text); };
    const auto text = [](const QByteArray &content) {
        // The length field counts bits, hence the factor of 8; the row with 12 bits has to build
        // its frame without this helper.
        return TestFrames::MessageReport(123456, 0x40, int(content.size()) * 8, content);
    };
    const QByteArray sender = g(u"发信方[123456]:");
    // No row here sends a request. A rate over nothing sent reads "abnormal" when its count has
    // moved and "0%" when it has not, so one intact message gives an abnormal success rate and an
    // error rate of 0%.
    const QByteArray rates = g(u" (abnormal, 误码率:0%)");
    QTest::newRow("position") << "SN9" << PositionReport() << QStringLiteral("SN9_定位结果.txt")
                              << g(kPositionText + QStringLiteral(" (abnormal)"));
    // Values that no clock or coordinate can have are written as they came. Each byte shows up to
    // 255 and each two-byte height up to 65535; nothing is rejected or clipped.
    QTest::newRow("position, every field at its top")
        << QStringLiteral("终端7") << TestFrames::Report("DWXX", 0, Hex("00 000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFF FFFF"))
        << QStringLiteral("终端7_定位结果.txt")
        << g(u"T:255:255:255.255 经:255/255/255.255 纬:255/255/255.255 H:65535米 h:65535米 (abnormal)");
    QTest::newRow("Chinese") << "SN9" << text(g(u"北斗短报文测试")) << QStringLiteral("SN9_通信信息.txt")
                             << sender + g(u"北斗短报文测试") + rates;
    // A CR is inserted before every LF, whether or not one stands there already: the received CR
    // LF becomes CR CR LF.
    QTest::newRow("line breaks") << "SN9" << text("a\nb\r\nc\n") << QStringLiteral("SN9_通信信息.txt")
                                 << sender + "a\r\nb\r\r\nc\r\n" + rates;
    // These bytes are not all valid GBK and include a zero byte. A record that went through a
    // decoded string or a C string would lose some of them.
    QTest::newRow("bytes as they came") << "SN9" << text(Hex("00 80 FF 81 20 7F")) << QStringLiteral("SN9_通信信息.txt")
                                        << sender + Hex("00 80 FF 81 20 7F") + rates;
    // Twelve bits are three half-bytes, F, 1 and 2, and the record has just 12. The sender is 2^24
    // - 1, the largest address that three bytes can hold.
    QTest::newRow("code, filler dropped")
        << "SN9" << TestFrames::MessageReport(16777215, 0x60, 12, Hex("F12F")) << QStringLiteral("SN9_通信信息.txt")
        << g(u"发信方[16777215]:12") + rates;
    // A mark, the two GBK bytes of one character and a letter make the 32 bits. The CRC flag turns
    // the rates round: with nothing sent, the intact count of 0 reads 0% and the single error
    // reads abnormal.
    QTest::newRow("mixed, CRC error")
        << "SN9" << TestFrames::MessageReport(1, 0x60, 32, Hex("A4") + g(u"北A"), 1) << QStringLiteral("SN9_通信信息.txt")
        << g(u"发信方[1]:北A (成功率:0%, 误码率:abnormal)");
}

void TestTerminalSession::recordBytes()
{
    QFETCH(QString, serialNo);
    QFETCH(QByteArray, frame);
    QFETCH(QString, file);
    QFETCH(QByteArray, record);

    Bench bench;
    bench.session.Inputs().serialNo = COperatorText::FromUnicode(serialNo);
    bench.Feed(frame);
    // The second copy shows that a record is appended after the first, with nothing between or
    // after them.
    bench.Feed(frame);
    static const QRegularExpression stamp(QStringLiteral("^\r\n\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\)"));
    const QByteArray bytes = FileBytes(file);
    // Latin-1 maps each byte to one character, so the captured length is a length in bytes: 23 for
    // CR LF, the brackets and the 19 characters of the time.
    const QRegularExpressionMatch first = stamp.match(QString::fromLatin1(bytes));
    QVERIFY2(first.hasMatch(), bytes.constData());
    const qsizetype stampSize = first.capturedLength();
    QCOMPARE(bytes.mid(stampSize, record.size()), record);
    QCOMPARE(bytes, bytes.left(stampSize) + record + bytes.left(stampSize) + record);
}

void TestTerminalSession::messageReport_data()
{
    QTest::addColumn<int>("crcFlag");   // -1: none
    QTest::addColumn<bool>("intact");
    QTest::addColumn<QString>("rates");

    QTest::newRow("intact") << 0 << true << QStringLiteral("成功率:100.00%, 误码率:0.00%");
    QTest::newRow("CRC error") << 1 << false << QStringLiteral("成功率:0.00%, 误码率:100.00%");
    // A message that arrives without a CRC flag is treated as damaged, just like one whose flag
    // reports an error.
    QTest::newRow("no CRC flag") << -1 << false << QStringLiteral("成功率:0.00%, 误码率:100.00%");
}

void TestTerminalSession::messageReport()
{
    QFETCH(int, crcFlag);
    QFETCH(bool, intact);
    QFETCH(QString, rates);

    Bench bench;
    bench.OpenWithCard();
    bench.session.Inputs().serialNo = "SN2";
    bench.ChineseMessage(QStringLiteral("A"));
    bench.session.SendMessageRequest();
    // The message counts as sent once the writer has accepted it. This 1 is what both rates below
    // are divided by.
    QCOMPARE(bench.session.Counters().MsgTx(), std::int64_t(1));

    bench.Feed(MessageReport(123456, crcFlag));
    // The text is shown for a damaged message too. The CRC flag decides only which counter moves,
    // so intact messages and errors add up to the messages received.
    QCOMPARE(Shown(bench.session.MsgRecv()), QStringLiteral("ABC"));
    QCOMPARE(bench.session.Counters().MsgRx(), std::int64_t(intact ? 1 : 0));
    QCOMPARE(bench.session.Counters().MsgCrcErrors(), std::int64_t(intact ? 0 : 1));
    QCOMPARE(Records(QStringLiteral("SN2_通信信息.txt")),
             QStringLiteral("\r\n(STAMP)发信方[123456]:ABC (") + rates + ")");
}

// Suppressions are counted, not shown; a method chosen with the port open
// sets their count back to 0.
void TestTerminalSession::feedbackAndSuppressions()
{
    Bench bench;
    bench.OpenWithCard();
    // Two requests, so that the number quoted by the feedback further down can be told from a
    // constant 1.
    bench.session.SendPositioningRequest();
    bench.session.SendPositioningRequest();
    for (int i = 0; i < 3; ++i)
        bench.Feed(FeedbackReport(Hex("07 00000000")));
    QCOMPARE(bench.session.Counters().SuppressCount(), std::int64_t(3));
    QCOMPARE(Shown(bench.session.Counters().SuppressText()), QStringLiteral("3"));
    // This is the text shown before any feedback. Suppressions leave it standing, and only their
    // count shows that they came.
    QCOMPARE(Shown(bench.session.FeedbackText()), QStringLiteral("反馈信息"));

    // The literal is split because a hex escape takes in every hex digit that follows, and "D" is
    // one. The length 5 is given because the text starts with a zero byte, at which a C string
    // would end.
    bench.Feed(FeedbackReport(QByteArray("\x00" "DWSQ", 5)));
    QCOMPARE(Shown(bench.session.FeedbackText()), QStringLiteral("第2次定位申请成功"));

    bench.session.SetPortOpen(false);
    // With the port closed, choosing a method leaves the count at 3; the same choice with the port
    // open resets it.
    bench.session.OnTestMethodChange(TestMethod::Normal);
    QCOMPARE(Shown(bench.session.Counters().SuppressText()), QStringLiteral("3"));
    bench.session.SetPortOpen(true);
    bench.session.OnTestMethodChange(TestMethod::Normal);
    QCOMPARE(bench.session.Counters().SuppressCount(), std::int64_t(0));
    QCOMPARE(Shown(bench.session.Counters().SuppressText()), QStringLiteral("0"));
    QCOMPARE(bench.TakeWritten().size(), 2);   // 普通模式 sends nothing
}

// The values stay beside the texts: beams 7 to 10 keep theirs through a
// six-beam report, and a signal check empties all ten.
void TestTerminalSession::reportsAreKeptAsValues()
{
    Bench bench;
    QList<ReceivedReport> received;
    QObject::connect(&bench.session, &CTerminalSession::reportReceived, &bench.session,
                     [&](const ReceivedReport &report) { received << report; });
    bench.OpenWithCard(kOwnAddress, 5);
    // The card keeps its address both as a number and as six hex digits.
    QCOMPARE(bench.session.Card(), std::optional<CardInfo>(CardInfo{kOwnAddress, "02A3F1", 5}));
    QCOMPARE(bench.session.LocalAddress(), kOwnAddress);

    const QByteArray tenBeams = TestFrames::Report("ZJXX", kOwnAddress, Hex("00000000 01 02 03 04 05 06 07 08 09 FF"));
    const QByteArray sixBeams = TestFrames::Report("ZJXX", kOwnAddress, Hex("00000000 09 08 07 06 05 04"));
    bench.Feed(tenBeams + sixBeams);
    // The second report replaces the first six levels with 9 to 4; the last four stay from the
    // first report, its FF read as 255.
    const std::array<std::optional<int>, 10> kept{9, 8, 7, 6, 5, 4, 7, 8, 9, 255};
    QCOMPARE(bench.session.Beams(), kept);
    // Beams are indexed from 0, so 9 is the tenth.
    QCOMPARE(Shown(bench.session.BeamLevel(9)), QStringLiteral("255"));
    bench.session.SendSignalCheck();
    QCOMPARE(bench.session.Beams(), (std::array<std::optional<int>, 10>{}));

    bench.Feed(PositionReport() + MessageReport(123456, 1) + FeedbackReport(Hex("04 00000003")));
    QCOMPARE(bench.session.LastPosition(), std::optional<PositionFix>(DecodePosition(PositionReport())));
    // The message is kept although its CRC flag reports an error, with the last field false to say
    // so.
    QCOMPARE(bench.session.LastMessage(),
             std::optional<ReceivedMessage>(ReceivedMessage{123456, MessageType::Mixed, 32, "ABC", false}));
    QCOMPARE(bench.session.LastFeedback()->waitSeconds, std::uint8_t(3));

    // The six are the card, the two beam reports, the position, the message and the feedback,
    // which puts the position at index 3.
    QCOMPARE(received.size(), 6);
    QCOMPARE(received.at(3).instruction, Instruction::DWXX);
    // The position frame carries address 0, and the report passes that on as it came instead of
    // putting in the card's address.
    QCOMPARE(received.at(3).userAddress, std::optional<std::uint32_t>(0));
    QCOMPARE(received.at(3).frame, PositionReport());
    // std::get throws if the value holds another kind of report, so this checks the decoded type
    // as well as its contents.
    QCOMPARE(std::get<PositionFix>(received.at(3).value), *bench.session.LastPosition());
}

// A message is told as the operator typed it, or as the test text: without
// the mixed mode's mark or a code text's filler "F".
void TestTerminalSession::requestSentAsTyped_data()
{
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");

    const QString testText = Gbk::ToUnicode(MixedModeTestText());
    // With nothing typed, mixed mode sends its built-in text, and the signal must name that text
    // and not the empty input.
    QTest::newRow("mixed, the test text") << MessageType::Mixed << QString() << testText;
    QTest::newRow("mixed, typed") << MessageType::Mixed << QStringLiteral("@北斗") << QStringLiteral("@北斗");
    // In a code message the "@" is part of what was typed, so it has to be told like any other
    // character.
    QTest::newRow("code beginning with @") << MessageType::Code << QStringLiteral("@SUM1") << QStringLiteral("@SUM1");
    QTest::newRow("code, odd count") << MessageType::Code << QStringLiteral("123") << QStringLiteral("123");
    QTest::newRow("Chinese") << MessageType::Chinese << QStringLiteral("测试") << QStringLiteral("测试");
}

void TestTerminalSession::requestSentAsTyped()
{
    QFETCH(MessageType, type);
    QFETCH(QString, typed);
    QFETCH(QString, told);

    Bench bench;
    QList<SentRequest> sent;
    QObject::connect(&bench.session, &CTerminalSession::requestSent, &bench.session,
                     [&](const SentRequest &request) { sent << request; });
    bench.OpenWithCard();
    bench.session.Inputs().msgType = type;
    bench.session.Inputs().msgDest = "16777217";   // 24 bits of it travel: 1
    bench.session.Inputs().msgText = COperatorText::FromUnicode(typed);
    bench.session.SendMessageRequest();
    bench.session.SendPositioningRequest();

    const QByteArrayList written = bench.TakeWritten();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).instruction, Instruction::TXSQ);
    QCOMPARE(sent.at(0).userAddress, std::optional<std::uint32_t>(kOwnAddress));
    // The request is told with the very bytes that the writer was given, so a listener can match
    // the two.
    QCOMPARE(sent.at(0).frame, written.at(0));
    QVERIFY(sent.at(0).message);
    QCOMPARE(sent.at(0).message->type, type);
    QCOMPARE(Gbk::ToUnicode(sent.at(0).message->typedText), told);
    // The recipient is told as it travels, not as it was typed: 16777217 is 2^24 + 1, and its low
    // 24 bits are 1.
    QCOMPARE(sent.at(0).message->recipient, 1u);
    QCOMPARE(sent.at(1).instruction, Instruction::DWSQ);
    QCOMPARE(sent.at(1).frame, written.at(1));
    QVERIFY(!sent.at(1).message);
}

// "?" would stand in for what the operator wrote: nothing goes out.
void TestTerminalSession::unencodableMessageIsRefused()
{
    Bench bench;
    bench.OpenWithCard();
    // This starts a countdown and steps it to 59, so the last check can tell a countdown left
    // alone from one that was started again at 60.
    bench.session.SendPositioningRequest();
    QVERIFY(bench.timers.Fire(TIMER_COUNTDOWN));
    bench.TakeWritten();
    bench.timers.TakeCalls();

    bench.ChineseMessage(QStringLiteral("ab😀c"));
    bench.session.SendMessageRequest();
    QCOMPARE(bench.refusals.size(), 1);
    const QString reason = bench.refusals.at(0);
    // The reason counts characters from 1: "a" and "b" come first, so the one that GBK cannot hold
    // is the third.
    QVERIFY2(reason.contains(QStringLiteral("第3个字符")) && reason.contains(QStringLiteral("😀")), qPrintable(reason));
    QCOMPARE(bench.TakeWritten(), QByteArrayList());
    QCOMPARE(bench.session.Counters().MsgTx(), std::int64_t(0));
    QCOMPARE(Shown(bench.session.Counters().MsgTxText()), QStringLiteral("TX:0"));
    QCOMPARE(bench.timers.TakeCalls(), QStringList());
    QCOMPARE(bench.session.Scheduler().Countdown(), 59u);
}

// Such a name would be another file than the one the operator looks for.
void TestTerminalSession::unencodableSerialNumber()
{
    Bench bench;
    bench.session.Inputs().serialNo = COperatorText::FromUnicode(QStringLiteral("SN😀"));
    bench.Feed(PositionReport());
    // The folder must stay quite empty. The hidden files are listed as well, so a log written
    // under some altered name would be found too.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());
    // Only the log is given up. The report is still counted and shown.
    QCOMPARE(bench.session.Counters().PosSuccesses(), std::int64_t(1));
    QCOMPARE(Shown(bench.session.PosResult()), kPositionText);
    const QString notice = QString::fromUtf8(bench.session.Notice().Text());
    QVERIFY2(notice.contains(QStringLiteral("序列号")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("😀")), qPrintable(notice));
}

// Held records wait for their write and then quote, each, the rates of
// their own report.
void TestTerminalSession::recordsOfOneRead()
{
    Bench bench;
    bench.OpenWithCard();
    bench.session.Inputs().serialNo = "SN3";
    bench.session.SendPositioningRequest();
    bench.session.SendPositioningRequest();

    // From here until WriteHeldRecords the records stay in memory, while counters and displays
    // move on with each report.
    bench.session.HoldRecords();
    bench.Feed(PositionReport() + MessageReport(123456, 0));
    bench.Feed(PositionReport());
    QVERIFY(!QFile::exists(QStringLiteral("SN3_定位结果.txt")));
    QVERIFY(!QFile::exists(QStringLiteral("SN3_通信信息.txt")));
    bench.session.WriteHeldRecords();

    // The first record says 50.00% although the rate stood at 100.00% by the time it was written,
    // so the rate has to be fixed when the report comes in.
    QCOMPARE(Records(QStringLiteral("SN3_定位结果.txt")),
             "\r\n(STAMP)" + kPositionText + QStringLiteral(" (成功率:50.00%)") + "\r\n(STAMP)" + kPositionText
                 + QStringLiteral(" (成功率:100.00%)"));
    QCOMPARE(Records(QStringLiteral("SN3_通信信息.txt")),
             QStringLiteral("\r\n(STAMP)发信方[123456]:ABC (abnormal, 误码率:0%)"));
}

// Held records do not pile up past a batch: a flood that brings more between
// two ticks has its first records on the disk at once, whole, and the rest
// follow them in order. How they went is told at the tick, as if they had all
// gone then: a notice of an earlier failure stays up until it.
void TestTerminalSession::heldRecordsGoOutByTheBatch()
{
    constexpr int kReports = 1000;   // some 90 KB of records
    Bench bench;
    // The slash makes the log's name one that cannot be written, which puts up the earlier notice
    // that this test follows.
    bench.session.Inputs().serialNo = "a/b";
    bench.Feed(PositionReport());
    QVERIFY(!Notice(bench.session).isEmpty());
    bench.session.Inputs().serialNo = "SN6";
    bench.session.HoldRecords();
    // All the reports come in a single call, so what is on the disk straight after it was written
    // during the read and not at a tick.
    bench.session.PushBytes(PositionReport().repeated(kReports));
    const QString log = QStringLiteral("SN6_定位结果.txt");
    const QByteArray early = FileBytes(log);
    // Every record starts with CR LF and a bracket, so counting those starts counts the records.
    const int written = int(early.count("\r\n("));
    QVERIFY2(written > 0 && written < kReports, qPrintable(QString::number(written)));
    // A position record ends with the closing bracket of its rate, so this shows that the early
    // part stops at the end of a record.
    QVERIFY(early.endsWith(')'));
    QVERIFY(!Notice(bench.session).isEmpty());

    // The rest of the records go out, and only now is the outcome told: the success takes the old
    // notice down.
    bench.session.WriteHeldRecords();
    QCOMPARE(Notice(bench.session), QString());
    // All records are alike here, so this proves their number and that none is torn or doubled
    // where the batches meet.
    QCOMPARE(Records(log), ("\r\n(STAMP)" + kPositionText + QStringLiteral(" (abnormal)")).repeated(kReports));
}

// The session goes before the end of the read it was handling (the window
// closes): its held records still reach the disk. The last write clears a
// notice left by an earlier failure; run under valgrind, this shows whether
// that reaches members the session has already destroyed.
void TestTerminalSession::heldRecordsOutliveTheSession()
{
    {
        Bench bench;
        bench.session.Inputs().serialNo = "a/b";
        bench.Feed(PositionReport());
        QVERIFY(!Shown(bench.session.Notice()).isEmpty());
        bench.session.Inputs().serialNo = "SN4";
        bench.session.HoldRecords();
        // Nothing writes this record before the block ends, so only the session's destruction can
        // bring it to the file.
        bench.Feed(PositionReport());
    }
    QCOMPARE(Records(QStringLiteral("SN4_定位结果.txt")),
             "\r\n(STAMP)" + kPositionText + QStringLiteral(" (abnormal)"));
}

void TestTerminalSession::takeBackUnsent()
{
    Bench bench;
    bench.OpenWithCard();
    bench.ChineseMessage(QStringLiteral("A"));
    // The numbers beside the calls are those that Bench's writer gives out, and TakeBackUnsent
    // below refers to the requests by them.
    bench.session.SendPositioningRequest();   // 1
    bench.session.SendMessageRequest();       // 2
    bench.session.SendPositioningRequest();   // 3
    bench.session.SendMessageRequest();       // 4
    QCOMPARE(bench.TakeWritten().size(), 4);
    const CTestCounters &counters = bench.session.Counters();

    // Write 1 was a positioning request and 4 a message, so each count drops from 2 to 1. No write
    // has the number 99, and it changes nothing.
    bench.session.TakeBackUnsent({1, 4, 99});
    QCOMPARE(counters.PosRequests(), std::int64_t(1));
    QCOMPARE(counters.MsgTx(), std::int64_t(1));
    QCOMPARE(Shown(counters.PosRequestText()), QStringLiteral("请求:1"));
    QCOMPARE(Shown(counters.MsgTxText()), QStringLiteral("TX:1"));

    // A write is taken back once only.
    bench.session.TakeBackUnsent({1, 4, 0});
    QCOMPARE(counters.PosRequests(), std::int64_t(1));
    QCOMPARE(counters.MsgTx(), std::int64_t(1));

    // The numbers need not come in the order of the writes.
    bench.session.TakeBackUnsent({3, 2});
    QCOMPARE(counters.PosRequests() + counters.MsgTx(), std::int64_t(0));
    // With requests and successes both at 0 the rate reads "0%" and not "abnormal".
    QCOMPARE(Shown(counters.PosRateText()), QStringLiteral("0%"));
}

// What the line did not take is uncounted and named on the notice line; a
// close that let everything out says nothing.
void TestTerminalSession::portClosedWithUnsentRequests()
{
    Bench bench;
    bench.OpenWithCard();
    bench.session.SendPositioningRequest();   // 1
    bench.session.SendPositioningRequest();   // 2
    // No write numbers and no bytes left over: the port counts as closed, both requests stay
    // counted and the notice stays empty.
    bench.session.OnPortClosed({}, 0);
    QVERIFY(!bench.session.IsPortOpen());
    QVERIFY(bench.session.Notice().Text().isEmpty());
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(2));

    bench.session.SetPortOpen(true);
    // Write 2 is taken back as unsent. The 22 bytes are the length of one positioning frame, and
    // the notice quotes them beside the number of writes.
    bench.session.OnPortClosed({2}, 22);
    QVERIFY(!bench.session.IsPortOpen());
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(1));
    QCOMPARE(QString::fromUtf8(bench.session.Notice().Text()),
             QStringLiteral("关闭串口时线路未能接收22字节（1次写入），未发出的请求不计数。"));
}

// A test timer calls again every period: the notice comes once, goes when a
// write is accepted and comes again with the next refusal.
void TestTerminalSession::refusedWriteIsToldOnce()
{
    Bench bench;
    bench.OpenWithCard();
    bench.ChineseMessage(QStringLiteral("A"));
    bench.timers.TakeCalls();
    bench.refuse = true;

    bench.session.SendPositioningRequest();
    // The change number tells a notice that was put up again from one left standing, which the
    // text alone could not do.
    const std::uint64_t change = bench.session.Notice().Change();
    QVERIFY(!Shown(bench.session.Notice()).isEmpty());
    bench.session.SendPositioningRequest();
    bench.session.SendMessageRequest();
    QCOMPARE(bench.session.Notice().Change(), change);
    QCOMPARE(bench.session.Counters().PosRequests() + bench.session.Counters().MsgTx(), std::int64_t(0));
    // A refused request starts no countdown, and neither count moves.
    QCOMPARE(bench.timers.TakeCalls(), QStringList());

    bench.refuse = false;
    bench.session.SendPositioningRequest();
    QCOMPARE(Shown(bench.session.Notice()), QString());
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(1));

    bench.refuse = true;
    bench.session.SendPositioningRequest();
    QVERIFY(!Shown(bench.session.Notice()).isEmpty());
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(1));
}

void TestTerminalSession::inputFilled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("msgDest");
    QTest::addColumn<MessageType>("msgType");
    QTest::addColumn<QString>("msgText");
    QTest::addColumn<QByteArray>("testFreq");
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QByteArray>("sentPart");   // bytes 7 to 13 of the frame written

    const MessageType chinese = MessageType::Chinese;
    const MessageType mixed = MessageType::Mixed;
    const QString testText = Gbk::ToUnicode(MixedModeTestText());
    // The filled-in recipient is shown in decimal, while the frame holds the same address as three
    // bytes after the type byte.
    QTest::newRow("empty recipient: ourselves")
        << "message" << QByteArray() << chinese << "A" << QByteArray()
        << QStringList{Filled(FilledInput::MsgDest, "173041")} << Hex("02A3F1 44 02A3F1");
    QTest::newRow("typed recipient kept")
        << "message" << QByteArray("7") << chinese << "A" << QByteArray() << QStringList() << Hex("02A3F1 44 000007");
    QTest::newRow("mixed mode, empty text: the test text")
        << "message" << QByteArray("1") << mixed << "" << QByteArray()
        << QStringList{Filled(FilledInput::MsgText, testText)} << Hex("02A3F1 46 000001");
    // The card says 60, so the period filled in is 61 seconds, one more than the service
    // frequency.
    QTest::newRow("empty test period: service frequency + 1")
        << "positioning test" << QByteArray() << chinese << "" << QByteArray()
        << QStringList{Filled(FilledInput::TestFreq, "61")} << Hex("02A3F1 04 000000");
    // The digits are picked out of the typed text, and the input is rewritten to the plain number
    // that the timer uses.
    QTest::newRow("typed test period shown as used")
        << "positioning test" << QByteArray() << chinese << "" << QByteArray(" 7s")
        << QStringList{Filled(FilledInput::TestFreq, "7")} << Hex("02A3F1 04 000000");
    // In milliseconds this would be 4,294,968,000, just past the 4,294,967,296 values of 32 bits,
    // where it would wrap to a period under a second. It is held at 86,400 seconds instead.
    QTest::newRow("test period held at a day")
        << "positioning test" << QByteArray() << chinese << "" << QByteArray("4294968")
        << QStringList{Filled(FilledInput::TestFreq, "86400")} << Hex("02A3F1 04 000000");
}

void TestTerminalSession::inputFilled()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, msgDest);
    QFETCH(MessageType, msgType);
    QFETCH(QString, msgText);
    QFETCH(QByteArray, testFreq);
    QFETCH(QStringList, filled);
    QFETCH(QByteArray, sentPart);

    Bench bench;
    bench.OpenWithCard();
    COperatorInputs &inputs = bench.session.Inputs();
    inputs.msgDest = msgDest;
    inputs.msgType = msgType;
    inputs.msgText = COperatorText::FromUnicode(msgText);
    inputs.testFreq = testFreq;

    if (action == "message")
        bench.session.SendMessageRequest();
    else
        bench.session.OnTestMethodChange(TestMethod::ContinuousPositioning);

    QCOMPARE(bench.filled, filled);
    const QByteArrayList written = bench.TakeWritten();
    // Choosing a test sends its first request at once, so one frame is expected for either action
    // without firing a timer.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.at(0).mid(7, 7).toHex(' '), sentPart.toHex(' '));
    // The inputs hold what was shown.
    if (filled.isEmpty())
        return;
    // Everything after the first "=" is taken, so a filled text that contains one itself stays
    // whole.
    const QString shown = filled.at(0).section('=', 1);
    const FilledInput which = FilledInput(filled.at(0).section('=', 0, 0).toInt());
    const QByteArray held = which == FilledInput::MsgDest   ? inputs.msgDest
                            : which == FilledInput::MsgText ? inputs.msgText.gbk
                                                            : inputs.testFreq;
    QCOMPARE(Gbk::ToUnicode(held), shown);
    // The period shown in seconds has to be the one the timer runs at: 61 means 61,000 ms.
    if (which == FilledInput::TestFreq)
        QCOMPARE(bench.timers.Period(TIMER_POS), qint64(shown.toInt()) * 1000);
}

// The period is the operator's, whatever the card says: a test at a period
// below the service frequency sends a request every period, and the
// terminal's refusals as too early are what it measures.
void TestTerminalSession::everyTickSendsItsRequest_data()
{
    QTest::addColumn<TestMethod>("method");
    QTest::addColumn<int>("serviceFreq");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArrayList>("sent");   // the first request, then one a tick

    // Five requests: one when the test is chosen and four from the ticks fired below.
    const QByteArrayList fivePositions(5, "$DWSQ");
    QTest::newRow("连续通信 at 1 s, service frequency 60")
        << TestMethod::ContinuousMessage << 60 << QByteArray("1") << QByteArrayList(5, "$TXSQ");
    QTest::newRow("连续定位 at 1 s, service frequency 60")
        << TestMethod::ContinuousPositioning << 60 << QByteArray("1") << fivePositions;
    // The mixed test takes turns and begins with a positioning request, so of five requests three
    // are for a position.
    QTest::newRow("混合测试 at 2 s, service frequency 5")
        << TestMethod::Mixed << 5 << QByteArray("2")
        << QByteArrayList{"$DWSQ", "$TXSQ", "$DWSQ", "$TXSQ", "$DWSQ"};
    QTest::newRow("period equal to the service frequency")
        << TestMethod::ContinuousPositioning << 1 << QByteArray("1") << fivePositions;
}

void TestTerminalSession::everyTickSendsItsRequest()
{
    QFETCH(TestMethod, method);
    QFETCH(int, serviceFreq);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArrayList, sent);

    Bench bench;
    bench.OpenWithCard(kOwnAddress, serviceFreq);
    bench.ChineseMessage(QStringLiteral("A"));
    bench.session.Inputs().testFreq = typed;
    bench.session.OnTestMethodChange(method);
    const int timer = method == TestMethod::ContinuousMessage       ? TIMER_MSG
                      : method == TestMethod::ContinuousPositioning ? TIMER_POS
                                                                    : TIMER_MIXED;
    QCOMPARE(bench.timers.Period(timer), qint64(typed.toInt()) * 1000);
    // The count starts at 1 because choosing the method has already sent the first request of the
    // list.
    for (int tick = 1; tick < sent.size(); ++tick)
        QVERIFY(bench.timers.Fire(timer));
    QByteArrayList instructions;
    for (const QByteArray &frame : bench.TakeWritten())
        instructions << frame.left(5);
    QCOMPARE(instructions, sent);
    // Nothing but the test's own timer and the countdown was ever started.
    for (const QString &call : bench.timers.TakeCalls()) {
        if (call.startsWith(QLatin1String("set ")))
            QVERIFY2(call.startsWith(QStringLiteral("set %1 ").arg(timer)) || call == QLatin1String("set 4 1000"),
                     qPrintable(call));
    }
}

// Closing the port leaves the test running: its ticks send nothing, the
// mixed turn moves on, and the requests resume when the port opens again.
void TestTerminalSession::closedPortPausesTest()
{
    Bench bench;
    bench.OpenWithCard();
    bench.ChineseMessage(QStringLiteral("A"));
    bench.session.Inputs().testFreq = "5";
    bench.session.OnTestMethodChange(TestMethod::Mixed);
    QCOMPARE(bench.timers.Period(TIMER_MIXED), qint64(5000));

    bench.session.SetPortOpen(false);
    // The choice sent $DWSQ, so this tick is the message's turn. With the port closed it is lost
    // and not made up, and the next tick is for a position again.
    QVERIFY(bench.timers.Fire(TIMER_MIXED));
    bench.session.SetPortOpen(true);
    QVERIFY(bench.timers.Fire(TIMER_MIXED));
    QVERIFY(bench.timers.Fire(TIMER_MIXED));
    QByteArrayList instructions;
    for (const QByteArray &frame : bench.TakeWritten())
        instructions << frame.left(5);
    // Four turns, three frames: $DWSQ at the choice, nothing for the closed port, then $DWSQ and
    // $TXSQ.
    QCOMPARE(instructions, QByteArrayList({"$DWSQ", "$DWSQ", "$TXSQ"}));
    QCOMPARE(bench.session.Counters().PosRequests(), std::int64_t(2));
    QCOMPARE(bench.session.Counters().MsgTx(), std::int64_t(1));

    bench.session.OnTestMethodChange(TestMethod::Normal);
    // Fire returns false for a timer that isn't running, so this shows that the test has stopped;
    // the countdown of the last request goes on.
    QVERIFY(!bench.timers.Fire(TIMER_MIXED));
    QVERIFY(bench.timers.IsTimerRunning(TIMER_COUNTDOWN));
}

// With the port closed a choice stops the running test and starts none; the
// suppressions keep their count, and the countdown runs on.
void TestTerminalSession::testChosenWithThePortClosedStartsNone()
{
    Bench bench;
    bench.OpenWithCard();
    bench.session.Inputs().testFreq = "5";
    bench.session.OnTestMethodChange(TestMethod::ContinuousPositioning);
    QCOMPARE(bench.TakeWritten().size(), 1);
    for (int i = 0; i < 3; ++i)
        bench.Feed(FeedbackReport(Hex("07 00000000")));

    bench.session.SetPortOpen(false);
    bench.session.OnTestMethodChange(TestMethod::ContinuousMessage);
    // The scheduler falls back to the normal method and does not remember the choice, so opening
    // the port later has no test to begin.
    QCOMPARE(bench.session.Scheduler().Running(), TestMethod::Normal);
    for (int timer : {TIMER_POS, TIMER_MSG, TIMER_MIXED})
        QVERIFY(!bench.timers.IsTimerRunning(timer));
    QVERIFY(bench.timers.IsTimerRunning(TIMER_COUNTDOWN));
    QCOMPARE(bench.TakeWritten(), QByteArrayList());
    QCOMPARE(bench.session.Counters().SuppressCount(), std::int64_t(3));
}

void TestTerminalSession::feedbackMovesNoCount_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shown");   // a null text: the feedback shown before stays

    // The feedback quotes the current count of its own kind of request, here the 5 positioning
    // requests that the test counts beforehand.
    QTest::newRow("positioning done") << QByteArray("\x00" "DWSQ", 5) << QStringLiteral("第5次定位申请成功");
    QTest::newRow("message failed") << QByteArray("\x01" "TXSQ", 5) << QStringLiteral("第12次通信申请失败");
    QTest::newRow("message CRC") << QByteArray("\x06" "TXSQ", 5) << QStringLiteral("第12次通信申请CRC错误");
    // The flag 04 tells how long to wait, here 5 seconds, and no request count appears in the
    // text.
    QTest::newRow("wait") << Hex("04 05000000") << QStringLiteral("频度未到，等待5秒!OV");
    QTest::newRow("other flag") << Hex("02 00000000") << QStringLiteral("Others:02 ");
    // A feedback on an instruction other than the two requests shows nothing. The null string
    // tells the test to expect the earlier text.
    QTest::newRow("other instruction: nothing") << QByteArray("\x00" "ICJC", 5) << QString();
}

// A feedback quotes the request counts and moves none of them, nor a rate.
void TestTerminalSession::feedbackMovesNoCount()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);

    Bench bench;
    CTestCounters &counters = bench.session.Counters();
    // The counts are driven directly, with no request sent. 5 and 12 differ, so a text that quoted
    // the wrong counter would show it.
    for (int i = 0; i < 5; ++i)
        counters.CountPositioningRequest();
    for (int i = 0; i < 12; ++i)
        counters.CountMessageSent();
    const QString before = Shown(bench.session.FeedbackText());
    const QString rates = Shown(counters.PosRateText()) + Shown(counters.MsgRateText()) + Shown(counters.ErrorRateText());

    bench.Feed(FeedbackReport(content));
    QCOMPARE(Shown(bench.session.FeedbackText()), shown.isNull() ? before : shown);
    QCOMPARE(counters.PosRequests(), std::int64_t(5));
    QCOMPARE(counters.MsgTx(), std::int64_t(12));
    // None of these four counters goes below 0 here, so a sum of 0 means that each of them is
    // still 0.
    QCOMPARE(counters.PosSuccesses() + counters.MsgRx() + counters.MsgCrcErrors() + counters.SuppressCount(),
             std::int64_t(0));
    QCOMPARE(Shown(counters.PosRateText()) + Shown(counters.MsgRateText()) + Shown(counters.ErrorRateText()), rates);
}

// Each record quotes the rates as they stand at its report, cleared ones
// in their cleared form.
void TestTerminalSession::messageRecordAfterAClear()
{
    Bench bench;
    bench.OpenWithCard();
    bench.session.Inputs().serialNo = "SN5";
    bench.ChineseMessage(QStringLiteral("A"));
    bench.session.SendMessageRequest();
    bench.Feed(MessageReport(123456, 0));
    bench.Feed(MessageReport(123456, 1));
    // The clear sets the sent count to 0 as well. The next intact message is then 1 out of 0,
    // which reads abnormal, and the error rate keeps its cleared form "0", without a percent sign.
    bench.session.OnMsgClear();
    bench.Feed(MessageReport(123456, 0));
    QCOMPARE(Records(QStringLiteral("SN5_通信信息.txt")),
             QStringLiteral("\r\n(STAMP)发信方[123456]:ABC (成功率:100.00%, 误码率:0.00%)"
                            "\r\n(STAMP)发信方[123456]:ABC (成功率:100.00%, 误码率:100.00%)"
                            "\r\n(STAMP)发信方[123456]:ABC (abnormal, 误码率:0)"));
}

void TestTerminalSession::logFailureIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("serialNo");
    QTest::addColumn<QString>("named");   // what the notice names

    QTest::newRow("slash") << QByteArray("a/b") << QStringLiteral("a/b_定位结果.txt");
    QTest::newRow("parent folder") << QByteArray("../up") << QStringLiteral("../up_定位结果.txt");
    // With the ending added this is an ordinary file name in the same folder, and it is refused
    // all the same.
    QTest::newRow("two dots") << QByteArray("..") << QStringLiteral(".._定位结果.txt");
    QTest::newRow("a device by that name") << QByteArray("full") << QStringLiteral("full_定位结果.txt");
    QTest::newRow("a FIFO by that name") << QByteArray("fifo") << QStringLiteral("fifo_定位结果.txt");
    QTest::newRow("read-only folder") << QByteArray("ro") << QStringLiteral("ro_定位结果.txt");
    QTest::newRow("a folder by that name") << QByteArray("dir") << QStringLiteral("dir_定位结果.txt");
}

// A record that cannot be written is named on the notice line once; the
// counts and the display go on. A record that goes through takes the
// notice down and makes the next failure told again.
void TestTerminalSession::logFailureIsToldOnce()
{
    QFETCH(QByteArray, serialNo);
    QFETCH(QString, named);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "a device by that name") {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full");
        // The link has the log's name, so opening it would reach the device; the session has to
        // notice that it is no regular file.
        QVERIFY(QFile::link("/dev/full", named));
    }
    if (tag == "a FIFO by that name")
        QVERIFY(::mkfifo(QFile::encodeName(named).constData(), 0600) == 0);
    if (tag == "a folder by that name")
        QVERIFY(QDir().mkdir(named));
    if (tag == "read-only folder") {
        QVERIFY(QFile::setPermissions(".", QFile::ReadOwner | QFile::ExeOwner));
        // Root may write whatever the permissions say, and then this row would have no failure to
        // look at.
        if (::access(".", W_OK) == 0)
            QSKIP("this user writes into read-only folders");
    }

    Bench bench;
    bench.session.Inputs().serialNo = serialNo;
    // One request, so that the two reports below give a rate of 200.00% although neither could be
    // logged.
    bench.session.Counters().CountPositioningRequest();
    bench.Feed(PositionReport());
    const QString notice = Notice(bench.session);
    QVERIFY2(notice.contains(named), qPrintable(notice));
    if (tag.startsWith("a device") || tag.startsWith("a FIFO"))
        QVERIFY2(notice.contains(AppendErrorText(kNotRegularFile)), qPrintable(notice));
    if (tag == "a folder by that name")
        QVERIFY2(notice.contains(QString::fromLocal8Bit(std::strerror(EISDIR))), qPrintable(notice));

    const std::uint64_t told = bench.session.Notice().Change();
    bench.Feed(PositionReport());
    // The second failure leaves the notice untouched; its change number would have moved had it
    // been told again.
    QCOMPARE(bench.session.Notice().Change(), told);
    QCOMPARE(bench.session.Counters().PosSuccesses(), std::int64_t(2));
    QCOMPARE(Shown(bench.session.Counters().PosRateText()), QStringLiteral("成功率:200.00%"));
    QCOMPARE(Shown(bench.session.PosResult()), kPositionText);
    // Nothing may appear outside the scratch folder, nor may a missing folder "a" be created to
    // make the name work.
    QVERIFY(!QFile::exists(QStringLiteral("../up_定位结果.txt")));
    QVERIFY(!QFile::exists(QStringLiteral(".._定位结果.txt")));
    QVERIFY(!QDir("a").exists());
    // Only the read-only row needs this: the next record, under a good name, has to go through in
    // every row.
    QVERIFY(QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The notice is replaced by an unrelated one first. The record that goes through takes that
    // down too.
    bench.session.ShowNotice(QStringLiteral("still up"));
    bench.session.Inputs().serialNo = "ok";
    bench.Feed(PositionReport());
    QVERIFY(QFile::exists(QStringLiteral("ok_定位结果.txt")));
    QCOMPARE(Notice(bench.session), QString());
    if (tag == "read-only folder")
        return;   // the folder is writable again
    // The same name as at the start fails again, and is told again because a record was written in
    // between.
    bench.session.Inputs().serialNo = serialNo;
    bench.Feed(PositionReport());
    QVERIFY2(Notice(bench.session).contains(named), qPrintable(Notice(bench.session)));
}

QTEST_MAIN(TestTerminalSession)
#include "tst_terminalsession.moc"
