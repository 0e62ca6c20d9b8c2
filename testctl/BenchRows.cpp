#include "BenchRows.h"

#include "Terminal.h"

#include <QCoreApplication>

namespace {

struct BenchText {
    Q_DECLARE_TR_FUNCTIONS(BenchText)
};

QString StateText(CTerminal::PortState state)
{
    switch (state) {
    case CTerminal::PortState::Open:
        return BenchText::tr("打开");
    case CTerminal::PortState::Awaiting:
        return BenchText::tr("等待设备");
    case CTerminal::PortState::Closed:
        break;
    }
    return BenchText::tr("关闭");
}

QString Percent(std::optional<double> value)
{
    return value ? QStringLiteral("%1%").arg(*value, 0, 'f', 2) : QStringLiteral("—");
}

std::optional<double> Rate(qint64 part, qint64 whole)
{
    return whole > 0 ? std::optional<double>(100.0 * double(part) / double(whole)) : std::nullopt;
}

QString Ms(const ResponseFigures &f, qint64 ResponseFigures::*field)
{
    return f.count > 0 ? QString::number(f.*field) : QStringLiteral("—");
}

// The slower of the two feedbacks' 95th percentiles: one figure that no
// kind of request exceeds.
QString FeedbackP95(const ReportFacts &f)
{
    const ResponseFigures &pos = f.positioning.feedback;
    const ResponseFigures &msg = f.messages.feedback;
    if (pos.count == 0 && msg.count == 0)
        return QStringLiteral("—");
    return QString::number(std::max(pos.count ? pos.p95 : 0, msg.count ? msg.p95 : 0));
}

QString Row(const QStringList &cells, const char *tag)
{
    QString html = QStringLiteral("<tr>");
    for (const QString &cell : cells)
        html += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), cell.toHtmlEscaped());
    return html + QStringLiteral("</tr>");
}

} // namespace

QStringList BenchTerminalTitles()
{
    return {BenchText::tr("窗口"),     BenchText::tr("串口"),       BenchText::tr("终端地址"),
            BenchText::tr("状态"),     BenchText::tr("测试方式"),   BenchText::tr("周期"),
            BenchText::tr("定位申请"), BenchText::tr("定位成功"),   BenchText::tr("定位成功率"),
            BenchText::tr("通信发送"), BenchText::tr("通信接收"),   BenchText::tr("通信成功率"),
            BenchText::tr("反馈P95(ms)"), BenchText::tr("距上次应答(s)"), BenchText::tr("判定")};
}

QStringList BenchTerminalCells(const CBench &bench, const BenchTerminal &t, const BenchCriterion &criterion)
{
    const CTerminal &terminal = *t.terminal;
    const ReportFacts f = ReportFactsOf(terminal.Session(), terminal.Evidence());
    const QString device = terminal.DeviceName();
    const QString port = terminal.State() == CTerminal::PortState::Closed && device.isEmpty()
        ? QStringLiteral("—")
        : QStringLiteral("%1 (%2)").arg(terminal.Port().Name(), device);
    const std::optional<qint64> since = bench.SecondsSinceAnswer(t);
    const CTestScheduler &scheduler = terminal.Session().Scheduler();
    return {QStringLiteral("[%1]").arg(t.number),
            port,
            f.terminalAddress.isEmpty() ? QStringLiteral("—") : f.terminalAddress,
            StateText(terminal.State()),
            // What runs now: the report's facts keep the test that ran.
            TestMethodText(scheduler.Running()),
            TestPeriodText(scheduler.Running(), scheduler.TestPeriodMs()),
            QString::number(f.positioning.requests),
            QString::number(f.positioning.successes),
            Percent(Rate(f.positioning.successes, f.positioning.requests)),
            QString::number(f.messages.requests),
            QString::number(f.messages.successes),
            Percent(Rate(f.messages.successes, f.messages.requests)),
            FeedbackP95(f),
            since ? QString::number(*since) : QStringLiteral("—"),
            VerdictText(JudgeTerminal(terminal, criterion))};
}

