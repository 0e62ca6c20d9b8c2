#include "RunSummary.h"

#include "ReferencePoint.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("corvane-run", text);
}

QJsonValue JsonRate(const std::optional<double> &rate)
{
    return rate ? QJsonValue(std::round(*rate * 100) / 100) : QJsonValue(QJsonValue::Null);
}

QString TextTimes(const ResponseFigures &f)
{
    const QString figures =
        f.count == 0 ? QStringLiteral("-") : Tr("%1 / %2 / %3 ms").arg(f.median).arg(f.p95).arg(f.max);
    return Tr("%1, %2 timed, %3 unanswered").arg(figures).arg(f.count).arg(f.unanswered);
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

// "too early" -> "too_early"
QString JsonName(RequestOutcome outcome)
{
    return QString::fromLatin1(OutcomeName(outcome)).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QJsonObject JsonOutcomes(const OutcomeTally &tally)
{
    QJsonObject outcomes;
    for (int i = 0; i < kRequestOutcomes; ++i)
        outcomes.insert(JsonName(RequestOutcome(i)), qint64(tally.count[std::size_t(i)]));
    return outcomes;
}

// "12 succeeded, 3 too early, 1 unanswered": the outcomes that occurred.
QString TextOutcomes(const OutcomeTally &tally)
{
    QStringList parts;
    for (int i = 1; i < kRequestOutcomes; ++i) {
        if (tally.count[std::size_t(i)] != 0)
            parts << QStringLiteral("%1 %2").arg(tally.count[std::size_t(i)]).arg(QLatin1String(OutcomeName(RequestOutcome(i))));
    }
    if (tally.Of(RequestOutcome::Open) != 0)
        parts << QStringLiteral("%1 open").arg(tally.Of(RequestOutcome::Open));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// Our own messages that came back damaged, of those settled.
std::optional<double> ReturnErrorRate(const RunSummary &s)
{
    if (!s.msgReturns || s.messages.Settled() == 0)
        return std::nullopt;
    return 100.0 * double(s.messages.Of(RequestOutcome::ReturnDamaged)) / double(s.messages.Settled());
}

QJsonArray JsonList(const QStringList &texts)
{
    QJsonArray list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

QJsonObject JsonUnpaired(const UnpairedAnswers &u)
{
    return QJsonObject{{QStringLiteral("positions"), qint64(u.positions)},
                       {QStringLiteral("feedbacks"), qint64(u.feedbacks)},
                       {QStringLiteral("returns"), qint64(u.returns)},
                       {QStringLiteral("from_others"), qint64(u.fromOthers)},
                       {QStringLiteral("after_end"), qint64(u.afterEnd)}};
}

QJsonObject JsonCounters(const WindowCounts &c)
{
    return QJsonObject{{QStringLiteral("positioning_requests"), qint64(c.posRequests)},
                       {QStringLiteral("positioning_reports"), qint64(c.posReports)},
                       {QStringLiteral("messages_sent"), qint64(c.msgTx)},
                       {QStringLiteral("messages_received"), qint64(c.msgRx)},
                       {QStringLiteral("messages_crc_errors"), qint64(c.msgCrcErrors)},
                       {QStringLiteral("suppressions"), qint64(c.suppressions)}};
}

QJsonValue JsonMetres(double metres)
{
    return std::round(metres * 1000) / 1000;
}

QJsonObject JsonUnusable(const AccuracyFigures &f)
{
    QJsonObject why;
    for (int i = 1; i < kFixUnusableKinds; ++i)
        why.insert(QString::fromLatin1(UnusableName(FixUnusable(i))).replace(QLatin1Char(' '), QLatin1Char('_')),
                   qint64(f.unusableBy[std::size_t(i)]));
    return why;
}

// Figures are null before the first usable fix.
QJsonObject JsonAccuracy(const AccuracyFigures &f)
{
    const auto figure = [&f](double metres) { return f.HasFixes() ? JsonMetres(metres) : QJsonValue(QJsonValue::Null); };
    const QJsonValue reference = f.reference
        ? QJsonValue(QJsonObject{{QStringLiteral("latitude"), f.reference->latitudeDeg},
                                 {QStringLiteral("longitude"), f.reference->longitudeDeg},
                                 {QStringLiteral("height_m"), f.reference->heightM},
                                 {QStringLiteral("datum"), QStringLiteral("WGS-84")}})
        : QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("reference"), reference},
        {QStringLiteral("about"), f.AboutReference() ? QStringLiteral("reference") : QStringLiteral("mean")},
        {QStringLiteral("fixes"), qint64(f.fixes)},
        {QStringLiteral("few"), f.Few()},
        {QStringLiteral("unusable"), qint64(f.unusable)},
        {QStringLiteral("unusable_by"), JsonUnusable(f)},
        {QStringLiteral("cep50_m"), figure(f.cep50M)},
        {QStringLiteral("cep95_m"), figure(f.cep95M)},
        {QStringLiteral("drms2_m"), figure(f.drms2M)},
        {QStringLiteral("bias_east_m"), figure(f.biasEastM)},
        {QStringLiteral("bias_north_m"), figure(f.biasNorthM)},
        {QStringLiteral("bias_m"), figure(f.biasM)},
        {QStringLiteral("max_horizontal_m"), figure(f.maxHorizontalM)},
        {QStringLiteral("vertical_mean_m"), figure(f.verticalMeanM)},
        {QStringLiteral("vertical95_m"), figure(f.vertical95M)},
        {QStringLiteral("max_vertical_m"), figure(f.maxVerticalM)},
    };
}

QString Metres(double metres)
{
    return Tr("%1 m").arg(metres, 0, 'f', 3);
}

QString TextAccuracy(const AccuracyFigures &f)
{
    QString text = f.AboutReference() ? Tr("accuracy about the reference %1:").arg(ReferenceText(*f.reference))
                                      : Tr("precision about the positions' mean (no reference):");
    QStringList unusable;
    for (int i = 1; i < kFixUnusableKinds; ++i) {
        if (f.unusableBy[std::size_t(i)] != 0)
            unusable << QStringLiteral("%1 %2").arg(f.unusableBy[std::size_t(i)]).arg(QLatin1String(UnusableName(FixUnusable(i))));
    }
    text += Tr(" %1 positions%2, %3 unusable%4\n")
                .arg(f.fixes)
                .arg(f.HasFixes() && f.Few() ? Tr(" (few)") : QString())
                .arg(f.unusable)
                .arg(unusable.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unusable.join(QStringLiteral(", "))));
    if (!f.HasFixes())
        return text;
    text += Tr("  horizontal: CEP50 %1, CEP95 %2, 2DRMS %3, largest %4\n")
                .arg(Metres(f.cep50M), Metres(f.cep95M), Metres(f.drms2M), Metres(f.maxHorizontalM));
    if (f.AboutReference())
        text += Tr("  bias: %1 east, %2 north (%3)\n").arg(Metres(f.biasEastM), Metres(f.biasNorthM), Metres(f.biasM));
    text += Tr("  vertical: mean %1, 95th percentile %2, largest %3\n")
                .arg(Metres(f.verticalMeanM), Metres(f.vertical95M), Metres(f.maxVerticalM));
    return text;
}

} // namespace

