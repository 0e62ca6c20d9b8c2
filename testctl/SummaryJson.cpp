/*
 * Turns a finished run, or a bench of several terminals and the links between them, into one
 * compact JSON object. The small helpers each build one part of it and keep the same conventions:
 * numbers are rounded for reading, and a figure with nothing behind it becomes null, so that a
 * script can't take it for a measured zero. SummaryJson puts those parts together for one
 * terminal; BenchSummaryJson reuses its output for each terminal and adds the links. Nothing here
 * keeps state between calls or judges a run beyond choosing the word for a verdict already reached
 * in the summary.
 */
#include "SummaryJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// Rounds to two decimals by way of hundredths: 66.6667 becomes 6667 hundredths and is written as
// 66.67. A rate that doesn't exist is written as null, never as 0.
QJsonValue JsonRate(const std::optional<double> &rate)
{
    return rate ? QJsonValue(std::round(*rate * 100) / 100) : QJsonValue(QJsonValue::Null);
}

// With a count of 0 the median, 95th percentile and maximum are null, whatever the fields hold.
// The count and the unanswered number are still written, since zero is a true answer for them.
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
    // The key is derived from the outcome's display name, so rewording that name also renames the
    // key that scripts read.
    return QString::fromLatin1(OutcomeName(outcome)).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QJsonObject JsonOutcomes(const OutcomeTally &tally)
{
    QJsonObject outcomes;
    // Every outcome gets a key, also at zero, so a script needn't test for its presence. The cast
    // from the loop index relies on the enumerators running from 0 without gaps in the order of
    // the tally. Two outcomes with the same name would share a key, and the later count would
    // replace the earlier.
    for (int i = 0; i < kRequestOutcomes; ++i)
        outcomes.insert(JsonName(RequestOutcome(i)), qint64(tally.count[std::size_t(i)]));
    return outcomes;
}

// Our own messages that came back damaged, of those settled.
std::optional<double> ReturnErrorRate(const RunSummary &s)
{
    // No rate exists where messages don't come back to their sender, nor before one has settled;
    // the second test also keeps the division below from dividing by zero. With 2 damaged out of 8
    // settled the result is 25.0.
    if (!s.msgReturns || s.messages.Settled() == 0)
        return std::nullopt;
    return 100.0 * double(s.messages.Of(RequestOutcome::ReturnDamaged)) / double(s.messages.Settled());
}

// An empty list stays an empty array, unlike the reasons, which become null when there are none.
QJsonArray JsonList(const QStringList &texts)
{
    QJsonArray list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

// The casts to qint64 select QJsonValue's 64-bit constructor. Other integer types, such as an
// unsigned count, or std::int64_t where that is a long, would be ambiguous between its overloads.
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

// Joins the reasons into a single string, "a; b" for two of them; null means that nothing was held
// against the result.
QJsonValue JsonReason(const QStringList &reasons)
{
    return reasons.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(reasons.join(QStringLiteral("; ")));
}

QJsonObject JsonFigures(const LinkFigures &f)
{
    const ResponseFigures &t = f.latency;
    // Whether a latency exists depends on its own count, not on the messages sent: a link can have
    // sent many and still have null here.
    const auto figure = [&t](qint64 ms) { return t.count == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(ms); };
    return QJsonObject{{QStringLiteral("sent"), f.sent},
                       {QStringLiteral("accepted"), f.accepted},
                       {QStringLiteral("delivered"), f.delivered},
                       {QStringLiteral("duplicated"), f.duplicated},
                       {QStringLiteral("out_of_order"), f.outOfOrder},
                       {QStringLiteral("lost"), f.lost},
                       {QStringLiteral("in_flight"), f.inFlight},
                       {QStringLiteral("delivery_rate"), JsonRate(f.DeliveryRate())},
                       {QStringLiteral("latency"), QJsonObject{{QStringLiteral("count"), t.count},
                                                               {QStringLiteral("median_ms"), figure(t.median)},
                                                               {QStringLiteral("p95_ms"), figure(t.p95)},
                                                               {QStringLiteral("max_ms"), figure(t.max)}}}};
}

// The verdict follows from the reasons alone. Each criterion's held flag is reported beside it and
// doesn't enter into it here, so whoever fills the summary must add a reason for a criterion that
// should fail the link.
QJsonObject JsonLink(const LinkSummary &l)
{
    QJsonArray criteria;
    for (const RunCriterion &c : l.criteria) {
        criteria.append(QJsonObject{{QStringLiteral("name"), c.name},
                                    {QStringLiteral("kind"), c.kind},
                                    {QStringLiteral("required"), c.required},
                                    {QStringLiteral("actual"), JsonRate(c.actual)},
                                    {QStringLiteral("held"), c.Held()}});
    }
    const auto address = [](const QString &a) { return a.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(a); };
    return QJsonObject{
        {QStringLiteral("from"), l.from},
        {QStringLiteral("to"), l.to},
        {QStringLiteral("from_address"), address(l.fromAddress)},
        {QStringLiteral("to_address"), address(l.toAddress)},
        {QStringLiteral("figures"), JsonFigures(l.figures)},
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("reason"), JsonReason(l.reasons)},
        {QStringLiteral("verdict"), l.reasons.isEmpty() ? QStringLiteral("pass") : QStringLiteral("fail")}};
}

