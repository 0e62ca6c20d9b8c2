// Several terminal windows in one console, each on its own simulated
// terminal. Figures: the console's processor time as a share of one core,
// the longest stall of its event loop, and whether every report each
// simulator sent was decoded by its window.
//   bench_terminals flood [seconds]  8 windows, each line flooded at 115200
//                                    baud: together one 921600-baud line
//   bench_terminals quiet [seconds]  16 windows at their service frequency,
//                                    mixed tests running, the bench shown
// 30 s by default, measured after a 5 s warm-up.

#include "BenchLine.h"
#include "ConsoleOnLine.h"
#include "ConsoleWindows.h"
#include "ProcessFigures.h"
#include "PtyPeer.h"
#include "SimChild.h"
#include "TerminalTestDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWarmUpSeconds = 5;
constexpr int kFloodBaud = 115200;

// One run's shape: terminals is the number of windows, of simulators and of COM ports from COM1
// up. cpuGoal goes to the printed figure alone and does not touch the exit code.
struct Mode {
    const char *name;
    int terminals;
    bool flood;
    double cpuGoal;   // percent of a core
};

// Twice what one window may take on one 921600-baud line, and what a
// bench at rest may take.
const Mode kModes[] = {{"flood", 8, true, 8.0}, {"quiet", 16, false, 2.0}};

// The longest gap between ticks of a timer that asks for one every 20 ms.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Each tick measures the time since the one before, less the 20 ms asked for: a tick
            // 95 ms after the last gives 75. An early tick gives a negative figure, which the
            // maximum drops.
            m_nLongestMs = qMax(m_nLongestMs, m_clock.restart() - 20);
        });
    }
    void Start()
    {
        m_nLongestMs = 0;
        m_clock.start();
        m_timer.start(20);
    }
    qint64 LongestMs() const { return m_nLongestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLongestMs = 0;
};

