// corvane-run over several ports, as a user runs it against corvane-sim:
// each terminal's verdict, counts and files held against what its simulated
// terminal says it answered, the links' figures against what the simulator's
// network says it delivered, and the JSON and JUnit files as a CI job reads
// them.

#include "PtyPeer.h"
#include "RunFiles.h"
#include "RunProcess.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QJsonArray Terminals(const QJsonObject &bench)
{
    return bench.value(QLatin1String("terminals")).toArray();
}

// The JUnit file as a CI system reads it: each suite's name, tests and
// failures, and each failed case's message, one line each.
QStringList JunitRead(const QString &path)
{
    static const char *const kReader = R"(
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print("suites|%s|%s|%s" % (root.tag, root.get("tests"), root.get("failures")))
for suite in root.iter("testsuite"):
    print("suite|%s|%s|%s" % (suite.get("name"), suite.get("tests"), suite.get("failures")))
    for case in suite.iter("testcase"):
        for failure in case.iter("failure"):
            print("failed|%s|%s" % (case.get("name"), failure.get("message")))
)";
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    if (!reader.waitForFinished(10000) || reader.exitCode() != 0)
        return {QStringLiteral("unreadable: ") + QString::fromUtf8(reader.readAllStandardError())};
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// corvane-sim playing several terminals at once, when it can: it prints a
// device line and a port line per terminal, then its counts when it ends.
class NetworkSim {
public:
    ~NetworkSim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    static bool Supported()
    {
        QProcess help;
        help.start(SimProcess::Program(), {QStringLiteral("--help")});
        return help.waitForFinished(5000) && help.readAllStandardOutput().contains("--network-delay");
    }
    bool Start(const QStringList &arguments, int terminals)
    {
        m_process.start(SimProcess::Program(), arguments);
        QDeadlineTimer deadline(5000);
        while (m_output.count('\n') < 2 * terminals && !deadline.hasExpired()
               && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
        return m_output.count('\n') >= 2 * terminals;
    }
    QString Error() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    QJsonObject Stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(5000);
        m_output += m_process.readAllStandardOutput();
        return QJsonDocument::fromJson(m_output.trimmed().split('\n').last()).object();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

QJsonObject ByKey(const QJsonArray &list, const char *key, const QJsonValue &value)
{
    for (const QJsonValue &item : list) {
        if (item.toObject().value(QLatin1String(key)).toVariant() == value.toVariant())
            return item.toObject();
    }
    return QJsonObject();
}

} // namespace

class TstRunBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void init();
    void cleanup();
    void threeTerminalsEachWithItsOwnFiles();
    void setupFailures_data();
    void setupFailures();
    void signalWhileTheLinksAreAwaited();
    void linkAgainstTheSimulatorsNetwork_data();
    void linkAgainstTheSimulatorsNetwork();

private:
    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
};

void TstRunBench::init()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
}

void TstRunBench::cleanup()
{
    delete m_pFolder;
    delete m_pSandbox;
}

