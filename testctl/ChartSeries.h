#pragma once
// What the charts draw, kept for a day-long run in bounded memory: values
// over time are gathered per second for the last hour and per minute before
// that, and response times also as a distribution. Times are milliseconds
// since the run began.

#include "ResponseTimes.h"

#include <QtGlobal>

#include <array>
#include <deque>
#include <map>
#include <vector>

struct ChartPoint {
    qint64 ms;      // the start of the second or minute
    double mean;
    double min;
    double max;
    double last;    // as it stood at the end of the second or minute
    qint64 widthMs; // a second, or a minute past the last hour
};

// The runs of points that a curve joins with lines. A curve is broken where
// no value came for longer than twice its usual spacing (the median time
// between two values of the last hour), and never for less than
// kCurveBreakMinMs or two of its buckets: a test that stopped or a port
// that was away shows as a gap, not as a line drawn straight over it, while
// one request left unanswered does not break it.
constexpr qint64 kCurveBreakMinMs = 3000;
std::vector<std::vector<ChartPoint>> CurveRuns(const std::vector<ChartPoint> &points);

class CTimeSeries {
public:
    static constexpr qint64 kSecondMs = 1000;
    static constexpr qint64 kMinuteMs = 60 * kSecondMs;
    static constexpr qint64 kSecondsKeptMs = 3600 * kSecondMs;
    static constexpr std::size_t kMinutesKept = 2 * 24 * 60;

    void Add(qint64 ms, double value);
    std::vector<ChartPoint> Points() const;   // oldest first
    std::size_t Buckets() const { return m_minutes.size() + m_seconds.size(); }
    bool IsEmpty() const { return Buckets() == 0; }

private:
    struct Bucket {
        qint64 start;
        int count;
        double sum;
        double min;
        double max;
        double last;
    };
    static void AddTo(std::deque<Bucket> &buckets, const Bucket &add);
    void FoldOldSeconds(qint64 nowMs);

    std::deque<Bucket> m_minutes;
    std::deque<Bucket> m_seconds;
};

// Bins of a distribution, each `binMs` wide, the first starting at 0.
struct HistogramBins {
    qint64 binMs = 1;
    std::vector<int> counts;
    qint64 EndMs() const { return binMs * qint64(counts.size()); }
};

// Counts per millisecond, so that the bins can be sized to the answers
// that came: a terminal answering in 3 ms and one answering in 3 s both
// get a readable distribution.
class CHistogram {
public:
    void Add(qint64 ms);
    int Total() const { return m_total; }
    qint64 MaxMs() const { return m_counts.empty() ? 0 : m_counts.rbegin()->first; }
    // Bins 1, 2 or 5 × 10^n ms wide, as few as cover the largest answer
    // within `maxBins`; ends with the bin that holds it. A distribution
    // drawn beside others is binned to their common largest answer.
    HistogramBins Binned(int maxBins, qint64 upToMs) const;

private:
    std::map<qint64, int> m_counts;
    int m_total = 0;
};

struct ChartSeries {
    std::array<int, 10> beamNow{};        // the latest self-check report
    int beamCount = 0;                    // 0 before the first report
    std::array<CTimeSeries, 10> beams;
    // Percent, the counters' rate with the requests still awaiting their
    // answer left out; each point's `last` is the rate at its second's end.
    CTimeSeries posRate;
    CTimeSeries msgRate;
    std::array<CTimeSeries, kResponseKinds> response;
    std::array<CHistogram, kResponseKinds> distribution;
    quint64 version = 0;                  // moves with every change
};
