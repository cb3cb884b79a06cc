// The chart extensions plugged into the chart layer: every chart that a view creates gets them
// with InstallChartExtensions, after which its axes follow the linear-logarithmic and range rules,
// its captions are drawn as markup, placed axis titles go to their corners and line and point
// series draw error bars and axes with DrawRuler are drawn as rulers.
#pragma once

#include "platform/chart/chart_hooks.h"
#include "platform/chart/chart_model.h"

namespace pelvanor::chartext {

class TChartExtensions final : public chart::TChartHooks {
 public:
  void AdjustAxisRange(chart::TChartAxis& axis) const override;
  std::vector<chart::TAxisLabel> LinLogLabels(const chart::TChartAxis& axis) const override;
  std::vector<double> LinLogMinorTicks(const chart::TChartAxis& axis,
                                       const std::vector<chart::TAxisLabel>& labels) const override;
  chart::TTextExtent MarkupExtent(QPainter& painter, const std::string& text,
                                  const chart::TTeeFont& font) const override;
  void DrawMarkup(QPainter& painter, int x, int y, const std::string& text,
                  const chart::TTeeFont& font) const override;
  bool DrawPlacedAxisTitle(QPainter& painter, const chart::TChartModel& chart,
                           const chart::TChartAxis& axis) const override;
  bool LabelLine(const chart::TChartModel& chart, const chart::TChartAxis& axis, std::string& text, int centreX,
                 int halfWidth) const override;
  void DrawPointExtras(QPainter& painter, const chart::TChartSeries& series, int index,
                       const chart::TChartPen& pen) const override;
  void DrawAxisRuler(QPainter& painter, const chart::TChartAxis& axis,
                     const std::vector<chart::TAxisLabel>& labels) const override;
};

// The one extensions object (stateless, so shared by all charts and threads).
const TChartExtensions& ChartExtensions();
// Plugs the extensions into a chart.
void InstallChartExtensions(chart::TChartModel& chart);

}  // namespace pelvanor::chartext
