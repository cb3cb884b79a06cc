/*
 * Checks curve import. MakeCurve and SetCurveSamples turn a text table into a curve, scaling
 * depths by DepthUnitFactor. PlaceLasCurves fills the current log and new logs after it with LAS
 * curves. LasImportProblem explains why an imported well would not show.
 */
#include "survey/curve_import.h"

#include <gtest/gtest.h>

#include "survey/borehole_editing.h"

namespace pelvanor::survey {
namespace {

TEST(CurveImport, TextTableBecomesACurveInTheChosenDepthUnit) {
  carotagedata log = NewBoreholeColumn(5);
  // The title becomes the file name without its folder and extension.
  MakeCurve(log, "/data/logs/gamma.txt");
  // Factor 2 scales feet to metres: 100 times 0.3048 gives 30.48.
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
  // The first curve fills log 1, and the other two are inserted right after it with its position
  // 250, so the filled indices are 1, 2 and 3. The colours follow curve order, and only the second
  // curve is on a log scale.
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
  // Log 0 is a new column, Kind 2, and stays so.
  EXPECT_EQ(list[0].Kind, 2);  // other logs untouched
}

TEST(CurveImport, NoCurvesLeaveTheLogs) {
  arcar list{NewBoreholeColumn(40)};
  // Empty curves return no indices and change no log.
  EXPECT_TRUE(PlaceLasCurves(list, 0, LasCurves{}, "a.las").empty());
  EXPECT_EQ(list[0].Kind, 2);
}

TEST(CurveImport, LasImportSaysWhyNothingShows) {
  LasCurves deep;
  deep.Curves = {{{1500, 1}, {2000, 2}}, {}};
  LasCurves reaching;
  reaching.Curves = {{{450, 1}, {900, 2}}};
  struct Case {
    const char* name;
    LasCurves curves;
    double top, bottom;
    std::string said;  // the start of the message; empty: nothing to say
  };
  const Case cases[] = {
      {"nothing read", LasCurves{}, 0, 500, "No log data were read."},
      {"empty curves", LasCurves{{{}, {}}, {0, 1, -1}, {0, 0, -1}, {0, 1}}, 0, 500, "No log data were read."},
      {"below the model", deep, 0, 500, "The well lies outside the model: its log runs from 1500.0 to 2000.0 m"},
      {"above the model", reaching, 1000, 3000, "The well lies outside the model"},
      {"reaches in", reaching, 0, 500, ""},
      {"reaches in, axis inverted", reaching, 500, -20, ""},
      {"touches the bottom", deep, 2000, 2600, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string said = LasImportProblem(c.curves, c.top, c.bottom);
    if (c.said.empty()) EXPECT_EQ(said, "");
    else EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said) << said;
  }
}

}  // namespace
}  // namespace pelvanor::survey
