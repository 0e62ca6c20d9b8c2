#pragma once
// What a run of one terminal prints: its verdict (Verdict.h) as text for a
// person or as one JSON object for a script.

#include "RunOptions.h"
#include "Verdict.h"

#include <QByteArray>
#include <QString>

// The criteria that the command line gives.
VerdictCriteria CriteriaOf(const RunOptions &options);

QString SummaryText(const RunSummary &summary);
QByteArray SummaryJson(const RunSummary &summary);   // one line, no line break
// The one object printed when the run could not start (exit status 2).
QByteArray SetupFailureJson(const QString &reason);
