// A network port against servers played in the test on the loopback: what
// the owner gets and what reaches the server, a server that answers
// imperfectly or not at all, a refused and a dropped connection, and the
// calls on a lost server.

#include "CommOwner.h"
#include "NetPortAddress.h"
#include "NetworkWorker.h"
#include "PortReturnWatch.h"
#include "SerialPort.h"
#include "TelnetClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace Telnet;

namespace {

constexpr std::uint32_t kEvents = EV_RXCHAR | EV_RXFLAG;

// Values come as ints, so character literals, Telnet codes and bytes above 127 fit in one list.
// Each is appended singly, so a zero is kept and does not end the array.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// One server on 127.0.0.1 that takes one client and keeps what it sent.
class LoopbackServer {
public:
    LoopbackServer() { m_server.listen(QHostAddress::LocalHost); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Address(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(Port());
    }
    bool WaitForClient()
    {
        // Called again, it returns at once with the client it has. The system completes the
        // handshake from the listen queue, so the port under test can connect before this takes
        // the connection. The socket is also a child of m_server; m_pClient is declared later and
        // so destroyed first, which prevents a second delete.
        if (!m_pClient && m_server.waitForNewConnection(3000))
            m_pClient.reset(m_server.nextPendingConnection());
        return m_pClient != nullptr;
    }
    // Everything the client has sent so far, once it holds `part`.
    bool WaitFor(const QByteArray &part, int timeoutMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        // m_got is never cleared, so a part that came during an earlier wait is found at once,
        // without a new read. Otherwise m_pClient is used, so WaitForClient() must have succeeded
        // before. qWait runs the event loop, which lets the socket take in bytes between reads.
        while (!m_got.contains(part) && clock.elapsed() < timeoutMs) {
            QTest::qWait(5);
            m_got += m_pClient->readAll();
        }
        return m_got.contains(part);
    }
    void Send(const QByteArray &bytes)
    {
        m_pClient->write(bytes);
        m_pClient->flush();
    }
    // close() lets bytes already written go out before the connection ends, so a Send() just
    // before it is not cut short.
    void DropClient() { m_pClient->close(); }
    const QByteArray &Got() const { return m_got; }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_pClient;
    QByteArray m_got;
};

// A port on which nothing listens now.
quint16 FreePort()
{
    // The system picks the number, and probe gives it up on return, so a connection to it is
    // refused until something listens there again.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The server's code is the client's command shifted by kServerCodeOffset. Only the value goes
// through EscapeData: the IAC bytes at both ends mark the frame, and doubled they would read as
// data.
QByteArray Reply(ComPortCommand command, const QByteArray &value)
{
    return Bytes({kIac, kSb, kComPort, kServerCodeOffset + int(command)}) + CTelnetClient::EscapeData(value)
        + Bytes({kIac, kSe});
}

} // namespace

class tst_NetworkPort : public QObject {
    Q_OBJECT

private slots:
    void rawLineCarriesEveryByteBothWays();
    void rfc2217AsksForTheLineAndDoublesIac();
    void otherRateAndLineErrorsAreToldOnce();
    void silentServerNeitherHoldsNorLosesBytes();
    void refusedConnectionIsUnavailable();
    void droppedConnectionIsOneLoss();
    void lostServerIsCalledUntilItAnswers();
};

void tst_NetworkPort::rawLineCarriesEveryByteBothWays()
{
    // Destruction runs backwards: the port goes first, while the owner it was given and the server
    // are still alive.
    LoopbackServer server;
    CommOwner owner;
    CSerialPort port;
    owner.port = &port;
    QVERIFY(port.InitialiseLine(&owner, 3, server.Address("socket"), 115200, kEvents, 1024));
    QVERIFY(port.IsNetworkLine());
    QVERIFY(port.StartMonitor());
    QVERIFY(server.WaitForClient());

    const QByteArray frame = Bytes({'$', 'T', 'X', 'X', 'X', 0, 0x12, 0xFF, 0xFF, 0x00, 0x0D});
    server.Send(frame + frame);
    QTRY_COMPARE(owner.received, frame + frame);
    QVERIFY(port.WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())));
    QVERIFY(server.WaitFor(frame));
    // WaitFor() is content if the frame is somewhere in the stream; equality also shows that
    // nothing, such as a Telnet request, was sent around it.
    QCOMPARE(server.Got(), frame);
    QVERIFY(port.Close().AllWritten());
    QVERIFY(owner.errors.isEmpty());
}

