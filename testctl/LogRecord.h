#pragma once
// The result log records and their bytes on disk. Texts are GBK.

#include <QByteArray>
#include <QDateTime>

// "%Y-%m-%d %H:%M:%S"
QByteArray LogTimeStamp(const QDateTime &localTime);

// "(stamp)result (rate)"
QByteArray PositionRecord(const QByteArray &stamp, const QByteArray &result, const QByteArray &rateText);
// "(stamp)发信方[sender]:text (rate, 误码率:ber)"
QByteArray MessageRecord(const QByteArray &stamp, const QByteArray &sender, const QByteArray &text,
                         const QByteArray &rateText, const QByteArray &berText);

// What one record adds to its file: a line break first, and every LF
// written as CR LF, as a text-mode file on the original platform stores it.
QByteArray LogFileBytes(const QByteArray &record);
