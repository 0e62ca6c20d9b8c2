/*
 * Fills a RunSummary from the session's counters and response times, judges it, and renders it as
 * text or as one line of JSON. The order of calls matters: TakeTimes needs the local address, and
 * Judge needs the counts, times, way of ending and unwritten files in place. Judge turns these
 * into criteria, reasons and an exit status, which the rendering functions only read. A missing
 * optional figure means that nothing was measured; it shows as a dash or a JSON null, and a
 * criterion on it fails.
 */
#include "RunSummary.h"

#include "TestCounters.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// The rounded figure is also the one a criterion is held against: 94.996 becomes 9499.6, then
// 9500, then 95.00, and so meets a floor of 95. Without a request there is no rate, rather than
// one of 0.
std::optional<double> Rate(std::int64_t denominator, float shown)
{
    if (denominator == 0)
        return std::nullopt;
    // Two decimals, as the window shows it and the logs quote it.
    return std::round(double(shown) * 100) / 100;
}

// Null lets a reader of the JSON tell "nothing sent" from a true rate of 0.
QJsonValue JsonRate(const std::optional<double> &rate)
{
    return rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null);
}

QString TextRate(const std::optional<double> &rate)
{
    return rate ? QStringLiteral("%1%").arg(*rate, 0, 'f', 2) : QStringLiteral("-");
}

QString TextMs(const std::optional<double> &ms)
{
    return ms ? QCoreApplication::translate("corvane-run", "%1 ms").arg(*ms) : QStringLiteral("-");
}

// With nothing timed, the three figures give way to one dash but the counts stay, as in "-, 0
// timed, 3 unanswered".
QString TextTimes(const ResponseFigures &f)
{
    const QString figures = f.count == 0
        ? QStringLiteral("-")
        : QCoreApplication::translate("corvane-run", "%1 / %2 / %3 ms").arg(f.median).arg(f.p95).arg(f.max);
    return QCoreApplication::translate("corvane-run", "%1, %2 timed, %3 unanswered")
        .arg(figures)
        .arg(f.count)
        .arg(f.unanswered);
}

QJsonObject JsonTimes(const ResponseFigures &f)
{
    // The figures mean nothing without a sample, so they become null while count and unanswered
    // stay numbers.
    const auto figure = [&f](qint64 ms) { return f.count == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(ms); };
    return QJsonObject{{QStringLiteral("count"), f.count},
                       {QStringLiteral("median_ms"), figure(f.median)},
                       {QStringLiteral("p95_ms"), figure(f.p95)},
                       {QStringLiteral("max_ms"), figure(f.max)},
                       {QStringLiteral("unanswered"), f.unanswered}};
}

// Whether the test sends the requests that a time of this name waits for.
bool Sends(RunTest test, const QString &kind)
{
    // This relies on the names set in TakeTimes, which begin with "positioning" or "messages"; a
    // new name must keep to that. A test that is neither Messages nor Positioning sends both
    // kinds.
    return kind.startsWith(QLatin1String("positioning")) ? test != RunTest::Messages : test != RunTest::Positioning;
}

// One option can give several criteria, one for each kind of request or response time it applies
// to. A criterion is added even when its figure is missing, and Held() is then false, so a kind
// that was asked for but never measured fails the run.
void AddCriteria(const RunOptions &options, RunSummary *s)
{
    if (options.minSuccessRate) {
        if (options.test != RunTest::Messages)
            s->criteria.append({QStringLiteral("min-success-rate"), QStringLiteral("positioning"),
                                *options.minSuccessRate, s->posSuccessRate});
        if (options.test != RunTest::Positioning)
            s->criteria.append({QStringLiteral("min-success-rate"), QStringLiteral("messages"),
                                *options.minSuccessRate, s->msgSuccessRate});
    }
    if (options.maxResponseMs) {
        for (const RunTimes &t : std::as_const(s->times)) {
            // A time the test cannot produce must not become a criterion, since without a figure
            // it could never hold.
            if (!t.awaited)
                continue;
            // The limit is held against the 95th percentile, not the maximum, so a few slow
            // answers do not fail the run.
            const std::optional<double> p95 = t.figures.count ? std::optional<double>(double(t.figures.p95))
                                                              : std::nullopt;
            // The last value sets atMost and makes this a ceiling; the rate criteria above leave
            // it false and are floors.
            s->criteria.append({QStringLiteral("max-response-ms"), t.name, double(*options.maxResponseMs), p95, true});
        }
    }
}

QJsonArray JsonList(const QStringList &texts)
{
    QJsonArray list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

} // namespace

