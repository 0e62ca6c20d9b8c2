#include "RunReport.h"

#include "Gbk.h"
#include "RunConsole.h"
#include "TestReport.h"

#include <QFile>

QString WriteRunReport(QFile &file, const CRunConsole &console)
{
    ReportFacts facts = ReportFactsOf(console.Session(), console.Evidence());
    // The test has stopped by now; the report names the one that ran.
    facts.method = Gbk::ToUnicode(TestMethodText(console.Options().test));
    facts.period = QStringLiteral("%1 s").arg(console.Summary().periodS);
    facts.chartsNote = QStringLiteral("本报告由 corvane-run 生成，不含图表；图表请在控制台窗口中查看并导出报告。");
    const QByteArray html = TestReportHtml(facts).toUtf8();
    if (file.write(html) != html.size() || !file.flush())
        return QStringLiteral("the report could not be written to %1: %2").arg(file.fileName(), file.errorString());
    return QString();
}
