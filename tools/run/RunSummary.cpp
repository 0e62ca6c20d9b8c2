/*
 * Writes a judged RunSummary as lines for a person, and a failed setup as a small JSON object.
 * SummaryText goes from the run's settings through its counts, times and accuracy to the criteria
 * and the result, with helpers for the parts that need a dash or a list. It formats what it is
 * given and judges nothing, so the summary must have been judged before it gets here.
 */
#include "RunSummary.h"

#include "ReferencePoint.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// The texts are marked where they stand (QT_TRANSLATE_NOOP), so that
// lupdate finds them through this one call.
QString Tr(const char *text)
{
    return QCoreApplication::translate("corvane-run", text);
}

QString TextTimes(const ResponseFigures &f)
{
    // With nothing timed there is no median to show, so a dash stands for the three figures; the
    // unanswered count still follows.
    const QString figures =
        f.count == 0 ? QStringLiteral("-") : Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 / %2 / %3 ms")).arg(f.median).arg(f.p95).arg(f.max);
    return Tr(QT_TRANSLATE_NOOP("corvane-run", "%1, %2 timed, %3 unanswered")).arg(figures).arg(f.count).arg(f.unanswered);
}

// "12 succeeded, 3 too early, 1 unanswered": the outcomes that occurred.
QString TextOutcomes(const OutcomeTally &tally)
{
    QStringList parts;
    // Index 0 is skipped and Open is added after the loop, so that it comes last. This relies on
    // Open being 0: with another value it would be listed twice.
    for (int i = 1; i < kRequestOutcomes; ++i) {
        if (tally.count[std::size_t(i)] != 0)
            parts << QStringLiteral("%1 %2").arg(tally.count[std::size_t(i)]).arg(QLatin1String(OutcomeName(RequestOutcome(i))));
    }
    if (tally.Of(RequestOutcome::Open) != 0)
        parts << QStringLiteral("%1 open").arg(tally.Of(RequestOutcome::Open));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

QString Metres(double metres)
{
    // Fixed at three decimals, so 2.5 reads "2.500 m".
    return Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 m")).arg(metres, 0, 'f', 3);
}

QString TextAccuracy(const AccuracyFigures &f)
{
    // The reference is optional and is dereferenced only when the figures are about one.
    QString text = f.AboutReference() ? Tr(QT_TRANSLATE_NOOP("corvane-run", "accuracy about the reference %1:")).arg(ReferenceText(*f.reference))
                                      : Tr(QT_TRANSLATE_NOOP("corvane-run", "precision about the positions' mean (no reference):"));
    QStringList unusable;
    // Kind 0 is not listed; the kinds that occurred are joined in brackets after the total, as in
    // "3 unusable (2 ..., 1 ...)".
    for (int i = 1; i < kFixUnusableKinds; ++i) {
        if (f.unusableBy[std::size_t(i)] != 0)
            unusable << QStringLiteral("%1 %2").arg(f.unusableBy[std::size_t(i)]).arg(QLatin1String(UnusableName(FixUnusable(i))));
    }
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", " %1 positions%2, %3 unusable%4\n"))
                .arg(f.fixes)
                .arg(f.HasFixes() && f.Few() ? Tr(QT_TRANSLATE_NOOP("corvane-run", " (few)")) : QString())
                .arg(f.unusable)
                .arg(unusable.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unusable.join(QStringLiteral(", "))));
    // Without a usable position there are no distances to give, so the text ends after the counts.
    if (!f.HasFixes())
        return text;
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "  horizontal: CEP50 %1, CEP95 %2, 2DRMS %3, largest %4\n"))
                .arg(Metres(f.cep50M), Metres(f.cep95M), Metres(f.drms2M), Metres(f.maxHorizontalM));
    // About the positions' own mean the bias would be zero by definition, so the line appears only
    // with a reference.
    if (f.AboutReference())
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "  bias: %1 east, %2 north (%3)\n")).arg(Metres(f.biasEastM), Metres(f.biasNorthM), Metres(f.biasM));
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "  vertical: mean %1, 95th percentile %2, largest %3\n"))
                .arg(Metres(f.verticalMeanM), Metres(f.vertical95M), Metres(f.maxVerticalM));
    return text;
}

} // namespace

VerdictCriteria CriteriaOf(const RunOptions &options)
{
    // The values are matched to the members of VerdictCriteria by position. Keep both orders the
    // same: two swapped limits of one type would still compile.
    return {options.minSuccessRate, options.maxResponseMs, options.minDeliveryRate, options.maxLatencyMs,
            options.maxCep50M, options.maxCep95M, options.maxVertical95M};
}

