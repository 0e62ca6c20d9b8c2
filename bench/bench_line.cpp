// The console on the fastest line of its list: the window with its real
// serial port against corvane-sim flooding positions and messages at
// 921600 baud, for a minute. Figures: the console's processor time as a
// share of one core, its resident memory, and whether every report the
// simulator sent was decoded.
//   bench_line [seconds] [--reference]      (60 s by default)
// With --reference the terminal is judged against a surveyed point, as a
// lab runs it: the accuracy's cost on a flood shows beside the plain run.

#include "BenchLine.h"
#include "ConsoleOnLine.h"
#include "ProcessFigures.h"
#include "PtyPeer.h"
#include "SimChild.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int kDefaultSeconds = 60;
constexpr int kBaud = 921600;
constexpr int kWarmUpSeconds = 10;

int RunSeconds(int argc, char *argv[])
{
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    return seconds > 0 ? seconds : kDefaultSeconds;
}

bool WithReference(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--reference")
            return true;
    }
    return false;
}

// The window's own event loop, left to wait as it does for the operator.
// The resident memory once the warm-up has passed goes to *warmRssKb.
void RunWindow(int seconds, qint64 *warmRssKb)
{
    QEventLoop loop;
    QTimer::singleShot(qMin(kWarmUpSeconds, seconds / 2) * 1000, &loop, [warmRssKb] { *warmRssKb = ResidentKb(); });
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

double Megabytes(qint64 kb)
{
    return kb / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = RunSeconds(argc, argv);
    PortLinkSandbox sandbox;
    QTemporaryDir logDir;
    if (!logDir.isValid() || !QDir::setCurrent(logDir.path())) {
        std::printf("line: no temporary folder for the logs\n");
        return 1;
    }

    CSimChild sim;
    QString error;
    // The simulator ends itself a while after the run should it outlive us.
    if (!sim.Start({"--port", "COM1", "--flood", "--baud", QString::number(kBaud), "--duration",
                    QString::number(seconds + 30)},
                   &error)
        || !sim.HoldLine(&error)) {
        std::printf("line: %s\n", qPrintable(error));
        return 1;
    }
    CTerminalTestDlg dlg;
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        std::printf("line: the window was not exposed\n");
    CConsoleOnLine console(dlg);
    console.SetText(IDC_SERIAL_NO, QStringLiteral("bench"));
    dlg.Terminal().Evidence().SetJournalOn(true);   // as by default, whatever the settings say
    if (WithReference(argc, argv))
        dlg.Terminal().Evidence().SetReference(GeodeticPoint{39.9075, 116.3911, 60});
    if (!console.Open(1, kBaud)) {
        std::printf("line: COM1 did not open\n");
        return 1;
    }

    const qint64 startRssKb = ResidentKb();
    const double startCpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    qint64 warmRssKb = -1;
    RunWindow(seconds, &warmRssKb);
    const double cpuShare = 100 * (ProcessCpuSeconds() - startCpu) / (wall.nsecsElapsed() / 1e9);
    const qint64 endRssKb = ResidentKb();
    const qint64 bytes = console.BytesReceived();
    const qint64 reads = console.Reads();

    bool drained = false;
    const QJsonObject counts = EndRun(console, sim, &drained);
    const ConsoleCounts decoded = console.Counts();
    const int sent = SimCount(counts, "reports", "DWXX") + SimCount(counts, "reports", "TXXX");
    const int got = decoded.posSuccesses + decoded.msgRx + decoded.msgCrcErrors;
    if (counts.isEmpty() || !drained || sent <= 0) {
        std::printf("line: the run did not end cleanly (drained %d, counts %s)\n", int(drained),
                    counts.isEmpty() ? "missing" : "present");
        return 1;
    }

    std::printf("line: %d s at %d baud, %lld bytes in %lld reads (%.0f bytes/s, %.0f bytes a read)\n", seconds, kBaud,
                static_cast<long long>(bytes), static_cast<long long>(reads), bytes / double(seconds),
                reads ? bytes / double(reads) : 0.0);
    std::printf("line: processor %.2f %% of one core\n", cpuShare);
    std::printf("line: resident %.1f MB after opening, %.1f MB after %d s, %.1f MB at the end\n", Megabytes(startRssKb),
                Megabytes(warmRssKb), qMin(kWarmUpSeconds, seconds / 2), Megabytes(endRssKb));
    std::printf("line_lost: %d reports of %d (%d positions, %d messages decoded)\n", sent - got, sent,
                decoded.posSuccesses, decoded.msgRx + decoded.msgCrcErrors);
    PrintBench("line_cpu", cpuShare, "%", 4, Better::Lower);
    PrintBench("line_delivered", 100.0 * got / sent, "%", 100);
    PrintBench("line_rss_growth", Megabytes(endRssKb - warmRssKb), "MB", 5, Better::Lower);
    return got == sent ? 0 : 1;
}
