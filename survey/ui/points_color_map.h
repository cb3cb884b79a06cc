#pragma once
// Colour maps of scattered points behind a chart: the points are gridded and coloured by one
// hidden contour-map component shared by every caller, and its picture is placed in a picture
// tool of the calling chart over a two-point carrier series. GUI thread only.

#include <functional>

#include "views2d/contour_map.h"

namespace pelvanor::chart {
class TChart;
class TChartImageTool;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor::views2d {
class TPseudoSection2d;
}

// The hidden contour map that grids the points of every colour map; created on first use, kept
// until the application ends.
pelvanor::views2d::TPseudoSection2d& SharedContourMap();

// Where a colour map goes: the chart, its picture tool and the tool's carrier series (both created
// on the chart when null, and handed back), and a callback that sets the gridder's levels and
// palette once the points are in (may be empty: the gridder keeps what the last caller set).
struct PointsMapTarget {
  pelvanor::chart::TChart* chart = nullptr;
  pelvanor::chart::TChartImageTool*& tool;
  pelvanor::chart::TPointSeries*& carrier;
  std::function<void(pelvanor::views2d::TPseudoSection2d&)> palette;
};

// Grids points (x, y, value; a point within 0.001 of an earlier one is left out) and places the
// colour picture in the target: the tool's picture is replaced, the carrier gets the picture's
// corners (ox, oy) and (ox + w, oy + h), and the tool is switched on. Fewer than three distinct
// points leave the tool without picture.
void DrawPointsColorMap(const pelvanor::views2d::ar3d& points, PointsMapTarget target);