QString SummaryText(const RunSummary &s)
{
    QString text;
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s\n"))
                .arg(s.test, s.port, s.localAddress)
                .arg(s.serviceFreqS)
                .arg(s.periodS);
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "files named %1; %2\n")).arg(s.serialNo.isEmpty() ? QStringLiteral("-") : s.serialNo, s.program);
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "ended by %1 after %2 s\n")).arg(EndName(s.end)).arg(s.elapsedS, 0, 'f', 1);
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "positioning: %1 requests, %2 positions, success rate %3 (%4)\n"))
                .arg(s.positioning.Requests())
                .arg(s.positioning.Of(RequestOutcome::Succeeded))
                .arg(RateText(s.PosSuccessRate()), TextOutcomes(s.positioning));
    // When messages go to another address none is expected back, so the second wording leaves out
    // the count of returns.
    if (s.msgReturns)
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "messages:    %1 sent, %2 accepted, %3 came back, success rate %4 (%5)\n"))
                    .arg(s.messages.Requests())
                    .arg(s.msgAccepted)
                    .arg(s.messages.Of(RequestOutcome::Succeeded))
                    .arg(RateText(s.MsgSuccessRate()), TextOutcomes(s.messages));
    else
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "messages:    %1 sent to another address, %2 accepted, success rate %3 (%4)\n"))
                    .arg(s.messages.Requests())
                    .arg(s.msgAccepted)
                    .arg(RateText(s.MsgSuccessRate()), TextOutcomes(s.messages));
    const UnpairedAnswers &u = s.unpaired;
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "answers no request waited for: %1 positions, %2 feedbacks, %3 own messages, %4 messages of "
               "others, %5 after the end\n"))
                .arg(u.positions)
                .arg(u.feedbacks)
                .arg(u.returns)
                .arg(u.fromOthers)
                .arg(u.afterEnd);
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "suppressions: %1; port losses: %2\n")).arg(s.suppressions).arg(s.portLosses);
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "response times (median / 95th percentile / maximum):\n"));
    // Times that this run did not wait for are left out rather than shown as dashes.
    for (const RunTimes &t : s.times) {
        // The negative width pads on the right to 21 columns. The colon is joined first, so it
        // stays next to the name: a name of 8 letters takes 9 columns and gets 12 spaces. A longer
        // name is not cut.
        if (t.awaited)
            text += QStringLiteral("  %1 %2\n").arg(t.name + QLatin1Char(':'), -21).arg(TextTimes(t.figures));
    }
    if (s.accuracy)
        text += TextAccuracy(*s.accuracy);
    for (const RunCriterion &c : s.criteria) {
        // The three texts go into one arg() call, which fills them in a single pass, so a percent
        // sign with a digit inside one of them is not taken for a place to fill.
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "criterion %1: %2 (%3)\n"))
                    .arg(CriterionText(c), CriterionActual(c), c.Held() ? Tr(QT_TRANSLATE_NOOP("corvane-run", "held")) : Tr(QT_TRANSLATE_NOOP("corvane-run", "FAILED")));
    }
    // These three lists print nothing when empty, so an untroubled run goes straight from its
    // criteria to the result.
    for (const RunUnwritten &u : s.unwritten)
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "not written: %1: %2\n")).arg(u.file, u.error);
    for (const QString &warning : s.warnings)
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "warning: %1\n")).arg(warning);
    for (const QString &reason : s.reasons)
        text += Tr(QT_TRANSLATE_NOOP("corvane-run", "reason: %1\n")).arg(reason);
    // The word comes from Passed() and the number from exitStatus; both are read as they stand, so
    // a change to the summary after judging can make this line out of date.
    text += Tr(QT_TRANSLATE_NOOP("corvane-run", "result: %1 (exit status %2)\n")).arg(s.Passed() ? Tr(QT_TRANSLATE_NOOP("corvane-run", "PASS")) : Tr(QT_TRANSLATE_NOOP("corvane-run", "FAIL"))).arg(s.exitStatus);
    return text;
}

QByteArray SetupFailureJson(const QString &reason)
{
    // The exit status is written out here and must agree with kSetupFailed in main.cpp, which the
    // process returns. "ended_by" and "verdict" are fixed words, not translated, so that a script
    // can compare them; the reason is passed on as given.
    const QJsonObject failure{{QStringLiteral("ended_by"), QStringLiteral("setup")},
                              {QStringLiteral("reason"), reason},
                              {QStringLiteral("verdict"), QStringLiteral("fail")},
                              {QStringLiteral("exit_status"), 2}};
    // Compact form is a single line without a newline at its end; the caller's Print adds it.
    return QJsonDocument(failure).toJson(QJsonDocument::Compact);
}
