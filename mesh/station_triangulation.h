#pragma once
// Collection of triangulation vertices and the station triangulation.

#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// Stores (x, y, z) at vertex number StationVertexCount and increments the count; sets
// StationVerticesChanged when that slot held another x or y (exact comparison). Stale vertices
// beyond the count stay in place for this comparison.
void AddStationVertex(MeshState& state, double x, double y, double z);

// The same for TopoVertices, TopoVertexCount and TopoVerticesChanged.
void AddTopoVertex(MeshState& state, double x, double y, double z);

// Rebuilds the station vertices from the stations with a height (working x, y and z) and,
// when the vertex set changed or there are no triangles yet, their triangulation. Fewer than
// three vertices give StationTriangleCount = 0.
void TriangulateStations(MeshState& state);

}  // namespace pelvanor::mesh
