#pragma once
// The padded 3D node mesh that the computation engine receives: the XY mesh with one padding
// row on each side, node columns that follow the topography, and one extra row of nodes far
// below the regular depth rows. GUI thread only (node heights use the mesh state).

#include <string>

#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "numerics/arrays.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::mesh {

// Padding of the engine's mesh: one XY padding row with growth 1.1, one extra depth row.
inline constexpr int kPaddingRows = 1;
inline constexpr int kExtraDepthRows = 1;
inline constexpr double kPaddingGrowth = 1.1;

// Extends node depths [I][J][N + 1] by extraRows rows per column: with d the depth list of
// startHeight and increment continued by t (r + r^2 + ... + r^m) (t the last layer's thickness,
// r = growth^1.1), the last entry replaced by the far bottom d[N+E-1] + F, where F = L *
// obsSettings[22] when the vector holds entry 22 (not MissingValue), else half the depth
// d[N+E-1]; L = obsSettings[17] when 1 < it < 1e6, else the diagonal of meshXY. Row k > N of a
// column with bottom e is min(maxBottom + d[k], e + (1 + (maxBottom - e) / D) (d[k] - d[N])),
// D = d[N + E], maxBottom the deepest bottom node (at least 0).
// Returns false with error set, extended unchanged, when the depths do not have N + 1 rows,
// the depth list is unusable or the far bottom D is 0 or not finite.
bool AddDepthPadding(const arararofdoubleM& depths, int N, int extraRows, double startHeight,
                     double increment, double growth, const ararofcomplexM& meshXY,
                     const arofdoubleM& obsSettings, arararofdoubleM& extended, std::string& error);

// Builds state.NodeMesh3D from state.MeshNodesXY and the options' depth settings: the padded
// XY mesh (kPaddingRows, kPaddingGrowth, the state's basic directions), node depths over it
// (rewriting state.DepthList and state.TopoCoeff) and kExtraDepthRows far-bottom rows. The
// result has (nI + 2) x (nJ + 2) x (N + 2) nodes for an nI x nJ XY mesh and N layers: the model
// of (nI - 1) x (nJ - 1) x N cells plus the engine's extra nodes. x, y, z of every node are
// written; value and tag of nodes that already existed are kept, new ones are 0.
// Returns false with error set, leaving the mesh unchanged, when any step fails (see
// BuildPaddedXYMesh, BuildNodeDepths and AddDepthPadding).
bool BuildNodeMesh3D(MeshState& state, const MeshOptions& options, const arofdoubleM& obsSettings,
                     LDLState& solver, std::string& error);

}  // namespace pelvanor::mesh
