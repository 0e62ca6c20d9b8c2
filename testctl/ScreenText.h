#pragma once
// What the window shows for the terminal's reports, made from their values.
// GBK bytes, as the terminal's own texts are. The result logs and the
// journal quote the same texts in Chinese whatever the console's language;
// the screen's words follow it.

#include "Reports.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace ScreenText {

// Whose words a text is made with. A record's never change, so that a
// session's files are the same in either language.
enum class Wording { Record, Screen };

// "T:h:m:s.f 经:d/m/s.f 纬:d/m/s.f H:n米 h:n米", each number as received;
// the units translated on the screen.
QByteArray PositionResult(const PositionFix &fix, Wording wording = Wording::Record);
// True when the screen words a position as the records do (the console in
// Chinese): one text serves both.
bool PositionWordsAsRecorded();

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
                                       const QByteArray &thresholdValue = QByteArray(),
                                       Wording wording = Wording::Record);

// A count or rate of the counters ("请求:5", "成功率:80.00%"), which the
// records quote in Chinese, with its label in the screen's words.
QString CountOnScreen(const QByteArray &gbk);

// Addresses, frequencies, beam levels and counts: plain decimal.
QByteArray Decimal(std::uint64_t value);

} // namespace ScreenText
