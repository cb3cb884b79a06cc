#pragma once
// The contour map's data: the point buffer, the triangles with their neighbour links, the value
// limits, the level table with its colours, the picture extents and scales, and the switches
// that the contour view settings string stores. The widget TPseudoSection2d (views2d/ui/) owns one
// and draws from it; every computation on it lives in the contour_*.h files beside this one.
// Arrays are 1-based: entry 0 of Points and Triangles is never used. No Qt; not thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/missing_value.h"
#include "views2d/grad_palette.h"

namespace pelvanor::views2d {

// One point of the map.
struct dVertex3d {
  double x = 0, y = 0;          // plotted coordinates (the data or their axis transform)
  double value = 0;             // the value contoured, without ValueFactor (moved off a level)
  double dataValue = 0;         // the value as supplied: what exports write
  std::uint8_t flag = 0;        // caller's flag; on a grid 1 for border nodes
  double dataX = 0, dataY = 0;  // coordinates as supplied
  std::string label;            // text shown beside the point
};
using ar3d = std::vector<dVertex3d>;

// A position in plotted coordinates.
struct PlanPoint {
  double x = 0, y = 0;
};

// One triangle. Edge k joins corner k and corner (k + 1) mod 3.
struct TriangleRecord {
  std::uint32_t corner[3] = {0, 0, 0};
  std::int32_t neighbour[3] = {0, 0, 0};           // triangle across edge k, 0 = none
  std::uint8_t sharedEdge[3] = {255, 255, 255};    // that edge's number in the neighbour; 255 none
  std::int32_t border[3] = {0, 0, 0};              // 1 when edge k has no neighbour
  std::uint8_t visited[3] = {0, 0, 0};             // isoline tracing marks
  std::uint8_t hidden = 0;                         // trimmed: neither filled nor traced
};

// Sets border[k] of triangles 1..count to 1 where edge k has no neighbour, else 0.
void SetBorderFlags(std::vector<TriangleRecord>& triangles, int count);

struct ContourMap {
  ContourMap();

  // --- points and triangles ---
  ar3d Points;              // entries 1 .. PointCount - 1
  int PointCount = 1;       // used entries including entry 0
  bool PointsChanged = false;
  std::vector<TriangleRecord> Triangles;  // entries 1 .. TriangleCount
  int TriangleCount = 0;
  bool GridMode = false;
  ararofcomplexM GridNodes;  // rows of (x in re, y in im)
  ararofdoubleM GridValues;  // rows of node values, the shape of GridNodes

  // --- limits and levels ---
  double CurrentMin = 0, CurrentMax = 0;
  double UserMin = MissingValue, UserMax = MissingValue;  // MissingValue: no user limit
  double DataLow = 0, DataHigh = 0;
  bool UseUserLimits = false, IsolinesVisible = true, LogScale = false, ColorBarVisible = true;
  int LevelCount = 15;
  arofdoubleM Levels;   // ascending
  arofboolM LineVisible;
  arofintM FillColors;  // LevelCount + 1: band i lies below level i
  arofintM LineColors;  // LevelCount
  bool FixedLevels = false;
  TGradPalette FillPalette, LinePalette;

  // --- picture geometry ---
  int PictureWidth = 1000000, PictureHeight = 1000000;
  double MetafileScale = 1.0;
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0, XRange = 0, YRange = 0;
  double XScale = 0, YScale = 0;  // picture units per plotted unit
  // Plot height / plot width on screen, for the outline trimming's metric.
  double PlotAspect = 1.0;

  // --- switches kept by the settings string and the widget ---
  int ViewMode = 0;  // 0 pseudo-section, 1 plan map, 2 graphs along lines, 3 coloured points
  double ValueFactor = 1.0;
  bool SmoothMode = false;
  int PolygonSelector = -1;  // outline trimming: -1 off, 0 on
  bool IsolineLabels = false;
  bool GridPointsActive = false;
  int MarginLeft = 25, MarginRight = 70, MarginTop = 1, MarginBottom = 20;

  // Default palettes, margins and switches.
  void SetDefaults();

  // Appends one point with x, y as plotted and data coordinates; an empty label becomes the value
  // with FormatNumber(value, 0, 1). Sets PointsChanged when the entry's former x or y differ, so
  // refilling the same points in the same order leaves it false.
  void AddPoint(const std::string& label, std::uint8_t flag, double x, double y, double value);

  // Removes every point (PointCount 1, PointsChanged false).
  void ClearPoints();

  int XToPixel(double x) const;
  int YToPixel(double y) const;

  // Extents, ranges and scales from the plotted coordinates of the points (at least two points).
  void UpdateScale();
};

}  // namespace pelvanor::views2d
