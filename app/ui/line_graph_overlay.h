#pragma once
// The calls the data views make on the line-graph overlay of the data map (the graphs along the
// survey lines of "Graphics map" and the coloured points of "Points map"). The contour-map
// component's overlay implements it; the data views hand it the per-line points and ask it to
// rebuild its series. GUI thread only.

#include <string>

#include "app/data_views.h"
#include "numerics/arrays.h"

class LineGraphOverlay {
public:
  virtual ~LineGraphOverlay() = default;
  // The per-line points (values included) and the line titles.
  virtual void SetLines(const LineGraphLines& lines, const pelvanor::arofstrM& titles) = 0;
  // Bounding box of the line points, then the value scale from their values.
  virtual void ComputeBounds() = 0;
  // Whether the overlay holds line series yet.
  virtual bool HasLineSeries() const = 0;
  // Builds the chart series from the lines; full also places the picture and makes new series.
  virtual void RebuildSeries(bool rebuild, bool full) = 0;
  // Names the lines at their last points.
  virtual void LabelLineEnds() = 0;
  // The overlay's settings text, stored per model parameter, and back.
  virtual std::string SettingsToText() const = 0;
  virtual void SettingsFromText(const std::string& text) = 0;
};
