#pragma once
// A test report's figures read back from its HTML, as a reader finds them
// in the browser: the results row of a kind of request, and the facts list.

#include "SimProcess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// Columns of a results row.
enum ReportColumn {
    kReportKind,
    kReportRequests,
    kReportSuccesses,
    kReportRate,
    kReportTooEarly = 6,
    kReportFailed,          // failed, or damaged on its way there or back
    kReportSuppressions,
    kReportNoFeedback,      // 未应答, split: nothing came
    kReportNoResult,        // or only the feedback, no position (no return of our message)
    kReportOpen,
};

// The cells of the row whose first cell is `kind` ("定位" or "通信"); empty
// when there is none.
inline QStringList ReportRow(const QString &html, const QString &kind)
{
    const QRegularExpression row(QStringLiteral("<tr><td>%1</td>(.*?)</tr>").arg(QRegularExpression::escape(kind)));
    const QRegularExpressionMatch match = row.match(html);
    if (!match.hasMatch())
        return {};
    QStringList cells{kind};
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (auto it = cell.globalMatch(match.captured(1)); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

inline int ReportFigure(const QString &html, const QString &kind, ReportColumn column)
{
    const QStringList cells = ReportRow(html, kind);
    bool ok = false;
    const int figure = cells.value(column).toInt(&ok);
    return ok ? figure : -1;
}

// The value of a fact ("系统抑制", "测试方式", ...).
inline QString ReportFact(const QString &html, const QString &term)
{
    const QRegularExpression fact(QStringLiteral("<dt>%1</dt><dd>(.*?)</dd>").arg(QRegularExpression::escape(term)));
    return fact.match(html).captured(1);
}

// The report's figures are the simulator's counts: requests and successes
// per kind; refusals as too early, failures (a failure or CRC feedback, a
// message back with a CRC error) and suppressions in all; and the run's
// suppressions. Every request of a finished run has its outcome.
inline void CompareReportWithSim(const QString &html, const QJsonObject &counts)
{
    const QString positioning = QStringLiteral("定位");
    const QString messages = QStringLiteral("通信");
    QCOMPARE(ReportFigure(html, positioning, kReportRequests), Count(counts, "requests", "DWSQ"));
    QCOMPARE(ReportFigure(html, positioning, kReportSuccesses), Count(counts, "reports", "DWXX"));
    QCOMPARE(ReportFigure(html, messages, kReportRequests), Count(counts, "requests", "TXSQ"));
    QCOMPARE(ReportFigure(html, messages, kReportSuccesses), Count(counts, "messages", "intact"));
    const auto both = [&](ReportColumn column) {
        return ReportFigure(html, positioning, column) + ReportFigure(html, messages, column);
    };
    QCOMPARE(both(kReportTooEarly), Count(counts, "feedback", "04"));
    QCOMPARE(both(kReportFailed),
             Count(counts, "feedback", "01") + Count(counts, "feedback", "06") + Count(counts, "messages", "crc_error"));
    QCOMPARE(ReportFact(html, QStringLiteral("系统抑制")), QString::number(Count(counts, "feedback", "07")));
    QCOMPARE(both(kReportSuppressions), Count(counts, "feedback", "07"));
    QCOMPARE(both(kReportOpen), 0);
}
