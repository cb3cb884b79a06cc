/*
 * Tests TriangulateStations, which gathers stations that have a height into one-based vertex
 * arrays. A map leads from each vertex back to its station. The function triangulates these
 * vertices and rebuilds the triangulation only when the vertex set changed.
 */
#include "mesh/station_triangulation.h"

#include <gtest/gtest.h>

namespace pelvanor::mesh {
namespace {

MeshState GridStations() {
  MeshState state;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      MeshStation s;
      // x shifts by 0.3 per j, so the 4 × 3 station grid is slightly sheared.
      s.x = s.wx = 10.0 * i + 0.3 * j;
      s.y = s.wy = 10.0 * j;
      s.z = -(i + j);
      state.MeshStations.push_back(s);
    }
  return state;
}

TEST(TriangulateStations, StationsWithoutHeightAreLeftOutAndMappedBack) {
  MeshState state = GridStations();
  state.MeshStations[4].z = MissingValue;
  state.MeshStations[7].z = MissingValue;
  TriangulateStations(state);
  // Ten of twelve stations have a height; the count is 11 because the vertex and triangle arrays
  // start at index 1.
  ASSERT_EQ(state.StationVertexCount, 11);
  ASSERT_EQ(state.StationVertexIndex.size(), 10u);
  EXPECT_GT(state.StationTriangleCount, 0);
  for (int k = 1; k < state.StationVertexCount; ++k) {
    // Vertex k belongs to station StationVertexIndex[k − 1] and copies its wx, wy and z.
    const MeshStation& s = state.MeshStations[state.StationVertexIndex[k - 1]];
    EXPECT_FALSE(IsMissing(s.z));
    EXPECT_EQ(state.StationVertices[k].x, s.wx);
    EXPECT_EQ(state.StationVertices[k].y, s.wy);
    EXPECT_EQ(state.StationVertices[k].z, s.z);
  }
  // Triangle corners must name vertices 1 through 10, never the unused slot 0.
  for (int t = 1; t <= state.StationTriangleCount; ++t)
    for (int v :
         {state.StationTriangles[t].p1, state.StationTriangles[t].p2, state.StationTriangles[t].p3})
      EXPECT_TRUE(v >= 1 && v < state.StationVertexCount);
}

TEST(TriangulateStations, RebuildsOnlyWhenTheVertexSetChanged) {
  MeshState state = GridStations();
  TriangulateStations(state);
  ASSERT_GT(state.StationTriangleCount, 0);
  // A mark that a new triangulation would overwrite.
  state.StationTriangles[1].spare = 77;
  // Nothing changed, so the mark survives and StationVerticesChanged stays false.
  TriangulateStations(state);
  EXPECT_FALSE(state.StationVerticesChanged);
  EXPECT_EQ(state.StationTriangles[1].spare, 77);

  // Moving one station, or removing one, changes the vertex set, so the triangles are rebuilt and
  // the mark is cleared.
  state.MeshStations[5].wx += 1;
  TriangulateStations(state);
  EXPECT_TRUE(state.StationVerticesChanged);
  EXPECT_EQ(state.StationTriangles[1].spare, 0);

  state.StationTriangles[1].spare = 77;
  state.MeshStations.pop_back();
  TriangulateStations(state);
  EXPECT_TRUE(state.StationVerticesChanged);
  EXPECT_EQ(state.StationTriangles[1].spare, 0);
}

TEST(TriangulateStations, FewerThanThreeVertices) {
  MeshState state = GridStations();
  state.MeshStations.resize(2);
  TriangulateStations(state);
  // Two vertices cannot form a triangle.
  EXPECT_EQ(state.StationTriangleCount, 0);
}

}  // namespace
}  // namespace pelvanor::mesh
