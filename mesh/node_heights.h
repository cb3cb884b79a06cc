#pragma once
// Heights of the XY mesh nodes from the height points: the topography points, or the heights of
// the stations when there are no topography points. Heights are returned as stored: minus the
// elevation (depth positive downwards), metres. GUI thread only (uses the mesh state's
// triangulation and radial-basis cache).

#include "mesh/mesh_state.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::mesh {

// The mesh constructor's topography controls.
struct NodeHeightOptions {
  bool krigingTopo = false;  // CheckBox7 "Krigging topo": radial-basis surface instead of triangles
  int topoSmoothness = 1;    // SpinEdit6 "Topo smoothness", 0..5 smoothing cycles
  // Radial-basis path only: 1 when the mesh passed has more rows than MeshNodesXY (a mesh with
  // padding rows, whose outer ring copies its neighbours), else 0.
  int krigingMargin = 0;
};

// Node heights for `mesh` (rows i of nodes (x in re, y in im); the column count is that of the
// first row). heights receives one value per node, [i][j]. Returns false, leaving heights
// unchanged, when there is no height point at all (no topography point and no station with a
// height) or the mesh is empty.
// The radial-basis path uses `solver` (the mesh constructor's LDL solver and its pool).
bool ComputeNodeHeights(MeshState& state, const ararofcomplexM& mesh,
                        const NodeHeightOptions& options, LDLState& solver, ararofdoubleM& heights);

// The triangle-plane path: exact hits (within 0.01), barycentric planes over the Delaunay
// triangles of the height points, an inverse-distance fallback when no node is covered, a
// neighbour fill along rows and columns for the rest, then smoothing. Rebuilds the topography
// triangulation in the state when its vertex set changed. Fails as ComputeNodeHeights.
bool InterpolateNodeHeights(MeshState& state, const ararofcomplexM& mesh, int topoSmoothness,
                            ararofdoubleM& heights);

// Thinning step of the radial-basis source points: max(1, round(n / 2000)), halves to even.
int KrigingThinningStep(int sourcePoints);

// The radial-basis path: a surface sum of w_k rho ln rho (rho = sqrt(d^2 + 0.01^2) in
// coordinates scaled by 100) through at most ~3000 thinned height points, built once into
// state.KrigingPoints and reused until that cache is emptied; nodes are clamped to the height
// range of the source points, nodes in the outer `margin` ring copy their nearest inner node,
// then smoothing. Fails as ComputeNodeHeights, also when no source point has a height.
bool KrigingNodeHeights(MeshState& state, const ararofcomplexM& mesh, int margin,
                        int topoSmoothness, LDLState& solver, ararofdoubleM& heights);

// `cycles` passes of the 5-point smoothing of a node-height grid (nothing for cycles <= 0 or a
// grid with fewer than 2 rows or columns). A linear surface is kept except at the corners,
// which take the mean of their 2 x 2 block.
void SmoothNodeHeights(ararofdoubleM& heights, int cycles);

}  // namespace pelvanor::mesh
