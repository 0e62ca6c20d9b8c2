// corvane-run as a user runs it: a child process with no display, against
// corvane-sim on a pseudo-terminal published in a private port-link folder;
// its exit status, summary and result logs held against the simulator's
// own counts.

#include "Gbk.h"
#include "PtyPeer.h"
#include "ReportCells.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What a job on a machine without a desktop gives it.
QProcessEnvironment Headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

class RunProcess {
public:
    explicit RunProcess(const QString &folder)
    {
        m_process.setProcessEnvironment(Headless());
        m_process.setWorkingDirectory(folder);
    }
    ~RunProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    void Start(const QStringList &arguments) { m_process.start(QStringLiteral(CORVANE_RUN_PATH), arguments); }
    bool Finish(int timeoutMs = 25000) { return m_process.waitForFinished(timeoutMs); }
    // Waits until standard output holds `text`.
    bool WaitForOutput(const QString &text, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!Out().contains(text) && !deadline.hasExpired())
            m_process.waitForReadyRead(50);
        return Out().contains(text);
    }
    void Signal(int signo) { ::kill(pid_t(m_process.processId()), signo); }
    int ExitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QString Out()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out);
    }
    QString Err()
    {
        m_err += m_process.readAllStandardError();
        return QString::fromUtf8(m_err);
    }
    QJsonObject Json() { return QJsonDocument::fromJson(Out().toUtf8()).object(); }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

int Field(const QJsonObject &summary, const char *group, const char *key)
{
    return summary.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toInt(-1);
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records each begin with CR LF and a time stamp, as the window writes them.
int Records(const QByteArray &log)
{
    static const QRegularExpression record(QStringLiteral(R"(\r\n\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))"));
    int count = 0;
    for (auto it = record.globalMatch(QString::fromLatin1(log)); it.hasNext(); it.next())
        ++count;
    return log.startsWith("\r\n(") ? count : -1;
}

QByteArray GbkBytes(const char *utf8)
{
    return Gbk::FromUnicode(U(utf8));
}

QJsonObject Times(const QJsonObject &summary, const char *name)
{
    return summary.value(QLatin1String("response_times")).toObject().value(QLatin1String(name)).toObject();
}

QStringList Journals(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*_journal_*.csv")}, QDir::Files);
}

} // namespace

class TstRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void init();
    void cleanup();
    void mixedRunPassesWithTheSimulatorsCounts();
    void faultRateFailsTheCriterion();
    void slowAnswersFailTheResponseTime();
    void reportFiguresEqualTheSimulatorsCounts();
    void noTerminalBehindThePort();
    void badUsage_data();
    void badUsage();
    void interruptedRunPrintsItsSummary();
    void lostPortFailsTheRun();
    void returningPortLetsTheRunGoOn();

private:
    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
};

void TstRun::init()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
}

void TstRun::cleanup()
{
    delete m_pFolder;
    delete m_pSandbox;
}

// Three requests at the service frequency plus one second; every answer is
// counted, and each log holds one record per report the simulator sent.
void TstRun::mixedRunPassesWithTheSimulatorsCounts()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "1", "--address", "4242"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "mixed", "--count", "3", "--serial-no", "T7",
               "--min-success-rate", "100", "--max-response-ms", "5000", "--json"});
    QVERIFY(run.Finish());
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("local_address")).toString(), QStringLiteral("4242"));
    QCOMPARE(summary.value(QLatin1String("period_s")).toInt(), 2);
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("count"));

    const QJsonObject counts = sim.Stop();
    QCOMPARE(Count(counts, "requests", "ICJC"), 1);
    QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    QCOMPARE(Field(summary, "positioning", "successes"), Count(counts, "reports", "DWXX"));
    QCOMPARE(Field(summary, "messages", "sent"), Count(counts, "requests", "TXSQ"));
    QCOMPARE(Field(summary, "messages", "received"), Count(counts, "messages", "intact"));
    QCOMPARE(Field(summary, "positioning", "requests"), 2);
    QCOMPARE(Field(summary, "messages", "sent"), 1);
    // Every answer is timed, and each timed answer holds the criterion.
    QCOMPARE(Times(summary, "positioning_feedback").value(QLatin1String("count")).toInt(), 2);
    QCOMPARE(Times(summary, "positioning_position").value(QLatin1String("count")).toInt(), Count(counts, "reports", "DWXX"));
    QCOMPARE(Times(summary, "messages_feedback").value(QLatin1String("count")).toInt(), 1);
    QCOMPARE(Times(summary, "messages_return").value(QLatin1String("count")).toInt(), Count(counts, "messages", "intact"));
    const QJsonArray criteria = summary.value(QLatin1String("criteria")).toArray();
    QCOMPARE(criteria.size(), 6);
    for (const QJsonValue &criterion : criteria)
        QVERIFY2(criterion.toObject().value(QLatin1String("held")).toBool(), qPrintable(run.Out()));
    QCOMPARE(Journals(m_pFolder->path()).size(), 1);
    QVERIFY(Journals(m_pFolder->path()).first().startsWith(QLatin1String("T7_journal_")));

    const QByteArray positions = FileBytes(m_pFolder->filePath(U("T7_定位结果.txt")));
    const QByteArray messages = FileBytes(m_pFolder->filePath(U("T7_通信信息.txt")));
    QCOMPARE(Records(positions), Count(counts, "reports", "DWXX"));
    QCOMPARE(Records(messages), Count(counts, "reports", "TXXX"));
    QVERIFY(positions.endsWith(GbkBytes(" (成功率:100.00%)")));
    QVERIFY(messages.contains(GbkBytes("发信方[4242]:")));
    QVERIFY(messages.endsWith(GbkBytes(" (成功率:100.00%, 误码率:0.00%)")));
}

