/*
 * Requests sent are paired with the reports that come back, giving each an outcome and response
 * times. At most one request per type is pending: OnSent settles the previous one before it opens
 * the next, and OnReceived passes reports to the handler that matches them to the pending one. A
 * pending request is dropped once it waits for neither its feedback nor its answer, in whichever
 * order they come. The outcome list and the tallies must change together. Close settles what is
 * left, after which reports are merely counted as late.
 */
#include "RequestLedger.h"

#include <numeric>

namespace {

constexpr std::size_t Index(RequestType type)
{
    return std::size_t(type);
}

// A request can wait for two things, timed separately: the feedback that it was taken, and the
// answer named by AnswerKind.
ResponseKind FeedbackKind(RequestType type)
{
    return type == RequestType::Positioning ? ResponseKind::PosFeedback : ResponseKind::MsgFeedback;
}

ResponseKind AnswerKind(RequestType type)
{
    return type == RequestType::Positioning ? ResponseKind::PosFix : ResponseKind::MsgReturn;
}

// What a feedback other than "carried out" makes of its request.
RequestOutcome RefusalOf(FeedbackFlag flag)
{
    switch (flag) {
    case FeedbackFlag::Waiting: return RequestOutcome::TooEarly;
    case FeedbackFlag::Failed: return RequestOutcome::Failed;
    case FeedbackFlag::CrcError: return RequestOutcome::Damaged;
    case FeedbackFlag::Suppressed: return RequestOutcome::Suppressed;
    // OnFeedback handles Ok itself and does not pass it on; the case is here to complete the
    // switch.
    case FeedbackFlag::Ok:
    case FeedbackFlag::Other:
    case FeedbackFlag::Missing: break;
    }
    return RequestOutcome::OtherFeedback;
}

} // namespace

const char *OutcomeName(RequestOutcome outcome)
{
    switch (outcome) {
    case RequestOutcome::Open: return "open";
    case RequestOutcome::Succeeded: return "succeeded";
    case RequestOutcome::TooEarly: return "too early";
    case RequestOutcome::Failed: return "failed";
    case RequestOutcome::Damaged: return "CRC error";
    case RequestOutcome::Suppressed: return "suppressed";
    case RequestOutcome::OtherFeedback: return "other feedback";
    case RequestOutcome::NoAnswer: return "no answer";
    case RequestOutcome::ReturnDamaged: return "returned damaged";
    case RequestOutcome::Unanswered: return "unanswered";
    }
    return "";
}

std::int64_t OutcomeTally::Requests() const
{
    // Open requests are counted as well, unlike in the success rate, which divides by the settled
    // ones.
    return std::accumulate(count.begin(), count.end(), std::int64_t(0));
}

std::optional<double> OutcomeTally::SuccessRate() const
{
    const std::int64_t settled = Settled();
    // No rate rather than 0 %, which would read as all having failed. With 3 successes in 4
    // settled it is 75.
    if (settled == 0)
        return std::nullopt;
    return 100.0 * double(Of(RequestOutcome::Succeeded)) / double(settled);
}

std::int64_t OutcomeTally::FailedInAll() const
{
    // Too early, suppressed, no answer and unanswered are left out of this sum.
    return Of(RequestOutcome::Failed) + Of(RequestOutcome::Damaged) + Of(RequestOutcome::OtherFeedback)
        + Of(RequestOutcome::ReturnDamaged);
}

std::vector<ResponseKind> CRequestLedger::OnSent(const SentRequest &request, qint64 nowMs)
{
    std::vector<ResponseKind> leftUnanswered;
    if (m_bClosed)
        return leftUnanswered;
    RequestType type;
    // Other instructions return below without settling anything, so they leave a pending request
    // waiting.
    if (request.instruction == Instruction::DWSQ)
        type = RequestType::Positioning;
    else if (request.instruction == Instruction::TXSQ)
        type = RequestType::Message;
    else
        return leftUnanswered;
    // Has to come before the new entry is pushed: SetOutcome changes the last outcome of the list,
    // which must still be the old request's.
    Settle(type, &leftUnanswered);
    // Kept beyond this request, so that OnMessage can still tell our own late messages from other
    // senders'.
    if (request.userAddress)
        m_ownAddress = *request.userAddress;
    Pending pending;
    pending.sentMs = nowMs;
    pending.sender = request.userAddress.value_or(0);
    if (type == RequestType::Message) {
        // A message to another address brings nothing back, so its feedback alone decides it.
        pending.returns = IsMessageToSelf(request);
        pending.awaitsAnswer = pending.returns;
        m_nToSelf += pending.returns ? 1 : 0;
    }
    m_pending[Index(type)] = pending;
    // The list and the tally take the new request together; SetOutcome and TakeBack rely on this
    // entry being there.
    m_outcomes[Index(type)].push_back(RequestOutcome::Open);
    ++m_tallies[Index(type)].count[std::size_t(RequestOutcome::Open)];
    return leftUnanswered;
}

