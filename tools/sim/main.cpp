// corvane-sim: plays a BeiDou RDSS terminal on a pseudo-terminal published
// as a COM port, until its duration ends or SIGINT, SIGTERM or SIGHUP comes; then
// prints its counts as one JSON line.

#include "SignalPipe.h"
#include "SimOptions.h"
#include "SimSession.h"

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

    SimOptions options;
    QString message;
    switch (ParseSimOptions(QCoreApplication::arguments(), &options, &message)) {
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

    CSimSession session(options);
    if (!session.Start(&message)) {
        PrintLine(stderr, "corvane-sim: " + message.toLocal8Bit());
        return 1;
    }
    PrintLine(stdout, session.DevicePath().toLocal8Bit());
    PrintLine(stdout, session.PortName().toLocal8Bit());
    if (options.durationS > 0)
        QTimer::singleShot(int(options.durationS * 1000), &app, [] { QCoreApplication::quit(); });

    app.exec();
    session.Stop();
    PrintLine(stdout, session.Counts().ToJsonLine());
    return 0;
}
