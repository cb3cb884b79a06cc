#pragma once
// The zone choices of the "UTM zone" dialog: a zone per country, and the zone of a point on the
// dialog's world picture. Pure data and functions, thread-safe.

#include <span>
#include <string_view>

namespace pelvanor {

struct CountryZone {
  std::string_view Name;
  int Zone;  // signed zone, negative in the southern hemisphere
};

// The country list in display order; the first entry, "Not available", stands for no choice.
std::span<const CountryZone> UtmZoneCountries();

// The signed zone picked on the world picture, whose x runs over the zones (0.5..60) and y over
// the latitudes (90..-90): round(x) limited to 1..60 (halves to even), negative when y < 0.
int ZoneAtMapPoint(double x, double y);

}  // namespace pelvanor
