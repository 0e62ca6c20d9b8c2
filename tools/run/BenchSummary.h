#pragma once
// What a run of several terminals prints: each terminal's summary as a run
// of one port gives it, each message link's figures and criteria, and the
// bench's verdict (BenchVerdict.h).

#include "BenchVerdict.h"
#include "RunSummary.h"

#include <QByteArray>
#include <QString>

QString BenchSummaryText(const BenchSummary &summary);
