// Requests and device commands as the terminal receives them: the window is
// driven by its buttons, boxes and lists, and a pseudo-terminal on COM1
// reads the frames. Each button, input and list reaches the frame; the
// rules that shape the frames are tried on the session and the builders.

#include "FailOnWarnings.h"
#include "OperationsFixture.h"

using namespace Ops;

using Texts = QMap<int, QString>;

namespace {

// The text the window sends in mixed mode when the text box is empty. In GBK it takes 76 bytes: 12
// Chinese characters of two bytes and 52 single-byte ones. With 18 bytes in front and the checksum
// behind, the frame has 95 bytes (0x5F), the size that several tests below read.
const QString kMixedTestText =
    QStringLiteral("北斗模块通信测试[混发模式]-!@#$%^&*()~1234567890_ABCDEFGHIJKLMNOPQRSTUVWXYZ.");

// Reads back just the controls named in `expected`, so that the two maps can be compared whole and
// a failure shows up as one difference. An empty map therefore checks no control at all.
Texts TextsOf(Console &console, const Texts &expected)
{
    Texts shown;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        shown.insert(it.key(), console.Text(it.key()));
    return shown;
}

} // namespace

// QtTest runs init and cleanup around each test and each data row, so every row gets a new window
// and line, while the log directory lasts for the whole run.
class TestRequests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frames_data();
    void frames();
    void requestsAreCountedOnScreen();
    void messageRequestAfterClear();
    void tooLongMessage_data();
    void tooLongMessage();
    void refusalBoxesDoNotStack();
    void refusedWriteIsNotCounted();
    void requestLeftBehindAtCloseIsNotCounted();
    void requestJustBeforeCloseReachesTheTerminal();
    void terminalAnswers();

private:
    // Shared by all tests of the run; the serial number at the start of a log's name keeps the
    // records of terminalAnswers apart from others.
    QTemporaryDir m_logDir;
    QString m_oldDir;
};

void TestRequests::initTestCase()
{
    // A trial line, dropped again at the end of this function. A skip in initTestCase skips the
    // whole class, so a machine without pseudo-terminals reports no failures here.
    PortLinkSandbox sandbox;
    PtyPeer peer(sandbox, 1);
    if (!peer.IsOpen())
        QSKIP("no pseudo-terminal available");
}

void TestRequests::init()
{
    FailOnQtWarnings();
    m_oldDir = QDir::currentPath();
    // The result logs are written to the current directory, so it has to change before a test
    // creates its window.
    QVERIFY(QDir::setCurrent(m_logDir.path()));
}

void TestRequests::cleanup()
{
    // Runs after a failed test too, so the next init saves the true starting directory and not the
    // temporary one.
    QDir::setCurrent(m_oldDir);
}

