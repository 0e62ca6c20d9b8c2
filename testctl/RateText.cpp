#include "RateText.h"

#include <cstdio>
#include <cstring>

namespace {

// `rate` through `format`, then `suffix`. The operator compares these
// figures with the original console's, so the rounding must be C's: the
// float goes through printf unchanged. A rate comes with every report: one
// printf into the stack, and a second only for a text that does not fit.
QByteArray Formatted(const char *format, float rate, char suffix)
{
    const double value = rate;
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    if (length <= 0)
        return suffix != '\0' ? QByteArray(1, suffix) : QByteArray();
    QByteArray formatted(length + (suffix != '\0' ? 1 : 0), Qt::Uninitialized);
    if (length < int(sizeof text))
        std::memcpy(formatted.data(), text, std::size_t(length));
    else
        std::snprintf(formatted.data(), std::size_t(length) + 1, format, value);
    if (suffix != '\0')
        formatted[length] = suffix;
    return formatted;
}

} // namespace

QByteArray FormatRate(const char *format, float rate)
{
    return Formatted(format, rate, '\0');
}

float RatePercent(std::int64_t numerator, std::int64_t denominator)
{
    return float(double(numerator) * 100.0 / double(denominator));
}

QByteArray RateText(std::int64_t numerator, std::int64_t denominator, const char *format, float *rate)
{
    if (denominator == 0)
        return numerator == 0 ? QByteArrayLiteral("0%") : QByteArrayLiteral("abnormal");
    *rate = RatePercent(numerator, denominator);
    return Formatted(format, *rate, '%');
}
