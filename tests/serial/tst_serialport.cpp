// CSerialPort against a pseudo-terminal whose master side plays the terminal.

#include "CommError.h"
#include "CommOwner.h"
#include "PtyPeer.h"
#include "SerialPort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <time.h>

namespace {

// The link name "COM4" and the message text "Port: 4" are spelled out in several tests, so a
// change here must be made there too.
constexpr unsigned kPort = 4;

// Multiplying by 7 visits each of the 256 byte values once before the pattern repeats, because 7
// and 256 share no factor: index 37 gives 259 % 256 = 3. The stream checks below rely on this
// period of 256. A length under 256 holds only part of the values.
QByteArray EveryByteValue(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i * 7 % 256);
    return bytes;
}

// The clock counts CPU time of the whole process, so the port's worker thread is included even
// though the main thread asks.
double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The terminal sending without pause, from its own thread.
class Streamer {
public:
    // The thread keeps a reference to the peer, so Stop must have returned before the peer is
    // closed or destroyed.
    explicit Streamer(PtyPeer &pty)
        : m_thread([this, &pty] {
              // Two periods long, so that 256 bytes can be taken from any offset up to 255 without
              // running off the end.
              const QByteArray pattern = EveryByteValue(512);
              qsizetype offset = 0;   // keeps the stream unbroken across short writes
              while (!m_bStop) {
                  const qsizetype written = pty.WriteSome(pattern.mid(offset, 256), 20);
                  // The remainder works because the pattern repeats every 256 bytes. With 100
                  // bytes taken at offset 200, the next offset is 300 % 256 = 44, and both
                  // positions hold the value 52.
                  offset = (offset + written) % 256;
                  m_nWritten += written;
                  if (written == 0)
                      QThread::msleep(5);   // nobody reads: the line is full or closed
              }
          })
    {
    }
    // A failed check returns from the test at once. The join here still happens then, and without
    // it destroying a running std::thread would end the process.
    ~Streamer() { Stop(); }
    qint64 Written() const { return m_nWritten; }
    // May be called twice, as happens when a test stops the stream and the destructor follows:
    // after the first join the thread is no longer joinable. Written() is final only once this has
    // returned.
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Members are initialised in the order of declaration. The flag and the counter must stay
    // above m_thread, whose function uses both as soon as it starts.
    std::atomic<bool> m_bStop{false};
    std::atomic<qint64> m_nWritten{0};
    std::thread m_thread;
};

} // namespace

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deliversReceivedBytesInOrder_data();
    void deliversReceivedBytesInOrder();
    void trickleIsGatheredIntoFewDeliveries();
    void writesExactBytes_data();
    void writesExactBytes();
    void writesInARowArriveWholeAndInOrder();
    void receivedBytesSurviveAWrite();
    void suspendHoldsBytesUntilResume();
    void refusesWritesThatDoNotFit();
    void deliversNothingAfterClose();
    void opensAgainAfterClose();
    void progressIsADebugTraceOnly();
    void failsSilentlyWithoutDevice_data();
    void failsSilentlyWithoutDevice();
    void acceptsEveryListedBaudRate_data();
    void acceptsEveryListedBaudRate();
    void reportsBadLineSettingsOnce_data();
    void reportsBadLineSettingsOnce();
    void deviceLossClosesPortOnceAndIdles();
    void closeDeliversWhatWasJustWritten();
    void closeGivesUpOnALineThatTakesNothing();
    void closeRightAfterADeliveryStopsCleanly();
    void eventsOfAClosedPortAreNotCurrent();
    void stalledOwnerBoundsWaitingBytes();
    void busyDeviceIsReportedAsInUse();

private:
    bool Open(unsigned baud = 115200, unsigned writeBufferSize = 1024);
    // Monitoring is started only if the open succeeded, so one check in a test covers both steps.
    bool OpenAndMonitor() { return Open() && m_port->StartMonitor(); }
    void LinkPort(unsigned portnr, const QString &target);

    // Declared so that even implicit destruction, which runs backwards, takes the port first and
    // the folder last, the same order as in cleanup().
    std::unique_ptr<QTemporaryDir> m_runtimeDir;
    std::unique_ptr<PtyPeer> m_pty;
    std::unique_ptr<CommOwner> m_owner;
    std::unique_ptr<CSerialPort> m_port;
};

