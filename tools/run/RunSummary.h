#pragma once
// What a run ends with: the counts and rates of the session, why it ended,
// the criteria and whether each held, what could not be written, and the
// verdict with the exit status it gives.

#include "ResponseTimes.h"
#include "RunOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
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

// A file of the run's evidence that did not get (all) its bytes.
struct RunUnwritten {
    QString file;
    QString error;
};

struct RunSummary {
    QString port;
    QString test;
    QString localAddress;
    int serviceFreqS = 0;
    std::uint32_t periodS = 0;
    double elapsedS = 0;           // from the first request to the end
    RunEnd end = RunEnd::Count;
    QString endDetail;             // what ended it, when not the count or the duration
    bool portAwayAtEnd = false;    // lost during the test and not back when it ended
    std::int64_t requestsAsked = 0;   // --count; 0 when timed
    double durationAskedS = 0;        // --duration; 0 when counted
    std::int64_t requestsSent = 0;
    QDateTime started;             // the test's start; invalid when it never started

    std::int64_t posRequests = 0;
    std::int64_t posSuccesses = 0;
    std::optional<double> posSuccessRate;
    std::int64_t msgSent = 0;
    std::int64_t msgAccepted = 0;  // feedbacks that took the message
    std::int64_t msgReceived = 0;
    std::int64_t msgCrcErrors = 0;
    std::optional<double> msgSuccessRate;
    std::optional<double> msgErrorRate;
    bool msgReturns = true;        // the messages go to the terminal itself and come back
    std::int64_t suppressions = 0;
    QList<RunTimes> times;

    QList<RunUnwritten> unwritten;
    QStringList warnings;
    QList<RunCriterion> criteria;
    QStringList reasons;           // why the run failed; empty when it passed
    int exitStatus = 0;
};

// Counts and rates as the session's counters hold them; a rate whose
// denominator is 0 is left out, whatever the window shows for it.
void TakeCounts(const CTestCounters &counters, RunSummary *summary);
// The response times as the run's evidence measured them; those of kinds
// the test does not send, or of a return that cannot come, are not awaited.
void TakeTimes(const CResponseTimes &times, const RunOptions &options, RunSummary *summary);
// The criteria of the options for the kinds of request the test sends, the
// reasons for failing and the exit status: 0 only when the run ran as asked,
// its evidence was written and every criterion held (or, with no criterion
// given, every kind of request made succeeded at least once); else 1.
void Judge(const RunOptions &options, RunSummary *summary);

// Why the run did not run as asked (a signal, a lost port, a refused
// message); empty when it did.
QStringList EndReasons(const RunSummary &summary);
// Why the kind of request, made with no criterion given, fails: it never
// once succeeded. Empty when it did, or was not made.
QString PositionsNeverSucceeded(const RunSummary &summary);
QString MessagesNeverSucceeded(const RunSummary &summary);
QString UnwrittenReason(const RunUnwritten &unwritten);
// "positioning min-success-rate >= 95%", and the figure it was held against.
QString CriterionText(const RunCriterion &criterion);
QString CriterionActual(const RunCriterion &criterion);

QString EndName(RunEnd end);
QString SummaryText(const RunSummary &summary);
QByteArray SummaryJson(const RunSummary &summary);   // one line, no line break
// The one object printed when the run could not start (exit status 2).
QByteArray SetupFailureJson(const QString &reason);
