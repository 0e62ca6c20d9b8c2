// The report page from given facts: every figure where a reader looks for
// it, texts escaped, charts embedded, and nothing fetched from elsewhere;
// and the facts of a scripted run.

#include "ScriptedRun.h"
#include "TestReport.h"

#include <QTimeZone>
#include <QtTest>

// The verdict_data table carries whole ReportFacts values in a column, and QFETCH takes them back
// out by metatype. The macro must stand at global scope, so it stays ahead of the unnamed
// namespace.
Q_DECLARE_METATYPE(ReportFacts)

namespace {

// Requests by outcome: succeeded, too early, failed, suppressed, with no
// answer at all, taken without a position.
OutcomeTally Tally(int succeeded, int tooEarly, int failed, int suppressed, int unanswered, int noAnswer)
{
    OutcomeTally t;
    t.count[std::size_t(RequestOutcome::Succeeded)] = succeeded;
    t.count[std::size_t(RequestOutcome::TooEarly)] = tooEarly;
    t.count[std::size_t(RequestOutcome::Failed)] = failed;
    t.count[std::size_t(RequestOutcome::Suppressed)] = suppressed;
    t.count[std::size_t(RequestOutcome::Unanswered)] = unanswered;
    t.count[std::size_t(RequestOutcome::NoAnswer)] = noAnswer;
    return t;
}

// The fixture behind most tests here. The expected HTML in holds_data spells out these values, so
// a change here needs the matching change there. No verdict and no accuracy are set, which makes
// this a report exported from the window.
ReportFacts SampleFacts()
{
    ReportFacts f;
    f.terminalAddress = "173041";
    f.serviceFreq = "60 s";
    // Holds the characters HTML reserves, so that a value written without escaping would be
    // noticed.
    f.serialNo = "SN<7>&";
    f.start = QDateTime(QDate(2026, 12, 16), QTime(4, 15, 0));
    f.end = QDateTime(QDate(2026, 12, 16), QTime(5, 15, 30));
    f.method = QStringLiteral("混合测试");
    f.period = "60 s";
    // Eight succeeded, one came too early and one went unanswered: 10 requests, 8 / 10 = 80.00%.
    // The two groups of figures are for feedback and then position; the first reads as n=9 and 120
    // / 300 / 310 ms in the page.
    f.positioning = {QStringLiteral("定位"), Tally(8, 1, 0, 0, 1, 0), {9, 120, 300, 310, 1},
                     {8, 900, 1500, 1600, 2}, QStringLiteral("定位")};
    // Five requests, four succeeded, again 80.00%. Both groups of times are left empty, so the
    // page must show a dash instead of zeros.
    f.messages = {QStringLiteral("通信"), Tally(4, 0, 1, 0, 0, 0), {}, {}, QStringLiteral("回收")};
    f.unpaired.positions = 3;
    f.unpaired.fromOthers = 7;
    f.crcErrors = 1;
    f.suppressions = 3;
    f.portLosses = 2;
    // The length is given explicitly, and these four bytes become iVBORw== in base64, the text the
    // embedded chart is checked for.
    f.charts = {{QStringLiteral("波束"), QByteArray("\x89PNG", 4)}};
    f.program = "corvane-run 1.0.1";
    f.port = PortText("/dev/ttyUSB0", 115200);
    f.timeZone = "UTC+08:00 (Asia/Shanghai, CST)";
    return f;
}

// Adds a verdict written by hand, without running Judge. The criteria are the same for both values
// of passed; the reasons and the exit status are what differ.
ReportFacts JudgedFacts(bool passed)
{
    ReportFacts f = SampleFacts();
    RunSummary verdict;
    verdict.end = RunEnd::Duration;
    // The limit comes before the measured figure. The first entry leaves out the trailing flag and
    // is shown as unmet (80 against at least 95); the second sets it and is shown as met (300
    // against at most 2000).
    verdict.criteria = {{"min-success-rate", "positioning", 95, 80.0},
                        {"max-response-ms", "positioning feedback", 2000, 300.0, true}};
    if (!passed)
        verdict.reasons = {"criterion positioning min-success-rate >= 95% failed: 80.00%"};
    verdict.exitStatus = passed ? 0 : 1;
    f.verdict = verdict;
    return f;
}

// Two fixes, on a point and 100 m east of it, with one unusable: about the
// point when it is given, else about their mean.
AccuracyFigures TwoFixes(bool withReference)
{
    CPositionAccuracy accuracy;
    // The reference is the first fix's position in decimal degrees: 39°54'27" is 39.9075 and
    // 116°23'28" is 116.3911111. That fix therefore has an error of zero.
    if (withReference)
        accuracy.SetReference(GeodeticPoint{(39 * 3600 + 54 * 60 + 27) / 3600.0, (116 * 3600 + 23 * 60 + 28) / 3600.0, 60});
    PositionFix fix;
    fix.latitude = {39, 54, 27, 0};
    fix.longitude = {116, 23, 28, 0};
    fix.height = 60;
    accuracy.Add(fix, 0);
    // The fraction counts tenths of a second, so this is 32.2", or 4.2" east of the first fix. At
    // this latitude that is 99.76 m. The height differs by 4 m.
    fix.longitude = {116, 23, 32, 2};
    fix.height = 64;
    accuracy.Add(fix, 1000);
    // A fraction of tenths runs from 0 to 9, so 12 makes the fix unusable. It must be counted
    // under its reason and stay out of the figures, which still rest on two fixes.
    fix.longitude.fraction = 12;
    accuracy.Add(fix, 2000);
    return accuracy.Figures();
}

} // namespace

