#pragma once
// The verdict as a JUnit XML result, which every CI system reads: one test
// suite for the run; one test case for the run itself (it ended as asked and
// its files were written), one per criterion and one per kind of request
// made. What failed carries a <failure> with the reason as its message.
// A run of several terminals writes one suite per terminal, as a run of one
// port would, and one per link (its delivery and each link criterion),
// inside one <testsuites>.
// The names stay in English whatever the language of the messages: a CI
// system follows a test case from run to run by its name.

#include "BenchSummary.h"
#include "RunSummary.h"

#include <QByteArray>

QByteArray RunJunitXml(const RunSummary &summary);
QByteArray BenchJunitXml(const BenchSummary &summary);
