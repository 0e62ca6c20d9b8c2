#pragma once
// The bench in Prometheus's text exposition format (version 0.0.4), for a
// lab's monitoring to scrape and alert on. Every counter comes from the
// terminals' request ledgers and the links, which only ever grow while a
// terminal lives (the window's clear buttons reset the window's own
// counters, not these); a terminal that is new has a new start time.
//
// Each terminal is labelled terminal (its number on the bench), port,
// address and serial_no; kinds of request and of answer are the kind label.

#include "Bench.h"
#include "BenchVerdict.h"

#include <QByteArray>

// `summary` as BenchVerdictNow gives it (or a run's final one), its
// terminals and links in the bench's order.
QByteArray BenchMetricsText(const CBench &bench, const BenchSummary &summary);

// The content type Prometheus expects for this format.
inline constexpr char kMetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";
