// The terminal core on a flooded line through a serial device server:
// corvane-sim --flood at 115200 baud on a pseudo-terminal, read once by the
// core on the pty itself and once over RFC 2217 through Debian's ser2net on
// the loopback in front of the same kind of pty. Figures: the process's
// processor time as a share of one core on each line, their ratio, and
// whether every report the simulator sent was decoded on both.
//   bench_netport [seconds]      (20 by default, for each line)

#include "BenchLine.h"
#include "PortNames.h"
#include "ProcessFigures.h"
#include "PtyPeer.h"
#include "Ser2net.h"
#include "SimChild.h"
#include "Terminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kDefaultSeconds = 20;
constexpr unsigned kBaud = 115200;
constexpr double kGoalRatio = 1.5;

struct LineFigures {
    double cpuShare = 0;
    int sent = 0;
    int decoded = 0;
    bool ran = false;
};

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int Decoded(const CTerminal &terminal)
{
    const CTestCounters &counters = terminal.Session().Counters();
    return int(counters.PosSuccesses() + counters.MsgRx() + counters.MsgCrcErrors());
}

// Once the simulator has ended, the rest of its reports still come; the
// line is read out when nothing has come for a second.
void ReadOut(const CTerminal &terminal, const qint64 &bytes)
{
    QElapsedTimer deadline;
    deadline.start();
    qint64 seen = -1;
    while (seen != bytes && deadline.elapsed() < 15000) {
        seen = bytes;
        Wait(1000);
    }
    (void)terminal;
}

LineFigures RunLine(bool network, int seconds)
{
    LineFigures figures;
    CSimChild sim;
    QString error;
    if (!sim.Start({"--port", "COM1", "--flood", "--baud", QString::number(kBaud), "--duration",
                    QString::number(seconds + 30)},
                   &error)
        || !sim.HoldLine(&error)) {
        std::printf("netport: %s\n", qPrintable(error));
        return figures;
    }
    Ser2net server;
    TerminalPort port{1, QString(), kBaud};
    if (network) {
        const QString device = QFileInfo(PortLinkFolder() + QStringLiteral("/COM1")).canonicalFilePath();
        if (!server.Start(device)) {
            std::printf("netport: %s\n", qPrintable(server.Error()));
            return figures;
        }
        port = TerminalPort{0, server.Rfc2217(), kBaud};
    }
    CTerminal terminal;
    terminal.Evidence().SetJournalOn(true);
    qint64 bytes = 0;
    QObject::connect(&terminal, &CTerminal::received, [&bytes](const QByteArray &read) { bytes += read.size(); });
    if (!terminal.Open(port, &error)) {
        std::printf("netport: %s\n", qPrintable(error));
        return figures;
    }
    const double startCpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Wait(seconds * 1000);
    figures.cpuShare = 100 * (ProcessCpuSeconds() - startCpu) / (wall.nsecsElapsed() / 1e9);
    const QJsonObject counts = sim.End();
    ReadOut(terminal, bytes);
    figures.sent = SimCount(counts, "reports", "DWXX") + SimCount(counts, "reports", "TXXX");
    figures.decoded = Decoded(terminal);
    figures.ran = !counts.isEmpty() && figures.sent > 0;
    std::printf("netport: %s, %d s: %lld bytes, processor %.2f %% of one core, %d of %d reports decoded\n",
                network ? qPrintable(port.device) : "the pty itself", seconds, static_cast<long long>(bytes),
                figures.cpuShare, figures.decoded, figures.sent);
    terminal.Close();
    sim.ReleaseLine();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int given = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const int seconds = given > 0 ? given : kDefaultSeconds;
    if (Ser2net::Program().isEmpty()) {
        std::printf("netport: ser2net is not installed\n");
        return 1;
    }
    PortLinkSandbox sandbox;
    QTemporaryDir logDir;
    if (!logDir.isValid() || !QDir::setCurrent(logDir.path())) {
        std::printf("netport: no temporary folder for the logs\n");
        return 1;
    }
    const LineFigures local = RunLine(false, seconds);
    const LineFigures network = RunLine(true, seconds);
    if (!local.ran || !network.ran)
        return 1;
    const int lost = (local.sent - local.decoded) + (network.sent - network.decoded);
    PrintBench("netport_rfc2217_cpu", network.cpuShare, "%", local.cpuShare * kGoalRatio, Better::Lower);
    PrintBench("netport_rfc2217_delivered", 100.0 * network.decoded / network.sent, "%", 100);
    return lost == 0 ? 0 : 1;
}
