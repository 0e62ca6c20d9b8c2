#include "LogRecord.h"

#include "Gbk.h"
#include "ScreenText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <time.h>

namespace {

const QByteArray &MessageSenderOpen()
{
    static const QByteArray text = Gbk::FromUnicode(QStringLiteral("发信方["));
    return text;
}

const QByteArray &ErrorRateLabel()
{
    static const QByteArray text = Gbk::FromUnicode(QStringLiteral(", 误码率:"));
    return text;
}

// A record is put together in one allocation: records come by the thousand
// each second.
QByteArray Joined(std::initializer_list<QByteArrayView> parts)
{
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray joined(size, Qt::Uninitialized);
    char *at = joined.data();
    for (QByteArrayView part : parts) {
        if (part.isEmpty())
            continue;   // an empty view may point nowhere
        std::memcpy(at, part.data(), std::size_t(part.size()));
        at += part.size();
    }
    return joined;
}

bool CouldLeaveCurrentFolder(const QByteArray &serialNo)
{
    // Searching the raw bytes is sound in GBK: the second byte of a character is 0x40 or above, so
    // it is never mistaken for "/", "." or 0x00.
    return serialNo.contains('/') || serialNo.contains("..") || serialNo.contains('\0');
}

} // namespace

QByteArray LogTimeStamp(const QDateTime &localTime)
{
    return localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

QByteArray LogTimeStamp(std::time_t secondsSinceEpoch)
{
    // localtime_r, unlike localtime and QDateTime, does not look at the
    // zone file again once tzset has read it: a record costs no file read.
    static const bool zoneRead = (tzset(), true);
    Q_UNUSED(zoneRead);
    std::tm local {};
    if (!localtime_r(&secondsSinceEpoch, &local))
        return LogTimeStamp(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch));
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // snprintf returns the length that it wanted to write, or a negative number on failure; the
    // bounds keep the count between 0 and 63, within the buffer.
    return QByteArray(text, qBound(0, n, int(sizeof text) - 1));
}

// Records come by the thousand each second; the stamp changes once.
const QByteArray &LogTimeStampNow()
{
    thread_local std::time_t second = -1;
    thread_local QByteArray stamp;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        stamp = LogTimeStamp(now);
        second = now;
    }
    return stamp;
}

QByteArray PositionRecord(const QByteArray &stamp, const QByteArray &positionText, const QByteArray &rateText)
{
    return Joined({"(", stamp, ")", positionText, " (", rateText, ")"});
}

QByteArray MessageRecord(const QByteArray &stamp, std::uint32_t sender, const QByteArray &messageText,
                         const QByteArray &rateText, const QByteArray &berText)
{
    return Joined({"(", stamp, ")", MessageSenderOpen(), ScreenText::Decimal(sender), "]:", messageText, " (", rateText,
                   ErrorRateLabel(), berText, ")"});
}

QByteArray LogFileBytes(const QByteArray &record)
{
    QByteArray bytes;
    AppendLogFileBytes(bytes, record);
    return bytes;
}

// Records rarely hold a line break: memchr finds that out at the speed of
// a copy, where counting byte by byte cost as much as the rest of a record.
void AppendLogFileBytes(QByteArray &out, const QByteArray &record)
{
    const char *from = record.constData();
    const char *const end = from + record.size();
    const auto *firstBreak = static_cast<const char *>(std::memchr(from, '\n', std::size_t(record.size())));
    const qsizetype lineBreaks = firstBreak ? std::count(firstBreak, end, '\n') : 0;
    const qsizetype start = out.size();
    out.resize(start + 2 + record.size() + lineBreaks);
    char *at = out.data() + start;
    *at++ = '\r';
    *at++ = '\n';
    if (lineBreaks == 0) {
        std::memcpy(at, from, std::size_t(record.size()));
        return;
    }
    for (; from < end; ++from) {
        if (*from == '\n')
            *at++ = '\r';
        *at++ = *from;
    }
}

const QByteArray &PositionLogSuffix()
{
    static const QByteArray suffix = Gbk::FromUnicode(QStringLiteral("_定位结果.txt"));
    return suffix;
}

const QByteArray &MessageLogSuffix()
{
    static const QByteArray suffix = Gbk::FromUnicode(QStringLiteral("_通信信息.txt"));
    return suffix;
}

QString LogFileName(const QByteArray &serialNo, const QByteArray &gbkSuffix)
{
    if (CouldLeaveCurrentFolder(serialNo))
        return {};
    return Gbk::ToUnicode(serialNo + gbkSuffix);
}
