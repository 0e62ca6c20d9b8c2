#pragma once
// The simulator's own geodesy on WGS-84, apart from the console's: moving a
// point by metres east and north, and the exact offset of one point from
// another through earth-centred coordinates, so that the statistics it
// prints of what it sent are its own reckoning.

#include "PositionModel.h"

namespace EarthFrame {

// A small step by the radii of curvature: fine for making a fix; the
// offset below measures the result exactly.
PositionTruth Displaced(const PositionTruth &from, double eastM, double northM);

struct Enu {
    double east, north, up;
};
Enu OffsetOf(const PositionTruth &point, const PositionTruth &origin);

} // namespace EarthFrame
