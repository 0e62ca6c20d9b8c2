// The console's window with its real serial port against corvane-sim at
// 921600 baud: the simulator floods positions and messages and answers a
// mixed test every second, with every kind of fault, while the operator
// switches the raw view between text and hexadecimal. Afterwards every
// report the simulator sent has been counted and logged exactly once, the
// window never stalled, and memory has stayed within what the glyphs drawn
// can take.

#include "FailOnWarnings.h"
#include "ConsoleOnLine.h"
#include "LogRecord.h"
#include "LogRecords.h"
#include "ProcessFigures.h"
#include "PtyPeer.h"
#include "SimChild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kDefaultSeconds = 60;
constexpr int kBaud = 921600;
constexpr int kTestPeriodSeconds = 1;
constexpr int kViewSwitchSeconds = 10;
constexpr int kProgressSeconds = 60;
// In the text view every GBK character that comes in is drawn, and Qt's
// glyph cache and the CJK font's mapped pages grow until they hold the
// characters drawn. On a stream of random reports (linestream.py) they come
// to hold the whole repertoire: the resident size went from 47 MB before
// the first byte to 79 MB, and levelled off there within twenty minutes.
// Growth after the warm-up is bounded by that whole rise, the size itself
// by that level, each with some room; a leak crosses one or the other.
constexpr qint64 kRssGrowthBoundKb = 36 * 1024;
constexpr qint64 kRssCeilingKb = 100 * 1024;
// A window that does not come back to its event loop for this long looks
// frozen to the operator.
constexpr qint64 kLongestStallMs = 2000;

int SoakSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("CORVANE_SOAK_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : kDefaultSeconds;
}

// Memory is compared from the moment every path has run a while: the
// displays, the logs and Qt's caches have their working size by then.
int WarmUpSeconds(int soakSeconds)
{
    return qBound(5, soakSeconds / 6, 300);
}

QStringList SimArguments(int soakSeconds)
{
    QStringList arguments {"--port", "COM1", "--baud", QString::number(kBaud), "--flood",
                           "--service-freq", "2", "--seed", "20240611",
                           // Ends by itself should the test die before it ends it.
                           "--duration", QString::number(soakSeconds + 120)};
    // The flood carries thousands of reports a second, the test one request
    // a second: its faults need the higher rate to show up in a minute.
    for (const char *fault : {"crc-error", "corrupt"})
        arguments << QStringLiteral("--%1-rate").arg(QLatin1String(fault)) << QStringLiteral("0.05");
    for (const char *fault : {"fail", "suppress", "no-fix", "drop"})
        arguments << QStringLiteral("--%1-rate").arg(QLatin1String(fault)) << QStringLiteral("0.1");
    return arguments;
}

// The longest time between two turns of the event loop.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_nLongestMs = qMax(m_nLongestMs, m_clock.restart());
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 LongestMs() const { return m_nLongestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLongestMs = 0;
};

// The operator's part: the card is asked for (again when the check or its
// answer is lost), self-checks and the time every second, and the mixed
// test every second. False when the card never answered.
bool StartOperatorWork(CConsoleOnLine &console)
{
    bool knowsCard = false;
    for (int attempt = 0; attempt < 10 && !knowsCard; ++attempt)
        knowsCard = console.LearnCard(1000);
    console.SetText(IDC_SIGNAL_FREQ, QStringLiteral("1"));
    console.ClickButton(IDC_SIGNAL_CHECK);
    console.SetText(IDC_TIME_FREQ, QStringLiteral("1"));
    console.ClickButton(IDC_TIME_OUT);
    console.SetText(IDC_TEST_FREQ, QString::number(kTestPeriodSeconds));
    console.ChooseTestMethod(QStringLiteral("混合测试"));
    return knowsCard;
}

struct SoakMemory {
    qint64 warmKb = -1;
    qint64 endKb = -1;
    qint64 peakKb = -1;
};

// The window left to run for `seconds` while the operator switches the raw
// view every ten seconds; then the test is stopped and its last answers
// are let in. Progress goes to the log once a minute.
SoakMemory RunFor(CConsoleOnLine &console, int seconds, const StallWatch &stalls)
{
    SoakMemory memory;
    QElapsedTimer clock;
    clock.start();
    qint64 nextReportMs = kProgressSeconds * 1000LL;
    while (clock.elapsed() < seconds * 1000LL) {
        QTest::qWait(kViewSwitchSeconds * 1000 / 4);
        const qint64 elapsedMs = clock.elapsed();
        memory.peakKb = qMax(memory.peakKb, ResidentKb());
        if (memory.warmKb < 0 && elapsedMs >= WarmUpSeconds(seconds) * 1000LL)
            memory.warmKb = ResidentKb();
        console.SetHexView(elapsedMs / (kViewSwitchSeconds * 1000) % 2 != 0);
        if (elapsedMs >= nextReportMs) {
            nextReportMs += kProgressSeconds * 1000LL;
            qInfo("soak: %lld s, %lld bytes, RSS %lld kB, heap in use %lld kB, longest stall %lld ms",
                  elapsedMs / 1000, console.BytesReceived(), ResidentKb(), HeapInUseKb(), stalls.LongestMs());
        }
    }
    console.ChooseTestMethod(QStringLiteral("普通模式"));
    QTest::qWait(1500);
    memory.endKb = ResidentKb();
    memory.peakKb = qMax(memory.peakKb, memory.endKb);
    return memory;
}

} // namespace

