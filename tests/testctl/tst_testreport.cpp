// The report page from given facts: every figure where a reader looks for
// it, texts escaped, charts embedded, and nothing fetched from elsewhere.

#include "TestReport.h"

#include <QtTest>

namespace {

ReportFacts SampleFacts()
{
    ReportFacts f;
    f.terminalAddress = "173041";
    f.serviceFreq = "60 s";
    f.serialNo = "SN<7>&";
    f.start = QDateTime(QDate(2026, 12, 16), QTime(4, 15, 0));
    f.end = QDateTime(QDate(2026, 12, 16), QTime(5, 15, 30));
    f.method = QStringLiteral("混合测试");
    f.period = "60 s";
    f.positioning = {QStringLiteral("定位"), 10, 8, QStringLiteral("成功率:80.00%"), {9, 120, 300, 310, 1},
                     {8, 900, 1500, 1600, 2}, QStringLiteral("定位"), 0, 2};
    f.messages = {QStringLiteral("通信"), 5, 4, QStringLiteral("成功率:80.00%"), {}, {}, QStringLiteral("回收"), 1, 0};
    f.suppressions = 3;
    f.portLosses = 2;
    f.charts = {{QStringLiteral("波束"), QByteArray("\x89PNG", 4)}};
    return f;
}

} // namespace

class TestTestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void holds_data();
    void holds();
    void selfContained();
    void noteInPlaceOfCharts();
};

void TestTestReport::holds_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("serial number escaped") << "<dd>SN&lt;7&gt;&amp;</dd>";
    QTest::newRow("address") << "<dt>终端地址</dt><dd>173041</dd>";
    QTest::newRow("service frequency") << "<dt>服务频度</dt><dd>60 s</dd>";
    QTest::newRow("start") << "<dd>2026-12-16 04:15:00</dd>";
    QTest::newRow("end") << "<dd>2026-12-16 05:15:30</dd>";
    QTest::newRow("method") << "<dt>测试方式</dt><dd>混合测试</dd>";
    QTest::newRow("positioning row")
        << "<tr><td>定位</td><td>10</td><td>8</td><td>成功率:80.00%</td><td>120 / 300 / 310 ms (n=9)</td>"
           "<td>定位: 900 / 1500 / 1600 ms (n=8)</td><td>0</td><td>2</td><td>3</td></tr>";
    QTest::newRow("message row without answers")
        << "<tr><td>通信</td><td>5</td><td>4</td><td>成功率:80.00%</td><td>—</td><td>回收: —</td><td>1</td><td>0</td><td>0</td></tr>";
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
    QVERIFY(!html.contains("http:") && !html.contains("https:") && !html.contains("<link") && !html.contains("<script"));
}

// A report from a run without a window says why it has no charts.
void TestTestReport::noteInPlaceOfCharts()
{
    ReportFacts facts = SampleFacts();
    facts.charts.clear();
    QVERIFY(!TestReportHtml(facts).contains("<h2>图表</h2>"));
    facts.chartsNote = "<无图表>";
    const QString html = TestReportHtml(facts);
    QVERIFY(html.contains("<h2>图表</h2><p>&lt;无图表&gt;</p>"));
    QVERIFY(!html.contains("<img"));
}

QTEST_GUILESS_MAIN(TestTestReport)
#include "tst_testreport.moc"
