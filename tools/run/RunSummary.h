#pragma once
// What a run ends with: the counts and rates of the session, why it ended,
// the criteria and whether each held, and the exit status they give.

#include "ResponseTimes.h"
#include "RunOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class CTestCounters;

enum class RunEnd { Count, Duration, Signal, PortLost, MessageRefused };

struct RunCriterion {
    QString name;                  // "min-success-rate" or "max-response-ms"
    QString kind;                  // "positioning", "messages", or one of RunTimes' names
    double required = 0;
    std::optional<double> actual;  // none when nothing of the kind was sent or timed
    bool atMost = false;           // a ceiling rather than a floor
    bool Held() const { return actual && (atMost ? *actual <= required : *actual >= required); }
};

// One response time the run measured: "positioning feedback",
// "positioning position", "messages feedback" or "messages return".
struct RunTimes {
    QString name;
    ResponseFigures figures;
    bool awaited = false;          // the test sends requests that wait for it
};

struct RunSummary {
    QString port;
    QString test;
    QString localAddress;
    int serviceFreqS = 0;
    std::uint32_t periodS = 0;
    double elapsedS = 0;           // from the first request to the end
    RunEnd end = RunEnd::Count;

    std::int64_t posRequests = 0;
    std::int64_t posSuccesses = 0;
    std::optional<double> posSuccessRate;
    std::int64_t msgSent = 0;
    std::int64_t msgReceived = 0;
    std::int64_t msgCrcErrors = 0;
    std::optional<double> msgSuccessRate;
    std::optional<double> msgErrorRate;
    std::int64_t suppressions = 0;
    QList<RunTimes> times;

    QList<RunCriterion> criteria;
    int exitStatus = 0;
};

// Counts and rates as the session's counters hold them; a rate whose
// denominator is 0 is left out, whatever the window shows for it.
void TakeCounts(const CTestCounters &counters, RunSummary *summary);
// The response times as the run's evidence measured them; those of kinds
// the test does not send, or of a return that cannot come, are not awaited.
void TakeTimes(const CResponseTimes &times, const RunOptions &options, RunSummary *summary);
// The criteria of the options for the kinds of request the test sends, and
// the exit status: 1 when one failed or the port went away, else 0.
void Judge(const RunOptions &options, RunSummary *summary);

QString EndName(RunEnd end);
QString SummaryText(const RunSummary &summary);
QByteArray SummaryJson(const RunSummary &summary);   // one line, no line break
