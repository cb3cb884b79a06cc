/*
 * Exercises the mesh pipeline end to end on a fixed survey: rebuilding every stage, applying new
 * settings after a hand edit, rotating the survey with undo, and removing topography. It also
 * covers the small control rules used by the mesh window. Fixture owns the state, options, solver,
 * settings vector and undo angle and hands them to a MeshPipeline, and the tests read results back
 * from those members. Each pipeline test starts with RebuildMesh and asserts that it succeeded.
 */
#include "mesh/mesh_constructor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mesh/station_triangulation.h"

namespace pelvanor::mesh {
namespace {

// Survey lines along x, 8 lines 100 m apart with 15 stations 40 m apart, heights on a slope.
struct Fixture {
  MeshState state;
  MeshOptions options;
  LDLState solver;
  arofdoubleM obsSettings;
  double undo = 0;
  // Declared after the members it is built from, so those are constructed before it.
  MeshPipeline pipeline{state, options, solver, obsSettings, undo, true, {}};
  Fixture() {
    for (int l = 0; l < 8; ++l)
      for (int k = 0; k < 15; ++k) {
        MeshStation st;
        st.x = st.wx = 1000 + 40 * k;
        st.y = st.wy = 2000 + 100 * l;
        // Height falls linearly with x, 0.02 per metre, from -70 at x = 1000 to -81.2 at x = 1560.
        st.z = -50 - 0.02 * st.x;
        state.MeshStations.push_back(st);
      }
    // Triangulated before any pipeline call, so the stations already have triangles.
    TriangulateStations(state);
  }
  // Working coordinates wx and wy as complex numbers, used to compare positions before and after a
  // rotation.
  arofcomplexM Working() const {
    arofcomplexM w;
    for (const MeshStation& s : state.MeshStations) w.push_back({s.wx, s.wy});
    return w;
  }
};

TEST(MeshPipeline, RebuildFillsEveryStageAndApplyKeepsTheEditedXYMesh) {
  Fixture f;
  std::string error;
  ASSERT_TRUE(RebuildMesh(f.pipeline, error)) << error;
  const auto& s = f.state;
  ASSERT_GE(s.MeshNodesXY.size(), 2u);
  // After a rebuild the copy equals the mesh, and the 3D mesh has two more planes than the XY mesh
  // has rows.
  EXPECT_EQ(s.MeshNodesXYCopy, s.MeshNodesXY);
  EXPECT_EQ(s.NodeDepths.size(), s.MeshNodesXY.size());
  EXPECT_EQ(s.NodeMesh3D.size(), s.MeshNodesXY.size() + 2);
  // The stored settings vector must match what GetMeshSettings gives for the current options.
  EXPECT_EQ(s.MeshSettings, GetMeshSettings(f.options, s));

  // A mouse edit, then changed options: "Apply and close" keeps the XY mesh and takes the new
  // depth settings only.
  f.state.MeshNodesXY[1][1].re += 3;
  const ararofcomplexM edited = f.state.MeshNodesXY;
  f.options.zRows = 6;
  f.options.divisions1 = 40;
  f.options.useDivisions1 = true;
  ASSERT_TRUE(ApplyMesh(f.pipeline, error)) << error;
  EXPECT_EQ(f.state.MeshNodesXY, edited);
  // zRows was set to 6, and 7 depth values per node are expected: one more than the row count.
  EXPECT_EQ(f.state.NodeDepths[0][0].size(), 7u);
  EXPECT_EQ(f.state.MeshSettings, GetMeshSettings(f.options, f.state));
}

TEST(MeshPipeline, RotateTwiceTurnsOnceAndUndoRestores) {
  Fixture f;
  std::string error;
  ASSERT_TRUE(RebuildMesh(f.pipeline, error)) << error;
  const arofcomplexM original = f.Working();
  f.options.rotationText = "30";
  ASSERT_TRUE(RotateSurvey(f.pipeline, error)) << error;
  // A second call with the same text turns nothing more: the text is reformatted to 30.00 and the
  // undo angle stays at -30, not -60.
  ASSERT_TRUE(RotateSurvey(f.pipeline, error)) << error;
  EXPECT_EQ(f.options.rotationText, "30.00");
  EXPECT_DOUBLE_EQ(f.undo, -30);
  const double b = 30 * std::numbers::pi / 180;
  const arofcomplexM turned = f.Working();
  for (std::size_t k = 0; k < original.size(); ++k) {
    const double x = original[k].re, y = original[k].im;
    // Expected turn by b: x' = x cos b + y sin b and y' = -x sin b + y cos b, so (1, 0) goes to
    // about (0.866, -0.5).
    EXPECT_NEAR(turned[k].re, x * std::cos(b) + y * std::sin(b), 1e-6);
    EXPECT_NEAR(turned[k].im, -x * std::sin(b) + y * std::cos(b), 1e-6);
  }
  // Undo must restore the points, zero the undo angle, keep the text and leave the mesh equal to
  // its copy.
  ASSERT_TRUE(UndoRotation(f.pipeline, error)) << error;
  const arofcomplexM back = f.Working();
  for (std::size_t k = 0; k < original.size(); ++k) {
    EXPECT_NEAR(back[k].re, original[k].re, 1e-6);
    EXPECT_NEAR(back[k].im, original[k].im, 1e-6);
  }
  EXPECT_EQ(f.options.rotationText, "30.00");
  EXPECT_DOUBLE_EQ(f.undo, 0);
  EXPECT_EQ(f.state.MeshNodesXY, f.state.MeshNodesXYCopy);
}

TEST(MeshPipeline, AnAngleThatDoesNotParseTurnsNothing) {
  Fixture f;
  std::string error;
  ASSERT_TRUE(RebuildMesh(f.pipeline, error)) << error;
  const arofcomplexM before = f.Working();
  const ararofcomplexM mesh = f.state.MeshNodesXY;
  f.options.rotationText = "abc";
  // An unparseable angle makes the call fail and leaves the points, the mesh and the undo angle
  // untouched.
  EXPECT_FALSE(RotateSurvey(f.pipeline, error));
  EXPECT_EQ(f.Working(), before);
  EXPECT_EQ(f.state.MeshNodesXY, mesh);
  EXPECT_DOUBLE_EQ(f.undo, 0);
}

TEST(MeshPipeline, RemoveTopographyLeavesHeightsAtZero) {
  Fixture f;
  std::string error;
  ASSERT_TRUE(RebuildMesh(f.pipeline, error)) << error;
  f.state.TopoPoints = {{0, 0, -5, 0, 0}, {10, 0, -6, 0, 0}};
  // After removal the point list is empty, and every height is zero: stations, station vertices
  // from index 1 on, topography vertices and the top layer of the 3D mesh.
  ASSERT_TRUE(RemoveTopography(f.pipeline, error)) << error;
  EXPECT_TRUE(f.state.TopoPoints.empty());
  for (const MeshStation& s : f.state.MeshStations) EXPECT_EQ(s.z, 0);
  for (int v = 1; v < f.state.StationVertexCount; ++v) EXPECT_EQ(f.state.StationVertices[v].z, 0);
  for (const auto& v : f.state.TopoVertices) EXPECT_EQ(v.z, 0);
  for (const auto& plane : f.state.NodeMesh3D)
    for (const auto& column : plane) EXPECT_NEAR(column[0].z, 0, 1e-9);
}

TEST(MeshControls, StepRuleOrthogonalTextAndCloseRule) {
  struct StepCase {
    const char* answer;
    bool taken;
    int divisions;
  };
  // range 1000, spin at 7
  for (const StepCase c : {StepCase{"0", false, 7}, {"20000", false, 7}, {"x", false, 7}, {"100", true, 10},
                           {"0.01", true, 300}, {"900", true, 2}, {"10000", true, 2}, {"400", true, 2}}) {
    // Against a range of 1000 and a spin at 7, answers 0, 20000 and x are refused and leave 7; 100
    // gives 10, 0.01 is capped at 300, and 900, 10000 and 400 all give 2.
    SCOPED_TRACE(c.answer);
    int divisions = 7;
    EXPECT_EQ(ApplyStepAnswer(c.answer, 1000, divisions), c.taken);
    EXPECT_EQ(divisions, c.divisions);
  }
  EXPECT_EQ(DivisionsForStep(1000, 400), 2);  // 2.5 rounds half to even
  // 285.7142857 is slightly below 2000 / 7, so the quotient is just above 3.5 and rounds to 4.
  EXPECT_EQ(DivisionsForStep(1000, 285.7142857), 4);

  std::string other;
  // 30 and 120 map to each other with two decimals; 200 has no orthogonal text and is refused.
  ASSERT_TRUE(OrthogonalAngleText("30", other));
  EXPECT_EQ(other, "120.00");
  ASSERT_TRUE(OrthogonalAngleText("120", other));
  EXPECT_EQ(other, "30.00");
  EXPECT_FALSE(OrthogonalAngleText("200", other));

  // allowed is sticky: once a true first argument sets it, closing stays allowed while the second
  // argument is true, and a false second argument refuses either way.
  bool allowed = false;  // after plain data were opened
  EXPECT_FALSE(MeshCloseAllowedNow(false, true, allowed));
  EXPECT_TRUE(MeshCloseAllowedNow(true, true, allowed));
  EXPECT_TRUE(allowed);
  EXPECT_TRUE(MeshCloseAllowedNow(false, true, allowed));
  EXPECT_FALSE(MeshCloseAllowedNow(false, false, allowed));
}

}  // namespace
}  // namespace pelvanor::mesh
