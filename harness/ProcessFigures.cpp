/*
 * Reads this process's figures afresh at each call, from the kernel and the C library's allocator,
 * so no call depends on another. The two readers of /proc parse text and give -1 when the field is
 * missing or not a number, whereas a failed processor time gives 0.
 */
#include "ProcessFigures.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// /proc files report a size of 0: read them to the end.
QByteArray ReadProcFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

double Seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

double ProcessCpuSeconds()
{
    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

qint64 ResidentKb()
{
    const QByteArray status = ReadProcFile("/proc/self/status");
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        bool ok = false;
        // From "VmRSS:   5120 kB" the six characters of the label go, the padding is trimmed and
        // 5120 is taken before the blank.
        const qint64 kb = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kb : -1;
    }
    return -1;
}

qint64 HeapInUseKb()
{
    return qint64(::mallinfo2().uordblks / 1024);
}

// The command name in field 2 may hold blanks and parentheses: the fields
// after it are counted from its last ")".
double SecondsSinceProcessStart()
{
    const QByteArray stat = ReadProcFile("/proc/self/stat");
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    constexpr int kStartTimeField = 22;
    constexpr int kFirstFieldAfterName = 3;
    bool ok = false;
    // The text after ") " begins at field 3, so field 22 has index 19; a line too short gives an
    // empty value, which fails to parse.
    const qint64 startTicks = fields.value(kStartTimeField - kFirstFieldAfterName).toLongLong(&ok);
    timespec now {};
    if (!ok || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // The start is in clock ticks since boot: at 100 ticks a second, 12345 means 123.45 s.
    const double start = double(startTicks) / double(::sysconf(_SC_CLK_TCK));
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - start;
}
