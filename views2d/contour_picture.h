#pragma once
// The contour picture's geometry: filled band polygons per triangle with curved band edges,
// isolines traced across the triangles and smoothed with quadratic pieces. Coordinates handed to
// the canvas are picture units (ContourMap::XToPixel/YToPixel, y growing upwards); the canvas
// (a QPainter in the widget, a recorder in tests) draws them.

#include <functional>
#include <vector>

#include "numerics/palettes.h"
#include "views2d/contour_map.h"

namespace pelvanor::views2d {

struct PicturePoint {
  int x = 0, y = 0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};
using PicturePolygon = std::vector<PicturePoint>;

struct ContourCanvas {
  virtual ~ContourCanvas() = default;
  // A polygon filled with brush and pen of one colour (neighbours leave no seams).
  virtual void FillPolygon(const PicturePolygon& points, TColor colour) = 0;
  // A connected line in the pen colour.
  virtual void Polyline(const PicturePolygon& points, TColor colour) = 0;
};

// A traced isoline in plotted coordinates; a closed one ends with its start point repeated.
struct TracedLine {
  std::vector<PlanPoint> points;
  bool closed = false;
};

// Bands of every visible triangle (FillTriangles); nothing unless levels and colours are set.
void FillTriangles(const ContourMap& map, ContourCanvas& canvas);

// The band polygons of one triangle, lowest band first, in colours FillColors[lo .. hi+1].
void FillTriangle(const ContourMap& map, int triangle, ContourCanvas& canvas);

// Traces every isoline of level k: open lines from border edges first, then closed loops.
// Uses and clears the triangles' visited flags.
std::vector<TracedLine> TraceIsolines(ContourMap& map, int k);

// Picture points of a smoothed line: straight end pieces on an open line, quadratic pieces
// through the midpoints (11 samples each) in between; a closed line wraps round.
PicturePolygon SmoothLine(const ContourMap& map, const TracedLine& line);

// Isolines of every shown level in their line colours (DrawContourLines).
void DrawContourLines(ContourMap& map, ContourCanvas& canvas);

// The whole picture: bands (unless SmoothMode) and isolines (when IsolinesVisible; with
// IsolineLabels their colours are made distinct first). Nothing unless LevelCount != 0 and
// TriangleCount >= 3.
void DrawContourPicture(ContourMap& map, ContourCanvas& canvas);

}  // namespace pelvanor::views2d
