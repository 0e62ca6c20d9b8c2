#pragma once
// How fast the terminal answers: each request is timed from the moment its
// frame went to the port to its feedback, a positioning request also to its
// position, and a message to our own address also to its return. An answer
// pairs with the oldest request of its kind still waiting; a request still
// waiting when the next of its kind goes out is counted as unanswered.
// Times are milliseconds of a monotonic clock that the caller reads.

#include "SessionTraffic.h"

#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

enum class ResponseKind { PosFeedback, PosFix, MsgFeedback, MsgReturn };
constexpr int kResponseKinds = 4;

// Nearest rank: the median and the 95th percentile are times that occurred.
struct ResponseFigures {
    int count = 0;
    qint64 median = 0;
    qint64 p95 = 0;
    qint64 max = 0;
    int unanswered = 0;
};

// Count, median, 95th percentile and max of some times; no unanswered.
ResponseFigures SummariseTimes(std::vector<qint64> samples);

struct ResponseAnswer {
    ResponseKind kind;
    qint64 ms;
};

// A message whose recipient is its sender comes back to us as a $TXXX.
bool IsMessageToSelf(const SentRequest &request);

class CResponseTimes {
public:
    // Kinds whose waiting request the new one leaves unanswered.
    std::vector<ResponseKind> OnSent(const SentRequest &request, qint64 nowMs);
    std::optional<ResponseAnswer> OnReceived(const ReceivedReport &report, qint64 nowMs);

    ResponseFigures Figures(ResponseKind kind) const;
    // The run is over: whatever still waits was never answered. The kinds
    // that had something waiting.
    std::vector<ResponseKind> CloseWaiting();
    // Requests still waiting for this answer, not yet left unanswered.
    int Waiting(ResponseKind kind) const { return int(m_tracks[int(kind)].waiting.size()); }
    // Answers that found no request waiting: late, repeated or unasked.
    int Unpaired() const { return m_nUnpaired; }

private:
    struct Track {
        std::deque<qint64> waiting;   // send times, oldest first
        std::vector<qint64> samples;
        int unanswered = 0;
    };

    void Expect(ResponseKind kind, qint64 nowMs, std::vector<ResponseKind> &leftUnanswered);
    std::optional<ResponseAnswer> Answer(ResponseKind kind, qint64 nowMs);
    std::optional<ResponseAnswer> AnswerFeedback(const Feedback &feedback, qint64 nowMs);
    Track &At(ResponseKind kind) { return m_tracks[int(kind)]; }

    Track m_tracks[kResponseKinds];
    int m_nUnpaired = 0;
};
