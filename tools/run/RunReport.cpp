#include "RunReport.h"

#include "RunConsole.h"
#include "TestReport.h"

#include <QFile>

QString WriteRunReport(QFile &file, const CRunConsole &console)
{
    ReportFacts facts = ReportFactsOf(console.Session(), console.Evidence());
    facts.chartsNote = QStringLiteral("本报告由 corvane-run 生成，不含图表；图表请在控制台窗口中查看并导出报告。");
    const QByteArray html = TestReportHtml(facts).toUtf8();
    if (file.write(html) != html.size() || !file.flush())
        return QStringLiteral("the report could not be written to %1: %2").arg(file.fileName(), file.errorString());
    return QString();
}
