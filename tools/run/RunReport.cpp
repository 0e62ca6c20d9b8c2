/*
 * Gathers the facts of one console or of a whole bench and has the shared report code render them
 * as UTF-8 HTML. The caller passes the summary in, so the page shows the verdict as last judged,
 * not a fresh one.
 */
#include "RunReport.h"

#include "BenchRows.h"
#include "BenchSummary.h"
#include "NetPortAddress.h"
#include "RunBench.h"
#include "RunConsole.h"
#include "RunSummary.h"

#include <QCoreApplication>

namespace {

ReportFacts RunFacts(const CRunConsole &console, const RunSummary &summary)
{
    ReportFacts facts = ReportFactsOf(console.Session(), console.Evidence());
    facts.port = PortText(console.Options().port, console.Options().baud, IsNetPortAddress(console.Options().port));
    facts.verdict = summary;
    facts.chartsNote = QCoreApplication::translate(
        "corvane-run", "本报告由 corvane-run 生成，不含图表；图表请在控制台窗口中查看并导出报告。");
    return facts;
}

} // namespace

QByteArray RunReportHtml(const CRunConsole &console, const RunSummary &summary)
{
    return TestReportHtml(RunFacts(console, summary)).toUtf8();
}

QByteArray RunBenchReportHtml(const CRunBench &bench, const BenchSummary &summary)
{
    QList<ReportFacts> facts;
    // Consoles and summaries are paired by position; a console without a summary gets a default
    // one from value().
    for (std::size_t i = 0; i < bench.Consoles().size(); ++i)
        facts.append(RunFacts(*bench.Consoles()[i], summary.terminals.value(int(i))));
    return BenchReportHtml(bench.Bench(), summary, facts).toUtf8();
}
