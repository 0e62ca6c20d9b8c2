#pragma once
// What a run of one terminal prints: its verdict (Verdict.h) as text for a
// person or as one JSON object for a script (SummaryJson.h).

#include "RunOptions.h"
#include "SummaryJson.h"
#include "Verdict.h"

#include <QByteArray>
#include <QString>

// The criteria that the command line gives.
VerdictCriteria CriteriaOf(const RunOptions &options);

QString SummaryText(const RunSummary &summary);
// The one object printed when the run could not start (exit status 2).
QByteArray SetupFailureJson(const QString &reason);
