// The window's test report after a mixed test against corvane-sim with
// faults of every kind: its figures are the simulator's own counts.

#include "E2eFixture.h"
#include "FailOnWarnings.h"
#include "ReportCells.h"

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class TstE2eReport : public QObject {
    Q_OBJECT

private slots:
    // The window reads and writes its settings here, never the operator's.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init() { FailOnQtWarnings(); }
    void reportFiguresEqualTheSimulatorsCounts();

private:
    QTemporaryDir m_config;
};

void TstE2eReport::reportFiguresEqualTheSimulatorsCounts()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0", "--seed", "5", "--crc-error-rate", "0.4", "--suppress-rate", "0.2",
                          "--fail-rate", "0.15", "--no-fix-rate", "0.2", "--corrupt-rate", "0.05"}));
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"), 3000);
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    rig.Choose("IDC_TEST_METHOD", U("混合测试"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.probe.Counters().PosRequests() + rig.probe.Counters().MsgTx() >= 14, 20000);
    rig.Choose("IDC_TEST_METHOD", U("普通模式"));
    rig.WaitForQuiet();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.html"));
    QCOMPARE(rig.probe.WriteTestReport(path), QString());
    const QJsonObject counts = rig.sim.Stop();
    // The comparison means something only if every fault happened.
    for (const char *fault : {"crc_error", "suppress", "fail", "no_fix"})
        QVERIFY2(Count(counts, "faults", fault) > 0, fault);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The count shown in the window starts again with each test method; the
    // report keeps the run's.
    CompareReportWithSim(html, counts);
    QCOMPARE(ReportFact(html, U("终端地址")), QStringLiteral("173041"));
    QCOMPARE(ReportFact(html, U("序列号")), QString::fromLatin1(E2eRig::kSerialNo));
    QCOMPARE(ReportFact(html, U("串口丢失")), QStringLiteral("0"));
    // Taken after the test was stopped, it names the test that ran.
    QCOMPARE(ReportFact(html, U("测试方式")), U("混合测试"));
    QCOMPARE(ReportFact(html, U("测试周期")), QStringLiteral("1 s"));
    QCOMPARE(ReportFact(html, U("串口")), rig.sim.DevicePath() + QStringLiteral(", 115200 bps"));
    // Judged as the run stands, without criteria: every kind of request
    // made succeeded at least once.
    QVERIFY2(html.contains(U("<h2>判定</h2><p><span class=\"verdict pass\">PASS</span> 导出时的判定，测试未结束</p>")),
             qPrintable(html));
    QVERIFY(html.contains(U("<p>未设判定标准</p>")));
    // No self-check was made: a sentence, not an empty chart; the rates,
    // response times and the positions' scatter are drawn (no reference: no
    // error over time).
    QVERIFY(html.contains(U("<p>本次测试无自检（波束）报告。</p>")));
    QVERIFY(html.contains(U("alt=\"定位散点图（东/北，米）\"")));
    QCOMPARE(html.count(QLatin1String("data:image/png;base64,")), 4);
}

QTEST_MAIN(TstE2eReport)
#include "tst_e2ereport.moc"