// The counts are stored before the rates, because Rate takes them from the summary as
// denominators. msgAccepted is not set here and must be filled separately, as
// MessagesNeverSucceeded reads it.
void TakeCounts(const CTestCounters &counters, RunSummary *s)
{
    s->posRequests = counters.PosRequests();
    s->posSuccesses = counters.PosSuccesses();
    s->posSuccessRate = Rate(s->posRequests, counters.PosSuccessRate());
    s->msgSent = counters.MsgTx();
    s->msgReceived = counters.MsgRx();
    s->msgCrcErrors = counters.MsgCrcErrors();
    s->msgSuccessRate = Rate(s->msgSent, counters.MsgSuccessRate());
    s->msgErrorRate = Rate(s->msgSent, counters.MsgErrorRate());
    s->suppressions = counters.SuppressCount();
}

// The local address must already be in the summary, because the recipient is compared with it. An
// empty recipient counts as the terminal's own address, while sendsOnLink rules out a return
// whatever the recipient is.
void TakeTimes(const CResponseTimes &times, const RunOptions &options, RunSummary *s)
{
    // Messages to another address do not come back to be timed.
    s->msgReturns =
        !options.sendsOnLink && (options.recipient.isEmpty() || options.recipient == s->localAddress.toLatin1());
    s->times = {
        {QStringLiteral("positioning feedback"), times.Figures(ResponseKind::PosFeedback), true},
        {QStringLiteral("positioning position"), times.Figures(ResponseKind::PosFix), true},
        {QStringLiteral("messages feedback"), times.Figures(ResponseKind::MsgFeedback), true},
        {QStringLiteral("messages return"), times.Figures(ResponseKind::MsgReturn), s->msgReturns},
    };
    // This can only clear the flag, never set it, so a return ruled out above stays so. Times that
    // are not awaited remain in the list, but the criteria and both outputs skip them.
    for (RunTimes &t : s->times)
        t.awaited = t.awaited && Sends(options.test, t.name);
}

// Criteria and reasons are built anew, so Judge can be called again after the summary has changed,
// for example when a file could not be written, without doubling entries.
void Judge(const RunOptions &options, RunSummary *s)
{
    s->criteria.clear();
    AddCriteria(options, s);
    // The assignment drops the reasons of an earlier call, so it must come before the loops that
    // append. The reasons are later shown in this order, with the way the run ended first.
    s->reasons = EndReasons(*s);
    for (const RunCriterion &c : std::as_const(s->criteria)) {
        if (!c.Held())
            s->reasons << QCoreApplication::translate("corvane-run", "criterion %1 failed: %2")
                              .arg(CriterionText(c), CriterionActual(c));
    }
    // With no criterion given, a kind of request that never once succeeded
    // cannot pass.
    if (s->criteria.isEmpty()) {
        // An empty string means there is nothing to complain about, either because the kind
        // succeeded at least once or because it was not sent.
        for (const QString &failed : {PositionsNeverSucceeded(*s), MessagesNeverSucceeded(*s)}) {
            if (!failed.isEmpty())
                s->reasons << failed;
        }
    }
    // Missing evidence fails the run even when every criterion held.
    for (const RunUnwritten &u : std::as_const(s->unwritten))
        s->reasons << UnwrittenReason(u);
    // The status follows from the reasons alone, so a new cause of failure only has to add a
    // reason. Status 2 is left to SetupFailureJson.
    s->exitStatus = s->reasons.isEmpty() ? 0 : 1;
}

// A run that did not end by its count or its duration did not run as asked.
QStringList EndReasons(const RunSummary &s)
{
    QStringList reasons;
    switch (s.end) {
    case RunEnd::Count:
    case RunEnd::Duration:
        break;
    case RunEnd::Signal:
        // A count that is not 0 marks a run limited by requests, which reads "after 12 of 100
        // requests"; otherwise the times are given, as in "after 35.2 s of 60 s". The 12 digits
        // keep a long duration such as 1000000 from being shown as 1e+06.
        reasons << (s.requestsAsked != 0
                        ? QCoreApplication::translate("corvane-run", "interrupted by %1 after %2 of %3 requests")
                              .arg(s.endDetail)
                              .arg(s.requestsSent)
                              .arg(s.requestsAsked)
                        : QCoreApplication::translate("corvane-run", "interrupted by %1 after %2 s of %3 s")
                              .arg(s.endDetail)
                              .arg(s.elapsedS, 0, 'f', 1)
                              .arg(QString::number(s.durationAskedS, 'g', 12)));
        break;
    case RunEnd::PortLost:
        // Here the detail stands as the whole reason, so it must read as a full message, unlike in
        // the other cases, where it is put into a sentence.
        reasons << s.endDetail;
        break;
    case RunEnd::MessageRefused:
        reasons << QCoreApplication::translate("corvane-run", "the message was refused: %1").arg(s.endDetail);
        break;
    }
    // A run that reached its count or duration still fails if the port was away at that moment.
    // PortLost is left out because its reason is already in the list.
    if (s.portAwayAtEnd && s.end != RunEnd::PortLost)
        reasons << QCoreApplication::translate("corvane-run", "the port was lost and not back when the run ended");
    return reasons;
}

