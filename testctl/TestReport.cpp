/*
 * Builds the HTML test report from what a run left behind. ReportFactsOf takes a snapshot of the
 * session and its evidence as plain values, TestReportSection lays one terminal's facts out as
 * HTML, and ReportPageHtml puts finished sections into a page with its own style sheet and
 * embedded charts. Facts hold plain text, which is escaped where it enters the markup; the
 * functions that return HTML are joined as they are and must not be escaped again. A dash stands
 * for a value that is not there, so that it can't be mistaken for a zero.
 */
#include "TestReport.h"

#include "Gbk.h"
#include "ReferencePoint.h"
#include "TerminalSession.h"
#include "TestEvidence.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimeZone>

#include <cstdlib>

namespace {

// Written into the page itself, so the report is one file that can be moved or mailed. It is read
// as Latin-1, so keep it to plain ASCII. The print rules keep a figure from breaking across pages
// and a heading from being parted from what follows it.
const char kStyle[] =
    "body{font-family:sans-serif;margin:2em;color:#111}"
    "h1{font-size:1.4em;border-bottom:2px solid #333}"
    "h2{font-size:1.1em;margin-top:1.5em}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "th,td{border:1px solid #888;padding:.25em .6em;text-align:right;white-space:nowrap}"
    "th{background:#eee;vertical-align:bottom}"
    "th:first-child,td:first-child{text-align:left}"
    "dl{display:grid;grid-template-columns:max-content auto;gap:.2em 1em}"
    "dt{font-weight:bold}dd{margin:0}"
    "figure{margin:1em 0;page-break-inside:avoid;break-inside:avoid}"
    "img{max-width:100%;box-sizing:border-box;border:1px solid #ccc}"
    ".pass{color:#060}.fail{color:#b00}.verdict{font-size:1.3em;font-weight:bold}"
    "@page{size:A4;margin:15mm}"
    "@media print{body{margin:0;font-size:10pt}table{font-size:9pt}th{background:none}"
    "h2{page-break-after:avoid;break-after:avoid}img{max-width:100%;max-height:45vh}}";

// The report's texts are read in the console's language.
struct TestReport {
    // Exists for its tr() alone. The translation context is the struct's name, so it must stay the
    // same as the "TestReport" in the QT_TRANSLATE_NOOP and translate() calls, or those texts lose
    // their translations.
    Q_DECLARE_TR_FUNCTIONS(TestReport)
};

// For texts that sit in a table or list and reach tr() through a pointer. The extraction tool sees
// only literals, so each such text needs its QT_TRANSLATE_NOOP where it is written.
QString Tr(const char *text)
{
    return TestReport::tr(text);
}

// Takes plain text: markup given to it would appear as characters in the cell.
QString Cell(const QString &text)
{
    return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
}

QString Figures(const ResponseFigures &f)
{
    // Without samples the median and the rest mean nothing, and zeros would read as instant
    // answers. With them the cell reads like "120 / 300 / 450 ms (n=12)".
    if (f.count == 0)
        return QStringLiteral("—");
    return QStringLiteral("%1 / %2 / %3 ms (n=%4)").arg(f.median).arg(f.p95).arg(f.max).arg(f.count);
}

QString Rate(const OutcomeTally &tally)
{
    // No rate differs from a rate of zero: the first gives a dash, the second "0.00%".
    const std::optional<double> rate = tally.SuccessRate();
    return rate ? QStringLiteral("%1%").arg(*rate, 0, 'f', 2) : QStringLiteral("—");
}

// The outcomes of each request: every column but the times adds up to the
// requests.
QString KindRow(const ReportKind &kind)
{
    // Writes twelve cells whose order must follow the two header rows in TestReportSection; a
    // column added or moved here must change there too, or figures land under the wrong heading.
    const OutcomeTally &t = kind.tally;
    QString row = QStringLiteral("<tr>") + Cell(kind.name);
    for (std::int64_t count : {t.Requests(), t.Of(RequestOutcome::Succeeded)})
        row += Cell(QString::number(count));
    row += Cell(Rate(t)) + Cell(Figures(kind.feedback)) + Cell(kind.answerName + QStringLiteral(": ") + Figures(kind.answer));
    for (std::int64_t count : {t.Of(RequestOutcome::TooEarly), t.FailedInAll(), t.Of(RequestOutcome::Suppressed),
                               t.Of(RequestOutcome::Unanswered), t.Of(RequestOutcome::NoAnswer),
                               t.Of(RequestOutcome::Open)})
        row += Cell(QString::number(count));
    return row + QStringLiteral("</tr>");
}

QString Stamp(const QDateTime &time)
{
    // The text carries no zone; the report names it in a row of its own.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
}

QString Shown(const QByteArray &gbk)
{
    return Gbk::ToUnicode(gbk);
}

QString ChartsHtml(const ReportFacts &f)
{
    // With neither charts nor a note the whole section is left out, heading included. The note is
    // printed only when there are no charts at all.
    if (f.charts.isEmpty() && f.chartsNote.isEmpty())
        return QString();
    QString html = QStringLiteral("<h2>%1</h2>").arg(TestReport::tr("图表"));
    if (f.charts.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(f.chartsNote.toHtmlEscaped());
    // Each chart is a title with its PNG bytes. Empty bytes leave the title as a line of text, so
    // the reader still learns which chart has no picture.
    for (const auto &chart : f.charts) {
        // The chart carries its title; a caption would only repeat it.
        if (chart.second.isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(chart.first.toHtmlEscaped());
        else
            html += QStringLiteral("<figure><img alt=\"%1\" src=\"data:image/png;base64,%2\"></figure>")
                        .arg(chart.first.toHtmlEscaped(), QString::fromLatin1(chart.second.toBase64()));
    }
    return html;
}

} // namespace

// How the run ended, beside its verdict. A report taken from the window
// while its run goes on has no ending and no exit status yet.
QString EndingText(const RunSummary &verdict, bool withExitStatus)
{
    // Tested first, so an exported report never shows an exit status, whatever the caller asks
    // for.
    if (verdict.end == RunEnd::Exported)
        return TestReport::tr("导出时的判定，测试未结束");
    if (!withExitStatus)
        return TestReport::tr("终端判定，结束方式：%1").arg(EndName(verdict.end));
    return TestReport::tr("结束方式：%1，退出状态：%2").arg(EndName(verdict.end)).arg(verdict.exitStatus);
}

// Three states: no verdict, passed and failed. The first test asks whether there is a value, the
// second what it is; a dash keeps a terminal without a verdict from reading as failed.
QString VerdictCellHtml(const std::optional<bool> &passed)
{
    if (!passed)
        return QStringLiteral("<td>—</td>");
    return *passed ? QStringLiteral("<td class=\"pass\">PASS</td>") : QStringLiteral("<td class=\"fail\">FAIL</td>");
}

QString VerdictHtml(const std::optional<RunSummary> &verdict, bool withExitStatus)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(TestReport::tr("判定"));
    // No verdict at all means that nothing was judged. A verdict with an empty criteria list is
    // another case, handled at the end: it still has its PASS or FAIL, its ending and its reasons.
    if (!verdict)
        return html + QStringLiteral("<p>%1</p>").arg(TestReport::tr("由操作员导出，无判定标准").toHtmlEscaped());
    const bool passed = verdict->Passed();
    // The three texts go in with one arg call, which replaces them in a single pass, so a percent
    // sign with a digit inside one of them is not taken for a place marker.
    html += QStringLiteral("<p><span class=\"verdict %1\">%2</span> %3</p>")
                .arg(passed ? QStringLiteral("pass") : QStringLiteral("fail"),
                     passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                     EndingText(*verdict, withExitStatus).toHtmlEscaped());
    if (!verdict->reasons.isEmpty()) {
        html += QStringLiteral("<ul>");
        for (const QString &reason : verdict->reasons)
            html += QStringLiteral("<li class=\"fail\">%1</li>").arg(reason.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    if (verdict->criteria.isEmpty())
        return html + QStringLiteral("<p>%1</p>").arg(TestReport::tr("未设判定标准").toHtmlEscaped());
    return html + CriteriaTableHtml(verdict->criteria);
}

QString CriteriaTableHtml(const QList<RunCriterion> &criteria)
{
    QString html = QStringLiteral("<table><tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th></tr>")
                       .arg(TestReport::tr("判定标准"), TestReport::tr("要求"), TestReport::tr("实测"),
                            TestReport::tr("结果"));
    for (const RunCriterion &c : criteria) {
        // Metres are asked for before atMost, since otherwise an upper bound on a distance would
        // be printed in milliseconds. What is neither is a lower bound in percent. The measured
        // value below must choose its unit in the same order.
        const QString bound = c.InMetres() ? QStringLiteral("≤ %1 m").arg(c.required)
            : c.atMost                     ? QStringLiteral("≤ %1 ms").arg(c.required)
                                           : QStringLiteral("≥ %1%").arg(c.required);
        // The measured value is rounded for reading: a rate of 99.456 shows as 99.46%. The result
        // column comes from Held(), not from these texts.
        const QString actual = !c.actual  ? QStringLiteral("—")
            : c.InMetres()                ? QStringLiteral("%1 m").arg(*c.actual, 0, 'f', 3)
            : c.atMost                    ? QStringLiteral("%1 ms").arg(*c.actual)
                                          : QStringLiteral("%1%").arg(*c.actual, 0, 'f', 2);
        const QString outcome = c.Held() ? QStringLiteral("<td class=\"pass\">%1</td>").arg(TestReport::tr("满足"))
                                         : QStringLiteral("<td class=\"fail\">%1</td>").arg(TestReport::tr("未满足"));
        html += QStringLiteral("<tr>") + Cell(c.name + QLatin1Char(' ') + c.kind) + Cell(bound) + Cell(actual)
            + outcome + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

namespace {

QString Metres(double metres)
{
    return QStringLiteral("%1 m").arg(metres, 0, 'f', 2);
}

QString UnusableText(const AccuracyFigures &f)
{
    // Indexed by the value of FixUnusable, so the order must follow that enum and the table must
    // have kFixUnusableKinds entries. Entry 0 belongs to a usable fix and is never read, as the
    // loop starts at 1.
    static const char *const kWhy[] = {
        "", QT_TRANSLATE_NOOP("TestReport", "秒小数不小于10"), QT_TRANSLATE_NOOP("TestReport", "分不小于60"),
        QT_TRANSLATE_NOOP("TestReport", "秒不小于60"), QT_TRANSLATE_NOOP("TestReport", "度超出范围")};
    QStringList parts;
    for (int i = 1; i < kFixUnusableKinds; ++i) {
        if (f.unusableBy[std::size_t(i)] != 0)
            parts << QStringLiteral("%1 %2").arg(Tr(kWhy[i])).arg(f.unusableBy[std::size_t(i)]);
    }
    // The total comes first, then the reasons that occurred: two fixes of the first kind and one
    // of the second give "3（秒小数不小于10 2，分不小于60 1）". Without reasons the bare number stands alone.
    return parts.isEmpty() ? QString::number(f.unusable)
                           : TestReport::tr("%1（%2）").arg(f.unusable).arg(parts.join(TestReport::tr("，")));
}

} // namespace

QString AccuracyHtml(const AccuracyFigures &f, const QString &referenceSource)
{
    QString html = QStringLiteral("<h2>%1</h2><dl>").arg(TestReport::tr("定位精度"));
    // With few fixes the count itself carries the warning, as the percentiles below rest on too
    // small a sample.
    const QString fixes = f.HasFixes() && f.Few()
        ? TestReport::tr("%1（少于%2个，仅供参考）").arg(f.fixes).arg(kFewFixes)
        : QString::number(f.fixes);
    // Plain text, escaped in the loop below. Whether a reference is set and whether the figures
    // are taken about it are separate questions, so each row asks its own.
    const QPair<QString, QString> facts[] = {
        {TestReport::tr("参考点"), f.reference ? ReferenceText(*f.reference) : TestReport::tr("未设")},
        {TestReport::tr("参考点来源"), f.reference ? referenceSource : QStringLiteral("—")},
        {TestReport::tr("统计中心"), f.AboutReference() ? TestReport::tr("参考点（准确度）")
                                                         : TestReport::tr("定位均值（精度，而非准确度）")},
        {TestReport::tr("定位数"), fixes},
        {TestReport::tr("不可用"), UnusableText(f)},
    };
    for (const auto &fact : facts)
        html += QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(fact.first.toHtmlEscaped(), fact.second.toHtmlEscaped());
    html += QStringLiteral("</dl>");
    // The list is closed by now, so what is returned is complete HTML; zero fixes would only fill
    // the table with meaningless distances.
    if (!f.HasFixes())
        return html;
    html += QStringLiteral("<table><tr>");
    // Nine headings for the nine cells below, in the same order. The unmarked ones are the same in
    // every language.
    for (const char *heading :
         {"CEP50", "CEP95", "2DRMS", QT_TRANSLATE_NOOP("TestReport", "偏差 东 / 北"), QT_TRANSLATE_NOOP("TestReport", "偏差距离"),
          QT_TRANSLATE_NOOP("TestReport", "最大水平误差"), QT_TRANSLATE_NOOP("TestReport", "高程误差 均值"),
          QT_TRANSLATE_NOOP("TestReport", "高程误差 95%"), QT_TRANSLATE_NOOP("TestReport", "最大高程误差")})
        html += QStringLiteral("<th>%1</th>").arg(Tr(heading).toHtmlEscaped());
    html += QStringLiteral("</tr><tr>");
    // About their own mean the fixes have no bias by definition; printing 0.00 m would look like a
    // perfect result, so a dash is shown.
    const QString bias = f.AboutReference()
        ? QStringLiteral("%1 / %2").arg(Metres(f.biasEastM), Metres(f.biasNorthM))
        : QStringLiteral("—");
    for (const QString &cell : {Metres(f.cep50M), Metres(f.cep95M), Metres(f.drms2M), bias,
                                f.AboutReference() ? Metres(f.biasM) : QStringLiteral("—"), Metres(f.maxHorizontalM),
                                Metres(f.verticalMeanM), Metres(f.vertical95M), Metres(f.maxVerticalM)})
        html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
    return html + QStringLiteral("</tr></table>");
}

QString TimeZoneText(const QDateTime &at)
{
    const int offset = at.offsetFromUtc();
    // The sign is set apart from the size, so that negative offsets split correctly: -12600 s is
    // 210 minutes and gives UTC-03:30, and 28800 s gives UTC+08:00.
    const int minutes = std::abs(offset) / 60;
    QString text = QStringLiteral("UTC%1%2:%3")
                       .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                       .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // A zone known only by its offset is named by it already.
    QStringList names;
    // The zone's id and its abbreviation are added when they say more than the offset, and once if
    // they are equal, as in "UTC+08:00 (Asia/Shanghai, CST)".
    for (const QString &name : {QString::fromUtf8(at.timeZone().id()), at.timeZoneAbbreviation()}) {
        if (!name.isEmpty() && !name.startsWith(QLatin1String("UTC")) && !name.startsWith(QLatin1Char('+'))
            && !name.startsWith(QLatin1Char('-')) && !names.contains(name))
            names << name;
    }
    if (!names.isEmpty())
        text += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
    return text;
}

// A network port's response times hold the network's delay: the report
// says so beside the port.
QString PortText(const QString &device, unsigned baud, bool network)
{
    // An empty text, not "0 bps" without a device: TestReportSection turns it into a dash.
    if (device.isEmpty())
        return QString();
    const QString text = QStringLiteral("%1, %2 bps").arg(device).arg(baud);
    if (!network)
        return text;
    return text + QCoreApplication::translate("TestReport", "（网络端口：响应时间含网络延迟）");
}

QString ReportPageHtml(const QString &title, const QString &body)
{
    // The title is plain text and is escaped here; the body is finished HTML and is appended after
    // the substitution, so no percent sign in it can be taken for a marker. The page declares
    // UTF-8, so whoever writes it out must encode it so.
    return QStringLiteral("<!DOCTYPE html><html lang=\"%1\"><head><meta charset=\"utf-8\">"
                          "<title>%2</title><style>%3</style></head><body>")
               .arg(QCoreApplication::translate("TestReport", "zh-CN", "the page's language tag"),
                    title.toHtmlEscaped(), QString::fromLatin1(kStyle))
        + body + QStringLiteral("</body></html>\n");
}

QString TestReportSection(const ReportFacts &f, const QString &heading, bool ofBench)
{
    // One terminal's part without the page around it, so that several can share a page.
    QString html = QStringLiteral("<h1>%1</h1><dl>").arg(heading.toHtmlEscaped());
    const QPair<QString, QString> facts[] = {
        {TestReport::tr("序列号"), f.serialNo},       {TestReport::tr("终端地址"), f.terminalAddress},
        {TestReport::tr("服务频度"), f.serviceFreq},  {TestReport::tr("开始"), Stamp(f.start)},
        {TestReport::tr("结束"), Stamp(f.end)},       {TestReport::tr("时区"), f.timeZone},
        {TestReport::tr("测试方式"), f.method},       {TestReport::tr("测试周期"), f.period},
        {TestReport::tr("系统抑制"), QString::number(f.suppressions)},
        {TestReport::tr("串口丢失"), QString::number(f.portLosses)},
        {TestReport::tr("串口"), f.port},                         {TestReport::tr("程序版本"), f.program},
    };
    // An empty serial-number box leaves a dash, not a gap that looks lost.
    for (const auto &fact : facts) {
        const QString value = fact.second.isEmpty() ? QStringLiteral("—") : fact.second.toHtmlEscaped();
        html += QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(fact.first.toHtmlEscaped(), value);
    }
    // In a bench report the exit status is left out of the terminal's verdict.
    html += QStringLiteral("</dl>") + VerdictHtml(f.verdict, !ofBench);
    // 未应答 is split: a missing feedback and a missing position or return
    // tell different faults.
    html += QStringLiteral("<h2>%1</h2><table><tr>").arg(TestReport::tr("结果"));
    // These headings go in unescaped because two of them hold a line break tag; their translations
    // must therefore be valid HTML.
    for (const char *heading : {QT_TRANSLATE_NOOP("TestReport", "申请"), QT_TRANSLATE_NOOP("TestReport", "次数"),
                                QT_TRANSLATE_NOOP("TestReport", "成功"), QT_TRANSLATE_NOOP("TestReport", "成功率"),
                                QT_TRANSLATE_NOOP("TestReport", "反馈时间<br>中位/95%/最大"),
                                QT_TRANSLATE_NOOP("TestReport", "应答时间<br>中位/95%/最大"),
                                QT_TRANSLATE_NOOP("TestReport", "频度未到"), QT_TRANSLATE_NOOP("TestReport", "失败"),
                                QT_TRANSLATE_NOOP("TestReport", "系统抑制")})
        html += QStringLiteral("<th rowspan=\"2\">%1</th>").arg(Tr(heading));
    // Nine headings span both rows, this one covers the two below it, and the last spans both
    // again: twelve columns, as KindRow fills them.
    html += QStringLiteral("<th colspan=\"2\">%1</th><th rowspan=\"2\">%2</th></tr>")
                .arg(TestReport::tr("未应答"), TestReport::tr("未结束"));
    html += QStringLiteral("<tr><th>%1</th><th>%2</th></tr>").arg(TestReport::tr("无反馈"), TestReport::tr("无定位/回收"));
    html += KindRow(f.positioning) + KindRow(f.messages) + QStringLiteral("</table>");
    const UnpairedAnswers &u = f.unpaired;
    // The CRC count comes from the session's counters, the other five from the ledger. Only
    // numbers are put in, so the chained calls can't disturb the markers still to be filled.
    html += QStringLiteral("<p>%1</p>")
                .arg(TestReport::tr("无对应申请的应答（不计为成功）：定位%1，反馈%2，本机报文%3，他人报文%4，结束后%5；"
                                    "收到CRC错误报文%6。")
                         .arg(u.positions)
                         .arg(u.feedbacks)
                         .arg(u.returns)
                         .arg(u.fromOthers)
                         .arg(u.afterEnd)
                         .arg(f.crcErrors)
                         .toHtmlEscaped());
    if (f.accuracy)
        html += AccuracyHtml(*f.accuracy, f.referenceSource);
    return html + ChartsHtml(f);
}

QString TestReportHtml(const ReportFacts &f)
{
    // The serial number goes into the title as it is; ReportPageHtml escapes it, and doing so here
    // too would show the escapes.
    return ReportPageHtml(TestReport::tr("测试报告 %1").arg(f.serialNo),
                          TestReportSection(f, TestReport::tr("终端测试报告")));
}

QString TestMethodText(TestMethod method)
{
    // Indexed by the value of TestMethod without a check, so a method added to the enum needs its
    // name here at the same place.
    static const char *const kMethods[] = {
        QT_TRANSLATE_NOOP("TestReport", "普通模式"), QT_TRANSLATE_NOOP("TestReport", "连续通信"),
        QT_TRANSLATE_NOOP("TestReport", "连续定位"), QT_TRANSLATE_NOOP("TestReport", "混合测试")};
    return Tr(kMethods[int(method)]);
}

QString TestPeriodText(TestMethod method, std::uint32_t periodMs)
{
    // Normal mode has no rhythm to tell. Otherwise whole seconds are shown: 61000 ms gives "61 s",
    // and a part of a second is cut off.
    return method == TestMethod::Normal ? QStringLiteral("—") : QStringLiteral("%1 s").arg(periodMs / 1000);
}

// Copies values and changes neither object, so it can be taken while a test runs. The verdict, the
// port and the charts are not known here and are left for the caller to set.
ReportFacts ReportFactsOf(const CTerminalSession &session, const CTestEvidence &evidence)
{
    const CTestCounters &c = session.Counters();
    ReportFacts f;
    f.terminalAddress = Shown(session.LocalAddr().Text());
    f.serviceFreq = Shown(session.ServiceFreqText().Text()) + QStringLiteral(" s");
    // What was typed comes first; the GBK bytes are decoded only when there is no typed text.
    f.serialNo = session.Inputs().serialNo.typed.isEmpty() ? Shown(session.Inputs().serialNo.gbk)
                                                           : session.Inputs().serialNo.typed;
    f.program = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    // The start is the first positioning or message request, the end the latest recorded line of
    // any kind. A run that only opened its port thus has an end but shows a dash for its start.
    f.start = evidence.TestStart();
    f.end = evidence.RunLatest();
    // The offset is the one in force at the run's end, which matters where clocks change with the
    // season; with nothing recorded the present moment serves.
    f.timeZone = TimeZoneText((f.end.isValid() ? f.end : QDateTime::currentDateTime()).toLocalTime());
    // The report tells the test that ran, also once it has stopped.
    const CTestScheduler &scheduler = session.Scheduler();
    // Decides for both the method and the period, so the two always describe the same test.
    const bool running = scheduler.Running() != TestMethod::Normal;
    f.method = TestMethodText(running ? scheduler.Running() : evidence.LastTestMethod());
    f.period = running ? TestPeriodText(scheduler.Running(), scheduler.TestPeriodMs())
                       : TestPeriodText(evidence.LastTestMethod(), evidence.LastTestPeriodMs());

    const CRequestLedger &ledger = evidence.Ledger();
    f.positioning = {TestReport::tr("定位"), ledger.Tally(RequestType::Positioning),
                     ledger.Figures(ResponseKind::PosFeedback), ledger.Figures(ResponseKind::PosFix),
                     TestReport::tr("定位")};
    f.messages = {TestReport::tr("通信"), ledger.Tally(RequestType::Message), ledger.Figures(ResponseKind::MsgFeedback),
                  ledger.Figures(ResponseKind::MsgReturn), TestReport::tr("回收")};
    f.unpaired = ledger.Unpaired();
    f.crcErrors = c.MsgCrcErrors();
    // Counts suppressions that match no request too, so it can exceed the sum of the table's
    // suppressed column, which comes from the ledger.
    f.suppressions = evidence.Suppressions();
    f.portLosses = evidence.PortLosses();
    const AccuracyFigures accuracy = evidence.Accuracy().Figures();
    // A reference point alone is enough for the section: the report then shows the point with zero
    // fixes, telling that accuracy was to be measured.
    if (accuracy.fixes + accuracy.unusable > 0 || accuracy.reference)
        f.accuracy = accuracy;
    f.referenceSource = evidence.ReferenceSource();
    return f;
}
