/*
 * Gathers vertices for triangulation in growable arrays and flags whether the vertex set differs
 * from the previous pass, so TriangulateStations reruns Triangulate only when height points were
 * gained, lost or moved.
 */
#include "mesh/station_triangulation.h"

#include "numerics/missing_value.h"

namespace pelvanor::mesh {

namespace {

void AppendVertex(arver& vertices, int& count, bool& changed, double x, double y, double z) {
  // Grows in blocks of 51 whenever fewer than two slots remain past count, so slots count and
  // count+1 both exist.
  if (vertices.size() <= static_cast<std::size_t>(count + 1)) vertices.resize(count + 51);
  TriVertex& slot = vertices[count];
  if (slot.x != x || slot.y != y) changed = true;
  slot = TriVertex{x, y, z};
  ++count;
}

}  // namespace

void AddStationVertex(MeshState& state, double x, double y, double z) {
  AppendVertex(state.StationVertices, state.StationVertexCount, state.StationVerticesChanged, x, y,
               z);
}

void AddTopoVertex(MeshState& state, double x, double y, double z) {
  AppendVertex(state.TopoVertices, state.TopoVertexCount, state.TopoVerticesChanged, x, y, z);
}

void TriangulateStations(MeshState& state) {
  const int oldCount = state.StationVertexCount;
  // Numbering starts at 1, so slot 0 stays unused and Triangulate gets count - 1 vertices;
  // StationVertexIndex entry n belongs to vertex n + 1.
  state.StationVertexCount = 1;
  state.StationVerticesChanged = false;
  state.StationVertexIndex.clear();
  for (std::size_t k = 0; k < state.MeshStations.size(); ++k) {
    const MeshStation& s = state.MeshStations[k];
    if (IsMissing(s.z)) continue;
    state.StationVertexIndex.push_back(static_cast<std::int32_t>(k));
    AddStationVertex(state, s.wx, s.wy, s.z);
  }
  if (state.StationVertexCount != oldCount) state.StationVerticesChanged = true;
  if (state.StationVertexCount <= 3) {
    state.StationTriangleCount = 0;
  } else if (state.StationVerticesChanged || state.StationTriangleCount == 0) {
    state.StationTriangleCount =
        Triangulate(state.StationVertexCount - 1, state.StationVertices, state.StationTriangles);
  }
}

}  // namespace pelvanor::mesh
