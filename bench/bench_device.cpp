// The console's window on a line that something else drives, for as long
// as one wants to watch its memory: the device (a pty that a stream
// generator writes, say) is linked as COM1, opened at 921600 baud in the
// text or hexadecimal view, and the resident memory and the allocator's
// heap are written to a file at a fixed period, one line a sample:
// "<seconds> <resident kB> <heap in use kB> <bytes received>". With
// --cpu-from S it also gives the console's processor time from S seconds to
// the end as a share of one core (a BENCH line named stream_cpu_text or
// stream_cpu_hex) and the positions decoded. The journal is on, as by default.
//   bench_device DEVICE SECONDS SAMPLES_FILE [--hex] [--period S] [--cpu-from S]

#include "BenchLine.h"
#include "ConsoleOnLine.h"
#include "ProcessFigures.h"
#include "PtyPeer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int kBaud = 921600;
constexpr int kDefaultPeriodSeconds = 30;
// A plain serial terminal used 14.4 % of a core on this stream; the goal is
// a quarter of it.
constexpr double kStreamCpuGoal = 3.5;

struct Options {
    QString device;
    int seconds = 0;
    QString samplesPath;
    bool hex = false;
    int periodSeconds = kDefaultPeriodSeconds;
    int cpuFromSeconds = -1;   // no processor figure
};

bool ParseOptions(const QStringList &args, Options *options)
{
    if (args.size() < 4)
        return false;
    options->device = args.at(1);
    options->seconds = args.at(2).toInt();
    options->samplesPath = args.at(3);
    for (int i = 4; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--hex"))
            options->hex = true;
        else if (args.at(i) == QLatin1String("--period") && i + 1 < args.size())
            options->periodSeconds = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--cpu-from") && i + 1 < args.size())
            options->cpuFromSeconds = args.at(++i).toInt();
        else
            return false;
    }
    return options->seconds > 0 && options->periodSeconds > 0 && options->cpuFromSeconds < options->seconds;
}

// The processor time from one moment of the run to its end.
struct CpuWindow {
    double startCpu = 0;
    QElapsedTimer wall;

    void Start()
    {
        startCpu = ProcessCpuSeconds();
        wall.start();
    }
    bool IsStarted() const { return wall.isValid(); }
    double SharePercent() const { return 100 * (ProcessCpuSeconds() - startCpu) / (wall.nsecsElapsed() / 1e9); }
};

// The window's own event loop, left to wait as it does for the operator,
// with a sample at the start and every period after it.
void RunSampled(const Options &options, const CConsoleOnLine &console, QFile *samples, CpuWindow *cpu)
{
    QElapsedTimer wall;
    wall.start();
    const auto sample = [&] {
        samples->write(QStringLiteral("%1 %2 %3 %4\n")
                           .arg(wall.elapsed() / 1000)
                           .arg(ResidentKb())
                           .arg(HeapInUseKb())
                           .arg(console.BytesReceived())
                           .toLatin1());
        samples->flush();
    };
    QEventLoop loop;
    QTimer period;
    QObject::connect(&period, &QTimer::timeout, &loop, sample);
    period.start(options.periodSeconds * 1000);
    if (options.cpuFromSeconds >= 0)
        QTimer::singleShot(options.cpuFromSeconds * 1000, &loop, [cpu] { cpu->Start(); });
    QTimer::singleShot(options.seconds * 1000, &loop, &QEventLoop::quit);
    sample();
    loop.exec();
    sample();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), &options)) {
        std::printf("usage: bench_device DEVICE SECONDS SAMPLES_FILE [--hex] [--period S] [--cpu-from S]\n");
        return 2;
    }
    QFile samples(options.samplesPath);
    if (!samples.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::printf("device: cannot write %s\n", qPrintable(options.samplesPath));
        return 1;
    }
    PortLinkSandbox sandbox;
    if (!QFile::link(options.device, sandbox.LinkFolder() + QStringLiteral("/COM1"))) {
        std::printf("device: cannot link %s as COM1\n", qPrintable(options.device));
        return 1;
    }
    QTemporaryDir logDir;
    if (!logDir.isValid() || !QDir::setCurrent(logDir.path())) {
        std::printf("device: no temporary folder for the logs\n");
        return 1;
    }

    CTerminalTestDlg dlg;
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        std::printf("device: the window was not exposed\n");
    CConsoleOnLine console(dlg);
    console.SetText(IDC_SERIAL_NO, QStringLiteral("bench"));
    console.SetHexView(options.hex);
    dlg.Terminal().Evidence().SetJournalOn(true);
    if (!console.Open(1, kBaud)) {
        std::printf("device: COM1 did not open\n");
        return 1;
    }
    CpuWindow cpu;
    RunSampled(options, console, &samples, &cpu);
    const double cpuShare = cpu.IsStarted() ? cpu.SharePercent() : 0;
    std::printf("device: %d s in the %s view, %lld bytes received, %d positions decoded\n", options.seconds,
                options.hex ? "hexadecimal" : "text", static_cast<long long>(console.BytesReceived()),
                console.Counts().posSuccesses);
    if (cpu.IsStarted()) {
        std::printf("device: processor %.2f %% of one core from %d s to %d s\n", cpuShare, options.cpuFromSeconds,
                    options.seconds);
        PrintBench(options.hex ? "stream_cpu_hex" : "stream_cpu_text", cpuShare, "%", kStreamCpuGoal, Better::Lower);
    }
    return 0;
}
