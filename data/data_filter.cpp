/*
 * Records the mouse presses that draw a filter polygon and removes the field points lying outside
 * it. Vertices gather until a right press closes the ring by repeating the first vertex and copies
 * the list into polygon_. A non-empty polygon_ marks the drawing finished until Remove clears both
 * lists.
 */
#include "data/data_filter.h"

#include <algorithm>

#include "mesh/plane_geometry.h"

namespace pelvanor::data {

void PolygonDrawing::LeftPress(complexM point) {
  if (!Finished()) vertices_.push_back(point);
}

bool PolygonDrawing::RightPress(complexM point) {
  if (Finished() || vertices_.size() < 2) return false;
  vertices_.push_back(point);
  vertices_.push_back(vertices_.front());
  polygon_ = vertices_;
  return true;
}

arofcomplexM PolygonDrawing::RubberBand(complexM mouse) const {
  if (Finished() || vertices_.empty()) return {};
  arofcomplexM band{vertices_.back(), mouse};
  if (vertices_.size() >= 2) band.push_back(vertices_.front());
  return band;
}

void PolygonDrawing::Remove() {
  vertices_.clear();
  polygon_.clear();
}

bool KeepPointsInPolygon(tdata& points, const arofcomplexM& polygon) {
  if (polygon.size() < 3) return false;
  const auto outside = [&](const obspoint& p) {
    return !mesh::PointInPolygon(complexM{p[kSlotX], p[kSlotY]}, polygon);
  };
  // The test flags points outside the polygon; remove_if keeps the others in their order.
  const auto kept = std::remove_if(points.begin(), points.end(), outside);
  const bool removed = kept != points.end();
  points.erase(kept, points.end());
  return removed;
}

}  // namespace pelvanor::data
