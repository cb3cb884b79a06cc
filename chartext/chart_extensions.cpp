/*
 * Implements the chart layer's hook interface by forwarding each hook to the chartext functions
 * for linear-logarithmic ranges and labels, markup captions, placed axis titles, error bars and
 * rulers. One stateless instance is built on first use. InstallChartExtensions stores its address
 * in a chart's Hooks, so every chart it is installed in shares it.
 */
#include "chartext/chart_extensions.h"

#include <QPainter>

#include "chartext/axis_ruler.h"
#include "chartext/error_bars.h"
#include "chartext/linlog_axis.h"
#include "chartext/markup_painter.h"
#include "chartext/placed_axis_title.h"

namespace pelvanor::chartext {

void TChartExtensions::AdjustAxisRange(chart::TChartAxis& axis) const { chartext::AdjustAxisRange(axis); }

std::vector<chart::TAxisLabel> TChartExtensions::LinLogLabels(const chart::TChartAxis& axis) const {
  return chartext::LinLogLabels(axis);
}

std::vector<double> TChartExtensions::LinLogMinorTicks(const chart::TChartAxis& axis,
                                                       const std::vector<chart::TAxisLabel>& labels) const {
  return chartext::LinLogMinorTicks(axis, labels);
}

chart::TTextExtent TChartExtensions::MarkupExtent(QPainter& painter, const std::string& text,
                                                  const chart::TTeeFont& font) const {
  // The caption is laid out from (0, 0), so the box's width and height are the extent the chart
  // layer gets.
  const TMarkupBox box = MarkupTextExtent(painter, text, font);
  return {box.Width, box.Height};
}

void TChartExtensions::DrawMarkup(QPainter& painter, int x, int y, const std::string& text,
                                  const chart::TTeeFont& font) const {
  DrawMarkupText(painter, x, y, text, font);
}

bool TChartExtensions::DrawPlacedAxisTitle(QPainter& painter, const chart::TChartModel& chart,
                                           const chart::TChartAxis& axis) const {
  // False hands the title back to the chart layer: unplaced titles and depth axes are not handled
  // here. A placed title that is hidden or empty returns true, so nothing is drawn for it.
  if (!axis.TitlePlaced || axis.IsDepthAxis) return false;
  if (!axis.Title.Visible || axis.Title.Caption.empty()) return true;
  const TMarkupBox box = MarkupTextExtent(painter, axis.Title.Caption, axis.Title.Font);
  // Corner codes 1 to 4 put the title at a chart corner, and any other code uses the position for
  // an axis without a corner. Both positions need the measured box, so it is taken first.
  const int code = EffectiveTitleCorner(chart, axis);
  const TPointI at = code >= 1 && code <= 4 ? PlacedTitlePosition(chart, code, box.Width, box.Height)
                                            : UncorneredTitlePosition(chart, axis, box.Width, box.Height);
  DrawMarkupText(painter, at.X, at.Y, axis.Title.Caption, axis.Title.Font);
  return true;
}

bool TChartExtensions::LabelLine(const chart::TChartModel& chart, const chart::TChartAxis& axis, std::string& text,
                                 int centreX, int halfWidth) const {
  return PlacedTitleLabelLine(chart, axis, text, centreX, halfWidth);
}

void TChartExtensions::DrawPointExtras(QPainter& painter, const chart::TChartSeries& series, int index,
                                       const chart::TChartPen& pen) const {
  DrawErrorBar(painter, series, index, pen);
}

void TChartExtensions::DrawAxisRuler(QPainter& painter, const chart::TChartAxis& axis,
                                     const std::vector<chart::TAxisLabel>& labels) const {
  chartext::DrawAxisRuler(painter, axis, labels);
}

const TChartExtensions& ChartExtensions() {
  static const TChartExtensions extensions;
  return extensions;
}

void InstallChartExtensions(chart::TChartModel& chart) { chart.Hooks = &ChartExtensions(); }

}  // namespace pelvanor::chartext
