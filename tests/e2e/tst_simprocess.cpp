// corvane-sim as a running program: what it publishes, how it ends, how it
// lives through the console closing and reopening the port, and the pace of
// its output. The console's side of the line is played here by a plain fd.

#include "Commands.h"
#include "Frame.h"
#include "PortLinkOwner.h"
#include "PortNames.h"
#include "PtyPeer.h"
#include "Requests.h"
#include "Reports.h"
#include "RxAssembler.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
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

// The intact $TXXX frames in a stream.
QList<QByteArray> MessageFrames(const QByteArray &stream)
{
    CRxAssembler assembler;
    QList<QByteArray> found;
    for (char c : stream) {
        if (assembler.PushByte(std::uint8_t(c)) && assembler.Frame().mid(1, 4) == "TXXX")
            found << assembler.Frame();
    }
    return found;
}

// The contents of the messages in `frames` from `sender`.
QList<QByteArray> ContentsFrom(const QList<QByteArray> &frames, std::uint32_t sender)
{
    QList<QByteArray> contents;
    for (const QByteArray &frame : frames) {
        const ReceivedMessage message = DecodeMessage(frame);
        if (message.sender == sender)
            contents << message.payload;
    }
    return contents;
}

// A code message, its content the digits of `number`.
QByteArray CodeMessage(std::uint32_t from, std::uint32_t to, int number, QByteArray *content)
{
    MessagePayload payload;
    BuildMessagePayload(MessageType::Code, QByteArray::number(number), &payload);
    *content = payload.content;
    return BuildMessageRequest(from, to, payload);
}

// The entry of `list` ("links" or "nowhere") from one address to another.
QJsonObject Entry(const QJsonObject &counts, const char *list, int from, int to)
{
    for (const QJsonValue &entry : counts.value(QLatin1String(list)).toArray()) {
        if (entry["from"].toInt() == from && entry["to"].toInt() == to)
            return entry.toObject();
    }
    return QJsonObject();
}

QString Link(const PortLinkSandbox &sandbox, const char *com)
{
    return sandbox.LinkFolder() + QLatin1Char('/') + QLatin1String(com);
}

QString Link(const PortLinkSandbox &sandbox, const QString &com)
{
    return sandbox.LinkFolder() + QLatin1Char('/') + com;
}

// The flag of each feedback frame in what a console read, in order.
QByteArray FeedbackFlags(const QByteArray &read)
{
    constexpr int kFlagOffset = 10;
    QByteArray flags;
    for (qsizetype at = read.indexOf("$FKXX"); at >= 0 && at + kFlagOffset < read.size();
         at = read.indexOf("$FKXX", at + 1))
        flags += read[at + kFlagOffset];
    return flags;
}

// The feedback flags for `requests` messages sent from each of `ports`
// (addresses 1, 2, ...) to an address nobody plays, from one corvane-sim.
QList<QByteArray> FeedbackFlagsOf(const QStringList &options, const QStringList &ports, int requests)
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QStringList arguments = options;
    for (int i = 0; i < ports.size(); ++i)
        arguments << QStringLiteral("--port") << ports[i] << QStringLiteral("--address") << QString::number(i + 1);
    if (!sim.StartTerminals(arguments, int(ports.size())))
        return {};
    std::vector<std::unique_ptr<SlaveEnd>> lines;
    for (const QString &port : ports)
        lines.push_back(std::make_unique<SlaveEnd>(Link(sandbox, port)));
    QTest::qWait(2 * 100 + 50);   // each line looks for its opener every 100 ms
    QList<QByteArray> flags;
    for (int i = 0; i < ports.size(); ++i) {
        QByteArray content;
        QByteArray requestsOfOne;
        for (int n = 0; n < requests; ++n)
            requestsOfOne += CodeMessage(std::uint32_t(i + 1), 777, 1000 + n, &content);
        lines[size_t(i)]->Write(requestsOfOne);
        flags << FeedbackFlags(lines[size_t(i)]->ReadAtLeast(16 * requests, 3000));
    }
    sim.Stop();
    return flags;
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
    void killedSimulatorsLinkLeadsNowhere();
    void leavesAHandMadeLinkAlone();
    void messagesCrossTheNetwork();
    void eachTerminalDrawsItsOwnFaults();
    void rejectsBadOptions_data();
    void rejectsBadOptions();
};

