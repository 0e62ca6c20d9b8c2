// corvane-run: continuous terminal tests without a window, for scripts and
// CI jobs, on one port or several at once; the verdict is its exit status.

#include "NewFile.h"
#include "RunBench.h"
#include "RunConsole.h"
#include "RunJunit.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "RunReport.h"
#include "RunServe.h"
#include "SignalPipe.h"
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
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

// A file of the run's evidence and how it renders the verdict.
struct EvidenceFile {
    CNewFile *file = nullptr;
    std::function<QByteArray()> render;
    bool failed = false;
};

// Every file holds the verdict that its own fate and the others' give: the
// files are rendered and written with the verdict as it stands, and when
// one cannot be written the run is judged again and the rest written anew,
// until no file fails. Only then do they take their names (and should one
// fail there, the others, already named, are written once more).
void PublishEvidence(std::vector<EvidenceFile> files, QList<RunUnwritten> *unwritten, const std::function<void()> &judge)
{
    const auto fail = [unwritten](EvidenceFile &f, const QString &failure) {
        f.failed = true;
        unwritten->append({f.file->Target(), failure});
    };
    for (std::size_t round = 0; round <= files.size(); ++round) {
        judge();
        bool failedNow = false;
        for (EvidenceFile &f : files) {
            if (f.failed)
                continue;
            const QString failure = f.file->Write(f.render());
            if (!failure.isEmpty()) {
                fail(f, failure);
                failedNow = true;
            }
        }
        if (failedNow)
            continue;
        for (EvidenceFile &f : files) {
            if (f.failed)
                continue;
            const QString failure = f.file->TakeName();
            if (!failure.isEmpty()) {
                fail(f, failure);
                failedNow = true;
            }
        }
        if (!failedNow)
            return;
    }
    judge();
}

// The summary is the last thing the run writes; a summary that did not
// reach standard output (a full disk, a closed pipe) fails the run too.
int PrintSummary(const QByteArray &text, int exitStatus)
{
    std::clearerr(stdout);
    const bool written = std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) == std::size_t(text.size())
        && (text.endsWith('\n') || std::fputc('\n', stdout) != EOF) && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written)
        return exitStatus;
    Print(stderr, QCoreApplication::translate("corvane-run", "corvane-run: the summary could not be written to "
                                                             "standard output: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
}

int RunOneTerminal(const RunOptions &options, RunFiles &files, CSignalPipe &signalPipe)
{
    CRunConsole console(options);
    // With --json, standard output carries the summary alone.
    std::FILE *progressStream = options.json ? stderr : stdout;
    CRunProgress progress(console, progressStream, ::isatty(::fileno(progressStream)) == 1);
    QObject::connect(&signalPipe, &CSignalPipe::Signalled, &console, &CRunConsole::Interrupt);
    QObject::connect(&console, &CRunConsole::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Served, the one terminal is a bench of one, as the window's first is.
    CBench servedBench(EvidenceClock::System().monotonicMs);
    CRunServe serve(options);
    if (options.serve) {
        servedBench.Add(1, &console.Terminal());
        const QString failure = serve.Start(
            servedBench, [&] { return RunVerdictNow(servedBench, {&console}, CriteriaOf(options)); }, progressStream);
        if (!failure.isEmpty()) {
            progress.Close();
            files.Abandon();
            return SetupFailed(options.json, failure);
        }
    }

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
    const QList<RunUnwritten> ownFiles = summary.unwritten;
    std::vector<EvidenceFile> evidence;
    if (files.report)
        evidence.push_back({files.report.get(), [&] { return RunReportHtml(console, summary); }});
    if (files.junit)
        evidence.push_back({files.junit.get(), [&] { return RunJunitXml(summary); }});
    QList<RunUnwritten> unwritten;
    PublishEvidence(std::move(evidence), &unwritten, [&] {
        summary.unwritten = ownFiles + unwritten;
        Judge(CriteriaOf(console.Options()), &summary);
    });
    BenchSummary served;
    served.terminals = {summary};
    JudgeBench(&served);
    serve.SetFinal(served);
    const int status =
        PrintSummary(options.json ? SummaryJson(summary) : SummaryText(summary).toUtf8(), summary.exitStatus);
    serve.Linger(signalPipe);
    return status;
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

    CRunServe serve(options);
    const QString serveFailure = serve.Start(
        bench.Bench(),
        [&bench, &options] {
            std::vector<const CRunConsole *> consoles;
            for (const auto &console : bench.Consoles())
                consoles.push_back(console.get());
            return RunVerdictNow(bench.Bench(), consoles, CriteriaOf(options));
        },
        progressStream);
    if (!serveFailure.isEmpty()) {
        files.Abandon();
        return SetupFailed(options.json, serveFailure);
    }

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
    std::vector<EvidenceFile> evidence;
    if (files.report)
        evidence.push_back({files.report.get(), [&] { return RunBenchReportHtml(bench, summary); }});
    if (files.junit)
        evidence.push_back({files.junit.get(), [&] { return BenchJunitXml(summary); }});
    PublishEvidence(std::move(evidence), &summary.unwritten, [&] { JudgeBench(&summary); });
    serve.SetFinal(summary);
    const int status = PrintSummary(options.json ? BenchSummaryJson(summary) : BenchSummaryText(summary).toUtf8(),
                                    summary.exitStatus);
    serve.Linger(signalPipe);
    return status;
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
