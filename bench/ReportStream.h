#pragma once
// A realistic stream from a busy terminal: every kind of report, intact,
// with a little line noise between some of them. Shared by the benchmarks.

#include <QByteArray>
#include <cstdint>

struct ReportStreamCounts {
    int dwxx = 0;
    int txxx = 0;
    int other = 0;
};

// About `bytes` bytes of reports; the same seed gives the same stream.
QByteArray MakeReportStream(int bytes, std::uint32_t seed = 1, ReportStreamCounts *counts = nullptr);

// One intact report of each kind, as the terminal sends them.
QByteArray SamplePositionReport(std::uint32_t salt);
QByteArray SampleMessageReport(std::uint32_t salt);
QByteArray SampleFeedbackReport(std::uint32_t salt);
QByteArray SampleCardReport();
QByteArray SampleSelfCheckReport(std::uint32_t salt);
QByteArray SampleTimeReport(std::uint32_t salt);