// Three simulated terminals, one of which never finds a position: each
// has its own verdict, counts and files named after its address, and the
// bench fails for that one alone.
void TstRunBench::threeTerminalsEachWithItsOwnFiles()
{
    const char *const addresses[] = {"173041", "173042", "173043"};
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < 3; ++i) {
        sims.push_back(std::make_unique<SimProcess>());
        QStringList args{"--port", QStringLiteral("COM%1").arg(i + 1), "--address", addresses[i], "--service-freq",
                         "0"};
        if (i == 2)
            args << "--no-fix-rate" << "1";
        QVERIFY2(sims.back()->Start(args), qPrintable(sims.back()->Error()));
    }
    RunProcess run(m_pFolder->path());
    const QString junit = m_pFolder->filePath(QStringLiteral("bench.xml"));
    const QString report = m_pFolder->filePath(QStringLiteral("bench.html"));
    run.Start({"--port", "COM1", "--port", "COM2", "--port", "COM3", "--test", "mixed", "--count", "3", "--period",
               "1", "--grace", "2", "--json", "--junit", junit, "--report", report});
    QVERIFY(run.Finish(30000));
    QCOMPARE(run.ExitCode(), 1);
    const QJsonObject bench = run.Json();
    QCOMPARE(bench.value(QLatin1String("exit_status")).toInt(), 1);
    QCOMPARE(bench.value(QLatin1String("verdict")).toString(), QStringLiteral("fail"));
    const QString reason = bench.value(QLatin1String("reason")).toString();
    QVERIFY2(reason.startsWith(QLatin1String("terminal COM3 failed: no position")), qPrintable(run.Out()));
    QCOMPARE(Terminals(bench).size(), 3);

    for (int i = 0; i < 3; ++i) {
        const QJsonObject terminal = Terminals(bench)[i].toObject();
        const QJsonObject counts = sims[std::size_t(i)]->Stop();
        QCOMPARE(terminal.value(QLatin1String("port")).toString(), QStringLiteral("COM%1").arg(i + 1));
        QCOMPARE(terminal.value(QLatin1String("local_address")).toString(), U(addresses[i]));
        QCOMPARE(terminal.value(QLatin1String("serial_no")).toString(), U(addresses[i]));
        QCOMPARE(terminal.value(QLatin1String("exit_status")).toInt(), i == 2 ? 1 : 0);
        QCOMPARE(Count(counts, "requests", "ICJC"), 1);
        QCOMPARE(Field(terminal, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
        QCOMPARE(Field(terminal, "positioning", "successes"), Count(counts, "reports", "DWXX"));
        QCOMPARE(Field(terminal, "messages", "sent"), Count(counts, "requests", "TXSQ"));
        QCOMPARE(Field(terminal, "messages", "received"), Count(counts, "messages", "intact"));
        // Files of its own, named after the address its card check gave.
        const QString prefix = U(addresses[i]);
        QCOMPARE(Records(FileBytes(m_pFolder->filePath(prefix + U("_通信信息.txt")))),
                 Count(counts, "reports", "TXXX"));
        if (i < 2)
            QCOMPARE(Records(FileBytes(m_pFolder->filePath(prefix + U("_定位结果.txt")))),
                     Count(counts, "reports", "DWXX"));
        const QStringList journals =
            QDir(m_pFolder->path()).entryList({prefix + QStringLiteral("_journal_*.csv")}, QDir::Files);
        QCOMPARE(journals.size(), 1);
        const QList<QByteArray> lines = FileBytes(m_pFolder->filePath(journals.first())).split('\n');
        QVERIFY2(lines.value(1).contains(QByteArray(",event,,,") + addresses[i] + ",files named,"),
                 lines.value(1).constData());
        QCOMPARE(FileBytes(m_pFolder->filePath(journals.first())).count(",sent,DWSQ,"),
                 Count(counts, "requests", "DWSQ"));
    }
    // Nothing named after an empty serial number, which all would share.
    QCOMPARE(QDir(m_pFolder->path()).entryList({QStringLiteral("_*")}, QDir::Files), QStringList());

    const QStringList expected{
        QStringLiteral("suites|testsuites|9|1"),
        QStringLiteral("suite|corvane-run mixed test on COM1|3|0"),
        QStringLiteral("suite|corvane-run mixed test on COM2|3|0"),
        QStringLiteral("suite|corvane-run mixed test on COM3|3|1"),
        QStringLiteral("failed|positioning requests|no position for any of 2 positioning requests"),
    };
    QCOMPARE(JunitRead(junit), expected);

    // One page: a row per terminal, then each terminal's section with its verdict.
    const QString html = QString::fromUtf8(FileBytes(report));
    for (int i = 0; i < 3; ++i)
        QVERIFY(html.contains(QStringLiteral("<td>%1</td>").arg(U(addresses[i]))));
    QCOMPARE(html.count(QStringLiteral("<section>")), 3);
    // The bench's verdict first: it fails with its third terminal.
    QCOMPARE(html.count(QStringLiteral("<span class=\"verdict pass\">")), 2);
    QCOMPARE(html.count(QStringLiteral("<span class=\"verdict fail\">")), 2);
    QVERIFY(html.indexOf(QStringLiteral("<span class=\"verdict fail\">FAIL</span> 终端3个，链路0条，退出状态：1"))
            < html.indexOf(QStringLiteral("<section>")));
    QCOMPARE(html.count(QStringLiteral("<td class=\"pass\">PASS</td>")), 2);
    // The rows of a run that is over name the test that ran.
    QCOMPARE(html.count(QStringLiteral("<td>混合测试</td>")), 3);
    QCOMPARE(html.count(QStringLiteral("<td class=\"fail\">FAIL</td>")), 1);
}

// Nothing is tested when one terminal cannot be: the run says why, once,
// and the exit status is 2.
void TstRunBench::setupFailures_data()
{
    QTest::addColumn<QStringList>("simAddresses");   // COM1, COM2 … in turn
    QTest::addColumn<bool>("silentCom3");
    QTest::addColumn<QStringList>("runArgs");        // "DEVICE1": COM1's device path
    QTest::addColumn<QString>("reason");

    const QStringList test{"--test", "positioning", "--count", "1", "--card-timeout", "1", "--json"};
    QTest::newRow("one device under two names")
        << QStringList{"4241"} << false << QStringList{"--port", "COM1", "--port", "DEVICE1"} + test
        << U("Unavailable");
    QTest::newRow("one address on two ports, no serial numbers")
        << QStringList{"4242", "4242"} << false << QStringList{"--port", "COM1", "--port", "COM2"} + test
        << "COM1 and COM2 answered with one address, 4242: give --serial-no once per --port";
    QTest::newRow("a terminal that does not answer")
        << QStringList{"4241", "4242"} << true
        << QStringList{"--port", "COM1", "--port", "COM2", "--port", "COM3"} + test
        << "no answer to the card check (ICJC) on COM3 within 1 s";
    QTest::newRow("one serial number for two terminals")
        << QStringList{"4241", "4242"} << false
        << QStringList{"--port", "COM1", "--port", "COM2", "--serial-no", "SN", "--serial-no", "SN"} + test
        << "--serial-no SN is given for COM1 and COM2";
}

void TstRunBench::setupFailures()
{
    QFETCH(QStringList, simAddresses);
    QFETCH(QStringList, runArgs);
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < simAddresses.size(); ++i) {
        sims.push_back(std::make_unique<SimProcess>());
        QVERIFY2(sims.back()->Start({"--port", QStringLiteral("COM%1").arg(i + 1), "--address", simAddresses[i],
                                     "--service-freq", "0"}),
                 qPrintable(sims.back()->Error()));
    }
    std::unique_ptr<PtyPeer> silent;
    QFETCH(bool, silentCom3);
    if (silentCom3)
        silent = std::make_unique<PtyPeer>(*m_pSandbox, 3);
    runArgs.replaceInStrings(QStringLiteral("DEVICE1"), sims.front()->DevicePath());

    RunProcess run(m_pFolder->path());
    run.Start(runArgs);
    QVERIFY(run.Finish(20000));
    QCOMPARE(run.ExitCode(), 2);
    const QJsonObject failure = run.Json();
    QCOMPARE(failure.value(QLatin1String("ended_by")).toString(), QStringLiteral("setup"));
    QFETCH(QString, reason);
    QVERIFY2(failure.value(QLatin1String("reason")).toString().contains(reason), qPrintable(run.Out() + run.Err()));
    // No test began anywhere.
    for (const auto &sim : sims)
        QCOMPARE(Count(sim->Stop(), "requests", "DWSQ"), 0);
}