// Qt Test calls each slot that has a matching _data slot once per row of that table, so most new
// cases need just a row. The slots build their own facts and share no state through the class.
class TestTestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void holds_data();
    void holds();
    void selfContained();
    void noteInPlaceOfCharts();
    void verdict_data();
    void verdict();
    void noteInPlaceOfAChartWithoutData();
    void timeZone_data();
    void timeZone();
    void factsOfAScriptedRun();
    void accuracy_data();
    void accuracy();
};

void TestTestReport::accuracy_data()
{
    QTest::addColumn<bool>("withReference");
    QTest::addColumn<QStringList>("parts");
    // With errors of 0 and 99.76 m, twice the root mean square is 2 × √(99.76² / 2) = 141.08 m,
    // and the mean offset is half the distance, 49.88 m east and 0.00 m north. The table rounds to
    // two decimals, while the criterion's figure keeps three: 99.761 m.
    QTest::newRow("about the reference")
        << true
        << QStringList{"<h2>定位精度</h2>", "<dd>39.9075000°N 116.3911111°E 60.00 m (WGS-84)</dd>",
                       "<dt>参考点来源</dt><dd>typed</dd>", "<dd>参考点（准确度）</dd>", "<dd>2（少于10个，仅供参考）</dd>",
                       "<dd>1（秒小数不小于10 1）</dd>",
                       // CEP50 is the fix on the point; CEP95 the one 100 m off.
                       "<tr><td>0.00 m</td><td>99.76 m</td><td>141.08 m</td><td>49.88 m / 0.00 m</td><td>49.88 m</td>"
                       "<td>99.76 m</td><td>2.00 m</td><td>4.00 m</td><td>4.00 m</td></tr>",
                       "<td>max-cep95-m positioning</td><td>≤ 50 m</td><td>99.761 m</td><td class=\"fail\">"};
    // The mean lies halfway, so both fixes are 49.88 m from it, CEP50 equals CEP95, and twice the
    // root mean square is 99.76 m. An offset from the mean itself would say nothing, hence the
    // dash. Although 49.88 is below the limit of 50, the criterion must fail, with no figure
    // shown.
    QTest::newRow("about the mean") << false
                                    << QStringList{"<dd>未设</dd>", "<dd>定位均值（精度，而非准确度）</dd>",
                                                   "<tr><td>49.88 m</td><td>49.88 m</td><td>99.76 m</td><td>—</td><td>—</td>",
                                                   // Precision holds no criterion of accuracy.
                                                   "<td>≤ 50 m</td><td>—</td><td class=\"fail\">"};
}

