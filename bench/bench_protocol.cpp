// The protocol core alone: assembler, dispatch and the pure report decoders
// (values, no texts), in bytes per second of a realistic report stream.

#include "BenchLine.h"
#include "Dispatch.h"
#include "ReportStream.h"
#include "Reports.h"
#include "RxAssembler.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

// Decodes what the window would decode; returns a figure that depends on
// every result so that nothing is optimised away.
std::size_t DecodeAll(const QByteArray &stream, int *frames)
{
    CRxAssembler assembler;
    std::size_t sink = 0;
    for (qsizetype taken = 0; taken < stream.size();) {
        taken += assembler.Push(stream.constData() + taken, stream.size() - taken);
        if (!assembler.HasFrame())
            continue;
        const QByteArray &frame = assembler.Frame();
        ++*frames;
        switch (ClassifyFrame(frame)) {
        case ReportKind::DWXX: sink += DecodePosition(frame).height; break;
        case ReportKind::TXXX: sink += DecodeMessage(frame).payload.size(); break;
        case ReportKind::FKXX: sink += DecodeFeedback(frame).rawFlag; break;
        case ReportKind::ICXX: sink += DecodeCardInfo(frame).address; break;
        case ReportKind::ZJXX: sink += DecodeBeamLevels(frame).count; break;
        case ReportKind::SJXX: sink += DecodeTime(frame).second; break;
        case ReportKind::None: break;
        }
    }
    return sink;
}

} // namespace

int main()
{
    const QByteArray stream = MakeReportStream(4 * 1024 * 1024);
    int frames = 0;
    std::size_t sink = DecodeAll(stream, &frames); // warm-up
    const int expected = frames;

    QElapsedTimer timer;
    timer.start();
    int rounds = 0;
    while (timer.elapsed() < 2000) {
        frames = 0;
        sink += DecodeAll(stream, &frames);
        ++rounds;
        if (frames != expected) {
            std::printf("frames lost: %d of %d\n", frames, expected);
            return 1;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double rate = double(stream.size()) * rounds / seconds;
    std::printf("protocol core: %d rounds of %lld bytes (%d frames each) in %.2f s (sink %zu)\n",
                rounds, static_cast<long long>(stream.size()), expected, seconds, sink);
    std::printf("protocol core: %.0f bytes/s, %.0f x the 921600-baud line rate\n", rate, rate / kLineRate);
    PrintBench("protocol_core", rate, "B/s", 200 * kLineRate);
    return 0;
}