void TestSerialPort::init()
{
    // Any warning fails the running test, which gives the "silent" failure tests their force. It
    // is set here rather than once at the start so that it holds for each test and data row.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_runtimeDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtimeDir->isValid());
    // The port finds its COM links under this folder, so the tests never touch the links of the
    // user who runs them. It has to be set before the first InitialisePort.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir->path()));
    QVERIFY(QDir().mkpath(m_runtimeDir->filePath("corvane/ports")));
    // Links are followed only from folders that nobody else may write to.
    for (const char *folder : {"corvane", "corvane/ports"})
        QVERIFY(QFile::setPermissions(m_runtimeDir->filePath(folder),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_pty = std::make_unique<PtyPeer>();
    // Skipping here leaves the owner and the port null, which the resets in cleanup() accept.
    if (!m_pty->IsOpen())
        QSKIP("no pseudo-terminal available");
    LinkPort(kPort, m_pty->SlavePath());
    m_owner = std::make_unique<CommOwner>();
    m_port = std::make_unique<CSerialPort>();
}

void TestSerialPort::cleanup()
{
    // The port goes first, while the owner it posts to and the terminal it has open still exist.
    m_port.reset();
    m_owner.reset();
    m_pty.reset();
    m_runtimeDir.reset();
}

bool TestSerialPort::Open(unsigned baud, unsigned writeBufferSize)
{
    return m_port->InitialisePort(m_owner.get(), kPort, baud, 'N', 8, 1, EV_RXCHAR | EV_RXFLAG,
                                  writeBufferSize);
}

void TestSerialPort::LinkPort(unsigned portnr, const QString &target)
{
    const QString link = m_runtimeDir->filePath(QStringLiteral("corvane/ports/COM%1").arg(portnr));
    // QFile::link does not replace an existing entry, so an old one is removed first. The result
    // is ignored because the first call for a port finds nothing to remove.
    QFile::remove(link);
    QVERIFY(QFile::link(target, link));
}

void TestSerialPort::deliversReceivedBytesInOrder_data()
{
    QTest::addColumn<QByteArray>("sent");
    // The length is given because the literal holds zero bytes, and a plain conversion would stop
    // after "$DWXX".
    QTest::newRow("zero and q among them") << QByteArray("$DWXX\x00\x71q\x00\xff\x80", 11);
    QTest::newRow("64 KiB burst of every value") << EveryByteValue(64 * 1024);
}

void TestSerialPort::deliversReceivedBytesInOrder()
{
    QFETCH(QByteArray, sent);
    QVERIFY(OpenAndMonitor());
    QVERIFY(m_pty->Write(sent));
    // Waiting on the size first lets the burst arrive in as many events as it needs; the content
    // is compared once, afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->received.size(), sent.size(), 5000);
    QCOMPARE(m_owner->received, sent);
    QCOMPARE(m_owner->errors, QStringList());
}

// A fast line hands the worker a few bytes at a time. They reach the owner
// whole and in order but in far fewer events than writes, and a quiet
// line's first byte is not held back.
void TestSerialPort::trickleIsGatheredIntoFewDeliveries()
{
    QVERIFY(OpenAndMonitor());
    QVERIFY(m_pty->Write("!"));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->received, QByteArray("!"), 1000);

    const QByteArray stream = EveryByteValue(4000);
    constexpr int kPiece = 20;
    QElapsedTimer writing;
    writing.start();
    // 200 pieces with at least half a millisecond between them, so the writing takes 100 ms or
    // more and the worker has time to gather.
    for (int at = 0; at < stream.size(); at += kPiece) {
        QVERIFY(m_pty->Write(stream.mid(at, kPiece)));
        QThread::usleep(500);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->received.size(), stream.size() + 1, 5000);
    QCOMPARE(m_owner->received, "!" + stream);
    // About one delivery per 10 ms of writing, however slow the machine.
    const qint64 gathered = writing.elapsed() / 10 + 5;
    const int writes = int(stream.size()) / kPiece;
    QVERIFY2(m_owner->rxEvents <= qMin<qint64>(gathered, writes / 2),
             qPrintable(QStringLiteral("%1 events in %2 ms").arg(m_owner->rxEvents).arg(writing.elapsed())));
}

void TestSerialPort::writesExactBytes_data()
{
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray frame("$DWSQ\x00\x16\x00\x12\x34\x00\x71", 12);
    QTest::newRow("bytes keep their zeros") << false << frame << frame;
    // A write of no bytes is accepted like any other and puts nothing on the line.
    QTest::newRow("no bytes") << false << QByteArray() << QByteArray();
    // WriteText gets only a pointer, so the first zero ends the text: 5 of the 12 bytes go out.
    QTest::newRow("text stops at the first zero") << true << frame << QByteArray("$DWSQ");
    QTest::newRow("empty text") << true << QByteArray("\0abc", 4) << QByteArray();
}

void TestSerialPort::writesExactBytes()
{
    QFETCH(bool, asText);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    QVERIFY(OpenAndMonitor());
    const bool queued = asText
        ? m_port->WriteText(given.constData())
        : m_port->WriteBytes(reinterpret_cast<const unsigned char *>(given.constData()), int(given.size()));
    QVERIFY(queued);
    // One byte more than was given is asked for, so that a surplus byte, such as a terminating
    // zero, shows up in the comparison.
    QCOMPARE(m_pty->ReadUntilQuiet(given.size() + 1, 300), expected);
}

void TestSerialPort::writesInARowArriveWholeAndInOrder()
{
    QVERIFY(OpenAndMonitor());
    QByteArray all;
    for (int i = 0; i < 8; ++i) {
        QByteArray frame = EveryByteValue(1000);
        // Without its own first byte each frame would be identical, and two frames that changed
        // places would go unnoticed.
        frame[0] = char(i);
        all += frame;
        // Each frame fits the write buffer size of 1024, though the eight together do not: the
        // limit applies to a single write, not to what is queued.
        QVERIFY(m_port->WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), 1000));
    }
    QCOMPARE(m_pty->ReadUntilQuiet(all.size() + 1, 1000), all);
}

