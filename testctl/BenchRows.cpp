/*
 * Judges a bench as it stands and turns the result into table cells and an HTML report.
 * BenchVerdictNow gathers a summary per terminal and per link from the live objects, judges each,
 * then judges the bench over them. The cell functions turn those summaries into plain text, and
 * BenchReportHtml escapes and assembles it. Terminals, their summaries and the report facts are
 * matched by index alone, so the three lists must keep the bench's order.
 */
#include "BenchRows.h"

#include "Gbk.h"
#include "Terminal.h"

#include <QCoreApplication>

namespace {

// Gives the free functions here a tr() with a translation context of its own, without a QObject.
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
        // Leaves the switch for the return below, which also serves a value outside the enum.
        break;
    }
    return BenchText::tr("关闭");
}

// The value is already in percent and is not scaled: 99.5 shows as "99.50%". No value shows as a
// dash, which keeps "nothing to measure" apart from 0.00%.
QString Percent(std::optional<double> value)
{
    return value ? QStringLiteral("%1%").arg(*value, 0, 'f', 2) : QStringLiteral("—");
}

// The member pointer picks the figure, so one function serves median, p95 and max. With no samples
// the field means nothing, and a dash is shown instead of its number.
QString Ms(const ResponseFigures &f, qint64 ResponseFigures::*field)
{
    return f.count > 0 ? QString::number(f.*field) : QStringLiteral("—");
}

// The slower of the two feedbacks' 95th percentiles: one figure that no
// kind of request exceeds.
QString FeedbackP95(const RunSummary &v)
{
    // Entries 0 and 2 are taken by position, so this depends on the order in which v.times is
    // filled. value() gives a default entry when the list is shorter.
    const ResponseFigures &pos = v.times.value(0).figures;
    const ResponseFigures &msg = v.times.value(2).figures;
    if (pos.count == 0 && msg.count == 0)
        return QStringLiteral("—");
    // A kind without samples counts as 0 and so cannot win: 820 and 1430 give "1430", 820 and no
    // messages give "820".
    return QString::number(std::max(pos.count ? pos.p95 : 0, msg.count ? msg.p95 : 0));
}

// Metres about the reference; about the fixes' mean it says so, and a
// figure of few fixes is marked.
QString Cep95(const RunSummary &v)
{
    if (!v.accuracy || !v.accuracy->HasFixes())
        return QStringLiteral("—");
    const AccuracyFigures &f = *v.accuracy;
    // The marks add up: a CEP95 of 3.2 about the mean, from few fixes, reads "3.20（均值）（少）".
    QString text = QString::number(f.cep95M, 'f', 2);
    if (!f.AboutReference())
        text = BenchText::tr("%1（均值）").arg(text);
    if (f.Few())
        text = BenchText::tr("%1（少）").arg(text);
    return text;
}

QString Row(const QStringList &cells, const char *tag)
{
    // Cells are escaped here, so callers pass plain text; text escaped beforehand would show its
    // entities.
    QString html = QStringLiteral("<tr>");
    for (const QString &cell : cells)
        html += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), cell.toHtmlEscaped());
    return html + QStringLiteral("</tr>");
}

// A row whose last cell is a verdict, coloured as the reports colour one.
QString VerdictRow(QStringList cells, const std::optional<bool> &passed)
{
    // The plain verdict cell gives way to the coloured one. chopped(5) takes off the closing
    // "</tr>", which is put back after the new cell. The list must not be empty, and its last cell
    // must be the verdict.
    cells.removeLast();
    return Row(cells, "td").chopped(5) + VerdictCellHtml(passed) + QStringLiteral("</tr>");
}

