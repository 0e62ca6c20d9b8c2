// What serving the bench costs: corvane-run with a bench of 8 simulated
// terminals at their service frequency, served on the loopback. Its
// processor time is measured for a stretch with no client, then for as
// long with three live pages (server-sent events) and a scraper of
// /metrics every 5 s; the difference is the serving's share of one core.
// Also the slowest answer to the scraper, which bounds the longest stall
// of the run's event loop while it serves.
//   bench_serve [seconds]   each stretch, 30 s by default, after a 10 s warm-up

#include "BenchLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTerminals = 8;
constexpr int kPages = 3;
constexpr int kScrapeMs = 5000;
constexpr double kCpuGoal = 0.5;   // percent of a core

// User and system time of a process, in seconds; -1 when unreadable.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the name, which may hold blanks, in brackets.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One scrape of /metrics; its time in ms, -1 when it got no whole answer.
qint64 Scrape(quint16 port)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 5000) {
        socket.waitForReadyRead(100);
        reply += socket.readAll();
    }
    reply += socket.readAll();
    return reply.startsWith("HTTP/1.1 200") && reply.contains("corvane_bench_pass") ? clock.elapsed() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    QTemporaryDir work;
    qputenv("XDG_RUNTIME_DIR", work.filePath(QStringLiteral("run")).toLocal8Bit());
    QDir().mkpath(work.filePath(QStringLiteral("run")));
    QFile::setPermissions(work.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                    | QFileDevice::ExeOwner);
    QStringList simArgs{QStringLiteral("--service-freq"), QStringLiteral("1")};
    QStringList runArgs;
    for (int i = 1; i <= kTerminals; ++i) {
        simArgs << "--port" << QStringLiteral("COM%1").arg(i) << "--address" << QString::number(173040 + i);
        runArgs << "--port" << QStringLiteral("COM%1").arg(i);
    }
    QProcess sim;
    sim.start(QStringLiteral(CORVANE_SIM_PATH), simArgs);
    QDeadlineTimer simUp(10000);
    QByteArray simOut;
    while (simOut.count('\n') < 2 * kTerminals && !simUp.hasExpired()) {
        sim.waitForReadyRead(100);
        simOut += sim.readAllStandardOutput();
    }
    QProcess run;
    run.setWorkingDirectory(work.path());
    run.start(QStringLiteral(CORVANE_RUN_PATH),
              runArgs + QStringList{"--test", "mixed", "--duration", QString::number(2 * seconds + 30), "--serve",
                                    "0", "--json"});
    QDeadlineTimer runUp(10000);
    QByteArray err;
    QRegularExpressionMatch serving;
    while (!serving.hasMatch() && !runUp.hasExpired()) {
        run.waitForReadyRead(100);
        err += run.readAllStandardError();
        serving = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/")).match(QString::fromUtf8(err));
    }
    if (!serving.hasMatch()) {
        std::fprintf(stderr, "bench_serve: corvane-run did not serve: %s\n", err.constData());
        return 1;
    }
    const quint16 port = quint16(serving.captured(1).toUInt());
    const qint64 pid = run.processId();
    Wait(10000);

    const double idleStart = CpuSeconds(pid);
    Wait(seconds * 1000);
    const double idleCpu = CpuSeconds(pid) - idleStart;

    std::vector<std::unique_ptr<QTcpSocket>> pages;
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(std::make_unique<QTcpSocket>());
        pages.back()->connectToHost(QHostAddress::LocalHost, port);
        pages.back()->waitForConnected(5000);
        pages.back()->write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
        QObject::connect(pages.back().get(), &QTcpSocket::readyRead, pages.back().get(),
                         [page = pages.back().get()] { page->readAll(); });
    }
    qint64 slowestScrapeMs = 0;
    int failedScrapes = 0;
    const double servedStart = CpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const qint64 ms = Scrape(port);
        failedScrapes += ms < 0 ? 1 : 0;
        slowestScrapeMs = std::max(slowestScrapeMs, ms);
        Wait(int(std::min<qint64>(kScrapeMs, seconds * 1000 - clock.elapsed())));
    }
    const double servedCpu = CpuSeconds(pid) - servedStart;
    const double costPercent = 100.0 * (servedCpu - idleCpu) / seconds;
    run.kill();
    run.waitForFinished(5000);
    sim.kill();
    sim.waitForFinished(5000);
    std::printf("bench_serve: %d terminals; %.2f %% of a core unserved, %.2f %% with %d pages and a scrape every "
                "%d s; %d scrapes failed\n",
                kTerminals, 100.0 * idleCpu / seconds, 100.0 * servedCpu / seconds, kPages, kScrapeMs / 1000,
                failedScrapes);
    PrintBench("serve_cpu_3_pages_1_scraper_8_terminals", costPercent, "%core", kCpuGoal, Better::Lower);
    PrintBench("serve_slowest_scrape", double(slowestScrapeMs), "ms", 100, Better::Lower);
    return failedScrapes == 0 ? 0 : 1;
}
