/*
 * Tests the survey analysis helpers and AnalyseSurvey. The helpers cover direction wrapping, the
 * trig table, geometric series fitting and pruning of empty rows. LineSurvey builds triangulated
 * stations on parallel lines whose direction and counts are known. The AnalyseSurvey tests check
 * that the proposed directions, in tenths of a degree, and the division counts nU across the lines
 * and nV along them follow from that geometry. Other cases cover typed and orthogonal directions,
 * depth proposals on a first build, failures and tiny inputs.
 */
#include "mesh/survey_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "mesh/station_triangulation.h"

namespace pelvanor::mesh {
namespace {

// Stations on `lines` parallel survey lines along `angleDeg` (counter-clockwise from x),
// `lineSpacing` apart, with `perLine` stations `stationSpacing` apart; all have a height.
// With jitter, every station is shifted along its line by a random amount below jitter, so that
// only the lines, not the stations across them, line up.
MeshState LineSurvey(double angleDeg, int lines, double lineSpacing, int perLine,
                     double stationSpacing, double jitter = 0) {
  // A fixed seed makes the jitter, and so every test result, the same on each run.
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> shift(0, jitter);
  MeshState state;
  const double c = std::cos(angleDeg * std::numbers::pi / 180),
               s = std::sin(angleDeg * std::numbers::pi / 180);
  for (int l = 0; l < lines; ++l)
    for (int k = 0; k < perLine; ++k) {
      const double along = k * stationSpacing + shift(rng);
      const double across = l * lineSpacing;
      MeshStation st;
      // The survey is rotated by angleDeg and moved to (2000, 3000); heights fall by 0.01 m per
      // metre along a line.
      st.x = st.wx = 2000 + along * c - across * s;
      st.y = st.wy = 3000 + along * s + across * c;
      st.z = -100 - 0.01 * along;
      state.MeshStations.push_back(st);
    }
  TriangulateStations(state);
  return state;
}

TEST(WrapDirection, OnceEachWay) {
  EXPECT_EQ(WrapDirection(1200), 1200);
  EXPECT_EQ(WrapDirection(1200 - 900), 300);
  // −100 + 1800 = 1700 and 2000 − 1800 = 200, while 0 and 1800 are both kept as they are.
  EXPECT_EQ(WrapDirection(-100), 1700);
  EXPECT_EQ(WrapDirection(-100 + 900), 800);
  EXPECT_EQ(WrapDirection(1800), 1800);
  EXPECT_EQ(WrapDirection(0), 0);
  EXPECT_EQ(WrapDirection(2000), 200);
  EXPECT_EQ(WrapDirection(-5500), 1700);  // far outside: still a table index
}

TEST(BuildTrigTable, ExactEntries) {
  MeshState state;
  BuildTrigTable(state);
  ASSERT_EQ(state.TrigTable.size(), 1810u);
  // The expected entries fit re = sine and im = cosine of k tenths of a degree: 900 gives (1, 0),
  // 1800 gives (0, −1) and 300 gives sin 30° = 0.5.
  EXPECT_EQ(state.TrigTable[900].re, 1);
  EXPECT_EQ(state.TrigTable[900].im, 0);
  EXPECT_EQ(state.TrigTable[1800].re, 0);
  EXPECT_EQ(state.TrigTable[1800].im, -1);
  EXPECT_NEAR(state.TrigTable[300].re, 0.5, 1e-15);
}

TEST(FitGeometricSeries, FitsWithinOnePercent) {
  struct Case {
    double first, total;
  };
  for (const Case& c :
       {Case{10, 500}, Case{1, 5000}, Case{50, 300}, Case{100, 100000}, Case{3.7, 46}}) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.total));
    int count = 12;
    double first = c.first, ratio = 0;
    // count and first are passed in and may be changed by the fit, so the sum below is built from
    // their values after the call.
    ASSERT_TRUE(FitGeometricSeries(count, first, c.total, ratio));
    EXPECT_GE(ratio, 1.1 - 1e-12);
    EXPECT_LE(ratio, 1.4 + 1e-12);
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += first * std::pow(ratio, k);
    EXPECT_LT(std::fabs(sum - c.total) / c.total, 0.01);
  }
}

