/*
 * Tests that BuildNodeMesh3D turns a triangulated station set and a flat XY mesh into a padded 3D
 * node grid with the expected coordinates. The grid also carries a depth list and an extra bottom
 * row. SmallCase supplies the mesh and its station triangulation, ThreeLayers supplies the layer
 * count, and Infinity supplies the settings array. Further tests check that a build keeps the
 * values of existing nodes and that a failed build changes nothing. They also check that the
 * result has the size the task encoder and decoder accept.
 */
#include "mesh/node_mesh_3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "exchange/task_file.h"
#include "mesh/depth_layers.h"
#include "mesh/station_triangulation.h"

namespace pelvanor::mesh {
namespace {

// A 3 x 2 axis-parallel XY mesh (x = 0, 10, 20; y = 0, 10), basic directions 0 and 90 degrees,
// with a station of height 0 at every node: flat ground at depth 0.
MeshState SmallCase() {
  MeshState state;
  state.MeshNodesXY.assign(3, arofcomplexM(2));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      state.MeshNodesXY[i][j] = {10.0 * i, 10.0 * j};
      MeshStation s;
      s.x = s.wx = 10.0 * i;
      s.y = s.wy = 10.0 * j;
      s.z = 0;
      state.MeshStations.push_back(s);
    }
  // Triangulated here so that every test starts from a state whose stations already have
  // triangles.
  TriangulateStations(state);
  state.BasicDirection1 = 0;
  state.BasicDirection2 = 900;
  return state;
}

MeshOptions ThreeLayers() {
  MeshOptions o;
  o.zRows = 3;  // depths 0, 1, 2.1, 3.31
  return o;
}

// Every entry of the 25-entry settings array is MissingValue except 17 and 22, so a test can pass
// either one as missing.
arofdoubleM Infinity(double horizontal, double vertical) {
  arofdoubleM s(25, MissingValue);
  s[17] = horizontal;
  s[22] = vertical;
  return s;
}

TEST(NodeMesh3D, SmallCaseAgainstHandComputedNodes) {
  // 5000 × 1.1^1.1 ≈ 5552.7, the width of the single padding row added outside each mesh edge.
  const double s1 = 5000 * std::pow(1.1, 1.1);  // first padding row beyond each edge
  const arofdoubleM xs{-s1, 0, 10, 20, 20 + s1};
  const arofdoubleM ys{-s1, 0, 10, 10 + s1};
  struct Case {
    arofdoubleM obsSettings;
    double farBottom;
  };
  // 22 = 0.3 of 5000 m below d[N] = 3.31; unset: 1.5 d[N].
  for (const Case& c : {Case{Infinity(5000, 0.3), 1503.31}, Case{Infinity(5000, MissingValue), 4.965}}) {
    SCOPED_TRACE(c.farBottom);
    MeshState state = SmallCase();
    LDLState solver;
    std::string error;
    ASSERT_TRUE(BuildNodeMesh3D(state, ThreeLayers(), c.obsSettings, solver, error)) << error;
    // With the ground at depth 0, the first four depths are the depth list itself and the fifth is
    // the extra bottom row: 3.31 + 1500 = 1503.31, or 1.5 × 3.31 = 4.965 when entry 22 is missing.
    const arofdoubleM zs{0, 1, 2.1, 3.31, c.farBottom};
    const arararoffloat3dM& mesh = state.NodeMesh3D;
    // A 5 × 4 × 5 result means one padding row on each side of the 3 × 2 mesh and one row below
    // the four depth nodes.
    ASSERT_EQ(mesh.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      ASSERT_EQ(mesh[i].size(), ys.size());
      for (std::size_t j = 0; j < ys.size(); ++j) {
        ASSERT_EQ(mesh[i][j].size(), zs.size());
        for (std::size_t k = 0; k < zs.size(); ++k) {
          EXPECT_NEAR(mesh[i][j][k].x, xs[i], 1e-8);
          EXPECT_NEAR(mesh[i][j][k].y, ys[j], 1e-8);
          EXPECT_NEAR(mesh[i][j][k].z, zs[k], 1e-9);
        }
      }
    }
    EXPECT_EQ(state.DepthList, BuildDepthList(3, 1, 1.1));
  }
}

TEST(NodeMesh3D, ExtraRowBelowRaisedGroundKeepsItsGap) {
  // Ground 100 m above depth 0: the extra row lies (d[N+1] - d[N]) (1 - e / d[N+1]) below the
  // bottom node e = -100 + d[N].
  MeshState state = SmallCase();
  for (MeshStation& s : state.MeshStations) s.z = -100;
  // Re-triangulated so that the station vertices carry the new height of −100.
  TriangulateStations(state);
  LDLState solver;
  std::string error;
  ASSERT_TRUE(BuildNodeMesh3D(state, ThreeLayers(), Infinity(MissingValue, MissingValue), solver, error)) << error;
  // Entry 22 is missing here, so the extra depth falls back to 1.5 × 3.31 = 4.965.
  const double dN = 3.31, dExtra = 1.5 * dN, e = -100 + dN;
  EXPECT_NEAR(state.NodeMesh3D[2][1][3].z, e, 1e-9);
  // Node [2][1] is mesh node (x 10, y 0); e = −96.69, so the extra row lies at −96.69 + 1.655 × (1
  // + 96.69 / 4.965) ≈ −62.80.
  EXPECT_NEAR(state.NodeMesh3D[2][1][4].z, e + (dExtra - dN) * (1 - e / dExtra), 1e-9);
}

TEST(NodeMesh3D, KeepsValuesOfExistingNodesAndFailsWithoutChange) {
  MeshState state = SmallCase();
  // A 1 × 1 × 1 grid built in advance, whose single node the build must keep.
  state.NodeMesh3D.assign(1, araroffloat3dM(1, aroffloat3dM(1)));
  state.NodeMesh3D[0][0][0].value = 7;
  state.NodeMesh3D[0][0][0].tag = 3;
  LDLState solver;
  std::string error;
  ASSERT_TRUE(BuildNodeMesh3D(state, ThreeLayers(), {}, solver, error));
  EXPECT_EQ(state.NodeMesh3D[0][0][0].value, 7);
  EXPECT_EQ(state.NodeMesh3D[0][0][0].tag, 3);
  // [4][3][4] is the far corner of the new 5 × 4 × 5 grid; the node did not exist before, so its
  // value starts at 0.
  EXPECT_EQ(state.NodeMesh3D[4][3][4].value, 0);

  // Snapshots taken so that the two failing builds below can be checked to leave both untouched.
  const arararoffloat3dM before = state.NodeMesh3D;
  const arofdoubleM depthList = state.DepthList;
  state.BasicDirection2 = 0;  // parallel to the first: the padded mesh would collapse
  EXPECT_FALSE(BuildNodeMesh3D(state, ThreeLayers(), {}, solver, error));
  state.BasicDirection2 = 900;
  MeshOptions noThickness = ThreeLayers();
  // A start height of "0" must also make the build fail.
  noThickness.startHeightText.assign(1, '0');
  EXPECT_FALSE(BuildNodeMesh3D(state, noThickness, {}, solver, error));
  EXPECT_EQ(state.NodeMesh3D, before);
  EXPECT_EQ(state.DepthList, depthList);
}

// The task reader accepts the mesh with a model of (nI - 1) x (nJ - 1) x N cells, and only that.
TEST(NodeMesh3D, SizeIsWhatTheEngineTaskReaderAccepts) {
  MeshState state = SmallCase();
  LDLState solver;
  std::string error;
  ASSERT_TRUE(BuildNodeMesh3D(state, ThreeLayers(), Infinity(5000, 0.3), solver, error)) << error;

  exchange::TaskFileData task;
  for (const auto& plane : state.NodeMesh3D) {
    auto& out = task.MeshNodes.emplace_back();
    for (const auto& column : plane) {
      auto& nodes = out.emplace_back();
      // Each node is copied field by field into the task records, keeping the i, j, k nesting
      // order.
      for (const float3d& n : column) nodes.push_back({n.x, n.y, n.z, n.value, n.tag});
    }
  }
  task.TaskSettings = Infinity(5000, 0.3);
  struct Model {
    std::size_t nx, ny, nz;
    bool accepted;
  };
  // Only 2 × 1 × 3 is accepted: 3 − 1 columns by 2 − 1 rows by N = 3 layers. One more cell in x,
  // or one more layer, must be rejected.
  for (const Model& m : {Model{2, 1, 3, true}, Model{3, 1, 3, false}, Model{2, 1, 4, false}}) {
    // The trace shows the model size as three digits, e.g. 213.
    SCOPED_TRACE(m.nx * 100 + m.ny * 10 + m.nz);
    task.ModelValues[0] = exchange::Array3<double>(m.nx, std::vector<std::vector<double>>(m.ny, std::vector<double>(m.nz, 0.0)));
    // The task is encoded and decoded again, so the acceptance check is the one the decoder makes.
    const std::vector<double> records = exchange::EncodeTask(task);
    exchange::TaskFileData read;
    EXPECT_EQ(exchange::DecodeTask(records, read, error), m.accepted) << error;
  }
}

}  // namespace
}  // namespace pelvanor::mesh
