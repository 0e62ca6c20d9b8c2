#pragma once
// The surveyed point a terminal's antenna stands on, as the operator types
// it: latitude and longitude in decimal degrees ("39.9075", "-33.8568",
// "116.3911E") or in degrees, minutes and seconds ("39°54'27.0\"N",
// "39 54 27", "39:54:27.0", "39d54m27s"), and the height in metres above the
// WGS-84 ellipsoid. The letters N, S, E and W stand first or last; a lower-
// case s at the end is the seconds' mark, not south.

#include "Geodesy.h"

#include <QString>
#include <optional>

enum class AngleAxis { Latitude, Longitude };

// None, with *error saying why, when the text is no angle of the axis.
std::optional<double> ParseAngle(const QString &text, AngleAxis axis, QString *error);
std::optional<double> ParseHeight(const QString &text, QString *error);
// "LAT,LON,HEIGHT", as corvane-run's --reference takes it.
std::optional<GeodeticPoint> ParseReference(const QString &text, QString *error);

// "39.9075000°N 116.3911111°E 60.00 m (WGS-84)": what every output shows.
QString ReferenceText(const GeodeticPoint &point);
// "39.9075,116.3911111,60": read back by ParseReference to the same point.
QString ReferenceValue(const GeodeticPoint &point);
