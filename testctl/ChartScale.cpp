/*
 * Chooses round tick steps and ranges that end on a tick, for value axes from 0 and for clock
 * axes. A value step is computed from the span; a time step is the finest entry of an ascending
 * table whose ticks fit the limit.
 */
#include "ChartScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kTimeSteps[] = {
    kSecond,     2 * kSecond,  5 * kSecond,  10 * kSecond, 15 * kSecond, 30 * kSecond,
    kMinute,     2 * kMinute,  5 * kMinute,  10 * kMinute, 15 * kMinute, 30 * kMinute,
    kHour,       2 * kHour,    3 * kHour,    6 * kHour,    12 * kHour,   24 * kHour,
};

double NiceStep(double span, int maxSteps, double least)
{
    const double wanted = std::max(span / std::max(maxSteps, 1), least);
    // The search starts at the power of ten at or below the wanted step: 9.25 starts at 1, where
    // 1, 2 and 5 fall short, and ends at 10.
    double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    for (;; decade *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            if (factor * decade >= wanted * (1 - 1e-9))
                return factor * decade;
        }
    }
}

qint64 FloorTo(qint64 value, qint64 step)
{
    // The second remainder makes negative values round down too: -1500 by 1000 gives -2000.
    return value - ((value % step) + step) % step;
}

} // namespace

ValueScale ScaleFor(double maxValue, int maxTicks, bool whole)
{
    const double top = maxValue > 0 ? maxValue : 1;
    ValueScale scale;
    scale.step = NiceStep(top, std::max(maxTicks - 1, 1), whole ? 1 : 0);
    scale.max = std::ceil(top / scale.step - 1e-9) * scale.step;
    return scale;
}

QString TimeScale::Format() const
{
    return stepMs % kMinute == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
}

TimeScale ScaleForTimes(qint64 fromMs, qint64 toMs, int maxTicks, qint64 utcOffsetMs)
{
    TimeScale scale;
    // Flooring is done in local time, so that 6 h ticks include local midnight; the offset comes
    // off again afterwards.
    const qint64 from = fromMs + utcOffsetMs;
    const qint64 to = std::max(toMs, fromMs + 1) + utcOffsetMs;
    for (qint64 step : kTimeSteps) {
        scale.stepMs = step;
        scale.fromMs = FloorTo(from, step) - utcOffsetMs;
        scale.toMs = FloorTo(to + step - 1, step) - utcOffsetMs;
        if (scale.Ticks() <= std::max(maxTicks, 2))
            break;
    }
    return scale;
}
