#pragma once
// Geographic coordinates of an imported table projected to UTM with the import's zone rule: the
// first projected point fixes the zone for the rest of the import and for the project.

#include <string_view>

namespace pelvanor::data {

// Projects a point (degrees) to UTM (metres): in the fixed signed zone utmZone when it is not
// kZoneNotFixed, with the false northing of that zone's hemisphere whichever side of the equator
// the point lies (a northing below 0 or above 10000000 m across it), and utmZone unchanged; else
// in the point's own zone (with the Norway and Svalbard exceptions; longitudes taken in
// [-180, 180)), and utmZone becomes that zone, negative for a southern latitude.
void LatLonToUtm(double longitude, double latitude, int& utmZone, double& easting, double& northing);

// The latitude and longitude cell texts projected (LatLonToUtm). inDegrees false: both are
// radians, plain numbers. inDegrees true: degree texts (DegreeTextValue, import form). False, with
// easting and northing MissingValue and utmZone unchanged, when either does not read or they name
// no place (a latitude beyond ±90 degrees, a longitude beyond ±360).
bool ConvertImportCoordinates(std::string_view latitude, std::string_view longitude, bool inDegrees,
                              int& utmZone, double& easting, double& northing);

}  // namespace pelvanor::data