std::optional<ResponseAnswer> CRequestLedger::OnReceived(const ReceivedReport &report, qint64 nowMs)
{
    if (const auto *feedback = std::get_if<Feedback>(&report.value))
        return OnFeedback(*feedback, nowMs);
    if (std::holds_alternative<PositionFix>(report.value))
        return OnPosition(nowMs);
    if (const auto *message = std::get_if<ReceivedMessage>(&report.value))
        return OnMessage(*message, nowMs);
    return std::nullopt;
}

std::optional<RequestType> CRequestLedger::FeedbackTarget(const Feedback &feedback) const
{
    // A feedback that names its instruction goes to that type even if nothing waits there;
    // OnFeedback then counts it as unpaired.
    if (feedback.answered == Instruction::DWSQ)
        return RequestType::Positioning;
    if (feedback.answered == Instruction::TXSQ)
        return RequestType::Message;
    const auto &pos = m_pending[Index(RequestType::Positioning)];
    const auto &msg = m_pending[Index(RequestType::Message)];
    const bool posWaits = pos && pos->awaitsFeedback;
    const bool msgWaits = msg && msg->awaitsFeedback;
    // An unnamed feedback goes to the older waiting request: with positioning sent at 1000 and a
    // message at 1500, to positioning. Equal times also favour positioning.
    if (posWaits && (!msgWaits || pos->sentMs <= msg->sentMs))
        return RequestType::Positioning;
    if (msgWaits)
        return RequestType::Message;
    return std::nullopt;
}

std::optional<ResponseAnswer> CRequestLedger::OnFeedback(const Feedback &feedback, qint64 nowMs)
{
    // Tested before the closed state, so such feedbacks enter none of the unpaired counts.
    if (feedback.answered && feedback.answered != Instruction::DWSQ && feedback.answered != Instruction::TXSQ)
        return std::nullopt;   // answers a command typed in the raw panel
    if (m_bClosed) {
        ++m_unpaired.afterEnd;
        return std::nullopt;
    }
    const std::optional<RequestType> type = FeedbackTarget(feedback);
    if (!type || !m_pending[Index(*type)] || !m_pending[Index(*type)]->awaitsFeedback) {
        ++m_unpaired.feedbacks;
        return std::nullopt;
    }
    std::optional<Pending> &pending = m_pending[Index(*type)];
    pending->awaitsFeedback = false;
    pending->feedback = feedback.flag;
    if (feedback.flag != FeedbackFlag::Ok) {
        // A request that was not carried out brings no position and no
        // returning message.
        pending->awaitsAnswer = false;
        // The answer can overtake the feedback; the outcome it gave then stands, whatever the
        // feedback says.
        if (!pending->answered)
            SetOutcome(*type, RefusalOf(feedback.flag));
    } else {
        // An accepted positioning request, or a message to ourselves, keeps its outcome until the
        // answer comes.
        ++m_accepted[Index(*type)];
        if (*type == RequestType::Message && !pending->returns)
            SetOutcome(*type, RequestOutcome::Succeeded);   // taken for another address
    }
    // Refusals are timed too. The time is taken before the reset below, which destroys sentMs.
    const std::optional<ResponseAnswer> answer = Time(FeedbackKind(*type), pending->sentMs, nowMs);
    // Sent at 1000 and accepted at 1200, a positioning request gives a sample of 200 and stays
    // pending for its fix; a refused one is dropped here.
    if (!pending->awaitsAnswer)
        pending.reset();
    return answer;
}

std::optional<ResponseAnswer> CRequestLedger::OnPosition(qint64 nowMs)
{
    if (m_bClosed) {
        ++m_unpaired.afterEnd;
        return std::nullopt;
    }
    std::optional<Pending> &pending = m_pending[Index(RequestType::Positioning)];
    // A fix after a refusal, or a second one for the same request, finds nothing waiting and is
    // counted as unpaired.
    if (!pending || !pending->awaitsAnswer) {
        ++m_unpaired.positions;
        return std::nullopt;
    }
    pending->awaitsAnswer = false;
    pending->answered = RequestOutcome::Succeeded;
    SetOutcome(RequestType::Positioning, RequestOutcome::Succeeded);
    const std::optional<ResponseAnswer> answer = Time(ResponseKind::PosFix, pending->sentMs, nowMs);
    // When the fix comes first, the request stays so that its feedback can still be paired and
    // timed.
    if (!pending->awaitsFeedback)
        pending.reset();
    return answer;
}