void TestTestReport::accuracy()
{
    QFETCH(bool, withReference);
    QFETCH(QStringList, parts);
    ReportFacts facts = JudgedFacts(false);
    facts.accuracy = TwoFixes(withReference);
    facts.referenceSource = "typed";
    // Judge is handed the verdict alone, so the figures and the flag for positioning have to be in
    // it before the call. Without Judge, the hand-written criteria would have no row for CEP95.
    facts.verdict->accuracy = facts.accuracy;
    facts.verdict->sendsPositioning = true;
    VerdictCriteria criteria;
    criteria.maxCep95M = 50;
    Judge(criteria, &*facts.verdict);
    const QString html = TestReportHtml(facts);
    // A failure prints the page from the accuracy heading on. If the heading is missing, indexOf
    // gives -1 and the excerpt starts at the top of the page.
    for (const QString &part : parts)
        QVERIFY2(html.contains(part), qPrintable(part + "\n" + html.mid(html.indexOf("定位精度"), 1500)));
}

// Each row is a literal piece of the page, tags included and without white space between them, so
// a change to the markup breaks rows even where the figures stay right.
void TestTestReport::holds_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("serial number escaped") << "<dd>SN&lt;7&gt;&amp;</dd>";
    QTest::newRow("address") << "<dt>终端地址</dt><dd>173041</dd>";
    QTest::newRow("service frequency") << "<dt>服务频度</dt><dd>60 s</dd>";
    QTest::newRow("start") << "<dd>2026-12-16 04:15:00</dd>";
    QTest::newRow("end") << "<dd>2026-12-16 05:15:30</dd>";
    QTest::newRow("method") << "<dt>测试方式</dt><dd>混合测试</dd>";
    // After the times come too early 1, failed 0, suppressed 0, no feedback 1, no position 0 and
    // unfinished 0, in the order of the headings checked under "outcome columns".
    QTest::newRow("positioning row: each request's outcome in its column")
        << "<tr><td>定位</td><td>10</td><td>8</td><td>80.00%</td><td>120 / 300 / 310 ms (n=9)</td>"
           "<td>定位: 900 / 1500 / 1600 ms (n=8)</td><td>1</td><td>0</td><td>0</td><td>1</td><td>0</td><td>0</td></tr>";
    QTest::newRow("message row without answers")
        << "<tr><td>通信</td><td>5</td><td>4</td><td>80.00%</td><td>—</td><td>回收: —</td><td>0</td><td>1</td>"
           "<td>0</td><td>0</td><td>0</td><td>0</td></tr>";
    QTest::newRow("outcome columns")
        << "<th rowspan=\"2\">频度未到</th><th rowspan=\"2\">失败</th><th rowspan=\"2\">系统抑制</th>"
           "<th colspan=\"2\">未应答</th><th rowspan=\"2\">未结束</th></tr><tr><th>无反馈</th><th>无定位/回收</th></tr>";
    // Positions 3, messages from others 7 and CRC errors 1 are set in the sample; the remaining
    // counts are left alone and must read 0.
    QTest::newRow("answers no request waited for, apart")
        << "无对应申请的应答（不计为成功）：定位3，反馈0，本机报文0，他人报文7，结束后0；收到CRC错误报文1。";
    QTest::newRow("time zone") << "<dt>时区</dt><dd>UTC+08:00 (Asia/Shanghai, CST)</dd>";
    QTest::newRow("port and baud") << "<dt>串口</dt><dd>/dev/ttyUSB0, 115200 bps</dd>";
    QTest::newRow("program version") << "<dt>程序版本</dt><dd>corvane-run 1.0.1</dd>";
    QTest::newRow("prints on A4") << "@page{size:A4";
    QTest::newRow("suppressions") << "<dt>系统抑制</dt><dd>3</dd>";
    QTest::newRow("port losses") << "<dt>串口丢失</dt><dd>2</dd>";
    QTest::newRow("chart embedded") << "<img alt=\"波束\" src=\"data:image/png;base64,iVBORw==\">";
    QTest::newRow("prints without splitting a chart") << "break-inside:avoid";
}

