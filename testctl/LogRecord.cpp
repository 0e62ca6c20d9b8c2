#include "LogRecord.h"

#include "Gbk.h"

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

bool CouldLeaveCurrentFolder(const QByteArray &serialNo)
{
    return serialNo.contains('/') || serialNo.contains("..") || serialNo.contains('\0');
}

} // namespace

QByteArray LogTimeStamp(const QDateTime &localTime)
{
    return localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

QByteArray PositionRecord(const QByteArray &stamp, const QByteArray &result, const QByteArray &rateText)
{
    return '(' + stamp + ')' + result + " (" + rateText + ')';
}

QByteArray MessageRecord(const QByteArray &stamp, const QByteArray &sender, const QByteArray &text,
                         const QByteArray &rateText, const QByteArray &berText)
{
    return '(' + stamp + ')' + MessageSenderOpen() + sender + "]:" + text + " (" + rateText
        + ErrorRateLabel() + berText + ')';
}

QByteArray LogFileBytes(const QByteArray &record)
{
    QByteArray bytes = '\n' + record;
    return bytes.replace("\n", "\r\n");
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