// Our own message comes back from our own address; any other sender's
// message (a link's delivery, a message typed on another terminal) answers
// none of our requests.
std::optional<ResponseAnswer> CRequestLedger::OnMessage(const ReceivedMessage &message, qint64 nowMs)
{
    if (m_bClosed) {
        ++m_unpaired.afterEnd;
        return std::nullopt;
    }
    std::optional<Pending> &pending = m_pending[Index(RequestType::Message)];
    const std::optional<std::uint32_t> own = m_ownAddress;
    // The sender is compared with the address that went out with this request, not with the latest
    // one known.
    if (!pending || !pending->awaitsAnswer || message.sender != pending->sender) {
        // With no address known yet, the message counts as another sender's.
        if (own && message.sender == *own)
            ++m_unpaired.returns;
        else
            ++m_unpaired.fromOthers;
        return std::nullopt;
    }
    pending->awaitsAnswer = false;
    // A damaged return still ends the wait and is timed; just the outcome differs.
    pending->answered = message.intact ? RequestOutcome::Succeeded : RequestOutcome::ReturnDamaged;
    SetOutcome(RequestType::Message, *pending->answered);
    const std::optional<ResponseAnswer> answer = Time(ResponseKind::MsgReturn, pending->sentMs, nowMs);
    if (!pending->awaitsFeedback)
        pending.reset();
    return answer;
}

void CRequestLedger::TakeBack(RequestType type)
{
    std::optional<Pending> &pending = m_pending[Index(type)];
    // Once a feedback or an answer has arrived, the request stays on record. Until then its
    // outcome is still Open and last in the list, which is what the lines below remove.
    if (!pending || pending->feedback || pending->answered)
        return;
    m_nToSelf -= pending->returns ? 1 : 0;
    pending.reset();
    m_outcomes[Index(type)].pop_back();
    --m_tallies[Index(type)].count[std::size_t(RequestOutcome::Open)];
}

std::vector<ResponseKind> CRequestLedger::Close()
{
    std::vector<ResponseKind> closed;
    // A second call finds nothing pending and returns an empty list.
    for (RequestType type : {RequestType::Positioning, RequestType::Message})
        Settle(type, &closed);
    m_bClosed = true;
    return closed;
}

// The newest request of the type gets nothing more: what it still waited
// for never came.
void CRequestLedger::Settle(RequestType type, std::vector<ResponseKind> *leftUnanswered)
{
    std::optional<Pending> &pending = m_pending[Index(type)];
    if (!pending)
        return;
    // Both waits are tested on their own, so one request can add two kinds to the list.
    if (pending->awaitsFeedback) {
        ++m_unanswered[std::size_t(FeedbackKind(type))];
        leftUnanswered->push_back(FeedbackKind(type));
    }
    if (pending->awaitsAnswer) {
        ++m_unanswered[std::size_t(AnswerKind(type))];
        leftUnanswered->push_back(AnswerKind(type));
    }
    // An outcome already given stays: a fix without its feedback remains a success, though the
    // feedback counts as unanswered.
    if (m_outcomes[Index(type)].back() == RequestOutcome::Open)
        SetOutcome(type, OutcomeOf(*pending));
    pending.reset();
}

RequestOutcome CRequestLedger::OutcomeOf(const Pending &pending) const
{
    if (pending.answered)
        return *pending.answered;
    // Accepted and then silence is NoAnswer; silence from the start is Unanswered.
    return pending.feedback ? RequestOutcome::NoAnswer : RequestOutcome::Unanswered;
}

// Only the newest request of a type is ever open.
void CRequestLedger::SetOutcome(RequestType type, RequestOutcome outcome)
{
    // The list is not empty here, as the callers hold a pending request, whose entry OnSent
    // pushed.
    RequestOutcome &last = m_outcomes[Index(type)].back();
    OutcomeTally &tally = m_tallies[Index(type)];
    // Moves one count from the old outcome to the new, so the sum over all outcomes still equals
    // the number of requests.
    --tally.count[std::size_t(last)];
    ++tally.count[std::size_t(outcome)];
    last = outcome;
}

std::optional<ResponseAnswer> CRequestLedger::Time(ResponseKind kind, qint64 sentMs, qint64 nowMs)
{
    // Both times must come from the same clock: 1000 and 1900 give 900.
    const qint64 ms = nowMs - sentMs;
    m_samples[std::size_t(kind)].push_back(ms);
    return ResponseAnswer{kind, ms};
}

ResponseFigures CRequestLedger::Figures(ResponseKind kind) const
{
    ResponseFigures figures = SummariseTimes(m_samples[std::size_t(kind)]);
    // Settle counts these, since a report that never came leaves no sample. A request still
    // waiting is in neither figure.
    figures.unanswered = m_unanswered[std::size_t(kind)];
    return figures;
}

int CRequestLedger::Waiting(ResponseKind kind) const
{
    const bool positioning = kind == ResponseKind::PosFeedback || kind == ResponseKind::PosFix;
    const auto &pending = m_pending[Index(positioning ? RequestType::Positioning : RequestType::Message)];
    if (!pending)
        return 0;
    const bool feedback = kind == ResponseKind::PosFeedback || kind == ResponseKind::MsgFeedback;
    // At most 1, as a type has one pending request at a time.
    return (feedback ? pending->awaitsFeedback : pending->awaitsAnswer) ? 1 : 0;
}
