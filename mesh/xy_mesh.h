#pragma once
// The XY node mesh over the mesh stations: basic directions from the survey analysis, grid
// lines along both axes of the mesh frame (evenly spaced, or following the station density),
// edge rows, the line-following mesh for single-line surveys, the orientation normalisation and
// the optional "Centered" dual mesh. GUI thread only (works on the mesh state).

#include <string>

#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "mesh/topography_points.h"

namespace pelvanor::mesh {

// The "Centered" mesh: one more node in each direction, at the old cells' centres and half a
// cell beyond the old border nodes (bilinear in each cell). nodes must have at least 2 x 2.
ararofcomplexM CenteredMesh(const ararofcomplexM& nodes);

// Transposes and reverses the node indices so that the first index runs mostly along x with x
// increasing and the second mostly along y with y increasing.
void NormaliseOrientation(ararofcomplexM& nodes);

// Builds state.MeshNodesXY from state.MeshStations (working coordinates wx, wy; the station
// triangulation must be current) and the options. Updates what the window shows: the basic
// directions (state.BasicDirection1/2 and the axis angle texts), the division numbers, the
// range texts, on a first build the proposed depth layers, the mesh type ("One line" when the
// survey is a single line) and the survey rotation; clears state.MeshFirstBuild. On a first
// build it runs the topography check with `ask` (may be empty: no check).
// The stations' x, y equal their working coordinates afterwards.
// Returns false with error set when the mesh cannot be built: fewer than two stations, an axis
// angle or range text that is not a number, stations that all lie at one point, parallel basic
// directions, or a line-following mesh with cells left empty. MeshNodesXY is then unchanged.
bool BuildXYMesh(MeshState& state, MeshOptions& options, const AskYesNo& ask, std::string& error);

}  // namespace pelvanor::mesh
