#pragma once
// The blanking mask of the model's plan nodes: blanked outside the blanking polygon, or away
// from the observation points when no polygon is in use. GUI thread only (model state).

#include "model/model_state.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

// True when (x, y) lies inside the polygon by the crossing-number rule (each edge from the
// previous vertex, the first vertex's previous being the last), and false when the point lies
// within 1e-10 in x and y of a vertex or the polygon is empty. Works with an explicitly closed
// polygon (last vertex repeating the first) as well.
bool PointInBoundaryPolygon(complexM point, const arofcomplexM& polygon);

// When polygon has at least 3 entries: polygonMask := one entry per surface node nodes[i][j][0],
// true when the node lies inside (PointInBoundaryPolygon). With fewer entries polygonMask is
// left as it is.
void BuildPolygonMask(const arararoffloat3dM& nodes, const arofcomplexM& polygon, ararofboolM& polygonMask);

// The plan node mask of nodes ((nx+1) x (ny+1), true = blanked), stored by the caller in
// state.BlankMask.
// Polygon mode, when state.BlankingPolygonChecked is set and state.BlankingPolygon has at least
// 3 vertices: state.PolygonMask is rebuilt over the surface nodes and a node is blanked when it
// lies outside the polygon.
// Data mode otherwise: every node starts blanked; for each observation point (x in re, y in im)
// the first still-blanked node (order i, j) within 1 in both x and y frees the 3 x 3 nodes
// around it; when there is none, every plan cell whose corner node (i, j) is still blanked and
// whose quadrilateral of surface nodes holds the point frees the 4 x 4 nodes around that cell.
// With no points every node stays blanked. An empty grid gives an empty mask.
ararofboolM BuildBlankMask(ModelState& state, const arararoffloat3dM& nodes, const arofcomplexM& observationPoints);

}  // namespace pelvanor::model
