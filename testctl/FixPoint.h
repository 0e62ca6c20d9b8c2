#pragma once
// How a $DWXX position becomes a point on the ellipsoid, for its accuracy.
//
// An angle is degrees, minutes, seconds and tenths of a second (the fraction
// byte). The frame carries no hemisphere: longitude is read as east and
// latitude as north, as the system serves them. The height compared with a
// surveyed point's is H + h: H is the height above the quasi-geoid and h the
// elevation anomaly, the quasi-geoid's height above the ellipsoid, so their
// sum is the height above the WGS-84 ellipsoid in which a survey is given.
// Both fields are read unsigned, as they are shown.
//
// A fix whose fraction is 10 or more, whose minutes or seconds are 60 or
// more, or whose angle lies beyond 90° of latitude or 180° of longitude is
// no point at all: it is unusable for accuracy (counted and named so), while
// it stays a success to the counters.

#include "Geodesy.h"
#include "Reports.h"

#include <QByteArray>
#include <optional>

enum class FixUnusable { None, Fraction, Minutes, Seconds, Degrees };
constexpr int kFixUnusableKinds = 5;

// "fraction of 10 or more", ...: the words of the journal and the summaries.
const char *UnusableName(FixUnusable why);

struct FixPoint {
    std::optional<GeodeticPoint> point;   // none when unusable
    FixUnusable unusable = FixUnusable::None;
    // The fix as the frame quantises it: tenths of a second and whole
    // metres, so that equal fixes are known as equal without arithmetic.
    std::int64_t longitudeTenths = 0;
    std::int64_t latitudeTenths = 0;
    std::int64_t heightM = 0;             // H + h
};

FixPoint ReadFixPoint(const PositionFix &fix);