void TstRun::faultRateFailsTheCriterion()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--fail-rate", "1"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString report = m_pFolder->filePath(QStringLiteral("run.html"));
    run.Start({"--port", sim.DevicePath(), "--test", "positioning", "--count", "2", "--period", "1",
               "--grace", "1", "--min-success-rate", "50", "--no-journal", "--report", report});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 1);
    QVERIFY2(run.Out().contains(U("criterion positioning min-success-rate >= 50%: 0.00% (FAILED)")), qPrintable(run.Out()));
    QVERIFY(run.Out().contains(U("feedback: ")));
    QCOMPARE(Count(sim.Stop(), "feedback", "01"), 2);
    QVERIFY(!QFile::exists(m_pFolder->filePath(U("_定位结果.txt"))));
    QVERIFY(Journals(m_pFolder->path()).isEmpty());
    // The report carries the verdict that the exit status gave.
    const QString html = QString::fromUtf8(FileBytes(report));
    QVERIFY2(html.contains(U("FAIL</span> 结束方式：count，退出状态：1")), qPrintable(html));
    QVERIFY(html.contains(U("<tr><td>min-success-rate positioning</td><td>≥ 50%</td><td>0.00%</td>"
                            "<td class=\"fail\">未满足</td></tr>")));
    QCOMPARE(ReportFact(html, U("串口")), sim.DevicePath() + QStringLiteral(", 115200 bps"));
}

// At 1200 baud the simulator takes over 100 ms to send a feedback frame.
void TstRun::slowAnswersFailTheResponseTime()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--baud", "1200"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "2", "--period", "1",
               "--max-response-ms", "50"});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 1);
    static const QRegularExpression failed(
        QStringLiteral(R"(criterion positioning feedback max-response-ms <= 50 ms: (\d+) ms \(FAILED\))"));
    const QRegularExpressionMatch match = failed.match(run.Out());
    QVERIFY2(match.hasMatch(), qPrintable(run.Out()));
    QVERIFY(match.captured(1).toInt() > 50);
    QVERIFY(run.Out().contains(QStringLiteral("positioning feedback: ")));
    QCOMPARE(Count(sim.Stop(), "requests", "DWSQ"), 2);
}

// Faults of every kind the report counts; its figures are the simulator's.
void TstRun::reportFiguresEqualTheSimulatorsCounts()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--seed", "2", "--crc-error-rate", "0.5", "--suppress-rate", "0.3",
                        "--fail-rate", "0.2"}),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString path = m_pFolder->filePath(QStringLiteral("run.html"));
    run.Start({"--port", "COM1", "--test", "mixed", "--count", "8", "--period", "1", "--grace", "2",
               "--serial-no", "R1", "--report", path});
    QVERIFY(run.Finish());
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject counts = sim.Stop();
    for (const char *fault : {"crc_error", "suppress", "fail"})
        QVERIFY2(Count(counts, "faults", fault) > 0, fault);

    const QString html = QString::fromUtf8(FileBytes(path));
    QVERIFY(html.endsWith(QLatin1String("</html>\n")));
    CompareReportWithSim(html, counts);
    QCOMPARE(ReportFact(html, U("序列号")), QStringLiteral("R1"));
    QCOMPARE(ReportFact(html, U("测试方式")), U("混合测试"));
    QCOMPARE(ReportFact(html, U("测试周期")), QStringLiteral("1 s"));
    QCOMPARE(ReportFact(html, U("程序版本")), QStringLiteral("corvane-run 1.0.1"));
    QVERIFY(html.contains(U("PASS</span> 结束方式：count，退出状态：0")));
    QVERIFY(html.contains(QLatin1String("corvane-run")));
    QVERIFY(!html.contains(QLatin1String("<img")));
}

