#pragma once
// How fast the terminal answers: each request is timed from the moment its
// frame went to the port to its feedback, a positioning request also to its
// position, and a message to our own address also to its return (the
// request ledger pairs them). Times are milliseconds.

#include "SessionTraffic.h"

#include <QtGlobal>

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