BenchVerdict JudgeTerminal(const CTerminal &terminal, const BenchCriterion &criterion)
{
    if (!criterion.minSuccessRate)
        return BenchVerdict::None;
    const CTestCounters &c = terminal.Session().Counters();
    const std::optional<double> rates[] = {Rate(c.PosSuccesses(), c.PosRequests()), Rate(c.MsgRx(), c.MsgTx())};
    bool measured = false;
    for (const std::optional<double> &rate : rates) {
        if (!rate)
            continue;
        measured = true;
        if (*rate < *criterion.minSuccessRate)
            return BenchVerdict::Fail;
    }
    // A terminal that was never asked anything has not passed.
    return measured ? BenchVerdict::Pass : BenchVerdict::Fail;
}

QString VerdictText(BenchVerdict verdict)
{
    switch (verdict) {
    case BenchVerdict::Pass:
        return QStringLiteral("PASS");
    case BenchVerdict::Fail:
        return QStringLiteral("FAIL");
    case BenchVerdict::None:
        break;
    }
    return QStringLiteral("—");
}

QStringList BenchLinkTitles()
{
    return {BenchText::tr("链路"),     BenchText::tr("地址"),     BenchText::tr("已发送"),
            BenchText::tr("系统接收"), BenchText::tr("已送达"),   BenchText::tr("送达率"),
            BenchText::tr("丢失"),     BenchText::tr("在途"),     BenchText::tr("重复"),
            BenchText::tr("乱序"),     BenchText::tr("时延中位(ms)"), BenchText::tr("时延P95(ms)"),
            BenchText::tr("时延最大(ms)")};
}

QStringList BenchLinkCells(const CMessageLink &link)
{
    const LinkFigures f = link.Figures();
    return {link.Name(),
            QStringLiteral("%1 → %2").arg(link.FromAddress()).arg(link.ToAddress()),
            QString::number(f.sent),
            QString::number(f.accepted),
            QString::number(f.delivered),
            Percent(f.DeliveryRate()),
            QString::number(f.lost),
            QString::number(f.inFlight),
            QString::number(f.duplicated),
            QString::number(f.outOfOrder),
            Ms(f.latency, &ResponseFigures::median),
            Ms(f.latency, &ResponseFigures::p95),
            Ms(f.latency, &ResponseFigures::max)};
}

QString BenchReportHtml(const CBench &bench, const BenchCriterion &criterion, const QList<ReportFacts> &facts)
{
    QString body = QStringLiteral("<h1>%1</h1>").arg(BenchText::tr("测试台报告"));
    if (criterion.minSuccessRate)
        body += QStringLiteral("<p>%1</p>")
                    .arg(BenchText::tr("判定标准：每种申请的成功率不低于%1%。").arg(*criterion.minSuccessRate).toHtmlEscaped());
    body += QStringLiteral("<h2>%1</h2><table>").arg(BenchText::tr("终端")) + Row(BenchTerminalTitles(), "th");
    for (const BenchTerminal &t : bench.Terminals())
        body += Row(BenchTerminalCells(bench, t, criterion), "td");
    body += QStringLiteral("</table>");
    if (!bench.Links().empty()) {
        body += QStringLiteral("<h2>%1</h2><table>").arg(BenchText::tr("报文链路")) + Row(BenchLinkTitles(), "th");
        for (const auto &link : bench.Links())
            body += Row(BenchLinkCells(*link), "td");
        body += QStringLiteral("</table>");
    }
    for (int i = 0; i < facts.size() && i < int(bench.Terminals().size()); ++i) {
        const int number = bench.Terminals()[std::size_t(i)].number;
        body += QStringLiteral("<section>")
            + TestReportSection(facts[i], BenchText::tr("窗口[%1]的终端").arg(number)) + QStringLiteral("</section>");
    }
    return ReportPageHtml(BenchText::tr("测试台报告"), body);
}