TEST(FitGeometricSeries, ZeroOrBadInputsEndWithFalse) {
  for (auto [first, total] :
       {std::pair{0.0, 100.0}, {10.0, 0.0}, {0.0, 0.0}, {-1.0, 100.0}, {NAN, 5.0}}) {
    int count = 12;
    double f = first, ratio = 7;
    EXPECT_FALSE(FitGeometricSeries(count, f, total, ratio));
    // A failed fit leaves count and ratio untouched.
    EXPECT_EQ(count, 12);
    EXPECT_EQ(ratio, 7);
  }
}

// A node column or row counts as empty only when its largest weight is below 0.15: 0.1499 is
// dropped, exactly 0.15 is kept.
TEST(PruneEmptyRows, DropsLinesWhoseLargestWeightIsBelowFifteenHundredths) {
  const ararofdoubleM grid = {{0.1499, 0.0, 0.1},  // column 0: empty
                              {0.15, 0.0, 0.0},     // column 1: kept
                              {0.9, 0.0, 0.14}};    // column 2: kept
  // Rows: 0 kept (0.9), 1 empty (0), 2 empty (0.14).
  int nU = 2, nV = 2;
  // One empty column takes nU from 2 to 1, and two empty rows take nV from 2 to 0.
  PruneEmptyRows(grid, nU, nV);
  EXPECT_EQ(nU, 1);
  EXPECT_EQ(nV, 0);
}

TEST(AnalyseSurvey, StaggeredLinesGiveTheirDirection) {
  for (double angle : {0.0, 30.0, 90.0, 150.0}) {
    SCOPED_TRACE(angle);
    // Eight lines, each with 41 stations 10 m apart, shifted by up to 6 m along their line.
    MeshState state = LineSurvey(angle, 8, 100, 41, 10, 6);
    const SurveyAnalysisResult r = AnalyseSurvey(state, false, SurveyAnalysisOptions{});
    // The direction may differ from angle × 10 by one tenth; nU = 8 − 1 = 7 gaps across the lines.
    EXPECT_NEAR(r.direction1, std::lround(angle * 10), 1);  // within 0.1 degree
    EXPECT_EQ(r.nU, 7);
  }
}

TEST(AnalyseSurvey, RegularLineGridsGiveAnglesAndCounts) {
  struct Case {
    double angle;  // line direction, degrees
    int lines;
    double lineSpacing;  // metres
    int perLine;
    double stationSpacing;
    int direction1, direction2;
  };
  const Case cases[] = {
      {0, 8, 100, 41, 10, 0, 900},
      {30, 8, 100, 41, 10, 300, 1200},
      {90, 6, 50, 31, 20, 900, 0},
  };
  for (const Case& c : cases)
    for (MeshType type : {MeshType::Regular, MeshType::General}) {
      SCOPED_TRACE(std::to_string(c.angle) + (type == MeshType::General ? " General" : " Regular"));
      MeshState state = LineSurvey(c.angle, c.lines, c.lineSpacing, c.perLine, c.stationSpacing);
      SurveyAnalysisOptions options;
      options.meshType = type;
      const SurveyAnalysisResult r = AnalyseSurvey(state, false, options);
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.direction1, c.direction1);
      EXPECT_EQ(r.direction2, c.direction2);
      EXPECT_FALSE(r.oneLine);
      EXPECT_EQ(r.nU, c.lines - 1);    // across the lines
      EXPECT_EQ(r.nV, c.perLine - 1);  // along the lines
    }
}

