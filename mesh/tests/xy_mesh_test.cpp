/*
 * Tests BuildXYMesh, which turns a triangulated station survey and MeshOptions into the XY node
 * grid MeshNodesXY. It also tests the padding and centring helpers and the 3D node-mesh build that
 * work from that grid. StationGrid lays out survey lines at any angle and ScatteredSurvey scatters
 * stations at random; both triangulate the stations. FoldedAngle, Outline and ExpectAllFinite read
 * the geometry back. The tests check that a build writes clamped or derived values back into the
 * options and keeps each station's x equal to its working wx, and that a failed build leaves
 * nodes, options and stations as they were.
 */
#include "mesh/xy_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "mesh/node_mesh_3d.h"
#include "mesh/padded_mesh.h"
#include "mesh/plane_geometry.h"
#include "mesh/station_triangulation.h"
#include "numerics/number_text.h"

namespace pelvanor::mesh {
namespace {

// A rectangular grid of stations: `lines` survey lines `lineSpacing` apart along the direction
// angleDeg (counter-clockwise from x), `perLine` stations `stationSpacing` apart, heights on a
// gentle slope.
MeshState StationGrid(double angleDeg, int lines, double lineSpacing, int perLine, double stationSpacing) {
  MeshState state;
  // The (along, across) offsets are rotated by the angle: along runs down each line, across steps
  // between lines, from the origin 5000, 7000.
  const double c = std::cos(angleDeg * std::numbers::pi / 180), s = std::sin(angleDeg * std::numbers::pi / 180);
  for (int l = 0; l < lines; ++l)
    for (int k = 0; k < perLine; ++k) {
      const double along = k * stationSpacing, across = l * lineSpacing;
      MeshStation st;
      st.x = st.wx = 5000 + along * c - across * s;
      st.y = st.wy = 7000 + along * s + across * c;
      // Heights fall 0.01 m per metre along each line.
      st.z = -20 - 0.01 * along;
      state.MeshStations.push_back(st);
    }
  TriangulateStations(state);
  return state;
}

// Direction of a - b in degrees, folded into 0..90.
double FoldedAngle(complexM a, complexM b) {
  double deg = std::atan2(a.im - b.im, a.re - b.re) * 180 / std::numbers::pi;
  // The inner fmod is negative for negative angles; adding 90 and folding again maps -60 to 30 and
  // 120 to 30, so both grid directions of a mesh rotated 30 degrees read 30.
  return std::fmod(std::fmod(deg, 90) + 90, 90);
}

// Collects the boundary nodes once, corners included once: nodes[i][0] for all i, then
// nodes[I][j], then nodes[i][J] backwards, then nodes[0][j] backwards, giving the polygon handed
// to PointInPolygon; it reads nodes[0], so the mesh needs at least one row.
arofcomplexM Outline(const ararofcomplexM& nodes) {
  const std::size_t I = nodes.size() - 1, J = nodes[0].size() - 1;
  arofcomplexM outline;
  for (std::size_t i = 0; i <= I; ++i) outline.push_back(nodes[i][0]);
  for (std::size_t j = 1; j <= J; ++j) outline.push_back(nodes[I][j]);
  // The i-- > 0 form lets the unsigned index count down to 0 without wrapping.
  for (std::size_t i = I; i-- > 0;) outline.push_back(nodes[i][J]);
  for (std::size_t j = J; j-- > 1;) outline.push_back(nodes[0][j]);
  return outline;
}

void ExpectAllFinite(const ararofcomplexM& nodes) {
  for (const auto& row : nodes)
    for (const complexM& p : row) ASSERT_TRUE(std::isfinite(p.re) && std::isfinite(p.im));
}

TEST(BuildXYMesh, StationGridAtThirtyDegreesGivesAlignedPaddedMesh) {
  MeshState state = StationGrid(30, 6, 100, 12, 40);
  MeshOptions options;  // "General", "Automatic"
  std::string error;
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  const ararofcomplexM& nodes = state.MeshNodesXY;
  ASSERT_GE(nodes.size(), 4u);
  ASSERT_GE(nodes[0].size(), 4u);
  ExpectAllFinite(nodes);
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    for (std::size_t j = 0; j + 1 < nodes[0].size(); ++j) {
      // Both grid directions must fold to 30 degrees within 0.2, so the mesh follows the lines at
      // 30 and 120 degrees.
      EXPECT_NEAR(FoldedAngle(nodes[i + 1][j], nodes[i][j]), 30, 0.2);
      EXPECT_NEAR(FoldedAngle(nodes[i][j + 1], nodes[i][j]), 30, 0.2);
    }
  const arofcomplexM outline = Outline(nodes);
  for (const MeshStation& s : state.MeshStations) {
    // Every station lies inside the mesh outline and has its working x back after the build.
    EXPECT_TRUE(PointInPolygon({s.wx, s.wy}, outline)) << s.wx << " " << s.wy;
    EXPECT_EQ(s.x, s.wx);
  }
  EXPECT_FALSE(state.MeshFirstBuild);
  // A first build proposes the survey rotation and the depth layers.
  EXPECT_EQ(options.rotationText, options.direction1Text);
  EXPECT_EQ(state.SurveyRotation, ParseNumber(options.direction1Text));
  EXPECT_NE(options.startHeightText, MeshOptions{}.startHeightText);

  // Padding rows: the asked count on every side, the first one ObsSettings[17] beyond the edge.
  arofdoubleM obsSettings(25, MissingValue);
  // Only entry 17 is set; every other entry is MissingValue.
  obsSettings[17] = 2000;
  const int P = 3;
  ararofcomplexM padded;
  ASSERT_TRUE(BuildPaddedXYMesh(P, 1.1, nodes, state.BasicDirection1, state.BasicDirection2, obsSettings, padded, error))
      << error;
  ASSERT_EQ(padded.size(), nodes.size() + 2 * P);
  ASSERT_EQ(padded[0].size(), nodes[0].size() + 2 * P);
  const double first = 2000 * std::pow(1.1, 1.1);
  const std::size_t I = nodes.size() - 1 + P, J = nodes[0].size() - 1 + P;
  for (std::size_t j = P; j <= J; ++j) {
    EXPECT_NEAR(std::hypot(padded[P - 1][j].re - padded[P][j].re, padded[P - 1][j].im - padded[P][j].im), first, 1e-6);
    EXPECT_NEAR(std::hypot(padded[I + 1][j].re - padded[I][j].re, padded[I + 1][j].im - padded[I][j].im), first, 1e-6);
  }
  // In the second direction only the left side is checked.
  for (std::size_t i = P; i <= I; ++i)
    EXPECT_NEAR(std::hypot(padded[i][P - 1].re - padded[i][P].re, padded[i][P - 1].im - padded[i][P].im), first, 1e-6);
}

TEST(BuildXYMesh, ManualDivisionsWithEdgeRows) {
  MeshState state = StationGrid(0, 3, 100, 5, 100);  // x 5000..5400, y 7000..7200
  MeshOptions options;
  options.divideType = DivideType::Manual;
  options.separateDirections = true;
  options.direction1Text = "0";
  options.direction2Text = "90";
  options.useDivisions1 = options.useDivisions2 = true;
  options.divisions1 = 4;  // "X-axis"
  options.divisions2 = 2;
  std::string error;
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  // Four divisions over 5000..5400 and two over 7000..7200 both give steps of 100; each edge row
  // lies 1.5 steps, 150, outside: 4850, 5550, 6850, 7350.
  const arofdoubleM xs{4850, 5000, 5100, 5200, 5300, 5400, 5550};
  const arofdoubleM ys{6850, 7000, 7100, 7200, 7350};
  const ararofcomplexM& nodes = state.MeshNodesXY;
  ASSERT_EQ(nodes.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    ASSERT_EQ(nodes[i].size(), ys.size());
    for (std::size_t j = 0; j < ys.size(); ++j) {
      EXPECT_NEAR(nodes[i][j].re, xs[i], 1e-8);
      EXPECT_NEAR(nodes[i][j].im, ys[j], 1e-8);
    }
  }
  EXPECT_EQ(options.divisions1, 4);
  EXPECT_EQ(options.divisions2, 2);
  // The build writes the extent it found back into the range texts with three decimals.
  EXPECT_EQ(options.rangeMinXText, "5000.000");
  EXPECT_EQ(state.MeshStations.size(), 15u);

  // Two edge rows: the outer one 1.5 times the width of the row it was added to.
  options.edgeRows = 2;
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  ASSERT_EQ(state.MeshNodesXY.size(), 9u);
  // The new outer row lies 1.5 times the first edge row's 150 beyond it: 4850 - 225 = 4625.
  EXPECT_NEAR(state.MeshNodesXY[0][2].re, 4850 - 1.5 * 150, 1e-8);

  // Typed ranges widen the extents; they stay as typed.
  options.edgeRows = 1;
  options.manualRanges = true;
  options.rangeMinXText = "4800";
  options.rangeMaxXText = "5600";
  options.rangeMinYText = "6900";
  options.rangeMaxYText = "7300";
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  EXPECT_EQ(options.rangeMinXText, "4800");
  // 4800..5600 in four divisions gives steps of 200 and edge rows 300 out (4500, 5900); 6900..7300
  // in two gives 200 and 6600, 7600.
  const arofdoubleM wideX{4500, 4800, 5000, 5200, 5400, 5600, 5900}, wideY{6600, 6900, 7100, 7300, 7600};
  ASSERT_EQ(state.MeshNodesXY.size(), wideX.size());
  ASSERT_EQ(state.MeshNodesXY[0].size(), wideY.size());
  for (std::size_t i = 0; i < wideX.size(); ++i)
    for (std::size_t j = 0; j < wideY.size(); ++j) {
      EXPECT_NEAR(state.MeshNodesXY[i][j].re, wideX[i], 1e-8);
      EXPECT_NEAR(state.MeshNodesXY[i][j].im, wideY[j], 1e-8);
    }
  // A range text that is no number makes the build fail.
  options.rangeMaxYText = "north";
  EXPECT_FALSE(BuildXYMesh(state, options, {}, error));
}

TEST(BuildXYMesh, SpinValuesOutsideTheirRangesAreTakenAsTheControlsHoldThem) {
  MeshState state = StationGrid(0, 3, 100, 5, 100);
  MeshOptions options;
  options.divideType = DivideType::Manual;
  options.separateDirections = true;
  options.useDivisions1 = options.useDivisions2 = true;
  options.divisions1 = -5;         // 2
  options.divisions2 = 0;          // 2
  options.edgeRows = 0;            // 1
  options.extraDivisions1 = 1000;  // 10, unused by "Manual"
  std::string error;
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  // Two divisions each way give 3 lines plus one edge row on both sides: 5 x 5 nodes.
  EXPECT_EQ(state.MeshNodesXY.size(), 5u);
  EXPECT_EQ(state.MeshNodesXY[0].size(), 5u);
  // The clamped values are written back, extraDivisions1 included, though Manual does not use it.
  EXPECT_EQ(options.divisions1, 2);
  EXPECT_EQ(options.extraDivisions1, 10);
}

TEST(BuildXYMesh, ExtraDivisionsSplitTheGridLineIntervals) {
  MeshOptions options;  // "General", "Automatic"
  std::string error;
  MeshState plain = StationGrid(0, 4, 100, 6, 100);
  ASSERT_TRUE(BuildXYMesh(plain, options, {}, error)) << error;
  MeshState split = StationGrid(0, 4, 100, 6, 100);
  options = MeshOptions{};
  options.extraDivisions1 = 1;  // "X-axis": the lines across x
  ASSERT_TRUE(BuildXYMesh(split, options, {}, error)) << error;
  // plain has one edge row on each side, so lines counts the grid lines between them.
  const std::size_t lines = plain.MeshNodesXY.size() - 2;  // without the edge rows
  // One extra division adds a line in each of the lines - 1 intervals: 2 * lines - 1 lines plus
  // the two edge rows.
  ASSERT_EQ(split.MeshNodesXY.size(), 2 * lines - 1 + 2);
  EXPECT_EQ(split.MeshNodesXY[0].size(), plain.MeshNodesXY[0].size());
  for (std::size_t k = 0; k < lines; ++k)
    EXPECT_NEAR(split.MeshNodesXY[1 + 2 * k][1].re, plain.MeshNodesXY[1 + k][1].re, 1e-9);
  EXPECT_NEAR(split.MeshNodesXY[2][1].re, (plain.MeshNodesXY[1][1].re + plain.MeshNodesXY[2][1].re) / 2, 1e-9);
}

TEST(BuildXYMesh, RegularMeshSnapsNodesToNearbyStations) {
  // One station 3 m off its survey line: "Regular" moves the nearest node onto it, "General" not.
  for (MeshType type : {MeshType::Regular, MeshType::General}) {
    MeshState state = StationGrid(0, 5, 100, 7, 100);
    state.MeshStations[10].y = state.MeshStations[10].wy += 3;
    TriangulateStations(state);
    const MeshStation moved = state.MeshStations[10];
    MeshOptions options;
    options.meshType = type;
    std::string error;
    ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
    double nearest = 1e30;
    for (const auto& row : state.MeshNodesXY)
      for (const complexM& p : row) nearest = std::min(nearest, std::hypot(p.re - moved.wx, p.im - moved.wy));
    if (type == MeshType::Regular)
      EXPECT_LT(nearest, 1e-9);
    else
      EXPECT_NEAR(nearest, 3, 1e-6);
  }
}

TEST(BuildXYMesh, CenteredMeshPutsNodesAtCellCentres) {
  ararofcomplexM nodes(3, arofcomplexM(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) nodes[i][j] = {10.0 * i, 20.0 * j};
  // A 3 x 3 grid with steps 10 and 20 gives 4 x 4 centres: the cell midpoints plus one half-step
  // beyond each outer node, -5..25 and -10..50.
  const ararofcomplexM c = CenteredMesh(nodes);
  const arofdoubleM xs{-5, 5, 15, 25}, ys{-10, 10, 30, 50};
  ASSERT_EQ(c.size(), 4u);
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c[g][k], (complexM{xs[g], ys[k]}));
}

TEST(BuildXYMesh, DegenerateInputsEndWithAnError) {
  struct Case {
    const char* name;
    MeshState state;
    MeshOptions options;
  };
  MeshOptions parallel;
  parallel.separateDirections = true;
  parallel.direction1Text = "30";
  parallel.direction2Text = "30";
  MeshOptions badAngle = parallel;
  badAngle.direction2Text = "abc";
  // StationGrid(0, 1, 0, 1, 0) makes a single station; the copy gives two stations at one point.
  MeshState onePoint = StationGrid(0, 1, 0, 1, 0);
  onePoint.MeshStations.push_back(onePoint.MeshStations[0]);
  Case cases[] = {{"no stations", MeshState{}, MeshOptions{}},
                  {"one station", StationGrid(0, 1, 100, 1, 100), MeshOptions{}},
                  {"one point", onePoint, MeshOptions{}},
                  {"parallel directions", StationGrid(10, 4, 100, 6, 50), parallel},
                  {"angle text", StationGrid(10, 4, 100, 6, 50), badAngle}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sentinel mesh that a failed build must leave in place.
    c.state.MeshNodesXY = {{{1, 2}}};
    const MeshOptions before = c.options;
    const std::size_t stations = c.state.MeshStations.size();
    std::string error;
    EXPECT_FALSE(BuildXYMesh(c.state, c.options, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(c.state.MeshNodesXY, (ararofcomplexM{{{1, 2}}}));
    // The options must come back as they were, including texts a successful build would overwrite.
    EXPECT_EQ(c.options, before);
    EXPECT_EQ(c.state.MeshStations.size(), stations);
    for (const MeshStation& s : c.state.MeshStations) EXPECT_EQ(s.x, s.wx);
  }
}

// One straight survey line along y: stations every 100 m from y = 0 to 1000 at x = 0.
MeshState StraightLine() { return StationGrid(90, 1, 100, 11, 100); }

TEST(LineFollowingMesh, ManualGridAroundOneLine) {
  // The stations lie at x 5000 (the 90-degree angle turns the along direction onto y), y 7000 to
  // 8000.
  MeshState state = StraightLine();
  MeshOptions options;
  options.meshType = MeshType::OneLine;
  options.divideType = DivideType::Manual;
  options.useDivisions1 = options.useDivisions2 = true;
  options.divisions1 = 2;
  options.divisions2 = 10;
  std::string error;
  ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
  // Across the line: temporary stations a quarter of its length (1000 / 8 each side) widen it
  // to two divisions, the outer columns 1.5 divisions beyond.
  const arofdoubleM xs{5000 - 312.5, 5000 - 125, 5000, 5000 + 125, 5000 + 312.5};
  const ararofcomplexM& nodes = state.MeshNodesXY;
  ASSERT_EQ(nodes.size(), 5u);
  ASSERT_EQ(nodes[0].size(), 13u);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 13; ++j) {
      EXPECT_NEAR(nodes[i][j].re, xs[i], 1e-8);
      EXPECT_NEAR(nodes[i][j].im, 7000 + (j == 0 ? -150 : j == 12 ? 1150 : 100.0 * (j - 1)), 1e-8);
    }
  // The temporary stations added across the line are gone after the build.
  EXPECT_EQ(state.MeshStations.size(), 11u);
}

TEST(LineFollowingMesh, AutomaticPutsANodeOnEveryStation) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    MeshState state = StraightLine();
    MeshOptions options;
    options.meshType = MeshType::OneLine;
    options.smoothMesh = smooth;
    std::string error;
    ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
    const ararofcomplexM& nodes = state.MeshNodesXY;
    ExpectAllFinite(nodes);
    ASSERT_GE(nodes.size(), 3u);
    // Each station must coincide with a node, with and without smoothing.
    for (const MeshStation& s : state.MeshStations) {
      double nearest = 1e30;
      for (const auto& row : nodes)
        for (const complexM& p : row) nearest = std::min(nearest, std::hypot(p.re - s.wx, p.im - s.wy));
      EXPECT_LT(nearest, 1e-6) << s.wy;
    }
    EXPECT_EQ(state.MeshStations.size(), 11u);
  }
}

}  // namespace
}  // namespace pelvanor::mesh

