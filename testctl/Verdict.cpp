/*
 * Turns the figures of a run into its verdict: a list of criteria, the reasons it failed, and an
 * exit status. TakeLedger, TakeCounters and TakeAccuracy copy the results into a RunSummary, and
 * Judge then works from that summary and the criteria asked for. The summary's sendsPositioning
 * and sendsMessages have to be set before TakeLedger and TakeAccuracy, which read them to decide
 * what counts. Judge comes last, once the end of the run and its unwritten files are filled in
 * too. The remaining functions word single reasons and criteria, with "-" for a figure that does
 * not exist.
 */
#include "Verdict.h"

#include "TestCounters.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// The texts are marked where they stand (QT_TRANSLATE_NOOP), so that
// lupdate finds them through this one call.
QString Tr(const char *text)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing
    // and the source text is shown.
    return QCoreApplication::translate("corvane-run", text);
}

// Rates are judged as rounded here, to the same two decimals RateText shows: 94.996 counts as 95.
// A missing rate stays missing and does not become 0.
std::optional<double> TwoDecimals(const std::optional<double> &rate)
{
    return rate ? std::optional<double>(std::round(*rate * 100) / 100) : std::nullopt;
}

// Goes by the prefix of the names TakeLedger gives its times; any other name is taken for
// messages.
bool IsPositioning(const QString &kind)
{
    return kind.startsWith(QLatin1String("positioning"));
}

// Against the surveyed point only: figures about the fixes' mean, or of no
// fix at all, hold no criterion of accuracy.
void AddAccuracyCriteria(const VerdictCriteria &criteria, RunSummary *s)
{
    if (!s->sendsPositioning)
        return;
    const std::optional<AccuracyFigures> &f = s->accuracy;
    // `f` is dereferenced further down only when this holds, so the test for a value has to come
    // first.
    const bool judged = f && f->AboutReference() && f->HasFixes();
    const struct {
        const std::optional<double> &required;
        const char *name;
        double AccuracyFigures::*figure;
    } accuracy[] = {
        {criteria.maxCep50M, "max-cep50-m", &AccuracyFigures::cep50M},
        {criteria.maxCep95M, "max-cep95-m", &AccuracyFigures::cep95M},
        {criteria.maxVertical95M, "max-vertical95-m", &AccuracyFigures::vertical95M},
    };
    for (const auto &a : accuracy) {
        if (!a.required)
            continue;
        // Rounded to the millimetre, as CriterionActual prints it: 2.5004 m is judged as 2.5. A
        // limit that was asked for but cannot be judged is still listed, without a figure.
        const std::optional<double> actual =
            judged ? std::optional<double>(std::round((*f).*(a.figure) * 1000) / 1000) : std::nullopt;
        s->criteria.append({QLatin1String(a.name), QStringLiteral("positioning"), *a.required, actual, true});
    }
}

void AddCriteria(const VerdictCriteria &criteria, RunSummary *s)
{
    if (criteria.minSuccessRate) {
        if (s->sendsPositioning)
            s->criteria.append({QStringLiteral("min-success-rate"), QStringLiteral("positioning"),
                                *criteria.minSuccessRate, s->PosSuccessRate()});
        if (s->sendsMessages)
            s->criteria.append({QStringLiteral("min-success-rate"), QStringLiteral("messages"),
                                *criteria.minSuccessRate, s->MsgSuccessRate()});
    }
    if (criteria.maxResponseMs) {
        for (const RunTimes &t : std::as_const(s->times)) {
            if (!t.awaited)
                continue;
            // With no answer counted there is no percentile; passing on a p95 of 0 would look like
            // a very fast response.
            const std::optional<double> p95 = t.figures.count ? std::optional<double>(double(t.figures.p95))
                                                              : std::nullopt;
            s->criteria.append({QStringLiteral("max-response-ms"), t.name, double(*criteria.maxResponseMs), p95, true});
        }
    }
    AddAccuracyCriteria(criteria, s);
}

QString TextMs(const std::optional<double> &ms)
{
    return ms ? Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 ms")).arg(*ms) : QStringLiteral("-");
}

} // namespace

std::optional<double> RunSummary::PosSuccessRate() const
{
    return TwoDecimals(positioning.SuccessRate());
}

std::optional<double> RunSummary::MsgSuccessRate() const
{
    return TwoDecimals(messages.SuccessRate());
}

void TakeLedger(const CRequestLedger &ledger, bool msgReturns, RunSummary *s)
{
    s->positioning = ledger.Tally(RequestType::Positioning);
    s->messages = ledger.Tally(RequestType::Message);
    s->msgAccepted = ledger.Accepted(RequestType::Message);
    s->msgReturns = msgReturns;
    s->unpaired = ledger.Unpaired();
    // The names matter beyond display: IsPositioning reads their prefix, and Judge's response
    // criteria carry them as their kind.
    s->times = {
        {QStringLiteral("positioning feedback"), ledger.Figures(ResponseKind::PosFeedback), true},
        {QStringLiteral("positioning position"), ledger.Figures(ResponseKind::PosFix), true},
        {QStringLiteral("messages feedback"), ledger.Figures(ResponseKind::MsgFeedback), true},
        {QStringLiteral("messages return"), ledger.Figures(ResponseKind::MsgReturn), msgReturns},
    };
    // So far `awaited` says whether such an answer can come at all; now its kind must also have
    // been sent. A run of messages only, with msgReturns false, is left with "messages feedback"
    // alone.
    for (RunTimes &t : s->times)
        t.awaited = t.awaited && (IsPositioning(t.name) ? s->sendsPositioning : s->sendsMessages);
}

void TakeCounters(const CTestCounters &c, RunSummary *s)
{
    // Filled by position, so the order here must follow the fields of the counters.
    s->counters = {c.PosRequests(), c.PosSuccesses(), c.MsgTx(), c.MsgRx(), c.MsgCrcErrors(), c.SuppressCount()};
}

