#pragma once
// The line-following XY mesh of the mesh types "One line" (and "Regular" on a single-line
// survey): with the divide type "Automatic" the stations are sorted into the cells of an index
// grid, every occupied cell gets a node at a station and the other nodes are interpolated from
// their neighbours, so that mesh lines run through the stations; with "Manual" the mesh is an
// even grid of the mesh frame. GUI thread only (works on the stations' scratch fields).

#include <cstddef>
#include <string>

#include "mesh/mesh_frame.h"
#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"

namespace pelvanor::mesh {

// What the XY mesh build hands over: the stations hold their frame (u, v) in x, y, the first
// realStations of them are real (the rest are temporary stations that widen a degenerate axis).
struct LineMeshFrame {
  double umin = 0, umax = 0, vmin = 0, vmax = 0;  // frame extents over all stations
  int nU = 0, nV = 0;                             // divisions along u and v
  bool uIsX = true;                               // the form's "X-axis" controls belong to u
  std::size_t realStations = 0;
  MeshFrame frame;
};

// Passes of the cell refinement that moves stations to the nearest mean line position; it
// always runs (it serves the line-following, whatever the topography options say).
inline constexpr int kLineRefinementPasses = 3;
// Rounds of the filling by lines before a cell that is still empty is reported.
inline constexpr int kLineFillRounds = 10;

// The crowded-cell rule of the "Automatic" divide, on the stations' cell indices ix, iy and
// fractional positions fx, fy: at most 10 rounds, while the number of cells holding two or more
// stations changes and is not 0. A crowded cell with at most one empty 4-neighbour inside the
// grid sends one station into an empty neighbour: the pair (station, neighbour) nearest along
// that axis (d = |neighbour index - fx or fy|) with d < 0.6 and, except for the neighbour at
// ix - 1, d > 0.1; the first pair wins ties. That neighbour then counts as occupied.
void RelieveCrowdedCells(adatump& stations);

// Builds the line-following mesh into nodes (working survey coordinates, [i][j]), removes the
// temporary stations and restores every station's x, y to its working x, y. Updates the
// division controls of the options where the snapping of evenly spaced lines changes a count.
// Returns false with error set when a division number is below 1 or a cell of the index grid
// stays empty after the filling; the stations are restored either way and nodes is unchanged.
bool BuildLineFollowingMesh(MeshState& state, MeshOptions& options, const LineMeshFrame& in,
                            ararofcomplexM& nodes, std::string& error);

}  // namespace pelvanor::mesh