// The settings go once the server accepts the option; the one it never
// confirms is named on the notice line, and data flows meanwhile.
void tst_NetworkPort::rfc2217AsksForTheLineAndDoublesIac()
{
    LoopbackServer server;
    CommOwner owner;
    CSerialPort port;
    owner.port = &port;
    QVERIFY(port.InitialiseLine(&owner, 3, server.Address("rfc2217"), 57600, kEvents, 1024));
    QVERIFY(port.StartMonitor());
    QVERIFY(server.WaitForClient());
    QVERIFY(server.WaitFor(Bytes({kIac, kWill, kComPort})));
    QVERIFY(!server.Got().contains(char(kSb)));   // nothing asked before the option is agreed

    server.Send(Bytes({kIac, kDo, kComPort, kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, 1}));
    // 57600 is 0xE100, so the four rate bytes are 0, 0, 0xE1, 0; the server's reply further down
    // carries these and an extra 9.
    const QByteArray baud = CTelnetClient::BaudRateRequest(57600);
    // The purge request is the one waited for; the loop then looks only at what has come by that
    // time, so the other requests must not trail behind it.
    QVERIFY(server.WaitFor(CTelnetClient::ByteRequest(ComPortCommand::PurgeData, kPurgeBoth)));
    for (const QByteArray &asked :
         {baud, CTelnetClient::ByteRequest(ComPortCommand::SetDataSize, 8),
          CTelnetClient::ByteRequest(ComPortCommand::SetParity, kParityNone),
          CTelnetClient::ByteRequest(ComPortCommand::SetStopSize, kStopBitsOne),
          CTelnetClient::ByteRequest(ComPortCommand::SetControl, kControlNoFlowControl),
          CTelnetClient::ByteRequest(ComPortCommand::SetControl, kControlRtsOn), Bytes({kIac, kDont, 1})})
        QVERIFY2(server.Got().contains(asked), asked.toHex(' ').constData());
    // A rate confirmed with bytes after it still counts; RTS is never confirmed.
    server.Send(Reply(ComPortCommand::SetBaudRate, Bytes({0, 0, 0xE1, 0, 9})) + Reply(ComPortCommand::SetDataSize, Bytes({8}))
                + Reply(ComPortCommand::SetParity, Bytes({1})) + Reply(ComPortCommand::SetStopSize, Bytes({1}))
                + Reply(ComPortCommand::SetControl, Bytes({1})) + Reply(ComPortCommand::PurgeData, Bytes({3})));

    // In the data, 0xFF 0xFF stands for one byte 0xFF, and everything from IAC SB to IAC SE is no
    // data at all. The owner thus gets '$', 0xFF, 0x01 from the first part and 0xFF from the last
    // two bytes.
    server.Send(Bytes({'$', 0xFF, 0xFF, 0x01, kIac, kSb, kComPort, 107, 0x30, kIac, kSe, 0xFF, 0xFF}));
    QTRY_COMPARE(owner.received, Bytes({'$', 0xFF, 0x01, 0xFF}));
    const QByteArray frame = Bytes({0xFF, 0x00, 0xFF});
    QVERIFY(port.WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())));
    QVERIFY(server.WaitFor(Bytes({0xFF, 0xFF, 0x00, 0xFF, 0xFF})));

    // The wait has to outlast the time the port allows for confirmations, so it is longer than the
    // macro's default five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(owner.notices.size(), 1, 6000);
    QVERIFY2(owner.notices[0].contains(QLatin1String("SET-CONTROL RTS")), qUtf8Printable(owner.notices[0]));
    for (const char *confirmed : {"SET-BAUDRATE", "SET-DATASIZE", "SET-PARITY", "SET-STOPSIZE", "PURGE-DATA"})
        QVERIFY2(!owner.notices[0].contains(QLatin1String(confirmed)), confirmed);
    QVERIFY(port.Close().AllWritten());
}

