#pragma once
// Axes that read in full: ticks at round values (1, 2 or 5 × 10^n; whole
// steps of the clock), ranges that end on a tick, and time labels as the
// clock shows them. Charts of the window and of the report share them.

#include <QString>
#include <QtGlobal>

struct ValueScale {
    double max = 1;     // from 0, on a tick
    double step = 1;
    int Ticks() const { return int(max / step + 0.5) + 1; }
};

// The axis from 0 to at least `maxValue`, with at most `maxTicks` ticks;
// whole numbers unless the values are all below 1 and `whole` is false.
ValueScale ScaleFor(double maxValue, int maxTicks, bool whole = true);

struct TimeScale {
    qint64 fromMs = 0;  // milliseconds since the epoch, on a tick
    qint64 toMs = 0;
    qint64 stepMs = 1000;
    int Ticks() const { return int((toMs - fromMs) / stepMs) + 1; }
    // "HH:mm:ss", or "HH:mm" once the ticks are whole minutes apart.
    QString Format() const;
};

// Ticks at whole steps of the local clock (1, 2, 5, 10, 15 or 30 s or min;
// 1, 2, 3, 6 or 12 h) that cover `fromMs` to `toMs` with at most
// `maxTicks` ticks; `utcOffsetMs` is the local clock's offset from UTC.
TimeScale ScaleForTimes(qint64 fromMs, qint64 toMs, int maxTicks, qint64 utcOffsetMs);
