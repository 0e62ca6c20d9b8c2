#pragma once
// The HTML test report of a run without a window: the window's report,
// from the same session and evidence, with the run's verdict and criteria,
// and a note in place of the charts that only the window draws.

#include "TestReport.h"

#include <QByteArray>

class CRunBench;
class CRunConsole;
struct BenchSummary;
struct RunSummary;

// The page's bytes (UTF-8), with the verdict of `summary`.
QByteArray RunReportHtml(const CRunConsole &console, const RunSummary &summary);

// Several terminals: the summary of every terminal and link, then each
// terminal's report with its verdict.
QByteArray RunBenchReportHtml(const CRunBench &bench, const BenchSummary &summary);