// Runs a nested event loop, so that windows, ports and timers go on working; a plain sleep would
// itself be one long stall.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList SimArguments(const Mode &mode, int n, int seconds)
{
    // Each simulator has its own port and address, COM1 with 173041. The extra 60 s leave time to
    // open the windows and to end the run: 95 s for the default 30.
    QStringList args{"--port", QStringLiteral("COM%1").arg(n), "--address", QString::number(173040 + n),
                     "--duration", QString::number(seconds + kWarmUpSeconds + 60)};
    if (mode.flood)
        args << "--flood" << "--baud" << QString::number(kFloodBaud);
    else
        args << "--service-freq" << "1";
    return args;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QByteArray modeName = argc > 1 ? QByteArray(argv[1]) : QByteArray("flood");
    const int seconds = argc > 2 && QByteArray(argv[2]).toInt() > 0 ? QByteArray(argv[2]).toInt() : 30;
    const Mode *mode = nullptr;
    for (const Mode &m : kModes)
        mode = modeName == m.name ? &m : mode;
    if (!mode) {
        std::printf("usage: bench_terminals flood|quiet [seconds]\n");
        return 2;
    }
    // Locals go in reverse order: consoles before the windows they were made on, then simulators,
    // log folder and sandbox.
    PortLinkSandbox sandbox;
    QTemporaryDir logDir;
    // Must precede the first window, since the result logs go to the current directory.
    if (!logDir.isValid() || !QDir::setCurrent(logDir.path())) {
        std::printf("terminals: no temporary folder for the logs\n");
        return 1;
    }

    std::vector<std::unique_ptr<CSimChild>> sims;
    for (int n = 1; n <= mode->terminals; ++n) {
        sims.push_back(std::make_unique<CSimChild>());
        QString error;
        if (!sims.back()->Start(SimArguments(*mode, n, seconds), &error) || !sims.back()->HoldLine(&error)) {
            std::printf("terminals: COM%d: %s\n", n, qPrintable(error));
            return 1;
        }
    }
    CConsoleWindows windows;
    windows.ShowFirst();
    std::vector<std::unique_ptr<CConsoleOnLine>> consoles;
    for (int n = 1; n <= mode->terminals; ++n) {
        // Window 1 comes from ShowFirst, the others are made here. Index i of consoles and of sims
        // both belong to COM i + 1, which the count at the end relies on.
        CTerminalTestDlg *window = n == 1 ? windows.Window(1) : windows.NewWindow();
        consoles.push_back(std::make_unique<CConsoleOnLine>(*window));
        CConsoleOnLine &console = *consoles.back();
        console.SetText(IDC_SERIAL_NO, QStringLiteral("bench%1").arg(n));
        window->Terminal().Evidence().SetJournalOn(true);   // as by default
        if (!console.Open(n, kFloodBaud)) {
            std::printf("terminals: COM%d did not open\n", n);
            return 1;
        }
        if (mode->flood)
            continue;
        if (!console.LearnCard(5000)) {
            std::printf("terminals: COM%d did not answer its card check\n", n);
            return 1;
        }
        console.ChooseTestMethod(QStringLiteral("混合测试"));
    }
    if (!mode->flood)
        windows.ShowBench();

    StallMeter stalls;
    stalls.Start();
    Wait(kWarmUpSeconds * 1000);
    // Starting again sets the figure back to zero, which drops the stalls of the warm-up.
    stalls.Start();
    const double startCpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Wait(seconds * 1000);
    // 0.6 s of processor time over 30 s of wall time gives 2 %; the wall time is measured, since
    // Wait may overrun.
    const double cpuShare = 100 * (ProcessCpuSeconds() - startCpu) / (wall.nsecsElapsed() / 1e9);
    // Read before EndRun, so that stalls while the runs are wound up do not count.
    const qint64 longestStallMs = stalls.LongestMs();

    qint64 bytes = 0;
    int sent = 0;
    int got = 0;
    bool clean = true;
    for (int i = 0; i < mode->terminals; ++i) {
        bytes += consoles[std::size_t(i)]->BytesReceived();
        bool drained = false;
        const QJsonObject counts = EndRun(*consoles[std::size_t(i)], *sims[std::size_t(i)], &drained);
        // Taken after EndRun, so that reports still on their way when the wait ended can be
        // counted.
        const ConsoleCounts decoded = consoles[std::size_t(i)]->Counts();
        const int simSent = SimCount(counts, "reports", "DWXX") + SimCount(counts, "reports", "TXXX");
        // A message with a bad CRC still arrived, so it counts as received.
        const int windowGot = decoded.posSuccesses + decoded.msgRx + decoded.msgCrcErrors;
        // Empty counts fail on their own: with nothing decoded either, two zeros could match. The
        // loop goes on after a failure so that every window is checked.
        if (counts.isEmpty() || !drained || simSent != windowGot) {
            std::printf("terminals: COM%d sent %d reports, its window decoded %d (drained %d)\n", i + 1, simSent,
                        windowGot, int(drained));
            clean = false;
        }
        sent += simSent;
        got += windowGot;
    }
    std::printf("terminals: %d windows, %s, %d s: %lld bytes (%.0f bytes/s in all)\n", mode->terminals,
                mode->flood ? "each line flooded at 115200 baud" : "mixed tests at the service frequency", seconds,
                static_cast<long long>(bytes), bytes / double(seconds + kWarmUpSeconds));
    std::printf("terminals: processor %.2f %% of one core, longest stall %lld ms, %d of %d reports decoded\n",
                cpuShare, static_cast<long long>(longestStallMs), got, sent);
    const QByteArray prefix = "terminals_" + modeName;
    PrintBench((prefix + "_cpu").constData(), cpuShare, "%", mode->cpuGoal, Better::Lower);
    PrintBench((prefix + "_stall").constData(), double(longestStallMs), "ms", 250, Better::Lower);
    PrintBench((prefix + "_delivered").constData(), sent > 0 ? 100.0 * got / sent : 0, "%", 100);
    // Totals can hide a loss: 99 of 100 in one window and 101 of 100 in another make 100 %. clean
    // keeps the per-window result, and a run in which nothing was sent fails too.
    return clean && sent > 0 ? 0 : 1;
}
