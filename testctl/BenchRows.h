#pragma once
// The bench's figures as texts: one row per terminal and one per message
// link, in the bench window and in the bench report alike, and the report.

#include "Bench.h"
#include "TestReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What makes a terminal pass on the bench: a success rate at least this
// (percent) for every kind of request it has made. None: no verdict.
struct BenchCriterion {
    std::optional<double> minSuccessRate;
};

enum class BenchVerdict { None, Pass, Fail };

QStringList BenchTerminalTitles();
QStringList BenchTerminalCells(const CBench &bench, const BenchTerminal &t, const BenchCriterion &criterion);
BenchVerdict JudgeTerminal(const CTerminal &terminal, const BenchCriterion &criterion);
QString VerdictText(BenchVerdict verdict);

QStringList BenchLinkTitles();
QStringList BenchLinkCells(const CMessageLink &link);

// One page: the summary of every terminal and link, then each terminal's
// own report under its window's number. `facts` in the bench's order.
QString BenchReportHtml(const CBench &bench, const BenchCriterion &criterion, const QList<ReportFacts> &facts);