void TestSerialPort::receivedBytesSurviveAWrite()
{
    // Opened without the monitor, so nothing takes the report out of the input while the write
    // goes on.
    QVERIFY(Open());
    const QByteArray report("$FKXX\x00\x10\x00\x00\x01", 10);
    QVERIFY(m_pty->Write(report));
    QTRY_VERIFY(!m_port->IsInputEmpty());

    QVERIFY(m_port->WriteText("$ICJC"));
    QCOMPARE(m_pty->ReadUntilQuiet(6, 300), QByteArray("$ICJC"));

    // The worker must also deliver bytes that were waiting before it started, not just those that
    // arrive later.
    QVERIFY(m_port->StartMonitor());
    QTRY_COMPARE(m_owner->received, report);
    QTRY_VERIFY(m_port->IsInputEmpty());
}

void TestSerialPort::suspendHoldsBytesUntilResume()
{
    QVERIFY(OpenAndMonitor());
    QCOMPARE(m_port->GetEventMask(), EV_RXCHAR | EV_RXFLAG);
    QCOMPARE(m_port->WriteBufferSize(), 1024);
    QVERIFY(m_port->SuspendMonitor());
    QVERIFY(m_pty->Write("held"));
    // The bytes must have reached the port before the silence is checked; otherwise an empty
    // result would only show that they were still on their way.
    QTRY_VERIFY(!m_port->IsInputEmpty());
    QTest::qWait(50);
    QCOMPARE(m_owner->received, QByteArray());
    QVERIFY(m_port->ResumeMonitor());
    QTRY_COMPARE(m_owner->received, QByteArray("held"));
}

void TestSerialPort::refusesWritesThatDoNotFit()
{
    // The write buffer size is the exact limit: 16 bytes are taken and 17 are refused, for raw
    // bytes and text alike.
    QVERIFY(Open(115200, 16));
    QVERIFY(m_port->StartMonitor());
    const QByteArray fits(16, 'a');
    const QByteArray tooLong(17, 'b');
    const auto bytes = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    QVERIFY(!m_port->WriteBytes(bytes(tooLong), int(tooLong.size())));
    QVERIFY(!m_port->WriteText(tooLong.constData()));
    QVERIFY(!m_port->WriteBytes(bytes(fits), -1));
    QVERIFY(!m_port->WriteBytes(static_cast<const unsigned char *>(nullptr), 1));
    QVERIFY(m_port->WriteBytes(bytes(fits), int(fits.size())));
    // Up to 100 bytes are asked for and just the 16 may come, so none of the refused writes sent
    // even a part of its data.
    QCOMPARE(m_pty->ReadUntilQuiet(100, 300), fits);

    m_port->Close();
    QVERIFY(!m_port->WriteBytes(bytes(fits), 1));
    QVERIFY(!m_port->WriteText("a"));
}

