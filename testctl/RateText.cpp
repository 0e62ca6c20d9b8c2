#include "RateText.h"

#include <cstdio>

QByteArray FormatRate(const char *format, float rate)
{
    // The operator compares these figures with the original console's, so
    // the rounding must be C's: the float goes through printf unchanged.
    const double value = rate;
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0)
        return {};
    QByteArray text(length, '\0');
    std::snprintf(text.data(), std::size_t(length) + 1, format, value);
    return text;
}

QByteArray RateText(std::int64_t numerator, std::int64_t denominator, const char *format, float *rate)
{
    if (denominator == 0)
        return numerator == 0 ? QByteArray("0%") : QByteArray("abnormal");
    *rate = float(double(numerator) * 100.0 / double(denominator));
    return FormatRate(format, *rate) + '%';
}
