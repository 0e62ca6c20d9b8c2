/*
 * Checks the angles of a received position and converts them to decimal degrees. ReadFixPoint runs
 * CheckAngle on the longitude, then on the latitude, and sets the point only when both pass; the
 * first defect found is the one reported. The height is filled in either way.
 */
#include "FixPoint.h"

namespace {

constexpr std::int64_t kTenthsPerDegree = 36000;

FixUnusable CheckAngle(const Angle &a, int maxDegrees, std::int64_t *tenths)
{
    if (a.fraction >= 10)
        return FixUnusable::Fraction;
    if (a.minutes >= 60)
        return FixUnusable::Minutes;
    if (a.seconds >= 60)
        return FixUnusable::Seconds;
    *tenths = ((std::int64_t(a.degrees) * 60 + a.minutes) * 60 + a.seconds) * 10 + a.fraction;
    // The limit itself is usable: 180° sharp is 6480000 tenths, and one tenth more is out of
    // range.
    return *tenths > maxDegrees * kTenthsPerDegree ? FixUnusable::Degrees : FixUnusable::None;
}

} // namespace

const char *UnusableName(FixUnusable why)
{
    switch (why) {
    case FixUnusable::None: return "usable";
    case FixUnusable::Fraction: return "fraction of 10 or more";
    case FixUnusable::Minutes: return "minutes of 60 or more";
    case FixUnusable::Seconds: return "seconds of 60 or more";
    case FixUnusable::Degrees: return "degrees out of range";
    }
    return "";
}

FixPoint ReadFixPoint(const PositionFix &fix)
{
    FixPoint read;
    read.heightM = std::int64_t(fix.height) + fix.anomaly;
    read.unusable = CheckAngle(fix.longitude, 180, &read.longitudeTenths);
    if (read.unusable == FixUnusable::None)
        read.unusable = CheckAngle(fix.latitude, 90, &read.latitudeTenths);
    if (read.unusable != FixUnusable::None)
        return read;
    // For example, 116°23′29.5″ is 4190095 tenths, about 116.39153°.
    read.point = GeodeticPoint{double(read.latitudeTenths) / kTenthsPerDegree,
                               double(read.longitudeTenths) / kTenthsPerDegree, double(read.heightM)};
    return read;
}
