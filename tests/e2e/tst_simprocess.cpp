// corvane-sim as a running program: what it publishes, how it ends, how it
// lives through the console closing and reopening the port, and the pace of
// its output. The console's side of the line is played here by a plain fd.

#include "Commands.h"
#include "Frame.h"
#include "PtyPeer.h"
#include "Requests.h"
#include "RxAssembler.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The slave side, opened the way a serial port is: raw and non-blocking.
class SlaveEnd {
public:
    explicit SlaveEnd(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        termios tio {};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~SlaveEnd() { Close(); }
    bool IsOpen() const { return m_fd >= 0; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void Write(const QByteArray &bytes) { QCOMPARE(::write(m_fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size())); }
    // Everything that arrives within `ms`.
    QByteArray ReadFor(int ms)
    {
        QByteArray got;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            ReadSome(&got, int(deadline.remainingTime()));
        return got;
    }
    // At least `count` bytes, or what came before `ms` ran out.
    QByteArray ReadAtLeast(int count, int ms)
    {
        QByteArray got;
        QDeadlineTimer deadline(ms);
        while (got.size() < count && !deadline.hasExpired())
            ReadSome(&got, int(deadline.remainingTime()));
        return got;
    }

private:
    void ReadSome(QByteArray *got, int waitMs)
    {
        pollfd pfd {m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, qMax(1, waitMs)) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            got->append(buffer, int(n));
        else
            QTest::qWait(5);   // the far end has gone: do not spin on it
    }
    int m_fd = -1;
};

// The instructions of the intact frames in a stream, in order.
QList<QByteArray> Instructions(const QByteArray &stream)
{
    CRxAssembler assembler;
    QList<QByteArray> found;
    for (char c : stream) {
        if (assembler.PushByte(std::uint8_t(c)))
            found << assembler.Frame().mid(1, 4);
    }
    return found;
}

QString Link(const PortLinkSandbox &sandbox, const char *com)
{
    return sandbox.LinkFolder() + QLatin1Char('/') + QLatin1String(com);
}

} // namespace

class TstSimProcess : public QObject {
    Q_OBJECT

private slots:
    void publishesAnswersAndEndsCleanly();
    void livesThroughCloseAndReopen();
    void writesNothingWhileNobodyListens();
    void endsAfterItsDuration();
    void floodKeepsThePace_data();
    void floodKeepsThePace();
    void refusesAComNameInUse();
    void rejectsBadOptions();
};

void TstSimProcess::publishesAnswersAndEndsCleanly()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.Start({"--port", "COM4", "--address", "1", "--service-freq", "60"}), qPrintable(sim.Error()));
    QCOMPARE(sim.PortName(), QStringLiteral("COM4"));
    QVERIFY(sim.DevicePath().startsWith(QStringLiteral("/dev/pts/")));
    QCOMPARE(QFileInfo(Link(sandbox, "COM4")).symLinkTarget(), sim.DevicePath());

    SlaveEnd line(Link(sandbox, "COM4"));
    QVERIFY(line.IsOpen());
    QTest::qWait(2 * 100 + 50);   // it looks for a new opener every 100 ms
    line.Write(BuildCardCheck());
    const QByteArray card = line.ReadAtLeast(22, 2000);
    QCOMPARE(Instructions(card), QList<QByteArray> {"ICXX"});
    QCOMPARE(card.mid(7, 3), QByteArray::fromHex("000001"));
    QCOMPARE(card.mid(15, 2), QByteArray::fromHex("003C"));

    const QJsonObject counts = sim.Stop();
    QCOMPARE(sim.ExitCode(), 0);
    QCOMPARE(Count(counts, "requests", "ICJC"), 1);
    QCOMPARE(Count(counts, "reports", "ICXX"), 1);
    QVERIFY(!QFileInfo(Link(sandbox, "COM4")).isSymLink());
}

