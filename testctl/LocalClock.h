#pragma once
// The wall clock as local time, cheap enough for a line per frame on a
// flooded line. Asking the C library for the local time zone reads the
// zone file's status from the disk each time; the offset from UTC is
// therefore looked up once for each second and every time within that
// second given with it. Offsets change on whole seconds (daylight saving),
// so each time carries the offset of its own second.

#include <QDateTime>

class CLocalClock {
public:
    // Now, with its offset from UTC.
    QDateTime Now();
    // The local time at `msSinceEpoch`.
    QDateTime At(qint64 msSinceEpoch);

private:
    qint64 m_second = 0;        // the second whose offset is known
    int m_offsetSeconds = 0;
    bool m_bKnown = false;
};
