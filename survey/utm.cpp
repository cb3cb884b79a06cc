/*
 * Converts between WGS84 latitude/longitude and UTM easting/northing with closed-form series.
 * NormalLongitude brings longitudes into [-180, 180) both for choosing a zone and for the
 * difference from a central meridian. In the inverse, the zone's sign only decides whether the
 * southern false northing is removed. In the forward direction, the sign of the result comes from
 * the latitude alone.
 */
#include "survey/utm.h"

#include <cmath>
#include <numbers>

namespace pelvanor {
namespace {

// WGS84 as the series use it.
constexpr double A = 6378137.0;
constexpr double E2 = 0.00669438;
// Second eccentricity squared, derived from E2.
constexpr double Ep2 = E2 / (1.0 - E2);
constexpr double K0 = 0.9996;
constexpr double FalseEasting = 500000.0;
constexpr double SouthFalseNorthing = 10000000.0;
// Multiplying by this turns degrees into radians.
constexpr double Degree = std::numbers::pi / 180.0;

// Meridian arc factor a (1 - e2/4 - 3 e2^2/64 - 5 e2^3/256) and numerator a (1 - e2) of the
// meridian radius of curvature.
constexpr double ArcFactor = 6367449.1459450565794;
constexpr double MeridianNumerator = 6335439.32722994;

// Footprint latitude series in e1 = (1 - sqrt(1 - e2)) / (1 + sqrt(1 - e2)).
constexpr double C1 = 0.002518826588112582;
constexpr double C2 = 3.7009490465577947e-06;
constexpr double C3 = 7.447813800519393e-09;

// Meridian arc length of latitude phi (radians), metres.
double MeridianArc(double phi) {
  // All terms vanish at phi = 0, so the equator's northing is 0 before any false northing.
  return A * (0.9983242984503243783 * phi - 0.002514607064228144045 * std::sin(2 * phi) +
              2.6390466021299826e-06 * std::sin(4 * phi) - 3.4180461016968582e-09 * std::sin(6 * phi));
}

double NormalLongitude(double longitude) {
  // Result lies in [-180, 180): 190 gives 10 - 180 = -170, and both 180 and -180 give -180.
  return (longitude + 180.0) - 360.0 * std::floor((longitude + 180.0) / 360.0) - 180.0;
}

}  // namespace

// Zone 30 gives -3 degrees; the sign is ignored, so -30 gives the same.
double CentralMeridian(int zone) { return 6.0 * std::abs(zone) - 183.0; }

int UtmZoneNumber(double latitude, double longitude) {
  const double lon = NormalLongitude(longitude);
  // Tested before the general rule, which would give 31 or 32 here.
  if (latitude >= 56 && latitude < 64 && lon >= 3 && lon < 12) return 32;
  if (latitude >= 72 && latitude < 84) {
    if (lon >= 0 && lon < 9) return 31;
    if (lon >= 9 && lon < 21) return 33;
    if (lon >= 21 && lon < 33) return 35;
    if (lon >= 33 && lon < 42) return 37;
  }
  // Longitude -3 gives floor(177 / 6) + 1 = 30, and -180 gives zone 1.
  return static_cast<int>(std::floor((lon + 180.0) / 6.0)) + 1;
}

LatLon UtmToLatLon(int zone, double easting, double northing) {
  const double x = easting - FalseEasting;
  // A southern zone removes the false northing; a northern zone takes the northing as it is.
  const double y = zone < 0 ? northing - SouthFalseNorthing : northing;
  // Scale and arc factor are divided out, giving the angle from which the latitude series starts.
  const double mu = y / K0 / ArcFactor;
  const double phi1 = mu + C1 * std::sin(2 * mu) + C2 * std::sin(4 * mu) + C3 * std::sin(6 * mu);
  const double s = std::sin(phi1), c = std::cos(phi1), t = std::tan(phi1);
  const double w = 1.0 - E2 * s * s;
  const double n1 = A / std::sqrt(w);
  const double t1 = t * t;
  const double c1 = Ep2 * c * c;
  const double r1 = MeridianNumerator / std::pow(w, 1.5);
  // The easting offset from the central meridian, scaled by the transverse radius and K0.
  const double d = x / (n1 * K0);
  const double d2 = d * d;
  const double lat = phi1 - (n1 * t / r1) *
                                (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * Ep2) * d2 * d2 / 24 +
                                 (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * Ep2 - 3 * c1 * c1) * d2 * d2 * d2 / 720);
  const double lon = (d - (1 + 2 * t1 + c1) * d2 * d / 6 +
                      (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * Ep2 + 24 * t1 * t1) * d2 * d2 * d / 120) / c;
  return {lat / Degree, CentralMeridian(zone) + lon / Degree};
}

UtmPoint LatLonToUtm(double latitude, double longitude) {
  // UtmZoneNumber returns 1..60; the hemisphere sign is applied inside LatLonToUtmInZone.
  return LatLonToUtmInZone(latitude, longitude, UtmZoneNumber(latitude, longitude));
}

UtmPoint LatLonToUtmInZone(double latitude, double longitude, int zone) {
  // The sign of the zone passed in is dropped; only the latitude decides the hemisphere.
  zone = std::abs(zone);
  const double lon = NormalLongitude(longitude);
  const double phi = latitude * Degree;
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double n = A / std::sqrt(1.0 - E2 * s * s);
  const double tt = t * t;
  const double cc = Ep2 * c * c;
  // A fixed zone may lie across the 180th meridian from the point: the difference is taken the
  // short way round.
  const double a = c * NormalLongitude(lon - CentralMeridian(zone)) * Degree;
  const double a2 = a * a;
  UtmPoint p;
  p.Easting = K0 * n * (a + (1 - tt + cc) * a2 * a / 6 + (5 - 18 * tt + tt * tt + 72 * cc - 58 * Ep2) * a2 * a2 * a / 120) +
              FalseEasting;
  p.Northing = K0 * (MeridianArc(phi) + n * t * (a2 / 2 + (5 - tt + 9 * cc + 4 * cc * cc) * a2 * a2 / 24 +
                                                 (61 - 58 * tt + tt * tt + 600 * cc - 330 * Ep2) * a2 * a2 * a2 / 720));
  p.Zone = zone;
  // Latitude exactly 0 stays northern, with a positive zone.
  if (latitude < 0) {
    p.Northing += SouthFalseNorthing;
    p.Zone = -zone;
  }
  return p;
}

}  // namespace pelvanor
