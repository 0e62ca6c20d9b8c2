#pragma once
// A test report's figures read back from its HTML, as a reader finds them
// in the browser: the results row of a kind of request, and the facts list.

#include <QRegularExpression>
#include <QStringList>

// Columns of a results row.
enum ReportColumn {
    kReportKind,
    kReportRequests,
    kReportSuccesses,
    kReportRate,
    kReportCrcErrors = 6,
    kReportSuppressions,
    kReportUnanswered,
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
