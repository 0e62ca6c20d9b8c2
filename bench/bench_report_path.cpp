// The terminal core's cost per report, without a window: reads of a flooded
// 921600-baud line handed to a CTerminal whose journal is on, as the port's
// worker hands them over (one read per 25 ms gather), the event loop run
// between reads so that the records and the journal reach their files at
// their ticks. Two streams: linestream.py's (positions only, every field
// random, now and then noise) and corvane-sim --flood's (a position and a
// message in turn, the message code, mixed or Chinese). Thread processor
// time, the best of several rounds: the machine is shared.
//   bench_report_path [reports per round]      (200000 by default)

#include "BenchLine.h"
#include "Frame.h"
#include "Gbk.h"
#include "RxAssembler.h"
#include "Terminal.h"
#include "TerminalReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kDefaultReports = 200000;
constexpr int kRounds = 5;
// What a 25 ms gather brings at the line's top rate.
constexpr int kReadBytes = int(kLineRate / 40);
constexpr std::uint32_t kAddress = 173041;
constexpr double kGoalNs = 2500;

struct Stream {
    QByteArray bytes;
    int reports = 0;
};

// linestream.py's frames: the sequence number where the user address goes,
// 19 random bytes, and 1 to 4 random bytes of noise after one frame in ten.
Stream LineStream(int reports)
{
    std::mt19937 rng(7);
    Stream stream;
    for (std::uint32_t seq = 0; int(seq) < reports; ++seq) {
        QByteArray frame("$DWXX");
        Frame::AppendU16(frame, 31);
        Frame::AppendU16(frame, seq >> 16);
        Frame::AppendU16(frame, seq & 0xFFFF);
        for (int i = 0; i < 19; ++i)
            frame.append(char(rng()));
        Frame::Seal(frame);
        stream.bytes += frame;
        if (rng() % 10 == 0) {
            for (int n = 1 + int(rng() % 4); n > 0; --n)
                stream.bytes.append(char(rng()));
        }
    }
    // A "$" in the noise starts a frame that may swallow the next one.
    CRxAssembler assembler;
    for (char c : stream.bytes)
        stream.reports += assembler.PushByte(std::uint8_t(c)) ? 1 : 0;
    return stream;
}

// corvane-sim --flood's turns, its texts and its moving position.
Stream FloodStream(int reports)
{
    const QByteArray code = QByteArray::fromHex("1234567890ABCDEF");
    const QByteArray mixed = char(0xA4) + Gbk::FromUnicode(QStringLiteral("北斗[混发]ABC-123"));
    const QByteArray chinese = Gbk::FromUnicode(QStringLiteral("北斗短报文测试"));
    QDateTime utc(QDate(2026, 12, 16), QTime(4, 15), Qt::UTC);
    TerminalReports::Fix fix{1162345, 399876, 52, 8};
    Stream stream;
    for (int turn = 0; stream.reports < reports; ++turn) {
        utc = utc.addMSecs(700);
        fix.longitudeTenths += turn % 7 - 3;
        fix.latitudeTenths += turn % 5 - 2;
        stream.bytes += TerminalReports::PositionReport(kAddress, utc, fix);
        const QByteArray &content = turn % 3 == 0 ? code : turn % 3 == 1 ? mixed : chinese;
        const std::uint8_t category =
            turn % 3 == 2 ? TerminalReports::kDeliveredText : TerminalReports::kDeliveredCode;
        stream.bytes += TerminalReports::MessageReport(kAddress, category, kAddress, utc,
                                                       std::uint16_t(content.size() * 8), content,
                                                       turn % 50 == 0 ? 1 : 0);
        stream.reports += 2;
    }
    return stream;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One fresh terminal writing into a fresh folder; the time of the feeding
// and of the last records' writing, per report.
double NsPerReport(const Stream &stream, bool *allCounted)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    double seconds = 0;
    {
        CTerminal terminal;
        terminal.Session().Inputs().serialNo = "bench";
        const double start = ThreadCpuSeconds();
        for (qsizetype at = 0; at < stream.bytes.size(); at += kReadBytes) {
            terminal.Receive(stream.bytes.mid(at, kReadBytes));
            QCoreApplication::processEvents();
        }
        terminal.Finish();
        seconds = ThreadCpuSeconds() - start;
        const CTestCounters &counters = terminal.Session().Counters();
        *allCounted = counters.PosSuccesses() + counters.MsgRx() + counters.MsgCrcErrors() == stream.reports;
    }
    QDir::setCurrent(previous);
    return seconds * 1e9 / stream.reports;
}

bool Report(const char *name, const Stream &stream)
{
    bool allCounted = true;
    std::vector<double> rounds;
    for (int round = 0; round < kRounds && allCounted; ++round)
        rounds.push_back(NsPerReport(stream, &allCounted));
    if (!allCounted) {
        std::printf("report path, %s: a report was not counted\n", name);
        return false;
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("report path, %s: %d reports a round, %.0f ns each at best, %.0f ns the median of %d rounds\n",
                name, stream.reports, rounds.front(), rounds[rounds.size() / 2], kRounds);
    // Half of what a report cost when this benchmark was written (5.3 µs on
    // the stream, 4.7 µs on the flood, on a shared 15-core EPYC virtual machine).
    const QByteArray benchName = QByteArray("report_path_") + name;
    PrintBench(benchName.constData(), rounds.front(), "ns", kGoalNs, Better::Lower);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int reports = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : kDefaultReports;
    bool warmedUp = false;   // converters, translations, the first files
    NsPerReport(LineStream(reports / 10), &warmedUp);
    const bool stream = Report("stream", LineStream(reports));
    const bool flood = Report("flood", FloodStream(reports));
    return stream && flood ? 0 : 1;
}
