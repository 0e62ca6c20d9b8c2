// corvane-sim: plays one BeiDou RDSS terminal or several, each on a
// pseudo-terminal published as a COM port, until its duration ends or SIGINT,
// SIGTERM or SIGHUP comes; then prints its counts as one JSON line.

#include "SignalPipe.h"
#include "SimBench.h"
#include "SimOptions.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

void PrintLine(std::FILE *stream, const QByteArray &line)
{
    std::fputs(line.constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-sim"));

    SimPlan plan;
    QString message;
    switch (ParseSimPlan(QCoreApplication::arguments(), &plan, &message)) {
    case OptionsOutcome::ShowHelp:
        PrintLine(stdout, message.toLocal8Bit());
        return 0;
    case OptionsOutcome::ShowVersion:
        std::fputs(message.toLocal8Bit().constData(), stdout);
        return 0;
    case OptionsOutcome::Error:
        PrintLine(stderr, "corvane-sim: " + message.toLocal8Bit());
        return 2;
    case OptionsOutcome::Run:
        break;
    }

    CSignalPipe signalPipe;
    if (!signalPipe.Install()) {
        PrintLine(stderr, "corvane-sim: cannot install the signal handlers");
        return 1;
    }
    QObject::connect(&signalPipe, &CSignalPipe::Signalled, &app, [] { QCoreApplication::quit(); });

    CSimBench bench(plan);
    if (!bench.Start(&message)) {
        PrintLine(stderr, "corvane-sim: " + message.toLocal8Bit());
        return 1;
    }
    for (int i = 0; i < bench.Size(); ++i) {
        PrintLine(stdout, bench.Terminal(i).DevicePath().toLocal8Bit());
        PrintLine(stdout, bench.Terminal(i).PortName().toLocal8Bit());
    }
    if (plan.durationS > 0)
        QTimer::singleShot(int(plan.durationS * 1000), &app, [] { QCoreApplication::quit(); });

    app.exec();
    bench.Stop();
    PrintLine(stdout, bench.CountsJsonLine());
    return 0;
}