void TstSimProcess::livesThroughCloseAndReopen()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0"}), qPrintable(sim.Error()));
    for (int round = 0; round < 3; ++round) {
        SlaveEnd line(Link(sandbox, "COM1"));
        QVERIFY(line.IsOpen());
        line.Write(BuildPositioningRequest(173041));
        QCOMPARE(Instructions(line.ReadAtLeast(16 + 31, 2000)), (QList<QByteArray> {"FKXX", "DWXX"}));
        // A half request left behind must not spoil the next opener's first.
        line.Write(BuildPositioningRequest(173041).left(9));
        QTest::qWait(50);
        line.Close();
        QTest::qWait(150);
    }
    QVERIFY(sim.IsRunning());
    const QJsonObject counts = sim.Stop();
    QCOMPARE(Count(counts, "reports", "DWXX"), 3);
}

void TstSimProcess::writesNothingWhileNobodyListens()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.Start({}), qPrintable(sim.Error()));
    {
        SlaveEnd line(Link(sandbox, "COM1"));
        QTest::qWait(250);
        line.Write(BuildTimeOutput(173041, 1));
        QCOMPARE(Instructions(line.ReadAtLeast(18, 2000)), QList<QByteArray> {"SJXX"});
    }
    // Three reports fall due while the port is closed; none may be kept for
    // the next opener, who would take them for fresh ones.
    QTest::qWait(3200);
    SlaveEnd line(Link(sandbox, "COM1"));
    const QByteArray first = line.ReadFor(500);
    QVERIFY2(Instructions(first).size() <= 1, first.toHex(' ').constData());
    // The reports themselves go on.
    QVERIFY(Instructions(first + line.ReadFor(1200)).contains("SJXX"));
    sim.Stop();
}

void TstSimProcess::endsAfterItsDuration()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(sim.Start({"--duration", "0.5"}), qPrintable(sim.Error()));
    const QJsonObject counts = sim.WaitForEnd(5000);
    QVERIFY(clock.elapsed() >= 500);
    QCOMPARE(sim.ExitCode(), 0);
    QCOMPARE(Count(counts, "faults", "drop"), 0);
    QVERIFY(!QFileInfo(Link(sandbox, "COM1")).isSymLink());
}

void TstSimProcess::floodKeepsThePace_data()
{
    QTest::addColumn<QString>("baud");
    QTest::newRow("9600") << QStringLiteral("9600");
    QTest::newRow("115200") << QStringLiteral("115200");
}

void TstSimProcess::floodKeepsThePace()
{
    QFETCH(QString, baud);

    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.Start({"--flood", "--baud", baud}), qPrintable(sim.Error()));
    SlaveEnd line(Link(sandbox, "COM1"));
    const QByteArray start = line.ReadFor(400);   // the pace settles
    const QByteArray second = line.ReadFor(1000);
    // 8N1: baud / 10 bytes a second, within a fifth for a busy machine.
    const int expected = baud.toInt() / 10;
    QVERIFY2(second.size() > expected * 4 / 5 && second.size() < expected * 6 / 5,
             QByteArray::number(second.size()).constData());

    // Every report it counts as written is one we read intact. It is stopped
    // in full flow, and a pty drops what its reader had not taken yet when
    // the master closes: the last frame or two may be counted but lost.
    const QJsonObject counts = sim.Stop();
    const QList<QByteArray> read = Instructions(start + second + line.ReadFor(300));
    QVERIFY(read.count("DWXX") > 5);
    for (const char *kind : {"DWXX", "TXXX"}) {
        const int lost = Count(counts, "reports", kind) - int(read.count(kind));
        QVERIFY2(lost >= 0 && lost <= 2, kind);
    }
}

void TstSimProcess::refusesAComNameInUse()
{
    PortLinkSandbox sandbox;
    SimProcess first;
    QVERIFY2(first.Start({"--port", "COM2"}), qPrintable(first.Error()));
    SimProcess second;
    QVERIFY(!second.Start({"--port", "COM2"}, 3000));
    QVERIFY2(second.Error().contains(QStringLiteral("in use")), qPrintable(second.Error()));
    QCOMPARE(second.ExitCode(), 1);
    QCOMPARE(QFileInfo(Link(sandbox, "COM2")).symLinkTarget(), first.DevicePath());
    first.Stop();
}

void TstSimProcess::rejectsBadOptions()
{
    QProcess sim;
    sim.start(SimProcess::Program(), {"--fail-rate", "2"});
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(sim.readAllStandardError().contains("--fail-rate 2"));
}

QTEST_GUILESS_MAIN(TstSimProcess)
#include "tst_simprocess.moc"