VerdictCriteria CriteriaOf(const RunOptions &options)
{
    return {options.minSuccessRate, options.maxResponseMs, options.minDeliveryRate, options.maxLatencyMs,
            options.maxCep50M, options.maxCep95M, options.maxVertical95M};
}

QString SummaryText(const RunSummary &s)
{
    QString text;
    text += Tr("corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s\n")
                .arg(s.test, s.port, s.localAddress)
                .arg(s.serviceFreqS)
                .arg(s.periodS);
    text += Tr("files named %1; %2\n").arg(s.serialNo.isEmpty() ? QStringLiteral("-") : s.serialNo, s.program);
    text += Tr("ended by %1 after %2 s\n").arg(EndName(s.end)).arg(s.elapsedS, 0, 'f', 1);
    text += Tr("positioning: %1 requests, %2 positions, success rate %3 (%4)\n")
                .arg(s.positioning.Requests())
                .arg(s.positioning.Of(RequestOutcome::Succeeded))
                .arg(RateText(s.PosSuccessRate()), TextOutcomes(s.positioning));
    if (s.msgReturns)
        text += Tr("messages:    %1 sent, %2 accepted, %3 came back, success rate %4 (%5)\n")
                    .arg(s.messages.Requests())
                    .arg(s.msgAccepted)
                    .arg(s.messages.Of(RequestOutcome::Succeeded))
                    .arg(RateText(s.MsgSuccessRate()), TextOutcomes(s.messages));
    else
        text += Tr("messages:    %1 sent to another address, %2 accepted, success rate %3 (%4)\n")
                    .arg(s.messages.Requests())
                    .arg(s.msgAccepted)
                    .arg(RateText(s.MsgSuccessRate()), TextOutcomes(s.messages));
    const UnpairedAnswers &u = s.unpaired;
    text += Tr("answers no request waited for: %1 positions, %2 feedbacks, %3 own messages, %4 messages of "
               "others, %5 after the end\n")
                .arg(u.positions)
                .arg(u.feedbacks)
                .arg(u.returns)
                .arg(u.fromOthers)
                .arg(u.afterEnd);
    text += Tr("suppressions: %1; port losses: %2\n").arg(s.suppressions).arg(s.portLosses);
    text += Tr("response times (median / 95th percentile / maximum):\n");
    for (const RunTimes &t : s.times) {
        if (t.awaited)
            text += QStringLiteral("  %1 %2\n").arg(t.name + QLatin1Char(':'), -21).arg(TextTimes(t.figures));
    }
    if (s.accuracy)
        text += TextAccuracy(*s.accuracy);
    for (const RunCriterion &c : s.criteria) {
        text += Tr("criterion %1: %2 (%3)\n")
                    .arg(CriterionText(c), CriterionActual(c), c.Held() ? Tr("held") : Tr("FAILED"));
    }
    for (const RunUnwritten &u : s.unwritten)
        text += Tr("not written: %1: %2\n").arg(u.file, u.error);
    for (const QString &warning : s.warnings)
        text += Tr("warning: %1\n").arg(warning);
    for (const QString &reason : s.reasons)
        text += Tr("reason: %1\n").arg(reason);
    text += Tr("result: %1 (exit status %2)\n").arg(s.Passed() ? Tr("PASS") : Tr("FAIL")).arg(s.exitStatus);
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
                                    {QStringLiteral("actual"), c.InMetres() && c.actual ? JsonMetres(*c.actual) : JsonRate(c.actual)},
                                    {QStringLiteral("held"), c.Held()}});
    }
    QJsonArray unwritten;
    for (const RunUnwritten &u : s.unwritten)
        unwritten.append(QJsonObject{{QStringLiteral("file"), u.file}, {QStringLiteral("error"), u.error}});
    // With the offset, so that a job in another time zone reads the same moment.
    const QJsonValue started = s.started.isValid()
        ? QJsonValue(s.started.toOffsetFromUtc(s.started.offsetFromUtc()).toString(Qt::ISODate))
        : QJsonValue(QJsonValue::Null);
    const std::int64_t returned =
        s.messages.Of(RequestOutcome::Succeeded) + s.messages.Of(RequestOutcome::ReturnDamaged);
    const QJsonObject summary{
        {QStringLiteral("program"), s.program},
        {QStringLiteral("port"), s.port},
        {QStringLiteral("serial_no"), s.serialNo},
        {QStringLiteral("test"), s.test},
        {QStringLiteral("local_address"), s.localAddress},
        {QStringLiteral("service_freq_s"), s.serviceFreqS},
        {QStringLiteral("period_s"), qint64(s.periodS)},
        {QStringLiteral("elapsed_s"), std::round(s.elapsedS * 10) / 10},
        {QStringLiteral("started"), started},
        {QStringLiteral("ended_by"), EndName(s.end)},
        {QStringLiteral("positioning"),
         QJsonObject{{QStringLiteral("requests"), qint64(s.positioning.Requests())},
                     {QStringLiteral("successes"), qint64(s.positioning.Of(RequestOutcome::Succeeded))},
                     {QStringLiteral("success_rate"), JsonRate(s.PosSuccessRate())},
                     {QStringLiteral("outcomes"), JsonOutcomes(s.positioning)}}},
        {QStringLiteral("messages"),
         QJsonObject{{QStringLiteral("sent"), qint64(s.messages.Requests())},
                     {QStringLiteral("to_itself"), s.msgReturns},
                     {QStringLiteral("accepted"), qint64(s.msgAccepted)},
                     {QStringLiteral("successes"), qint64(s.messages.Of(RequestOutcome::Succeeded))},
                     {QStringLiteral("received"), qint64(s.msgReturns ? returned : 0)},
                     {QStringLiteral("crc_errors"), qint64(s.messages.Of(RequestOutcome::ReturnDamaged))},
                     {QStringLiteral("success_rate"), JsonRate(s.MsgSuccessRate())},
                     {QStringLiteral("error_rate"), JsonRate(ReturnErrorRate(s))},
                     {QStringLiteral("outcomes"), JsonOutcomes(s.messages)}}},
        {QStringLiteral("unpaired"), JsonUnpaired(s.unpaired)},
        {QStringLiteral("counters"), JsonCounters(s.counters)},
        {QStringLiteral("suppressions"), qint64(s.suppressions)},
        {QStringLiteral("port_losses"), s.portLosses},
        {QStringLiteral("response_times"), times},
        {QStringLiteral("accuracy"), s.accuracy ? QJsonValue(JsonAccuracy(*s.accuracy)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("unwritten"), unwritten},
        {QStringLiteral("warnings"), JsonList(s.warnings)},
        {QStringLiteral("reason"),
         s.reasons.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.reasons.join(QStringLiteral("; ")))},
        {QStringLiteral("verdict"), s.Passed() ? QStringLiteral("pass") : QStringLiteral("fail")},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

QByteArray SetupFailureJson(const QString &reason)
{
    const QJsonObject failure{{QStringLiteral("ended_by"), QStringLiteral("setup")},
                              {QStringLiteral("reason"), reason},
                              {QStringLiteral("verdict"), QStringLiteral("fail")},
                              {QStringLiteral("exit_status"), 2}};
    return QJsonDocument(failure).toJson(QJsonDocument::Compact);
}
