#include "data/import_coordinates.h"

#include <cmath>
#include <numbers>

#include "data/degree_text.h"
#include "data/import_table.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/utm.h"

namespace pelvanor::data {

namespace {

constexpr double kSouthFalseNorthing = 10000000.0;

}  // namespace

void LatLonToUtm(double longitude, double latitude, int& utmZone, double& easting, double& northing) {
  const bool fixed = utmZone != kZoneNotFixed;
  UtmPoint p = LatLonToUtmInZone(latitude, longitude, fixed ? utmZone : UtmZoneNumber(latitude, longitude));
  // A fixed zone keeps its hemisphere: a point across the equator from it takes that hemisphere's
  // false northing too, so that a survey across the equator stays one connected survey.
  if (fixed && (p.Zone < 0) != (utmZone < 0)) {
    p.Northing += utmZone < 0 ? kSouthFalseNorthing : -kSouthFalseNorthing;
    p.Zone = utmZone;
  }
  easting = p.Easting;
  northing = p.Northing;
  utmZone = p.Zone;
}

bool ConvertImportCoordinates(std::string_view latitude, std::string_view longitude, bool inDegrees,
                              int& utmZone, double& easting, double& northing) {
  easting = northing = MissingValue;
  double lat = MissingValue, lon = MissingValue;
  if (inDegrees) {
    lat = DegreeTextValue(latitude, DegreeForm::kImportCell);
    lon = DegreeTextValue(longitude, DegreeForm::kImportCell);
  } else if (TryParseNumber(latitude, lat) && TryParseNumber(longitude, lon)) {
    lat *= 180.0 / std::numbers::pi;
    lon *= 180.0 / std::numbers::pi;
  } else {
    return false;
  }
  if (IsMissing(lat) || IsMissing(lon)) return false;
  // A latitude beyond the poles or a longitude of more than one turn either way names no place.
  if (!(std::abs(lat) <= 90 && std::abs(lon) <= 360)) return false;
  LatLonToUtm(lon, lat, utmZone, easting, northing);
  return true;
}

}  // namespace pelvanor::data