void TakeAccuracy(const CPositionAccuracy &accuracy, RunSummary *s)
{
    if (s->sendsPositioning)
        s->accuracy = accuracy.Figures();
}

void Judge(const VerdictCriteria &criteria, RunSummary *s)
{
    s->criteria.clear();
    AddCriteria(criteria, s);
    // Assigns, dropping the reasons of an earlier call, so it must stay ahead of everything that
    // appends.
    s->reasons = EndReasons(*s);
    for (const RunCriterion &c : std::as_const(s->criteria)) {
        if (!c.Held())
            s->reasons << Tr(QT_TRANSLATE_NOOP("corvane-run", "criterion %1 failed: %2")).arg(CriterionText(c), CriterionActual(c));
    }
    // With no criterion given, a kind of request that never once succeeded
    // cannot pass.
    if (s->criteria.isEmpty()) {
        // What counts is the list as built: an accuracy limit on a run without positioning adds no
        // criterion, so this check still applies.
        for (const QString &failed : {PositionsNeverSucceeded(*s), MessagesNeverSucceeded(*s)}) {
            if (!failed.isEmpty())
                s->reasons << failed;
        }
    }
    for (const RunUnwritten &u : std::as_const(s->unwritten))
        s->reasons << UnwrittenReason(u);
    s->exitStatus = s->reasons.isEmpty() ? 0 : 1;
}

// A run that did not end by its count or its duration did not run as asked.
QStringList EndReasons(const RunSummary &s)
{
    QStringList reasons;
    switch (s.end) {
    case RunEnd::Count:
    case RunEnd::Duration:
    case RunEnd::Exported:
        break;
    case RunEnd::Signal:
        // A run asked for by count tells its progress in requests, "12 of 50 requests"; otherwise
        // requestsAsked is 0 and it is told in time, "12.3 s of 60 s".
        reasons << (s.requestsAsked != 0 ? Tr(QT_TRANSLATE_NOOP("corvane-run", "interrupted by %1 after %2 of %3 requests"))
                                               .arg(s.endDetail)
                                               .arg(s.requestsSent)
                                               .arg(s.requestsAsked)
                                         : Tr(QT_TRANSLATE_NOOP("corvane-run", "interrupted by %1 after %2 s of %3 s"))
                                               .arg(s.endDetail)
                                               .arg(s.elapsedS, 0, 'f', 1)
                                               .arg(QString::number(s.durationAskedS, 'g', 12)));
        break;
    case RunEnd::PortLost:
        reasons << s.endDetail;
        break;
    case RunEnd::MessageRefused:
        reasons << Tr(QT_TRANSLATE_NOOP("corvane-run", "the message was refused: %1")).arg(s.endDetail);
        break;
    }
    // A run can reach its count or duration while the port is away, and this reason fails it.
    // PortLost has already given its own.
    if (s.portAwayAtEnd && s.end != RunEnd::PortLost)
        reasons << Tr(QT_TRANSLATE_NOOP("corvane-run", "the port was lost and not back when the run ended"));
    return reasons;
}

QString PositionsNeverSucceeded(const RunSummary &s)
{
    const std::int64_t requests = s.positioning.Requests();
    if (requests == 0 || s.positioning.Of(RequestOutcome::Succeeded) > 0)
        return QString();
    return Tr(QT_TRANSLATE_NOOP("corvane-run", "no position for any of %1 positioning requests")).arg(requests);
}

// A message to another address never comes back: the terminal taking it
// is its success.
QString MessagesNeverSucceeded(const RunSummary &s)
{
    const std::int64_t sent = s.messages.Requests();
    if (sent == 0 || s.messages.Of(RequestOutcome::Succeeded) > 0)
        return QString();
    return s.msgReturns ? Tr(QT_TRANSLATE_NOOP("corvane-run", "none of %1 messages came back")).arg(sent)
                        : Tr(QT_TRANSLATE_NOOP("corvane-run", "none of %1 messages was accepted")).arg(sent);
}

QString UnwrittenReason(const RunUnwritten &u)
{
    return Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 was not written: %2")).arg(u.file, u.error);
}

QString CriterionText(const RunCriterion &c)
{
    // Gives "positioning min-success-rate >= 95%" or "messages feedback max-response-ms <= 3000
    // ms". Metres are asked about first, because accuracy limits are at-most limits too and would
    // otherwise be labelled ms.
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(c.kind, c.name, c.atMost ? QStringLiteral("<=") : QStringLiteral(">="))
        .arg(c.required)
        .arg(c.InMetres() ? QStringLiteral(" m") : c.atMost ? QStringLiteral(" ms") : QStringLiteral("%"));
}

QString CriterionActual(const RunCriterion &c)
{
    if (c.InMetres())
        return c.actual ? Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 m")).arg(*c.actual, 0, 'f', 3) : QStringLiteral("-");
    return c.atMost ? TextMs(c.actual) : RateText(c.actual);
}

QString RateText(const std::optional<double> &rate)
{
    return rate ? QStringLiteral("%1%").arg(*rate, 0, 'f', 2) : QStringLiteral("-");
}

QString EndName(RunEnd end)
{
    // Fixed words that bypass Tr, so they stay the same in every language.
    switch (end) {
    case RunEnd::Count: return QStringLiteral("count");
    case RunEnd::Duration: return QStringLiteral("duration");
    case RunEnd::Signal: return QStringLiteral("signal");
    case RunEnd::PortLost: return QStringLiteral("port-lost");
    case RunEnd::MessageRefused: return QStringLiteral("message-refused");
    case RunEnd::Exported: return QStringLiteral("exported");
    }
    return QString();
}
