#pragma once
// Grid-line placement along one axis of the mesh frame from the station density: one grid line
// per cluster of station coordinates (for parallel survey lines, one per line), and the
// optional insertion of further lines where neighbouring intervals differ too much in width.
// GUI thread only (uses the stations' scratch marks).

#include "mesh/mesh_state.h"
#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Upper bound on the peak-finding rounds; the rounds normally end after a few smoothings.
inline constexpr int kMaxPeakRounds = 200;

// Positions (mesh-frame coordinates, ascending) of at most |count| grid lines along the u axis
// (axisU: the stations' x fields) or the v axis (their y fields), at least two: the first and
// the last start at the extreme station coordinates; inner ones sit at the densest clusters,
// snapped to the robust mean of the stations near them. Fewer than |count| come back when the
// stations show fewer clusters. |count| below 2 is taken as 2. Clears and sets the stations'
// marks. Empty when there are no stations.
arofdoubleM PlaceAxisNodes(MeshState& state, bool axisU, int count);

// Splits intervals wider than ratio times their narrower neighbour into up to 4 parts, widest
// first, until the number of intervals exceeds 1.5 times the original one or no interval
// qualifies. positions must be ascending.
void InsertExtraNodes(arofdoubleM& positions, double ratio);

}  // namespace pelvanor::mesh