// One simulator plays three terminals and delivers between them: the link's
// figures are the network's, and the criteria judge them.
// Every test is over and the links' last messages are on their way when a
// signal comes: the run stopped early and fails, in every output alike.
void TstRunBench::signalWhileTheLinksAreAwaited()
{
    if (!NetworkSim::Supported())
        QSKIP("corvane-sim plays one terminal only here (no --network-delay)");
    NetworkSim sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--network-delay", "20000", "--network-jitter", "0", "--port", "COM1",
                        "--address", "173041", "--port", "COM2", "--address", "173042"},
                       2),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString junit = m_pFolder->filePath(QStringLiteral("bench.xml"));
    const QString report = m_pFolder->filePath(QStringLiteral("bench.html"));
    run.Start({"--port", "COM1", "--port", "COM2", "--test", "messages", "--count", "2", "--period", "1", "--grace",
               "30", "--link", "COM1:COM2", "--json", "--junit", junit, "--report", report});
    QVERIFY2(run.WaitForOutput(QStringLiteral("waiting up to 30 s for the links' last messages"), 15000),
             qPrintable(run.Err()));
    run.Signal(SIGTERM);
    QVERIFY(run.Finish(10000));
    sim.Stop();

    QCOMPARE(run.ExitCode(), 1);
    const QJsonObject bench = run.Json();
    QCOMPARE(bench.value(QLatin1String("exit_status")).toInt(), 1);
    QCOMPARE(bench.value(QLatin1String("verdict")).toString(), QStringLiteral("fail"));
    for (const QJsonValue &terminal : Terminals(bench)) {
        QCOMPARE(terminal.toObject().value(QLatin1String("ended_by")).toString(), QStringLiteral("signal"));
        QVERIFY(terminal.toObject().value(QLatin1String("reason")).toString().contains(
            QStringLiteral("SIGTERM while the links' last messages were awaited")));
    }
    const QJsonObject link = bench.value(QLatin1String("links")).toArray().first().toObject();
    QCOMPARE(link.value(QLatin1String("verdict")).toString(), QStringLiteral("fail"));
    QVERIFY(link.value(QLatin1String("reason")).toString().contains(QStringLiteral("cut short by SIGTERM")));
    QVERIFY(JunitRead(junit).value(0).startsWith(QStringLiteral("suites|testsuites|")));
    QVERIFY(!JunitRead(junit).value(0).endsWith(QStringLiteral("|0")));
    const QString html = QString::fromUtf8(FileBytes(report));
    QVERIFY(html.contains(QStringLiteral("<span class=\"verdict fail\">FAIL</span> 终端2个，链路1条，退出状态：1")));
    QVERIFY(!html.contains(QStringLiteral("verdict pass")));
}

