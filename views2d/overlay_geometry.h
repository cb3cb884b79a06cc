// The geometry of one survey line's graph in the line-graph overlay: smoothed normals of the line
// (in screen proportions), the sideways offset of each value from the line, and the polygons
// between consecutive points, split where the value crosses the origin. Chart units. Qt-free.
#pragma once

#include <vector>

namespace pelvanor::views2d {

struct TOverlayNormal {
  double A = 0, B = 0;
};

struct TOverlayVertex {
  double X = 0, Y = 0;
  double Value = 0;  // the value the vertex is coloured by (the origin on the line)
};

// Normals of the line through (xs, ys) with the axes' chart units per pixel: from the neighbours
// of each point (a = dx * yUnitsPerPixel, b = dy * xUnitsPerPixel, normal (b, a) / length; a point
// without length takes the last normal), then averaged over +-4 points with weights 1/(|i-j|+1).
std::vector<TOverlayNormal> SmoothedLineNormals(const std::vector<double>& xs, const std::vector<double>& ys,
                                                double xUnitsPerPixel, double yUnitsPerPixel);

// Where the graph of value v stands beside the line point (x, y).
struct TOverlayOffset {
  double Origin = 0, Scale = 0, XUnitsPerPixel = 0, YUnitsPerPixel = 0;
  TOverlayVertex At(double x, double y, double v, const TOverlayNormal& normal) const;
};

// The polygons between the previous and the current point: two triangles meeting at the crossing
// of the value with the origin when min(v) <= origin <= max(v), else one quadrilateral
// (previous offset, current offset, current line, previous line).
std::vector<std::vector<TOverlayVertex>> SegmentPolygons(const TOverlayVertex& previousLine,
                                                         const TOverlayVertex& previousOffset,
                                                         const TOverlayVertex& currentLine,
                                                         const TOverlayVertex& currentOffset, double origin);

}  // namespace pelvanor::views2d
