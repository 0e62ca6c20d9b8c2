// The served page in a real browser (Debian's Chromium, headless, driven by
// chromedriver): a bench of three simulated terminals under corvane-run,
// one of which loses its line. The table shows what the simulators
// counted, the lost terminal within two seconds of the run seeing it go,
// the page fits a phone's width, and the browser asked no host but the
// bench's.

#include "BenchRun.h"
#include "PtyPeer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {

const QByteArray kToken = "page-bench-token-0123456789";

// The table's columns as the bench window has them.
enum Column { Requests = 6, Successes = 7, Sent = 9, MsgSuccesses = 10 };

} // namespace

class TstServePage : public QObject {
    Q_OBJECT

private slots:
    void theTableAsTheSimulatorsCountedIt();
};

void TstServePage::theTableAsTheSimulatorsCountedIt()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty())
        QSKIP("chromedriver is not installed (Debian's chromium-driver)");
    PortLinkSandbox sandbox;
    QTemporaryDir folder;
    QFile token(folder.filePath(QStringLiteral("token")));
    QVERIFY(token.open(QIODevice::WriteOnly));
    token.write(kToken);
    token.close();
    BenchRun bench(folder.path());
    QVERIFY2(bench.StartSims({{}, {"--seed", "2", "--fail-rate", "0.3"}, {"--outage-after", "5", "--outage-for", "60"}}),
             qPrintable(bench.Error()));
    QVERIFY2(bench.StartRun({"--test", "mixed", "--period", "1", "--count", "10", "--grace", "2", "--port-wait", "3",
                             "--serve", "0", "--serve-token-file", token.fileName(), "--serve-linger", "60"}),
             qPrintable(bench.Error()));

    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString shots = QDir::tempPath();
    browser.start(QStringLiteral("python3"),
                  {QStringLiteral(CORVANE_SERVE_TESTS "/browse_page.py"), QStringLiteral("--url"),
                   QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(bench.Port()).arg(QString::fromLatin1(kToken)),
                   QStringLiteral("--seconds"), QStringLiteral("20"), QStringLiteral("--shots"), shots});
    QVERIFY(browser.waitForStarted(5000));
    QVERIFY2(bench.Run().WaitForOutput(QStringLiteral("for it to come back"), 15000), qPrintable(bench.Run().Out()));
    const qint64 lostAt = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(bench.Run().WaitForOutput(QStringLiteral("bench (terminals: 3"), 30000));
    QVERIFY(browser.waitForFinished(60000));
    QCOMPARE(browser.exitCode(), 0);

    QList<QJsonObject> samples;
    for (const QByteArray &line : browser.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            samples.append(QJsonDocument::fromJson(line).object());
    }
    QVERIFY(samples.size() > 10);
    const QJsonObject network = samples.takeLast();

    // Lost within two seconds, and failing from then on, also once its run
    // stops waiting for the device; the others never lost.
    qint64 shownLostAt = 0;
    for (const QJsonObject &s : samples) {
        const QJsonArray lost = s.value(QLatin1String("lost")).toArray();
        if (lost.size() != 3)
            continue;
        if (lost[2].toBool() && shownLostAt == 0)
            shownLostAt = qint64(s.value(QLatin1String("t")).toDouble());
        QVERIFY(!lost[0].toBool() && !lost[1].toBool());
        if (shownLostAt != 0) {
            QVERIFY(lost[2].toBool());
            QCOMPARE(s.value(QLatin1String("rows")).toArray()[2].toArray().last().toString(), QStringLiteral("FAIL"));
        }
    }
    QVERIFY(shownLostAt != 0);
    qInfo("the lost terminal showed %lld ms after the run saw it go", shownLostAt - lostAt);
    QVERIFY2(shownLostAt - lostAt < 2000, qPrintable(QString::number(shownLostAt - lostAt)));

    // The run is over: the last sample shows its final figures.
    const QJsonArray rows = samples.last().value(QLatin1String("rows")).toArray();
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject counts = bench.Sim(i).Stop();
        const QJsonArray cells = rows[i].toArray();
        const auto cell = [&cells](Column c) { return cells[int(c)].toString().toInt(); };
        QCOMPARE(cells[2].toString(), BenchRun::Address(i));
        QCOMPARE(cell(Requests), Count(counts, "requests", "DWSQ"));
        QCOMPARE(cell(Successes), Count(counts, "reports", "DWXX"));
        QCOMPARE(cell(Sent), Count(counts, "requests", "TXSQ"));
        QCOMPARE(cell(MsgSuccesses), Count(counts, "messages", "intact"));
    }
    QCOMPARE(rows[2].toArray().last().toString(), QStringLiteral("FAIL"));

    // Nothing from anywhere but the bench; no page wider than a phone.
    const QJsonArray urls = network.value(QLatin1String("network")).toArray();
    QVERIFY(urls.size() >= 2);
    for (const QJsonValue &url : urls) {
        const QUrl u(url.toString());
        QVERIFY2(u.host() == QLatin1String("127.0.0.1") && u.port() == bench.Port(), qPrintable(url.toString()));
    }
    QVERIFY2(network.value(QLatin1String("phoneOverflow")).toInt() <= 0,
             qPrintable(QString::number(network.value(QLatin1String("phoneOverflow")).toInt())));
    bench.Run().Signal(SIGTERM);
    QVERIFY(bench.Run().Finish(10000));
}

QTEST_GUILESS_MAIN(TstServePage)
#include "tst_servepage.moc"