void TstRunBench::linkAgainstTheSimulatorsNetwork_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("every message delivered") << "0" << 0;
    QTest::newRow("half of them lost") << "0.5" << 1;
}

void TstRunBench::linkAgainstTheSimulatorsNetwork()
{
    if (!NetworkSim::Supported())
        QSKIP("corvane-sim plays one terminal only here (no --network-delay)");
    QFETCH(QString, loss);
    NetworkSim sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--seed", "3", "--network-delay", "200", "--network-jitter", "0",
                        "--network-loss", loss,
                        "--port", "COM1", "--address", "173041", "--port", "COM2", "--address", "173042", "--port",
                        "COM3", "--address", "173043"},
                       3),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString junit = m_pFolder->filePath(QStringLiteral("bench.xml"));
    run.Start({"--port", "COM1", "--port", "COM2", "--port", "COM3", "--test", "messages", "--count", "6", "--period",
               "1", "--grace", "3", "--link", "COM1:COM2", "--min-delivery-rate", "100", "--max-latency-ms", "5000",
               "--json", "--junit", junit});
    QVERIFY(run.Finish(40000));
    QFETCH(int, exitCode);
    QVERIFY2(run.ExitCode() == exitCode, qPrintable(run.Out() + run.Err()));
    const QJsonObject bench = run.Json();
    const QJsonObject counts = sim.Stop();

    const QJsonArray links = bench.value(QLatin1String("links")).toArray();
    QCOMPARE(links.size(), 1);
    const QJsonObject link = links.first().toObject();
    QCOMPARE(link.value(QLatin1String("from_address")).toString(), QStringLiteral("173041"));
    QCOMPARE(link.value(QLatin1String("to_address")).toString(), QStringLiteral("173042"));
    const QJsonObject figures = link.value(QLatin1String("figures")).toObject();
    const QJsonObject network = ByKey(counts.value(QLatin1String("links")).toArray(), "to", 173042);
    QVERIFY2(!network.isEmpty(), QJsonDocument(counts).toJson().constData());
    QCOMPARE(figures.value(QLatin1String("sent")).toInt(), 6);
    QCOMPARE(figures.value(QLatin1String("accepted")).toInt(), network.value(QLatin1String("sent")).toInt());
    QCOMPARE(figures.value(QLatin1String("delivered")).toInt(), network.value(QLatin1String("delivered")).toInt());
    QCOMPARE(figures.value(QLatin1String("lost")).toInt(), network.value(QLatin1String("lost")).toInt());
    QCOMPARE(figures.value(QLatin1String("duplicated")).toInt(), 0);
    // Each delivery took the network's delay and the two lines' time. The
    // link notes a message just after handing it to the port's thread, which
    // may have written it by then, and counts whole milliseconds: on a busy
    // machine the figure can come out a few milliseconds under the delay.
    const QJsonObject latency = figures.value(QLatin1String("latency")).toObject();
    QCOMPARE(latency.value(QLatin1String("count")).toInt(), network.value(QLatin1String("delivered")).toInt());
    QVERIFY2(latency.value(QLatin1String("median_ms")).toInt() >= 190, qPrintable(run.Out()));
    QVERIFY2(latency.value(QLatin1String("max_ms")).toInt() < 1000, qPrintable(run.Out()));
    QCOMPARE(link.value(QLatin1String("verdict")).toString(),
             exitCode == 0 ? QStringLiteral("pass") : QStringLiteral("fail"));

    // Each terminal as its simulated terminal counted it: the window's
    // counters take in every message, the verdict's figures only the
    // terminal's own; the link's deliveries stand apart. The sender is
    // judged on acceptance, and passes whatever the network lost.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject terminal = Terminals(bench)[i].toObject();
        const QJsonObject simulated =
            ByKey(counts.value(QLatin1String("terminals")).toArray(), "port", QStringLiteral("COM%1").arg(i + 1));
        QCOMPARE(Field(terminal, "messages", "sent"), Count(simulated, "requests", "TXSQ"));
        QCOMPARE(Field(terminal, "counters", "messages_received"), Count(simulated, "reports", "TXXX"));
        QCOMPARE(Field(terminal, "messages", "received") + Field(terminal, "unpaired", "from_others"),
                 Count(simulated, "reports", "TXXX"));
        QVERIFY(terminal.value(QLatin1String("messages")).toObject().value(QLatin1String("success_rate")).toDouble()
                <= 100);
        QCOMPARE(terminal.value(QLatin1String("exit_status")).toInt(), 0);
    }
    QCOMPARE(Field(Terminals(bench)[1].toObject(), "unpaired", "from_others"),
             figures.value(QLatin1String("delivered")).toInt());

    const QStringList read = JunitRead(junit);
    // Three terminals with two cases each (the run, its messages), and the
    // link's delivery and two criteria.
    QCOMPARE(read.value(0), QStringLiteral("suites|testsuites|9|%1").arg(exitCode));
    QCOMPARE(read.value(4), QStringLiteral("suite|corvane-run link COM1 → COM2|3|%1").arg(exitCode));
    if (exitCode != 0)
        QVERIFY2(read.value(5).startsWith(QLatin1String("failed|criterion link min-delivery-rate >= 100%|")),
                 qPrintable(read.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstRunBench)
#include "tst_runbench.moc"
