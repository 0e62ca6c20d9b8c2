#pragma once
// What the window shows for the terminal's reports, made from their values.
// GBK bytes, as the terminal's own texts are; the result logs and the
// journal quote the same texts.

#include "Reports.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace ScreenText {

// "T:h:m:s.f 经:d/m/s.f 纬:d/m/s.f H:n米 h:n米", each number as received.
QByteArray PositionResult(const PositionFix &fix);

// Code as upper-case digits, the filler "F" of an odd count dropped; mixed
// and text forms as their bytes.
QByteArray MessageText(const ReceivedMessage &message);

// "Y-M-D hh:mm:ss"; a clock part of three digits is shown in full.
QByteArray TimeText(const TerminalTime &time);

// The feedback box's line, numbered by the request counts as they stand;
// the IF-coding and threshold values are quoted by their success lines.
// None when the box keeps its text: suppressions, and answers to
// instructions that have no line.
std::optional<QByteArray> FeedbackText(const Feedback &feedback, std::int64_t posRequests, std::int64_t msgTx,
                                       const QByteArray &ifValue = QByteArray(),
                                       const QByteArray &thresholdValue = QByteArray());

// Addresses, frequencies, beam levels and counts: plain decimal.
QByteArray Decimal(std::uint64_t value);

} // namespace ScreenText
