#pragma once
// One line of the journal and its bytes: the local time to the millisecond
// with its offset from UTC, the time since the run began, the direction,
// the instruction, the user address, what the window showed, the outcome,
// the response time, the frame's bytes in hexadecimal and, for a position,
// its horizontal and vertical error about the surveyed point in metres (or
// why the fix is unusable for accuracy). UTF-8, RFC 4180,
// CR LF line ends. A text cell that begins with = + - @, a tab or a CR gets
// an apostrophe in front, so that a spreadsheet shows it as text instead of
// running it as a formula (a message can hold anything its sender wrote);
// numbers and frame_hex are written as they are.

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <optional>

struct JournalLine {
    QDateTime local;            // the wall clock, with its UTC offset
    qint64 monotonicMs = 0;
    QByteArray direction;       // "sent", "received" or "event"
    QByteArray instruction;
    std::optional<std::uint32_t> userAddress;
    QByteArray shown;           // UTF-8
    QByteArray outcome;
    std::optional<qint64> responseMs;
    QByteArray frame;
    std::optional<double> horizontalErrorM;
    std::optional<double> verticalErrorM;
    const char *fixUnusable = nullptr;   // a static text
};

QByteArray JournalHeader();
// One record, the time since the run began given apart.
QByteArray JournalRecord(const JournalLine &line, qint64 sinceStartMs);
// The same, appended to `out`.
void AppendJournalRecord(QByteArray &out, const JournalLine &line, qint64 sinceStartMs);