// The bytes are written out by hand. After "$", four letters and a two-byte length come three
// address bytes, high byte first: 173041 is 02 A3 F1. The last byte makes the XOR of the whole
// frame 0.
void TestRequests::frames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("card");       // address of an $ICXX fed first; -1: none
    QTest::addColumn<Texts>("controls"); // set before the click
    QTest::addColumn<QStringList>("choice"); // list name and item chosen before the click
    QTest::addColumn<QByteArray>("frame");   // empty: nothing may be written
    QTest::addColumn<Texts>("after");

    const QStringList none;
    const QStringList chinese = {"IDC_MSG_TYPE", QStringLiteral("汉字")};
    const QStringList code = {"IDC_MSG_TYPE", QStringLiteral("代码")};
    // Expected text of a box that the click must clear. Several rows put "old" or a number there
    // first, so that a box left untouched fails the row.
    const QString emptied;

    // Positioning and message requests.
    QTest::newRow("DWSQ with the card's address")
        << "IDC_POS_ONCE" << true << 173041 << Texts{{IDC_POS_RESULT, "old"}} << none
        << Hex("24 44 57 53 51 00 16 02 A3 F1 04 00000000 00000000 0000 77") << Texts{{IDC_POS_RESULT, emptied}};
    // Four GBK bytes make 32 bits, hence the 00 20 before the text. The length is 17 bytes in
    // front, 4 of text and 1 checksum: 22, or 0x16. The old reception is cleared, but the text to
    // send stays.
    QTest::newRow("TXSQ Chinese")
        << "IDC_MSG_ONCE" << true << 1 << Texts{{IDC_MSG_DEST, "1"}, {IDC_MSG_TEXT, QStringLiteral("测试")}, {IDC_MSG_RECV, "old"}}
        << chinese << Hex("24 54 58 53 51 00 16 00 00 01 44 00 00 01 00 20 00 B2 E2 CA D4 16")
        << Texts{{IDC_MSG_RECV, emptied}, {IDC_MSG_TEXT, QStringLiteral("测试")}};
    // Code digits go two to a byte. The count gives the bits in use, 3 x 4 = 12 (0x0C), and the
    // odd last digit is filled up with F: 12 3F.
    QTest::newRow("TXSQ code, odd digits")
        << "IDC_MSG_ONCE" << true << 1 << Texts{{IDC_MSG_DEST, "1"}, {IDC_MSG_TEXT, "123"}} << code
        << Hex("24 54 58 53 51 00 14 00 00 01 46 00 00 01 00 0C 00 12 3F 59") << Texts{{IDC_MSG_TEXT, "123"}};
    // With nothing typed, the click fills in the card's own address and the test text. Mixed text
    // is led by an A4 byte that the bit count includes: 77 x 8 = 616, or 02 68.
    QTest::newRow("TXSQ mixed test text to itself")
        << "IDC_MSG_ONCE" << true << 173041 << Texts() << none
        << Hex("24 54 58 53 51 00 5F 02 A3 F1 46 02 A3 F1 02 68 00 A4") + G(kMixedTestText) + Hex("8F")
        << Texts{{IDC_MSG_DEST, "173041"}, {IDC_MSG_TEXT, kMixedTestText}};
    // The two-character break counts in the length too: a, CR, LF and b are 4 bytes, so 32 bits,
    // although the box holds three characters.
    QTest::newRow("TXSQ line break goes as CR LF")
        << "IDC_MSG_ONCE" << true << 1 << Texts{{IDC_MSG_DEST, "1"}, {IDC_MSG_TEXT, "a\nb"}} << chinese
        << Hex("24 54 58 53 51 00 16 00 00 01 44 00 00 01 00 20 00 61 0D 0A 62 5C") << Texts();
    // The test text is filled in for mixed mode, not for this type. The click still clears the old
    // reception and fills in the destination before it gives up.
    QTest::newRow("TXSQ empty Chinese text: nothing sent")
        << "IDC_MSG_ONCE" << true << 1 << Texts{{IDC_MSG_RECV, "old"}} << chinese << QByteArray()
        << Texts{{IDC_MSG_RECV, emptied}, {IDC_MSG_DEST, "1"}};
    QTest::newRow("TXSQ empty code text: nothing sent")
        << "IDC_MSG_ONCE" << true << 1 << Texts() << code << QByteArray() << Texts{{IDC_MSG_DEST, "1"}};

    // Device commands.
    QTest::newRow("card check")
        << "IDC_IC_CHECK" << true << 173041 << Texts() << none << Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B")
        << Texts{{IDC_LOCAL_ADDR, emptied}, {IDC_SERVICE_FREQ, emptied}};
    // The boxes are cleared by the click itself and not by a frame going out, so the closed port
    // makes no difference to them.
    QTest::newRow("port closed: card check still empties")
        << "IDC_IC_CHECK" << false << 173041 << Texts() << none << QByteArray()
        << Texts{{IDC_LOCAL_ADDR, emptied}, {IDC_SERVICE_FREQ, emptied}};
    QTest::newRow("beam 1 by default")
        << "IDC_BEAM_SET" << true << -1 << Texts() << none << Hex("24 42 53 53 5A 00 0F 00 00 00 01 00 00 00 32")
        << Texts();
    // The address bytes stay 0 although a card has been read: this command does not carry the
    // card's address. The beam number is the byte at offset 10, and the checksum changes with it,
    // from 32 for beam 1 to 33 for beam 0.
    QTest::newRow("beam 0 chosen")
        << "IDC_BEAM_SET" << true << 173041 << Texts() << QStringList{"IDC_BEAM", "0"}
        << Hex("24 42 53 53 5A 00 0F 00 00 00 00 00 00 00 33") << Texts();
    QTest::newRow("port closed: beam") << "IDC_BEAM_SET" << false << -1 << Texts() << none << QByteArray() << Texts();
    // The frame carries a code for the rate and not the rate itself: 4 for 9600, 0 for 19200
    // below, and 7 for 115200 in terminalAnswers.
    QTest::newRow("baud 9600")
        << "IDC_BAUD_SET" << true << -1 << Texts() << QStringList{"IDC_BAUD_NEW", "9600"}
        << Hex("24 43 4B 53 43 00 0C 00 00 00 04 34") << Texts();
    QTest::newRow("baud 19200 by default")
        << "IDC_BAUD_SET" << true << -1 << Texts() << none << Hex("24 43 4B 53 43 00 0C 00 00 00 00 30") << Texts();
    QTest::newRow("port closed: baud") << "IDC_BAUD_SET" << false << -1 << Texts() << none << QByteArray() << Texts();
    // An empty box counts as 1 and the 1 is written back into it. Without a card the address goes
    // out as 0.
    QTest::newRow("time output, empty box, no card")
        << "IDC_TIME_OUT" << true << -1 << Texts() << none << Hex("24 53 4A 53 43 00 0D 00 00 00 00 01 21")
        << Texts{{IDC_TIME_FREQ, "1"}};
    QTest::newRow("time output with the card's address")
        << "IDC_TIME_OUT" << true << 173041 << Texts{{IDC_TIME_FREQ, "1"}} << none
        << Hex("24 53 4A 53 43 00 0D 02 A3 F1 00 01 71") << Texts{{IDC_TIME_FREQ, "1"}};
    // The field has two bytes, so 65537 (0x10001) goes out as 00 01, while the box keeps what was
    // typed.
    QTest::newRow("time output frequency above 16 bits")
        << "IDC_TIME_OUT" << true << -1 << Texts{{IDC_TIME_FREQ, "65537"}} << none
        << Hex("24 53 4A 53 43 00 0D 00 00 00 00 01 21") << Texts{{IDC_TIME_FREQ, "65537"}};
    QTest::newRow("port closed: time output fills its box")
        << "IDC_TIME_OUT" << false << -1 << Texts() << none << QByteArray() << Texts{{IDC_TIME_FREQ, "1"}};
    // Here an empty box counts as 0, unlike the 1 of the time output. The click also clears the
    // beam readings, whose first and last boxes stand for the row.
    QTest::newRow("signal check, empty box")
        << "IDC_SIGNAL_CHECK" << true << 173041 << Texts{{IDC_BEAM1, "7"}, {IDC_BEAM10, "9"}} << none
        << Hex("24 58 54 5A 4A 00 0D 02 A3 F1 00 00 65")
        << Texts{{IDC_SIGNAL_FREQ, "0"}, {IDC_BEAM1, emptied}, {IDC_BEAM10, emptied}};
    QTest::newRow("signal check every 60 s, no card")
        << "IDC_SIGNAL_CHECK" << true << -1 << Texts{{IDC_SIGNAL_FREQ, "60"}} << none
        << Hex("24 58 54 5A 4A 00 0D 00 00 00 00 3C 09") << Texts{{IDC_SIGNAL_FREQ, "60"}};
    // Text that is no number goes out as 0 and is left in the box; the 0 is written back just for
    // an empty box.
    QTest::newRow("signal check, frequency not a number")
        << "IDC_SIGNAL_CHECK" << true << -1 << Texts{{IDC_SIGNAL_FREQ, "x5"}} << none
        << Hex("24 58 54 5A 4A 00 0D 00 00 00 00 00 35") << Texts{{IDC_SIGNAL_FREQ, "x5"}};
    QTest::newRow("port closed: signal check still empties")
        << "IDC_SIGNAL_CHECK" << false << -1 << Texts{{IDC_BEAM3, "7"}} << none << QByteArray()
        << Texts{{IDC_SIGNAL_FREQ, "0"}, {IDC_BEAM3, emptied}};
}