void TestSerialPort::deliversNothingAfterClose()
{
    QVERIFY(OpenAndMonitor());
    Streamer streamer(*m_pty);
    // Waits until traffic is well under way, so that the close falls in the middle of it.
    QTRY_VERIFY(m_owner->received.size() > 4096);
    m_port->Close();
    const int deliveredByClose = m_owner->rxEvents;
    QVERIFY(!m_port->IsOpen());
    // The wait runs the event loop, so a delivery still queued after the close would be handled
    // now and raise the count.
    QTest::qWait(200);
    streamer.Stop();
    QCOMPARE(m_owner->rxEvents, deliveredByClose);
    QCOMPARE(m_owner->errors, QStringList());
    // What did arrive is an unbroken prefix of the stream.
    const QByteArray stream = EveryByteValue(256).repeated(m_owner->received.size() / 256 + 1);
    QVERIFY(stream.startsWith(m_owner->received));
}

void TestSerialPort::opensAgainAfterClose()
{
    for (int round = 0; round < 2; ++round) {
        QVERIFY(OpenAndMonitor());
        QVERIFY(m_port->IsOpen());
        // The owner lives through both rounds, and without this the second would compare against
        // "pingping".
        m_owner->received.clear();
        QVERIFY(m_pty->Write("ping"));
        QTRY_COMPARE(m_owner->received, QByteArray("ping"));
        QVERIFY(m_port->WriteText("pong"));
        QCOMPARE(m_pty->ReadUntilQuiet(4), QByteArray("pong"));
        m_port->Close();
        QVERIFY(!m_port->IsOpen());
    }
    // Close straight after StartMonitor waits for the worker all the same.
    QVERIFY(OpenAndMonitor());
    m_port->Close();
    QVERIFY(!m_port->IsOpen());
    QCOMPARE(m_owner->errors, QStringList());
}

namespace {

// A Qt message handler is a plain function with no argument for a context, so the messages are
// kept in a global.
QStringList g_messages;   // "category type text" of what the port said

void KeepMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The text is put in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    g_messages << QStringLiteral("%1 %2 %3").arg(QLatin1String(context.category)).arg(int(type)).arg(text);
}

} // namespace

// A pseudo-terminal has no RTS and the worker says so, as it says when it
// starts and ends: its debug trace, and nothing at all in a release build,
// whose output is the operator's.
void TestSerialPort::progressIsADebugTraceOnly()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    // The result is only remembered here. A check that failed while the handler is replaced would
    // return early and leave KeepMessage installed for the tests that follow.
    const bool opened = OpenAndMonitor();
    m_port->SuspendMonitor();
    m_port->ResumeMonitor();
    m_port->WriteText("pong");
    m_pty->Read(4);
    m_port->Close();
    qInstallMessageHandler(previous);
    QVERIFY(opened);
#ifdef QT_NO_DEBUG
    QCOMPARE(g_messages, QStringList());
#else
    // Exactly one, although the monitor was suspended and resumed in between: resuming does not
    // announce another start.
    QVERIFY(g_messages.filter(QStringLiteral("Thread started")).size() == 1);
    for (const QString &message : std::as_const(g_messages))
        QVERIFY2(message.startsWith(QStringLiteral("corvane.serial %1 ").arg(int(QtDebugMsg))), qPrintable(message));
#endif
}

void TestSerialPort::failsSilentlyWithoutDevice_data()
{
    QTest::addColumn<QString>("target");   // empty: a plain file, not a link
    QTest::addColumn<QString>("boxText");
    QTest::newRow("dangling link") << QStringLiteral("/nonexistent/ttyUSB9") << "COM4 Unavailable";
    // /dev/null can be opened but is no terminal, so the box names the device and the system's
    // reason on a second line. The other rows get the first line alone.
    QTest::newRow("not a serial device")
        << QStringLiteral("/dev/null")
        << QStringLiteral("COM4 Unavailable\n/dev/null：%1").arg(qt_error_string(ENOTTY));
    QTest::newRow("plain file in place of a link") << QString() << "COM4 Unavailable";
}