// A server that sets another rate than asked, and a line that reports
// damaged bytes twice: one notice for each, and none for the settings it
// confirmed.
void tst_NetworkPort::otherRateAndLineErrorsAreToldOnce()
{
    LoopbackServer server;
    CommOwner owner;
    CSerialPort port;
    owner.port = &port;
    QVERIFY(port.InitialiseLine(&owner, 6, server.Address("rfc2217"), 115200, kEvents, 1024));
    QVERIFY(port.StartMonitor());
    QVERIFY(server.WaitForClient());
    server.Send(Bytes({kIac, kDo, kComPort}));
    QVERIFY(server.WaitFor(CTelnetClient::ByteRequest(ComPortCommand::PurgeData, kPurgeBoth)));
    // 0x2580 is 9600, not the 115200 asked for. The other settings are confirmed, this time with
    // two SET-CONTROL replies, so the rate is the only one left to tell.
    server.Send(Reply(ComPortCommand::SetBaudRate, Bytes({0, 0, 0x25, 0x80})) + Reply(ComPortCommand::SetDataSize, Bytes({8}))
                + Reply(ComPortCommand::SetParity, Bytes({1})) + Reply(ComPortCommand::SetStopSize, Bytes({1}))
                + Reply(ComPortCommand::SetControl, Bytes({11})) + Reply(ComPortCommand::SetControl, Bytes({1}))
                + Reply(ComPortCommand::PurgeData, Bytes({3})));
    // Overrun and parity are set together, so one notice has to name both; the bits of 0x60 must
    // not make it name a framing error.
    const QByteArray lineErrors = Reply(ComPortCommand::NotifyLineState, Bytes({kLineOverrun | kLineParity | 0x60}));
    server.Send(lineErrors + QByteArray("$") + lineErrors);
    QTRY_COMPARE(owner.received, QByteArray("$"));
    QTRY_COMPARE(owner.notices.size(), 2);
    QVERIFY2(owner.notices[0].contains(QLatin1String("SET-BAUDRATE")) && owner.notices[0].contains(QLatin1String("9600"))
                 && owner.notices[0].contains(QLatin1String("115200")),
             qUtf8Printable(owner.notices[0]));
    QVERIFY2(owner.notices[1].contains(QString::fromUtf8("溢出")) && owner.notices[1].contains(QString::fromUtf8("校验错"))
                 && !owner.notices[1].contains(QString::fromUtf8("帧错误")),
             qUtf8Printable(owner.notices[1]));
    // A notice about missing confirmations, or a second one for the repeated line report, would
    // turn up while the event loop runs past kConfirmMs.
    QTest::qWait(CNetworkWorker::kConfirmMs + 300);
    QCOMPARE(owner.notices.size(), 2);
    port.Close();
}

void tst_NetworkPort::silentServerNeitherHoldsNorLosesBytes()
{
    LoopbackServer server;
    CommOwner owner;
    CSerialPort port;
    owner.port = &port;
    QElapsedTimer clock;
    // The clock covers opening and starting: neither may wait for a Telnet answer, as this server
    // sends none.
    clock.start();
    QVERIFY(port.InitialiseLine(&owner, 0, server.Address("rfc2217"), 9600, kEvents, 1024));
    QVERIFY(port.StartMonitor());
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(server.WaitForClient());
    const QByteArray frame("$ICJC");
    QVERIFY(port.WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())));
    QVERIFY(server.WaitFor(frame));
    server.Send("$ICXX");
    QTRY_COMPARE(owner.received, QByteArray("$ICXX"));
    QTRY_COMPARE_WITH_TIMEOUT(owner.notices.size(), 1, 6000);
    QVERIFY2(owner.notices[0].contains(QLatin1String("Telnet")), qUtf8Printable(owner.notices[0]));
    clock.restart();
    QVERIFY(port.Close().AllWritten());
    QVERIFY(clock.elapsed() < 1000);
}

