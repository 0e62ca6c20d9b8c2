#include "RunSummary.h"

#include "TestCounters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

std::optional<double> Rate(std::int64_t denominator, float shown)
{
    if (denominator == 0)
        return std::nullopt;
    // Two decimals, as the window shows it and the logs quote it.
    return std::round(double(shown) * 100) / 100;
}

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
    return ms ? QStringLiteral("%1 ms").arg(*ms) : QStringLiteral("-");
}

QString TextActual(const RunCriterion &c)
{
    return c.atMost ? TextMs(c.actual) : TextRate(c.actual);
}

QString TextTimes(const ResponseFigures &f)
{
    const QString figures = f.count == 0 ? QStringLiteral("-")
                                         : QStringLiteral("%1 / %2 / %3 ms").arg(f.median).arg(f.p95).arg(f.max);
    return QStringLiteral("%1, %2 timed, %3 unanswered").arg(figures).arg(f.count).arg(f.unanswered);
}

QJsonObject JsonTimes(const ResponseFigures &f)
{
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
    return kind.startsWith(QLatin1String("positioning")) ? test != RunTest::Messages : test != RunTest::Positioning;
}

} // namespace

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

void TakeTimes(const CResponseTimes &times, const RunOptions &options, RunSummary *s)
{
    // Messages to another address do not come back to be timed.
    const bool returns = options.recipient.isEmpty() || options.recipient == s->localAddress.toLatin1();
    s->times = {
        {QStringLiteral("positioning feedback"), times.Figures(ResponseKind::PosFeedback), true},
        {QStringLiteral("positioning position"), times.Figures(ResponseKind::PosFix), true},
        {QStringLiteral("messages feedback"), times.Figures(ResponseKind::MsgFeedback), true},
        {QStringLiteral("messages return"), times.Figures(ResponseKind::MsgReturn), returns},
    };
    for (RunTimes &t : s->times)
        t.awaited = t.awaited && Sends(options.test, t.name);
}

void Judge(const RunOptions &options, RunSummary *s)
{
    s->criteria.clear();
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
            if (!t.awaited)
                continue;
            const std::optional<double> p95 = t.figures.count ? std::optional<double>(double(t.figures.p95))
                                                              : std::nullopt;
            s->criteria.append({QStringLiteral("max-response-ms"), t.name, double(*options.maxResponseMs), p95, true});
        }
    }
    bool held = s->end != RunEnd::PortLost && s->end != RunEnd::MessageRefused;
    for (const RunCriterion &criterion : std::as_const(s->criteria))
        held = held && criterion.Held();
    s->exitStatus = held ? 0 : 1;
}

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
    text += QStringLiteral("corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s\n")
                .arg(s.test, s.port, s.localAddress)
                .arg(s.serviceFreqS)
                .arg(s.periodS);
    text += QStringLiteral("ended by %1 after %2 s\n").arg(EndName(s.end)).arg(s.elapsedS, 0, 'f', 1);
    text += QStringLiteral("positioning: %1 requests, %2 positions, success rate %3\n")
                .arg(s.posRequests)
                .arg(s.posSuccesses)
                .arg(TextRate(s.posSuccessRate));
    text += QStringLiteral("messages:    %1 sent, %2 received, %3 with CRC errors, success rate %4, error rate %5\n")
                .arg(s.msgSent)
                .arg(s.msgReceived)
                .arg(s.msgCrcErrors)
                .arg(TextRate(s.msgSuccessRate), TextRate(s.msgErrorRate));
    text += QStringLiteral("suppressions: %1\n").arg(s.suppressions);
    text += QStringLiteral("response times (median / 95th percentile / maximum):\n");
    for (const RunTimes &t : s.times) {
        if (t.awaited)
            text += QStringLiteral("  %1 %2\n").arg(t.name + QLatin1Char(':'), -21).arg(TextTimes(t.figures));
    }
    for (const RunCriterion &c : s.criteria) {
        text += QStringLiteral("criterion %1 %2 %3 %4%5: %6 (%7)\n")
                    .arg(c.kind, c.name, c.atMost ? QStringLiteral("<=") : QStringLiteral(">="))
                    .arg(c.required)
                    .arg(c.atMost ? QStringLiteral(" ms") : QStringLiteral("%"))
                    .arg(TextActual(c), c.Held() ? QStringLiteral("held") : QStringLiteral("FAILED"));
    }
    text += QStringLiteral("result: %1 (exit status %2)\n")
                .arg(s.exitStatus == 0 ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                .arg(s.exitStatus);
    return text;
}

QByteArray SummaryJson(const RunSummary &s)
{
    QJsonObject times;
    for (const RunTimes &t : s.times) {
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
    const QJsonObject summary{
        {QStringLiteral("port"), s.port},
        {QStringLiteral("test"), s.test},
        {QStringLiteral("local_address"), s.localAddress},
        {QStringLiteral("service_freq_s"), s.serviceFreqS},
        {QStringLiteral("period_s"), qint64(s.periodS)},
        {QStringLiteral("elapsed_s"), std::round(s.elapsedS * 10) / 10},
        {QStringLiteral("ended_by"), EndName(s.end)},
        {QStringLiteral("positioning"),
         QJsonObject{{QStringLiteral("requests"), qint64(s.posRequests)},
                     {QStringLiteral("successes"), qint64(s.posSuccesses)},
                     {QStringLiteral("success_rate"), JsonRate(s.posSuccessRate)}}},
        {QStringLiteral("messages"),
         QJsonObject{{QStringLiteral("sent"), qint64(s.msgSent)},
                     {QStringLiteral("received"), qint64(s.msgReceived)},
                     {QStringLiteral("crc_errors"), qint64(s.msgCrcErrors)},
                     {QStringLiteral("success_rate"), JsonRate(s.msgSuccessRate)},
                     {QStringLiteral("error_rate"), JsonRate(s.msgErrorRate)}}},
        {QStringLiteral("suppressions"), qint64(s.suppressions)},
        {QStringLiteral("response_times"), times},
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}