QString PositionsNeverSucceeded(const RunSummary &s)
{
    if (s.posRequests == 0 || s.posSuccesses > 0)
        return QString();
    return QCoreApplication::translate("corvane-run", "no position for any of %1 positioning requests")
        .arg(s.posRequests);
}

// A message to another address never comes back: the terminal taking it
// is its success.
QString MessagesNeverSucceeded(const RunSummary &s)
{
    // What counts as success depends on msgReturns. With 10 sent to another address, 4 accepted
    // and 0 received, the run is not faulted; if the messages should have come back, the same
    // figures give a reason.
    if (s.msgSent == 0 || (s.msgReturns ? s.msgReceived : s.msgAccepted) > 0)
        return QString();
    return s.msgReturns
        ? QCoreApplication::translate("corvane-run", "none of %1 messages came back").arg(s.msgSent)
        : QCoreApplication::translate("corvane-run", "none of %1 messages was accepted").arg(s.msgSent);
}

QString UnwrittenReason(const RunUnwritten &u)
{
    return QCoreApplication::translate("corvane-run", "%1 was not written: %2").arg(u.file, u.error);
}

QString CriterionText(const RunCriterion &c)
{
    // The first arg call fills three markers at once, with the kind ahead of the name, and the
    // later calls fill the number and its unit.
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(c.kind, c.name, c.atMost ? QStringLiteral("<=") : QStringLiteral(">="))
        .arg(c.required)
        .arg(c.atMost ? QStringLiteral(" ms") : QStringLiteral("%"));
}

QString CriterionActual(const RunCriterion &c)
{
    return c.atMost ? TextMs(c.actual) : TextRate(c.actual);
}

// These names go into the JSON as ended_by and into the report's verdict, so changing one changes
// what readers of that output must expect. The switch has no default, which lets a compiler warn
// about a new value that is not handled.
QString EndName(RunEnd end)
{
    switch (end) {
    case RunEnd::Count: return QStringLiteral("count");
    case RunEnd::Duration: return QStringLiteral("duration");
    case RunEnd::Signal: return QStringLiteral("signal");
    case RunEnd::PortLost: return QStringLiteral("port-lost");
    case RunEnd::MessageRefused: return QStringLiteral("message-refused");
    }
    return QString();
}

QString SummaryText(const RunSummary &s)
{
    QString text;
    text += QCoreApplication::translate(
                "corvane-run", "corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s\n")
                .arg(s.test, s.port, s.localAddress)
                .arg(s.serviceFreqS)
                .arg(s.periodS);
    text += QCoreApplication::translate("corvane-run", "ended by %1 after %2 s\n")
                .arg(EndName(s.end))
                .arg(s.elapsedS, 0, 'f', 1);
    text += QCoreApplication::translate("corvane-run", "positioning: %1 requests, %2 positions, success rate %3\n")
                .arg(s.posRequests)
                .arg(s.posSuccesses)
                .arg(TextRate(s.posSuccessRate));
    // The spaces after the colon line the figures up with those of the positioning line.
    text += QCoreApplication::translate("corvane-run", "messages:    %1 sent, %2 received, %3 with CRC errors, "
                                                       "success rate %4, error rate %5\n")
                .arg(s.msgSent)
                .arg(s.msgReceived)
                .arg(s.msgCrcErrors)
                .arg(TextRate(s.msgSuccessRate), TextRate(s.msgErrorRate));
    text += QCoreApplication::translate("corvane-run", "suppressions: %1\n").arg(s.suppressions);
    text += QCoreApplication::translate("corvane-run", "response times (median / 95th percentile / maximum):\n");
    for (const RunTimes &t : s.times) {
        // The negative width pads on the right to 21 characters, the length of "positioning
        // feedback:", so the figures start in one column. A longer name would need a wider field.
        if (t.awaited)
            text += QStringLiteral("  %1 %2\n").arg(t.name + QLatin1Char(':'), -21).arg(TextTimes(t.figures));
    }
    for (const RunCriterion &c : s.criteria) {
        text += QCoreApplication::translate("corvane-run", "criterion %1: %2 (%3)\n")
                    .arg(CriterionText(c), CriterionActual(c),
                         c.Held() ? QCoreApplication::translate("corvane-run", "held")
                                  : QCoreApplication::translate("corvane-run", "FAILED"));
    }
    // An unwritten file shows up twice: here with its error, and again among the reasons once
    // Judge has run.
    for (const RunUnwritten &u : s.unwritten)
        text += QCoreApplication::translate("corvane-run", "not written: %1: %2\n").arg(u.file, u.error);
    for (const QString &warning : s.warnings)
        text += QCoreApplication::translate("corvane-run", "warning: %1\n").arg(warning);
    for (const QString &reason : s.reasons)
        text += QCoreApplication::translate("corvane-run", "reason: %1\n").arg(reason);
    // The result repeats the stored exit status and is not worked out again. That status starts at
    // 0, so the text is meaningful only after Judge.
    text += QCoreApplication::translate("corvane-run", "result: %1 (exit status %2)\n")
                .arg(s.exitStatus == 0 ? QCoreApplication::translate("corvane-run", "PASS")
                                       : QCoreApplication::translate("corvane-run", "FAIL"))
                .arg(s.exitStatus);
    return text;
}

