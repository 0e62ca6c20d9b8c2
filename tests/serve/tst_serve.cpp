// corvane-run --serve against three simulated terminals, as a lab uses it:
// who may read what (one table), the API's JSON against the summary the run
// prints, the metrics through Prometheus's own checker and against that
// JSON and the simulators' counts, and a crowd of clients with one that
// never reads.

#include "BenchRun.h"
#include "HttpGet.h"
#include "PtyPeer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kToken = "lab-bench-token-0123456789";

// "name{labels}" -> value, for every sample of the exposition.
QMap<QString, double> Samples(const QByteArray &text)
{
    QMap<QString, double> samples;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.lastIndexOf(' ');
        samples.insert(QString::fromUtf8(line.left(space)), line.mid(space + 1).toDouble());
    }
    return samples;
}

QString Labels(int terminal, const QString &extra = QString())
{
    const QString address = BenchRun::Address(terminal);
    return QStringLiteral("{terminal=\"%1\",port=\"COM%1\",address=\"%2\",serial_no=\"%2\"%3}")
        .arg(terminal + 1)
        .arg(address, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
}

// promtool's verdict: empty when the exposition passes, else what it says.
QString PromtoolProblems(const QByteArray &metrics)
{
    QProcess promtool;
    promtool.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
    if (!promtool.waitForStarted(5000))
        return QStringLiteral("promtool did not start (Debian's prometheus package)");
    promtool.write(metrics);
    promtool.closeWriteChannel();
    promtool.waitForFinished(20000);
    const QString said = QString::fromUtf8(promtool.readAllStandardOutput() + promtool.readAllStandardError());
    return promtool.exitCode() == 0 && said.trimmed().isEmpty() ? QString() : said;
}

// A client that asks for the live stream and never reads a byte, with a
// tiny receive window: the server's queue for it can only grow.
int NeverReadingClient(quint16 port, const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::write(fd, request.constData(), std::size_t(request.size())) != request.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The server dropped it: the connection was reset or closed.
bool Dropped(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR))
        return true;
    return false;
}

} // namespace

class TstServe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void whoMayReadWhat_data();
    void whoMayReadWhat();
    void aCrowdAndAClientThatNeverReads();
    void theEndAsTheSummaryAndPrometheusSeeIt();

private:
    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
    BenchRun *m_pBench = nullptr;
};

void TstServe::initTestCase()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
    QFile token(m_pFolder->filePath(QStringLiteral("token")));
    QVERIFY(token.open(QIODevice::WriteOnly));
    token.write(kToken + '\n');
    token.close();
    m_pBench = new BenchRun(m_pFolder->path());
    // Answers of every kind: failures, suppressions, damaged returns.
    QVERIFY2(m_pBench->StartSims({{"--seed", "1", "--fail-rate", "0.2"},
                                  {"--seed", "2", "--suppress-rate", "0.2"},
                                  {"--seed", "3", "--crc-error-rate", "0.3", "--no-fix-rate", "0.2"}}),
             qPrintable(m_pBench->Error()));
    QVERIFY2(m_pBench->StartRun({"--test", "mixed", "--period", "1", "--count", "24", "--grace", "2", "--json",
                                 "--serve", "127.0.0.1:0", "--serve-token-file", token.fileName(), "--serve-linger",
                                 "120"}),
             qPrintable(m_pBench->Error()));
}

void TstServe::cleanupTestCase()
{
    delete m_pBench;
    delete m_pFolder;
    delete m_pSandbox;
}

// A token once set is asked of every client, the loopback's too; the
// method is judged first, then the path, then the token.
void TstServe::whoMayReadWhat_data()
{
    QTest::addColumn<QByteArray>("request");   // "%T": the token
    QTest::addColumn<int>("status");

    const QByteArray bearer = "Authorization: Bearer %T\r\n";
    const auto get = [](const QByteArray &target, const QByteArray &headers = QByteArray()) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    };
    QTest::newRow("page, no token") << get("/") << 401;
    QTest::newRow("API, no token") << get("/api/bench") << 401;
    QTest::newRow("metrics, no token") << get("/metrics") << 401;
    QTest::newRow("stream, no token") << get("/events") << 401;
    QTest::newRow("API, wrong token") << get("/api/bench?token=lab-bench-token-0123456788") << 401;
    QTest::newRow("API, token's prefix") << get("/api/bench?token=lab-bench") << 401;
    QTest::newRow("API, wrong bearer") << get("/api/bench", "Authorization: Bearer nope\r\n") << 401;
    QTest::newRow("API, basic scheme") << get("/api/bench", "Authorization: Basic %T\r\n") << 401;
    QTest::newRow("page, bearer") << get("/", bearer) << 200;
    QTest::newRow("API, bearer") << get("/api/bench", bearer) << 200;
    QTest::newRow("metrics, query token") << get("/metrics?token=%T") << 200;
    QTest::newRow("a file of the machine") << get("/etc/passwd?token=%T") << 404;
    QTest::newRow("climbing out") << get("/../../etc/passwd", bearer) << 404;
    QTest::newRow("the page's file name") << get("/bench.html", bearer) << 404;
    QTest::newRow("a resource path") << get("/:/serve/bench.html", bearer) << 404;
    QTest::newRow("API with a slash") << get("/api/bench/", bearer) << 404;
    QTest::newRow("unknown path, no token") << get("/admin") << 404;
    for (const char *method : {"POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS", "CONNECT", "TRACE"})
        QTest::newRow(method) << QByteArray(method) + " /api/bench HTTP/1.1\r\nHost: x\r\n" + bearer
                + "Content-Length: 0\r\n\r\n" << 405;
    QTest::newRow("malformed") << QByteArray("GET\r\n\r\n") << 400;
    QTest::newRow("head too large") << get("/", "X: " + QByteArray(9000, 'a') + "\r\n") << 431;
}