// One seed for the whole run: each terminal fails its own requests, not all
// of them in step, and the first fails as a lone terminal with that seed.
void TstSimProcess::eachTerminalDrawsItsOwnFaults()
{
    constexpr int kRequests = 40;
    const QStringList options{"--service-freq", "0", "--seed", "5", "--fail-rate", "0.5"};
    const QList<QByteArray> three = FeedbackFlagsOf(options, {"COM5", "COM6", "COM7"}, kRequests);
    const QList<QByteArray> alone = FeedbackFlagsOf(options, {"COM5"}, kRequests);
    QCOMPARE(three.size(), 3);
    QCOMPARE(alone.size(), 1);
    for (const QByteArray &flags : three + alone) {
        QCOMPARE(flags.size(), kRequests);
        QVERIFY2(flags.contains('\x00') && flags.contains('\x01'), flags.toHex().constData());
    }
    QVERIFY2(three[0] != three[1] && three[0] != three[2] && three[1] != three[2], three[0].toHex().constData());
    QCOMPARE(three[0].toHex(), alone[0].toHex());
}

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
    // the master closes: the last frame or two may be counted but lost. The
    // line is read while it ends, however long a busy machine takes for that.
    sim.Terminate();
    QByteArray tail;
    QJsonObject counts;
    QElapsedTimer ending;
    ending.start();
    while (counts.isEmpty() && ending.elapsed() < 5000) {
        tail += line.ReadFor(10);
        counts = sim.WaitForEnd(1);
    }
    const QList<QByteArray> read = Instructions(start + second + tail + line.ReadFor(300));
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

// SIGKILL leaves the link behind, and the pseudo-terminal number it names
// goes to the next program that asks for one: the console must not write a
// frame into that. The next simulator takes the name over.
void TstSimProcess::killedSimulatorsLinkLeadsNowhere()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.Start({"--port", "COM5"}), qPrintable(sim.Error()));
    const QString device = sim.DevicePath();
    QCOMPARE(DeviceForPort(5), device);
    QVERIFY(::kill(pid_t(sim.Pid()), SIGKILL) == 0);
    sim.WaitForEnd(5000);
    QCOMPARE(QFileInfo(Link(sandbox, "COM5")).symLinkTarget(), device);   // left behind

    // Another program's pseudo-terminal, at the simulator's number when it
    // is the first free one.
    const int other = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(other >= 0 && ::grantpt(other) == 0 && ::unlockpt(other) == 0);
    QCOMPARE(DeviceForPort(5), QString());
    QVERIFY2(PortLinkNotice(5).contains(device), qPrintable(PortLinkNotice(5)));
    ::close(other);

    SimProcess next;
    QVERIFY2(next.Start({"--port", "COM5"}), qPrintable(next.Error()));
    QCOMPARE(DeviceForPort(5), next.DevicePath());
    QCOMPARE(PortLinkOwnerOf(sandbox.LinkFolder(), "COM5"), PortLinkOwner::Alive);
    next.Stop();
    QVERIFY(!QFileInfo(Link(sandbox, "COM5")).isSymLink());
    QVERIFY(!QFileInfo::exists(PortLinkLockPath(sandbox.LinkFolder(), "COM5")));
}

// The operator's own link is refused as a name in use, and nothing is left
// beside it that would make the console take it for a dead simulator's.
void TstSimProcess::leavesAHandMadeLinkAlone()
{
    PortLinkSandbox sandbox;
    QVERIFY(QFile::link("/dev/null", Link(sandbox, "COM6")));
    SimProcess sim;
    QVERIFY(!sim.Start({"--port", "COM6"}, 3000));
    QVERIFY2(sim.Error().contains(QStringLiteral("in use")), qPrintable(sim.Error()));
    QCOMPARE(QFileInfo(Link(sandbox, "COM6")).symLinkTarget(), QStringLiteral("/dev/null"));
    QCOMPARE(QDir(sandbox.LinkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"COM6"});
    QCOMPARE(DeviceForPort(6), QStringLiteral("/dev/null"));
}

