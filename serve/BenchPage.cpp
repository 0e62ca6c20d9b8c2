/*
 * Builds the web page once from an embedded template and, for each refresh, the JSON state that
 * the page shows. BenchPageHtml fills the template's placeholders with translated texts, while
 * BenchLiveJson joins the bench's live terminals with the rows of a summary. Cell texts and titles
 * come from the shared row functions, and the chart series are thinned here before they are sent.
 * Both entry points keep no state between calls.
 */
#include "BenchPage.h"

#include "BenchRows.h"
#include "Terminal.h"
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Gives these free functions a tr() with a translation context of its own. The context is the name
// PageText, so renaming the struct loses the existing translations.
struct PageText {
    Q_DECLARE_TR_FUNCTIONS(PageText)
};

// The page's own words; the table's come with each state, as the bench
// window has them.
QJsonObject PageTexts()
{
    return QJsonObject{
        {QStringLiteral("title"), PageText::tr("测试台")},
        {QStringLiteral("terminals"), PageText::tr("终端")},
        {QStringLiteral("links"), PageText::tr("报文链路")},
        {QStringLiteral("curves"), PageText::tr("曲线")},
        {QStringLiteral("rate"), PageText::tr("成功率(%)")},
        {QStringLiteral("times"), PageText::tr("反馈时间(ms)")},
        {QStringLiteral("positioning"), PageText::tr("定位")},
        {QStringLiteral("messages"), PageText::tr("通信")},
        {QStringLiteral("bench"), PageText::tr("测试台判定")},
        {QStringLiteral("updated"), PageText::tr("更新于")},
        {QStringLiteral("waiting"), PageText::tr("正在连接…")},
        {QStringLiteral("offline"), PageText::tr("与测试台的连接中断，正在重连…")},
        {QStringLiteral("noCurve"), PageText::tr("尚无数据")},
        {QStringLiteral("readOnly"), PageText::tr("只读视图：此页面不能改变测试台。")},
    };
}

QJsonArray Strings(const QStringList &texts)
{
    QJsonArray list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

QJsonValue Verdict(const std::optional<bool> &passed)
{
    // No verdict yet becomes JSON null, which the reader can tell from both "pass" and "fail".
    if (!passed)
        return QJsonValue(QJsonValue::Null);
    return *passed ? QStringLiteral("pass") : QStringLiteral("fail");
}

// [[seconds since the run began, value], ...], at most kCurvePoints: runs
// of neighbouring points are drawn as their mean.
QJsonArray Curve(const CTimeSeries &series)
{
    const std::vector<ChartPoint> points = series.Points();
    // Rounds up, so the curve never exceeds kCurvePoints. 250 points give (250 + 119) / 120 = 3
    // per group and 84 points sent, the last one standing for a single point. With no points the
    // group is 0, but then the loop below does not run.
    const std::size_t group = (points.size() + kCurvePoints - 1) / kCurvePoints;
    QJsonArray curve;
    for (std::size_t i = 0; i < points.size(); i += group) {
        const std::size_t end = std::min(points.size(), i + group);
        double sum = 0;
        for (std::size_t j = i; j < end; ++j)
            sum += points[j].mean;
        // Divides by the group's real size, as the last group may be shorter. The result is placed
        // at the time of the group's first point and rounded to two decimals, which keeps the JSON
        // small.
        const double mean = sum / double(end - i);
        curve.append(QJsonArray{double(points[i].ms) / 1000, std::round(mean * 100) / 100});
    }
    return curve;
}

QString StateName(CTerminal::PortState state)
{
    switch (state) {
    case CTerminal::PortState::Open: return QStringLiteral("open");
    case CTerminal::PortState::Awaiting: return QStringLiteral("awaiting");
    case CTerminal::PortState::Closed: break;
    }
    return QStringLiteral("closed");
}

// Puts live facts (port state and curves) beside the summary's verdict. The "lost" flag looks at
// both, so a terminal whose run ended by losing its port stays marked even when its state is no
// longer awaiting.
QJsonObject TerminalRow(const CBench &bench, const BenchTerminal &t, const RunSummary &v)
{
    const ChartSeries &charts = t.terminal->Evidence().Charts();
    return QJsonObject{
        {QStringLiteral("number"), t.number},
        {QStringLiteral("cells"), Strings(BenchTerminalCells(bench, t, v))},
        {QStringLiteral("state"), StateName(t.terminal->State())},
        // Its device away now, or gone for good: its run ended by the loss,
        // or with the device still away.
        {QStringLiteral("lost"),
         t.terminal->State() == CTerminal::PortState::Awaiting || v.portAwayAtEnd || v.end == RunEnd::PortLost},
        {QStringLiteral("verdict"), Verdict(ShownVerdict(v))},
        {QStringLiteral("posRate"), Curve(charts.posRate)},
        {QStringLiteral("msgRate"), Curve(charts.msgRate)},
        {QStringLiteral("posTimes"), Curve(charts.response[std::size_t(ResponseKind::PosFeedback)])},
        {QStringLiteral("msgTimes"), Curve(charts.response[std::size_t(ResponseKind::MsgFeedback)])},
    };
}

} // namespace

QByteArray BenchPageHtml()
{
    QFile file(QStringLiteral(":/serve/bench.html"));
    // An empty result means the template could not be read; CBenchServer::Listen keeps the page
    // only while it is not empty and so asks again next time.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray page = file.readAll();
    const bool english = LanguageInUse() == UiLanguage::English;
    page.replace("<html lang=\"zh-CN\">", english ? "<html lang=\"en\">" : "<html lang=\"zh-CN\">");
    // The placeholders must stand in the template exactly as written here, since a replace that
    // finds nothing changes nothing and reports nothing. The texts go in as a JSON object, whereas
    // the title below lands in markup and is escaped for HTML.
    page.replace("/*TEXTS*/{}", QJsonDocument(PageTexts()).toJson(QJsonDocument::Compact));
    page.replace("<title></title>", "<title>" + PageText::tr("测试台").toHtmlEscaped().toUtf8() + "</title>");
    return page;
}

QByteArray BenchLiveJson(const CBench &bench, const BenchSummary &summary)
{
    QJsonArray rows;
    const std::vector<BenchTerminal> &members = bench.Terminals();
    // Matches terminals and summary rows by position and ends with the shorter list, as the
    // metrics do.
    for (std::size_t i = 0; i < members.size() && qsizetype(i) < summary.terminals.size(); ++i)
        rows.append(TerminalRow(bench, members[i], summary.terminals[qsizetype(i)]));
    QJsonArray links;
    // A link that has sent nothing gets a null verdict instead of a pass or a fail.
    for (const LinkSummary &l : summary.links)
        links.append(QJsonObject{{QStringLiteral("cells"), Strings(BenchLinkCells(l))},
                                 {QStringLiteral("verdict"), Verdict(l.figures.sent > 0 ? std::optional<bool>(l.Passed())
                                                                                        : std::nullopt)}});
    const QJsonObject live{
        {QStringLiteral("titles"), Strings(BenchTerminalTitles())},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("linkTitles"), Strings(BenchLinkTitles())},
        {QStringLiteral("links"), links},
        {QStringLiteral("verdict"), summary.Passed() ? QStringLiteral("pass") : QStringLiteral("fail")},
        {QStringLiteral("reasons"), Strings(summary.reasons)},
    };
    // Compact output matters beyond its size: the event stream sends this after a single "data: "
    // prefix, and a line break inside it would cut the event short.
    return QJsonDocument(live).toJson(QJsonDocument::Compact);
}
