/*
 * Gathers timed values into second and minute buckets, turns them into points, splits these into
 * curves, and counts response times for a histogram. CTimeSeries::Add puts a value in the newest
 * second, then folds seconds past the hour into minutes; Points lists the minutes before the
 * seconds. CurveRuns takes such a list and relies on its time order. Values are expected in rising
 * time, since only the last bucket is ever merged into.
 */
#include "ChartSeries.h"

#include <algorithm>

namespace {

qint64 Floor(qint64 ms, qint64 step)
{
    // The second modulo makes negative times round down too: -1 with a step of 1000 gives -1000,
    // not 0.
    return ms - ((ms % step) + step) % step;
}

// 1, 2 or 5 × 10^n: the smallest at least `least`.
qint64 NiceWidth(qint64 least)
{
    for (qint64 decade = 1;; decade *= 10) {
        for (qint64 factor : {1, 2, 5}) {
            if (factor * decade >= least)
                return factor * decade;
        }
    }
}

} // namespace

void CTimeSeries::AddTo(std::deque<Bucket> &buckets, const Bucket &add)
{
    if (!buckets.empty() && buckets.back().start == add.start) {
        Bucket &last = buckets.back();
        last.count += add.count;
        last.sum += add.sum;
        last.min = std::min(last.min, add.min);
        last.max = std::max(last.max, add.max);
        last.last = add.last;
        return;
    }
    buckets.push_back(add);
}

void CTimeSeries::Add(qint64 ms, double value)
{
    AddTo(m_seconds, {Floor(ms, kSecondMs), 1, value, value, value, value});
    FoldOldSeconds(ms);
}

// Seconds older than the last hour become minutes; minutes older than the
// kept span go.
void CTimeSeries::FoldOldSeconds(qint64 nowMs)
{
    while (!m_seconds.empty() && m_seconds.front().start < nowMs - kSecondsKeptMs) {
        Bucket old = m_seconds.front();
        old.start = Floor(old.start, kMinuteMs);
        AddTo(m_minutes, old);
        m_seconds.pop_front();
    }
    // This bounds buckets, not time: a minute without a value has no bucket, so gaps let the kept
    // span exceed two days.
    while (m_minutes.size() > kMinutesKept)
        m_minutes.pop_front();
}

std::vector<ChartPoint> CTimeSeries::Points() const
{
    std::vector<ChartPoint> points;
    points.reserve(Buckets());
    for (const auto *buckets : {&m_minutes, &m_seconds}) {
        const qint64 width = buckets == &m_minutes ? kMinuteMs : kSecondMs;
        for (const Bucket &b : *buckets)
            points.push_back({b.start, b.sum / b.count, b.min, b.max, b.last, width});
    }
    return points;
}

namespace {

// The median time between two values of the last hour (per second), or
// between any two when there are only minutes; 0 with fewer than two.
qint64 UsualSpacing(const std::vector<ChartPoint> &points)
{
    std::vector<qint64> seconds;
    std::vector<qint64> all;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const qint64 gap = points[i].ms - points[i - 1].ms;
        all.push_back(gap);
        if (points[i - 1].widthMs == CTimeSeries::kSecondMs)
            seconds.push_back(gap);
    }
    std::vector<qint64> &gaps = seconds.empty() ? all : seconds;
    if (gaps.empty())
        return 0;
    // The lower median: of four gaps, the second smallest is taken.
    const auto middle = gaps.begin() + std::ptrdiff_t((gaps.size() - 1) / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

} // namespace

std::vector<std::vector<ChartPoint>> CurveRuns(const std::vector<ChartPoint> &points)
{
    std::vector<std::vector<ChartPoint>> runs;
    const qint64 usual = UsualSpacing(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point opens a run, so runs.back() exists below. With seconds usually 1000 ms
        // apart the limit is 3000: a gap of 3000 is joined, one of 4000 breaks the curve.
        const bool breaks = i == 0
            || points[i].ms - points[i - 1].ms
                > std::max({2 * usual, kCurveBreakMinMs, 2 * points[i - 1].widthMs, 2 * points[i].widthMs});
        if (breaks)
            runs.emplace_back();
        runs.back().push_back(points[i]);
    }
    return runs;
}

// A clock that stepped back gives no negative time.
void CHistogram::Add(qint64 ms)
{
    ++m_counts[std::max<qint64>(ms, 0)];
    ++m_total;
}

HistogramBins CHistogram::Binned(int maxBins, qint64 upToMs) const
{
    HistogramBins bins;
    const qint64 span = std::max<qint64>(upToMs, 0) + 1;
    // Rounded up so that the bins cannot exceed maxBins: for answers up to 130 ms in 20 bins, the
    // span of 131 needs 7 ms, which becomes 10 and gives 14 bins.
    bins.binMs = NiceWidth((span + maxBins - 1) / std::max(maxBins, 1));
    bins.counts.assign(std::size_t((span - 1) / bins.binMs + 1), 0);
    for (const auto &[ms, count] : m_counts) {
        // Larger answers are left out, as they could index past the last bin; the counts may then
        // add up to less than Total().
        if (ms <= upToMs)
            bins.counts[std::size_t(ms / bins.binMs)] += count;
    }
    return bins;
}
