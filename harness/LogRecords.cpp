#include "LogRecords.h"

#include <QByteArray>
#include <QFile>

qint64 CountLogRecords(const QString &fileName)
{
    static const QByteArray kRecordStart("\r\n(");
    QFile file(fileName);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 records = 0;
    QByteArray carry;   // the tail of the last block, so that a start split across blocks is seen
    while (!file.atEnd()) {
        const QByteArray block = carry + file.read(1 << 20);
        for (qsizetype at = block.indexOf(kRecordStart); at >= 0; at = block.indexOf(kRecordStart, at + 1))
            ++records;
        carry = block.right(kRecordStart.size() - 1);
    }
    return records;
}
