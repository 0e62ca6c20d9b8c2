/*
 * Pairs requests with answers in one track per ResponseKind and turns the elapsed times into
 * figures. OnSent opens a wait in each track that the request concerns; OnReceived picks the track
 * from the report's type, and Answer closes the wait and keeps its time. A wait ends as a sample
 * or as an unanswered count, or is dropped as neither when a feedback says that the request was
 * not carried out. Sending and receiving times must come from the same clock.
 */
#include "ResponseTimes.h"

#include <algorithm>

namespace {

qint64 NearestRank(const std::vector<qint64> &sorted, int percent)
{
    // Adding 99 rounds the rank up: for 7 samples the median has rank (350 + 99) / 100 = 4, the
    // fourth smallest, and the 95th percentile has rank 7. With 4 samples the median is the
    // second, the lower of the middle two. The list must not be empty.
    const std::size_t rank = (sorted.size() * std::size_t(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

bool IsMessageToSelf(const SentRequest &request)
{
    return request.message && request.userAddress == request.message->recipient;
}

std::vector<ResponseKind> CResponseTimes::OnSent(const SentRequest &request, qint64 nowMs)
{
    std::vector<ResponseKind> leftUnanswered;
    if (request.instruction == Instruction::DWSQ) {
        Expect(ResponseKind::PosFeedback, nowMs, leftUnanswered);
        Expect(ResponseKind::PosFix, nowMs, leftUnanswered);
    } else if (request.instruction == Instruction::TXSQ) {
        Expect(ResponseKind::MsgFeedback, nowMs, leftUnanswered);
        if (IsMessageToSelf(request))
            Expect(ResponseKind::MsgReturn, nowMs, leftUnanswered);
    }
    return leftUnanswered;
}

std::vector<ResponseKind> CResponseTimes::CloseWaiting()
{
    std::vector<ResponseKind> closed;
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        Track &track = At(ResponseKind(kind));
        if (track.waiting.empty())
            continue;
        track.unanswered += int(track.waiting.size());
        track.waiting.clear();
        closed.push_back(ResponseKind(kind));
    }
    return closed;
}

void CResponseTimes::Expect(ResponseKind kind, qint64 nowMs, std::vector<ResponseKind> &leftUnanswered)
{
    // Whatever still waits is counted and removed before the new time goes in, so a track never
    // holds more than one wait.
    Track &track = At(kind);
    if (!track.waiting.empty()) {
        track.unanswered += int(track.waiting.size());
        track.waiting.clear();
        leftUnanswered.push_back(kind);
    }
    track.waiting.push_back(nowMs);
}

std::optional<ResponseAnswer> CResponseTimes::OnReceived(const ReceivedReport &report, qint64 nowMs)
{
    if (const auto *feedback = std::get_if<Feedback>(&report.value))
        return AnswerFeedback(*feedback, nowMs);
    if (std::holds_alternative<PositionFix>(report.value))
        return Answer(ResponseKind::PosFix, nowMs);
    if (std::holds_alternative<ReceivedMessage>(report.value))
        return Answer(ResponseKind::MsgReturn, nowMs);
    return std::nullopt;
}

// A feedback without an instruction (waiting, suppressed, unknown flags)
// answers whichever request has waited longest. A request that was not
// carried out brings no position and no returning message.
std::optional<ResponseAnswer> CResponseTimes::AnswerFeedback(const Feedback &feedback, qint64 nowMs)
{
    ResponseKind kind;
    if (feedback.answered == Instruction::DWSQ) {
        kind = ResponseKind::PosFeedback;
    } else if (feedback.answered == Instruction::TXSQ) {
        kind = ResponseKind::MsgFeedback;
    } else if (!feedback.answered) {
        const auto &pos = At(ResponseKind::PosFeedback).waiting;
        const auto &msg = At(ResponseKind::MsgFeedback).waiting;
        if (pos.empty() && msg.empty()) {
            ++m_nUnpaired;
            return std::nullopt;
        }
        // The earlier send time wins and a tie goes to the position: with a position request sent
        // at 100 and a message at 150, the feedback answers the position request.
        kind = msg.empty() || (!pos.empty() && pos.front() <= msg.front()) ? ResponseKind::PosFeedback
                                                                           : ResponseKind::MsgFeedback;
    } else {
        return std::nullopt;   // answers a command typed in the raw panel
    }
    const std::optional<ResponseAnswer> answer = Answer(kind, nowMs);
    if (answer && feedback.flag != FeedbackFlag::Ok) {
        // Cleared without adding to unanswered, since no answer is due. A feedback that found no
        // request leaves these waits alone.
        At(kind == ResponseKind::PosFeedback ? ResponseKind::PosFix : ResponseKind::MsgReturn).waiting.clear();
    }
    return answer;
}

std::optional<ResponseAnswer> CResponseTimes::Answer(ResponseKind kind, qint64 nowMs)
{
    Track &track = At(kind);
    if (track.waiting.empty()) {
        ++m_nUnpaired;
        return std::nullopt;
    }
    const qint64 ms = nowMs - track.waiting.front();
    track.waiting.pop_front();
    track.samples.push_back(ms);
    return ResponseAnswer{kind, ms};
}

ResponseFigures SummariseTimes(std::vector<qint64> samples)
{
    ResponseFigures figures;
    figures.count = int(samples.size());
    if (samples.empty())
        return figures;
    // Sorts the copy taken by value, so a caller's samples keep their order of arrival.
    std::sort(samples.begin(), samples.end());
    figures.median = NearestRank(samples, 50);
    figures.p95 = NearestRank(samples, 95);
    figures.max = samples.back();
    return figures;
}

ResponseFigures CResponseTimes::Figures(ResponseKind kind) const
{
    const Track &track = m_tracks[int(kind)];
    ResponseFigures figures = SummariseTimes(track.samples);
    figures.unanswered = track.unanswered;
    return figures;
}