void TestTestReport::holds()
{
    QFETCH(QString, part);
    const QString html = TestReportHtml(SampleFacts());
    QVERIFY2(html.contains(part), qPrintable(part));
}

void TestTestReport::selfContained()
{
    const QString html = TestReportHtml(SampleFacts());
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    // The sample includes a chart, so this also covers images: they have to be data URIs. Even a
    // namespace address in the markup would fail the check.
    QVERIFY(!html.contains("http:") && !html.contains("https:") && !html.contains("<link") && !html.contains("<script"));
}

// A report from a run without a window says why it has no charts.
void TestTestReport::noteInPlaceOfCharts()
{
    ReportFacts facts = SampleFacts();
    facts.charts.clear();
    // With neither charts nor a note the heading goes too, so no empty section is left behind.
    QVERIFY(!TestReportHtml(facts).contains("<h2>图表</h2>"));
    facts.chartsNote = "<无图表>";
    const QString html = TestReportHtml(facts);
    QVERIFY(html.contains("<h2>图表</h2><p>&lt;无图表&gt;</p>"));
    QVERIFY(!html.contains("<img"));
}

// From corvane-run: the verdict, how the run ended, and each criterion with
// its figure; from the window: a sentence that says no criteria were set.
void TestTestReport::verdict_data()
{
    QTest::addColumn<ReportFacts>("facts");
    QTest::addColumn<QStringList>("parts");
    // The reason is free text and its >= arrives escaped, whereas the table writes the sign ≥ or ≤
    // by the kind of limit.
    QTest::newRow("failed") << JudgedFacts(false)
                            << QStringList{"<span class=\"verdict fail\">FAIL</span> 结束方式：duration，退出状态：1",
                                           "<li class=\"fail\">criterion positioning min-success-rate &gt;= 95% "
                                           "failed: 80.00%</li>",
                                           "<tr><td>min-success-rate positioning</td><td>≥ 95%</td><td>80.00%</td>"
                                           "<td class=\"fail\">未满足</td></tr>",
                                           "<tr><td>max-response-ms positioning feedback</td><td>≤ 2000 ms</td>"
                                           "<td>300 ms</td><td class=\"pass\">满足</td></tr>"};
    QTest::newRow("passed") << JudgedFacts(true)
                            << QStringList{"<span class=\"verdict pass\">PASS</span> 结束方式：duration，退出状态：0"};
    // A verdict with an empty list of criteria is not the same as no verdict: the first still
    // shows PASS and says no criteria were set, the second shows the operator's sentence.
    ReportFacts noCriteria = JudgedFacts(true);
    noCriteria.verdict->criteria.clear();
    QTest::newRow("passed without criteria") << noCriteria << QStringList{"PASS</span>", "<p>未设判定标准</p>"};
    QTest::newRow("exported from the window")
        << SampleFacts() << QStringList{"<h2>判定</h2><p>由操作员导出，无判定标准</p><h2>结果</h2>"};
}

void TestTestReport::verdict()
{
    QFETCH(ReportFacts, facts);
    QFETCH(QStringList, parts);
    const QString html = TestReportHtml(facts);
    for (const QString &part : parts)
        QVERIFY2(html.contains(part), qPrintable(part));
    // Checked for each row in both directions: the operator's sentence must appear without a
    // verdict and must be absent with one.
    QCOMPARE(html.contains("由操作员导出"), !facts.verdict.has_value());
}

// No self-check in the run: the report says so where the beam chart would be.
void TestTestReport::noteInPlaceOfAChartWithoutData()
{
    ReportFacts facts = SampleFacts();
    // A chart with no image data has its title printed as a paragraph, in its place in the list,
    // so the title here is a whole sentence. The second entry shows that later charts still
    // follow.
    facts.charts = {{QStringLiteral("本次测试无自检（波束）报告。"), QByteArray()},
                    {QStringLiteral("成功率"), QByteArray("\x89PNG", 4)}};
    const QString html = TestReportHtml(facts);
    QVERIFY(html.contains("<h2>图表</h2><p>本次测试无自检（波束）报告。</p><figure><img alt=\"成功率\""));
    QCOMPARE(html.count("<img"), 1);
}