// Terminal 1 and 2 trade messages over a lossy network; 3 is there, but
// nobody opens its line. What each console read is what the counts say.
void TstSimProcess::messagesCrossTheNetwork()
{
    PortLinkSandbox sandbox;
    SimProcess sim;
    QVERIFY2(sim.StartTerminals({"--service-freq", "0", "--network-delay", "300", "--network-loss", "0.5",
                                 "--port", "COM5", "--address", "1", "--port", "COM6", "--address", "2",
                                 "--port", "COM7", "--address", "3"},
                                3),
             qPrintable(sim.Error()));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sim.PortName(i), QStringLiteral("COM%1").arg(5 + i));
        QCOMPARE(QFileInfo(sandbox.LinkFolder() + QLatin1Char('/') + sim.PortName(i)).symLinkTarget(),
                 sim.DevicePath(i));
    }
    SlaveEnd one(Link(sandbox, "COM5"));
    SlaveEnd two(Link(sandbox, "COM6"));
    QTest::qWait(2 * 100 + 50);   // each line looks for its opener every 100 ms

    QByteArray requestsOne, requestsTwo, content;
    QList<QByteArray> sentByOne, sentByTwo;
    for (int i = 0; i < 20; ++i) {
        requestsOne += CodeMessage(1, 2, 1000 + i, &content);
        sentByOne << content;
    }
    for (int i = 0; i < 6; ++i) {
        requestsTwo += CodeMessage(2, 1, 2000 + i, &content);
        sentByTwo << content;
    }
    requestsOne += CodeMessage(1, 3, 3000, &content) + CodeMessage(1, 3, 3001, &content);
    requestsOne += CodeMessage(1, 777, 4000, &content);
    QByteArray toItself;
    requestsOne += CodeMessage(1, 1, 5000, &toItself);   // back at once, not over the network
    one.Write(requestsOne);
    two.Write(requestsTwo);

    // The feedback and the one to itself come at once; what the network
    // carries comes 240 ms or more later.
    const int feedbackAndItself = 24 * 16 + 20 + int(toItself.size());
    QByteArray readByOne = one.ReadAtLeast(feedbackAndItself, 2000);
    QCOMPARE(readByOne.size(), feedbackAndItself);
    QCOMPARE(MessageFrames(readByOne).size(), 1);
    QCOMPARE(ContentsFrom(MessageFrames(readByOne), 1), QList<QByteArray> {toItself});
    readByOne += one.ReadFor(700);
    const QByteArray readByTwo = two.ReadFor(200);
    const QJsonObject counts = sim.Stop();
    QCOMPARE(sim.ExitCode(), 0);

    const QList<QByteArray> messagesAtOne = MessageFrames(readByOne);
    const QList<QByteArray> messagesAtTwo = MessageFrames(readByTwo);
    const QList<QByteArray> oneToTwo = ContentsFrom(messagesAtTwo, 1);
    const QList<QByteArray> twoToOne = ContentsFrom(messagesAtOne, 2);
    QCOMPARE(oneToTwo.size(), messagesAtTwo.size());
    for (const QByteArray &got : oneToTwo)
        QVERIFY2(sentByOne.count(got) == 1 && oneToTwo.count(got) == 1, got.toHex().constData());
    for (const QByteArray &got : twoToOne)
        QVERIFY2(sentByTwo.count(got) == 1 && twoToOne.count(got) == 1, got.toHex().constData());
    for (const QByteArray &frame : messagesAtTwo)
        QCOMPARE(frame.mid(7, 3), QByteArray::fromHex("000002"));

    const QJsonObject linkOneTwo = Entry(counts, "links", 1, 2);
    QCOMPARE(linkOneTwo["sent"].toInt(), 20);
    QCOMPARE(linkOneTwo["delivered"].toInt(), int(oneToTwo.size()));
    QCOMPARE(linkOneTwo["lost"].toInt(), 20 - int(oneToTwo.size()));
    QCOMPARE(linkOneTwo["in_flight"].toInt(), 0);
    // Half lost: 20 messages all one way would be a one-in-a-million run.
    QVERIFY(oneToTwo.size() > 0 && oneToTwo.size() < 20);
    QVERIFY(linkOneTwo["delay_ms"]["min"].toInt() >= 240);   // 300 ms, give or take a fifth
    QVERIFY(linkOneTwo["delay_ms"]["max"].toInt() <= 360);

    const QJsonObject linkTwoOne = Entry(counts, "links", 2, 1);
    QCOMPARE(linkTwoOne["sent"].toInt(), 6);
    QCOMPARE(linkTwoOne["delivered"].toInt(), int(twoToOne.size()));
    QCOMPARE(linkTwoOne["delivered"].toInt() + linkTwoOne["lost"].toInt(), 6);

    const QJsonObject linkToNobody = Entry(counts, "links", 1, 3);
    QCOMPARE(linkToNobody["sent"].toInt(), 2);
    QCOMPARE(linkToNobody["lost"].toInt(), 2);
    QCOMPARE(Entry(counts, "nowhere", 1, 777)["sent"].toInt(), 1);
    QVERIFY(Entry(counts, "links", 1, 1).isEmpty());

    const QJsonArray terminals = counts["terminals"].toArray();
    QCOMPARE(terminals.size(), 3);
    const QJsonObject first = terminals[0].toObject();
    QCOMPARE(first["port"].toString(), QStringLiteral("COM5"));
    QCOMPARE(first["address"].toInt(), 1);
    QCOMPARE(Count(first, "requests", "TXSQ"), 24);
    QCOMPARE(Count(first, "feedback", "00"), int(Instructions(readByOne).count("FKXX")));
    QCOMPARE(Count(first, "reports", "TXXX"), int(messagesAtOne.size()));
    QCOMPARE(Count(terminals[1].toObject(), "reports", "TXXX"), int(messagesAtTwo.size()));
    QCOMPARE(Count(terminals[2].toObject(), "reports", "TXXX"), 0);
}

void TstSimProcess::rejectsBadOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("a rate above 1") << QStringList {"--fail-rate", "2"} << QByteArray("--fail-rate 2");
    QTest::newRow("one COM name twice") << QStringList {"--port", "COM3", "--address", "1", "--port", "COM3"}
                                        << QByteArray("--port COM3: given for two terminals");
    QTest::newRow("one address twice") << QStringList {"--address", "9", "--port", "COM3", "--port", "COM4"}
                                       << QByteArray("--address 9: given to both COM3 and COM4");
}

void TstSimProcess::rejectsBadOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);

    PortLinkSandbox sandbox;
    QProcess sim;
    sim.start(SimProcess::Program(), args);
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 2);
    const QByteArray error = sim.readAllStandardError();
    QVERIFY2(error.contains(message), error.constData());
    QVERIFY(sim.readAllStandardOutput().isEmpty());   // nothing published, nothing to find
}

QTEST_GUILESS_MAIN(TstSimProcess)
#include "tst_simprocess.moc"
