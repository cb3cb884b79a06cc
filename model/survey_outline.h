#pragma once
// The outline of a set of survey points ("Create polygon automatically"): the boundary of their
// Delaunay triangulation walked into one closed, clockwise polygon. Pure functions; thread-safe.

#include "numerics/arrays.h"

namespace pelvanor::model {

// ((xb - xa)(yc - ya) - (xa - xc)(ya - yb)) / 2, positive for a counter-clockwise turn.
double SignedTriangleArea(complexM a, complexM b, complexM c);

// The outline of points (points closer than 0.1 to an earlier one are left out): the boundary
// edges of their triangulation (sides without a neighbouring triangle) chained from the first
// one found, started at the vertex with the smallest x (first on ties), turned so that the sum
// of the signed areas of consecutive vertex triples is not positive (the start vertex stays),
// and closed by repeating the first vertex. Returns false, outline unchanged, with fewer than 3
// distinct points, when no triangle forms, or when the boundary does not close into one chain
// within as many steps as it has edges.
bool SurveyOutline(const arofcomplexM& points, arofcomplexM& outline);

}  // namespace pelvanor::model