namespace pelvanor::mesh {
namespace {

// Stations scattered at random over a 1 km square (fixed seed).
MeshState ScatteredSurvey(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  MeshState state;
  for (int k = 0; k < count; ++k) {
    MeshStation s;
    s.x = s.wx = coordinate(rng);
    s.y = s.wy = coordinate(rng);
    // Heights depend on x only, falling 0.05 per metre.
    s.z = -0.05 * s.x;
    state.MeshStations.push_back(s);
  }
  TriangulateStations(state);
  return state;
}

// Every mesh type and divide type, plain and with every option on, over a grid, two lines, one
// line and scattered stations: all 48 sets build a mesh of finite nodes whose 3D node mesh builds
// with finite nodes (the "One line" mesh of a scattered survey included: its index grid fills).
// The surveys that must fail are those of DegenerateInputsEndWithAnError.
TEST(BuildXYMesh, EveryOptionSetBuildsFiniteNodes) {
  struct Survey {
    const char* name;
    MeshState state;
  };
  Survey surveys[] = {{"grid at 30 degrees", StationGrid(30, 5, 80, 9, 40)},
                      {"two lines", StationGrid(120, 2, 200, 15, 25)},
                      {"one line", StationGrid(45, 1, 100, 12, 30)},
                      {"scattered", ScatteredSurvey(7, 60)}};
  // One solver state is reused by every 3D build in the loop.
  LDLState solver;
  for (const Survey& survey : surveys)
    for (MeshType type : {MeshType::Regular, MeshType::General, MeshType::OneLine})
      for (DivideType divide : {DivideType::Automatic, DivideType::Manual})
        for (int variant = 0; variant < 2; ++variant) {
          SCOPED_TRACE(std::string(survey.name) + " type " + std::to_string(static_cast<int>(type)) + " divide " +
                       std::to_string(static_cast<int>(divide)) + " variant " + std::to_string(variant));
          MeshState state = survey.state;
          MeshOptions options;
          options.meshType = type;
          options.divideType = divide;
          options.centered = variant == 1;
          options.insertExtraNodes = variant == 1;
          options.smoothMesh = variant == 1;
          options.extraDivisions1 = variant;
          std::string error;
          ASSERT_TRUE(BuildXYMesh(state, options, {}, error)) << error;
          ASSERT_GE(state.MeshNodesXY.size(), 2u);
          ASSERT_GE(state.MeshNodesXY[0].size(), 2u);
          ExpectAllFinite(state.MeshNodesXY);
          // The 3D node mesh is built from each XY mesh, and every node in every plane is checked.
          ASSERT_TRUE(BuildNodeMesh3D(state, options, {}, solver, error)) << error;
          for (const auto& plane : state.NodeMesh3D)
            for (const auto& column : plane)
              for (const float3d& n : column) ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        }
}

}  // namespace
}  // namespace pelvanor::mesh