void TestSerialPort::failsSilentlyWithoutDevice()
{
    QFETCH(QString, target);
    QFETCH(QString, boxText);
    const QString entry = m_runtimeDir->filePath("corvane/ports/COM4");
    // init() has already made a good link under this name, and it has to make way for the broken
    // one.
    QVERIFY(QFile::remove(entry));
    if (target.isEmpty()) {
        QFile plain(entry);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else {
        LinkPort(kPort, target);
    }
    QVERIFY(!Open());
    QVERIFY(!m_port->IsOpen());
    QCOMPARE(PortUnavailableText(kPort, m_port->LastOpenFailure()), boxText);
    QVERIFY(!m_port->StartMonitor());
    QVERIFY(!m_port->WriteText("x"));
    QTest::qWait(50);
    // The wait gives a late event time to arrive. The owner must get none: the caller learns of
    // the failure from the return value and LastOpenFailure().
    QCOMPARE(m_owner->Posted(), 0);
}

void TestSerialPort::acceptsEveryListedBaudRate_data()
{
    QTest::addColumn<unsigned>("baud");
    // The list includes 14400, for which Linux has no B constant, so a plain table of those
    // constants would not cover this row.
    for (unsigned baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u,
                          57600u, 115200u, 230400u, 460800u, 921600u})
        QTest::addRow("%u", baud) << baud;
}

void TestSerialPort::acceptsEveryListedBaudRate()
{
    QFETCH(unsigned, baud);
    QVERIFY(Open(baud));
    QCOMPARE(m_port->GetLineSettings().baud, baud);
    QCOMPARE(m_port->GetLineSettings().deviceName, m_pty->SlavePath());
    QCoreApplication::processEvents();
    // A failed configuration step still leaves the port open, so Open() returning true does not
    // prove the rate was taken. The empty error list does, once the queued events have been
    // processed.
    QCOMPARE(m_owner->errors, QStringList());
}

void TestSerialPort::reportsBadLineSettingsOnce_data()
{
    QTest::addColumn<unsigned>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<unsigned>("dataBits");
    QTest::addColumn<unsigned>("stopBits");
    // Each row spoils one setting of the valid 115200, N, 8, 1, so that the report can only come
    // from that one.
    QTest::newRow("baud 0") << 0u << 'N' << 8u << 1u;
    QTest::newRow("parity X") << 115200u << 'X' << 8u << 1u;
    QTest::newRow("9 data bits") << 115200u << 'N' << 9u << 1u;
    QTest::newRow("3 stop bits") << 115200u << 'N' << 8u << 3u;
}

// A bad setting leaves the port open, as a failed configuration step does,
// with one box naming the step.
void TestSerialPort::reportsBadLineSettingsOnce()
{
    QFETCH(unsigned, baud);
    QFETCH(char, parity);
    QFETCH(unsigned, dataBits);
    QFETCH(unsigned, stopBits);
    QVERIFY(m_port->InitialisePort(m_owner.get(), kPort, baud, parity, dataBits, stopBits, EV_RXCHAR, 64));
    QVERIFY(m_port->IsOpen());
    QTRY_COMPARE(m_owner->errors.size(), 1);
    QCOMPARE(m_owner->errors.first(),
             QStringLiteral("WARNING:  BuildCommDCB() Failed with the following error: \n%1\nPort: 4\n")
                 .arg(qt_error_string(EINVAL)));
    // The text is also checked with other values, so that neither the step's name nor a
    // single-digit port number is fixed in it.
    QCOMPARE(FormatCommError("ReadFile()", "Input/output error", 12),
             QStringLiteral("WARNING:  ReadFile() Failed with the following error: \nInput/output error\nPort: 12\n"));
}

void TestSerialPort::deviceLossClosesPortOnceAndIdles()
{
    QVERIFY(OpenAndMonitor());
    Streamer streamer(*m_pty);
    QTRY_VERIFY(m_owner->received.size() > 4096);
    // The stream must end before the peer is closed, since its thread writes through the same
    // object.
    streamer.Stop();
    // Once the master side is gone, Linux answers reads on the slave side with EIO, which is the
    // error expected below.
    m_pty->Close();

    QTRY_COMPARE(m_owner->portLost, 1);
    QVERIFY(!m_port->IsOpen());
    QCOMPARE(m_owner->errors, QStringList{FormatCommError("ReadFile()", qt_error_string(EIO), kPort)});

    const double cpuBefore = ProcessCpuSeconds();
    QTest::qWait(500);
    // CPU time over the half second waited: 0.10 stands for 50 ms. A worker that kept retrying the
    // dead device in a loop would come close to 1.
    const double cpuShare = (ProcessCpuSeconds() - cpuBefore) / 0.5;
    qInfo("CPU after the loss: %.1f %% of a core", cpuShare * 100);
    QVERIFY2(cpuShare < 0.10, qPrintable(QString::number(cpuShare)));
    QCOMPARE(m_owner->portLost, 1);
    QCOMPARE(m_owner->errors.size(), 1);

    QVERIFY(!m_port->WriteText("x"));
    // Close() may also be called on a port that the loss has already closed.
    m_port->Close();
    QVERIFY(!m_port->IsOpen());
}

