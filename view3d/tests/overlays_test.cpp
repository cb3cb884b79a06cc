#include "view3d/overlays.h"

#include <gtest/gtest.h>

#include "numerics/palettes.h"
#include "scene_fixture.h"

namespace pelvanor {
namespace {

using testing::Scene;
using testing::SmallModel;
using testing::ThreeColours;

TEST(Overlays, StationColourByFlagOrByValue) {
  const SectionColourScale colours = ThreeColours(0, 2);
  StationMark s;
  struct Case {
    double flag;
    TColor colour;
  } flags[] = {{1.0, 0x0000FF}, {0.0, 0x000000}, {2.0, 0x000000}, {0.999, 0x000000}};
  for (const Case& c : flags) {
    s.Flag = c.flag;
    EXPECT_EQ(StationColour(s, false, 0, colours), c.colour) << c.flag;
  }
  s.Observed = 2.0;    // red, the maximum
  s.Calculated = 0.0;  // blue
  EXPECT_EQ(StationColour(s, true, 0, colours), MakeTColor(255, 0, 0));
  EXPECT_EQ(StationColour(s, true, 1, colours), MakeTColor(0, 0, 255));
  // A station without an observation point is black.
  EXPECT_EQ(StationColour(StationMark{}, true, 0, colours), 0x000000);
}

TEST(Overlays, EulerPaletteIndex) {
  struct Case {
    double value, max;
    int index;
  } cases[] = {{0, 10, 0}, {5, 10, 50}, {-5, 10, 50}, {10, 10, 99}, {25, 10, 100}, {3, 0, 0}, {3, -2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(EulerPaletteIndex(c.value, c.max, 100), c.index) << c.value << " " << c.max;
}

TEST(Overlays, SectionFrameOutlinesThePlane) {
  SmallModel m(4, 3, 2, [](int, int, int) { return 0.0; });
  const aroffloat3dM xz = SectionFrameNodes(m.Nodes, 0, 1);
  ASSERT_EQ(xz.size(), 2u * 5 + 2u * 3);
  for (const float3d& n : xz) EXPECT_EQ(n.y, 10.0);
  EXPECT_EQ(xz.front(), xz.back());
  EXPECT_EQ(xz[4], xz[5]);  // the corner where edges 1 and 2 meet
  EXPECT_EQ(SectionFrameNodes(m.Nodes, 2, 2).size(), 2u * 5 + 2u * 4);
  EXPECT_TRUE(SectionFrameNodes(m.Nodes, -1, 0).empty());
}

TEST(Overlays, GroupBoundariesFollowSharedEdgesOnly) {
  // 3 x 3 x 1 cells: group 1 in plan cell (0, 0), group 0 elsewhere.
  SmallModel m(3, 3, 1, [](int, int, int) { return 0.0; });
  arararofintM groups(3, ararofintM(3, arofintM(1, 0)));
  groups[0][0][0] = 1;
  const auto lines = CellGroupBoundaries(m.Nodes, groups);
  // Top and bottom faces: the two inner edges of cell (0, 0) each; XZ face y = 0 and YZ face
  // x = 0: one vertical edge each (x = 10 or y = 10). The far faces see one group.
  ASSERT_EQ(lines.size(), 2u * 2 + 2u);
  for (const auto& [a, b] : lines) {
    const bool xEdge = a.x == 10 && b.x == 10 && std::min(a.y, b.y) == 0 && std::max(a.y, b.y) <= 10;
    const bool yEdge = a.y == 10 && b.y == 10 && std::min(a.x, b.x) == 0 && std::max(a.x, b.x) <= 10;
    EXPECT_TRUE(xEdge || yEdge) << a.x << "," << a.y << "," << a.z << " - " << b.x << "," << b.y << ","
                                << b.z;
  }
}

TEST(Overlays, SceneDrawsTheMarksBeforeTheModelAndTheBoundariesAfter) {
  SmallModel m(2, 2, 2, [](int, int, int) { return 1.0; });
  arofintM wgb, wyr;
  MakePalette(100, {0xFFFFFF, MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)}, wgb);
  MakePalette(100, {0xFFFFFF, MakeTColor(255, 255, 0), MakeTColor(255, 0, 0)}, wyr);
  const ararofdoubleM solutions = {{5, 5, 5, 4, 9.99}, {5, 5, 5, -2, 10.0}, {5, 5, 5, 0, 1}};
  View3DOverlays overlays;
  overlays.Stations = {StationMark{1, 1, 0, 1.0}, StationMark{3, 3, MissingValue, 1.0},
                       StationMark{2, 2, 0, 0.0}};
  overlays.EulerSolutions = &solutions;
  const double valueMax = 4;
  overlays.EulerValueMax = &valueMax;
  const EulerDisplay window{true, "10"};
  overlays.Euler = &window;
  overlays.PaletteWhiteGreenBlue = &wgb;
  overlays.PaletteWhiteYellowRed = &wyr;
  arararofintM groups(2, ararofintM(2, arofintM(2, 0)));
  groups[0][0][0] = 1;
  m.View.Overlays = &overlays;
  m.View.CellGroups = &groups;
  m.View.CellGroupingChecked = true;
  m.View.SectionPlaneKind = 0;
  Scene s;
  Init3DView(s.state);
  s.state.ShowSurveyPoints = true;
  s.state.ShowCuttingPlane = true;
  s.state.ShowCellGroups3D = true;
  s.Draw(m);
  // Colours of the cubes, in drawing order: red and black stations (the one without a height is
  // left out), then the solutions with an
  // error below 10: value 4 = the maximum (last green-blue colour) and value 0 (white).
  std::vector<std::array<double, 3>> cubeColours;
  const auto& calls = s.gl.Calls;
  for (size_t i = 1; i < calls.size(); ++i)
    if (calls[i].Op == "Begin" && calls[i].A == int(GLPrimitive::Quads) && calls[i - 1].Op == "Color")
      cubeColours.push_back({calls[i - 1].A, calls[i - 1].B, calls[i - 1].C});
  ASSERT_GE(cubeColours.size(), 4u);
  EXPECT_EQ(cubeColours[0], (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(cubeColours[1], (std::array<double, 3>{0, 0, 0}));
  EXPECT_FLOAT_EQ(static_cast<float>(cubeColours[2][2]), TColorBlue(wgb[99]) / 255.0f);
  EXPECT_EQ(cubeColours[3], (std::array<double, 3>{1, 1, 1}));
  // The frame (12 nodes of the XZ plane, 11 segments, width 3) before the model; the group lines
  // (two on each of the three faces that meet at cell (0, 0, 0)) after it, with the pen of width 1.
  size_t wide = 0, narrow = 0, lastQuads = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].Op == "LineWidth" && calls[i].A == 3) wide = i;
    if (calls[i].Op == "LineWidth" && calls[i].A == 1 && wide > 0) narrow = i;
    if (calls[i].Op == "Begin" && calls[i].A == int(GLPrimitive::Quads)) lastQuads = i;
  }
  ASSERT_GT(wide, 0u);
  ASSERT_GT(narrow, lastQuads);
  int frameLines = 0, groupLines = 0;
  for (size_t i = wide; i < calls.size(); ++i)
    if (calls[i].Op == "Begin" && calls[i].A == int(GLPrimitive::Lines))
      ++(i < narrow ? frameLines : groupLines);
  EXPECT_EQ(frameLines, 11);
  EXPECT_EQ(groupLines, 6);
}

}  // namespace
}  // namespace pelvanor
