// The window and corvane-run hold the same terminal object: on the same
// simulated terminal (same seed, same faults) and the same test they ask
// the same, count the same and journal the same, apart from the times.

#include "E2eFixture.h"
#include "JournalRows.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr int kRequests = 6;

const QStringList kSimArguments = {"--service-freq", "0", "--seed", "11", "--fail-rate", "0.2",
                                   "--crc-error-rate", "0.2", "--no-fix-rate", "0.2"};

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString OnlyJournal(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*_journal_*.csv")}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
}

// What does not depend on when it happened, from the test's first request
// on: the local time, the run's clock and the response times differ, and
// so do the frames that carry the time of day (positions).
QStringList Timeless(const QList<JournalRow> &rows)
{
    QStringList lines;
    bool testing = false;
    for (const JournalRow &row : rows) {
        testing = testing || (row.value("direction") == QLatin1String("sent") && row.value("instruction") != "ICJC");
        if (!testing)
            continue;
        QStringList cells = {row.value("direction"), row.value("instruction"), row.value("user_address"),
                             row.value("outcome")};
        if (row.value("direction") == QLatin1String("sent"))
            cells << row.value("shown") << row.value("frame_hex");
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

int Field(const QJsonObject &summary, const char *group, const char *key)
{
    return summary.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toInt(-1);
}

} // namespace

class TstFacesAgree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRunSameCountsSameJournal();

private:
    QTemporaryDir m_config;
};

void TstFacesAgree::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QStandardPaths::setTestModeEnabled(true);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
}

void TstFacesAgree::sameRunSameCountsSameJournal()
{
    E2eRig rig;

    // corvane-run first, in a folder of its own.
    QVERIFY(rig.StartSim(kSimArguments));
    QTemporaryDir runFolder;
    QProcess run;
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(headless);
    run.setWorkingDirectory(runFolder.path());
    run.start(QStringLiteral(CORVANE_RUN_PATH),
              {"--port", "COM1", "--test", "mixed", "--count", QString::number(kRequests), "--period", "1",
               "--serial-no", E2eRig::kSerialNo, "--json"});
    QVERIFY(run.waitForFinished(40000));
    const QJsonObject summary = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    QVERIFY2(!summary.isEmpty(), run.readAllStandardError().constData());
    const QJsonObject runCounts = rig.sim.Stop();

    // Then the window, the operator doing what corvane-run did.
    QVERIFY(rig.StartSim(kSimArguments));
    // The port panel names its device only when the simulator's COM link is
    // seen; opened on another device, the operator closes and opens again.
    QVERIFY(rig.OpenPort());
    for (int tries = 0; tries < 3 && rig.dlg.Terminal().DeviceName() != rig.sim.DevicePath(); ++tries) {
        rig.Click("IDC_OPEN");
        QTest::qWait(500);
        QVERIFY(rig.OpenPort());
    }
    QCOMPARE(rig.dlg.Terminal().DeviceName(), rig.sim.DevicePath());
    // As an operator would, the card check is asked again if no answer comes.
    for (int tries = 0; tries < 3 && rig.Text(IDC_LOCAL_ADDR).isEmpty(); ++tries) {
        rig.Click("IDC_IC_CHECK");
        if (QTest::qWaitFor([&] { return !rig.Text(IDC_LOCAL_ADDR).isEmpty(); }, 2000))
            break;
    }
    QVERIFY2(rig.Text(IDC_LOCAL_ADDR) == QStringLiteral("173041"),
             qPrintable(QStringLiteral("no card answer: simulator on %1, console on %2; simulator said: %3")
                            .arg(rig.sim.DevicePath(), rig.dlg.Terminal().DeviceName(),
                                 QString::fromUtf8(rig.sim.StandardError()))));
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    int requests = 0;
    QObject::connect(&rig.probe.Session(), &CTerminalSession::frameWritten, &rig.dlg, [&](const QByteArray &frame) {
        if ((frame.mid(1, 4) == "DWSQ" || frame.mid(1, 4) == "TXSQ") && ++requests == kRequests)
            QTimer::singleShot(0, &rig.dlg, [&] { rig.Choose("IDC_TEST_METHOD", U("普通模式")); });
    });
    rig.Choose("IDC_TEST_METHOD", U("混合测试"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.Scheduler().Running(), TestMethod::Normal, 15000);
    rig.WaitForQuiet(1500);
    QCOMPARE(requests, kRequests);
    rig.Click("IDC_OPEN");
    rig.dlg.Terminal().Finish();
    const QJsonObject windowCounts = rig.sim.Stop();

    // The same requests reached the same terminal, and the same answers came.
    const auto tested = [](QJsonObject counts, const char *group) {
        QJsonObject of = counts.value(QLatin1String(group)).toObject();
        of.remove(QStringLiteral("ICJC"));
        of.remove(QStringLiteral("ICXX"));
        return of;
    };
    for (const char *group : {"requests", "reports", "messages", "feedback"})
        QCOMPARE(tested(windowCounts, group), tested(runCounts, group));
    // The window's counters as the run kept them, and the ledger's outcomes.
    const CTestCounters &c = rig.probe.Counters();
    QCOMPARE(c.PosRequests(), Field(summary, "counters", "positioning_requests"));
    QCOMPARE(c.PosSuccesses(), Field(summary, "counters", "positioning_reports"));
    QCOMPARE(c.MsgTx(), Field(summary, "counters", "messages_sent"));
    QCOMPARE(c.MsgRx(), Field(summary, "counters", "messages_received"));
    QCOMPARE(c.MsgCrcErrors(), Field(summary, "counters", "messages_crc_errors"));
    const CRequestLedger &ledger = rig.dlg.Terminal().Evidence().Ledger();
    QCOMPARE(ledger.Tally(RequestType::Positioning).Requests(), Field(summary, "positioning", "requests"));
    QCOMPARE(ledger.Tally(RequestType::Positioning).Of(RequestOutcome::Succeeded),
             Field(summary, "positioning", "successes"));
    QCOMPARE(ledger.Tally(RequestType::Message).Requests(), Field(summary, "messages", "sent"));
    QCOMPARE(ledger.Tally(RequestType::Message).Of(RequestOutcome::Succeeded), Field(summary, "messages", "successes"));

    const QStringList runLines = Timeless(JournalRows(OnlyJournal(runFolder.path())));
    const QStringList windowLines = Timeless(JournalRows(OnlyJournal(QDir::currentPath())));
    QVERIFY(runLines.size() > kRequests * 2);
    QCOMPARE(windowLines, runLines);
}

QTEST_MAIN(TstFacesAgree)
#include "tst_facesagree.moc"