// The port writes from its own event loop: a close in the same turn as the
// writes must still let them out.
void TestSerialPort::closeDeliversWhatWasJustWritten()
{
    QVERIFY(OpenAndMonitor());
    const quint64 before = m_port->LastWriteId();
    const QByteArray frame("$ICJC\x00\x0c\x00\x00\x00\x2b", 11);
    QVERIFY(m_port->WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())));
    QCOMPARE(m_port->LastWriteId(), before + 1);
    QVERIFY(m_port->WriteText("$XTZJ"));
    QCOMPARE(m_port->LastWriteId(), before + 2);

    // No event loop has run since the two writes, so it is the close itself that has to send them,
    // the first one before the second.
    const SerialCloseResult result = m_port->Close();
    QVERIFY(result.AllWritten());
    QCOMPARE(result.unsentBytes, 0);
    QCOMPARE(m_pty->ReadUntilQuiet(100, 300), frame + "$XTZJ");
}

// The far end reads nothing: the pseudo-terminal fills, and the close gives
// up after about a second, naming exactly the writes that stayed behind.
void TestSerialPort::closeGivesUpOnALineThatTakesNothing()
{
    QVERIFY(OpenAndMonitor());
    constexpr int kWrites = 300;
    constexpr int kSize = 1000;
    QByteArray all;
    const quint64 firstId = m_port->LastWriteId() + 1;
    // The loop queues 300,000 bytes, far more than a pseudo-terminal holds, and no event is
    // processed in between.
    for (int i = 0; i < kWrites; ++i) {
        QByteArray frame = EveryByteValue(kSize);
        frame[0] = char(i);
        all += frame;
        QVERIFY(m_port->WriteBytes(reinterpret_cast<const unsigned char *>(frame.constData()), kSize));
    }
    const quint64 lastId = m_port->LastWriteId();
    QCOMPARE(lastId, firstId + kWrites - 1);

    QElapsedTimer closing;
    closing.start();
    const SerialCloseResult result = m_port->Close();
    const qint64 elapsed = closing.elapsed();
    // The lower bound shows that the close really waited for the line, and the upper one that it
    // does not wait for ever.
    QVERIFY2(elapsed >= 900 && elapsed <= 1600, qPrintable(QString::number(elapsed)));

    QVERIFY(result.unsentBytes > 0);
    QVERIFY(!result.unsentWriteIds.isEmpty());
    // The writes left behind are the last ones, and only they hold the bytes.
    const qsizetype unsentWrites = result.unsentWriteIds.size();
    // Ids rise by one with each accepted write, so the unsent ones form an unbroken run at the
    // end. If 280 of ids 1 to 300 remain, the first is 300 - 280 + 1 = 21.
    QCOMPARE(result.unsentWriteIds.first(), lastId - quint64(unsentWrites) + 1);
    QCOMPARE(result.unsentWriteIds.last(), lastId);
    // The first unsent write may have gone out in part, and the others not at all. With 280 of
    // them, more than 279,000 and at most 280,000 bytes remain.
    QVERIFY(result.unsentBytes > qint64(unsentWrites - 1) * kSize);
    QVERIFY(result.unsentBytes <= qint64(unsentWrites) * kSize);

    const QByteArray arrived = m_pty->ReadUntilQuiet(int(all.size()) + 1, 300);
    // Each byte is either at the far end or reported as unsent; none is lost or counted twice.
    QCOMPARE(arrived.size() + result.unsentBytes, all.size());
    QVERIFY(all.startsWith(arrived));
}

