// corvane-run and the terminal core on network ports, on the loopback:
// through a real serial device server (Debian's ser2net in front of a
// simulated terminal's pseudo-terminal), and to the simulator listening
// itself. Counts are the simulator's; the rate the console asks for is the
// one the device ends up with; the server may die and come back while a
// test runs; a raw accepter taken for RFC 2217 answers no option.

#include "PtyPeer.h"
#include "RunFiles.h"
#include "RunProcess.h"
#include "Ser2net.h"
#include "SimProcess.h"
#include "Terminal.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The rate the device behind the server is set to, as the server set it.
speed_t DeviceSpeed(const QString &device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return B0;
    termios settings{};
    const speed_t speed = ::tcgetattr(fd, &settings) == 0 ? cfgetospeed(&settings) : B0;
    ::close(fd);
    return speed;
}

QString JournalText(const QString &folder)
{
    const QStringList journals = QDir(folder).entryList({QStringLiteral("*_journal_*.csv")}, QDir::Files);
    return journals.size() == 1 ? QString::fromUtf8(FileBytes(QDir(folder).filePath(journals.first()))) : QString();
}

void CompareWithSimulator(const QJsonObject &summary, const QJsonObject &counts)
{
    QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    QCOMPARE(Field(summary, "positioning", "successes"), Count(counts, "reports", "DWXX"));
    QCOMPARE(Field(summary, "messages", "sent"), Count(counts, "requests", "TXSQ"));
    QCOMPARE(Field(summary, "messages", "received"), Count(counts, "messages", "intact"));
}

} // namespace

class TstNetPorts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void countsAreTheSimulators_data();
    void countsAreTheSimulators();
    void rateIsSetAtEachOpen();
    void testGoesOnAcrossAServerRestart();
    void simulatorListens_data();
    void simulatorListens();

private:
    bool StartBoth();

    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
    SimProcess *m_pSim = nullptr;
    Ser2net *m_pServer = nullptr;
};

void TstNetPorts::initTestCase()
{
    if (Ser2net::Program().isEmpty())
        QSKIP("ser2net is not installed (scripts/setup.sh installs it)");
}

void TstNetPorts::init()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
    m_pSim = new SimProcess;
    m_pServer = new Ser2net;
}

void TstNetPorts::cleanup()
{
    delete m_pServer;
    delete m_pSim;
    delete m_pFolder;
    delete m_pSandbox;
}

bool TstNetPorts::StartBoth()
{
    if (!m_pSim->Start({"--service-freq", "1", "--address", "4242"})) {
        qWarning("%s", qPrintable(m_pSim->Error()));
        return false;
    }
    if (!m_pServer->Start(m_pSim->DevicePath())) {
        qWarning("%s", qPrintable(m_pServer->Error()));
        return false;
    }
    return true;
}

// The raw accepter taken for RFC 2217 is a server that never answers the
// Telnet options: the test runs all the same, the notice says why no rate
// was set, and no byte is lost.
void TstNetPorts::countsAreTheSimulators_data()
{
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<bool>("answersOptions");
    QTest::newRow("socket://") << false << true;
    QTest::newRow("rfc2217://") << true << true;
    QTest::newRow("rfc2217:// to a raw accepter") << true << false;
}

void TstNetPorts::countsAreTheSimulators()
{
    QFETCH(bool, telnet);
    QFETCH(bool, answersOptions);
    QVERIFY(StartBoth());
    QString address = telnet ? m_pServer->Rfc2217() : m_pServer->Raw();
    if (!answersOptions)
        address = QString(m_pServer->Raw()).replace(QLatin1String("socket://"), QLatin1String("rfc2217://"));
    RunProcess run(m_pFolder->path());
    const QString report = QDir(m_pFolder->path()).filePath(QStringLiteral("n1.html"));
    run.Start({"--port", address, "--test", "mixed", "--count", "4", "--period", "2", "--serial-no", "N1",
               "--min-success-rate", "100", "--report", report, "--json"});
    QVERIFY(run.Finish(40000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("port")).toString(), address);
    const QJsonObject counts = m_pSim->Stop();
    CompareWithSimulator(summary, counts);
    QCOMPARE(Field(summary, "positioning", "requests"), 2);
    QCOMPARE(Field(summary, "messages", "received"), 2);
    // The journal and the report say that the times hold the network's delay.
    QVERIFY2(JournalText(m_pFolder->path()).contains(QLatin1String("network port ") + address),
             qPrintable(JournalText(m_pFolder->path())));
    QVERIFY(QString::fromUtf8(FileBytes(report)).contains(address + U(", 115200 bps（网络端口：响应时间含网络延迟）")));
    if (!answersOptions)
        QVERIFY2(run.Err().contains(QLatin1String("Telnet")), qPrintable(run.Err()));
}

