#pragma once
// What the charts draw, kept for a day-long run in bounded memory: values
// over time are gathered per second for the last hour and per minute before
// that, and response times also as a distribution. Times are milliseconds
// since the run began.

#include "ResponseTimes.h"

#include <QtGlobal>

#include <array>
#include <deque>
#include <vector>

struct ChartPoint {
    qint64 ms;      // the start of the second or minute
    double mean;
    double min;
    double max;
};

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
    };
    static void AddTo(std::deque<Bucket> &buckets, qint64 start, int count, double sum, double min, double max);
    void FoldOldSeconds(qint64 nowMs);

    std::deque<Bucket> m_minutes;
    std::deque<Bucket> m_seconds;
};

// Counts per 100 ms bin; the last bin holds everything from 10 s on.
class CHistogram {
public:
    static constexpr int kBinMs = 100;
    static constexpr int kBins = 101;
    void Add(qint64 ms);
    const std::array<int, kBins> &Bins() const { return m_bins; }
    int Total() const { return m_total; }

private:
    std::array<int, kBins> m_bins{};
    int m_total = 0;
};

struct ChartSeries {
    std::array<int, 10> beamNow{};        // the latest self-check report
    int beamCount = 0;                    // 0 before the first report
    std::array<CTimeSeries, 10> beams;
    CTimeSeries posRate;                  // percent
    CTimeSeries msgRate;
    std::array<CTimeSeries, kResponseKinds> response;
    std::array<CHistogram, kResponseKinds> distribution;
    quint64 version = 0;                  // moves with every change
};
