#pragma once
// The verdict as one JSON object for a script: a run of one terminal
// (RunSummary) or a bench (BenchSummary). corvane-run prints it and the
// served API answers with it, so that a script reads both alike.

#include "BenchVerdict.h"
#include "Verdict.h"

#include <QByteArray>

QByteArray SummaryJson(const RunSummary &summary);        // one line, no line break
QByteArray BenchSummaryJson(const BenchSummary &summary); // one line, no line break
