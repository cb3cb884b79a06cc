#pragma once
// The data filter: a polygon drawn by mouse over the points of a field in plan view, and the
// removal of the points outside it. Left presses add vertices; a right press with at least two
// vertices adds its point, closes the polygon and finishes it; "Remove polygon" starts again.
// GUI thread only.

#include "data/obs_point.h"
#include "numerics/arrays.h"

namespace pelvanor::data {

// Fields of this many points or fewer are not offered for filtering.
inline constexpr std::size_t kFilterMaxSkippedPoints = 5;

class PolygonDrawing {
public:
  // Adds a vertex; nothing once the polygon is finished.
  void LeftPress(complexM point);
  // With at least two vertices (and none finished): adds point and the first vertex again and
  // finishes the polygon; returns whether it did.
  bool RightPress(complexM point);
  // The rubber band for the mouse at point: the last vertex and the mouse, and the first vertex
  // too when there are at least two; empty without vertices or once finished.
  arofcomplexM RubberBand(complexM mouse) const;
  // "Remove polygon": no vertices, nothing finished.
  void Remove();

  const arofcomplexM& Vertices() const { return vertices_; }
  // The finished polygon (its last vertex repeats the first); empty while none is finished.
  const arofcomplexM& Polygon() const { return polygon_; }
  bool Finished() const { return !polygon_.empty(); }

private:
  arofcomplexM vertices_;
  arofcomplexM polygon_;
};

// Keeps the points inside polygon (crossing-number rule of PointInPolygon), in their order.
// A polygon of fewer than 3 vertices keeps every point. Returns whether points were removed.
bool KeepPointsInPolygon(tdata& points, const arofcomplexM& polygon);

}  // namespace pelvanor::data