void TstRun::noTerminalBehindThePort()
{
    PtyPeer silent(*m_pSandbox, 3);
    QVERIFY(silent.IsOpen());
    RunProcess run(m_pFolder->path());
    QElapsedTimer clock;
    clock.start();
    run.Start({"--port", "COM3", "--test", "positioning", "--count", "1", "--card-timeout", "1"});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 2);
    QVERIFY2(run.Err().contains(U("no answer to the card check (ICJC) on COM3 within 1 s")), qPrintable(run.Err()));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(silent.Read(500).startsWith("$ICJC"));
}

void TstRun::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");

    QTest::newRow("no arguments") << QStringList() << "--port is required";
    QTest::newRow("unknown option") << QStringList{"--port", "COM1", "--frobnicate"} << "frobnicate";
    QTest::newRow("message not in GBK")
        << QStringList{"--port", "COM1", "--test", "messages", "--count", "1", "--message", U("😀")}
        << "cannot be written in GBK";
    QTest::newRow("no such device") << QStringList{"--port", "/dev/corvane-none", "--test", "mixed", "--count", "1"}
                                    << "/dev/corvane-none Unavailable";
    QTest::newRow("report where no file can be")
        << QStringList{"--port", "COM1", "--test", "mixed", "--count", "1", "--report", "/corvane-none/run.html"}
        << "--report /corvane-none/run.html";
    QTest::newRow("no device behind a COM entry") << QStringList{"--port", "COM9", "--test", "mixed", "--count", "1"}
                                                  << "COM9 Unavailable";
}

void TstRun::badUsage()
{
    QFETCH(QStringList, arguments);
    RunProcess run(m_pFolder->path());
    run.Start(arguments);
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 2);
    QFETCH(QString, says);
    QVERIFY2(run.Err().contains(says), qPrintable(run.Err()));
    QVERIFY(run.Out().isEmpty());
}

void TstRun::interruptedRunPrintsItsSummary()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--duration", "60", "--period", "1",
               "--min-success-rate", "50"});
    QVERIFY(run.WaitForOutput(QStringLiteral("request 2:")));
    run.Signal(SIGINT);
    QVERIFY(run.Finish(5000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    QVERIFY2(run.Out().contains(QStringLiteral("ended by signal")), qPrintable(run.Out()));
    const QJsonObject counts = sim.Stop();
    QVERIFY(run.Out().contains(QStringLiteral("positioning: %1 requests").arg(Count(counts, "requests", "DWSQ"))));
}

void TstRun::lostPortFailsTheRun()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--duration", "60", "--period", "1", "--port-wait", "1",
               "--json"});
    QTRY_VERIFY_WITH_TIMEOUT(run.Err().contains(QStringLiteral("request 1:")), 10000);
    sim.Stop();
    QVERIFY(run.Finish(5000));
    QVERIFY2(run.Err().contains(QStringLiteral("did not come back within 1 s")), qPrintable(run.Err()));
    QCOMPARE(run.ExitCode(), 1);
    QCOMPARE(run.Json().value(QLatin1String("ended_by")).toString(), QStringLiteral("port-lost"));
}

// The terminal goes away for two seconds: the run waits, asks nothing
// meanwhile, and goes on with the same counts when it is back.
void TstRun::returningPortLetsTheRunGoOn()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--outage-after", "2", "--outage-for", "2"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--duration", "7", "--period", "1", "--json"});
    QVERIFY(run.Finish(20000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    QVERIFY2(run.Err().contains(QStringLiteral("the port is back after")), qPrintable(run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("duration"));
    const QJsonObject counts = sim.Stop();
    QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    QVERIFY(Field(summary, "positioning", "requests") >= 4);
}

QTEST_GUILESS_MAIN(TstRun)
#include "tst_run.moc"
