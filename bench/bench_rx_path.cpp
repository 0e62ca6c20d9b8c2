// The whole receive path of the window, in bytes per second: a realistic
// report stream posted to the shown window in read-sized events, as the
// serial worker posts them, with the event loop running between reads.
// Every byte goes through the raw display, the assembler, the decoders, the
// counters and the result logs. Once in text view, once in hexadecimal.
//   bench_rx_path [kilobytes of stream]      (6144 by default)

#include "BenchLine.h"
#include "DlgProbe.h"
#include "ReportStream.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <random>

namespace {

constexpr int kDefaultStreamKb = 6 * 1024;
constexpr int kWarmUpBytes = 256 * 1024;
// A serial read at this rate gives a few dozen to a few hundred bytes.
constexpr int kShortestRead = 32;
constexpr int kLongestRead = 256;

struct PathRun {
    double seconds = 0;
    qint64 bytes = 0;
    int reads = 0;
    bool allCounted = false;
};

// Posts the stream in read-sized pieces, one pass of the event loop each,
// as the window sees them from the worker.
int PostInReads(CTerminalTestDlg &dlg, const QByteArray &stream, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> readSize(kShortestRead, kLongestRead);
    int reads = 0;
    for (qsizetype at = 0; at < stream.size(); ++reads) {
        const qsizetype n = qMin<qsizetype>(readSize(rng), stream.size() - at);
        QCoreApplication::postEvent(&dlg.Terminal(), new CCommRxEvent(1, stream.mid(at, n)));
        QCoreApplication::processEvents();
        at += n;
    }
    QCoreApplication::processEvents();
    return reads;
}

PathRun RunPath(bool hexView, int streamBytes)
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        std::printf("rx path: the window was not exposed\n");
    probe.SetText(IDC_SERIAL_NO, QStringLiteral("bench"));
    if (hexView)
        probe.Control<QAbstractButton>("IDC_HEX_RECV")->click();

    PostInReads(dlg, MakeReportStream(kWarmUpBytes, 7), 7);
    const int positionsBefore = probe.Counters().PosSuccesses();
    const int messagesBefore = probe.Counters().MsgRx() + probe.Counters().MsgCrcErrors();

    ReportStreamCounts expected;
    const QByteArray stream = MakeReportStream(streamBytes, 1, &expected);
    QElapsedTimer timer;
    timer.start();
    PathRun run;
    run.reads = PostInReads(dlg, stream, 1);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.bytes = stream.size();

    const int positions = probe.Counters().PosSuccesses() - positionsBefore;
    const int messages = probe.Counters().MsgRx() + probe.Counters().MsgCrcErrors() - messagesBefore;
    run.allCounted = positions == expected.dwxx && messages == expected.txxx;
    if (!run.allCounted)
        std::printf("rx path: counted %d positions of %d and %d messages of %d\n", positions, expected.dwxx,
                    messages, expected.txxx);
    return run;
}

bool Report(const char *name, const char *view, const PathRun &run)
{
    const double rate = run.bytes / run.seconds;
    std::printf("rx path, %s view: %lld bytes in %d reads in %.2f s: %.0f bytes/s, %.1f x the line rate\n", view,
                static_cast<long long>(run.bytes), run.reads, run.seconds, rate, rate / kLineRate);
    PrintBench(name, rate, "B/s", 10 * kLineRate);
    return run.allCounted;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int streamKb = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : kDefaultStreamKb;
    // The result logs go to the current directory.
    QTemporaryDir logDir;
    if (!logDir.isValid() || !QDir::setCurrent(logDir.path())) {
        std::printf("rx path: no temporary folder for the logs\n");
        return 1;
    }
    const bool textCounted = Report("rx_path_text", "text", RunPath(false, streamKb * 1024));
    const bool hexCounted = Report("rx_path_hex", "hex", RunPath(true, streamKb * 1024));
    return textCounted && hexCounted ? 0 : 1;
}
