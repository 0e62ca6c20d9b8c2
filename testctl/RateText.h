#pragma once
// The rate rule shared by the three success and error rates.

#include <QByteArray>
#include <cstdint>

// `rate` printed through `format` (one floating conversion, any other bytes
// kept, GBK included) as C's printf prints it, the float promoted to double.
QByteArray FormatRate(const char *format, float rate);

// numerator × 100 / denominator as a 32-bit float; the denominator is not 0.
float RatePercent(std::int64_t numerator, std::int64_t denominator);

// RatePercent printed with `format`
// (printf rounding) and "%"; "abnormal" when only the denominator is 0, "0%"
// when both are. *rate is written only when the denominator is not 0.
QByteArray RateText(std::int64_t numerator, std::int64_t denominator, const char *format, float *rate);
