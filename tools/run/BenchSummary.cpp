/*
 * Builds the closing text of a bench run: a heading and summary for each terminal, then the links,
 * then the bench's verdict. It only formats, since figures, reasons and the exit status arrive
 * already judged in the structs. The lines built here end with their own newline, so pieces are
 * appended without separators.
 */
#include "BenchSummary.h"

#include <QCoreApplication>

namespace
{

QString LinkText(const LinkSummary &l)
{
    // All four strings go into one arg() call, which fills the markers in a single pass, so a "%1"
    // inside a name is not taken for a marker. An address is empty when the link never stood, and
    // shows as a dash.
    QString text = QCoreApplication::translate("corvane-run", "link %1 (%2 -> %3): %4\n")
                       .arg(LinkName(l), l.fromAddress.isEmpty() ? QStringLiteral("-") : l.fromAddress,
                            l.toAddress.isEmpty() ? QStringLiteral("-") : l.toAddress, LinkFiguresText(l.figures));
    const ResponseFigures &t = l.figures.latency;
    // With no timed message the three figures would mean nothing, so a count of 0 gives a single
    // dash.
    text += QCoreApplication::translate("corvane-run", "  latency (median / 95th percentile / maximum): %1\n")
                .arg(t.count == 0 ? QStringLiteral("-")
                                  : QCoreApplication::translate("corvane-run", "%1 / %2 / %3 ms")
                                        .arg(t.median)
                                        .arg(t.p95)
                                        .arg(t.max));
    for (const RunCriterion &c : l.criteria) {
        text += QCoreApplication::translate("corvane-run", "  criterion %1: %2 (%3)\n")
                    .arg(CriterionText(c), CriterionActual(c),
                         c.Held() ? QCoreApplication::translate("corvane-run", "held")
                                  : QCoreApplication::translate("corvane-run", "FAILED"));
    }
    for (const QString &reason : l.reasons)
        text += QCoreApplication::translate("corvane-run", "  reason: %1\n").arg(reason);
    // The verdict rests on the reasons alone: a link without any passes, whatever the criterion
    // lines above say.
    text += QCoreApplication::translate("corvane-run", "  result: %1\n")
                .arg(l.reasons.isEmpty() ? QCoreApplication::translate("corvane-run", "PASS")
                                         : QCoreApplication::translate("corvane-run", "FAIL"));
    return text;
}

} // namespace

QString BenchSummaryText(const BenchSummary &s)
{
    QString text;
    for (qsizetype i = 0; i < s.terminals.size(); ++i) {
        // Terminals count from 1 for the reader: index 0 of two prints as "terminal 1 of 2".
        text += QCoreApplication::translate("corvane-run", "== terminal %1 of %2: %3, files named %4 ==\n")
                    .arg(i + 1)
                    .arg(s.terminals.size())
                    .arg(s.terminals[i].port, s.terminals[i].serialNo);
        text += SummaryText(s.terminals[i]);
    }
    if (!s.links.isEmpty())
        text += QCoreApplication::translate("corvane-run", "== links ==\n");
    for (const LinkSummary &l : s.links)
        text += LinkText(l);
    text += QCoreApplication::translate("corvane-run", "== bench ==\n");
    for (const RunUnwritten &u : s.unwritten)
        text += QCoreApplication::translate("corvane-run", "not written: %1: %2\n").arg(u.file, u.error);
    for (const QString &reason : s.reasons)
        text += QCoreApplication::translate("corvane-run", "reason: %1\n").arg(reason);
    text += QCoreApplication::translate("corvane-run", "bench (terminals: %1, links: %2): %3 (exit status %4)\n")
                .arg(s.terminals.size())
                .arg(s.links.size())
                .arg(s.exitStatus == 0 ? QCoreApplication::translate("corvane-run", "PASS")
                                       : QCoreApplication::translate("corvane-run", "FAIL"))
                .arg(s.exitStatus);
    return text;
}