void TestRequests::frames()
{
    QFETCH(QString, button);
    QFETCH(bool, open);
    QFETCH(int, card);
    QFETCH(Texts, controls);
    QFETCH(QStringList, choice);
    QFETCH(QByteArray, frame);
    QFETCH(Texts, after);

    TerminalLine line;
    Console &console = line.console;
    if (open)
        QVERIFY(line.Open());
    // The card report goes straight into the window and not through the terminal, so a row with a
    // closed port can know a card as well.
    if (card >= 0)
        console.Feed(CardReport(std::uint32_t(card), 60));
    // Texts are set before the list item is chosen, so a row also shows that choosing a type
    // leaves the typed text alone.
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        console.SetText(it.key(), it.value());
    if (!choice.isEmpty())
        QVERIFY(console.Choose(choice.at(0).toLatin1().constData(), choice.at(1)));

    QVERIFY(console.Click(button.toLatin1().constData()));
    // A row without a frame must see the line stay silent; otherwise exactly the expected number
    // of bytes is read. Both sides are compared as hex so that a failure can be read byte by byte.
    if (frame.isEmpty())
        QVERIFY(line.Silent());
    else
        QCOMPARE(line.peer.ReadExactly(int(frame.size())).toHex(' '), frame.toHex(' '));
    QCOMPARE(TextsOf(console, after), after);
    // Catches extra bytes behind the expected frame, which the read above would have left on the
    // line.
    QVERIFY(line.Silent());
}