QString ReasonsHtml(const QStringList &reasons)
{
    if (reasons.isEmpty())
        return QString();
    QString html = QStringLiteral("<ul>");
    for (const QString &reason : reasons)
        html += QStringLiteral("<li class=\"fail\">%1</li>").arg(reason.toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

// The bench exported from the window is judged as it stands: its runs go
// on, and no process ends with a status.
QString BenchEndingText(const BenchSummary &verdict)
{
    // The first terminal's end speaks for the whole bench. A bench without terminals counts as not
    // live and gets the exit status text.
    const bool live = !verdict.terminals.isEmpty() && verdict.terminals.first().end == RunEnd::Exported;
    if (live)
        return BenchText::tr("终端%1个，链路%2条，导出时的判定").arg(verdict.terminals.size()).arg(verdict.links.size());
    return BenchText::tr("终端%1个，链路%2条，退出状态：%3")
        .arg(verdict.terminals.size())
        .arg(verdict.links.size())
        .arg(verdict.exitStatus);
}

// Why a link failed, under its row.
QString LinkReasonsRow(const LinkSummary &v)
{
    // The span follows the title list, so the row stays full width when a column is added. The
    // reasons go in last, so a "%1" within them is not taken for a placeholder.
    return QStringLiteral("<tr><td colspan=\"%1\" class=\"fail\">%2</td></tr>")
        .arg(BenchLinkTitles().size())
        .arg(v.reasons.join(QStringLiteral("; ")).toHtmlEscaped());
}

} // namespace

// Reads the terminal without changing it and returns a summary that is filled first and judged
// last. RunEnd::Exported marks it as taken from a run still going on; BenchTerminalCells and
// BenchEndingText choose their wording and sources by that mark.
RunSummary TerminalVerdictNow(const CTerminal &terminal, const VerdictCriteria &criteria)
{
    const CTerminalSession &session = terminal.Session();
    const CTestEvidence &evidence = terminal.Evidence();
    const CRequestLedger &ledger = evidence.Ledger();
    RunSummary v;
    v.program = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    v.port = terminal.Port().Name();
    v.serialNo = Gbk::ToUnicode(session.Inputs().serialNo.gbk);
    v.localAddress = Gbk::ToUnicode(session.LocalAddr().Text());
    v.serviceFreqS = session.ServiceFreq();
    v.end = RunEnd::Exported;
    v.portAwayAtEnd = terminal.State() == CTerminal::PortState::Awaiting;
    v.portLosses = evidence.PortLosses();
    v.started = evidence.TestStart();
    // Whether a kind is sent is told by the ledger, not by the settings: one counted request is
    // enough.
    v.sendsPositioning = ledger.Tally(RequestType::Positioning).Requests() > 0;
    v.sendsMessages = ledger.Tally(RequestType::Message).Requests() > 0;
    TakeLedger(ledger, ledger.MessagesToSelf() > 0, &v);
    TakeCounters(session.Counters(), &v);
    TakeAccuracy(evidence.Accuracy(), &v);
    v.suppressions = evidence.Suppressions();
    v.unwritten = terminal.UnwrittenFiles();
    // Must stay after the steps above, since it judges what they put into v.
    Judge(criteria, &v);
    return v;
}

LinkSummary LinkVerdictNow(const CMessageLink &link, const VerdictCriteria &criteria)
{
    // Names and index both come from the terminal's number: number 3 gives "[3]" and index 2.
    LinkSummary l;
    l.from = QStringLiteral("[%1]").arg(link.From().number);
    l.to = QStringLiteral("[%1]").arg(link.To().number);
    l.fromIndex = link.From().number - 1;
    l.fromAddress = QString::number(link.FromAddress());
    l.toAddress = QString::number(link.ToAddress());
    l.figures = link.Figures();
    JudgeLink(criteria, &l);
    return l;
}

// Summaries are appended in the order of Terminals() and Links(), which BenchReportHtml relies on
// to pair them again. JudgeBench comes last, as it works on the judged parts.
BenchSummary BenchVerdictNow(const CBench &bench, const VerdictCriteria &criteria)
{
    BenchSummary s;
    for (const BenchTerminal &t : bench.Terminals())
        s.terminals.append(TerminalVerdictNow(*t.terminal, criteria));
    for (const auto &link : bench.Links())
        s.links.append(LinkVerdictNow(*link, criteria));
    JudgeBench(&s);
    return s;
}

std::optional<bool> ShownVerdict(const RunSummary &v)
{
    // Until a request of either kind has settled there is nothing to judge, so the table shows a
    // dash and not an early PASS or FAIL.
    if (v.positioning.Settled() == 0 && v.messages.Settled() == 0)
        return std::nullopt;
    return v.Passed();
}

// Sixteen titles, in the order of the cells of BenchTerminalCells: a column added to one must be
// added to the other at the same place. The verdict stays last, because VerdictRow replaces the
// last cell.
QStringList BenchTerminalTitles()
{
    return {BenchText::tr("窗口"),     BenchText::tr("串口"),       BenchText::tr("终端地址"),
            BenchText::tr("状态"),     BenchText::tr("测试方式"),   BenchText::tr("周期"),
            BenchText::tr("定位申请"), BenchText::tr("定位成功"),   BenchText::tr("定位成功率"),
            BenchText::tr("通信发送"), BenchText::tr("通信成功"),   BenchText::tr("通信成功率"),
            BenchText::tr("反馈P95(ms)"), BenchText::tr("距上次应答(s)"), BenchText::tr("CEP95(m)"), BenchText::tr("判定")};
}

// `v` must be the summary of the same terminal as `t`: port, state and last answer are read live
// from `t`, while the counts, rates and verdict come from `v`.
QStringList BenchTerminalCells(const CBench &bench, const BenchTerminal &t, const RunSummary &v)
{
    const CTerminal &terminal = *t.terminal;
    const QString device = terminal.DeviceName();
    // A closed port keeps its name as long as a device name is known; only without one is it a
    // dash.
    const QString port = terminal.State() == CTerminal::PortState::Closed && device.isEmpty()
        ? QStringLiteral("—")
        : QStringLiteral("%1 (%2)").arg(terminal.Port().Name(), device);
    const std::optional<qint64> since = bench.SecondsSinceAnswer(t);
    // A live bench shows what runs now (普通模式 after 全部停止); a run that
    // is over, the test that ran.
    const CTestScheduler &scheduler = terminal.Session().Scheduler();
    const bool over = v.end != RunEnd::Exported;
    const TestMethod method = over ? terminal.Evidence().LastTestMethod() : scheduler.Running();
    const std::uint32_t periodMs = over ? terminal.Evidence().LastTestPeriodMs() : scheduler.TestPeriodMs();
    return {QStringLiteral("[%1]").arg(t.number),
            port,
            v.localAddress.isEmpty() ? QStringLiteral("—") : v.localAddress,
            StateText(terminal.State()),
            TestMethodText(method),
            TestPeriodText(method, periodMs),
            QString::number(v.positioning.Requests()),
            QString::number(v.positioning.Of(RequestOutcome::Succeeded)),
            Percent(v.PosSuccessRate()),
            QString::number(v.messages.Requests()),
            QString::number(v.messages.Of(RequestOutcome::Succeeded)),
            Percent(v.MsgSuccessRate()),
            FeedbackP95(v),
            since ? QString::number(*since) : QStringLiteral("—"),
            Cep95(v),
            VerdictText(ShownVerdict(v))};
}

QString VerdictText(const std::optional<bool> &passed)
{
    if (!passed)
        return QStringLiteral("—");
    return *passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

// Fourteen titles matching BenchLinkCells one for one, the verdict last; LinkReasonsRow also takes
// its column span from their number.
QStringList BenchLinkTitles()
{
    return {BenchText::tr("链路"),     BenchText::tr("地址"),     BenchText::tr("已发送"),
            BenchText::tr("系统接收"), BenchText::tr("已送达"),   BenchText::tr("送达率"),
            BenchText::tr("丢失"),     BenchText::tr("在途"),     BenchText::tr("重复"),
            BenchText::tr("乱序"),     BenchText::tr("时延中位(ms)"), BenchText::tr("时延P95(ms)"),
            BenchText::tr("时延最大(ms)"), BenchText::tr("判定")};
}

QStringList BenchLinkCells(const LinkSummary &v)
{
    const LinkFigures &f = v.figures;
    const auto address = [](const QString &a) { return a.isEmpty() ? QStringLiteral("—") : a; };
    // A link that has sent nothing shows a dash for its verdict here, while BenchReportHtml
    // colours that cell by Passed() regardless.
    return {LinkName(v),
            QStringLiteral("%1 → %2").arg(address(v.fromAddress), address(v.toAddress)),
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
            Ms(f.latency, &ResponseFigures::max),
            VerdictText(f.sent > 0 ? std::optional<bool>(v.Passed()) : std::nullopt)};
}

QString BenchReportHtml(const CBench &bench, const BenchSummary &verdict, const QList<ReportFacts> &facts)
{
    QString body = QStringLiteral("<h1>%1</h1>").arg(BenchText::tr("测试台报告"));
    body += QStringLiteral("<h2>%1</h2><p><span class=\"verdict %2\">%3</span> %4</p>")
                .arg(BenchText::tr("测试台判定"), verdict.Passed() ? QStringLiteral("pass") : QStringLiteral("fail"),
                     verdict.Passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                     BenchEndingText(verdict).toHtmlEscaped());
    body += ReasonsHtml(verdict.reasons);
    body += QStringLiteral("<h2>%1</h2><table>").arg(BenchText::tr("终端")) + Row(BenchTerminalTitles(), "th");
    const std::vector<BenchTerminal> &terminals = bench.Terminals();
    // Bounded by both lists, since the verdict is handed in and the bench may have gained or lost
    // terminals since it was made.
    for (std::size_t i = 0; i < terminals.size() && int(i) < verdict.terminals.size(); ++i) {
        const RunSummary &v = verdict.terminals[int(i)];
        // A terminal with nothing settled has no shown verdict; the report then falls back to
        // Passed(), so its rows never carry a dash.
        body += VerdictRow(BenchTerminalCells(bench, terminals[i], v), ShownVerdict(v).value_or(v.Passed()));
    }
    body += QStringLiteral("</table>");
    if (!verdict.links.isEmpty()) {
        body += QStringLiteral("<h2>%1</h2><table>").arg(BenchText::tr("报文链路")) + Row(BenchLinkTitles(), "th");
        for (const LinkSummary &v : verdict.links)
            body += VerdictRow(BenchLinkCells(v), v.Passed()) + (v.Passed() ? QString() : LinkReasonsRow(v));
        body += QStringLiteral("</table>");
        // A second pass, because the criteria tables can only follow once the table of links is
        // closed.
        for (const LinkSummary &v : verdict.links) {
            if (!v.criteria.isEmpty())
                body += QStringLiteral("<h3>%1</h3>").arg(BenchText::tr("链路%1的判定标准").arg(LinkName(v)).toHtmlEscaped())
                    + CriteriaTableHtml(v.criteria);
        }
    }
    // Each terminal's section tells the verdict its row tells.
    for (int i = 0; i < facts.size() && i < int(terminals.size()); ++i) {
        const int number = terminals[std::size_t(i)].number;
        // A copy, so the caller's facts stay as they were. Its verdict is replaced by the bench's
        // when there is one at this index, else it keeps its own.
        ReportFacts section = facts[i];
        if (i < verdict.terminals.size())
            section.verdict = verdict.terminals[i];
        body += QStringLiteral("<section>")
            + TestReportSection(section, BenchText::tr("窗口[%1]的终端").arg(number), true) + QStringLiteral("</section>");
    }
    return ReportPageHtml(BenchText::tr("测试台报告"), body);
}
