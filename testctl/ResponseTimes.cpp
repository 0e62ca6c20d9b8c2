#include "ResponseTimes.h"

#include <algorithm>

namespace {

constexpr int kFlagOffset = 10;
constexpr int kFlagOk = 0x00;

bool IsInstruction(const QByteArray &frame, const char *letters)
{
    return frame.size() >= 5 && frame.mid(1, 4) == letters;
}

std::uint32_t U24At(const QByteArray &frame, int offset)
{
    const auto byte = [&](int i) { return std::uint32_t(std::uint8_t(frame.at(offset + i))); };
    return (byte(0) << 16) | (byte(1) << 8) | byte(2);
}

// A message whose recipient (offsets 11-13) is its sender (offsets 7-9)
// comes back to us as a $TXXX.
bool IsMessageToSelf(const QByteArray &frame)
{
    return frame.size() >= 14 && U24At(frame, 7) == U24At(frame, 11);
}

qint64 NearestRank(const std::vector<qint64> &sorted, int percent)
{
    const std::size_t rank = (sorted.size() * std::size_t(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

int FeedbackFlag(const QByteArray &frame)
{
    return frame.size() > kFlagOffset ? std::uint8_t(frame.at(kFlagOffset)) : -1;
}

QByteArray FeedbackInstruction(const QByteArray &frame)
{
    const int flag = FeedbackFlag(frame);
    if (flag != 0x00 && flag != 0x01 && flag != 0x06)
        return QByteArray();
    return frame.mid(11, 4);
}

std::vector<ResponseKind> CResponseTimes::OnSent(const QByteArray &frame, qint64 nowMs)
{
    std::vector<ResponseKind> leftUnanswered;
    if (IsInstruction(frame, "DWSQ")) {
        Expect(ResponseKind::PosFeedback, nowMs, leftUnanswered);
        Expect(ResponseKind::PosFix, nowMs, leftUnanswered);
    } else if (IsInstruction(frame, "TXSQ")) {
        Expect(ResponseKind::MsgFeedback, nowMs, leftUnanswered);
        if (IsMessageToSelf(frame))
            Expect(ResponseKind::MsgReturn, nowMs, leftUnanswered);
    }
    return leftUnanswered;
}

void CResponseTimes::Expect(ResponseKind kind, qint64 nowMs, std::vector<ResponseKind> &leftUnanswered)
{
    Track &track = At(kind);
    if (!track.waiting.empty()) {
        track.unanswered += int(track.waiting.size());
        track.waiting.clear();
        leftUnanswered.push_back(kind);
    }
    track.waiting.push_back(nowMs);
}

std::optional<ResponseAnswer> CResponseTimes::OnReceived(const QByteArray &frame, qint64 nowMs)
{
    if (IsInstruction(frame, "FKXX"))
        return AnswerFeedback(frame, nowMs);
    if (IsInstruction(frame, "DWXX"))
        return Answer(ResponseKind::PosFix, nowMs);
    if (IsInstruction(frame, "TXXX"))
        return Answer(ResponseKind::MsgReturn, nowMs);
    return std::nullopt;
}

// A feedback without an instruction (waiting, suppressed, unknown flags)
// answers whichever request has waited longest. A request that was not
// carried out brings no position and no returning message.
std::optional<ResponseAnswer> CResponseTimes::AnswerFeedback(const QByteArray &frame, qint64 nowMs)
{
    const QByteArray instruction = FeedbackInstruction(frame);
    ResponseKind kind;
    if (instruction == "DWSQ") {
        kind = ResponseKind::PosFeedback;
    } else if (instruction == "TXSQ") {
        kind = ResponseKind::MsgFeedback;
    } else if (instruction.isEmpty()) {
        const auto &pos = At(ResponseKind::PosFeedback).waiting;
        const auto &msg = At(ResponseKind::MsgFeedback).waiting;
        if (pos.empty() && msg.empty()) {
            ++m_nUnpaired;
            return std::nullopt;
        }
        kind = msg.empty() || (!pos.empty() && pos.front() <= msg.front()) ? ResponseKind::PosFeedback
                                                                           : ResponseKind::MsgFeedback;
    } else {
        return std::nullopt;   // answers a command typed in the raw panel
    }
    const std::optional<ResponseAnswer> answer = Answer(kind, nowMs);
    if (answer && FeedbackFlag(frame) != kFlagOk) {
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

ResponseFigures CResponseTimes::Figures(ResponseKind kind) const
{
    const Track &track = m_tracks[int(kind)];
    ResponseFigures figures;
    figures.unanswered = track.unanswered;
    figures.count = int(track.samples.size());
    if (track.samples.empty())
        return figures;
    std::vector<qint64> sorted = track.samples;
    std::sort(sorted.begin(), sorted.end());
    figures.median = NearestRank(sorted, 50);
    figures.p95 = NearestRank(sorted, 95);
    figures.max = sorted.back();
    return figures;
}