void TestRequests::requestsAreCountedOnScreen()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    console.Feed(CardReport(1, 60));

    QVERIFY(console.Click("IDC_POS_ONCE"));
    QVERIFY(console.Click("IDC_POS_ONCE"));
    // Two position requests of 22 bytes each. Reading them both shows that the count of 2 stands
    // for frames that really went out.
    QCOMPARE(line.peer.ReadExactly(44).size(), 44);
    QCOMPARE(console.Text(IDC_POS_REQ), QStringLiteral("请求:2"));
    QCOMPARE(console.Text(IDC_POS_RATE), QStringLiteral("成功率:0.00%"));
    // A request that was sent starts the countdown; the refused ones further down must not.
    QVERIFY(console.probe.TimerRunning(TIMER_COUNTDOWN));

    console.SetText(IDC_MSG_DEST, "1");
    QVERIFY(console.Click("IDC_MSG_ONCE"));
    // The text box is still empty, so the mixed test text goes out, 95 bytes in all.
    QVERIFY(line.peer.ReadExactly(95).size() == 95);
    QCOMPARE(console.Text(IDC_MSG_TX), QStringLiteral("TX:1"));
    QCOMPARE(console.Text(IDC_MSG_RATE), QStringLiteral("成功率:0.00%"));
    QCOMPARE(console.Text(IDC_BER), QStringLiteral("0.00%"));
    QCOMPARE(console.probe.Counters().PosRequests(), 2);
}

void TestRequests::messageRequestAfterClear()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    QVERIFY(console.Click("IDC_MSG_CLEAR"));
    // Clearing leaves a plain "0", while the next request writes "0.00%". The two forms tell
    // whether the request has refreshed the box.
    QCOMPARE(console.Text(IDC_BER), QStringLiteral("0"));
    QVERIFY(console.Click("IDC_MSG_ONCE"));
    QCOMPARE(line.peer.ReadExactly(95).size(), 95);
    QCOMPARE(console.Text(IDC_MSG_TX), QStringLiteral("TX:1"));
    QCOMPARE(console.Text(IDC_MSG_RATE), QStringLiteral("成功率:0.00%"));
    QCOMPARE(console.Text(IDC_BER), QStringLiteral("0.00%"));
}