void tst_NetworkPort::refusedConnectionIsUnavailable()
{
    CommOwner owner;
    CSerialPort port;
    // On the loopback a port without a listener refuses at once, so the opening has to fail
    // quickly and not run into a timeout.
    const QString address = QStringLiteral("socket://127.0.0.1:%1").arg(FreePort());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!port.InitialiseLine(&owner, 4, address, 115200, kEvents, 1024));
    QVERIFY(clock.elapsed() < 1000);
    const QString text = PortUnavailableText(4, port.LastOpenFailure());
    QVERIFY2(text.startsWith(QLatin1String("COM4 Unavailable\n") + address), qUtf8Printable(text));
    QVERIFY2(text.contains(QLatin1String("refused")), qUtf8Printable(text));
    QVERIFY(!port.IsOpen());
}

void tst_NetworkPort::droppedConnectionIsOneLoss()
{
    LoopbackServer server;
    CommOwner owner;
    CSerialPort port;
    owner.port = &port;
    QVERIFY(port.InitialiseLine(&owner, 5, server.Address("socket"), 115200, kEvents, 1024));
    QVERIFY(port.StartMonitor());
    QVERIFY(server.WaitForClient());
    server.Send("last words");
    server.DropClient();
    // The loss is waited for, the bytes are not: what was sent before the drop must have reached
    // the owner by the time it hears of the loss.
    QTRY_COMPARE(owner.portLost, 1);
    QCOMPARE(owner.received, QByteArray("last words"));
    QCOMPARE(owner.errors.size(), 1);
    QVERIFY2(owner.errors[0].contains(QLatin1String("ReadFile()")), qUtf8Printable(owner.errors[0]));
    QTest::qWait(200);
    QCOMPARE(owner.portLost, 1);
    QVERIFY(!port.IsOpen());
    port.Close();
}

// Calls grow further apart while nobody answers; one that is answered says
// the server is back; a cancel never waits for a call on its way.
void tst_NetworkPort::lostServerIsCalledUntilItAnswers()
{
    // The number is fixed in advance because the server that comes back must listen on the very
    // port the watch calls; LoopbackServer would pick a new one.
    const quint16 freePort = FreePort();
    const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(freePort);
    CPortReturnWatch watch;
    QSignalSpy returned(&watch, &CPortReturnWatch::returned);
    watch.RememberAddress(address);
    watch.Await();
    QVERIFY(watch.IsAwaiting());
    QTest::qWait(1200);
    QCOMPARE(returned.count(), 0);

    QTcpServer back;
    // This server never sends a byte, so an accepted connection alone has to count as an answer,
    // even for an rfc2217 address.
    QVERIFY(back.listen(QHostAddress::LocalHost, freePort));
    QTRY_VERIFY_WITH_TIMEOUT(returned.count() >= 1, 3000);
    QCOMPARE(returned.first().first().toString(), address);

    QElapsedTimer clock;
    clock.start();
    watch.Cancel();
    QVERIFY(!watch.IsAwaiting());
    QVERIFY(clock.elapsed() < 50);
    // The count is taken after Cancel(); a call still on its way or a timer left running would
    // raise it during the next wait.
    const int calls = int(returned.count());
    QTest::qWait(CPortReturnWatch::kFirstCallMs * 3);
    QCOMPARE(int(returned.count()), calls);
}

QTEST_GUILESS_MAIN(tst_NetworkPort)
#include "tst_networkport.moc"
