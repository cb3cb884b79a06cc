#pragma once
// Heights of the XY mesh nodes from the height points: the topography points, or the heights of
// the stations when there are no topography points. Heights are returned as stored: minus the
// elevation (depth positive downwards), metres. GUI thread only (uses the mesh state's
// triangulation and radial-basis cache).

#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// The mesh constructor's topography controls.
struct NodeHeightOptions {
  bool krigingTopo = false;  // CheckBox7 "Krigging topo": radial-basis surface instead of triangles
  int topoSmoothness = 1;    // SpinEdit6 "Topo smoothness", 0..5 smoothing cycles
};

// Node heights for `mesh` (rows i of nodes (x in re, y in im); the column count is that of the
// first row). heights receives one value per node, [i][j]. Returns false, leaving heights
// unchanged, when there is no height point at all (no topography point and no station with a
// height) or the mesh is empty.
bool ComputeNodeHeights(MeshState& state, const ararofcomplexM& mesh, const NodeHeightOptions& options,
                        ararofdoubleM& heights);

// The triangle-plane path: exact hits (within 0.01), barycentric planes over the Delaunay
// triangles of the height points, an inverse-distance fallback when no node is covered, a
// neighbour fill along rows and columns for the rest, then smoothing. Rebuilds the topography
// triangulation in the state when its vertex set changed. Fails as ComputeNodeHeights.
bool InterpolateNodeHeights(MeshState& state, const ararofcomplexM& mesh, int topoSmoothness,
                            ararofdoubleM& heights);

// `cycles` passes of the 5-point smoothing of a node-height grid (nothing for cycles <= 0 or a
// grid with fewer than 2 rows or columns). A linear surface is kept except at the corners,
// which take the mean of their 2 x 2 block.
void SmoothNodeHeights(ararofdoubleM& heights, int cycles);

}  // namespace pelvanor::mesh
