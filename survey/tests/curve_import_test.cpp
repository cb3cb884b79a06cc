#include "survey/curve_import.h"

#include <gtest/gtest.h>

#include "survey/borehole_editing.h"

namespace pelvanor::survey {
namespace {

TEST(CurveImport, TextTableBecomesACurveInTheChosenDepthUnit) {
  carotagedata log = NewBoreholeColumn(5);
  MakeCurve(log, "/data/logs/gamma.txt");
  SetCurveSamples(log, {{100, 1}, {-200, 2}}, DepthUnitFactor(2));
  EXPECT_EQ(log.Kind, 0);
  EXPECT_EQ(log.Title, "gamma");
  ASSERT_EQ(log.Samples.size(), 2u);
  EXPECT_NEAR(log.Samples[0].re, 30.48, 1e-12);  // 100 ft
  EXPECT_NEAR(log.Samples[1].re, -60.96, 1e-12);  // text-table depths keep their sign
  EXPECT_EQ(log.Colors.size(), 2u);
}

TEST(CurveImport, LasCurvesFillTheCurrentLogAndNewOnesBesideIt) {
  LasCurves curves;
  curves.Curves = {{{1, 10}}, {{1, 20}, {2, 21}}, {{1, 30}}};
  curves.CurveIndex = {0, 1, 2};
  curves.CurveLog = {0, 1, 0};
  curves.CurveRoles = {0, 1, 2};
  arcar list{NewBoreholeColumn(40), NewBoreholeColumn(250)};
  const auto filled = PlaceLasCurves(list, 1, curves, "/x/well7.las");
  EXPECT_EQ(filled, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(list.size(), 4u);
  const int colours[] = {0x000000, 0xFF0000, 0x0000FF};
  for (int n = 0; n < 3; ++n) {
    const carotagedata& log = list[static_cast<std::size_t>(n + 1)];
    SCOPED_TRACE(n);
    EXPECT_EQ(log.Kind, 0);
    EXPECT_EQ(log.Position, 250);
    EXPECT_TRUE(log.OnSection);
    EXPECT_EQ(log.Color, colours[n]);
    EXPECT_EQ(log.Title, "well7." + std::to_string(n));
    EXPECT_EQ(log.LogScale, n == 1);
    EXPECT_EQ(log.Samples, curves.Curves[static_cast<std::size_t>(n)]);
  }
  EXPECT_EQ(list[0].Kind, 2);  // other logs untouched
}

TEST(CurveImport, NoCurvesLeaveTheLogs) {
  arcar list{NewBoreholeColumn(40)};
  EXPECT_TRUE(PlaceLasCurves(list, 0, LasCurves{}, "a.las").empty());
  EXPECT_EQ(list[0].Kind, 2);
}

}  // namespace
}  // namespace pelvanor::survey