QByteArray SummaryJson(const RunSummary &s)
{
    QJsonObject times;
    for (const RunTimes &t : s.times) {
        // The name is copied because replace changes the string in place. "positioning feedback"
        // becomes the key "positioning_feedback".
        if (t.awaited)
            times.insert(QString(t.name).replace(QLatin1Char(' '), QLatin1Char('_')), JsonTimes(t.figures));
    }
    QJsonArray criteria;
    for (const RunCriterion &c : s.criteria) {
        criteria.append(QJsonObject{{QStringLiteral("name"), c.name},
                                    {QStringLiteral("kind"), c.kind},
                                    {QStringLiteral("required"), c.required},
                                    {QStringLiteral("actual"), JsonRate(c.actual)},
                                    {QStringLiteral("held"), c.Held()}});
    }
    QJsonArray unwritten;
    for (const RunUnwritten &u : s.unwritten)
        unwritten.append(QJsonObject{{QStringLiteral("file"), u.file}, {QStringLiteral("error"), u.error}});
    // With the offset, so that a job in another time zone reads the same moment.
    const QJsonValue started = s.started.isValid()
        ? QJsonValue(s.started.toOffsetFromUtc(s.started.offsetFromUtc()).toString(Qt::ISODate))
        : QJsonValue(QJsonValue::Null);
    // The qint64 casts are needed because std::int64_t may be a long, which fits several
    // QJsonValue constructors equally well and would not compile. QJsonObject sorts its keys, so
    // the order written here is not the order printed. The elapsed time is rounded to tenths,
    // 35.26 to 35.3, and several reasons are joined into one string.
    const QJsonObject summary{
        {QStringLiteral("port"), s.port},
        {QStringLiteral("test"), s.test},
        {QStringLiteral("local_address"), s.localAddress},
        {QStringLiteral("service_freq_s"), s.serviceFreqS},
        {QStringLiteral("period_s"), qint64(s.periodS)},
        {QStringLiteral("elapsed_s"), std::round(s.elapsedS * 10) / 10},
        {QStringLiteral("started"), started},
        {QStringLiteral("ended_by"), EndName(s.end)},
        {QStringLiteral("positioning"),
         QJsonObject{{QStringLiteral("requests"), qint64(s.posRequests)},
                     {QStringLiteral("successes"), qint64(s.posSuccesses)},
                     {QStringLiteral("success_rate"), JsonRate(s.posSuccessRate)}}},
        {QStringLiteral("messages"),
         QJsonObject{{QStringLiteral("sent"), qint64(s.msgSent)},
                     {QStringLiteral("accepted"), qint64(s.msgAccepted)},
                     {QStringLiteral("received"), qint64(s.msgReceived)},
                     {QStringLiteral("crc_errors"), qint64(s.msgCrcErrors)},
                     {QStringLiteral("success_rate"), JsonRate(s.msgSuccessRate)},
                     {QStringLiteral("error_rate"), JsonRate(s.msgErrorRate)}}},
        {QStringLiteral("suppressions"), qint64(s.suppressions)},
        {QStringLiteral("response_times"), times},
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("unwritten"), unwritten},
        {QStringLiteral("warnings"), JsonList(s.warnings)},
        {QStringLiteral("reason"),
         s.reasons.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.reasons.join(QStringLiteral("; ")))},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    // Line breaks inside the texts are escaped by the JSON writer, so the object stays on one line
    // whatever a warning or an error contains.
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

QByteArray SetupFailureJson(const QString &reason)
{
    // The three keys are also found in SummaryJson, so a reader can check ended_by, reason and
    // exit_status without knowing which object it got. "setup" is not among the names EndName
    // gives, and so marks a run that never began.
    const QJsonObject failure{{QStringLiteral("ended_by"), QStringLiteral("setup")},
                              {QStringLiteral("reason"), reason},
                              {QStringLiteral("exit_status"), 2}};
    return QJsonDocument(failure).toJson(QJsonDocument::Compact);
}