// The limit is 1024 bytes for the whole frame, of which 18 are not text. Chinese: 503 x 2 = 1006
// bytes of text, and one more is refused. Mixed: the A4 byte takes one of the 1006, which leaves
// 1005.
void TestRequests::tooLongMessage_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frameSize"); // 0: refused

    QTest::newRow("Chinese, largest") << QStringLiteral("汉字") << QString(503, QChar(0x6D4B)) << 1024;
    QTest::newRow("Chinese, one byte over") << QStringLiteral("汉字") << QString(503, QChar(0x6D4B)) + "a" << 0;
    QTest::newRow("mixed, largest") << QStringLiteral("混发") << QString(1005, 'm') << 1024;
    QTest::newRow("mixed, one byte over") << QStringLiteral("混发") << QString(1006, 'm') << 0;
    QTest::newRow("code, 1024 digits") << QStringLiteral("代码") << QString(1024, '7') << 530;
    // Code is limited by its digits and not by the frame: 1024 digits pack into 512 bytes and a
    // frame of just 530.
    QTest::newRow("code, 1025 digits") << QStringLiteral("代码") << QString(1025, '7') << 0;
}

void TestRequests::tooLongMessage()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(int, frameSize);

    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    console.SetText(IDC_MSG_DEST, "1");
    console.SetText(IDC_MSG_TEXT, text);
    QVERIFY(console.Choose("IDC_MSG_TYPE", type));

    // Has to be in place before the click, since nobody else would dismiss a modal box.
    CModalBoxCloser closer;
    QVERIFY(console.Click("IDC_MSG_ONCE"));
    if (frameSize > 0) {
        QCOMPARE(line.peer.ReadExactly(frameSize).size(), frameSize);
        QCOMPARE(console.probe.Counters().MsgTx(), 1);
        QVERIFY(closer.Texts().isEmpty());
        return;
    }
    // The box opens after the click has returned, so it is waited for. The checks that follow show
    // that a refusal leaves no trace: nothing sent, no count, no countdown.
    QTRY_COMPARE(closer.Texts().size(), 1);
    QVERIFY2(closer.Texts().at(0).contains(QStringLiteral("未发送")), qPrintable(closer.Texts().at(0)));
    QVERIFY(line.Silent());
    QCOMPARE(console.probe.Counters().MsgTx(), 0);
    QCOMPARE(console.Text(IDC_MSG_TX), QStringLiteral("TX:0"));
    QVERIFY(!console.probe.TimerRunning(TIMER_COUNTDOWN));
    QCOMPARE(console.Text(IDC_MSG_TEXT), text); // the operator's text is kept to be shortened
}

// The box opens once the click has been handled, and a continuous message
// test that keeps ticking while the operator reads it stacks no second box.
void TestRequests::refusalBoxesDoNotStack()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    // One character too many: 1006 and the A4 byte make a frame of 1025 bytes.
    console.SetText(IDC_MSG_TEXT, QString(1006, 'm'));
    // Counts the boxes on screen. This test uses no closer, because the first box has to stay open
    // while further requests are refused.
    const auto shownBoxes = [] {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
        return shown;
    };

    QVERIFY(console.Click("IDC_MSG_ONCE"));
    QCOMPARE(shownBoxes(), 0);
    QTRY_COMPARE(shownBoxes(), 1);
    console.probe.Session().SendMessageRequest();   // what a tick of the test does
    console.probe.Session().SendMessageRequest();
    // Lets the event loop run, so that a second box waiting to open would have appeared before the
    // count.
    QTest::qWait(50);
    QCOMPARE(shownBoxes(), 1);
    qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->reject();
    QTRY_COMPARE(shownBoxes(), 0);
    QCOMPARE(console.probe.Counters().MsgTx(), 0);
    QVERIFY(line.Silent());
}

