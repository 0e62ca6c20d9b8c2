// corvane-run: one continuous terminal test without a window, for scripts
// and CI jobs; the verdict is its exit status.

#include "RunConsole.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "RunReport.h"
#include "SignalPipe.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kBadUsage = 2;

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-run"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // The serial worker's trace is for debugging the console, not for a
    // job's log; its warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    RunOptions options;
    QString message;
    switch (ParseRunOptions(QCoreApplication::arguments(), &options, &message)) {
    case RunParse::ShowHelp:
    case RunParse::ShowVersion:
        Print(stdout, message);
        return 0;
    case RunParse::Error:
        Print(stderr, QStringLiteral("corvane-run: %1\nTry 'corvane-run --help'.").arg(message));
        return kBadUsage;
    case RunParse::Run:
        break;
    }

    // A report that cannot be written is found before the terminal is tested.
    QFile report(options.reportPath);
    if (!options.reportPath.isEmpty() && !report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Print(stderr, QStringLiteral("corvane-run: --report %1: %2").arg(options.reportPath, report.errorString()));
        return kBadUsage;
    }

    CSignalPipe signalPipe;
    if (!signalPipe.Install()) {
        Print(stderr, QStringLiteral("corvane-run: cannot install the signal handlers"));
        return kBadUsage;
    }
    CRunConsole console(options);
    // With --json, standard output carries the summary alone.
    std::FILE *progressStream = options.json ? stderr : stdout;
    CRunProgress progress(console, progressStream, ::isatty(::fileno(progressStream)) == 1);
    QObject::connect(&signalPipe, &CSignalPipe::Signalled, &console, &CRunConsole::Interrupt);
    QObject::connect(&console, &CRunConsole::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    if (!console.Start(&message)) {
        progress.Close();
        report.remove();
        Print(stderr, QStringLiteral("corvane-run: ") + message);
        return kBadUsage;
    }
    app.exec();
    progress.Close();
    if (!console.SetupError().isEmpty()) {
        report.remove();
        Print(stderr, QStringLiteral("corvane-run: ") + console.SetupError());
        return kBadUsage;
    }
    const RunSummary summary = console.Summary();
    Print(stdout, options.json ? QString::fromUtf8(SummaryJson(summary)) : SummaryText(summary));
    if (report.isOpen()) {
        const QString failure = WriteRunReport(report, console);
        if (!failure.isEmpty()) {
            Print(stderr, QStringLiteral("corvane-run: ") + failure);
            return kBadUsage;
        }
    }
    return summary.exitStatus;
}
