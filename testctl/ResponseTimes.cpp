/*
 * Condenses a list of response times into sorted-rank figures, and tells messages addressed to
 * their own sender.
 */
#include "ResponseTimes.h"

#include <algorithm>

namespace {

qint64 NearestRank(const std::vector<qint64> &sorted, int percent)
{
    // Rounds up: 5 samples at 50 % give 349 / 100 = 3, the third smallest.
    const std::size_t rank = (sorted.size() * std::size_t(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

bool IsMessageToSelf(const SentRequest &request)
{
    return request.message && request.userAddress == request.message->recipient;
}

ResponseFigures SummariseTimes(std::vector<qint64> samples)
{
    ResponseFigures figures;
    figures.count = int(samples.size());
    // NearestRank and back() need at least one element; without samples the figures stay zero.
    if (samples.empty())
        return figures;
    std::sort(samples.begin(), samples.end());
    figures.median = NearestRank(samples, 50);
    figures.p95 = NearestRank(samples, 95);
    figures.max = samples.back();
    return figures;
}
