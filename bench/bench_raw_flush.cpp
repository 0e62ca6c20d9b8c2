// The raw receive box's refresh at the line's top rate: what one Flush of a
// refresh's worth of random bytes (a tenth of a second at 92,160 bytes a
// second) costs in the shown window, in the text and hexadecimal views,
// and what painting the box then costs (mostly glyphs never drawn before,
// in the text view).
// Before the timed flushes the box is shown every character GBK has once,
// each of them painted: the first sight of each costs the font more than
// all later ones.
//   bench_raw_flush [flushes] [text|hex]      (200 flushes, both views, by default)

#include "BenchLine.h"
#include "DlgProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDefaultFlushes = 200;
constexpr int kBytesPerFlush = int(kLineRate / 10);
constexpr int kWarmUpFlushes = 10;
// A fifth of what the box's flush of such a batch costs with its emptyings
// found on scratch layouts (2.1 to 2.4 ms).
constexpr double kGoalMs = 0.45;

struct FlushCosts {
    double firstSightMs = 0;
    double medianMs = 0;
    double meanMs = 0;
    double paintMedianMs = 0;
};

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Every double-byte GBK code, each followed by a space to keep them apart.
QByteArray EveryGbkCharacter()
{
    QByteArray bytes;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            bytes += char(lead);
            bytes += char(trail);
            bytes += ' ';
        }
    }
    return bytes;
}

double FlushMs(CRawView *box)
{
    QElapsedTimer timer;
    timer.start();
    box->Flush();
    return timer.nsecsElapsed() / 1e6;
}

// Apart from the first flushes, for a profiler to single out.
__attribute__((noinline)) double TimedFlushMs(CRawView *box)
{
    return FlushMs(box);
}

FlushCosts TimeFlushes(bool hexView, int flushes)
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        std::printf("raw flush: the window was not exposed\n");
    CRawView *box = probe.RawBox();
    FlushCosts result;
    // Each character drawn once, a few at a time, so that every one was in
    // sight: the first drawing of each costs the font more than all later.
    const QByteArray every = EveryGbkCharacter();
    QPixmap canvas(box->viewport()->size());
    constexpr int kPiece = 64 * 3;   // pairs and their spaces
    for (int at = 0; at < every.size(); at += kPiece) {
        box->Gather(every.mid(at, kPiece), hexView);
        QElapsedTimer timer;
        timer.start();
        box->Flush();
        box->viewport()->render(&canvas);
        result.firstSightMs += timer.nsecsElapsed() / 1e6;
        box->Clear();
    }
    QRandomGenerator random(hexView ? 2 : 1);
    QByteArray bytes(kBytesPerFlush, Qt::Uninitialized);
    std::vector<double> costs;
    std::vector<double> paints;
    for (int i = 0; i < kWarmUpFlushes + flushes; ++i) {
        for (char &c : bytes)
            c = char(random.bounded(256));
        box->Gather(bytes, hexView);
        if (i < kWarmUpFlushes) {
            FlushMs(box);
        } else {
            costs.push_back(TimedFlushMs(box));
            // The box's paint event, as the window's refresh would have it
            // draw, into a picture of the box's own size.
            QElapsedTimer timer;
            timer.start();
            box->viewport()->render(&canvas);
            paints.push_back(timer.nsecsElapsed() / 1e6);
        }
        QCoreApplication::processEvents();
    }
    for (double ms : costs)
        result.meanMs += ms / costs.size();
    result.medianMs = Median(costs);
    result.paintMedianMs = Median(paints);
    return result;
}

void Report(const char *name, const char *view, const FlushCosts &costs)
{
    std::printf("raw flush, %s view: every GBK character first: %.1f ms; then %d random bytes a flush: "
                "median %.3f ms, mean %.3f ms; a paint after it: median %.3f ms\n",
                view, costs.firstSightMs, kBytesPerFlush, costs.medianMs, costs.meanMs, costs.paintMedianMs);
    PrintBench(name, costs.medianMs, "ms", kGoalMs, Better::Lower);
    // Painted at most ten times a second: 0.45 ms is under half a percent
    // of a core.
    PrintBench((QByteArray(name) + "_paint").constData(), costs.paintMedianMs, "ms", kGoalMs, Better::Lower);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int flushes = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : kDefaultFlushes;
    const QByteArray view = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (view != "hex")
        Report("raw_flush_text", "text", TimeFlushes(false, flushes));
    if (view != "text")
        Report("raw_flush_hex", "hex", TimeFlushes(true, flushes));
    return 0;
}