// The worker pauses reading for a few milliseconds after each delivery;
// a close within that pause must stop the pause on the worker's thread.
void TestSerialPort::closeRightAfterADeliveryStopsCleanly()
{
    for (int round = 0; round < 5; ++round) {
        QVERIFY(OpenAndMonitor());
        m_owner->received.clear();
        QVERIFY(m_pty->Write("x"));
        QElapsedTimer waiting;
        waiting.start();
        // Events are processed directly because the QTRY macros wait in steps long enough to
        // outlast the pause, and the close would then miss it.
        while (m_owner->received.isEmpty() && waiting.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        QCOMPARE(m_owner->received, QByteArray("x"));
        m_port->Close();
    }
}

void TestSerialPort::eventsOfAClosedPortAreNotCurrent()
{
    // The owner needs to know its port to tell current events from stale ones.
    m_owner->port = m_port.get();
    // Each open reports its bad rate; the first is still queued when the
    // port is closed and opened again.
    QVERIFY(Open(0));
    m_port->Close();
    QVERIFY(Open(0));
    // Both reports reach the owner, but only the one from the second open counts as an error; the
    // first is counted as stale.
    QTRY_COMPARE(m_owner->errors.size(), 1);
    QCOMPARE(m_owner->stale, 1);
    QTest::qWait(50);
    QCOMPARE(m_owner->errors.size(), 1);
}

// The owner's thread stops for a second while the far end floods the line:
// the bytes waiting for it stay within the limit and one read, and
// afterwards every byte arrives, in order. A pseudo-terminal hands over
// about 400 KiB a second, so the limit is lowered to show it in a second.
void TestSerialPort::stalledOwnerBoundsWaitingBytes()
{
    // The real default is checked here because the rest of the test runs with a lowered one.
    QCOMPARE(CSerialPort::kDefaultRxBacklogLimit, 4 * 1024 * 1024);
    constexpr qint64 kLimit = 32 * 1024;
    m_port->SetRxBacklogLimit(kLimit);
    QVERIFY(OpenAndMonitor());
    Streamer streamer(*m_pty);
    qint64 mostWaiting = 0;
    QElapsedTimer stalled;
    stalled.start();
    // The loop sleeps and never processes events, so no delivery is handled and the waiting bytes
    // can only pile up.
    while (stalled.elapsed() < 1000) {
        QThread::msleep(2);
        mostWaiting = qMax(mostWaiting, m_port->PendingRxBytes());
    }
    streamer.Stop();
    // The far end sent more than may wait: the rest waited in the line.
    QVERIFY2(streamer.Written() > kLimit + 8 * 1024, qPrintable(QString::number(streamer.Written())));
    // The limit may be exceeded by the read that crosses it, so 32 KiB plus 16 KiB is allowed:
    // 49,152 bytes.
    QVERIFY2(mostWaiting > 0 && mostWaiting <= kLimit + 16 * 1024, qPrintable(QString::number(mostWaiting)));

    QTRY_COMPARE_WITH_TIMEOUT(m_owner->received.size(), streamer.Written(), 10000);
    const QByteArray stream = EveryByteValue(256).repeated(int(streamer.Written() / 256 + 1));
    QVERIFY(m_owner->received == stream.left(m_owner->received.size()));
    // Handled deliveries are taken off the count again, so it returns to zero once the owner has
    // caught up.
    QCOMPARE(m_port->PendingRxBytes(), 0);
}

// A second port of the same process is refused the device before the
// system is asked, which would not keep a root user out.
void TestSerialPort::busyDeviceIsReportedAsInUse()
{
    QVERIFY(Open());
    CSerialPort second;
    QVERIFY(!second.InitialisePort(m_owner.get(), kPort));
    // The refusal names the device behind the link, not the COM entry.
    QCOMPARE(second.LastOpenFailure().kind, SerialOpenFailure::OpenHere);
    QCOMPARE(second.LastOpenFailure().device, m_pty->SlavePath());
    const QString text = PortUnavailableText(kPort, second.LastOpenFailure());
    QVERIFY(text.startsWith("COM4 Unavailable\n"));
    QVERIFY2(text.contains(QStringLiteral("本程序的另一终端")), qPrintable(text));
    m_port->Close();
    QVERIFY(second.InitialisePort(m_owner.get(), kPort));
    // A successful open resets the earlier failure, and NoDevice is the value it goes back to.
    QCOMPARE(second.LastOpenFailure().kind, SerialOpenFailure::NoDevice);
}

// The tests need an event loop for posted events and qWait, but no display.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
