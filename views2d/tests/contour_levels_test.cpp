/*
 * Tests for contour limits and levels. They cover the trimmed data limits, the limits in use under
 * user limits, log scale and constant data, and the rounding of level values. They also cover
 * UpdateLevels on triangulated maps. PointsWithValues only adds points, while Triangulated also
 * runs Rebuild, so that UpdateLevels has triangles to work on.
 */
#include "views2d/contour_levels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "views2d/contour_triangulation.h"

namespace pelvanor::views2d {
namespace {

ContourMap PointsWithValues(const arofdoubleM& values) {
  ContourMap map;
  // Points are laid out on a 7-column lattice, x = i % 7 and y = i / 7, each with the matching
  // value.
  for (std::size_t i = 0; i < values.size(); ++i) map.AddPoint("", 0, i % 7, static_cast<double>(i / 7), values[i]);
  return map;
}

arofdoubleM Ramp(int n) {
  arofdoubleM v(n);
  for (int i = 0; i < n; ++i) v[i] = n - i;  // unsorted on purpose
  return v;
}

TEST(ContourLimits, DataLimitsCutTwoPercentWithTiesToEven) {
  // k = round(0.02 n): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  for (const auto [n, k] : {std::pair{25, 0}, std::pair{75, 2}, std::pair{125, 2}}) {
    ContourMap map = PointsWithValues(Ramp(n));
    DataLimits(map);
    EXPECT_EQ(map.DataLow, 1 + k) << n;
    EXPECT_EQ(map.DataHigh, n - k) << n;
  }
}

TEST(ContourLimits, LimitsInUse) {
  struct Case {
    const char* name;
    bool use, log;
    double userMin, userMax;
    arofdoubleM values;
    double widen, min, max;
  };
  // For constant data the limits spread by the widen factor: 2 with 100 gives 0.02 and 200, -2
  // gives -200 and -0.02, -2 with 10 gives -20 and -0.2, and 0 gives the fixed -1 and 1.
  const Case cases[] = {
      {"user limits", true, false, -5, 50, Ramp(25), 100, -5, 50},
      {"switch off", false, false, -5, 50, Ramp(25), 100, 1, 25},
      {"UserMin 0 with log", true, true, 0, 50, Ramp(25), 100, 1, 25},
      {"empty maximum", true, false, 3, MissingValue, Ramp(25), 100, 1, 25},
      {"min above max", true, false, 50, 5, Ramp(25), 100, 1, 25},
      {"constant positive points", false, false, 0, 0, arofdoubleM(9, 2.0), 100, 0.02, 200},
      {"constant negative points", false, false, 0, 0, arofdoubleM(9, -2.0), 100, -200, -0.02},
      {"constant negative grid", false, false, 0, 0, arofdoubleM(9, -2.0), 10, -20, -0.2},
      {"constant zero", false, false, 0, 0, arofdoubleM(9, 0.0), 10, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContourMap map = PointsWithValues(c.values);
    map.UseUserLimits = c.use;
    map.LogScale = c.log;
    map.UserMin = c.userMin;
    map.UserMax = c.userMax;
    SetLimitsInUse(map, c.widen);
    EXPECT_DOUBLE_EQ(map.CurrentMin, c.min);
    EXPECT_DOUBLE_EQ(map.CurrentMax, c.max);
    EXPECT_LT(map.CurrentMin, map.CurrentMax);
    // Whenever the user limits were not used, UserMin and UserMax are overwritten with the data
    // limits.
    if (c.min != c.userMin) {
      EXPECT_EQ(map.UserMin, map.DataLow);  // the data limits replace unusable user limits
      EXPECT_EQ(map.UserMax, map.DataHigh);
    }
  }
}

TEST(ContourLevels, RoundLevelsExamples) {
  arofdoubleM a = {1.234, 2.469, 3.703};
  RoundLevels(a, 0.05);
  EXPECT_EQ(a, (arofdoubleM{1.2, 2.5, 3.7}));
  arofdoubleM b(6);
  // The raw values are about -4.414, -1.529, 1.357, 4.243, 7.129 and 10.014, and they round to the
  // values listed below.
  for (int i = 0; i < 6; ++i) b[i] = -7.3 + 20.2 * (i + 1) / 7;
  RoundLevels(b, 0.05);
  EXPECT_EQ(b, (arofdoubleM{-4.4, -1.5, 1.4, 4.2, 7.0, 10.0}));
  // The level between neighbours of opposite sign goes to 0 when close to it.
  arofdoubleM c = {-2.01, 0.013, 1.98};
  RoundLevels(c, 0.05);
  EXPECT_EQ(c[1], 0.0);
}

ContourMap Triangulated(const arofdoubleM& values) {
  ContourMap map;
  // Odd indexes are shifted up by 0.1 in y, so the 5-column layout is not an exact lattice.
  for (std::size_t i = 0; i < values.size(); ++i) map.AddPoint("", 0, static_cast<double>(i % 5), static_cast<double>(i / 5) + 0.1 * (i % 2), values[i]);
  Rebuild(map, true);
  return map;
}

TEST(ContourLevels, UpdateLevelsNudgesValuesOffLevelsAndKeepsFixedTables) {
  arofdoubleM values;
  for (int i = 0; i < 25; ++i) values.push_back(i * 0.5);  // 0 .. 12: levels 1.0, 2.0 ... hit values
  ContourMap map = Triangulated(values);
  map.LevelCount = 11;
  UpdateLevels(map);
  ASSERT_EQ(map.Levels.size(), 11u);
  EXPECT_EQ(map.FillColors.size(), 12u);
  EXPECT_EQ(map.FillColors.front(), 16711680);
  EXPECT_EQ(map.FillColors.back(), 255);
  // No point value may stay within 1e-10 of a level, so the values that hit 1.0, 2.0, ... must
  // have been moved.
  for (int i = 1; i < map.PointCount; ++i)
    for (double level : map.Levels) EXPECT_GE(std::fabs(map.Points[i].value - level), 1e-10);

  // Fixed levels keep the colours; with user limits also the values.
  map.FixedLevels = true;
  map.FillColors[3] = 4242;
  const arofdoubleM kept = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11.5};
  map.Levels = kept;
  UpdateLevels(map);
  EXPECT_EQ(map.FillColors[3], 4242);
  EXPECT_NE(map.Levels, kept);
  map.Levels = kept;
  map.UseUserLimits = true;
  UpdateLevels(map);
  EXPECT_EQ(map.Levels, kept);
  EXPECT_EQ(map.FillColors[3], 4242);

  // Log scale with a minimum <= 0 gives linear levels.
  ContourMap log = Triangulated(values);
  log.LogScale = true;
  log.LevelCount = 3;
  UpdateLevels(log);
  EXPECT_EQ(log.Levels, (arofdoubleM{3, 6, 9}));
}

TEST(ContourLevels, FewTrianglesLeaveTheTableAlone) {
  // Three points give at most two triangles, too few for UpdateLevels to fill in the empty level
  // table.
  ContourMap map = PointsWithValues({1, 2, 3});
  Rebuild(map, true);
  ASSERT_LE(map.TriangleCount, 2);
  UpdateLevels(map);
  EXPECT_TRUE(map.Levels.empty());
}

}  // namespace
}  // namespace pelvanor::views2d