// A port that the worker has already let go while the window still counts
// it open: the write is refused, told once, and nothing is counted.
void TestRequests::refusedWriteIsNotCounted()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    // Closes the port behind the window's back; the window's own button would also have changed
    // its open state.
    console.probe.Port().Close();

    QVERIFY(console.Click("IDC_POS_ONCE"));
    QVERIFY(console.Click("IDC_POS_ONCE"));
    QCOMPARE(console.probe.Counters().PosRequests(), 0);
    QCOMPARE(console.Text(IDC_POS_REQ), QStringLiteral("请求:0"));
    QVERIFY(!console.probe.TimerRunning(TIMER_COUNTDOWN));
    QVERIFY(!console.probe.NoticeText().isEmpty());

    console.SetText(IDC_MSG_TEXT, "A");
    QVERIFY(console.Click("IDC_MSG_ONCE"));
    QCOMPARE(console.probe.Counters().MsgTx(), 0);
    QVERIFY(line.Silent());
}

// A terminal that takes nothing more: the frame never leaves, so the
// request is taken back when the port closes, and the operator is told.
void TestRequests::requestLeftBehindAtCloseIsNotCounted()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    // 256 writes of 1024 bytes, 256 KiB that the peer never reads, so the line is blocked and the
    // request has to queue behind them.
    const QByteArray filler(1024, 'x');
    for (int i = 0; i < 256; ++i)
        QVERIFY(console.probe.Port().WriteBytes(reinterpret_cast<const unsigned char *>(filler.constData()), 1024));
    QVERIFY(console.Click("IDC_POS_ONCE"));
    // The request counts as soon as the port has accepted it, even though it is still waiting.
    // This is the count that closing must take back.
    QCOMPARE(console.probe.Counters().PosRequests(), 1);

    // The same button opens and closes the port; here it closes it.
    QVERIFY(console.Click("IDC_OPEN"));
    QVERIFY(!console.probe.PortOpen());
    QCOMPARE(console.probe.Counters().PosRequests(), 0);
    QCOMPARE(console.Text(IDC_POS_REQ), QStringLiteral("请求:0"));
    QVERIFY2(console.probe.NoticeText().contains(QStringLiteral("未发出的请求不计数")),
             qPrintable(console.probe.NoticeText()));
}

// Closing in the same turn as the request still lets the frame out.
void TestRequests::requestJustBeforeCloseReachesTheTerminal()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    QVERIFY(console.Click("IDC_POS_ONCE"));
    // No event loop runs between the two clicks, so the frame may still be queued when the close
    // begins. It must go out before the port is let go, and its count must stay.
    QVERIFY(console.Click("IDC_OPEN"));
    QCOMPARE(line.peer.ReadExactly(22).left(5), QByteArray("$DWSQ"));
    QCOMPARE(console.probe.Counters().PosRequests(), 1);
}

