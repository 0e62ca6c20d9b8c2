/*
 * Turns the figures of links and terminals into verdicts with reasons ready to show. JudgeLink
 * fills a link's criteria, faults and reasons from its figures; JudgeBench then gathers the
 * reasons of failed terminals and links into the bench's own and derives the exit status.
 * JudgeBench judges no link itself, so each must have been through JudgeLink first.
 */
#include "BenchVerdict.h"

#include <QCoreApplication>
#include <cmath>

namespace {

std::optional<double> DeliveryRate(const LinkFigures &f)
{
    // Rounded to two decimals before it is judged: 98.996 counts as 99. Without a rate the
    // criterion gets no actual value.
    const std::optional<double> rate = f.DeliveryRate();
    return rate ? std::optional<double>(std::round(*rate * 100) / 100) : std::nullopt;
}

void AddLinkCriteria(const VerdictCriteria &options, LinkSummary *l)
{
    if (options.minDeliveryRate)
        l->criteria.append({QStringLiteral("min-delivery-rate"), QStringLiteral("link"), *options.minDeliveryRate,
                            DeliveryRate(l->figures)});
    if (options.maxLatencyMs) {
        // With no latency counted, p95 is withheld, so that it is not judged as a measured value.
        const ResponseFigures &latency = l->figures.latency;
        l->criteria.append({QStringLiteral("max-latency-ms"), QStringLiteral("link"), double(*options.maxLatencyMs),
                            latency.count ? std::optional<double>(double(latency.p95)) : std::nullopt, true});
    }
}

} // namespace

void JudgeLink(const VerdictCriteria &options, LinkSummary *l)
{
    l->criteria.clear();
    l->faults.clear();
    // A link that never stood gets this one reason and no criteria; its figures are not looked at.
    if (!l->notStarted.isEmpty()) {
        l->faults << QCoreApplication::translate("corvane-run", "the link never stood: %1").arg(l->notStarted);
        l->reasons = l->faults;
        return;
    }
    AddLinkCriteria(options, l);
    const LinkFigures &f = l->figures;
    // Nothing sent is a fault even with criteria given, whereas nothing delivered is left to the
    // criteria when there are some.
    if (f.sent == 0)
        l->faults << QCoreApplication::translate("corvane-run", "no message was sent on the link");
    else if (l->criteria.isEmpty() && f.delivered == 0)
        l->faults << QCoreApplication::translate("corvane-run", "none of %1 messages was delivered").arg(f.sent);
    // A message delivered twice is a fault whatever the criteria.
    if (f.duplicated > 0)
        l->faults << QCoreApplication::translate("corvane-run", "%1 messages were delivered more than once")
                         .arg(f.duplicated);
    if (!l->cutShort.isEmpty())
        l->faults << QCoreApplication::translate("corvane-run", "the wait for its last messages was cut short by %1")
                         .arg(l->cutShort);
    // Copied before failed criteria join the reasons, so that the faults stay free of criteria.
    l->reasons = l->faults;
    for (const RunCriterion &c : std::as_const(l->criteria)) {
        if (!c.Held())
            l->reasons << QCoreApplication::translate("corvane-run", "criterion %1 failed: %2")
                              .arg(CriterionText(c), CriterionActual(c));
    }
}

void JudgeBench(BenchSummary *s)
{
    s->reasons.clear();
    for (const RunSummary &t : std::as_const(s->terminals)) {
        // A terminal fails by its exit status, whereas a link fails by having reasons.
        if (t.exitStatus != 0)
            s->reasons << QCoreApplication::translate("corvane-run", "terminal %1 failed: %2")
                              .arg(t.port, t.reasons.join(QStringLiteral("; ")));
    }
    for (const LinkSummary &l : std::as_const(s->links)) {
        if (!l.reasons.isEmpty())
            s->reasons << QCoreApplication::translate("corvane-run", "link %1 failed: %2")
                              .arg(LinkName(l), l.reasons.join(QStringLiteral("; ")));
    }
    for (const RunUnwritten &u : std::as_const(s->unwritten))
        s->reasons << UnwrittenReason(u);
    // One unwritten file alone makes the status 1, even when every terminal and link passed.
    s->exitStatus = s->reasons.isEmpty() ? 0 : 1;
}

QString LinkName(const LinkSummary &l)
{
    return QStringLiteral("%1 → %2").arg(l.from, l.to);
}

QString LinkFiguresText(const LinkFigures &f)
{
    // Each arg() fills the lowest marker left, so the calls must follow the order %1 to %7.
    return QCoreApplication::translate(
               "corvane-run", "%1 sent, %2 accepted, %3 delivered (%4), %5 lost, %6 duplicated, %7 out of order")
        .arg(f.sent)
        .arg(f.accepted)
        .arg(f.delivered)
        .arg(RateText(f.DeliveryRate()))
        .arg(f.lost)
        .arg(f.duplicated)
        .arg(f.outOfOrder);
}

