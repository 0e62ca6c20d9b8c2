#pragma once
// Counting the records of a result log without reading it whole: a soak of
// some hours leaves files of hundreds of megabytes.

#include <QString>
#include <QtGlobal>

// Records in the file: each begins with CR LF "(". -1 when it cannot be read;
// 0 when it does not exist.
qint64 CountLogRecords(const QString &fileName);