// Metres keep three decimals, down to the millimetre: 1.23456 is written as 1.235.
QJsonValue JsonMetres(double metres)
{
    return std::round(metres * 1000) / 1000;
}

QJsonObject JsonUnusable(const AccuracyFigures &f)
{
    QJsonObject why;
    // Starts at 1, so the kind with value 0 gets no key. As with the outcomes, the index serves
    // both as the enumerator and as the place in the tally.
    for (int i = 1; i < kFixUnusableKinds; ++i)
        why.insert(QString::fromLatin1(UnusableName(FixUnusable(i))).replace(QLatin1Char(' '), QLatin1Char('_')),
                   qint64(f.unusableBy[std::size_t(i)]));
    return why;
}

// Figures are null before the first usable fix.
QJsonObject JsonAccuracy(const AccuracyFigures &f)
{
    // Both branches must be a QJsonValue for the conditional to compile, which is why null is
    // spelled out.
    const auto figure = [&f](double metres) { return f.HasFixes() ? JsonMetres(metres) : QJsonValue(QJsonValue::Null); };
    const QJsonValue reference = f.reference
        ? QJsonValue(QJsonObject{{QStringLiteral("latitude"), f.reference->latitudeDeg},
                                 {QStringLiteral("longitude"), f.reference->longitudeDeg},
                                 {QStringLiteral("height_m"), f.reference->heightM},
                                 {QStringLiteral("datum"), QStringLiteral("WGS-84")}})
        : QJsonValue(QJsonValue::Null);
    // "about" tells a script what the errors are measured from, the given reference or the mean of
    // the fixes. The counts of fixes and of unusable ones are written even when all the distances
    // are null.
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

} // namespace

QByteArray SummaryJson(const RunSummary &s)
{
    QJsonObject times;
    for (const RunTimes &t : s.times) {
        // A time that wasn't awaited has no key at all, while one awaited in vain appears with a
        // count of 0 and null figures. The name is copied first because replace() changes the
        // string in place; unlike the outcome names, it isn't put in lower case.
        if (t.awaited)
            times.insert(QString(t.name).replace(QLatin1Char(' '), QLatin1Char('_')), JsonTimes(t.figures));
    }
    QJsonArray criteria;
    for (const RunCriterion &c : s.criteria) {
        // A criterion in metres keeps three decimals and others two, so 2.3456 appears as 2.346 or
        // 2.35. Without an actual value the metre branch is skipped, and JsonRate writes the null.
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
    // A damaged return did come back, so it counts as received: 7 succeeded and 1 damaged give 8
    // received with 1 CRC error. Where messages don't return to the sender, "received" is written
    // as 0 below, even if some succeeded.
    const std::int64_t returned =
        s.messages.Of(RequestOutcome::Succeeded) + s.messages.Of(RequestOutcome::ReturnDamaged);
    // QJsonObject sorts its keys, so the order written here isn't the order in the output, and
    // scripts must read by name. The suppressions at the top level and those under "counters" come
    // from separate fields of the summary.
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
    // Compact form adds no line breaks, and one inside a text is escaped, so the result stays on
    // one line whatever the reasons or warnings contain.
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

QByteArray BenchSummaryJson(const BenchSummary &s)
{
    QJsonArray terminals;
    for (qsizetype i = 0; i < s.terminals.size(); ++i) {
        // Parsing the finished text back into an object nests it as JSON rather than as a quoted
        // string. Each terminal thus has exactly the keys and rounding of a single run, and a
        // change to SummaryJson reaches the bench by itself.
        terminals.append(QJsonDocument::fromJson(SummaryJson(s.terminals[i])).object());
    }
    QJsonArray links;
    for (const LinkSummary &l : s.links)
        links.append(JsonLink(l));
    // These are the bench's own unwritten files; each terminal's list stays inside its own object.
    QJsonArray unwritten;
    for (const RunUnwritten &u : s.unwritten)
        unwritten.append(QJsonObject{{QStringLiteral("file"), u.file}, {QStringLiteral("error"), u.error}});
    // The bench's verdict follows the exit status, so the two can't disagree; the reasons are
    // passed on without affecting it.
    const QJsonObject bench{
        {QStringLiteral("terminals"), terminals},
        {QStringLiteral("links"), links},
        {QStringLiteral("unwritten"), unwritten},
        {QStringLiteral("reason"), JsonReason(s.reasons)},
        {QStringLiteral("verdict"), s.exitStatus == 0 ? QStringLiteral("pass") : QStringLiteral("fail")},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    return QJsonDocument(bench).toJson(QJsonDocument::Compact);
}
