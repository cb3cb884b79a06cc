#pragma once
// Depth layers of the mesh and the node depths that follow the topography.
// Depths are metres, positive downwards; row 0 of every node column lies on the surface.
// GUI thread only (the node heights use the mesh state's triangulation and caches).

#include <string>

#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "numerics/arrays.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::mesh {

// Depths d[0..N] of the node rows: d[0] = 0, d[1] = startHeight,
// d[k] = d[k-1] + increment * |d[k-1] - d[k-2]| (thicknesses grow geometrically).
// Empty for N < 1.
arofdoubleM BuildDepthList(int N, double startHeight, double increment);

// The depth list of the options' "Start height", "Increment" and Z rows. Returns false with
// error set, naming the field, when a text does not parse, "Start height" or "Increment" is not
// above 0 (layers of no or negative thickness, or a first layer above the ground), or the total
// depth d[N] is not finite.
bool DepthListOf(const MeshOptions& options, arofdoubleM& depths, std::string& error);

// The "Z - axis" caption, "Z - axis,  Max depth: " followed by d[N] with one decimal, and d[N]
// (MissingValue and "*" when the options give no depth list).
double ShowMaxDepth(const MeshOptions& options, std::string& caption);

// Node depths over an XY node mesh [I][J]: depths becomes [I][J][N + 1] with
// depths[i][j][k] = min(smax + d[k], S + (1 + TopoCoeff (smax - S) / d[N]) d[k]), S the surface
// depth at the node (node heights from the topography, stored as depths) and smax the deepest
// of them. Rewrites state.DepthList and state.TopoCoeff ("Topo coeff" of the options).
// Returns false with error set, leaving depths and the state unchanged, when the mesh is empty,
// the depth list is unusable (see DepthListOf), "Topo coeff" does not parse, or the node
// heights cannot be computed (no height point at all).
bool BuildNodeDepths(MeshState& state, const ararofcomplexM& mesh, const MeshOptions& options,
                     LDLState& solver, arararofdoubleM& depths, std::string& error);

}  // namespace pelvanor::mesh