// The whole round of single operations against a terminal that answers.
void TestRequests::terminalAnswers()
{
    TerminalLine line;
    Console &console = line.console;
    QVERIFY(line.Open());
    console.SetText(IDC_SERIAL_NO, "E2E");

    QVERIFY(console.Click("IDC_IC_CHECK"));
    QCOMPARE(line.peer.ReadExactly(12), Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B"));
    line.peer.Write(CardReport(173041, 60));
    // The answer comes back through the pseudo-terminal and needs the event loop, hence the wait.
    // Later steps rely on this address, so the card has to be known first.
    QTRY_COMPARE(console.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"));
    QCOMPARE(console.Text(IDC_SERVICE_FREQ), QStringLiteral("60"));

    QVERIFY(console.Click("IDC_POS_ONCE"));
    QCOMPARE(line.peer.ReadExactly(22).mid(7, 3), Hex("02 A3 F1"));
    // The literal is split because "\x00D" would read the D as another hex digit, and the size is
    // given because the text starts with a zero byte. Feedback and position arrive in one write
    // and must be told apart.
    line.peer.Write(Report("FKXX", 173041, QByteArray("\x00" "DWSQ", 5)) + ExamplePosition());
    QTRY_COMPARE(console.Text(IDC_POS_RATE), QStringLiteral("成功率:100.00%"));
    QCOMPARE(console.Text(IDC_FEEDBACK), QStringLiteral("第1次定位申请成功"));
    QCOMPARE(console.Text(IDC_POS_RESULT), ExamplePositionText());

    console.SetText(IDC_MSG_TEXT, QStringLiteral("你好"));
    QVERIFY(console.Click("IDC_MSG_ONCE"));
    const QByteArray sent = line.peer.ReadExactly(23);
    // Behind the 17 leading bytes come the A4 of mixed text and four GBK bytes. The same five are
    // sent back as the received message, 40 bits, so the error rate comes to 0.
    QCOMPARE(sent.mid(17, 5), Hex("A4 C4 E3 BA C3"));
    line.peer.Write(Report("FKXX", 173041, QByteArray("\x00" "TXSQ", 5))
                    + MessageReport(173041, 0x60, 40, sent.mid(17, 5)));
    QTRY_COMPARE(console.Text(IDC_MSG_RATE), QStringLiteral("成功率:100.00%"));
    QCOMPARE(console.Text(IDC_MSG_RECV), QStringLiteral("你好"));
    QCOMPARE(console.Text(IDC_FEEDBACK), QStringLiteral("第1次通信申请成功"));

    console.SetText(IDC_SIGNAL_FREQ, "5");
    QVERIFY(console.Click("IDC_SIGNAL_CHECK"));
    QCOMPARE(line.peer.ReadExactly(13), Hex("24 58 54 5A 4A 00 0D 02 A3 F1 00 05 60"));
    // Four address and spare bytes, then ten readings from 1 to 10, so the last box must show 10
    // and not a neighbour's value.
    line.peer.Write(Report("ZJXX", 173041, Hex("00000000 0102030405060708090A")));
    QTRY_COMPARE(console.Text(IDC_BEAM10), QStringLiteral("10"));

    QVERIFY(console.Click("IDC_TIME_OUT"));
    QCOMPARE(line.peer.ReadExactly(13), Hex("24 53 4A 53 43 00 0D 02 A3 F1 00 01 71"));
    // The year takes two bytes, 07DE for 2014. Month and day are shown without a leading zero, the
    // time of day with one.
    line.peer.Write(Report("SJXX", 173041, Hex("07DE 05 03 08 05 09")));
    QTRY_COMPARE(console.Text(IDC_TIME), QStringLiteral("2014-5-3 08:05:09"));

    QVERIFY(console.Choose("IDC_BEAM", "3"));
    QVERIFY(console.Click("IDC_BEAM_SET"));
    QCOMPARE(line.peer.ReadExactly(15), Hex("24 42 53 53 5A 00 0F 00 00 00 03 00 00 00 30"));
    QVERIFY(console.Choose("IDC_BAUD_NEW", "115200"));
    QVERIFY(console.Click("IDC_BAUD_SET"));
    QCOMPARE(line.peer.ReadExactly(12), Hex("24 43 4B 53 43 00 0C 00 00 00 07 37"));

    // Records reach the disk within a tenth of a second of their read.
    const auto log = [](const QString &name) {
        // A file that is not there yet reads as empty text, so the waits below simply try again.
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? Gbk::ToUnicode(file.readAll()) : QString();
    };
    // Compares the end of the file, because a record starts with a time stamp that cannot be known
    // beforehand.
    QTRY_VERIFY_WITH_TIMEOUT(log(QStringLiteral("E2E_定位结果.txt"))
                                 .endsWith(ExamplePositionText() + QStringLiteral(" (成功率:100.00%)")),
                             1000);
    QTRY_VERIFY_WITH_TIMEOUT(log(QStringLiteral("E2E_通信信息.txt"))
                                 .endsWith(QStringLiteral("发信方[173041]:你好 (成功率:100.00%, 误码率:0.00%)")),
                             1000);
}

QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
