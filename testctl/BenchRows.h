#pragma once
// The bench as it stands: each terminal's verdict so far, judged as a run
// is judged (on its own requests, from its ledger), each link's and the
// bench's; and their rows and report, in the bench window and corvane-run's
// bench report alike.

#include "Bench.h"
#include "BenchVerdict.h"
#include "TestReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The terminal's run so far, judged: its port away now counts as lost, and
// a file it could not write fails it.
RunSummary TerminalVerdictNow(const CTerminal &terminal, const VerdictCriteria &criteria);
LinkSummary LinkVerdictNow(const CMessageLink &link, const VerdictCriteria &criteria);
// Every terminal and link of the bench, judged now.
BenchSummary BenchVerdictNow(const CBench &bench, const VerdictCriteria &criteria);
// A terminal with no request settled yet has no verdict to show.
std::optional<bool> ShownVerdict(const RunSummary &verdict);

QStringList BenchTerminalTitles();
QStringList BenchTerminalCells(const CBench &bench, const BenchTerminal &t, const RunSummary &verdict);
QString VerdictText(const std::optional<bool> &passed);

QStringList BenchLinkTitles();
QStringList BenchLinkCells(const LinkSummary &verdict);

// One page: the bench's verdict, the summary of every terminal and link
// with its verdict, then each terminal's own report under its number.
// `verdict` and `facts` in the bench's order.
QString BenchReportHtml(const CBench &bench, const BenchSummary &verdict, const QList<ReportFacts> &facts);
