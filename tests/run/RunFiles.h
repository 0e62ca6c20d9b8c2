#pragma once
// What a run leaves, read back as its tests read it: a summary's figures,
// a file's bytes, a result log's records.

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline int Field(const QJsonObject &summary, const char *group, const char *key)
{
    return summary.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toInt(-1);
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records each begin with CR LF and a time stamp, as the window writes them.
inline int Records(const QByteArray &log)
{
    static const QRegularExpression record(QStringLiteral(R"(\r\n\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))"));
    int count = 0;
    for (auto it = record.globalMatch(QString::fromLatin1(log)); it.hasNext(); it.next())
        ++count;
    return log.startsWith("\r\n(") ? count : -1;
}
