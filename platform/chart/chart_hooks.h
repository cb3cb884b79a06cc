// Extension points of the chart layer: the behaviour that the chart extensions add to every axis
// and series (linear-logarithmic ranges and labels, markup text, placed axis titles, label rules,
// error bars). A chart without hooks behaves as the plain platform: plain logarithmic axes, plain
// text, titles beside the axes, no error bars.
#pragma once

#include <string>
#include <vector>

#include "platform/chart/chart_axis.h"
#include "platform/chart/chart_types.h"

class QPainter;

namespace pelvanor::chart {

class TChartModel;
class TChartSeries;

struct TTextExtent {
  int Width = 0, Height = 0;
};

class TChartHooks {
 public:
  virtual ~TChartHooks() = default;

  // Adjusts an axis range after the automatic range has been taken from the series (fixed ranges,
  // rounding, the linear-logarithmic mode and its constant).
  virtual void AdjustAxisRange(TChartAxis& axis) const = 0;
  // Labels and minor ticks of a logarithmic axis in linear-logarithmic mode.
  virtual std::vector<TAxisLabel> LinLogLabels(const TChartAxis& axis) const = 0;
  virtual std::vector<double> LinLogMinorTicks(const TChartAxis& axis,
                                               const std::vector<TAxisLabel>& labels) const = 0;

  // Extent and drawing of a caption written in markup, with its top-left corner at (x, y),
  // starting in the given font. The painter's state is the same afterwards.
  virtual TTextExtent MarkupExtent(QPainter& painter, const std::string& text, const TTeeFont& font) const = 0;
  virtual void DrawMarkup(QPainter& painter, int x, int y, const std::string& text, const TTeeFont& font) const = 0;

  // Draws the title of an axis whose title is placed in a corner; false when it is not placed
  // (the chart then draws it beside the axis).
  virtual bool DrawPlacedAxisTitle(QPainter& painter, const TChartModel& chart, const TChartAxis& axis) const = 0;
  // Decides on one unrotated label line: may rewrite the text; false leaves the line out.
  // centreX is the label's centre on a horizontal axis, halfWidth half its text width.
  virtual bool LabelLine(const TChartModel& chart, const TChartAxis& axis, std::string& text, int centreX,
                         int halfWidth) const = 0;

  // Draws what belongs to point index of a series after the point itself (error bars), with the
  // pen the point was drawn with.
  virtual void DrawPointExtras(QPainter& painter, const TChartSeries& series, int index,
                               const TChartPen& pen) const = 0;
  // Draws the line of an axis with DrawRuler set as a ruler, after its line, ticks and labels
  // (2D charts, no depth axes). Charts without extensions draw no ruler.
  virtual void DrawAxisRuler(QPainter& /*painter*/, const TChartAxis& /*axis*/,
                             const std::vector<TAxisLabel>& /*labels*/) const {}
};

}  // namespace pelvanor::chart
