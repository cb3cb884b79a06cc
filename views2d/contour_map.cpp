/*
 * Holds the contour map's point buffer, its defaults and the scaling from plotted coordinates to
 * picture units. AddPoint fills the 1-based Points buffer and grows it by 100 entries whenever it
 * is full. ClearPoints resets only the count, so the old entries stay for AddPoint's change test.
 * UpdateScale must run after the points are in and before XToPixel or YToPixel, which read the
 * XMin, YMin and scales it sets.
 */
#include "views2d/contour_map.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"

namespace pelvanor::views2d {

// Makes room for 15000 points and 30000 triangles beyond the unused entry 0, and turns gradient
// stepping off on both palettes before the defaults are applied.
ContourMap::ContourMap() : Points(15001), Triangles(30001) {
  FillPalette.Stepped = LinePalette.Stepped = false;
  FillPalette.SteppingAllowed = LinePalette.SteppingAllowed = false;
  SetDefaults();
}

void ContourMap::SetDefaults() {
  ColorBarVisible = true;
  LogScale = false;
  // Blue, lime, white, yellow, red; the isolines run from blue to red.
  FillPalette.Colors = {16711680, 65280, 16777215, 65535, 255};
  FillPalette.Positions = {0, 25, 50, 75, 100};
  LinePalette.Colors = {16711680, 255};
  LinePalette.Positions = {0, 100};
  MarginLeft = 25;
  MarginTop = 1;
  MarginRight = 70;
  MarginBottom = 20;
  LevelCount = 15;
}

void ContourMap::AddPoint(const std::string& label, std::uint8_t flag, double x, double y, double value) {
  // Growing when PointCount reaches the size guarantees that entry PointCount exists before it is
  // written.
  if (Points.size() <= static_cast<std::size_t>(PointCount)) Points.resize(Points.size() + 100);
  dVertex3d& p = Points[PointCount];
  // Once set, the flag stays true until ClearPoints. The test compares against the entry's
  // contents from before, which ClearPoints leaves in place.
  if (!PointsChanged) PointsChanged = p.x != x || p.y != y;
  p.x = p.dataX = x;
  p.y = p.dataY = y;
  p.value = p.dataValue = value;
  p.flag = flag;
  p.label = label.empty() ? FormatNumber(value, 0, 1) : label;
  ++PointCount;
}

void ContourMap::ClearPoints() {
  // Entry 0 stays reserved, and the old entries are kept so that AddPoint can compare new
  // coordinates with them.
  PointCount = 1;
  PointsChanged = false;
}

// Rounds to the nearest integer; with XScale 0 every x maps to 0.
int ContourMap::XToPixel(double x) const { return static_cast<int>(std::nearbyint((x - XMin) * XScale)); }

int ContourMap::YToPixel(double y) const { return static_cast<int>(std::nearbyint((y - YMin) * YScale)); }

void ContourMap::UpdateScale() {
  // PointCount includes entry 0, so fewer than two real points leave the extents and scales
  // unchanged.
  if (PointCount < 3) return;
  XMin = XMax = Points[1].x;
  YMin = YMax = Points[1].y;
  for (int i = 2; i < PointCount; ++i) {
    XMin = std::min(XMin, Points[i].x);
    XMax = std::max(XMax, Points[i].x);
    YMin = std::min(YMin, Points[i].y);
    YMax = std::max(YMax, Points[i].y);
  }
  XRange = XMax - XMin;
  YRange = YMax - YMin;
  // A set on one vertical or horizontal line has no area to draw: scale 0 instead of 1/0.
  XScale = XRange > 0 ? PictureWidth / XRange * MetafileScale : 0;
  YScale = YRange > 0 ? PictureHeight / YRange * MetafileScale : 0;
}

void SetBorderFlags(std::vector<TriangleRecord>& triangles, int count) {
  for (int i = 1; i <= count; ++i)
    for (int k = 0; k < 3; ++k) triangles[i].border[k] = triangles[i].neighbour[k] == 0 ? 1 : 0;
}

}  // namespace pelvanor::views2d
