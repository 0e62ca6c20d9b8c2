#pragma once
// The verdict of one terminal's run, computed once from what each request
// got (the request ledger), the port's history, how the run ended and the
// fate of every file it wrote. Every output (exit status, summaries, JUnit,
// reports, the bench) renders this one object; none judges for itself.
//
// Rules: a terminal is judged on its own requests. Positioning succeeds by
// its position; a message to the terminal itself by coming back intact; a
// message to another address (a link's sender among them) by the feedback
// that took it. Answers with no request waiting are counted apart and
// never make a request succeed, so no rate here passes 100 %.

#include "PositionAccuracy.h"
#include "RequestLedger.h"
#include "ResponseTimes.h"
#include "UnwrittenFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class CTestCounters;

// What makes a run pass beyond its having run as asked.
struct VerdictCriteria {
    std::optional<double> minSuccessRate;   // percent, each kind of request made
    std::optional<qint64> maxResponseMs;    // 95th percentile of each awaited answer
    std::optional<double> minDeliveryRate;  // percent, of each link
    std::optional<qint64> maxLatencyMs;     // 95th percentile of each link's deliveries
    // Metres about the surveyed point; never about the fixes' own mean.
    std::optional<double> maxCep50M;
    std::optional<double> maxCep95M;
    std::optional<double> maxVertical95M;
};

// How the run ended. Exported: a report the operator took from the window,
// whose run goes on; it ended neither well nor badly.
enum class RunEnd { Count, Duration, Signal, PortLost, MessageRefused, Exported };

struct RunCriterion {
    QString name;                  // "min-success-rate", "max-response-ms", "max-cep95-m" ...
    QString kind;                  // "positioning", "messages", or one of RunTimes' names
    double required = 0;
    std::optional<double> actual;  // none when nothing of the kind was sent or timed
    bool atMost = false;           // a ceiling rather than a floor
    // Accuracy's criteria are metres ("max-cep95-m"); other ceilings are
    // milliseconds and floors percentages.
    bool InMetres() const { return name.endsWith(QLatin1String("-m")); }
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
using RunUnwritten = UnwrittenFile;

// The window's counters as they stood: the console counts as the operator
// sees them (every position a success); shown beside the verdict's figures,
// never judged.
struct WindowCounts {
    std::int64_t posRequests = 0;
    std::int64_t posReports = 0;
    std::int64_t msgTx = 0;
    std::int64_t msgRx = 0;
    std::int64_t msgCrcErrors = 0;
    std::int64_t suppressions = 0;
};

struct RunSummary {
    QString program;               // name and version
    QString port;
    QString serialNo;              // what names the terminal's files
    QString test;
    QString localAddress;
    int serviceFreqS = 0;
    std::uint32_t periodS = 0;
    double elapsedS = 0;           // from the first request to the end
    RunEnd end = RunEnd::Count;
    QString endDetail;             // what ended it, when not the count or the duration
    bool portAwayAtEnd = false;    // lost during the test and not back when it ended
    int portLosses = 0;
    std::int64_t requestsAsked = 0;   // --count; 0 when timed
    double durationAskedS = 0;        // --duration; 0 when counted
    std::int64_t requestsSent = 0;
    QDateTime started;             // the test's start; invalid when it never started
    bool sendsPositioning = true;  // the test makes requests of this kind
    bool sendsMessages = true;

    OutcomeTally positioning;
    OutcomeTally messages;
    std::int64_t msgAccepted = 0;  // feedbacks that took a message
    bool msgReturns = true;        // the messages go to the terminal itself and come back
    UnpairedAnswers unpaired;
    std::int64_t suppressions = 0; // every suppression seen, unpaired ones included
    WindowCounts counters;
    QList<RunTimes> times;
    // The positions' accuracy, when the test asks for positions.
    std::optional<AccuracyFigures> accuracy;

    QList<RunUnwritten> unwritten;
    QStringList warnings;
    QList<RunCriterion> criteria;
    QStringList reasons;           // why the run failed; empty when it passed
    int exitStatus = 0;

    // Two decimals, as the window shows a rate; none before a request settled.
    std::optional<double> PosSuccessRate() const;
    std::optional<double> MsgSuccessRate() const;
    bool Passed() const { return exitStatus == 0; }
};

// The ledger's outcomes and times. Messages to another address do not come
// back: with `msgReturns` false they are judged by their acceptance.
void TakeLedger(const CRequestLedger &ledger, bool msgReturns, RunSummary *summary);
void TakeCounters(const CTestCounters &counters, RunSummary *summary);
void TakeAccuracy(const CPositionAccuracy &accuracy, RunSummary *summary);
// The criteria for the kinds of request the test makes, the reasons for
// failing and the exit status: 0 only when the run ran as asked, every file
// was written and every criterion held (with no criterion given, every kind
// of request made succeeded at least once); else 1.
void Judge(const VerdictCriteria &criteria, RunSummary *summary);

// Why the run did not run as asked; empty when it did.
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
QString RateText(const std::optional<double> &rate);
