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
    for (const RunCriterion &c : s.criteria) {
        text += QStringLiteral("criterion %1 %2 >= %3%: %4 (%5)\n")
                    .arg(c.kind, c.name)
                    .arg(c.required)
                    .arg(TextRate(c.actual), c.Held() ? QStringLiteral("held") : QStringLiteral("FAILED"));
    }
    text += QStringLiteral("result: %1 (exit status %2)\n")
                .arg(s.exitStatus == 0 ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                .arg(s.exitStatus);
    return text;
}

QByteArray SummaryJson(const RunSummary &s)
{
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
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}
