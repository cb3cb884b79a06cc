#pragma once
// Outline trimming of the contour map: hides the long thin triangles that a Delaunay
// triangulation lays across the bays of a survey outline, so that the map does not bridge them.

#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// Does nothing when selector < 0. Works on triangles 1..TriangleCount just linked: a triangle
// with one open edge and counter-clockwise corners is hidden at once; the others with one open
// edge are candidates, measured by the distance from their centroid to the point half the longer
// side along the bisector at the corner opposite the open edge. Candidates far beyond the robust
// mean distance (5x), thin (inscribed diameter / open edge < 0.15) and not protected (bisector
// point inside, or not exactly one open edge) are hidden, and their neighbours become candidates,
// until no more is hidden. Geometry uses y scaled by (x range / y range) x PlotAspect. Hidden
// triangles lose their links both ways; border flags are reset at the end.
void TrimBoundaryTriangles(ContourMap& map, int selector);

// Even-odd test; false when the point lies within 1e-10 of a corner in both x and y.
bool PointInTriangle(PlanPoint p, PlanPoint a, PlanPoint b, PlanPoint c);

// Signed area, positive for counter-clockwise corners (y up).
double TriangleArea(PlanPoint e, PlanPoint f, PlanPoint g);

}  // namespace pelvanor::views2d
