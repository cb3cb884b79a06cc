/*
 * Checks the request address built from a position, a year and a key, and the reading of the
 * reply's declination, inclination and total intensity into the observation settings.
 */
#include "data/field_lookup.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

TEST(FieldLookup, RequestAddress) {
  // Positions are parsed as degree texts and written with four decimals: -33:30 becomes -33.5000,
  // and the comma decimal 0,25 becomes 0.2500.
  EXPECT_EQ(FieldLookupUrl("https://calc.example", "-33:30", "18.5", 2024, "QKM7t"),
            "https://calc.example/geomag-web/calculators/calculateIgrfwmm?lat1=-33.5000&lon1=18.5000&model=WMM"
            "&startYear=2024&endYear=2024&key=QKM7t&resultFormat=xml");
  EXPECT_EQ(FieldLookupUrl("h", "-0:30", "0,25", 2019, "k"),
            "h/geomag-web/calculators/calculateIgrfwmm?lat1=-0.5000&lon1=0.2500&model=WMM&startYear=2019&endYear=2019"
            "&key=k&resultFormat=xml");
  // An unreadable position gives an empty address, and so does a key holding & and =.
  EXPECT_EQ(FieldLookupUrl("h", "north", "18", 2019, "k"), "");
  EXPECT_EQ(FieldLookupUrl("h", "1", "18", 2019, "k&model=x"), "");
}

TEST(FieldLookup, ReplyElementsGoToTheirEntries) {
  const std::string reply =
      "<?xml version=\"1.0\"?>\n<maggridresult>\n<result>\n<Declination units=\"Degree\">-4.7</Declination>\n"
      "<inclination units=\"degree\"> 65.25 </inclination>\n"
      "<totalintensity units=\"nanotesla (nT)\">52013.4</totalintensity>\n</result></maggridresult>";
  // Element names and units match without regard to case, and blanks round a value are passed
  // over; the settings grow to 25 entries.
  arofdoubleM settings;
  ASSERT_TRUE(StoreFieldLookupReply(reply, settings));
  ASSERT_EQ(settings.size(), 25u);
  EXPECT_EQ(settings[1], -4.7);
  EXPECT_EQ(settings[0], 65.25);
  EXPECT_EQ(settings[2], 52013.4);

  // Without the inclination element [0] keeps its value; nothing readable changes nothing.
  settings.assign(25, 7);
  ASSERT_TRUE(StoreFieldLookupReply("<declination units=\"degree\">3</declination>"
                                    "<totalintensity units=\"nanotesla (nt)\">5e4</totalintensity>",
                                    settings));
  EXPECT_EQ(settings[0], 7);
  EXPECT_EQ(settings[1], 3);
  arofdoubleM empty;
  // An empty reply returns false and leaves the settings unsized.
  EXPECT_FALSE(StoreFieldLookupReply("", empty));
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace pelvanor::data
