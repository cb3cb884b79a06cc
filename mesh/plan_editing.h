#pragma once
// Editing the XY node mesh on the plan: removing or inserting a whole row of nodes at a click,
// and the box within which a dragged node may be dropped. Clicks are given in working survey
// coordinates (the window converts its pixels). Pure functions on their arguments.

#include <functional>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Row kinds of the editing menus: "X- subdiv" acts on a row of one first index i (all j),
// "Y- subdiv" on a row of one second index j (all i).
enum class RowKind { X = 0, Y = 1 };

// Removes the row of nodes nearest to click, measured in the mesh frame of the basic directions
// (tenths of a degree) across the rows, over the segments whose along-row range holds the click.
// Nothing happens (false) when no segment holds the click, when the click lies more than a fifth
// of the spacing to the neighbouring rows away from the row, when the row is the first or the
// last, or when the mesh has fewer than 2 x 2 nodes.
bool RemoveNodeRow(ararofcomplexM& nodes, int direction1, int direction2, RowKind kind, complexM click);

// Inserts a row between the nearest row and the neighbouring row on the click's side, at the
// click's fraction of the way between them (in the frame, across the rows); the new nodes are
// interpolated in survey coordinates between the two rows. Nothing happens (false) when no
// segment holds the click, when the click lies beyond the first or the last row, or within a
// tenth of the spacing of an existing row.
bool InsertNodeRow(ararofcomplexM& nodes, int direction1, int direction2, RowKind kind, complexM click);

// The node nearest to the pixel (x, y), with pixelOf giving each node's pixel position (whole
// pixels); first found on ties in i, then j order. False when the nearest lies more than 2.5
// pixels away or there are no nodes.
bool PickNode(const ararofcomplexM& nodes, const std::function<complexM(complexM)>& pixelOf, double x, double y,
              int& i, int& j);

// The box in which node (i, j) may be dropped: half-way to its neighbours along both indices
// (which index runs along x is read from the first cell); open (+-1e30) where there is no
// neighbour.
struct NodeLimits {
  double xMin = -1e30, xMax = 1e30, yMin = -1e30, yMax = 1e30;
  bool Holds(complexM p) const { return p.re >= xMin && p.re <= xMax && p.im >= yMin && p.im <= yMax; }
};
NodeLimits PickedNodeLimits(const ararofcomplexM& nodes, int i, int j);

}  // namespace pelvanor::mesh
