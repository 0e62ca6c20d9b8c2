#pragma once
// The HTML test report of a run without a window: the window's report,
// from the same session and evidence, with the run's verdict and criteria,
// and a note in place of the charts that only the window draws.

#include "TestReport.h"

#include <QString>

class CRunConsole;
class QFile;
struct RunSummary;

// The verdict, how the run ended and each criterion with its figure.
ReportVerdict RunVerdict(const RunSummary &summary);

// An empty text when the report went into `file`, else why it did not.
QString WriteRunReport(QFile &file, const CRunConsole &console);