void TestTestReport::timeZone_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("text");
    const QDate day(2026, 12, 16);
    const QTime time(4, 15);
    QTest::newRow("offset only") << QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600) << "UTC+08:00";
    // The offset is -12600 s. The sign belongs to the whole offset, so the result is -03:30 and
    // not -04:30, which rounding the hours down would give.
    QTest::newRow("west, half hours") << QDateTime(day, time, Qt::OffsetFromUTC, -(3 * 3600 + 1800)) << "UTC-03:30";
    QTest::newRow("UTC") << QDateTime(day, time, Qt::UTC) << "UTC+00:00";
    QTest::newRow("a named zone") << QDateTime(day, time, QTimeZone("Asia/Shanghai"))
                                  << "UTC+08:00 (Asia/Shanghai, CST)";
}

void TestTestReport::timeZone()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, text);
    QCOMPARE(TimeZoneText(at), text);
}

// The card check at 04:15:00 opens the run; the test starts with its first
// request. A request left without its feedback and one left without its
// position are told apart, for positions and messages alike.
void TestTestReport::factsOfAScriptedRun()
{
    using namespace ScriptedFrames;
    ScriptedRun run;
    // Times are milliseconds after the epoch and run in ascending order, each answer following the
    // request it belongs to.
    run.Position(2500);                        // no feedback, no position
    run.Position(4000);                        // its feedback, no position
    run.Feed(4100, FeedbackReport("00", "DWSQ"));
    run.Position(6000);                        // both
    run.Feed(6100, FeedbackReport("00", "DWSQ"));
    run.Feed(6900, PositionReport());
    run.Message(8000);                         // its feedback, no return
    run.Feed(8100, FeedbackReport("00", "TXSQ"));
    run.Message(10000);                        // neither
    run.Message(12000);                        // both
    run.Feed(12100, FeedbackReport("00", "TXSQ"));
    run.Feed(12500, MessageReport(0));

    const ReportFacts facts = ReportFactsOf(run.session, run.evidence);
    // The test spans the first request to the last frame fed, at 12500. The page shows whole
    // seconds, so 2500 ms after 04:15:00 reads 04:15:02.
    QCOMPARE(facts.start, ScriptedRun::Epoch().addMSecs(2500));
    QCOMPARE(facts.end, ScriptedRun::Epoch().addMSecs(12500));
    // The request at 2500 got no feedback; those at 2500 and 4000 got no position. For messages,
    // 10000 lacks feedback, and 8000 and 10000 lack the return.
    QCOMPARE(facts.positioning.feedback.unanswered, 1);
    QCOMPARE(facts.positioning.answer.unanswered, 2);
    QCOMPARE(facts.messages.feedback.unanswered, 1);
    QCOMPARE(facts.messages.answer.unanswered, 2);
    QVERIFY(!facts.verdict);
    const QString html = TestReportHtml(facts);
    QVERIFY(html.contains("<dt>开始</dt><dd>2026-12-16 04:15:02</dd>"));
    // Of each three, one succeeded, one got nothing and one only its feedback.
    QVERIFY(html.contains("<tr><td>定位</td><td>3</td><td>1</td><td>33.33%</td>"));
    // In the outcome columns a request counts once: the one with nothing under no feedback, the
    // one with feedback alone under no position. Both rows end in these cells.
    QVERIFY(html.contains("<td>0</td><td>0</td><td>0</td><td>1</td><td>1</td><td>0</td></tr>"));
    QVERIFY(html.contains("<tr><td>通信</td><td>3</td><td>1</td><td>33.33%</td>"));
}

// Runs on QCoreApplication, so no display is needed; the charts here are plain bytes and nothing
// is drawn.
QTEST_GUILESS_MAIN(TestTestReport)
#include "tst_testreport.moc"
