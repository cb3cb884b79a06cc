/*
 * Checks the UTM conversions against reference rows read from CSV files under the test data
 * folder, and against hand-picked cases. The reference tests check the forward conversion with the
 * zone chosen automatically or fixed, the inverse conversion, and a forward-inverse-forward round
 * trip. Tolerances are loosened for points more than 3 degrees from their zone's central meridian.
 * ZoneRules pins the zone choice at the latitude band edges, at the Norway and Svalbard exceptions
 * and around the 180th meridian.
 */
#include "survey/utm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelvanor {
namespace {

// Reference coordinates computed by PROJ (tools/make_utm_reference.py).
struct Reference {
  double lat, lon;
  int zone;
  double easting, northing;
};

std::vector<Reference> LoadReference(const char* name = "utm_reference.csv") {
  std::ifstream in(std::string(PELVANOR_TEST_DATA) + "/" + name);
  std::vector<Reference> rows;
  std::string line;
  // The first line is the header row and is discarded.
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Commas become blanks so that the stream extraction below reads the five fields in order.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream s(line);
    // The row is value-initialised, so a short or unreadable line gives zeros for the fields that
    // are missing.
    Reference r{};
    s >> r.lat >> r.lon >> r.zone >> r.easting >> r.northing;
    rows.push_back(r);
  }
  return rows;
}

// The widened zones of Norway and Svalbard reach 6 degrees beyond their central meridian, where
// the series is up to about 4 cm (1e-6 degrees) off.
bool InWidenedZone(const Reference& r) { return std::abs(r.lon - CentralMeridian(r.zone)) > 3.0; }

TEST(Utm, ForwardMatchesProjWithinOneCentimetre) {
  const auto rows = LoadReference();
  // Requiring over 300 rows stops a missing or empty file from letting the loop pass without
  // checking anything.
  ASSERT_GT(rows.size(), 300u);
  for (const Reference& r : rows) {
    SCOPED_TRACE(testing::Message() << r.lat << " " << r.lon);
    const UtmPoint p = LatLonToUtm(r.lat, r.lon);
    EXPECT_EQ(p.Zone, r.zone);
    EXPECT_NEAR(p.Easting, r.easting, 0.01);
    EXPECT_NEAR(p.Northing, r.northing, 0.01);
  }
}

// A survey across the 180th meridian keeps the zone of its first point on both sides.
TEST(Utm, FixedZoneAcrossThe180thMeridianMatchesProjWithinOneCentimetre) {
  const auto rows = LoadReference("utm_fixed_zone_reference.csv");
  // The same guard, with the exact row count of the fixed-zone table.
  ASSERT_EQ(rows.size(), 36u);
  for (const Reference& r : rows) {
    SCOPED_TRACE(testing::Message() << r.lat << " " << r.lon << " zone " << r.zone);
    const UtmPoint p = LatLonToUtmInZone(r.lat, r.lon, r.zone);
    EXPECT_EQ(p.Zone, r.zone);
    EXPECT_NEAR(p.Easting, r.easting, 0.01);
    EXPECT_NEAR(p.Northing, r.northing, 0.01);
  }
}

TEST(Utm, InverseMatchesProj) {
  for (const Reference& r : LoadReference()) {
    SCOPED_TRACE(testing::Message() << r.lat << " " << r.lon);
    // 1e-7 degrees is about a centimetre on the ground; points in the widened zones are allowed
    // 2e-6.
    const double tolerance = InWidenedZone(r) ? 2e-6 : 1e-7;
    const LatLon g = UtmToLatLon(r.zone, r.easting, r.northing);
    EXPECT_NEAR(g.Latitude, r.lat, tolerance);
    EXPECT_NEAR(g.Longitude, r.lon, tolerance);
  }
}

TEST(Utm, RoundTripStaysWithinCentimetres) {
  for (const Reference& r : LoadReference()) {
    SCOPED_TRACE(testing::Message() << r.lat << " " << r.lon);
    const UtmPoint p = LatLonToUtm(r.lat, r.lon);
    const LatLon g = UtmToLatLon(p.Zone, p.Easting, p.Northing);
    // Both forward passes choose the zone themselves, so this checks that easting and northing
    // survive the trip through latitude and longitude.
    const UtmPoint back = LatLonToUtm(g.Latitude, g.Longitude);
    const double tolerance = InWidenedZone(r) ? 0.05 : 0.001;
    EXPECT_NEAR(back.Easting, p.Easting, tolerance);
    EXPECT_NEAR(back.Northing, p.Northing, tolerance);
  }
}

TEST(Utm, EquatorOnCentralMeridianOfZone30) {
  // Easting 500000 lies on the central meridian, which is -3 degrees for zone 30.
  const LatLon g = UtmToLatLon(30, 500000, 0);
  EXPECT_NEAR(g.Latitude, 0.0, 1e-12);
  EXPECT_NEAR(g.Longitude, -3.0, 1e-12);
  const UtmPoint p = LatLonToUtm(0.0, -3.0);
  EXPECT_EQ(p.Zone, 30);
  EXPECT_NEAR(p.Easting, 500000.0, 1e-6);
  EXPECT_NEAR(p.Northing, 0.0, 1e-6);
}

TEST(Utm, SouthernZoneAddsAndRemovesTheFalseNorthing) {
  // A negative zone marks the southern hemisphere, where the northing includes a false northing of
  // 10000 km, so at 33.9 S it exceeds 6e6.
  const UtmPoint p = LatLonToUtm(-33.9, 18.4);
  EXPECT_EQ(p.Zone, -34);
  EXPECT_GT(p.Northing, 6e6);
  // The same easting and northing read in the northern zone lie 10000 km further north.
  EXPECT_NEAR(UtmToLatLon(34, p.Easting, p.Northing - 1e7).Latitude, -33.9, 1e-7);
}

TEST(Utm, ZoneRules) {
  struct Case {
    double lat, lon;
    int zone;
  };
  // Longitudes 180 and -180 both give zone 1, 357 is read as -3 and gives zone 30, and latitude 84
  // still gets a zone.
  const Case cases[] = {
      {60, 5, 32},  {50, 5, 31},   {75, 10, 33},  {56, 3, 32},   {64, 5, 31},  {55.99, 5, 31},
      {72, 8.9, 31}, {72, 9, 33},  {80, 21, 35},  {83.9, 41.9, 37}, {84, 10, 32}, {0, -180, 1},
      {0, 180, 1},  {0, 179.9, 60}, {0, 360 - 3, 30}, {-10, -3, 30},
      // The edges of the Norway zone.
      {60, 12, 33}, {60, 2.999, 31}, {63.999, 5, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    EXPECT_EQ(UtmZoneNumber(c.lat, c.lon), c.zone);
  }
}

}  // namespace
}  // namespace pelvanor
