#pragma once
// UTM coordinates on the WGS84 ellipsoid: the forward and inverse transverse Mercator series of
// the USGS formulation (scale 0.9996 on the central meridian, false easting 500000 m, false
// northing 10000000 m in the southern hemisphere). A zone is signed: its magnitude is the zone
// number 1..60, a negative zone marks the southern hemisphere. The series agrees with the exact
// projection within about a millimetre inside a zone. Pure functions, thread-safe.

namespace pelvanor {

struct LatLon {
  double Latitude = 0.0;   // degrees, north positive
  double Longitude = 0.0;  // degrees, east positive
};

struct UtmPoint {
  double Easting = 0.0;   // metres
  double Northing = 0.0;  // metres
  int Zone = 0;           // signed zone, negative in the southern hemisphere
};

// Whether a signed zone names a zone: its magnitude is 1..60.
constexpr bool IsUtmZone(int zone) { return zone != 0 && zone >= -60 && zone <= 60; }

// A project's zone while none is fixed: no coordinate was projected into it, no zone was chosen
// for it and none was stored with it. A conversion asks for the zone first.
inline constexpr int kZoneNotFixed = -10000;

// Central meridian of a zone in degrees: 6 |zone| - 183.
double CentralMeridian(int zone);

// The UTM zone number (1..60) of a point, with the Norway (32 for 56..64 N, 3..12 E) and
// Svalbard (31, 33, 35, 37 for 72..84 N) exceptions. Any longitude is first brought into
// [-180, 180).
int UtmZoneNumber(double latitude, double longitude);

// Latitude and longitude of an easting and northing in the signed zone.
LatLon UtmToLatLon(int zone, double easting, double northing);

// Easting and northing of a point in its own zone (UtmZoneNumber), negative in the south; the
// caller stores the zone where it keeps the project's zone.
UtmPoint LatLonToUtm(double latitude, double longitude);

// As LatLonToUtm, but projected in the zone number |zone| (1..60) whatever the point's own zone
// (the longitude's difference from the central meridian is taken in [-180, 180), so a zone next
// to the 180th meridian projects points just across it); the result's zone is |zone|, negative in
// the south.
UtmPoint LatLonToUtmInZone(double latitude, double longitude, int zone);

}  // namespace pelvanor
