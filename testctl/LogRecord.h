#pragma once
// The result log records and their bytes on disk. Texts are GBK; a record
// quotes a report as the window shows it.

#include "Reports.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <ctime>

// "%Y-%m-%d %H:%M:%S"
QByteArray LogTimeStamp(const QDateTime &localTime);
QByteArray LogTimeStamp(std::time_t secondsSinceEpoch);   // in the local zone
// The stamp of the current second, kept until the second changes: valid
// until the next call on the same thread.
const QByteArray &LogTimeStampNow();

// "(stamp)result (rate)", the result as ScreenText::PositionResult makes it
QByteArray PositionRecord(const QByteArray &stamp, const QByteArray &positionText, const QByteArray &rateText);
// "(stamp)发信方[sender]:text (rate, 误码率:ber)", the sender in decimal, the
// text as ScreenText::MessageText makes it
QByteArray MessageRecord(const QByteArray &stamp, std::uint32_t sender, const QByteArray &messageText,
                         const QByteArray &rateText, const QByteArray &berText);

// What one record adds to its file: a line break first, and every LF
// written as CR LF, as a text-mode file on the original platform stores it.
QByteArray LogFileBytes(const QByteArray &record);
void AppendLogFileBytes(QByteArray &out, const QByteArray &record);

// The two log suffixes, GBK.
const QByteArray &PositionLogSuffix();  // "_定位结果.txt"
const QByteArray &MessageLogSuffix();   // "_通信信息.txt"

// The name of a log file in the current directory, or an empty name when
// the serial number cannot name a file there: a "/" or ".." could reach
// another folder, and a 0x00 byte cannot be part of a name.
QString LogFileName(const QByteArray &serialNo, const QByteArray &gbkSuffix);