TEST(AnalyseSurvey, SingleLineIsRecognised) {
  for (double angle : {0.0, 30.0, 90.0}) {
    SCOPED_TRACE(angle);
    MeshState state = LineSurvey(angle, 1, 100, 60, 10);
    // All 60 stations lie on one line, so no triangle can be formed.
    ASSERT_EQ(state.StationTriangleCount, 0);
    const SurveyAnalysisResult r = AnalyseSurvey(state, false, SurveyAnalysisOptions{});
    EXPECT_TRUE(r.oneLine);
    EXPECT_TRUE(r.meshTypeOneLine);
    // Directions 0 and 1800 are the same axis.
    const int along = static_cast<int>(std::lround(angle * 10)) % 1800;
    const int across = (along + 900) % 1800;
    const int d1 = r.direction1 % 1800, d2 = r.direction2 % 1800;
    EXPECT_TRUE((d1 == along && d2 == across) || (d1 == across && d2 == along)) << d1 << " " << d2;
  }
}

TEST(AnalyseSurvey, TypedDirectionsOrthogonalAndManual) {
  MeshState state = LineSurvey(30, 8, 100, 41, 10);
  SurveyAnalysisOptions typed;
  typed.separateDirections = true;
  typed.direction1Text = "0";
  typed.direction2Text = "90";
  typed.divideType = DivideType::Manual;
  // Manual divisions are returned unchanged as nU and nV, and the typed 90 degrees becomes 900
  // tenths.
  typed.divisions1 = 17;
  typed.divisions2 = 23;
  SurveyAnalysisResult r = AnalyseSurvey(state, false, typed);
  EXPECT_EQ(r.direction1, 0);
  EXPECT_EQ(r.direction2, 900);
  EXPECT_EQ(r.nU, 17);
  EXPECT_EQ(r.nV, 23);

  SurveyAnalysisOptions orthogonal;
  orthogonal.orthogonal = true;
  r = AnalyseSurvey(state, false, orthogonal);
  // With orthogonal set, the two directions differ by 900 tenths after wrapping.
  EXPECT_EQ(WrapDirection(r.direction2 - r.direction1), 900);

  typed.direction1Text = "north";
  // An unreadable direction must end with an error and leave the station coordinates as they were.
  const adatump before = state.MeshStations;
  r = AnalyseSurvey(state, false, typed);
  EXPECT_NE(r.error, "");
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(state.MeshStations[k].x, before[k].x);
}

TEST(AnalyseSurvey, FirstBuildProposesDepthsOrSaysWhyNot) {
  MeshState state = LineSurvey(30, 8, 100, 41, 10);
  // A first build on a regular survey proposes at least 8 depth rows and fills both depth texts.
  SurveyAnalysisResult r = AnalyseSurvey(state, true, SurveyAnalysisOptions{});
  EXPECT_EQ(r.error, "");
  ASSERT_TRUE(r.depthProposed);
  EXPECT_GE(r.zRows, 8);
  EXPECT_FALSE(r.startHeightText.empty());
  EXPECT_FALSE(r.incrementText.empty());

  SurveyAnalysisOptions manual;
  manual.divideType = DivideType::Manual;  // no steps: the series cannot be fitted
  r = AnalyseSurvey(state, true, manual);
  EXPECT_FALSE(r.depthProposed);
  EXPECT_NE(r.error, "");
}

TEST(AnalyseSurvey, TinySurveysEndWithAResult) {
  MeshState empty;
  // A state with no stations yields an error.
  EXPECT_NE(AnalyseSurvey(empty, true, SurveyAnalysisOptions{}).error, "");
  for (int stations : {1, 2, 3}) {
    SCOPED_TRACE(stations);
    MeshState state = LineSurvey(45, 1, 100, stations, 10);
    for (bool firstBuild : {false, true})
      for (MeshType type : {MeshType::Regular, MeshType::General, MeshType::OneLine}) {
        SurveyAnalysisOptions options;
        options.meshType = type;
        const SurveyAnalysisResult r = AnalyseSurvey(state, firstBuild, options);
        // With 1 to 3 collinear stations, every mesh type and both build flags must still return a
        // one-line result with direction1 between 0 and 1800.
        EXPECT_TRUE(r.oneLine);
        EXPECT_GE(r.direction1, 0);
        EXPECT_LE(r.direction1, 1800);
      }
  }
}

}  // namespace
}  // namespace pelvanor::mesh