// The console asks for its rate at every open, and the server sets the
// device to it and says so: a reopen at another rate (as after the
// terminal's own rate was changed) takes the new one.
void TstNetPorts::rateIsSetAtEachOpen()
{
    QVERIFY(StartBoth());
    CTerminal terminal;
    QString failure;
    for (const auto &[baud, speed] : {std::pair{9600u, speed_t(B9600)}, std::pair{57600u, speed_t(B57600)}}) {
        QVERIFY2(terminal.Open(TerminalPort{0, m_pServer->Rfc2217(), baud}, &failure), qPrintable(failure));
        QTRY_COMPARE_WITH_TIMEOUT(DeviceSpeed(m_pSim->DevicePath()), speed, 3000);
        // Wait out the server's answers: a rate it set otherwise would be
        // told on the notice line.
        QTest::qWait(3500);
        const QString notice = QString::fromUtf8(terminal.Session().Notice().Text());
        QVERIFY2(!notice.contains(QLatin1String("SET-BAUDRATE")), qPrintable(notice));
        terminal.Close();
    }
}

// ser2net killed without a word and started again a few seconds later: the
// run waits, calls the server again, and goes on to the end; every request
// it counted reached the simulator, and every answer came back. The kill
// falls between two exchanges (just after the message of the second
// request came back): bytes inside a server that dies are lost with it, as
// those inside a pulled adapter are.
void TstNetPorts::testGoesOnAcrossAServerRestart()
{
    QVERIFY(StartBoth());
    RunProcess run(m_pFolder->path());
    run.Start({"--port", m_pServer->Rfc2217(), "--test", "mixed", "--count", "6", "--period", "2",
               "--port-wait", "30", "--json"});
    QVERIFY(run.WaitForOutput(QStringLiteral("request 2:"), 15000));
    QVERIFY(run.WaitForOutput(QStringLiteral("message: "), 5000));
    m_pServer->Kill();
    QVERIFY(run.WaitForOutput(QStringLiteral("went away"), 10000));
    QTest::qWait(2000);
    QVERIFY2(m_pServer->Restart(), qPrintable(m_pServer->Error()));
    QVERIFY(run.WaitForOutput(QStringLiteral("is back"), 10000));
    QVERIFY(run.Finish(40000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("count"));
    CompareWithSimulator(summary, m_pSim->Stop());
    QCOMPARE(Field(summary, "positioning", "requests") + Field(summary, "messages", "sent"), 6);
}

void TstNetPorts::simulatorListens_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("socket://") << "socket";
    QTest::newRow("rfc2217://") << "rfc2217";
}

// The simulator's own RFC 2217 side confirms every setting: nothing is
// left for the notice line to tell.
void TstNetPorts::simulatorListens()
{
    QFETCH(QString, scheme);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString address = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(probe.serverPort());
    probe.close();
    QVERIFY2(m_pSim->Start({"--service-freq", "1", "--port", address}), qPrintable(m_pSim->Error()));
    QCOMPARE(m_pSim->DevicePath(), address);
    RunProcess run(m_pFolder->path());
    run.Start({"--port", address, "--test", "mixed", "--count", "4", "--period", "2", "--baud", "38400",
               "--min-success-rate", "100", "--json"});
    QVERIFY(run.Finish(40000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    CompareWithSimulator(run.Json(), m_pSim->Stop());
    QVERIFY2(!run.Err().contains(QLatin1String("notice:")), qPrintable(run.Err()));
}

QTEST_GUILESS_MAIN(TstNetPorts)
#include "tst_netports.moc"
