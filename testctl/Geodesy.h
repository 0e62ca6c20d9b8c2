#pragma once
// Where a fix lies seen from a surveyed point: geodetic latitude, longitude
// and ellipsoidal height on WGS-84, turned into metres east, north and up in
// the plane that touches the ellipsoid at the point. Pure arithmetic, through
// earth-centred coordinates, exact at any distance a terminal's error takes.

struct GeodeticPoint {
    double latitudeDeg = 0;    // north positive
    double longitudeDeg = 0;   // east positive
    double heightM = 0;        // above the WGS-84 ellipsoid
};

struct LocalOffset {
    double eastM = 0;
    double northM = 0;
    double upM = 0;
};

LocalOffset OffsetAbout(const GeodeticPoint &origin, const GeodeticPoint &point);
