/*
 * Checks the table of countries and their UTM zones, and ZoneAtMapPoint. The tests check the
 * table's size, its first entry, that names are unique and zones in range, a few chosen countries,
 * and how a map point is rounded to a signed zone.
 */
#include "survey/utm_zone_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "survey/utm.h"

namespace pelvanor {
namespace {

// Searches by exact name; 0 means not found, a value the validity test below rules out for every
// entry.
int ZoneOf(std::string_view country) {
  for (const CountryZone& c : UtmZoneCountries())
    if (c.Name == country) return c.Zone;
  return 0;
}

TEST(UtmZoneCountries, ListStartsWithNoChoiceAndHoldsValidZones) {
  const auto countries = UtmZoneCountries();
  ASSERT_EQ(countries.size(), 171u);
  EXPECT_EQ(countries[0].Name, "Not available");
  EXPECT_EQ(countries[0].Zone, 30);
  std::set<std::string_view> names;
  for (const CountryZone& c : countries) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    EXPECT_TRUE(c.Zone != 0 && std::abs(c.Zone) <= 60) << c.Name;
  }
}

TEST(UtmZoneCountries, ChosenEntries) {
  // Hong Kong's zone is checked against the forward conversion of a point in the city as well as
  // against the literal value.
  EXPECT_EQ(ZoneOf("Hong Kong"), LatLonToUtm(22.3, 114.17).Zone);
  EXPECT_EQ(ZoneOf("Hong Kong"), 50);
  EXPECT_EQ(ZoneOf("New Zealand"), -60);
  EXPECT_EQ(ZoneOf("United Kingdom"), 30);
}

TEST(ZoneAtMapPoint, RoundsLimitsAndSignsByHemisphere) {
  EXPECT_EQ(ZoneAtMapPoint(31.6, -10), -32);
  EXPECT_EQ(ZoneAtMapPoint(31.6, 10), 32);
  EXPECT_EQ(ZoneAtMapPoint(0.5, 45), 1);
  EXPECT_EQ(ZoneAtMapPoint(2.5, 0), 2);  // halves to even
  EXPECT_EQ(ZoneAtMapPoint(60.4, -90), -60);
  EXPECT_EQ(ZoneAtMapPoint(75, 1), 60);
}

}  // namespace
}  // namespace pelvanor
