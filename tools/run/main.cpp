// corvane-run: continuous terminal tests without a window, for scripts and
// CI jobs, on one port or several at once; the verdict is its exit status.

#include "NewFile.h"
#include "RunBench.h"
#include "RunConsole.h"
#include "RunJunit.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "RunReport.h"
#include "SignalPipe.h"
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSetupFailed = 2;

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

// A job that asked for JSON gets one object whatever happens, the run's
// summary or why there is none.
int SetupFailed(bool json, const QString &reason, const QString &hint = QString())
{
    Print(stderr, QStringLiteral("corvane-run: ") + reason + hint);
    if (json)
        Print(stdout, QString::fromUtf8(SetupFailureJson(reason)));
    return kSetupFailed;
}

// The report and the JUnit file, each made only if its name is free.
struct RunFiles {
    std::unique_ptr<CNewFile> report;
    std::unique_ptr<CNewFile> junit;

    QString Reserve(const RunOptions &options)
    {
        for (auto [path, file] : {std::pair{options.reportPath, &report}, std::pair{options.junitPath, &junit}}) {
            if (path.isEmpty())
                continue;
            *file = std::make_unique<CNewFile>(path);
            const QString failure = (*file)->Reserve();
            if (!failure.isEmpty())
                return failure;
        }
        return QString();
    }
    void Abandon()
    {
        for (CNewFile *file : {report.get(), junit.get()}) {
            if (file)
                file->Abandon();
        }
    }
};

// The files go out before the verdict is printed, and one that could not
// be written fails the run.
void WriteFiles(RunFiles &files, const CRunConsole &console, RunSummary *summary)
{
    const auto publish = [&](CNewFile *file, const QByteArray &bytes) {
        const QString failure = file->Publish(bytes);
        if (!failure.isEmpty()) {
            summary->unwritten.append({file->Target(), failure});
            Judge(console.Options(), summary);
        }
    };
    if (files.report)
        publish(files.report.get(), RunReportHtml(console, *summary));
    if (files.junit)
        publish(files.junit.get(), RunJunitXml(*summary));
}

int RunOneTerminal(const RunOptions &options, RunFiles &files, CSignalPipe &signalPipe)
{
    CRunConsole console(options);
    // With --json, standard output carries the summary alone.
    std::FILE *progressStream = options.json ? stderr : stdout;
    CRunProgress progress(console, progressStream, ::isatty(::fileno(progressStream)) == 1);
    QObject::connect(&signalPipe, &CSignalPipe::Signalled, &console, &CRunConsole::Interrupt);
    QObject::connect(&console, &CRunConsole::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    QString message;
    if (!console.Start(&message)) {
        progress.Close();
        files.Abandon();
        return SetupFailed(options.json, message);
    }
    QCoreApplication::exec();
    progress.Close();
    if (!console.SetupError().isEmpty()) {
        files.Abandon();
        return SetupFailed(options.json, console.SetupError());
    }
    RunSummary summary = console.Summary();
    WriteFiles(files, console, &summary);
    Print(stdout, options.json ? QString::fromUtf8(SummaryJson(summary)) : SummaryText(summary));
    return summary.exitStatus;
}

// Several terminals share one stream: each line of progress names its port,
// and none is rewritten in place.
int RunSeveralTerminals(const RunOptions &options, RunFiles &files, CSignalPipe &signalPipe)
{
    CRunBench bench(options);
    std::FILE *progressStream = options.json ? stderr : stdout;
    QObject::connect(&signalPipe, &CSignalPipe::Signalled, &bench, &CRunBench::Interrupt);
    QObject::connect(&bench, &CRunBench::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&bench, &CRunBench::notice, &bench, [progressStream](const QString &text) {
        Print(progressStream, QCoreApplication::translate("corvane-run", "bench: %1").arg(text));
    });

    QString message;
    const bool started = bench.Start(&message);
    std::vector<std::unique_ptr<CRunProgress>> progress;
    for (const auto &console : bench.Consoles())
        progress.push_back(std::make_unique<CRunProgress>(*console, progressStream, false,
                                                          console->Options().port + QStringLiteral(": ")));
    if (!started) {
        files.Abandon();
        return SetupFailed(options.json, message);
    }
    QCoreApplication::exec();
    if (!bench.SetupError().isEmpty()) {
        files.Abandon();
        return SetupFailed(options.json, bench.SetupError());
    }
    BenchSummary summary = bench.Summary();
    const auto publish = [&summary](CNewFile *file, const QByteArray &bytes) {
        const QString failure = file->Publish(bytes);
        if (!failure.isEmpty()) {
            summary.unwritten.append({file->Target(), failure});
            JudgeBench(&summary);
        }
    };
    if (files.report)
        publish(files.report.get(), RunBenchReportHtml(bench, summary));
    if (files.junit)
        publish(files.junit.get(), BenchJunitXml(summary));
    Print(stdout, options.json ? QString::fromUtf8(BenchSummaryJson(summary)) : BenchSummaryText(summary));
    return summary.exitStatus;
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
    // The console's language for the lines a person reads; JSON, JUnit and
    // the result logs do not change with it.
    InstallTranslation(ConsoleLanguage());

    RunOptions options;
    QString message;
    switch (ParseRunOptions(QCoreApplication::arguments(), &options, &message)) {
    case RunParse::ShowHelp:
    case RunParse::ShowVersion:
        Print(stdout, message);
        return 0;
    case RunParse::Error:
        return SetupFailed(QCoreApplication::arguments().contains(QStringLiteral("--json")), message,
                           QCoreApplication::translate("corvane-run", "\nTry 'corvane-run --help'."));
    case RunParse::Run:
        break;
    }

    // A file that cannot be made is found before the terminal is tested.
    RunFiles files;
    const QString filesFailure = files.Reserve(options);
    if (!filesFailure.isEmpty()) {
        files.Abandon();
        return SetupFailed(options.json, filesFailure);
    }
    CSignalPipe signalPipe;
    if (!signalPipe.Install()) {
        files.Abandon();
        return SetupFailed(options.json,
                           QCoreApplication::translate("corvane-run", "cannot install the signal handlers"));
    }
    return options.IsBench() ? RunSeveralTerminals(options, files, signalPipe)
                             : RunOneTerminal(options, files, signalPipe);
}
