#include "EarthFrame.h"

#include <array>
#include <cmath>

namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
constexpr double kE2 = kF * (2 - kF);
constexpr double kDegree = 3.14159265358979323846 / 180;

std::array<double, 3> Cartesian(const PositionTruth &p)
{
    const double phi = p.latitudeDeg * kDegree, lambda = p.longitudeDeg * kDegree;
    const double n = kA / std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
    return {(n + p.heightM) * std::cos(phi) * std::cos(lambda), (n + p.heightM) * std::cos(phi) * std::sin(lambda),
            (n * (1 - kE2) + p.heightM) * std::sin(phi)};
}

} // namespace

namespace EarthFrame {

PositionTruth Displaced(const PositionTruth &from, double eastM, double northM)
{
    const double phi = from.latitudeDeg * kDegree;
    const double w = std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
    const double meridian = kA * (1 - kE2) / (w * w * w) + from.heightM;
    const double parallel = (kA / w + from.heightM) * std::cos(phi);
    PositionTruth to = from;
    to.latitudeDeg += northM / meridian / kDegree;
    to.longitudeDeg += parallel > 0 ? eastM / parallel / kDegree : 0;
    return to;
}

Enu OffsetOf(const PositionTruth &point, const PositionTruth &origin)
{
    const std::array<double, 3> p = Cartesian(point), o = Cartesian(origin);
    const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double phi = origin.latitudeDeg * kDegree, lambda = origin.longitudeDeg * kDegree;
    // The rows of the rotation from earth-centred axes to east, north, up.
    const double eastRow[3] = {-std::sin(lambda), std::cos(lambda), 0};
    const double northRow[3] = {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
    const double upRow[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    Enu enu {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        enu.east += eastRow[i] * d[i];
        enu.north += northRow[i] * d[i];
        enu.up += upRow[i] * d[i];
    }
    return enu;
}

} // namespace EarthFrame
