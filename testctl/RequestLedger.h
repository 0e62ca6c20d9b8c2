#pragma once
// Every positioning and message request of a run with what came back for
// it: its feedback, its answer (the position; our own message back) and
// so its outcome. Answers that no request was waiting for (a position
// nobody asked for, a second one, a link's deliveries, anything after the
// end) are counted apart and never make a request succeed, so that a rate
// taken from here cannot pass 100 %. The response times are the ledger's
// too: each answer is timed from the request it settles.
//
// Pairing: a feedback that names its instruction (a suppression does too
// when it carries the letters) answers the request of that kind; one that
// names none answers the request that has waited longest. A request still
// waiting when the next of its kind goes out is left unanswered, as it is
// when the run ends. Times are milliseconds of a monotonic clock that the
// caller reads.

#include "ResponseTimes.h"
#include "SessionTraffic.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class RequestType { Positioning, Message };
constexpr int kRequestTypes = 2;

enum class RequestOutcome {
    Open,           // still waiting for what it asked for
    Succeeded,      // a position; our message back; another address's message taken
    TooEarly,       // refused: the service frequency had not elapsed (waiting)
    Failed,         // the terminal says it failed
    Damaged,        // the terminal received it with a CRC error
    Suppressed,     // the system suppressed it
    OtherFeedback,  // a feedback flag the console does not know
    NoAnswer,       // taken, but no position (or return) came
    ReturnDamaged,  // our message came back with a CRC error
    Unanswered,     // nothing came back at all
};
constexpr int kRequestOutcomes = 10;

// "succeeded", "too early", ...: the words of the JSON and the journal.
const char *OutcomeName(RequestOutcome outcome);

// How the requests of one type ended.
struct OutcomeTally {
    std::array<std::int64_t, kRequestOutcomes> count{};

    std::int64_t Of(RequestOutcome outcome) const { return count[std::size_t(outcome)]; }
    std::int64_t Requests() const;
    // Requests whose outcome is known: the open ones are on their way.
    std::int64_t Settled() const { return Requests() - Of(RequestOutcome::Open); }
    // Succeeded of the settled requests, in percent; none before one settled.
    std::optional<double> SuccessRate() const;
    // Failed, damaged (either way) and unknown feedback: the terminal
    // answered, and not with what was asked.
    std::int64_t FailedInAll() const;
    // Nothing, or no position (return), came back.
    std::int64_t UnansweredInAll() const
    {
        return Of(RequestOutcome::NoAnswer) + Of(RequestOutcome::Unanswered);
    }
};

// What came back with no request waiting for it.
struct UnpairedAnswers {
    std::int64_t positions = 0;   // unasked, repeated or late positions
    std::int64_t feedbacks = 0;
    std::int64_t returns = 0;     // our own messages, with none of ours waiting
    std::int64_t fromOthers = 0;  // messages of other senders: a link's deliveries among them
    std::int64_t afterEnd = 0;    // anything that came once the run was over
    std::int64_t All() const { return positions + feedbacks + returns + fromOthers + afterEnd; }
};

class CRequestLedger {
public:
    // Kinds whose waiting request the new one leaves unanswered.
    std::vector<ResponseKind> OnSent(const SentRequest &request, qint64 nowMs);
    // The answer the report is, timed from its request; none when it
    // settles no request.
    std::optional<ResponseAnswer> OnReceived(const ReceivedReport &report, qint64 nowMs);
    // The newest request of this type never reached the terminal (the line
    // kept its frame when the port closed): it is no request after all.
    void TakeBack(RequestType type);
    // The run is over: whatever still waits was never answered, and what
    // comes later is counted apart. The kinds that had something waiting.
    std::vector<ResponseKind> Close();
    bool IsClosed() const { return m_bClosed; }

    const OutcomeTally &Tally(RequestType type) const { return m_tallies[std::size_t(type)]; }
    // Each request's outcome, in the order they went out.
    const std::vector<RequestOutcome> &Outcomes(RequestType type) const { return m_outcomes[std::size_t(type)]; }
    const UnpairedAnswers &Unpaired() const { return m_unpaired; }
    // Requests of the type that a feedback took (carried out).
    std::int64_t Accepted(RequestType type) const { return m_accepted[std::size_t(type)]; }
    // Messages sent to our own address, which come back to us.
    std::int64_t MessagesToSelf() const { return m_nToSelf; }

    ResponseFigures Figures(ResponseKind kind) const;
    // Every time measured of the kind, in the order the answers came.
    const std::vector<qint64> &Samples(ResponseKind kind) const { return m_samples[std::size_t(kind)]; }
    // Requests still waiting for this answer, not yet left unanswered.
    int Waiting(ResponseKind kind) const;

private:
    // The newest request of a type, while it may still get something back.
    struct Pending {
        qint64 sentMs = 0;
        std::uint32_t sender = 0;
        bool returns = false;          // a message to our own address
        bool awaitsFeedback = true;
        bool awaitsAnswer = true;      // the position or the return
        std::optional<FeedbackFlag> feedback;
        std::optional<RequestOutcome> answered;   // Succeeded or ReturnDamaged
    };

    // The type of request a feedback answers: the one it names, else the
    // one that has waited longest for its feedback.
    std::optional<RequestType> FeedbackTarget(const Feedback &feedback) const;
    std::optional<ResponseAnswer> OnFeedback(const Feedback &feedback, qint64 nowMs);
    std::optional<ResponseAnswer> OnPosition(qint64 nowMs);
    std::optional<ResponseAnswer> OnMessage(const ReceivedMessage &message, qint64 nowMs);
    void Settle(RequestType type, std::vector<ResponseKind> *leftUnanswered);
    void SetOutcome(RequestType type, RequestOutcome outcome);
    RequestOutcome OutcomeOf(const Pending &pending) const;
    std::optional<ResponseAnswer> Time(ResponseKind kind, qint64 sentMs, qint64 nowMs);

    std::array<std::optional<Pending>, kRequestTypes> m_pending;
    std::array<OutcomeTally, kRequestTypes> m_tallies;
    std::array<std::vector<RequestOutcome>, kRequestTypes> m_outcomes;
    std::array<std::int64_t, kRequestTypes> m_accepted{};
    std::array<std::vector<qint64>, kResponseKinds> m_samples;
    std::array<int, kResponseKinds> m_unanswered{};
    UnpairedAnswers m_unpaired;
    std::optional<std::uint32_t> m_ownAddress;   // the sender of our requests
    std::int64_t m_nToSelf = 0;
    bool m_bClosed = false;
};
