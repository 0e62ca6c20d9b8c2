/*
 * Computes how far one point lies east, north and up of another. OffsetAbout turns both into
 * earth-centred coordinates with ToEcef, subtracts them and rotates the difference into the
 * origin's axes. Angles come in degrees and must become radians before any sine or cosine.
 */
#include "Geodesy.h"

#include <cmath>

namespace {

// WGS-84: semi-major axis and flattening.
constexpr double kSemiMajorM = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);
constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees)
{
    return degrees * kPi / 180;
}

struct Ecef {
    double x, y, z;
};

Ecef ToEcef(const GeodeticPoint &p)
{
    const double lat = Radians(p.latitudeDeg);
    const double lon = Radians(p.longitudeDeg);
    const double sinLat = std::sin(lat);
    // The distance along the ellipsoid's normal to the polar axis: the semi-major axis at the
    // equator, growing towards the poles.
    const double primeVertical = kSemiMajorM / std::sqrt(1 - kEccentricity2 * sinLat * sinLat);
    const double across = (primeVertical + p.heightM) * std::cos(lat);
    return {across * std::cos(lon), across * std::sin(lon), (primeVertical * (1 - kEccentricity2) + p.heightM) * sinLat};
}

} // namespace

LocalOffset OffsetAbout(const GeodeticPoint &origin, const GeodeticPoint &point)
{
    const Ecef o = ToEcef(origin);
    const Ecef p = ToEcef(point);
    const double dx = p.x - o.x;
    const double dy = p.y - o.y;
    const double dz = p.z - o.z;
    const double lat = Radians(origin.latitudeDeg);
    const double lon = Radians(origin.longitudeDeg);
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double sinLon = std::sin(lon), cosLon = std::cos(lon);
    // With the origin at latitude 0 and longitude 0 this gives east = dy, north = dz and up = dx.
    return {-sinLon * dx + cosLon * dy,
            -sinLat * cosLon * dx - sinLat * sinLon * dy + cosLat * dz,
            cosLat * cosLon * dx + cosLat * sinLon * dy + sinLat * dz};
}