void TstServe::whoMayReadWhat()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const HttpReply reply = SendRaw(m_pBench->Port(), QByteArray(request).replace("%T", kToken));
    QCOMPARE(reply.status, status);
    if (status == 200) {
        QVERIFY(reply.body.contains("COM") || reply.body.contains("<html"));
        return;
    }
    // No figure of the bench, nor anything of the page.
    for (const char *figure : {"173041", "COM1", "corvane_", "terminals", "<html"})
        QVERIFY2(!reply.body.contains(figure), reply.body.constData());
    if (status == 401)
        QVERIFY(reply.headers.value("www-authenticate").startsWith("Bearer"));
    if (status == 405)
        QCOMPARE(reply.headers.value("allow"), QByteArray("GET"));
}

// 200 clients at once, each reading the live stream, and one that never
// reads: every client is answered, the server's answers to a probe stay
// quick (the longest is its event loop's longest stall, and more), and the
// client that never reads is dropped before the run's memory grows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(CORVANE_ASAN)
constexpr qint64 kCrowdMemoryBoundKb = 256 * 1024;
#else
constexpr qint64 kCrowdMemoryBoundKb = 64 * 1024;
#endif

void TstServe::aCrowdAndAClientThatNeverReads()
{
    const quint16 port = m_pBench->Port();
    const qint64 pid = m_pBench->Run().Pid();
    const qint64 before = m_pBench->ResidentKb(pid);
    const int slow = NeverReadingClient(port, "GET /events?token=" + kToken + " HTTP/1.1\r\n\r\n");
    QVERIFY(slow >= 0);
    // And one that never finishes its request.
    const int silent = NeverReadingClient(port, "GET /metrics HTTP/1.1\r\n");
    QVERIFY(silent >= 0);

    std::atomic<bool> probing{true};
    std::atomic<qint64> longestProbeMs{0};
    std::atomic<int> probes{0};
    std::thread probe([&] {
        while (probing) {
            QElapsedTimer t;
            t.start();
            const HttpReply reply = Get(port, "/metrics", "Authorization: Bearer " + kToken + "\r\n");
            if (reply.status == 200)
                ++probes;
            longestProbeMs = std::max<qint64>(longestProbeMs, t.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    for (auto &client : crowd) {
        QVERIFY(client->waitForConnected(5000));
        client->write("GET /events HTTP/1.1\r\nAuthorization: Bearer " + kToken + "\r\n\r\n");
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<bool> answered(crowd.size(), false);
    int streaming = 0;
    bool slowDropped = false;
    bool silentDropped = false;
    while (clock.elapsed() < 60000 && !(streaming == 200 && slowDropped && silentDropped)) {
        QTest::qWait(100);
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            if (crowd[i]->readAll().contains("event: bench") && !answered[i]) {
                answered[i] = true;
                ++streaming;
            }
        }
        slowDropped = slowDropped || Dropped(slow);
        silentDropped = silentDropped || Dropped(silent);
    }
    const qint64 after = m_pBench->ResidentKb(pid);
    probing = false;
    probe.join();
    ::close(slow);
    ::close(silent);
    qInfo("crowd of 200: %d probes answered, the slowest in %lld ms; memory %lld kB before, %lld kB after; the "
          "client that never read dropped after %s",
          probes.load(), qlonglong(longestProbeMs.load()), qlonglong(before), qlonglong(after),
          slowDropped ? qPrintable(QString::number(clock.elapsed()) + QStringLiteral(" ms")) : "never");
    QCOMPARE(streaming, 200);
    QVERIFY(slowDropped);
    QVERIFY(silentDropped);
    QVERIFY(probes > 0);
    // A few milliseconds on a quiet machine; a two-core CI machine running
    // eight tests, a sanitizer build and a fuzzer beside this one stretched
    // a probe past a second. A stalled loop would hold it for the 10 s
    // a silent client is given.
    QVERIFY2(longestProbeMs < 3000, qPrintable(QString::number(longestProbeMs)));
    // AddressSanitizer keeps freed memory aside and shadows all of it: the
    // bound holds for the program users run.
    QVERIFY2(after - before < kCrowdMemoryBoundKb, qPrintable(QString::number(after - before)));
}

// Once the summary is printed, the server holds the very verdict the run
// printed: the API's JSON is the summary's, and each counter of the
// metrics is that JSON's figure, which the simulators' counts confirm.
void TstServe::theEndAsTheSummaryAndPrometheusSeeIt()
{
    RunProcess &run = m_pBench->Run();
    QVERIFY2(run.WaitForOutput(QStringLiteral("\"exit_status\""), 60000), qPrintable(run.Err()));
    QTRY_VERIFY_WITH_TIMEOUT(run.Out().endsWith(QLatin1Char('\n')), 5000);
    const QByteArray printed = run.Out().trimmed().toUtf8();
    const QByteArray bearer = "Authorization: Bearer " + kToken + "\r\n";
    const HttpReply api = Get(m_pBench->Port(), "/api/bench", bearer);
    QCOMPARE(api.status, 200);
    QCOMPARE(api.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(api.body.trimmed(), printed);

    const HttpReply metrics = Get(m_pBench->Port(), "/metrics", bearer);
    QCOMPARE(metrics.status, 200);
    QVERIFY(metrics.headers.value("content-type").startsWith("text/plain; version=0.0.4"));
    const QString problems = PromtoolProblems(metrics.body);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    const QMap<QString, double> m = Samples(metrics.body);
    const QJsonArray terminals = QJsonDocument::fromJson(printed).object().value(QLatin1String("terminals")).toArray();
    QCOMPARE(terminals.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject t = terminals[i].toObject();
        const QJsonObject pos = t.value(QLatin1String("positioning")).toObject();
        const QJsonObject msg = t.value(QLatin1String("messages")).toObject();
        const QJsonObject counts = m_pBench->Sim(i).Stop();
        const auto at = [&](const char *name, const QString &extra = QString()) {
            const QString key = QLatin1String(name) + Labels(i, extra);
            return m.contains(key) ? m.value(key) : -1.0;
        };
        const auto json = [](const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toDouble(); };
        QCOMPARE(at("corvane_requests_total", "kind=\"positioning\""), json(pos, "requests"));
        QCOMPARE(at("corvane_requests_total", "kind=\"positioning\""), double(Count(counts, "requests", "DWSQ")));
        QCOMPARE(at("corvane_request_successes_total", "kind=\"positioning\""), json(pos, "successes"));
        QCOMPARE(at("corvane_request_successes_total", "kind=\"positioning\""), double(Count(counts, "reports", "DWXX")));
        QCOMPARE(at("corvane_requests_total", "kind=\"messages\""), json(msg, "sent"));
        QCOMPARE(at("corvane_messages_sent_total"), double(Count(counts, "requests", "TXSQ")));
        QCOMPARE(at("corvane_request_successes_total", "kind=\"messages\""), json(msg, "successes"));
        QCOMPARE(at("corvane_messages_received_total"), json(msg, "received"));
        QCOMPARE(at("corvane_message_crc_errors_total"), json(msg, "crc_errors"));
        QCOMPARE(at("corvane_suppressions_total"), json(t, "suppressions"));
        QCOMPARE(at("corvane_port_losses_total"), json(t, "port_losses"));
        const QJsonObject pOutcomes = pos.value(QLatin1String("outcomes")).toObject();
        for (auto o = pOutcomes.begin(); o != pOutcomes.end(); ++o)
            QCOMPARE(at("corvane_request_outcomes_total", QStringLiteral("kind=\"positioning\",outcome=\"%1\"").arg(o.key())),
                     o.value().toDouble());
        const QJsonObject times = t.value(QLatin1String("response_times")).toObject();
        QVERIFY(times.contains(QLatin1String("positioning_position")));
        for (auto k = times.begin(); k != times.end(); ++k) {
            const QString kind = QStringLiteral("kind=\"%1\"").arg(k.key());
            const double count = json(k.value().toObject(), "count");
            QCOMPARE(at("corvane_response_time_seconds_count", kind), count);
            QCOMPARE(at("corvane_response_time_seconds_bucket", kind + QStringLiteral(",le=\"+Inf\"")), count);
            // The 95th percentile lies in the first bucket that holds 95 %.
            const double p95S = json(k.value().toObject(), "p95_ms") / 1000;
            QVERIFY(at("corvane_response_time_seconds_bucket", kind + QStringLiteral(",le=\"120\"")) >= 0.95 * count
                    || p95S > 120);
        }
        const QJsonValue rate = pos.value(QLatin1String("success_rate"));
        QCOMPARE(qRound(at("corvane_success_ratio", "kind=\"positioning\"") * 10000), qRound(rate.toDouble() * 100));
        QCOMPARE(at("corvane_verdict_pass"), t.value(QLatin1String("verdict")).toString() == QLatin1String("pass") ? 1.0 : 0.0);
    }
    run.Signal(SIGTERM);
    QVERIFY(run.Finish(10000));
}

QTEST_GUILESS_MAIN(TstServe)
#include "tst_serve.moc"
