#include "ChartSeries.h"

#include <algorithm>

namespace {

qint64 Floor(qint64 ms, qint64 step)
{
    return ms - ((ms % step) + step) % step;
}

} // namespace

void CTimeSeries::AddTo(std::deque<Bucket> &buckets, qint64 start, int count, double sum, double min, double max)
{
    if (!buckets.empty() && buckets.back().start == start) {
        Bucket &last = buckets.back();
        last.count += count;
        last.sum += sum;
        last.min = std::min(last.min, min);
        last.max = std::max(last.max, max);
        return;
    }
    buckets.push_back({start, count, sum, min, max});
}

void CTimeSeries::Add(qint64 ms, double value)
{
    AddTo(m_seconds, Floor(ms, kSecondMs), 1, value, value, value);
    FoldOldSeconds(ms);
}

// Seconds older than the last hour become minutes; minutes older than the
// kept span go.
void CTimeSeries::FoldOldSeconds(qint64 nowMs)
{
    while (!m_seconds.empty() && m_seconds.front().start < nowMs - kSecondsKeptMs) {
        const Bucket &old = m_seconds.front();
        AddTo(m_minutes, Floor(old.start, kMinuteMs), old.count, old.sum, old.min, old.max);
        m_seconds.pop_front();
    }
    while (m_minutes.size() > kMinutesKept)
        m_minutes.pop_front();
}

std::vector<ChartPoint> CTimeSeries::Points() const
{
    std::vector<ChartPoint> points;
    points.reserve(Buckets());
    for (const auto *buckets : {&m_minutes, &m_seconds}) {
        for (const Bucket &b : *buckets)
            points.push_back({b.start, b.sum / b.count, b.min, b.max});
    }
    return points;
}

void CHistogram::Add(qint64 ms)
{
    const qint64 bin = std::clamp<qint64>(ms / kBinMs, 0, kBins - 1);
    ++m_bins[std::size_t(bin)];
    ++m_total;
}