class TstSoak : public QObject {
    Q_OBJECT

private slots:
    void init();
    void floodAndMixedTestWithFaults();

private:
    void CompareWithSimulator(const ConsoleCounts &counts, const QJsonObject &sim);
};

void TstSoak::floodAndMixedTestWithFaults()
{
    const int seconds = SoakSeconds();
    PortLinkSandbox sandbox;
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(logDir.path());
    auto restoreDir = qScopeGuard([&] { QDir::setCurrent(oldDir); });

    CSimChild sim;
    QString error;
    QVERIFY2(sim.Start(SimArguments(seconds), &error), qPrintable(error));
    QVERIFY2(sim.HoldLine(&error), qPrintable(error));
    CTerminalTestDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CConsoleOnLine console(dlg);
    console.SetText(IDC_SERIAL_NO, QStringLiteral("soak"));
    QVERIFY(console.Open(1, kBaud));
    QVERIFY(StartOperatorWork(console));

    const StallWatch stalls;
    const SoakMemory memory = RunFor(console, seconds, stalls);
    bool drained = false;
    const QJsonObject simCounts = EndRun(console, sim, &drained);
    QVERIFY(drained);
    QVERIFY2(!simCounts.isEmpty(), sim.StandardError().constData());
    const ConsoleCounts counts = console.Counts();
    qInfo("soak: %d s, %lld bytes in %lld reads, %d positions, %d + %d messages, %d suppressions, "
          "%d + %d requests; RSS %lld kB warm, %lld kB at the end; longest stall %lld ms",
          seconds, console.BytesReceived(), console.Reads(), counts.posSuccesses, counts.msgRx,
          counts.msgCrcErrors, counts.suppressions, counts.posRequests, counts.msgTx, memory.warmKb,
          memory.endKb, stalls.LongestMs());
    qInfo("simulator: %s", QJsonDocument(simCounts).toJson(QJsonDocument::Compact).constData());

    // The run carried what it was meant to: a full line and faults of both kinds.
    QVERIFY(console.BytesReceived() > qint64(seconds) * kBaud / 10 * 8 / 10);
    QVERIFY(SimCount(simCounts, "faults", "crc_error") > 0);
    QVERIFY(SimCount(simCounts, "faults", "corrupt") > 0);
    int requestFaults = 0;
    for (const char *fault : {"fail", "suppress", "no_fix", "drop"})
        requestFaults += SimCount(simCounts, "faults", fault);
    QVERIFY(requestFaults > 0);
    // The period (1 s) is below the service frequency (2 s): the test asks
    // every second all the same, and the terminal refuses some as too early.
    QVERIFY(SimCount(simCounts, "feedback", "04") > 0);

    CompareWithSimulator(counts, simCounts);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(memory.warmKb > 0 && memory.endKb > 0);
    QVERIFY2(memory.endKb - memory.warmKb <= kRssGrowthBoundKb,
             qPrintable(QStringLiteral("RSS grew by %1 kB").arg(memory.endKb - memory.warmKb)));
    QVERIFY2(memory.peakKb <= kRssCeilingKb, qPrintable(QStringLiteral("RSS reached %1 kB").arg(memory.peakKb)));
    QVERIFY2(stalls.LongestMs() < kLongestStallMs,
             qPrintable(QStringLiteral("the window stalled for %1 ms").arg(stalls.LongestMs())));
}

// Every report sent was counted and logged once, every request counted
// once on each side.
void TstSoak::CompareWithSimulator(const ConsoleCounts &counts, const QJsonObject &sim)
{
    QCOMPARE(counts.posSuccesses, SimCount(sim, "reports", "DWXX"));
    QCOMPARE(counts.msgRx, SimCount(sim, "messages", "intact"));
    QCOMPARE(counts.msgCrcErrors, SimCount(sim, "messages", "crc_error"));
    QCOMPARE(counts.suppressions, SimCount(sim, "feedback", "07"));
    QCOMPARE(counts.posRequests, SimCount(sim, "requests", "DWSQ"));
    QCOMPARE(counts.msgTx, SimCount(sim, "requests", "TXSQ"));
    QCOMPARE(SimCount(sim, "requests", "bad_checksum"), 0);
    QCOMPARE(CountLogRecords(LogFileName("soak", PositionLogSuffix())), qint64(SimCount(sim, "reports", "DWXX")));
    QCOMPARE(CountLogRecords(LogFileName("soak", MessageLogSuffix())), qint64(SimCount(sim, "reports", "TXXX")));
}

void TstSoak::init()
{
    FailOnQtWarnings();
}

int main(int argc, char *argv[])
{
    // A soak of hours outlives Qt Test's limit of five minutes a function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qMin(SoakSeconds() + 600LL, 86400LL * 20) * 1000));
    QApplication app(argc, argv);
    TstSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
