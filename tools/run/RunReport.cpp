#include "RunReport.h"

#include "BenchRows.h"
#include "BenchSummary.h"
#include "NetPortAddress.h"
#include "RunBench.h"
#include "RunConsole.h"
#include "RunSummary.h"

#include <QCoreApplication>

namespace {

QString Figure(const std::optional<double> &value, bool ms)
{
    if (!value)
        return QStringLiteral("—");
    return ms ? QStringLiteral("%1 ms").arg(*value) : QStringLiteral("%1%").arg(*value, 0, 'f', 2);
}

ReportCriterion CriterionOf(const RunCriterion &c)
{
    const QString bound =
        c.atMost ? QStringLiteral("≤ %1 ms").arg(c.required) : QStringLiteral("≥ %1%").arg(c.required);
    return {c.name + QLatin1Char(' ') + c.kind, bound, Figure(c.actual, c.atMost), c.Held()};
}

} // namespace

ReportVerdict RunVerdict(const RunSummary &summary)
{
    ReportVerdict verdict;
    verdict.passed = summary.exitStatus == 0;
    verdict.endedBy = EndName(summary.end);
    verdict.exitStatus = summary.exitStatus;
    for (const RunCriterion &criterion : summary.criteria)
        verdict.criteria.append(CriterionOf(criterion));
    return verdict;
}

namespace {

ReportFacts RunFacts(const CRunConsole &console, const RunSummary &summary)
{
    ReportFacts facts = ReportFactsOf(console.Session(), console.Evidence());
    facts.port = PortText(console.Options().port, console.Options().baud, IsNetPortAddress(console.Options().port));
    facts.verdict = RunVerdict(summary);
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
    for (std::size_t i = 0; i < bench.Consoles().size(); ++i)
        facts.append(RunFacts(*bench.Consoles()[i], summary.terminals.value(int(i))));
    return BenchReportHtml(bench.Bench(), BenchCriterion{}, facts).toUtf8();
}
