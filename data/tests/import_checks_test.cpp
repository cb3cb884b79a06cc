#include "data/import_checks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelvanor::data {
namespace {

TEST(ImportChecks, DataRowsOfATextDataFile) {
  EXPECT_EQ(DataRowCount(""), 0u);
  EXPECT_EQ(DataRowCount("start_d_grav\r\n0 1 2 3 0 1\r\n0 2 2 3 0 1\r\nend_d_grav\r\nstart_d_mag\r\n\r\n0 1 2 3 0 1\r\nend_d_mag\r\n"), 3u);
}

TEST(ImportChecks, SurveyExtents) {
  struct Case {
    std::vector<std::pair<double, double>> magnetic, gravity;
    const char* says;  // a part of the message; nullptr: accepted
    std::size_t rows = 0;  // rows read; 0: one per point
  } cases[] = {
      {{}, {}, "No row of the table"},
      {{{37.6, 55.7}}, {}, nullptr},                                   // one row, one station: left to the mesh
      {{{37.6, 55.7}}, {}, "All 150 rows give stations at one place: are these degrees?", 150},
      {{{37.61, 55.71}, {37.62, 55.72}, {37.6, 55.7}}, {}, "All 3 stations lie within 0.02 m"},
      {{{37.61, 55.71}}, {{37.62, 55.72}}, "are these degrees?"},      // both fields together
      {{{500000, 6100000}, {500000.5, 6100000.9}}, {}, "lie within 0.9 m"},
      {{{500000, 6100000}, {500001, 6100000}}, {}, nullptr},           // exactly one metre
      {{{0, 0}, {0, 5.0e6}}, {}, nullptr},                             // exactly the limit
      {{{0, 0}, {6.0e6, 1}}, {}, "spread over 6000 km"},
  };
  for (const auto& c : cases) {
    FieldPlaces places;
    places[kMagneticField] = c.magnetic;
    places[kGravityField] = c.gravity;
    const std::string refusal =
        SurveyExtentRefusal(places, c.rows ? c.rows : c.magnetic.size() + c.gravity.size());
    SCOPED_TRACE(c.says ? c.says : "accepted");
    if (c.says) EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    else EXPECT_EQ(refusal, "");
  }
}

// The refusal of converted text data judges the stations the reader keeps, not every row: rows
// the reader drops as repeats may stretch the rows' extent past a bound that the stations do not
// reach, or lie just inside the bounds while the stations fall short of them.
TEST(ImportChecks, ConvertedTextIsJudgedByTheStationsKept) {
  const auto text = [](const std::vector<double>& xs) {
    std::string t = "start_d_grav\r\n";
    for (const double x : xs) t += "0 " + std::to_string(500000 + x) + " 6100000 1 0\r\n";
    return t + "end_d_grav\r\n";
  };
  struct Case {
    std::vector<double> xs;
    const char* says;  // a part of the message; nullptr: accepted
  } cases[] = {
      {{0, 0.95, 1.04}, "All 2 stations lie within 0.95 m"},  // 1.04 repeats 0.95
      {{0, 0.8, 0.89, 0.98, 1.07}, "All 3 stations lie within 0.98 m"},  // 0.89 and 1.07 repeat
      {{0, 1.0, 1.09}, nullptr},                               // 1.09 repeats 1.0: the stations span 1 m
      {{0, 0.05}, "All 2 rows give stations at one place"},
      {{0, 0.91, 1.2}, nullptr},
      {{0, 5.0e6, 5.0e6 + 0.09}, nullptr},                     // the repeat lies beyond the limit
      {{0, 5.0e6 + 0.5}, "spread over 5000 km"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says ? c.says : "accepted");
    const std::string refusal = ImportedTextRefusal(text(c.xs));
    EXPECT_EQ(refusal, SurveyExtentRefusal(TextDataPlaces(text(c.xs)), DataRowCount(text(c.xs))));
    if (c.says) EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    else EXPECT_EQ(refusal, "");
  }
}

}  // namespace
}  // namespace pelvanor::data
