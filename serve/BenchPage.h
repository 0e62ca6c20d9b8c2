#pragma once
// The served page: one HTML file with its style and script inside, embedded
// in the program (nothing is fetched from anywhere), in the console's
// language; and the state it shows, sent to it once a second: the bench's
// table as the bench window has it, the links, and each terminal's success
// rate and response time curves.

#include "Bench.h"
#include "BenchVerdict.h"

#include <QByteArray>

// The page, its texts in the language the console reads.
QByteArray BenchPageHtml();

// The bench as the page shows it, one JSON object on one line. `summary` as
// BenchVerdictNow gives it, its terminals in the bench's order.
QByteArray BenchLiveJson(const CBench &bench, const BenchSummary &summary);

// The most points a curve sends: a day's run is drawn from as many means.
constexpr std::size_t kCurvePoints = 120;
