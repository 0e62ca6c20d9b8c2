#include "RunReport.h"

#include "RunConsole.h"
#include "TestReport.h"

QByteArray RunReportHtml(const CRunConsole &console)
{
    ReportFacts facts = ReportFactsOf(console.Session(), console.Evidence());
    facts.chartsNote = QStringLiteral("本报告由 corvane-run 生成，不含图表；图表请在控制台窗口中查看并导出报告。");
    return TestReportHtml(facts).toUtf8();
}
